// Whole blocks: the alpha part, the colour part and the colour modes that
// tie them together.

#include "Engine/Gr/Img/ImgDxt.h"
#include "Engine/Gr/Img/ImgDxtInt.h"

#include "Core/Common/Assert.h"

#include <cstring>

namespace {

// In one-bit mode a pixel with alpha 127 becomes transparent and one with 128 stays opaque. The
// other encodings pass 0, which no unsigned alpha is below.
constexpr unsigned DXT_ONE_BIT_ALPHA_THRESHOLD = 128;

// Serves as the alpha of the scale-in-alpha mode. No channel exceeds it, so dividing by it stays
// within 255 until the alpha is rounded for storage.
uint32_t ImgDxtMaxChannel(uint32_t pixel) {
    uint32_t brightest = ImgDxtRed(pixel);
    brightest = ImgDxtGreen(pixel) > brightest ? ImgDxtGreen(pixel) : brightest;
    return ImgDxtBlue(pixel) > brightest ? ImgDxtBlue(pixel) : brightest;
}

// Each colour channel c becomes op(c, alpha); alpha stays.
template <typename TOp>
uint32_t ImgDxtMapColor(uint32_t pixel, TOp op) {
    const uint32_t alpha = ImgDxtAlpha(pixel);
    return ImgDxtPack(alpha, op(ImgDxtRed(pixel), alpha), op(ImgDxtGreen(pixel), alpha),
                      op(ImgDxtBlue(pixel), alpha));
}

uint32_t ImgDxtMultiplyByAlpha(uint32_t pixel) {
    // Adding 128 rounds to nearest: colour 200 with alpha 128 gives 25728 / 255 = 100. Alpha 255
    // returns the colour unchanged.
    return ImgDxtMapColor(pixel, [](uint32_t c, uint32_t alpha) { return (c * alpha + 128) / 255; });
}

// Undoes the multiplication; a zero alpha gives colour 0.
uint32_t ImgDxtDivideByAlpha(uint32_t pixel) {
    return ImgDxtMapColor(pixel, [](uint32_t c, uint32_t alpha) {
        if (!alpha)
            return 0u;
        // Half of alpha is added for rounding: colour 100 with alpha 128 gives 25564 / 128 = 199.
        // The clamp is needed when a channel exceeds alpha: 200 with alpha 100 would give 510 and
        // spill into the neighbouring channel.
        const uint32_t value = (c * 255 + alpha / 2) / alpha;
        return value > 255 ? 255u : value;
    });
}

// The colour block's 16 pixels with the alpha of its palette entries.
void ImgDxtDecodeColor(uint32_t pixels[DXT_BLOCK_PIXELS], const uint8_t* colorBlock, bool oneBitAlpha) {
    const uint16_t endpoints[2] = {static_cast<uint16_t>(ImgDxtReadU16(colorBlock)),
                                   static_cast<uint16_t>(ImgDxtReadU16(colorBlock + 2))};
    const bool threeColor = endpoints[0] <= endpoints[1];
    uint32_t palette[4];
    ImgDxtPaletteOf(palette, ImgDxtWiden565(endpoints[0]), ImgDxtWiden565(endpoints[1]), threeColor);
    // Only one-bit blocks take their alpha from the palette; for the others ImgDxtDecodeBlock
    // writes it afterwards.
    if (oneBitAlpha) {
        for (unsigned entry = 0; entry < 4; ++entry)
            palette[entry] = ImgDxtWithAlpha(palette[entry], 255);
        if (threeColor)
            palette[3] = ImgDxtWithAlpha(palette[3], 0);
    }
    uint32_t indices = ImgDxtReadU32(colorBlock + 4);
    // Two bits per pixel, lowest first: a low byte of 0xE4 gives pixels 0 to 3 the entries 0, 1, 2
    // and 3.
    for (unsigned i = 0; i < DXT_BLOCK_PIXELS; ++i, indices >>= 2)
        pixels[i] = palette[indices & 3];
}

}  // namespace

void ImgDxtEncodeBlock(uint32_t words[4], unsigned* wordCount, uint32_t pixels[DXT_BLOCK_PIXELS],
                       unsigned alphaEnc, unsigned colorMode) {
    *wordCount = 0;
    // Must come before the alpha is packed, so that the brightness is what gets stored. The
    // pixel's own alpha is lost, and decoding returns 255.
    if (colorMode == DXT_COLOR_SCALE_IN_ALPHA) {
        for (unsigned i = 0; i < DXT_BLOCK_PIXELS; ++i)
            pixels[i] = ImgDxtWithAlpha(pixels[i], ImgDxtMaxChannel(pixels[i]));
    }
    uint8_t alphaBlock[DXT_HALF_BLOCK_BYTES];
    if (alphaEnc == DXT_ALPHA_EXPLICIT || alphaEnc == DXT_ALPHA_INTERPOLATED) {
        if (alphaEnc == DXT_ALPHA_EXPLICIT)
            ImgDxtPackExplicitAlpha(alphaBlock, pixels);
        else
            ImgEncodeDxt5AlphaBlock(alphaBlock, pixels);
        memcpy(words, alphaBlock, sizeof alphaBlock);
        *wordCount = 2;
    }
    if (colorMode == DXT_COLOR_NONE)
        return;
    // The decoder only has the alpha as rounded by the block, so scaling the colour by the
    // original value would not cancel out on decoding.
    if (colorMode == DXT_COLOR_PREMULTIPLIED || colorMode == DXT_COLOR_SCALE_IN_ALPHA) {
        // Code the colour against the alpha as stored.
        if (alphaEnc == DXT_ALPHA_EXPLICIT)
            ImgDxtUnpackExplicitAlpha(pixels, alphaBlock);
        else if (alphaEnc == DXT_ALPHA_INTERPOLATED)
            ImgDxtUnpackInterpolatedAlpha(pixels, alphaBlock);
        for (unsigned i = 0; i < DXT_BLOCK_PIXELS; ++i) {
            pixels[i] = colorMode == DXT_COLOR_PREMULTIPLIED ? ImgDxtMultiplyByAlpha(pixels[i])
                                                             : ImgDxtDivideByAlpha(pixels[i]);
        }
    }
    DxtColorBlock color;
    ImgDxtEncodeColor(&color, pixels, alphaEnc == DXT_ALPHA_ONE_BIT ? DXT_ONE_BIT_ALPHA_THRESHOLD : 0);
    words[*wordCount] = uint32_t(color.color0) | (uint32_t(color.color1) << 16);
    words[*wordCount + 1] = color.indices;
    *wordCount += 2;
}

void ImgDxtDecodeBlock(uint32_t pixels[DXT_BLOCK_PIXELS], const void* block, unsigned alphaEnc,
                       unsigned colorMode) {
    const auto* bytes = static_cast<const uint8_t*>(block);
    if (alphaEnc != DXT_ALPHA_ONE_BIT && alphaEnc != DXT_ALPHA_EXPLICIT && alphaEnc != DXT_ALPHA_INTERPOLATED) {
        ASSERT_SWITCH_DEFAULT(alphaEnc);
        memset(pixels, 0, DXT_BLOCK_PIXELS * sizeof(uint32_t));
        return;
    }
    // Unpacking alpha leaves the colour bytes alone, so without this clear an alpha-only block
    // would keep whatever the caller's array held.
    if (colorMode == DXT_COLOR_NONE)
        memset(pixels, 0, DXT_BLOCK_PIXELS * sizeof(uint32_t));
    else
        ImgDxtDecodeColor(pixels, alphaEnc == DXT_ALPHA_ONE_BIT ? bytes : bytes + DXT_HALF_BLOCK_BYTES,
                          alphaEnc == DXT_ALPHA_ONE_BIT);
    // Has to follow the colour decode, which overwrites whole pixels, and precede the modes below,
    // which scale by this alpha.
    if (alphaEnc == DXT_ALPHA_EXPLICIT)
        ImgDxtUnpackExplicitAlpha(pixels, bytes);
    else if (alphaEnc == DXT_ALPHA_INTERPOLATED)
        ImgDxtUnpackInterpolatedAlpha(pixels, bytes);
    if (colorMode == DXT_COLOR_PREMULTIPLIED) {
        // At alpha 0 the stored colour is kept, where ImgDxtDivideByAlpha would turn it black.
        for (unsigned i = 0; i < DXT_BLOCK_PIXELS; ++i)
            pixels[i] = ImgDxtAlpha(pixels[i]) ? ImgDxtDivideByAlpha(pixels[i]) : pixels[i];
    } else if (colorMode == DXT_COLOR_SCALE_IN_ALPHA) {
        // Alpha was only the scale, so it is applied and then replaced by opaque: colour 255 with
        // alpha 128 comes out as 128.
        for (unsigned i = 0; i < DXT_BLOCK_PIXELS; ++i)
            pixels[i] = ImgDxtWithAlpha(ImgDxtMultiplyByAlpha(pixels[i]), 255);
    }
}
