// The textures the device keeps (the built-in DXT1 texture and the default
// texture), the texture manager's option word, and what the module shows
// the driver layer.

#include "Core/Common/Assert.h"
#include "Engine/Gr/Dx9/DxShaderState.h"
#include "Engine/Gr/Dx9/DxState.h"
#include "Engine/Gr/GrTextureInt.h"
#include "Engine/Gr/Img/ImgMem.h"
#include "Engine/Gr/Img/ImgSize.h"

#include <cstring>

namespace {

enum : uint32_t {
    GR_TEX_DEFAULT_DIM = 32,
    GR_TEX_DEFAULT_SQUARE_BLOCKS = 2,  // squares of 8 x 8 texels
};
constexpr uint16_t GR_TEX_DEFAULT_COLORS[2] = {0xF81F, 0x0000};  // RGB 565 magenta, black

CIGrTexture* s_tex2dDefault = nullptr;

// Single-colour DXT1 blocks: colour 0 and all indices 0.
void GrTexFillDefaultBlocks(uint8_t* level, uint32_t pitch) {
    const uint32_t blocks = uint32_t(GR_TEX_DEFAULT_DIM) / uint32_t(DXT_BLOCK_CX);
    for (uint32_t y = 0; y < blocks; ++y) {
        for (uint32_t x = 0; x < blocks; ++x) {
            const uint32_t square = (x / GR_TEX_DEFAULT_SQUARE_BLOCKS + y / GR_TEX_DEFAULT_SQUARE_BLOCKS) % 2;
            const uint16_t color = GR_TEX_DEFAULT_COLORS[square];
            uint8_t* block = level + size_t(y) * pitch + size_t(x) * 8;
            memset(block, 0, 8);
            block[0] = uint8_t(color);
            block[1] = uint8_t(color >> 8);
        }
    }
}

void GrTexEndLockProc(int32_t textureDataId) {
    GrTextureEndLockById(textureDataId);
}

// What the driver layer's state commands need of texture data.
class CGrTexStateResources final : public IDxStateResources {
public:
    GrDdiTexture* FindTexture(int32_t id) override { return GrTextureFindDeviceTexture(id); }
    void SetLinearDepthMode(DxContext* context) override { DxShaderSetLinearDepthMode(context); }
};

CGrTexStateResources s_texStateResources;

}  // namespace

CIGrTexture* GrTextureCreateDefaultDxt1() {
    const ImgDims dims = {GR_TEX_DEFAULT_DIM, GR_TEX_DEFAULT_DIM};
    uint8_t** bits =
        ImgMemAlloc(GR_FORMAT_DXT1, dims, 1, GR_TEXTURE_MEM_CATEGORY_BITS, MEM_ARENA_DEFAULT, false);
    if (!bits)
        return nullptr;
    GrTexFillDefaultBlocks(bits[0], ImgCalcPitch(GR_FORMAT_DXT1, GR_TEX_DEFAULT_DIM, 0));
    return GrTextureCreate(bits, GR_FORMAT_DXT1, dims, 1,
                           GR_TEXTURE_DISABLE_MIP_MAPPING | GR_TEXTURE_TRANSFER_OWNERSHIP, GR_TEXTURE_MEM_CATEGORY,
                           MEM_ARENA_DEFAULT);
}

void GrTexture2dSetDefault(CIGrTexture* texture) {
    if (texture)
        GrTextureAddRef(texture);
    GrTextureRelease(s_tex2dDefault);
    s_tex2dDefault = texture;
}

CIGrTexture* GrTexture2dGetDefault() {
    return s_tex2dDefault;
}

void GrTextureInstall() {
    DdiTextureSetEndLockProc(GrTexEndLockProc);
    DxStateSetResources(&s_texStateResources);
    GrTextureInstallQuality();
}
