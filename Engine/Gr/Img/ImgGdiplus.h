#pragma once
// PNG files read, PNG and JPEG files written, through the image kit
// (Kits/Image). Only PNG files of 8-bit RGB (colour type 2, read as
// "RGB 888") or RGBA (colour type 6, read as "ARGB 8888") are read; the
// writers take one level of "ARGB 8888", "XRGB 8888" or "RGB 888" (JPEG:
// the last two).

#include "Core/Collections/Array.h"
#include "Engine/Gr/Img/ImgFmt.h"

#include <cstdint>

// The probe of the buffered decode (ImgReaders.h): the PNG signature and an
// "IHDR" chunk, searched from the file's start, whose fields lie inside the
// file; fills format, dims and a level count of 1.
bool ImgPngReadHeader(const uint8_t* data, uint32_t size, unsigned* format, ImgDims* dims, unsigned* levels);

// The decode callback: level 0 of "RGB 888", "ARGB 8888" or "XRGB 8888" on
// the PC platform. Null on success, else the error text.
const char* ImgPngDecode(const uint8_t* data, uint32_t size, unsigned format, ImgDims dims, unsigned levels,
                         unsigned platform, uint8_t** levelBits);
// Decodes the file into bits, a tight level of format and dims; the file's
// width, height and kind must be those. Null on success, else the error
// text.
const char* ImgPngRead(const uint8_t* data, uint32_t size, unsigned format, ImgDims dims, uint8_t* bits);

// Writers of the save-by-extension table: out becomes the whole file. False,
// with out untouched, for another format, more than one level or no
// pixels; false with out empty when encoding fails.
bool ImgPngSave(const uint8_t* const* levelBits, unsigned format, ImgDims dims, unsigned levels,
                TFArray<uint8_t>* out, unsigned platform, uint32_t textureFlags);
bool ImgJpegSave(const uint8_t* const* levelBits, unsigned format, ImgDims dims, unsigned levels,
                 TFArray<uint8_t>* out, unsigned platform, uint32_t textureFlags);

// "ARGB 8888" keeps its alpha (colour type 6). "RGB 888" and "XRGB 8888"
// go as 24-bit RGB (colour type 2) when the width is a multiple of 4, else
// as RGBA with alpha 255.
bool ImgPngWrite(const uint8_t* bits, unsigned format, ImgDims dims, TFArray<uint8_t>* out);
// Quality 95, from 4-byte "XRGB 8888" rows when is32Bit, else "RGB 888".
bool ImgJpegWrite(const uint8_t* bits, ImgDims dims, bool is32Bit, TFArray<uint8_t>* out);
