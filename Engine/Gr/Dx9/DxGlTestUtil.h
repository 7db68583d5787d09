#pragma once
// A driver-layer context on the surfaceless GL test device: the front end,
// the probed textures, the shader states with the built-in shaders and the
// immediate interface; the scene is ended before the back buffer is read.
// Expected pictures lie in Engine/Gr/Dx9/Pictures.

#include "Engine/Gr/Dx9/DxRecordTestUtil.h"
#include "Engine/Gr/Dx9/DxUiTestUtil.h"
#include "Kits/D3d9/D3d9GlTestDevice.h"

#include <string>

class CDxGlTestContext : public CD3d9GlTestDevice {
protected:
    void SetUp() override {
        CD3d9GlTestDevice::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        m_front.Begin();
        ASSERT_TRUE(DxUiTestBeginContext(&m_context, m_device.get()));
    }
    void TearDown() override {
        if (!s_dxContext)
            return;
        DxDevEndScene(&m_context);
        ReleaseResources();
        DxUiTestEndContext(&m_context);
        m_front.End();
        m_device.reset();
    }
    // Lets go of what the test made before the context goes.
    virtual void ReleaseResources() {}

    std::string Rgb() {
        DxDevEndScene(&m_context);
        return BackBufferRgb();
    }
    static std::string Picture(const char* name) {
        return std::string(KX_SOURCE_DIR) + "/Engine/Gr/Dx9/Pictures/" + name + ".ppm";
    }

    CDxRecordTestFront m_front;
    DxContext m_context;
};
