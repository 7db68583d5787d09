#pragma once
// Tests of the driver layer with its game window: the recording backend
// selected empty, the layer installed as the executor's driver, and at the
// end nothing of either left behind. Begin in SetUp, End in TearDown.

#include "Engine/Gr/Dev/GrDdi.h"
#include "Engine/Gr/Dx9/DxBinding.h"
#include "Engine/Gr/Dx9/DxDevice.h"
#include "Engine/Input/Input.h"
#include "Engine/Input/InputTestQueue.h"
#include "Kits/D3d9/D3d9.h"

#include <gtest/gtest.h>

class CDxWindowTestSession {
public:
    static void Begin() {
        D3dSelectBackend(D3D_BACKEND_RECORD);
        D3dRecordReset();
        InputReset();
        DdiSetDriver(DxDevDriver());
    }

    // After the front end's device is gone: unbinds the driver, lets go of
    // the runtime (expecting no object of the backend alive), drops the
    // window's last messages and the input they made.
    static void End() {
        DdiSetDriver(nullptr);
        DdiReleaseThread();
        DxBindShutdown();
        EXPECT_EQ(D3dRecordLiveObjects(), 0u);
        InputTestDrainMessages();
        D3dRecordReset();
        D3dSelectBackend(D3D_BACKEND_GL_WINDOW);
    }
};
