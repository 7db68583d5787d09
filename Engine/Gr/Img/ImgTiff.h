#pragma once
// TIFF files of one 32-bit floating-point sample per pixel, little-endian
// ("II"), uncompressed, in strips: read and written as "R 32F".

#include "Core/Collections/Array.h"
#include "Engine/Gr/Img/ImgFmt.h"

#include <cstdint>

// True for an "II" file whose first directory lies inside the file and
// describes one uncompressed 32-bit float sample; format "R 32F", one level.
bool ImgTiffReadHeader(const uint8_t* data, uint32_t size, unsigned* format, ImgDims* dims, unsigned* levels);
// Copies the strips into levelBits[0], rows from the top; null on success,
// else the error text.
const char* ImgTiffDecode(const uint8_t* data, uint32_t size, unsigned format, ImgDims dims, unsigned levels,
                          unsigned platform, uint8_t** levelBits);
// One "R 32F" level as one strip after a directory of 10 entries; false for
// anything else or a file above 2 GB.
bool ImgTiffSave(const uint8_t* const* levelBits, unsigned format, ImgDims dims, unsigned levels,
                 TFArray<uint8_t>* out, unsigned platform, uint32_t textureFlags);
