// The checkerboard, noise and arrow-cursor textures.

#include "Engine/Gr/GrBuild.h"

#include "Core/Common/Assert.h"
#include "Core/Common/Random.h"
#include "Core/Platform/Common/Mem.h"
#include "Engine/Gr/GrImage.h"
#include "Engine/Gr/GrTexture.h"

#include <cstring>

namespace {

enum : unsigned {
    GR_BUILD_CHECKER_DIM = 512,
    GR_BUILD_CURSOR_BLOCKS_A_ROW = GR_BUILD_CURSOR_DIM / 4,
    GR_BUILD_CURSOR_BLOCKS = GR_BUILD_CURSOR_BLOCKS_A_ROW * GR_BUILD_CURSOR_BLOCKS_A_ROW,
};

// The cursor's "DXT1" blocks: colour words black and white (three-colour
// mode), then the index word.
struct GrBuildCursorBlock {
    uint16_t black;
    uint16_t white;
    uint32_t indices;
};

// White where ((x ^ y) & 16), else zero.
uint32_t GrBuildCheckerTexel(unsigned x, unsigned y) {
    return ((x ^ y) & GR_BUILD_CHECKER_SQUARE) ? 0xFFFFFFFFu : 0u;
}

// The bytes of the generator seeded GR_BUILD_NOISE_SEED, a low byte each.
void GrBuildNoiseFill(uint8_t* bytes, uint64_t count) {
    CRandom random(GR_BUILD_NOISE_SEED);
    for (uint64_t at = 0; at < count; ++at)
        bytes[at] = uint8_t(random.GetUnsigned());
}

// The index word of a cursor block (row-major, 8 a row).
uint32_t GrBuildCursorIndices(unsigned block) {
    struct Drawn {
        uint8_t block;
        uint32_t indices;
    };
    // Blocks of the arrow; every other block is transparent.
    static constexpr Drawn kDrawn[] = {
        {0, 0x14C4F0FC},  {8, 0x54545454},  {9, 0x15C5F1FC},  {16, 0x54545454}, {17, 0x15555555},
        {18, 0x00C5F1FC}, {24, 0xF0C41454}, {25, 0x53531414}, {26, 0xFCFCFFFF}, {32, 0xFFFFFFFC},
        {33, 0x3F3F4F4F}, {34, 0xC5C5F1F1}, {42, 0xFFFFFFF0},
    };
    for (const Drawn& drawn : kDrawn)
        if (drawn.block == block)
            return drawn.indices;
    return 0xFFFFFFFF;
}

}  // namespace

CIGrTexture* GrBuildCheckerTexture(unsigned format, uint32_t flags, unsigned category) {
    ASSERT(format == GR_FORMAT_ARGB_8888 || format == GR_FORMAT_XRGB_8888);
    if (format != GR_FORMAT_ARGB_8888 && format != GR_FORMAT_XRGB_8888)
        return nullptr;
    const ImgDims dims = {GR_BUILD_CHECKER_DIM, GR_BUILD_CHECKER_DIM};
    const unsigned levels = GrImageGetLevelCount(format, dims);
    uint8_t** bits = GrImageAllocCategory(format, dims, levels, category);
    for (unsigned level = 0; level < levels; ++level) {
        const unsigned side = GR_BUILD_CHECKER_DIM >> level;
        auto* texels = reinterpret_cast<uint32_t*>(bits[level]);
        for (unsigned y = 0; y < side; ++y)
            for (unsigned x = 0; x < side; ++x)
                texels[size_t(y) * side + x] = GrBuildCheckerTexel(x, y);
    }
    return GrTextureCreate(bits, format, dims, levels, flags | GR_TEXTURE_TRANSFER_OWNERSHIP, category,
                           MEM_ARENA_DEFAULT);
}

CIGrTexture* GrBuildCheckerTextureDefault() {
    return GrBuildCheckerTexture(GR_FORMAT_ARGB_8888, 0, GR_TEXTURE_MEM_CATEGORY_BITS);
}

CIGrTexture* GrBuildNoiseTexture(ImgDims dims, unsigned format) {
    uint8_t** bits = GrImageAllocCategory(format, dims, 1, GR_TEXTURE_MEM_CATEGORY_BITS);
    if (!bits)
        return nullptr;
    // The whole level, also for formats of fewer than 8 bits a pixel.
    GrBuildNoiseFill(bits[0], GrImageGetBytes(format, dims, 1));
    return GrTextureCreate(bits, format, dims, 1, GR_TEXTURE_DISABLE_MIP_MAPPING | GR_TEXTURE_TRANSFER_OWNERSHIP,
                           GR_TEXTURE_MEM_CATEGORY_BITS, MEM_ARENA_DEFAULT);
}

CIGrTexture* GrBuildCursorTexture() {
    GrBuildCursorBlock blocks[GR_BUILD_CURSOR_BLOCKS];
    for (unsigned block = 0; block < GR_BUILD_CURSOR_BLOCKS; ++block)
        blocks[block] = {0x0000, 0xFFFF, GrBuildCursorIndices(block)};
    uint8_t* levels[1] = {reinterpret_cast<uint8_t*>(blocks)};
    return GrTextureCreate(levels, GR_FORMAT_DXT1, {GR_BUILD_CURSOR_DIM, GR_BUILD_CURSOR_DIM}, 1,
                           GR_BUILD_CURSOR_FLAGS, GR_TEXTURE_MEM_CATEGORY, MEM_ARENA_DEFAULT);
}
