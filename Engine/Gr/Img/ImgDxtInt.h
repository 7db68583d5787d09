#pragma once
// Helpers shared by the block codec's files.

#include "Engine/Gr/Img/ImgDxt.h"

#include <cstdint>

// Channel bytes of an ARGB 8888 word.
inline uint32_t ImgDxtBlue(uint32_t argb) {
    return argb & 0xFF;
}
inline uint32_t ImgDxtGreen(uint32_t argb) {
    return (argb >> 8) & 0xFF;
}
inline uint32_t ImgDxtRed(uint32_t argb) {
    return (argb >> 16) & 0xFF;
}
inline uint32_t ImgDxtAlpha(uint32_t argb) {
    return argb >> 24;
}
inline uint32_t ImgDxtPack(uint32_t alpha, uint32_t red, uint32_t green, uint32_t blue) {
    return (alpha << 24) | (red << 16) | (green << 8) | blue;
}
inline uint32_t ImgDxtWithAlpha(uint32_t argb, uint32_t alpha) {
    return (argb & 0x00FFFFFF) | (alpha << 24);
}

// Little-endian 16- and 32-bit values of block bytes.
inline uint32_t ImgDxtReadU16(const uint8_t* bytes) {
    return uint32_t(bytes[0]) | (uint32_t(bytes[1]) << 8);
}
inline uint32_t ImgDxtReadU32(const uint8_t* bytes) {
    return ImgDxtReadU16(bytes) | (ImgDxtReadU16(bytes + 2) << 16);
}

inline uint32_t ImgDxtAbsDiff(uint32_t a, uint32_t b) {
    return a > b ? a - b : b - a;
}

// One channel of a palette entry between two endpoint channels a and b:
// (wa x a + wb x b + divisor / 2) / divisor.
constexpr uint32_t ImgDxtInterpolate(uint32_t a, uint32_t b, uint32_t wa, uint32_t wb, uint32_t divisor) {
    return (wa * a + wb * b + divisor / 2) / divisor;
}

// ImgDxtInterpolate per colour channel.
inline uint32_t ImgDxtMix(uint32_t a, uint32_t b, uint32_t wa, uint32_t wb, uint32_t divisor) {
    return ImgDxtInterpolate(a & 0xFF, b & 0xFF, wa, wb, divisor) |
           (ImgDxtInterpolate((a >> 8) & 0xFF, (b >> 8) & 0xFF, wa, wb, divisor) << 8) |
           (ImgDxtInterpolate((a >> 16) & 0xFF, (b >> 16) & 0xFF, wa, wb, divisor) << 16);
}

// The four entries of a colour block with widened endpoints c0 and c1
// (alpha 0); entry 3 repeats entry 2 in three-colour mode.
inline void ImgDxtPaletteOf(uint32_t palette[4], uint32_t c0, uint32_t c1, bool threeColor) {
    palette[0] = c0;
    palette[1] = c1;
    palette[2] = threeColor ? ImgDxtMix(c0, c1, 1, 1, 2) : ImgDxtMix(c0, c1, 2, 1, 3);
    palette[3] = threeColor ? palette[2] : ImgDxtMix(c0, c1, 1, 2, 3);
}

// RGB 565 from the colour of an ARGB word, and back (alpha 0), through the
// channel conversion tables.
uint16_t ImgDxtNarrow565(uint32_t argb);
uint32_t ImgDxtWiden565(uint16_t rgb565);

// The four interpolated alpha block bytes after the endpoints hold 3-bit
// codes, pixel i at bit 3i.
uint64_t ImgDxtReadAlphaCodes(const uint8_t block[DXT_HALF_BLOCK_BYTES]);
void ImgDxtWriteAlphaBlock(uint8_t block[DXT_HALF_BLOCK_BYTES], uint8_t alpha0, uint8_t alpha1, uint64_t codes);

// Blocks of few colours: the first two distinct colours (RGB) of the
// pixels in inSet, and how many there are, counting no further than 3.
unsigned ImgDxtFirstColors(uint32_t colors[2], const uint32_t pixels[DXT_BLOCK_PIXELS], uint32_t inSet);
// One colour, per channel the endpoint levels whose palette entry decodes
// nearest; pixels outside inSet get index 3, and transparent asks for
// three-colour mode.
void ImgDxtEncodeOneColor(DxtColorBlock* block, const uint32_t pixels[DXT_BLOCK_PIXELS], uint32_t inSet,
                          uint32_t color, bool transparent);
// Two colours, each channel of each decoded at least as near as its
// nearest 565 level, with the least squared error over the pixels.
void ImgDxtEncodeTwoColors(DxtColorBlock* block, const uint32_t pixels[DXT_BLOCK_PIXELS], uint32_t inSet,
                           const uint32_t colors[2], bool transparent);

// The last step of the high-quality colour encoder: the block's endpoints
// fitted again by least squares to the pixels of inSet as its indices
// assign them, and the pixels matched again by RGB squared error, while
// that error falls; the block never ends with a larger RGB error than it
// came with. transparent: three-colour mode, pixels outside inSet index 3.
void ImgDxtRefineColor(DxtColorBlock* block, const uint32_t pixels[DXT_BLOCK_PIXELS], uint32_t inSet,
                       bool transparent);

// A block's pixels for the palette matchers: as given, in YCbCr, in
// YCbCr channel planes for the vector units, and the sums of the blue,
// green and red bytes of the pixels in the set.
struct DxtMatchInput {
    const uint32_t* pixels;
    const DxtYCbCr* ycc;
    alignas(32) int32_t planes[DXT_YCBCR_CHANNELS][DXT_BLOCK_PIXELS];
    uint32_t inSet;
    int32_t pixelSum[3];
};
void ImgDxtFillMatchInput(DxtMatchInput* input, const uint32_t pixels[DXT_BLOCK_PIXELS],
                          const DxtYCbCr ycc[DXT_BLOCK_PIXELS], uint32_t inSet);
// ImgDxtMatchPalette on the path chosen by ImgDxtSelectPath.
using DxtMatchFunction = void (*)(DxtPaletteMatch* match, const DxtMatchInput& input, const uint32_t palette[4],
                                  unsigned entryCount);
DxtMatchFunction ImgDxtChosenMatcher();
