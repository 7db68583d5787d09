#include "Game/Seams/GrTex.h"

#include "Core/Common/Assert.h"
#include "Core/Common/MathBits.h"
#include "Engine/Gr/Dev/GrDdiTexture.h"
#include "Engine/Gr/Dx9/DxDevice.h"
#include "Engine/Gr/Dx9/DxState.h"
#include "Engine/Gr/GrId.h"
#include "Engine/Gr/Img/ImgFmt.h"

#include <cstring>

// A texture handle and its device texture: one object until the texture
// module separates them.
class CIGrTexture final : public CIGrIdObject {
public:
    CIGrTexture(uint32_t format, const GrDevSize& dims)
        : CIGrIdObject(DDI_ID_TEXTURE_DATA), m_format(format), m_dims(dims) {}
    ~CIGrTexture() override { DdiTextureFree(m_device); }

    // Makes the device texture; false when the device cannot.
    bool Create(bool renderTarget);
    GrDdiTexture* DeviceTexture() const { return m_device; }
    const GrDevSize& Dims() const { return m_dims; }

private:
    uint32_t m_format;
    GrDevSize m_dims;
    GrDdiTexture* m_device = nullptr;
};

namespace {

constexpr uint32_t GR_TEX_DEFAULT_DIM = 32;
constexpr uint16_t GR_TEX_DEFAULT_COLORS[2] = {0xF81F, 0x0000};  // RGB 565 magenta, black
constexpr uint32_t GR_TEX_MEM_CATEGORY = 46;

uint32_t s_grTexOption;
uint32_t s_grTexMinDim;
CIGrTexture* s_grTexDefault = nullptr;
FDxContextProc s_grTexNextRelease = nullptr;

// What the driver layer's state commands need of these textures.
class CGrTexResources final : public IDxStateResources {
public:
    GrDdiTexture* FindTexture(int32_t id) override {
        CIGrIdObject* object = GrIdLookup(DDI_ID_TEXTURE_DATA, id);
        CIGrTexture* texture = object ? GrIdCast<CIGrTexture>(object, DDI_ID_TEXTURE_DATA) : nullptr;
        return texture ? texture->DeviceTexture() : nullptr;
    }
    // No shaders yet.
    void SetLinearDepthMode(DxContext*) override {}
};

CGrTexResources s_grTexResources;

void GrTexDescribe(const CIGrTexture* texture, GrDevTextureInfo* info) {
    *info = {texture->DdiId(), texture->DeviceTexture(), texture->Dims().width, texture->Dims().height};
}

// The device goes: so does its default texture, before the driver's own
// textures.
void GrTexReleaseDefault(DxContext* context) {
    GrTexture2dSetDefault(nullptr);
    if (s_grTexNextRelease)
        s_grTexNextRelease(context);
}

// Shows these textures to the front end and the driver layer.
void GrTexInstall() {
    static bool s_installed = false;
    if (s_installed)
        return;
    s_installed = true;
    GrDevSetTextureInfoProc(GrTexDescribe);
    DxStateSetResources(&s_grTexResources);
    s_grTexNextRelease = DxDevSetHook(DX_HOOK_RELEASE_PLACEHOLDERS, GrTexReleaseDefault);
}

// A new texture with its device texture and one reference; null when the
// device cannot make it.
CIGrTexture* GrTexCreate(uint32_t format, const GrDevSize& dims, bool renderTarget) {
    if (!GrDx9GetDevice())
        return nullptr;
    GrTexInstall();
    auto* texture = new CIGrTexture(format, dims);
    texture->IncRef();
    if (!texture->Create(renderTarget)) {
        texture->DecRef();
        return nullptr;
    }
    return texture;
}

// DXT1 blocks of one colour each, alternating every two blocks across and
// down.
void GrTexFillDefault(uint8_t* blocks) {
    const uint32_t count = GR_TEX_DEFAULT_DIM / 4;
    for (uint32_t y = 0; y < count; ++y)
        for (uint32_t x = 0; x < count; ++x) {
            uint8_t* block = blocks + (size_t(y) * count + x) * 8;
            const uint16_t color = GR_TEX_DEFAULT_COLORS[(x / 2 + y / 2) % 2];
            memset(block, 0, 8);
            block[0] = uint8_t(color);
            block[1] = uint8_t(color >> 8);
        }
}

}  // namespace

bool CIGrTexture::Create(bool renderTarget) {
    const GrDdiTextureDesc desc = {m_dims.width, m_dims.height, 1, 1,
                                   renderTarget ? uint32_t(DDI_TEXTURE_RENDER_TARGET) : 0u, DDI_TEXTURE_2D,
                                   m_format, GR_TEX_MEM_CATEGORY, MEM_ARENA_DEFAULT};
    m_device = DdiTextureCreate(desc);
    // A placeholder in its place means the device could not make it.
    if (m_device && DdiTextureIsStatic(m_device)) {
        DdiTextureFree(m_device);
        m_device = nullptr;
    }
    if (m_device)
        DdiTextureRegister(m_device, DdiId());
    return m_device != nullptr;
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
    return GrTexCreate(format, dims, true);
}

CIGrTexture* GrTextureCreateDefaultDxt1() {
    CIGrTexture* texture = GrTexCreate(GR_FORMAT_DXT1, {GR_TEX_DEFAULT_DIM, GR_TEX_DEFAULT_DIM}, false);
    uint8_t blocks[GR_TEX_DEFAULT_DIM * GR_TEX_DEFAULT_DIM / 2];
    GrTexFillDefault(blocks);
    const uint8_t* levels[1] = {blocks};
    if (texture)
        DdiTextureUploadLevels(texture->DeviceTexture(), 1, GR_FORMAT_DXT1, levels);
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
