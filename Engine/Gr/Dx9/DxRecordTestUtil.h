#pragma once
// The recording backend beside a windowed front end that runs on a test
// driver, for the tests that need the front end's metrics.

#include "Engine/Gr/Dev/GrDdiTestUtil.h"
#include "Engine/Gr/Dev/GrDev.h"
#include "Engine/Gr/Dev/GrDevModes.h"
#include "Engine/Gr/Dx9/DxContext.h"
#include "Engine/Input/InputTestQueue.h"
#include "Kits/D3d9/D3d9RecordTestUtil.h"

#include <gtest/gtest.h>

// Begin in SetUp, End in TearDown.
class CDxRecordTestFront {
public:
    void Begin() {
        m_session.Begin();
        m_front = GrDevCreate(0, 0);
        ASSERT_NE(m_front, nullptr);
        GrDevSelectMode(GR_MODE_WINDOWED, false);
    }

    // Releases the front end, then ends the session with the device; the
    // input records the device's notices made go with it.
    void End(IDirect3DDevice9* device = nullptr) {
        GrDevRelease(m_front);
        m_front = nullptr;
        m_session.End(device);
        InputTestDrainMessages();
    }

    CD3dRecordTestSession& Session() { return m_session; }
    CGrTestDriver& Driver() { return m_driver; }

private:
    CGrTestDriver m_driver;
    CD3dRecordTestSession m_session;
    CIGrDevice* m_front = nullptr;
};

// A windowed context on the first adapter, before its device: a 640 x 480
// back buffer on a 1920 x 1080 desktop. Counts one user of the binding,
// which the context's destruction gives back.
inline void DxRecordTestContext(DxContext* context) {
    ASSERT_TRUE(DxBindAddRef());
    ASSERT_TRUE(DxEnumGetAdapter(0, &context->desc));
    context->devMode = GR_MODE_WINDOWED;
    context->desktopMode = {1920, 1080, 60, D3DFMT_X8R8G8B8};
    context->backBufferRect = {10, 20, 650, 500};
}
