#pragma once
// Square level-0 images converted between formats through the image
// library's blit (ARGB 8888 pictures into DXT blocks and back).

#include "Engine/Gr/Img/ImgBlt.h"
#include "Engine/Gr/Img/ImgFmt.h"
#include "Engine/Gr/Img/ImgSize.h"

#include <cstdint>
#include <cstring>
#include <vector>

// The side x side image at from in fromFormat, as toFormat; empty when the
// blit refuses it.
inline std::vector<uint8_t> BenchImgConvert(const void* from, unsigned fromFormat, unsigned toFormat, uint32_t side) {
    const ImgDims dims{side, side};
    std::vector<uint8_t> bits(ImgCalcLevelBytes(toFormat, dims, 0));
    uint8_t* dest[1] = {bits.data()};
    const uint8_t* source[1] = {static_cast<const uint8_t*>(from)};
    if (!ImgBltFull(dest, toFormat, nullptr, source, fromFormat, nullptr, dims, 1, 0, nullptr))
        bits.clear();
    return bits;
}

inline std::vector<uint8_t> BenchImgEncode(const std::vector<uint32_t>& argb, uint32_t side, unsigned format) {
    return BenchImgConvert(argb.data(), GR_FORMAT_ARGB_8888, format, side);
}

// A "DXT5" image as ARGB 8888 texels.
inline std::vector<uint32_t> BenchImgDecodeDxt5(const std::vector<uint8_t>& bits, uint32_t side) {
    const std::vector<uint8_t> bytes = BenchImgConvert(bits.data(), GR_FORMAT_DXT5, GR_FORMAT_ARGB_8888, side);
    std::vector<uint32_t> pixels(size_t(side) * side);
    if (bytes.size() == pixels.size() * 4)
        std::memcpy(pixels.data(), bytes.data(), bytes.size());
    return pixels;
}
