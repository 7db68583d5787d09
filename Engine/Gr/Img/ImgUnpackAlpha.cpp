/*
 * Rescales the alpha channel of an image in place, level by level. ImgUnpackAlpha looks up a pass
 * by format and half, then runs it on each level with that level's own dimensions. The linear pass
 * rewrites the top byte of each pixel, while the block pass has to decode and encode again; both
 * send every value through ImgUnpackAlphaValue, so the two formats share one mapping.
 */
#include "Engine/Gr/Img/ImgUnpackAlpha.h"

#include "Core/Common/Assert.h"
#include "Engine/Gr/Img/ImgBltPixel.h"
#include "Engine/Gr/Img/ImgDxt.h"
#include "Engine/Gr/Img/ImgSize.h"

#include <cstddef>

namespace {

constexpr uint32_t IMG_UNPACK_ALPHA_MIDDLE = 128;

class CUnpackAlphaLinear final : public CUnpackAlphaInterface {
public:
    explicit CUnpackAlphaLinear(uint32_t half) : CUnpackAlphaInterface(GR_FORMAT_ARGB_8888, half) {}

    void Unpack(uint8_t* bits, ImgDims dims) const override {
        // Widening before the multiplication keeps the product from wrapping in 32 bits where
        // size_t is 64 bits wide.
        const size_t pixels = size_t(dims.x) * dims.y;
        for (size_t i = 0; i < pixels; ++i) {
            uint8_t* address = bits + i * 4;
            const uint32_t pixel = ImgBltLoadPixel<4>(address);
            const uint32_t alpha = ImgUnpackAlphaValue(pixel >> 24, GetHalf());
            ImgBltStorePixel<4>(address, (pixel & 0x00FFFFFF) | alpha << 24);
        }
    }
};

// Each alpha block is decoded, unpacked and encoded again; a block whose
// first endpoint is 0 stays.
class CUnpackAlphaDxt5 final : public CUnpackAlphaInterface {
public:
    explicit CUnpackAlphaDxt5(uint32_t half) : CUnpackAlphaInterface(GR_FORMAT_DXT5, half) {}

    void Unpack(uint8_t* bits, ImgDims dims) const override {
        const uint64_t bytes = ImgCalcLevelBytes(GR_FORMAT_DXT5, dims, 0);
        // Each step covers a whole block, the alpha half and the colour half; only the alpha half
        // is read or written.
        for (uint64_t offset = 0; offset < bytes; offset += 2 * DXT_HALF_BLOCK_BYTES) {
            uint8_t* alphaBlock = bits + offset;
            if (!alphaBlock[0])
                continue;
            uint32_t pixels[DXT_BLOCK_PIXELS] = {};
            ImgDxtUnpackInterpolatedAlpha(pixels, alphaBlock);
            // Alpha sits in the top byte, and the colour bits are left 0 because only alpha is
            // encoded back.
            for (uint32_t& pixel : pixels)
                pixel = ImgUnpackAlphaValue(pixel >> 24, GetHalf()) << 24;
            ImgEncodeDxt5AlphaBlock(alphaBlock, pixels);
        }
    }
};

// No code here uses these arrays by name; ImgUnpackAlpha reaches a pass through
// ImgCvtFindUnpackAlpha.
CUnpackAlphaLinear s_unpackAlphaLinear[] = {
    CUnpackAlphaLinear(IMG_UNPACK_ALPHA_LOWER),
    CUnpackAlphaLinear(IMG_UNPACK_ALPHA_UPPER),
};
CUnpackAlphaDxt5 s_unpackAlphaDxt5[] = {
    CUnpackAlphaDxt5(IMG_UNPACK_ALPHA_LOWER),
    CUnpackAlphaDxt5(IMG_UNPACK_ALPHA_UPPER),
};

}  // namespace

uint32_t ImgUnpackAlphaValue(uint32_t alpha, uint32_t half) {
    // Doubling 128 would give 256, which no longer fits a byte, hence the fixed 255. Any half
    // other than the lower one takes the upper mapping, whose largest result is 2 * (255 - 128) =
    // 254.
    if (half == IMG_UNPACK_ALPHA_LOWER)
        return alpha < IMG_UNPACK_ALPHA_MIDDLE ? 2 * alpha : 255;
    return alpha >= IMG_UNPACK_ALPHA_MIDDLE ? 2 * (alpha - IMG_UNPACK_ALPHA_MIDDLE) : 0;
}

void ImgUnpackAlpha(uint8_t* const* bits, unsigned format, ImgDims dims, unsigned levels, uint32_t half) {
    const CUnpackAlphaInterface* pass = ImgCvtFindUnpackAlpha(format, half);
    ASSERT(pass);
    if (!pass || !bits)
        return;
    for (unsigned level = 0; level < levels; ++level)
        pass->Unpack(bits[level], ImgLevelDims(dims, level));
}
