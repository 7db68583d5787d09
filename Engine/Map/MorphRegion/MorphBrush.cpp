/*
 * Computes a round brush, compresses it block by block and wraps it as a texture file in memory,
 * which is kept after the first request. The texture is then made by decoding those bytes, the
 * same path that file bytes from a caller take.
 */
#include "Engine/Map/MorphRegion/MorphBrush.h"

#include "Core/Common/Assert.h"
#include "Engine/Gr/GrImage.h"
#include "Engine/Gr/GrTexture.h"
#include "Engine/Gr/Img/ImgDecode.h"
#include "Engine/Gr/Img/ImgDxt.h"
#include "Engine/Gr/Img/ImgFmt.h"
#include "Engine/Gr/Img/ImgQtex.h"

#include <cstring>

namespace {

constexpr uint32_t kMorphBrushCategory = 68;
constexpr uint32_t kMorphBrushArena = 13;
constexpr uint32_t kMorphBrushBlockBytes = 16;
// 32 pixels make 8 blocks a side, so the level takes 8 x 8 x 16 = 1024 bytes.
constexpr uint32_t kMorphBrushBlocks = MORPH_BRUSH_SIDE / 4;

// The DXT5 blocks of the brush, row by row.
TFArray<uint8_t> MorphBrushBlocks() {
    TFArray<uint8_t> blocks;
    blocks.SetCount(kMorphBrushBlocks * kMorphBrushBlocks * kMorphBrushBlockBytes);
    for (uint32_t by = 0; by < kMorphBrushBlocks; ++by)
        for (uint32_t bx = 0; bx < kMorphBrushBlocks; ++bx) {
            uint32_t pixels[DXT_BLOCK_PIXELS];
            for (uint32_t i = 0; i < DXT_BLOCK_PIXELS; ++i)
                pixels[i] = uint32_t(MorphBrushAlpha(bx * 4 + i % 4, by * 4 + i / 4)) << 24 | 0xFFFFFF;
            uint32_t words[4];
            unsigned wordCount = 0;
            ImgDxtEncodeBlock(words, &wordCount, pixels, DXT_ALPHA_INTERPOLATED, DXT_COLOR_PLAIN);
            memcpy(blocks.Ptr() + (by * kMorphBrushBlocks + bx) * kMorphBrushBlockBytes, words,
                   kMorphBrushBlockBytes);
        }
    return blocks;
}

TFArray<uint8_t> MorphBrushBuildFile() {
    const TFArray<uint8_t> blocks = MorphBrushBlocks();
    const uint8_t* const levels[1] = {blocks.Ptr()};
    TFArray<uint8_t> file;
    const bool written = ImgQtexSave(levels, GR_FORMAT_DXT5, {MORPH_BRUSH_SIDE, MORPH_BRUSH_SIDE}, 1, &file,
                                     TARGET_PLATFORM_WIN32, 0);
    ASSERT(written);
    return file;
}

}  // namespace

uint8_t MorphBrushAlpha(uint32_t x, uint32_t y) {
    const float half = float(MORPH_BRUSH_SIDE) * 0.5f;
    const float dx = (float(x) + 0.5f - half) / half;
    const float dy = (float(y) + 0.5f - half) / half;
    const float falloff = 1.0f - (dx * dx + dy * dy);
    // The cut at 0 has to come before the squaring: corner (0,0) has a falloff of about -0.88,
    // which squared would give an alpha of 196. Adding 0.5 rounds to the nearest value; pixel
    // (15,15) gets 254.
    return falloff <= 0.0f ? 0 : uint8_t(255.0f * falloff * falloff + 0.5f);
}

const TFArray<uint8_t>& MorphBrushFile() {
    // Built on the first call and kept until the process ends, so the returned reference stays
    // valid for callers.
    static const TFArray<uint8_t> s_file = MorphBrushBuildFile();
    return s_file;
}

CIGrTexture* MorphBrushCreateTextureFrom(uint32_t bytes, const void* data) {
    uint8_t** bits = nullptr;
    unsigned format = 0;
    ImgDims dims = {};
    unsigned levels = 0;
    const bool success = GrImageDecodeCategory(bytes, data, &bits, &format, &dims, &levels, kMorphBrushCategory);
    ASSERTMSG(success, "success");
    if (!success)
        return nullptr;
    // The ownership flag hands the decoded bits to the texture, so they aren't freed here.
    return GrTextureCreate(bits, format, dims, levels,
                           GR_TEXTURE_TRANSFER_OWNERSHIP | GR_TEXTURE_FULL_RES | GR_TEXTURE_NO_LOD,
                           kMorphBrushCategory, kMorphBrushArena);
}

CIGrTexture* MorphBrushCreateTexture() {
    const TFArray<uint8_t>& file = MorphBrushFile();
    return MorphBrushCreateTextureFrom(file.Count(), file.Ptr());
}
