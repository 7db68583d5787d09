// Alpha blocks: explicit 4-bit alpha and the interpolated alpha block.

#include "Engine/Gr/Img/ImgDxt.h"
#include "Engine/Gr/Img/ImgDxtInt.h"

#include "Core/Common/Assert.h"
#include "Core/Common/CoreTypes.h"

namespace {

// Converts the alpha of a pixel block to and from two packed forms: 4 bits per pixel, or two
// endpoint alphas with a 3-bit code per pixel. The interpolated encoder measures the alpha range,
// chooses the eight-value or six-value mode, turns each pixel into a code and writes endpoints and
// codes together. No flag stores the mode: the order of the two endpoint bytes carries it, so the
// encoder and the palette builder must agree on that order. Unpacking replaces alpha in pixels
// that already hold their colour.
constexpr unsigned DXT_ALPHA_CODE_BITS = 3;
constexpr uint64_t DXT_ALPHA_CODE_MASK = 7;

// Codes of the eight-value mode by position k from alpha1 (0) up to alpha0 (7).
constexpr uint8_t s_dxtAlphaCodes8[8] = {1, 7, 6, 5, 4, 3, 2, 0};
// Codes of the six-value mode by position k from alpha0 (0) up to alpha1 (5).
constexpr uint8_t s_dxtAlphaCodes6[6] = {0, 2, 3, 4, 5, 1};

struct DxtAlphaRange {
    uint32_t lo;     // smallest alpha above 0
    uint32_t hi;     // largest alpha below 255
    uint32_t lo0;    // 0 when some alpha is 0, else lo
    uint32_t hi255;  // 255 when some alpha is 255, else hi
};

// With no alpha strictly between 0 and 255, lo stays 255 and hi stays 0, so hi > lo is false and
// the encoder takes the six-value mode.
DxtAlphaRange ImgDxtAlphaRange(const uint32_t pixels[DXT_BLOCK_PIXELS]) {
    DxtAlphaRange range{255, 0, 255, 0};
    bool anyZero = false;
    bool anyFull = false;
    for (unsigned i = 0; i < DXT_BLOCK_PIXELS; ++i) {
        const uint32_t alpha = ImgDxtAlpha(pixels[i]);
        anyZero |= alpha == 0;
        anyFull |= alpha == 255;
        if (alpha && alpha < range.lo)
            range.lo = alpha;
        if (alpha < 255 && alpha > range.hi)
            range.hi = alpha;
    }
    range.lo0 = anyZero ? 0 : range.lo;
    range.hi255 = anyFull ? 255 : range.hi;
    return range;
}

uint64_t ImgDxtAlphaCodes8(const uint32_t pixels[DXT_BLOCK_PIXELS], uint32_t lo0, uint32_t range) {
    uint64_t codes = 0;
    for (unsigned i = 0; i < DXT_BLOCK_PIXELS; ++i) {
        // Adding range / 14, half of one seventh, rounds to the nearest step. With lo0 10 and
        // range 140, alpha 50 gives (40 + 10) * 7 / 140 = 2, so code 6, which decodes to 50. range
        // must not be 0.
        unsigned index = (ImgDxtAlpha(pixels[i]) - lo0 + range / 14) * 7 / range;
        ASSERT(index < arrsize(s_dxtAlphaCodes8));
        if (index >= arrsize(s_dxtAlphaCodes8))
            index = arrsize(s_dxtAlphaCodes8) - 1;
        codes |= uint64_t(s_dxtAlphaCodes8[index]) << (DXT_ALPHA_CODE_BITS * i);
    }
    return codes;
}

uint64_t ImgDxtAlphaCodes6(const uint32_t pixels[DXT_BLOCK_PIXELS], uint32_t alpha0, uint32_t range) {
    uint64_t codes = 0;
    for (unsigned i = 0; i < DXT_BLOCK_PIXELS; ++i) {
        const uint32_t alpha = ImgDxtAlpha(pixels[i]);
        // Codes 6 and 7 are the fixed 0 and 255 of the six-value mode, so those alphas bypass the
        // interpolation; they may lie outside alpha0 to alpha1, where the unsigned subtraction
        // below would wrap.
        uint64_t code = 6;
        if (alpha == 255) {
            code = 7;
        } else if (alpha) {
            unsigned index = (alpha - alpha0 + range / 10) * 5 / range;
            ASSERT(index <= 5);
            if (index > 5)
                index = 5;
            code = s_dxtAlphaCodes6[index];
        }
        codes |= code << (DXT_ALPHA_CODE_BITS * i);
    }
    return codes;
}

}  // namespace

uint64_t ImgDxtReadAlphaCodes(const uint8_t block[DXT_HALF_BLOCK_BYTES]) {
    return uint64_t(ImgDxtReadU32(block + 2)) | (uint64_t(ImgDxtReadU16(block + 6)) << 32);
}

void ImgDxtWriteAlphaBlock(uint8_t block[DXT_HALF_BLOCK_BYTES], uint8_t alpha0, uint8_t alpha1, uint64_t codes) {
    block[0] = alpha0;
    block[1] = alpha1;
    // The 48 code bits go out low byte first, so pixel 0 sits in the low three bits of byte 2.
    for (unsigned i = 2; i < DXT_HALF_BLOCK_BYTES; ++i)
        block[i] = static_cast<uint8_t>(codes >> (8 * (i - 2)));
}

void ImgDxtPackExplicitAlpha(uint8_t block[DXT_HALF_BLOCK_BYTES], const uint32_t pixels[DXT_BLOCK_PIXELS]) {
    for (unsigned i = 0; i < DXT_HALF_BLOCK_BYTES; ++i) {
        // Rounds to the nearest of 16 levels: 128 becomes 2048 / 255 = 8, which unpacks to 8 * 17
        // = 136. The even pixel takes the low nibble.
        const uint32_t low = (ImgDxtAlpha(pixels[2 * i]) * 15 + 128) / 255;
        const uint32_t high = (ImgDxtAlpha(pixels[2 * i + 1]) * 15 + 128) / 255;
        block[i] = static_cast<uint8_t>(low | (high << 4));
    }
}

void ImgDxtUnpackExplicitAlpha(uint32_t pixels[DXT_BLOCK_PIXELS], const uint8_t block[DXT_HALF_BLOCK_BYTES]) {
    for (unsigned i = 0; i < DXT_BLOCK_PIXELS; ++i) {
        const uint32_t value = (block[i / 2] >> (4 * (i & 1))) & 0xF;
        pixels[i] = ImgDxtWithAlpha(pixels[i], value * 17);
    }
}

void ImgDxt5AlphaPalette(uint8_t palette[8], const uint8_t block[DXT_HALF_BLOCK_BYTES]) {
    const uint32_t alpha0 = block[0];
    const uint32_t alpha1 = block[1];
    palette[0] = block[0];
    palette[1] = block[1];
    // Equal endpoints fall into the six-value branch. The + 3 and + 2 round the divisions by 7 and
    // 5 to nearest.
    if (alpha1 < alpha0) {
        for (uint32_t k = 2; k < 8; ++k)
            palette[k] = static_cast<uint8_t>(((8 - k) * alpha0 + (k - 1) * alpha1 + 3) / 7);
    } else {
        for (uint32_t k = 2; k < 6; ++k)
            palette[k] = static_cast<uint8_t>(((6 - k) * alpha0 + (k - 1) * alpha1 + 2) / 5);
        palette[6] = 0;
        palette[7] = 255;
    }
}

void ImgDxtUnpackInterpolatedAlpha(uint32_t pixels[DXT_BLOCK_PIXELS],
                                   const uint8_t block[DXT_HALF_BLOCK_BYTES]) {
    uint8_t palette[8];
    ImgDxt5AlphaPalette(palette, block);
    uint64_t codes = ImgDxtReadAlphaCodes(block);
    for (unsigned i = 0; i < DXT_BLOCK_PIXELS; ++i, codes >>= DXT_ALPHA_CODE_BITS)
        pixels[i] = ImgDxtWithAlpha(pixels[i], palette[codes & DXT_ALPHA_CODE_MASK]);
}

void ImgDxtMakeSolidAlphaBlock(uint8_t block[DXT_HALF_BLOCK_BYTES], unsigned alpha) {
    ASSERT(alpha <= 0xff);
    const auto value = static_cast<uint8_t>(alpha > 0xff ? 0xff : alpha);
    // Equal endpoints with code 0 select alpha0 for every pixel.
    ImgDxtWriteAlphaBlock(block, value, value, 0);
}

void ImgEncodeDxt5AlphaBlock(uint8_t block[DXT_HALF_BLOCK_BYTES], const uint32_t pixels[DXT_BLOCK_PIXELS]) {
    const DxtAlphaRange range = ImgDxtAlphaRange(pixels);
    // Compares the step sizes without dividing: a seventh of the full range against a fifth of the
    // inner one. Alphas 0 and 100 to 150 give 750 > 350, so 0 takes its fixed code and the six
    // values cover only 100 to 150.
    if (range.hi > range.lo && 5 * (range.hi255 - range.lo0) <= 7 * (range.hi - range.lo)) {
        const uint64_t codes = ImgDxtAlphaCodes8(pixels, range.lo0, range.hi255 - range.lo0);
        ImgDxtWriteAlphaBlock(block, static_cast<uint8_t>(range.hi255), static_cast<uint8_t>(range.lo0), codes);
        return;
    }
    // Capping at 254 leaves room for alpha1 to be at least one higher, which both selects the
    // six-value mode and keeps the range passed on from being 0.
    const uint32_t alpha0 = range.lo < 254 ? range.lo : 254;
    const uint32_t alpha1 = range.hi > alpha0 + 1 ? range.hi : alpha0 + 1;
    const uint64_t codes = ImgDxtAlphaCodes6(pixels, alpha0, alpha1 - alpha0);
    ImgDxtWriteAlphaBlock(block, static_cast<uint8_t>(alpha0), static_cast<uint8_t>(alpha1), codes);
}
