#pragma once
// TGA files: an 18-byte header, the image ID, an optional colour map, the
// pixels (blue, green, red, alpha bytes, as the formats hold them in
// memory), raw or run-length coded, and an optional 26-byte footer. True
// colour and grey files are read; colour-mapped ones are refused.

#include "Core/Collections/Array.h"
#include "Engine/Gr/Img/ImgFmt.h"

#include <cstdint>

// Where the stored pixels of an image go: the stored rows run bottom-up
// unless topDown, each row left to right unless rightToLeft.
struct ImgTgaLayout {
    uint8_t* bits;  // rows from the top down, dims.x x pixelBytes each
    ImgDims dims;
    uint32_t pixelBytes;
    bool topDown;
    bool rightToLeft;
};

// The reader (ImgReaders.h).
bool ImgTgaReadHeader(const uint8_t* data, uint32_t size, unsigned* format, ImgDims* dims, unsigned* levels);
const char* ImgTgaDecode(const uint8_t* data, uint32_t size, unsigned format, ImgDims dims, unsigned levels,
                         unsigned platform, uint8_t** levelBits);

// Writes "ARGB 8888", "ARGB 1555", "RGB 888", "RGB 555", "L 8" or "A 8",
// one level of at most 65,535 x 65,535 pixels, run-length coded when that
// is shorter; false for anything else.
bool ImgTgaSave(const uint8_t* const* levelBits, unsigned format, ImgDims dims, unsigned levels,
                TFArray<uint8_t>* out, unsigned platform, uint32_t textureFlags);

// Packets of the stream's bytes into the whole image: a header h, then one
// pixel repeated (h & 127) + 1 times (bit 7 set) or (h & 127) + 1 pixels.
// Packets may run on from one row into the next; bytes past the end of
// the stream read as 0.
void ImgTgaRleDecode(const uint8_t* data, uint64_t bytes, const ImgTgaLayout& layout);
// Codes the rows of bits (top-down) from the bottom row up into dest,
// packets never spanning rows; writes at most destBytes and answers the
// coded length, which may be larger.
uint64_t ImgTgaRleEncode(const uint8_t* bits, ImgDims dims, uint32_t pixelBytes, uint8_t* dest,
                         uint64_t destBytes);
