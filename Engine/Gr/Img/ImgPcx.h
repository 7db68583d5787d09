#pragma once
// PCX files: a 128-byte header of little-endian fields, then run-length
// coded rows, one line per plane; 8-bit files may end with a 256-entry
// palette. Three-plane (RGB) and one-plane grey files of 8 bits per plane
// are read; one-plane colour (palette) files are refused.

#include "Core/Collections/Array.h"
#include "Engine/Gr/Img/ImgFmt.h"

#include <cstdint>

// The reader (ImgReaders.h).
bool ImgPcxReadHeader(const uint8_t* data, uint32_t size, unsigned* format, ImgDims* dims, unsigned* levels);
const char* ImgPcxDecode(const uint8_t* data, uint32_t size, unsigned format, ImgDims dims, unsigned levels,
                         unsigned platform, uint8_t** levelBits);

// Writes one level of "RGB 888" or "L 8" (with a grey palette) of at most
// 65,535 x 65,536 pixels; false for anything else.
bool ImgPcxSave(const uint8_t* const* levelBits, unsigned format, ImgDims dims, unsigned levels,
                TFArray<uint8_t>* out, unsigned platform, uint32_t textureFlags);

// The coded rows of data into bits of planes bytes a pixel: each row holds
// one line per plane, plane j filling byte planes - 1 - j. Runs end at the
// line's end; bytes past the end of the data read as 0.
void ImgPcxRleDecode(const uint8_t* data, uint64_t bytes, uint8_t* bits, ImgDims dims, uint32_t planes);
// Codes bits so into dest; writes at most destBytes and answers the coded
// length.
uint64_t ImgPcxRleEncode(const uint8_t* bits, ImgDims dims, uint32_t planes, uint8_t* dest, uint64_t destBytes);
