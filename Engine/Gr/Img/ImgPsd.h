#pragma once
// PSD files: a 26-byte header of big-endian fields, three sections each
// opened by its length, then the merged image: a compression word and the
// channel planes, raw or run-length coded row by row. Greyscale and RGB
// files of 8-bit channels are read; indexed and other modes are refused.

#include "Core/Collections/Array.h"
#include "Engine/Gr/Img/ImgFmt.h"

#include <cstdint>

// Compression of the image data.
enum : uint32_t {
    PSD_COMP_RAW = 0,
    PSD_COMP_RLE = 1,
};

// The reader (ImgReaders.h): greyscale as "L 8" (first channel only),
// RGB as "RGB 888", with a fourth channel as "ARGB 8888".
bool ImgPsdReadHeader(const uint8_t* data, uint32_t size, unsigned* format, ImgDims* dims, unsigned* levels);
const char* ImgPsdDecode(const uint8_t* data, uint32_t size, unsigned format, ImgDims dims, unsigned levels,
                         unsigned platform, uint8_t** levelBits);

// Writes one level of "ARGB 8888", "RGB 888" or "L 8" with raw planes;
// false for anything else.
bool ImgPsdSave(const uint8_t* const* levelBits, unsigned format, ImgDims dims, unsigned levels,
                TFArray<uint8_t>* out, unsigned platform, uint32_t textureFlags);
