#pragma once
// A driver-layer context on the surfaceless GL test device: the front end,
// the probed textures, the shader states with the built-in shaders and the
// immediate interface; the scene is ended before the back buffer is read.
// Expected pictures lie in Engine/Gr/Dx9/Pictures.

#include "Engine/Gr/Dx9/DxDevice.h"
#include "Engine/Gr/Dx9/DxRecordTestUtil.h"
#include "Engine/Gr/Dx9/DxShaderState.h"
#include "Engine/Gr/Dx9/DxStateMirror.h"
#include "Engine/Gr/Dx9/DxTexture.h"
#include "Engine/Gr/Dx9/DxVertexDecl.h"
#include "Kits/D3d9/D3d9GlTestDevice.h"

#include <string>

class CDxGlTestContext : public CD3d9GlTestDevice {
protected:
    void SetUp() override {
        CD3d9GlTestDevice::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        m_front.Begin();
        m_context.device = m_device.get();
        m_context.desc.pixelShaderVersion = D3DPS_VERSION(3, 0);
        m_context.desc.vertexShaderVersion = D3DVS_VERSION(3, 0);
        m_context.shaderQuality = 3;
        m_context.frameCounter = 1;
        m_context.desc.deviceType = D3DDEVTYPE_HAL;
        ASSERT_EQ(m_device->GetDisplayMode(0, &m_context.displayMode), D3D_OK);
        ASSERT_EQ(BackBuffer()->GetDesc(&m_context.backBufferDesc), D3D_OK);
        DxTextureRestoreAll(&m_context);
        DxMirrorForget();
        DxShaderResetState(&m_context);
        s_dxContext = &m_context;
        DxDdiCreate();
    }
    void TearDown() override {
        if (!s_dxContext)
            return;
        DxDevEndScene(&m_context);
        ReleaseResources();
        DxShaderReleaseAll(&m_context);
        DxFvfDestroyCache(&m_context);
        DxTextureSetSamplers(&m_context, 0, nullptr, 0, nullptr);
        DxTextureReleaseAll(&m_context);
        DxDdiDelete();
        s_dxContext = nullptr;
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
