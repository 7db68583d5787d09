#pragma once
// Test support: the texture module over the driver layer of the recording
// Direct3D 9 backend, with a device made (a windowed back buffer). Needs the
// virtual X server (CWin32TestDisplay::Start).

#include "Engine/Gr/Dev/GrDev.h"
#include "Engine/Gr/Dev/GrDevModes.h"
#include "Engine/Gr/Dx9/DxDevice.h"
#include "Engine/Input/Input.h"
#include "Kits/D3d9/D3d9RecordTestUtil.h"

#include <gtest/gtest.h>

class CGrTexTestDevice {
public:
    // False when the device or its settings could not be made.
    bool Start(uint32_t width, uint32_t height) {
        m_backend = D3dSelectedBackend();
        D3dSelectBackend(D3D_BACKEND_RECORD);
        D3dRecordReset();
        DdiSetDriver(DxDevDriver());
        InputReset();
        m_device = GrDevCreate(0, 0);
        if (!m_device)
            return false;
        GrDevSetModeMetric(GR_MODE_WINDOWED, GR_METRIC_BACK_BUFFER_CX, width);
        GrDevSetModeMetric(GR_MODE_WINDOWED, GR_METRIC_BACK_BUFFER_CY, height);
        GrDevSetMode(GR_MODE_WINDOWED);
        return GrDevApplySettings();
    }
    // Releases the device; the backend holds nothing afterwards.
    void Stop() {
        if (m_device)
            GrDevRelease(m_device);
        m_device = nullptr;
        DdiSetDriver(nullptr);
        DdiReleaseThread();
        EXPECT_EQ(D3dRecordLiveObjects(), 0u);
        D3dRecordReset();
        D3dSelectBackend(m_backend);
    }
    bool Started() const { return m_device != nullptr; }

private:
    ED3dBackend m_backend = D3D_BACKEND_RECORD;
    CIGrDevice* m_device = nullptr;
};
