#pragma once
// DCX files: the magic word 0x3ADE68B1, up to 1,024 rising page offsets
// ended by a zero word, then the pages, each a whole PCX file. The pages
// are the levels of one image, each half the size of the one before.

#include "Core/Collections/Array.h"
#include "Engine/Gr/Img/ImgFmt.h"

#include <cstdint>

inline constexpr uint32_t DCX_MAX_PAGES = 1024;

// The reader (ImgReaders.h); one level per page.
bool ImgDcxReadHeader(const uint8_t* data, uint32_t size, unsigned* format, ImgDims* dims, unsigned* levels);
const char* ImgDcxDecode(const uint8_t* data, uint32_t size, unsigned format, ImgDims dims, unsigned levels,
                         unsigned platform, uint8_t** levelBits);

// Writes 1 to 1,024 levels as PCX pages; false when there are more or when
// the PCX writer refuses a level.
bool ImgDcxSave(const uint8_t* const* levelBits, unsigned format, ImgDims dims, unsigned levels,
                TFArray<uint8_t>* out, unsigned platform, uint32_t textureFlags);
