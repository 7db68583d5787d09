/*
 * Turns the levels of a tiling 8-bit height map into levels of 32-bit normals.
 * ImgNormalMapFromHeight checks the formats, pointers and sizes, then hands over one level at a
 * time to ImgNormalMapLevel, which calls ImgNormalMapPixel for each position. Pixels and levels
 * share no state, so they could be computed in any order.
 */
#include "Engine/Gr/Img/ImgNormalMap.h"

#include "Core/Basics/Math.h"
#include "Core/Basics/MathRound.h"
#include "Core/Common/Assert.h"
#include "Core/Common/MathBits.h"
#include "Engine/Gr/Img/ImgBltPixel.h"
#include "Engine/Gr/Img/ImgSize.h"

#include <cstddef>

namespace {

constexpr int IMG_NORMAL_MAP_TAPS = 5;

// Derivative along x (left to right), smoothed along y; the transpose gives
// the derivative along y.
constexpr int s_imgNormalMapKernel[IMG_NORMAL_MAP_TAPS][IMG_NORMAL_MAP_TAPS] = {
    {-1, -2, 0, 2, 1}, {-2, -3, 0, 3, 2}, {-3, -4, 0, 4, 3}, {-2, -3, 0, 3, 2}, {-1, -2, 0, 2, 1},
};
// The sum of the kernel's absolute values.
constexpr float IMG_NORMAL_MAP_KERNEL_WEIGHT = 46.0f;

// -1..1 to 0..255.
uint32_t ImgNormalMapChannel(float component) {
    // Rounds down: -1 gives 0, 1 gives 255, and 0 gives 127 (from 127.5), the value of a level
    // slope.
    return MathFloorToUnsigned((component + 1.0f) * 127.5f);
}

uint32_t ImgNormalMapPixel(const uint8_t* heights, ImgDims dims, uint32_t x, uint32_t y, float strength) {
    int gx = 0;
    int gy = 0;
    for (int row = 0; row < IMG_NORMAL_MAP_TAPS; ++row) {
        // At the top edge the unsigned sum wraps and the mask brings it back: y = 0, row = 0 in a
        // map 4 high gives 0xFFFFFFFE & 3 = 2. The mask equals a wrap only for powers of two.
        const uint32_t sampleY = (y + uint32_t(row) - 2) & (dims.y - 1);
        const uint8_t* heightRow = heights + size_t(sampleY) * dims.x;
        for (int column = 0; column < IMG_NORMAL_MAP_TAPS; ++column) {
            const int height = heightRow[(x + uint32_t(column) - 2) & (dims.x - 1)];
            gx += s_imgNormalMapKernel[row][column] * height;
            // Swapped indices read the transposed kernel, so one pass over the 25 heights gathers
            // both slopes.
            gy += s_imgNormalMapKernel[column][row] * height;
        }
    }
    const Vec3 normal = MathNormalizeSafe({strength * float(gx) / IMG_NORMAL_MAP_KERNEL_WEIGHT,
                                           strength * float(gy) / IMG_NORMAL_MAP_KERNEL_WEIGHT, 1.0f},
                                          1e-6f);
    return ImgBltMakeArgb(0xFF, ImgNormalMapChannel(normal.x), ImgNormalMapChannel(normal.y),
                          ImgNormalMapChannel(normal.z));
}

// heights and dest must not overlap: later pixels still read heights of rows already passed.
void ImgNormalMapLevel(const uint8_t* heights, uint8_t* dest, ImgDims dims, float strength) {
    for (uint32_t y = 0; y < dims.y; ++y) {
        uint8_t* out = dest + size_t(y) * dims.x * 4;
        for (uint32_t x = 0; x < dims.x; ++x)
            ImgBltStorePixel<4>(out + size_t(x) * 4, ImgNormalMapPixel(heights, dims, x, y, strength));
    }
}

}  // namespace

void ImgNormalMapFromHeight(const uint8_t* const* source, uint8_t* const* dest, unsigned srcFormat,
                            unsigned destFormat, ImgDims dims, unsigned levels, float strength) {
    // The format and pointer checks are repeated below, so a refused call leaves dest untouched
    // when execution continues after a failed assert.
    ASSERT(srcFormat == GR_FORMAT_L_8);
    ASSERT(destFormat == GR_FORMAT_ARGB_8888 || destFormat == GR_FORMAT_XRGB_8888);
    ASSERT(source && dest && levels);
    ASSERT(MathIsPow2(dims.x) && MathIsPow2(dims.y));
    // Other layouts would be read or written past their levels.
    if (srcFormat != GR_FORMAT_L_8 || (destFormat != GR_FORMAT_ARGB_8888 && destFormat != GR_FORMAT_XRGB_8888) ||
        !source || !dest || !dims.x || !dims.y)
        return;
    for (unsigned level = 0; level < levels; ++level)
        ImgNormalMapLevel(source[level], dest[level], ImgLevelDims(dims, level), strength);
}
