#pragma once
// Block helpers of the DXT and 3Dc converters and of the block mip
// shrinkers. The converters themselves are registered objects (lookup
// through ImgCvtFindBlt).

#include "Engine/Gr/Img/ImgDxt.h"
#include "Engine/Gr/Img/ImgFmt.h"

#include <algorithm>
#include <cstdint>

inline constexpr unsigned DXT_BLOCK_BYTES = 2 * DXT_HALF_BLOCK_BYTES;

// Bit positions of the colour bytes of an "ARGB 8888" word.
inline constexpr unsigned IMG_ARGB_GREEN_SHIFT = 8;
inline constexpr unsigned IMG_ARGB_RED_SHIFT = 16;

// Calls visit(blockX, blockY, width, height) for every 4x4 block of a dims
// rectangle, row by row; width and height are the block's pixels inside
// the rectangle (1 to 4).
template <class FVisit>
void ImgBltDxtForEachBlock(ImgDims dims, FVisit&& visit) {
    for (uint32_t y = 0; y < dims.y; y += DXT_BLOCK_CY) {
        const unsigned height = std::min<uint32_t>(DXT_BLOCK_CY, dims.y - y);
        for (uint32_t x = 0; x < dims.x; x += DXT_BLOCK_CX)
            visit(x / DXT_BLOCK_CX, y / DXT_BLOCK_CY, std::min<uint32_t>(DXT_BLOCK_CX, dims.x - x), height);
    }
}

// Pixels of a block at or right of width, or at or below height, repeat the
// pixel before them in row order (pixel 0 must lie inside).
void ImgBltDxtFillOutside(uint32_t pixels[DXT_BLOCK_PIXELS], unsigned width, unsigned height);

// A two-channel block: the byte at firstShift of every pixel as the first
// alpha-only block, the byte at secondShift as the second.
void ImgBltDxtEncodeTwoChannels(uint8_t block[DXT_BLOCK_BYTES], const uint32_t pixels[DXT_BLOCK_PIXELS],
                                unsigned firstShift, unsigned secondShift);
// The inverse: each half's values to the byte at its shift; other bytes 0.
void ImgBltDxtDecodeTwoChannels(uint32_t pixels[DXT_BLOCK_PIXELS], const uint8_t block[DXT_BLOCK_BYTES],
                                unsigned firstShift, unsigned secondShift);

// The third component of a unit normal from the first two (each 0..255
// for -1..1), as 127..255.
uint32_t ImgBltDxtNormalZ(uint32_t x, uint32_t y);

// A four-float colour (blue, green, red, 0).
struct ImgFloat4 {
    float c[4];
};

// The colour half of a 16-byte block as 16 vectors (blue / 31, green / 63,
// red / 31, 0), always decoded in four-colour mode.
void ImgDxtDecodeColorFloat(ImgFloat4 out[DXT_BLOCK_PIXELS], const uint8_t block[DXT_BLOCK_BYTES]);

// Each channel floor((source x a + dest x (255 - a)) / 255) with a the
// source's alpha; output alpha 0.
void ImgDxtBlendPalette(uint32_t out[4], const uint32_t source[4], const uint32_t dest[4]);
