// Converters from "ARGB 8888" to the block formats: each destination block
// gathers its 16 source pixels (positions outside the rectangle repeat the
// pixel before them) and goes through the block encoder.

#include "Engine/Gr/Img/ImgBltDxt.h"
#include "Engine/Gr/Img/ImgBlt.h"
#include "Engine/Gr/Img/ImgBltPixel.h"
#include "Engine/Gr/Img/ImgCvt.h"
#include "Engine/Gr/Img/ImgDxtInt.h"

#include "Core/Common/Assert.h"

#include <cstring>

namespace {

constexpr unsigned IMG_BLT_DXT_SOURCE_BYTES = 4;

// The block's source pixels inside the rectangle, the rest repeated.
void ImgBltDxtGather(uint32_t pixels[DXT_BLOCK_PIXELS], const uint8_t* source, int sourcePitch, uint32_t bx,
                     uint32_t by, unsigned width, unsigned height) {
    for (unsigned y = 0; y < height; ++y) {
        // The source pitch steps over a row of pixels, so block row by starts at pixel row by x 4.
        // Only rows and columns inside the rectangle are read, so the source needs no padding up
        // to a multiple of four.
        const uint8_t* row = source + ptrdiff_t{sourcePitch} * (by * DXT_BLOCK_CY + y) +
                             size_t{bx} * DXT_BLOCK_CX * IMG_BLT_DXT_SOURCE_BYTES;
        for (unsigned x = 0; x < width; ++x)
            pixels[y * DXT_BLOCK_CX + x] = ImgBltLoadPixel<IMG_BLT_DXT_SOURCE_BYTES>(row + x * IMG_BLT_DXT_SOURCE_BYTES);
    }
    // The encoder takes all 16 entries, and those outside the rectangle are still uninitialised at
    // this point. A 2x2 source W B / B W is filled to W B B B, B W W W and then W to the end.
    ImgBltDxtFillOutside(pixels, width, height);
}

// A normal's first channel (red) goes to alpha; red and blue become 255.
uint32_t ImgBltDxtNormalSwizzle(uint32_t argb) {
    // This is the layout that the "DXTN" decoder reads back, red from alpha and green from green.
    // Source 0x00800000 becomes 0x80FF00FF; the source's alpha and blue are dropped.
    return ImgDxtPack(ImgDxtRed(argb), 0xFF, ImgDxtGreen(argb), 0xFF);
}

// Every block is encoded with the codec's alpha encoding and colour mode.
// With GR_BLT_PRESERVE_DEST_RGB only the alpha half is written.
template <unsigned ALPHA_ENC, unsigned COLOR_MODE, uint32_t BLT_FLAGS, bool NORMAL>
class CBltToDxt final : public CBltInterface {
public:
    explicit CBltToDxt(unsigned destFormat) : CBltInterface(destFormat, GR_FORMAT_ARGB_8888, BLT_FLAGS) {}

    void Blt(uint8_t* dest, int destPitch, const uint8_t* source, int sourcePitch, ImgDims dims) const override {
        ImgBltDxtForEachBlock(dims, [&](uint32_t bx, uint32_t by, unsigned width, unsigned height) {
            uint32_t pixels[DXT_BLOCK_PIXELS];
            ImgBltDxtGather(pixels, source, sourcePitch, bx, by, width, height);
            // Swizzling after the gather covers the repeated pixels too, so the encoder sees one
            // layout throughout the block.
            if (NORMAL) {
                for (uint32_t& pixel : pixels)
                    pixel = ImgBltDxtNormalSwizzle(pixel);
            }
            // Four words hold the largest block, 16 bytes. The encoder reports how many it filled:
            // 4 with an alpha half and a colour half, 2 for an 8-byte block.
            uint32_t words[4];
            unsigned resultCount = 0;
            ImgDxtEncodeBlock(words, &resultCount, pixels, ALPHA_ENC, COLOR_MODE);
            unsigned writeCount = resultCount;
            // The alpha half comes first, so copying two words replaces it and leaves the
            // destination's 8 colour bytes untouched. This needs a block with separate halves,
            // which the assertion checks; "DXT1" has none and goes through CBltToDxt1.
            if (BLT_FLAGS & GR_BLT_PRESERVE_DEST_RGB) {
                ASSERT(resultCount == 4);
                writeCount = 2;
            }
            std::memcpy(dest + ptrdiff_t{destPitch} * by + size_t{bx} * BLOCK_BYTES, words,
                        writeCount * sizeof(uint32_t));
        });
    }

private:
    // Either half may be missing: one-bit alpha has no alpha half, DXT_COLOR_NONE has no colour
    // half. The offset of each destination block depends on this size.
    static constexpr unsigned BLOCK_BYTES =
        ALPHA_ENC == DXT_ALPHA_ONE_BIT || COLOR_MODE == DXT_COLOR_NONE ? DXT_HALF_BLOCK_BYTES : DXT_BLOCK_BYTES;
};

// "ARGB 8888" onto "DXT1" keeping the destination's colour
// (GR_BLT_PRESERVE_DEST_RGB) or its one-bit alpha
// (GR_BLT_PRESERVE_DEST_ALPHA).
template <uint32_t BLT_FLAGS>
class CBltToDxt1 final : public CBltInterface {
public:
    CBltToDxt1() : CBltInterface(GR_FORMAT_DXT1, GR_FORMAT_ARGB_8888, BLT_FLAGS) {}

    void Blt(uint8_t* dest, int destPitch, const uint8_t* source, int sourcePitch, ImgDims dims) const override {
        ImgBltDxtForEachBlock(dims, [&](uint32_t bx, uint32_t by, unsigned width, unsigned height) {
            // The block is both input and output: it is decoded into kept before the final copy
            // overwrites it, so dest must hold valid blocks on entry.
            uint8_t* block = dest + ptrdiff_t{destPitch} * by + size_t{bx} * DXT_HALF_BLOCK_BYTES;
            uint32_t pixels[DXT_BLOCK_PIXELS];
            ImgBltDxtGather(pixels, source, sourcePitch, bx, by, width, height);
            uint32_t kept[DXT_BLOCK_PIXELS];
            // In "DXT1" the transparency is part of the colour indices, so neither can be replaced
            // by copying bytes. The old block is decoded, merged pixel by pixel and encoded again.
            ImgDxtDecodeBlock(kept, block, DXT_ALPHA_ONE_BIT, DXT_COLOR_PLAIN);
            // Entries outside the rectangle are merged as well, which pairs a repeated source
            // pixel with an unrelated destination pixel. The second fill below replaces those
            // pairs.
            for (unsigned i = 0; i < DXT_BLOCK_PIXELS; ++i)
                pixels[i] = Combine(kept[i], pixels[i]);
            // Positions outside repeat the combined pixel before them.
            ImgBltDxtFillOutside(pixels, width, height);
            uint32_t words[4];
            unsigned resultCount = 0;
            ImgDxtEncodeBlock(words, &resultCount, pixels, DXT_ALPHA_ONE_BIT, DXT_COLOR_PLAIN);
            ASSERT(resultCount == 2);
            std::memcpy(block, words, DXT_HALF_BLOCK_BYTES);
        });
    }

private:
    static uint32_t Combine(uint32_t destPixel, uint32_t sourcePixel) {
        constexpr uint32_t ALPHA = 0xFF000000;
        // An instance without GR_BLT_PRESERVE_DEST_RGB takes the other branch and keeps the
        // destination's alpha. For destination 0xFFFF0000 and source 0x000000FF, keeping colour
        // gives 0x00FF0000 and keeping alpha gives 0xFF0000FF.
        const uint32_t colorFrom = BLT_FLAGS & GR_BLT_PRESERVE_DEST_RGB ? destPixel : sourcePixel;
        const uint32_t alphaFrom = BLT_FLAGS & GR_BLT_PRESERVE_DEST_RGB ? sourcePixel : destPixel;
        return (colorFrom & ~ALPHA) | (alphaFrom & ALPHA);
    }
};

// "ARGB 8888" to "3DC": green into the first half, red into the second.
class CBltTo3Dc final : public CBltInterface {
public:
    CBltTo3Dc() : CBltInterface(GR_FORMAT_3DC, GR_FORMAT_ARGB_8888, 0) {}

    void Blt(uint8_t* dest, int destPitch, const uint8_t* source, int sourcePitch, ImgDims dims) const override {
        ImgBltDxtForEachBlock(dims, [&](uint32_t bx, uint32_t by, unsigned width, unsigned height) {
            uint32_t pixels[DXT_BLOCK_PIXELS];
            ImgBltDxtGather(pixels, source, sourcePitch, bx, by, width, height);
            // The shifts are in the same order as in the "3DC" decoder, and the two must stay in
            // step or red and green would trade places. Source alpha and blue are not stored.
            ImgBltDxtEncodeTwoChannels(dest + ptrdiff_t{destPitch} * by + size_t{bx} * DXT_BLOCK_BYTES, pixels,
                                       IMG_ARGB_GREEN_SHIFT, IMG_ARGB_RED_SHIFT);
        });
    }
};

CBltToDxt<DXT_ALPHA_ONE_BIT, DXT_COLOR_PLAIN, 0, false> s_bltToDxt1(GR_FORMAT_DXT1);
CBltToDxt<DXT_ALPHA_EXPLICIT, DXT_COLOR_PREMULTIPLIED, 0, false> s_bltToDxt2(GR_FORMAT_DXT2);
CBltToDxt<DXT_ALPHA_EXPLICIT, DXT_COLOR_PLAIN, 0, false> s_bltToDxt3(GR_FORMAT_DXT3);
CBltToDxt<DXT_ALPHA_INTERPOLATED, DXT_COLOR_PREMULTIPLIED, 0, false> s_bltToDxt4(GR_FORMAT_DXT4);
CBltToDxt<DXT_ALPHA_INTERPOLATED, DXT_COLOR_PLAIN, 0, false> s_bltToDxt5(GR_FORMAT_DXT5);
CBltToDxt<DXT_ALPHA_INTERPOLATED, DXT_COLOR_NONE, 0, false> s_bltToDxta(GR_FORMAT_DXTA);
// The source's alpha is lost here, since the alpha block carries the colour scale: 0x00808080
// decodes to 0xFF808080.
CBltToDxt<DXT_ALPHA_INTERPOLATED, DXT_COLOR_SCALE_IN_ALPHA, 0, false> s_bltToDxtl(GR_FORMAT_DXTL);
CBltToDxt<DXT_ALPHA_INTERPOLATED, DXT_COLOR_PLAIN, 0, true> s_bltToDxtn(GR_FORMAT_DXTN);
// These share their format pair with the plain converters above and differ in the flags, which is
// how a lookup tells them apart.
CBltToDxt<DXT_ALPHA_EXPLICIT, DXT_COLOR_PLAIN, GR_BLT_PRESERVE_DEST_RGB, false> s_bltAlphaToDxt3(GR_FORMAT_DXT3);
CBltToDxt<DXT_ALPHA_INTERPOLATED, DXT_COLOR_PLAIN, GR_BLT_PRESERVE_DEST_RGB, false> s_bltAlphaToDxt5(
    GR_FORMAT_DXT5);
CBltToDxt1<GR_BLT_PRESERVE_DEST_RGB> s_bltAlphaToDxt1;
CBltToDxt1<GR_BLT_PRESERVE_DEST_ALPHA> s_bltColorToDxt1;
CBltTo3Dc s_bltTo3Dc;

}  // namespace
