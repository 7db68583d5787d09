#include "Game/Seams/GrTex.h"

#include "Core/Common/Assert.h"
#include "Core/Common/MathBits.h"
#include "Engine/Gr/Dx9/DxDevice.h"
#include "Engine/Gr/Dx9/DxState.h"
#include "Engine/Gr/GrId.h"
#include "Engine/Gr/Img/ImgFmt.h"

#include <algorithm>
#include <cstring>
#include <vector>

// A texture handle and its device texture: one object until the texture
// module separates them.
class CIGrTexture final : public CIGrIdObject {
public:
    CIGrTexture(uint32_t format, D3DFORMAT d3dFormat, const GrDevSize& dims, bool renderTarget)
        : CIGrIdObject(DDI_ID_TEXTURE_DATA), m_format(format), m_d3dFormat(d3dFormat), m_dims(dims),
          m_renderTarget(renderTarget) {}
    ~CIGrTexture() override;

    // Makes the device texture; false when the device cannot.
    bool Create(IDirect3DDevice9* device);
    void ReleaseDevice();
    // Null while the device texture is gone (around a device reset).
    IDirect3DTexture9* DeviceTexture() const { return m_texture; }
    uint32_t Format() const { return m_format; }
    const GrDevSize& Dims() const { return m_dims; }
    bool IsRenderTarget() const { return m_renderTarget; }

private:
    uint32_t m_format;
    D3DFORMAT m_d3dFormat;
    GrDevSize m_dims;
    bool m_renderTarget;
    IDirect3DTexture9* m_texture = nullptr;
};

namespace {

constexpr uint32_t GR_TEX_DEFAULT_DIM = 32;
constexpr uint16_t GR_TEX_DEFAULT_COLORS[2] = {0xF81F, 0x0000};  // RGB 565 magenta, black

uint32_t s_grTexOption;
uint32_t s_grTexMinDim;
std::vector<CIGrTexture*> s_grTexRenderTargets;  // those alive
CIGrTexture* s_grTexDefault = nullptr;

CIGrTexture* GrTexOf(GrDdiTexture* texture) {
    return reinterpret_cast<CIGrTexture*>(texture);
}

// What the driver layer's state commands need of these textures.
class CGrTexResources final : public IDxStateResources {
public:
    GrDdiTexture* FindTexture(int32_t id) override {
        CIGrIdObject* object = GrIdLookup(DDI_ID_TEXTURE_DATA, id);
        return object ? reinterpret_cast<GrDdiTexture*>(GrIdCast<CIGrTexture>(object, DDI_ID_TEXTURE_DATA))
                      : nullptr;
    }
    void GetDims(GrDdiTexture* texture, uint32_t* width, uint32_t* height) override {
        *width = GrTexOf(texture)->Dims().width;
        *height = GrTexOf(texture)->Dims().height;
    }
    uint32_t GetSurface(DxContext* context, GrDdiTexture* texture, bool forLocking, bool requireRenderTarget,
                        DxStateSurface* out) override {
        const CIGrTexture* own = GrTexOf(texture);
        *out = {nullptr, own->Format(), own->Dims().width, own->Dims().height};
        if (requireRenderTarget && !own->IsRenderTarget())
            return GR_RESULT_INVALID;
        if (!own->DeviceTexture())
            return GR_RESULT_DEVICE_LOST;
        return DxStateTextureSurface(context, own->DeviceTexture(), forLocking, &out->surface);
    }
    bool IsMultisampledTarget(GrDdiTexture*) override { return false; }
    void Bind(DxContext* context, GrDdiTexture* texture, uint32_t sampler) override {
        context->device->SetTexture(sampler, GrTexOf(texture)->DeviceTexture());
    }
    void BindOnly(DxContext* context, GrDdiTexture* texture) override {
        for (uint32_t sampler = 1; sampler < D3D_PIXEL_SAMPLERS; ++sampler)
            context->device->SetTexture(sampler, nullptr);
        Bind(context, texture, 0);
    }
    // No shaders yet.
    void SetLinearDepthMode(DxContext*) override {}
};

CGrTexResources s_grTexResources;

void GrTexDescribe(const CIGrTexture* texture, GrDevTextureInfo* info) {
    *info = {texture->DdiId(), reinterpret_cast<GrDdiTexture*>(const_cast<CIGrTexture*>(texture)),
             texture->Dims().width, texture->Dims().height};
}

// The device is about to be reset: render targets live in the default pool.
void GrTexReleaseTargets(DxContext*) {
    for (CIGrTexture* texture : s_grTexRenderTargets)
        texture->ReleaseDevice();
}

void GrTexRestoreTargets(DxContext* context) {
    for (CIGrTexture* texture : s_grTexRenderTargets)
        texture->Create(context->device);
}

// The device goes: so does its default texture.
void GrTexReleaseDefault(DxContext*) {
    GrTexture2dSetDefault(nullptr);
}

// Shows these textures to the front end and the driver layer.
void GrTexInstall() {
    GrDevSetTextureInfoProc(GrTexDescribe);
    DxStateSetResources(&s_grTexResources);
    DxDevSetHook(DX_HOOK_RELEASE_POOL_TEXTURES, GrTexReleaseTargets);
    DxDevSetHook(DX_HOOK_RESTORE_TEXTURES, GrTexRestoreTargets);
    DxDevSetHook(DX_HOOK_RELEASE_PLACEHOLDERS, GrTexReleaseDefault);
}

// A new texture with its device texture and one reference; null when the
// device cannot make it.
CIGrTexture* GrTexCreate(uint32_t format, D3DFORMAT d3dFormat, const GrDevSize& dims, bool renderTarget) {
    IDirect3DDevice9* device = GrDx9GetDevice();
    if (!device)
        return nullptr;
    GrTexInstall();
    auto* texture = new CIGrTexture(format, d3dFormat, dims, renderTarget);
    texture->IncRef();
    if (!texture->Create(device)) {
        texture->DecRef();
        return nullptr;
    }
    if (renderTarget)
        s_grTexRenderTargets.push_back(texture);
    return texture;
}

// Blocks of one colour each, alternating every two blocks across and down.
void GrTexFillDefault(const D3DLOCKED_RECT& locked) {
    const uint32_t blocks = GR_TEX_DEFAULT_DIM / 4;
    for (uint32_t y = 0; y < blocks; ++y) {
        auto* row = static_cast<uint8_t*>(locked.pBits) + size_t(y) * uint32_t(locked.Pitch);
        for (uint32_t x = 0; x < blocks; ++x) {
            const uint8_t block[8] = {uint8_t(GR_TEX_DEFAULT_COLORS[(x / 2 + y / 2) % 2]),
                                      uint8_t(GR_TEX_DEFAULT_COLORS[(x / 2 + y / 2) % 2] >> 8)};
            memcpy(row + size_t(x) * sizeof(block), block, sizeof(block));
        }
    }
}

}  // namespace

CIGrTexture::~CIGrTexture() {
    ReleaseDevice();
    std::erase(s_grTexRenderTargets, this);
}

bool CIGrTexture::Create(IDirect3DDevice9* device) {
    const uint32_t usage = m_renderTarget ? uint32_t(D3DUSAGE_RENDERTARGET) : 0u;
    const D3DPOOL pool = m_renderTarget ? D3DPOOL_DEFAULT : D3DPOOL_MANAGED;
    if (FAILED(device->CreateTexture(m_dims.width, m_dims.height, 1, usage, m_d3dFormat, pool, &m_texture,
                                     nullptr))) {
        m_texture = nullptr;
        return false;
    }
    return true;
}

void CIGrTexture::ReleaseDevice() {
    if (m_texture)
        m_texture->Release();
    m_texture = nullptr;
}

void GrTex2dSetOption(uint32_t value) {
    s_grTexOption = value;
}

uint32_t GrTex2dGetOption() {
    return s_grTexOption;
}

void GrTex2dSetMinTextureDim(uint32_t minTextureDim, float) {
    ASSERT(MathIsPow2(minTextureDim));
    s_grTexMinDim = minTextureDim;
}

uint32_t GrTex2dGetMinTextureDim() {
    return s_grTexMinDim;
}

CIGrTexture* GrTextureCreateRenderTarget(const GrDevSize& dims, uint32_t format) {
    if (format != GR_FORMAT_ARGB_8888 || !dims.width || !dims.height)
        return nullptr;
    return GrTexCreate(format, D3DFMT_A8R8G8B8, dims, true);
}

CIGrTexture* GrTextureCreateDefaultDxt1() {
    CIGrTexture* texture =
        GrTexCreate(GR_FORMAT_DXT1, D3DFMT_DXT1, {GR_TEX_DEFAULT_DIM, GR_TEX_DEFAULT_DIM}, false);
    D3DLOCKED_RECT locked{};
    if (texture && SUCCEEDED(texture->DeviceTexture()->LockRect(0, &locked, nullptr, 0))) {
        GrTexFillDefault(locked);
        texture->DeviceTexture()->UnlockRect(0);
    }
    return texture;
}

void GrTexture2dSetDefault(CIGrTexture* texture) {
    if (texture)
        texture->IncRef();
    GrTextureRelease(s_grTexDefault);
    s_grTexDefault = texture;
}

CIGrTexture* GrTexture2dGetDefault() {
    return s_grTexDefault;
}

void GrTextureRelease(CIGrTexture* texture) {
    if (texture)
        texture->DecRef();
}
