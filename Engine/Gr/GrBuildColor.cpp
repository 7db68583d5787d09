// Solid-colour textures and materials, and the cache of the white and
// zero textures.

#include "Engine/Gr/GrBuild.h"

#include "Core/Platform/Common/Mem.h"
#include "Engine/Gr/GrMaterial.h"
#include "Engine/Gr/GrTexture.h"
#include "Engine/Gr/Img/ImgDxt.h"

#include <cstring>

namespace {

// The chain runs 4 x 4, 2 x 2, 1 x 1. Block formats store whole 4 x 4 blocks, so each of the three
// levels takes exactly one block, which is why one block can serve them all.
enum : unsigned {
    GR_BUILD_COLOR_DIM = 4,
    GR_BUILD_COLOR_LEVELS = 3,
};

// Only these two exact 32-bit values are cached. 0x00FFFFFF is not, although its block is the same
// as zero's.
enum : uint32_t {
    GR_BUILD_WHITE = 0xFFFFFFFF,
    GR_BUILD_ZERO = 0,
};

// A non-null pointer here owns one reference, taken in GrBuildColorTexture and given back in
// GrBuildReleaseCachedTextures.
struct GrBuildColorCache {
    CIGrTexture* white = nullptr;
    CIGrTexture* zero = nullptr;
};

GrBuildColorCache& GrBuildColors() {
    static GrBuildColorCache s_cache;
    return s_cache;
}

// The cache slot of a colour, or null for a colour that is not cached.
CIGrTexture** GrBuildColorSlot(uint32_t color) {
    if (color == GR_BUILD_WHITE)
        return &GrBuildColors().white;
    if (color == GR_BUILD_ZERO)
        return &GrBuildColors().zero;
    return nullptr;
}

// Writes 8 bytes field by field: two 16-bit end points, then 32 bits of indices. Pass
// allowThreeColor as false for the colour half of a "DXT5" block, which decoders read in
// four-colour mode whatever the order of the end points.
void GrBuildPutColorBlock(uint8_t* out, uint32_t color, bool allowThreeColor) {
    DxtColorBlock block;
    ImgDxtEncodeSolidColorBlock(&block, color, allowThreeColor);
    memcpy(out, &block.color0, 2);
    memcpy(out + 2, &block.color1, 2);
    memcpy(out + 4, &block.indices, 4);
}

// A new 4 x 4 texture whose three levels are the colour's block (copied).
CIGrTexture* GrBuildColorTextureIn(uint32_t color, uint32_t flags, unsigned category, unsigned arena) {
    // A "DXT1" colour fills only the first 8 bytes; the rest stay zero.
    uint8_t block[16] = {};
    const unsigned format = GrBuildColorBlock(color, block);
    uint8_t* levels[GR_BUILD_COLOR_LEVELS] = {block, block, block};
    return GrTextureCreate(levels, format, {GR_BUILD_COLOR_DIM, GR_BUILD_COLOR_DIM}, GR_BUILD_COLOR_LEVELS, flags,
                           category, arena);
}

}  // namespace

unsigned GrBuildColorBlock(uint32_t color, uint8_t block[16]) {
    const uint32_t alpha = color >> 24;
    // The RGB part is dropped here: 0x00FF0000 gives the same block as 0.
    if (alpha == 0) {
        // Equal end points: three-colour mode, index 3 (transparent black).
        memset(block, 0xFF, DXT_HALF_BLOCK_BYTES);
        return GR_FORMAT_DXT1;
    }
    if (alpha == 0xFF) {
        GrBuildPutColorBlock(block, color, true);
        return GR_FORMAT_DXT1;
    }
    // The alpha half comes first in "DXT5". For 0x800000FF, bytes 0 to 7 hold alpha 0x80 and bytes
    // 8 to 15 hold the blue.
    ImgDxtMakeSolidAlphaBlock(block, alpha);
    GrBuildPutColorBlock(block + DXT_HALF_BLOCK_BYTES, color, false);
    return GR_FORMAT_DXT5;
}

CIGrTexture* GrBuildColorTexture(uint32_t color, uint32_t flags, unsigned category, unsigned arena) {
    CIGrTexture** slot = GrBuildColorSlot(color);
    if (slot && *slot) {
        GrTextureAddRef(*slot);
        return *slot;
    }
    CIGrTexture* texture = GrBuildColorTextureIn(color, flags, category, arena);
    if (slot && texture) {
        // The new texture's first reference goes to the caller and this one to the cache, so the
        // count is 2 after the first request and 3 after a second. A failed creation leaves the
        // slot null, and the next request tries again.
        GrTextureAddRef(texture);
        *slot = texture;
    }
    return texture;
}

CIGrTexture* GrBuildColorTextureDefault(uint32_t color) {
    return GrBuildColorTexture(color, 0, GR_TEXTURE_MEM_CATEGORY, MEM_ARENA_DEFAULT);
}

CIGrTexture* GrBuildColorTextureUncached(uint32_t color, uint32_t flags, unsigned category) {
    return GrBuildColorTextureIn(color, flags, category, MEM_ARENA_DEFAULT);
}

CIGrTexture* GrBuildColorTextureUncachedImg(uint32_t color, uint32_t flags) {
    return GrBuildColorTextureUncached(color, flags, GR_TEXTURE_MEM_CATEGORY_BITS);
}

CIGrTexture* GrBuildColorCubeTexture(uint32_t color, uint32_t flags) {
    uint8_t block[16] = {};
    const unsigned format = GrBuildColorBlock(color, block);
    uint8_t* levels[GR_BUILD_COLOR_LEVELS] = {block, block, block};
    ImgCube cube;
    // All six faces point at the same array of levels, and so at the one block.
    for (uint8_t**& face : cube.faces)
        face = levels;
    return GrTextureCubeCreate(&cube, format, {GR_BUILD_COLOR_DIM, GR_BUILD_COLOR_DIM}, GR_BUILD_COLOR_LEVELS, flags,
                               GR_TEXTURE_MEM_CATEGORY_BITS);
}

CIGrMaterial* GrBuildColorMaterial(uint32_t color, uint32_t materialFlags, uint32_t textureFlags, unsigned category,
                                   unsigned arena) {
    CIGrTexture* texture = GrBuildColorTexture(color, textureFlags, category, arena);
    CIGrMaterial* material = (color >> 24) == 0xFF ? GrMaterialCreateOpaque(texture, materialFlags, 0)
                                                   : GrMaterialCreateFromTexture(texture, 0, materialFlags, 0);
    // Gives back the reference that GrBuildColorTexture answered, whether or not a material was
    // made.
    GrTextureRelease(texture);
    return material;
}

void GrBuildReleaseCachedTextures() {
    GrBuildColorCache& cache = GrBuildColors();
    GrTextureRelease(cache.white);
    GrTextureRelease(cache.zero);
    // Cleared so that a later request builds a new texture and a second release cannot drop the
    // same reference twice. Callers that still hold a texture keep their own references.
    cache.white = nullptr;
    cache.zero = nullptr;
}
