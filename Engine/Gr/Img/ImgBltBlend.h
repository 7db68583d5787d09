#pragma once
// Blending converters onto packed pixels (blit flag GR_BLT_BLEND): the
// source is laid over the destination, weighted by the source alpha in
// steps of 1/15, through the shared 4-bit alpha tables. Every pixel is
// unpacked to "ARGB 8888", blended and packed again; each format pair is a
// separate instance, so the inner loops have no format branches.

#include "Engine/Gr/Img/ImgBlt.h"
#include "Engine/Gr/Img/ImgBltPixel.h"
#include "Engine/Gr/Img/ImgCvt.h"
#include "Engine/Gr/Img/ImgDxt.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>

// The 4-bit weight of an 8-bit alpha, (15 x alpha + 128) / 255: 0 up to 8,
// 15 from 247; an alpha widened from 4 bits (a x 17) weighs a.
constexpr uint32_t ImgBltBlendWeight(uint32_t alpha) {
    return (15 * alpha + 128) / 255;
}

// The red, green and blue bytes of rgb each weighted by weight / 15.
inline uint32_t ImgBltBlendScaleRgb(uint32_t weight, uint32_t rgb) {
    const auto& row = g_alphaBlendTable[weight];
    return row[rgb >> 16 & 0xFF] << 16 | row[rgb >> 8 & 0xFF] << 8 | row[rgb & 0xFF];
}

// source over dest: colour weighted by the weight of the source's alpha
// (the two weighted terms add up to at most 255 per channel), alpha the
// larger of the two.
inline uint32_t ImgBltBlendArgb(uint32_t source, uint32_t dest) {
    const uint32_t weight = ImgBltBlendWeight(source >> 24);
    const uint32_t rgb = ImgBltBlendScaleRgb(weight, source) + ImgBltBlendScaleRgb(15 - weight, dest);
    return std::max(source >> 24, dest >> 24) << 24 | rgb;
}

// Calls pixelOp(destPixel, sourcePixel) for every pixel of the rectangle
// and stores its result over the destination pixel.
template <unsigned DEST_BYTES, unsigned SOURCE_BYTES, class PixelOp>
inline void ImgBltBlendEachPixel(uint8_t* dest, int destPitch, const uint8_t* source, int sourcePitch,
                                 ImgDims dims, PixelOp pixelOp) {
    for (uint32_t y = 0; y < dims.y; ++y) {
        uint8_t* destPixel = dest + ptrdiff_t(y) * destPitch;
        const uint8_t* sourcePixel = source + ptrdiff_t(y) * sourcePitch;
        for (uint32_t x = 0; x < dims.x; ++x, destPixel += DEST_BYTES, sourcePixel += SOURCE_BYTES) {
            const uint32_t result =
                pixelOp(ImgBltLoadPixel<DEST_BYTES>(destPixel), ImgBltLoadPixel<SOURCE_BYTES>(sourcePixel));
            ImgBltStorePixel<DEST_BYTES>(destPixel, result);
        }
    }
}

// Blends every pixel by PixelRule::Blend(source, dest) on the unpacked
// pixels and packs the result.
template <class PixelRule, class DestPack, class DestUnpack, class SourceUnpack, unsigned DEST_BYTES,
          unsigned SOURCE_BYTES>
class CBltBlendLinear final : public CBltInterface {
public:
    CBltBlendLinear(unsigned destFormat, unsigned sourceFormat, bool registered = true)
        : CBltInterface(destFormat, sourceFormat, GR_BLT_BLEND, registered) {}

    void Blt(uint8_t* dest, int destPitch, const uint8_t* source, int sourcePitch, ImgDims dims) const override {
        ImgBltBlendEachPixel<DEST_BYTES, SOURCE_BYTES>(
            dest, destPitch, source, sourcePitch, dims,
            [](uint32_t destPixel, uint32_t sourcePixel) { return BlendPixel(destPixel, sourcePixel); });
    }

    // One packed source pixel over one packed destination pixel.
    static uint32_t BlendPixel(uint32_t destPixel, uint32_t sourcePixel) {
        const uint32_t source = SourceUnpack::Unpack(sourcePixel);
        return DestPack::Pack(PixelRule::Blend(source, DestUnpack::Unpack(destPixel)));
    }
};

namespace BltBlend {

// The full blend of ImgBltBlendArgb.
struct FullRule {
    static uint32_t Blend(uint32_t source, uint32_t dest) { return ImgBltBlendArgb(source, dest); }
};

// The source where its alpha bit (bit 31 unpacked) is set, else the
// destination rewritten with its own value.
struct BoolRule {
    static uint32_t Blend(uint32_t source, uint32_t dest) { return source & 0x80000000u ? source : dest; }
};

}  // namespace BltBlend

template <class DestPack, class DestUnpack, class SourceUnpack, unsigned DEST_BYTES, unsigned SOURCE_BYTES>
using CBltBlendFull =
    CBltBlendLinear<BltBlend::FullRule, DestPack, DestUnpack, SourceUnpack, DEST_BYTES, SOURCE_BYTES>;
template <class DestPack, class DestUnpack, class SourceUnpack, unsigned DEST_BYTES, unsigned SOURCE_BYTES>
using CBltBlendBool =
    CBltBlendLinear<BltBlend::BoolRule, DestPack, DestUnpack, SourceUnpack, DEST_BYTES, SOURCE_BYTES>;

// The plain blenders that the SIMD blenders (ImgBltBlendSimd.h) match byte
// for byte: "ARGB 8888" (or "XRGB 8888") onto itself and onto "RGB 565".
using CBltBlendArgbOntoArgb = CBltBlendFull<BltPixel::Null, BltPixel::Null, BltPixel::Null, 4, 4>;
using CBltBlendArgbOnto565 = CBltBlendFull<BltPixel::Repack<5, 6, 5, 0, 8, 8, 8, 8>,
                                           BltPixel::Repack<8, 8, 8, 8, 5, 6, 5, 0>, BltPixel::Null, 2, 4>;
