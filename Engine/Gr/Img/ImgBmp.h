#pragma once
// BMP files: the 14-byte file header, an information header of 16 bytes or
// more, optional bit-field masks and colour table, then the rows from the
// bottom up, each padded to a multiple of 4 bytes, or 8-bit run-length
// data. Top-down files (negative height) are refused.

#include "Core/Collections/Array.h"
#include "Engine/Gr/Img/ImgFmt.h"

#include <cstdint>

// A colour table: blue, green, red for each index.
struct ImgBmpPalette {
    uint8_t entries[256][3];
};

// The reader (ImgReaders.h). 8-bit indexed files read as "RGB 888".
bool ImgBmpReadHeader(const uint8_t* data, uint32_t size, unsigned* format, ImgDims* dims, unsigned* levels);
const char* ImgBmpDecode(const uint8_t* data, uint32_t size, unsigned format, ImgDims dims, unsigned levels,
                         unsigned platform, uint8_t** levelBits);

// Write one level of "XRGB 8888", "RGB 888", "RGB 565", "RGB 555",
// "RG 1616", "RG 1616F", "RG 3232F" or "P 8" (with a zero colour table);
// false for anything else. ImgBmpRleSave codes "P 8" run-length when that
// is shorter. Platforms 4 and 5 get big-endian header fields.
bool ImgBmpSave(const uint8_t* const* levelBits, unsigned format, ImgDims dims, unsigned levels,
                TFArray<uint8_t>* out, unsigned platform, uint32_t textureFlags);
bool ImgBmpRleSave(const uint8_t* const* levelBits, unsigned format, ImgDims dims, unsigned levels,
                   TFArray<uint8_t>* out, unsigned platform, uint32_t textureFlags);
bool ImgBmpWrite(const uint8_t* const* levelBits, unsigned format, ImgDims dims, unsigned levels,
                 TFArray<uint8_t>* out, unsigned platform, bool runLength);

// 8-bit run-length data into "RGB 888" bits (rows top-down; the stored
// rows run bottom-up). Each index becomes its palette entry, or without a
// palette the first byte of its pixel (the other two 0). Pairs past the
// end of the data read as end-of-line escapes, so missing pixels get
// entry 255.
void ImgBmpRleDecode(const uint8_t* data, uint64_t bytes, const ImgBmpPalette* palette, uint8_t* bits,
                     ImgDims dims);
// Codes the 8-bit rows of bits (top-down) from the bottom row up into
// dest; writes at most destBytes and answers the coded length.
uint64_t ImgBmpRleEncode(const uint8_t* bits, ImgDims dims, uint8_t* dest, uint64_t destBytes);
