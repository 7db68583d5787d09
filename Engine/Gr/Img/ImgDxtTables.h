#pragma once
// Checks of the shared channel and alpha tables, run from a static
// initialiser at start-up. Each asserts at every entry that breaks its rule
// and answers whether all entries keep it.

#include "Engine/Gr/Img/ImgDxt.h"
#include "Engine/Gr/Img/ImgPrec.h"

#include <cstdint>

bool ImgDxtCheckPrecTable(const std::array<uint8_t, IMG_PREC_TABLE_BYTES>& table);
bool ImgDxtCheckAlphaBlendTable(const ImgAlphaBlendTable& table);
bool ImgDxtCheckAlphaExpandTable(const std::array<uint32_t, 16>& table);
