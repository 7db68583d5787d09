#pragma once
// A driver-layer context on a recording device, for the tests of the
// vertex declarations and the buffer pools.

#include "Engine/Gr/Dx9/DxContext.h"
#include "Kits/D3d9/D3d9RecordTestUtil.h"

#include <gtest/gtest.h>

// Leaves every object released: the test's own teardown releases what the
// code under test made.
class CDxRecordingContextTest : public testing::Test {
protected:
    void SetUp() override {
        m_session.Begin();
        ASSERT_NO_FATAL_FAILURE(
            m_session.CreateDevice(D3dRecordTestParameters(), &m_context.device));
    }

    void TearDown() override {
        ReleaseContext();
        m_session.End(m_context.device);
    }

    // Releases what the code under test keeps in the context.
    virtual void ReleaseContext() = 0;

    CD3dRecordTestSession m_session;
    DxContext m_context;
};
