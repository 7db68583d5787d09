#pragma once
// A driver-layer context on a recording device of 1024 x 768 for the tests
// of the state commands, beside a front end (for the metrics), with device
// textures made by the test and named by texture-data ids from 1.

#include "Engine/Gr/Dev/GrDdiTestUtil.h"
#include "Engine/Gr/Dev/GrDev.h"
#include "Engine/Gr/Dev/GrDevModes.h"
#include "Engine/Gr/Dx9/DxRecordTestUtil.h"
#include "Engine/Gr/Dx9/DxState.h"
#include "Engine/Gr/Dx9/DxVertexDecl.h"
#include "Engine/Gr/Img/ImgFmt.h"
#include "Tests/AssertCatcher.h"
#include "Tests/LogCatcher.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

struct DxStateTestTexture {
    IDirect3DTexture9* texture;
    uint32_t format;  // GR_FORMAT_*
    uint32_t width;
    uint32_t height;
    bool renderTarget;
    bool multisampled;
};

// Device textures of the test; ids are 1-based indexes.
class CDxStateTestResources final : public IDxStateResources {
public:
    explicit CDxStateTestResources(DxContext* context) : m_context(context) {}
    ~CDxStateTestResources() {
        for (const std::unique_ptr<DxStateTestTexture>& texture : m_textures)
            texture->texture->Release();
    }

    // A texture in the default pool; answers its id.
    int32_t Add(uint32_t format, D3DFORMAT d3dFormat, uint32_t usage, uint32_t width,
                uint32_t height) {
        IDirect3DTexture9* texture = nullptr;
        EXPECT_EQ(m_context->device->CreateTexture(width, height, 1, usage, d3dFormat,
                                                   D3DPOOL_DEFAULT, &texture, nullptr),
                  D3D_OK);
        m_textures.push_back(std::make_unique<DxStateTestTexture>(DxStateTestTexture{
            texture, format, width, height, (usage & D3DUSAGE_RENDERTARGET) != 0, false}));
        return int32_t(m_textures.size());
    }
    int32_t AddTarget(uint32_t width, uint32_t height) {
        return Add(GR_FORMAT_ARGB_8888, D3DFMT_A8R8G8B8, D3DUSAGE_RENDERTARGET, width, height);
    }
    int32_t AddDepth(uint32_t width, uint32_t height) {
        return Add(GR_FORMAT_D24, D3DFMT_INTZ, D3DUSAGE_DEPTHSTENCIL, width, height);
    }
    DxStateTestTexture& Texture(int32_t id) { return *m_textures[size_t(id - 1)]; }
    GrDdiTexture* Device(int32_t id) { return FindTexture(id); }

    GrDdiTexture* FindTexture(int32_t id) override {
        if (id < 1 || size_t(id) > m_textures.size())
            return nullptr;
        return reinterpret_cast<GrDdiTexture*>(m_textures[size_t(id - 1)].get());
    }
    void GetDims(GrDdiTexture* texture, uint32_t* width, uint32_t* height) override {
        *width = Of(texture).width;
        *height = Of(texture).height;
    }
    uint32_t GetSurface(DxContext* context, GrDdiTexture* texture, bool forLocking,
                        bool requireRenderTarget, DxStateSurface* out) override {
        const DxStateTestTexture& entry = Of(texture);
        *out = {nullptr, entry.format, entry.width, entry.height};
        if (requireRenderTarget && !entry.renderTarget)
            return GR_RESULT_INVALID;
        return DxStateTextureSurface(context, entry.texture, forLocking, &out->surface);
    }
    bool IsMultisampledTarget(GrDdiTexture* texture) override { return Of(texture).multisampled; }
    void Bind(DxContext* context, GrDdiTexture* texture, uint32_t sampler) override {
        context->device->SetTexture(sampler, Of(texture).texture);
    }
    void BindOnly(DxContext* context, GrDdiTexture* texture) override {
        context->device->SetTexture(0, Of(texture).texture);
    }
    // Shows in the call log as the pixel shader's selection.
    void SetLinearDepthMode(DxContext* context) override { context->device->SetPixelShader(nullptr); }

private:
    static DxStateTestTexture& Of(GrDdiTexture* texture) {
        return *reinterpret_cast<DxStateTestTexture*>(texture);
    }

    DxContext* m_context;
    std::vector<std::unique_ptr<DxStateTestTexture>> m_textures;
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
