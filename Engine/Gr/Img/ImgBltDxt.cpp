// Block helpers shared by the DXT converters and the block shrinkers.

#include "Engine/Gr/Img/ImgBltDxt.h"

#include "Engine/Gr/Img/ImgDxtInt.h"

#include "Core/Common/Assert.h"

#include <cmath>
#include <cstring>

void ImgBltDxtFillOutside(uint32_t pixels[DXT_BLOCK_PIXELS], unsigned width, unsigned height) {
    // The ascending order matters: a copied pixel is itself the source for the next one, which
    // carries the last inside value across whole rows below height.
    for (unsigned i = 1; i < DXT_BLOCK_PIXELS; ++i) {
        if (i % DXT_BLOCK_CX >= width || i / DXT_BLOCK_CX >= height)
            pixels[i] = pixels[i - 1];
    }
}

namespace {

// One alpha-only block of the byte at shift of every pixel.
unsigned ImgBltDxtEncodeChannel(uint8_t block[DXT_HALF_BLOCK_BYTES], const uint32_t pixels[DXT_BLOCK_PIXELS],
                                unsigned shift) {
    uint32_t channel[DXT_BLOCK_PIXELS];
    // The byte moves to the alpha position because an encode with DXT_COLOR_NONE stores alpha
    // alone.
    for (unsigned i = 0; i < DXT_BLOCK_PIXELS; ++i)
        channel[i] = (pixels[i] >> shift & 0xFF) << 24;
    uint32_t words[4];
    unsigned wordCount = 0;
    ImgDxtEncodeBlock(words, &wordCount, channel, DXT_ALPHA_INTERPOLATED, DXT_COLOR_NONE);
    std::memcpy(block, words, DXT_HALF_BLOCK_BYTES);
    // Callers check this count: 2 words are the 8 bytes copied above.
    return wordCount;
}

}  // namespace

void ImgBltDxtEncodeTwoChannels(uint8_t block[DXT_BLOCK_BYTES], const uint32_t pixels[DXT_BLOCK_PIXELS],
                                unsigned firstShift, unsigned secondShift) {
    const unsigned xResultCount = ImgBltDxtEncodeChannel(block, pixels, firstShift);
    ASSERT(xResultCount == 2);
    const unsigned yResultCount = ImgBltDxtEncodeChannel(block + DXT_HALF_BLOCK_BYTES, pixels, secondShift);
    ASSERT(yResultCount == 2);
}

void ImgBltDxtDecodeTwoChannels(uint32_t pixels[DXT_BLOCK_PIXELS], const uint8_t block[DXT_BLOCK_BYTES],
                                unsigned firstShift, unsigned secondShift) {
    uint8_t first[8];
    uint8_t second[8];
    ImgDxt5AlphaPalette(first, block);
    ImgDxt5AlphaPalette(second, block + DXT_HALF_BLOCK_BYTES);
    // Sixteen 3-bit codes take 48 bits, hence the 64-bit type; pixel 15 is read at bit 45.
    const uint64_t firstCodes = ImgDxtReadAlphaCodes(block);
    const uint64_t secondCodes = ImgDxtReadAlphaCodes(block + DXT_HALF_BLOCK_BYTES);
    for (unsigned i = 0; i < DXT_BLOCK_PIXELS; ++i) {
        // Widened to uint32_t before the shift, since a byte would promote to int and 255 << 24
        // does not fit one.
        pixels[i] = uint32_t{first[firstCodes >> (3 * i) & 7]} << firstShift |
                    uint32_t{second[secondCodes >> (3 * i) & 7]} << secondShift;
    }
}

uint32_t ImgBltDxtNormalZ(uint32_t x, uint32_t y) {
    const float nx = static_cast<float>(x) / 128.0f - 1.0f;
    const float ny = static_cast<float>(y) / 128.0f - 1.0f;
    // The clamp keeps the square root from a negative argument when x and y are longer than a unit
    // vector: x = y = 0 gives 1 - 2 = -1, so z is 0 and the result 127. x = y = 128 gives z = 1
    // and 255.
    const float z = std::sqrt(std::max(0.0f, 1.0f - (nx * nx + ny * ny)));
    return static_cast<uint32_t>((z + 1.0f) * 127.5f);
}

void ImgDxtDecodeColorFloat(ImgFloat4 out[DXT_BLOCK_PIXELS], const uint8_t block[DXT_BLOCK_BYTES]) {
    DxtColorBlock colors;
    std::memcpy(&colors, block + DXT_HALF_BLOCK_BYTES, sizeof(colors));
    ImgFloat4 palette[4];
    for (unsigned end = 0; end < 2; ++end) {
        const uint16_t color = end ? colors.color1 : colors.color0;
        palette[end] = {{static_cast<float>(color & 0x1F) / 31.0f, static_cast<float>(color >> 5 & 0x3F) / 63.0f,
                         static_cast<float>(color >> 11) / 31.0f, 0.0f}};
    }
    // Entries 2 and 3 lie at one and two thirds between the endpoints, without comparing color0
    // with color1, so index 3 is a colour here and not transparent.
    for (unsigned c = 0; c < 4; ++c) {
        palette[2].c[c] = (2.0f * palette[0].c[c] + palette[1].c[c]) / 3.0f;
        palette[3].c[c] = (palette[0].c[c] + 2.0f * palette[1].c[c]) / 3.0f;
    }
    for (unsigned i = 0; i < DXT_BLOCK_PIXELS; ++i)
        out[i] = palette[colors.indices >> (2 * i) & 3];
}

void ImgDxtBlendPalette(uint32_t out[4], const uint32_t source[4], const uint32_t dest[4]) {
    for (unsigned entry = 0; entry < 4; ++entry) {
        // Alpha is taken per palette entry, so the four entries can blend with different weights.
        const uint32_t alpha = ImgDxtAlpha(source[entry]);
        uint32_t blended = 0;
        for (unsigned shift = 0; shift < 24; shift += 8) {
            const uint32_t s = source[entry] >> shift & 0xFF;
            const uint32_t d = dest[entry] >> shift & 0xFF;
            // The sum is at most 255 x 255, so the quotient fits its byte and cannot spill into
            // the next channel: s = 200, d = 100, alpha = 128 gives 38300 / 255 = 150.
            blended |= (s * alpha + d * (255 - alpha)) / 255 << shift;
        }
        out[entry] = blended;
    }
}
