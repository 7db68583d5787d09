#pragma once
// GIF files: the first image of a GIF87a or GIF89a file is read as
// "RGB 888" through its colour tables; the writer stores an "RGB 888"
// image as a GIF87a file with a 256-entry global table. Multi-byte fields
// are little-endian.

#include "Core/Collections/Array.h"
#include "Engine/Gr/Img/ImgFmt.h"

#include <cstdint>

inline constexpr uint32_t IMG_GIF_MAX_SIDE = 0xFFFF;
inline constexpr unsigned IMG_GIF_PALETTE_ENTRIES = 256;

// True for a whole, well-formed GIF file: format "RGB 888", dims of the
// first image, one level.
bool ImgGifReadHeader(const uint8_t* data, uint32_t size, unsigned* format, ImgDims* dims, unsigned* levels);
// Writes the first image, rows from the top, into levelBits[0]; null on
// success, else the error text.
const char* ImgGifDecode(const uint8_t* data, uint32_t size, unsigned format, ImgDims dims, unsigned levels,
                         unsigned platform, uint8_t** levelBits);
// One "RGB 888" level, each side 1 to 65,535; false for anything else.
bool ImgGifSave(const uint8_t* const* levelBits, unsigned format, ImgDims dims, unsigned levels,
                TFArray<uint8_t>* out, unsigned platform, uint32_t textureFlags);

// The code stream that starts with the minimum code size byte at
// data[offset], into count colour indices. Indices the stream does not
// reach are 0. Null on success, else the error text.
const char* ImgGifLzwDecode(const uint8_t* data, uint32_t size, uint32_t offset, uint8_t* indices, uint32_t count);
// Appends the code stream of sourceBytes (above 0) 8-bit indices: data
// sub-blocks and their zero-length terminator, without the code size byte.
void ImgGifLzwEncode(const uint8_t* indices, uint32_t sourceBytes, TFArray<uint8_t>* out);
// The most bytes ImgGifLzwEncode appends for count indices.
uint64_t ImgGifLzwEncodeBound(uint64_t count);

// A colour table for count "RGB 888" pixels and each pixel's index into
// it. Up to 256 distinct colours are kept exactly; more are reduced by
// median cut. Entries after colourCount are black. False when memory runs
// out.
struct ImgGifPalette {
    uint8_t rgb[IMG_GIF_PALETTE_ENTRIES][3];  // red, green, blue
    unsigned colourCount;
};
bool ImgGifBuildPalette(const uint8_t* pixels, uint32_t count, ImgGifPalette* palette, uint8_t* indices);
