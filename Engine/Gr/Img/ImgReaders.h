#pragma once
// The readers of the buffered image formats. Each works on the whole file
// in memory: its header probe answers whether the file is of its kind and
// fills format, size and level count; its decode callback then writes the
// levels into buffers of that format and size. ImgDecodeOther asks the
// probes in a fixed order and uses the first that accepts.

#include "Engine/Gr/Img/ImgFmt.h"

#include <cstdint>

// True when the file is of the reader's kind; fills format, dims, levels.
using ImgReaderReadHeader = bool (*)(const uint8_t* data, uint32_t size, unsigned* format, ImgDims* dims,
                                     unsigned* levels);
// Writes the levels the probe announced; null on success, else the error
// text of the failed decode (levels keep what was written).
using ImgReaderDecode = const char* (*)(const uint8_t* data, uint32_t size, unsigned format, ImgDims dims,
                                        unsigned levels, unsigned platform, uint8_t** levelBits);

struct ImgReader {
    ImgReaderReadHeader readHeader;
    ImgReaderDecode decode;
};
