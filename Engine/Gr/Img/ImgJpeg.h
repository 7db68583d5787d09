#pragma once
// The JPEG reader: baseline and extended sequential DCT files (frame types
// SOF0 and SOF1) with Huffman coding, 8-bit samples, one or three
// components. Progressive, lossless and arithmetic-coded files are not
// taken. A reader of the buffered formats (ImgReaders.h).

#include "Engine/Gr/Img/ImgFmt.h"

#include <cstdint>

struct CImgJpegDecoder;

// The error text of a file that fails to decode.
inline constexpr const char* IMG_JPEG_ERROR_TEXT = "corrupt JPEG data";

// True when the file is such a JPEG: its markers up to the frame header
// are sound. Fills "XRGB 8888" for three components or "L 8" for one, the
// size and 1 level. Allocates nothing.
bool ImgJpegReadHeader(const uint8_t* data, uint32_t size, unsigned* format, ImgDims* dims, unsigned* levels);
// Decodes the file into levelBits[0], of the format and size that
// ImgJpegReadHeader gave. Null on success; else logs "Error decoding JPEG
// data!" and answers IMG_JPEG_ERROR_TEXT, the level keeping what was
// written.
const char* ImgJpegDecode(const uint8_t* data, uint32_t size, unsigned format, ImgDims dims, unsigned levels,
                          unsigned platform, uint8_t** levelBits);
// Decodes the decoder's whole file, then writes the rows of output (tight
// rows of the decoder's output format). False when the file fails; the
// sample buffers are freed either way.
bool ImgJpegDecodeImage(CImgJpegDecoder* decoder, uint8_t* output);
