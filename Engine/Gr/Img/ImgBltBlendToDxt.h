#pragma once
// Converters that write DXT blocks from pixels or from "3DC" blocks: the
// blend of "ARGB 8888" (or "ARGB 4444") pixels into existing blocks, and
// the conversion of "3DC" normal maps into "DXTN". One decode (for the
// blend) and one encode per destination block.

#include "Engine/Gr/Img/ImgBltBlendDxt.h"

#include <cstddef>
#include <cstdint>

// Calls pixelOp(index, sourcePixel) for the pixels of a block that lie
// inside the rectangle (width x height of them, row by row), with index
// the pixel's number in the block and sourcePixel its packed value.
template <unsigned SOURCE_BYTES, class PixelOp>
inline void ImgBltBlendEachInside(const uint8_t* source, int sourcePitch, unsigned width, unsigned height,
                                  PixelOp pixelOp) {
    for (unsigned row = 0; row < height; ++row) {
        const uint8_t* sourcePixel = source + ptrdiff_t(row) * sourcePitch;
        for (unsigned column = 0; column < width; ++column, sourcePixel += SOURCE_BYTES)
            pixelOp(row * DXT_BLOCK_CX + column, ImgBltLoadPixel<SOURCE_BYTES>(sourcePixel));
    }
}

// Blends source pixels (unpacked by SourcePolicy) into the blocks of the
// format given by ALPHA_ENC and COLOR_MODE. FLAGS 1: the larger alpha;
// 3: the destination's alpha. Pixels outside the rectangle keep their
// decoded values.
template <unsigned ALPHA_ENC, unsigned COLOR_MODE, class SourcePolicy, unsigned SOURCE_BYTES, unsigned FLAGS>
class CBltBlendToDxt final : public CBltInterface {
public:
    static_assert(FLAGS == 1 || FLAGS == 3);

    CBltBlendToDxt(unsigned destFormat, unsigned sourceFormat, bool registered = true)
        : CBltInterface(destFormat, sourceFormat, FLAGS, registered) {}

    void Blt(uint8_t* dest, int destPitch, const uint8_t* source, int sourcePitch, ImgDims dims) const override {
        ImgBltBlendEachBlock(dest, destPitch, DEST_BLOCK_BYTES, source, ptrdiff_t(sourcePitch) * DXT_BLOCK_CY,
                             DXT_BLOCK_CX * SOURCE_BYTES, dims,
                             [sourcePitch](uint8_t* destBlock, const uint8_t* sourceBlock, unsigned width,
                                           unsigned height) {
                                 BlendBlock(destBlock, sourceBlock, sourcePitch, width, height);
                             });
    }

private:
    static constexpr unsigned DEST_BLOCK_BYTES =
        ALPHA_ENC == DXT_ALPHA_ONE_BIT || COLOR_MODE == DXT_COLOR_NONE ? DXT_HALF_BLOCK_BYTES : DXT_BLOCK_BYTES;

    static void BlendBlock(uint8_t* destBlock, const uint8_t* sourceBlock, int sourcePitch, unsigned width,
                           unsigned height) {
        uint32_t pixels[DXT_BLOCK_PIXELS];
        ImgDxtDecodeBlock(pixels, destBlock, ALPHA_ENC, COLOR_MODE);
        ImgBltBlendEachInside<SOURCE_BYTES>(sourceBlock, sourcePitch, width, height,
                                            [&pixels](unsigned index, uint32_t sourcePixel) {
                                                const uint32_t dest = pixels[index];
                                                const uint32_t blended =
                                                    ImgBltBlendArgb(SourcePolicy::Unpack(sourcePixel), dest);
                                                pixels[index] =
                                                    FLAGS == 1 ? blended : (blended & 0xFFFFFF) | (dest & 0xFF000000);
                                            });
        ImgBltBlendEncodeBlock(destBlock, DEST_BLOCK_BYTES, pixels, ALPHA_ENC, COLOR_MODE);
    }
};

// Pixels unpacked by SourcePolicy converted into blocks (flags 0); pixels
// outside the rectangle repeat the last inside pixel before them.
template <unsigned ALPHA_ENC, unsigned COLOR_MODE, class SourcePolicy, unsigned SOURCE_BYTES>
class CBltUnpackToDxt final : public CBltInterface {
public:
    CBltUnpackToDxt(unsigned destFormat, unsigned sourceFormat, bool registered = true)
        : CBltInterface(destFormat, sourceFormat, 0, registered) {}

    void Blt(uint8_t* dest, int destPitch, const uint8_t* source, int sourcePitch, ImgDims dims) const override {
        ImgBltBlendEachBlock(dest, destPitch, DXT_BLOCK_BYTES, source, ptrdiff_t(sourcePitch) * DXT_BLOCK_CY,
                             DXT_BLOCK_CX * SOURCE_BYTES, dims,
                             [sourcePitch](uint8_t* destBlock, const uint8_t* sourceBlock, unsigned width,
                                           unsigned height) {
                                 uint32_t pixels[DXT_BLOCK_PIXELS];
                                 ImgBltBlendEachInside<SOURCE_BYTES>(
                                     sourceBlock, sourcePitch, width, height,
                                     [&pixels](unsigned index, uint32_t sourcePixel) {
                                         pixels[index] = SourcePolicy::Unpack(sourcePixel);
                                     });
                                 ImgBltDxtFillOutside(pixels, width, height);
                                 ImgBltBlendEncodeBlock(destBlock, DXT_BLOCK_BYTES, pixels, ALPHA_ENC, COLOR_MODE);
                             });
    }
};

// "3DC" blocks to "DXTN" (flags 0): the first half's values become green,
// the second half's alpha, red and blue are 255; pixels outside the
// rectangle repeat the last inside pixel before them.
class CBltFrom3DcToDxt final : public CBltInterface {
public:
    explicit CBltFrom3DcToDxt(bool registered = true) : CBltInterface(GR_FORMAT_DXTN, GR_FORMAT_3DC, 0, registered) {}

    void Blt(uint8_t* dest, int destPitch, const uint8_t* source, int sourcePitch, ImgDims dims) const override;
};
