#pragma once
// A fixture whose test runs with a client context of its own installed on
// the calling thread (every module's slot created), removed afterwards.

#include "Core/Common/Prop.h"

#include <gtest/gtest.h>

class CTestPropContext : public ::testing::Test {
protected:
    void SetUp() override {
        m_context = PropContextCreate(PROP_CONTEXT_FLAG_CLIENT);
        PropContextSet(m_context);
    }
    void TearDown() override {
        PropContextSet(nullptr);
        PropContextDestroy(m_context);
    }

    PropContext* m_context = nullptr;
};
