#pragma once
// Raw pixel dumps: level 0's bytes as they are in memory, no header.

#include "Core/Collections/Array.h"
#include "Engine/Gr/Img/ImgFmt.h"

#include <cstdint>

// One level of any format that is not paletted; false otherwise.
bool ImgRawSave(const uint8_t* const* levelBits, unsigned format, ImgDims dims, unsigned levels,
                TFArray<uint8_t>* out, unsigned platform, uint32_t textureFlags);
