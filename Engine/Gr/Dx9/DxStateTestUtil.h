#pragma once
// A driver-layer context on a recording device of 1024 x 768 for the tests
// of the state commands, beside a front end (for the metrics), with device
// textures made by the test and named by texture-data ids from 1.

#include "Engine/Gr/Dev/GrDdiTestUtil.h"
#include "Engine/Gr/Dev/GrDev.h"
#include "Engine/Gr/Dev/GrDevModes.h"
#include "Engine/Gr/Dx9/DxRecordTestUtil.h"
#include "Engine/Gr/Dx9/DxState.h"
#include "Engine/Gr/Dx9/DxTexture.h"
#include "Engine/Gr/Dx9/DxVertexDecl.h"
#include "Engine/Gr/Img/ImgFmt.h"
#include "Tests/AssertCatcher.h"
#include "Tests/LogCatcher.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

// Device textures of the test on the test's context; ids are 1-based
// indexes.
class CDxStateTestResources final : public IDxStateResources {
public:
    // The linear-depth mode binds no pixel shader unless one is given.
    explicit CDxStateTestResources(DxContext* context, FDxContextProc linearDepthMode = nullptr)
        : m_context(context), m_linearDepthMode(linearDepthMode) {}
    ~CDxStateTestResources() {
        for (DxTexture* texture : m_textures)
            DxTextureFree(texture);
    }

    // A registered texture of one level: in the default pool with
    // D3DUSAGE_RENDERTARGET or D3DUSAGE_DEPTHSTENCIL. Answers its id.
    int32_t Add(uint32_t format, uint32_t usage, uint32_t width, uint32_t height) {
        uint32_t flags = 0;
        if (usage & D3DUSAGE_RENDERTARGET)
            flags |= DDI_TEXTURE_RENDER_TARGET;
        if (usage & D3DUSAGE_DEPTHSTENCIL)
            flags |= DDI_TEXTURE_DEPTH;
        DxTexture* texture = DxTextureCreate(m_context, width, height, 1, 1, flags, DDI_TEXTURE_2D, format,
                                             DX_TEXTURE_MEM_CATEGORY, MEM_ARENA_DEFAULT);
        EXPECT_TRUE(texture->m_buffer);
        m_textures.push_back(texture);
        DxTextureRegister(texture, int32_t(m_textures.size()));
        return int32_t(m_textures.size());
    }
    int32_t AddTarget(uint32_t width, uint32_t height) {
        return Add(GR_FORMAT_ARGB_8888, D3DUSAGE_RENDERTARGET, width, height);
    }
    int32_t AddDepth(uint32_t width, uint32_t height) {
        return Add(GR_FORMAT_D24, D3DUSAGE_DEPTHSTENCIL, width, height);
    }
    GrDdiTexture* Device(int32_t id) { return FindTexture(id); }

    GrDdiTexture* FindTexture(int32_t id) override {
        if (id < 1 || size_t(id) > m_textures.size())
            return nullptr;
        return m_textures[size_t(id - 1)];
    }
    // Without a mode given, shows in the call log as the pixel shader's selection.
    void SetLinearDepthMode(DxContext* context) override {
        if (m_linearDepthMode)
            m_linearDepthMode(context);
        else
            context->device->SetPixelShader(nullptr);
    }

private:
    DxContext* m_context;
    FDxContextProc m_linearDepthMode;
    std::vector<DxTexture*> m_textures;
};

class DxStateTest : public testing::Test {
protected:
    void SetUp() override {
        ASSERT_NO_FATAL_FAILURE(m_front.Begin());
        ASSERT_NO_FATAL_FAILURE(m_front.Session().CreateDevice(
            D3dRecordTestParameters(D3DFMT_D24S8, 1024, 768), &m_context.device));
        IDirect3DSurface9* backBuffer = nullptr;
        ASSERT_EQ(m_context.device->GetBackBuffer(0, 0, D3DBACKBUFFER_TYPE_MONO, &backBuffer), D3D_OK);
        backBuffer->GetDesc(&m_context.backBufferDesc);
        backBuffer->Release();
        m_context.device->GetDisplayMode(0, &m_context.displayMode);
        m_context.devMode = GR_MODE_WINDOWED;
        m_context.depthFormat = D3DFMT_D24S8;
        m_context.stencil = true;
        m_context.desc.deviceType = D3DDEVTYPE_HAL;
        DxTextureProbeFormats(&m_context);
        m_context.desc.devCaps = GR_DEVCAP_SHADOWMAP | GR_DEVCAP_SHADER_MODEL_3 | GR_DEVCAP_VS_11;
        DxStateRelease(&m_context);
        m_textures = std::make_unique<CDxStateTestResources>(&m_context);
        DxStateSetResources(m_textures.get());
        D3dRecordClearLog();
    }

    void TearDown() override {
        DxStateSetResources(nullptr);
        DxStateRelease(&m_context);
        if (m_context.inScene)
            m_context.device->EndScene();
        for (IDirect3DSurface9** surface :
             {&m_context.backBuffer, &m_context.depthStencil, &m_context.readBack})
            if (*surface)
                (*surface)->Release();
        m_textures.reset();
        DxFvfDestroyCache(&m_context);
        m_front.End(m_context.device);
    }

    CAssertCatcher m_asserts;
    CLogCatcher m_logs;
    CDxRecordTestFront m_front;
    DxContext m_context;
    std::unique_ptr<CDxStateTestResources> m_textures;
};
