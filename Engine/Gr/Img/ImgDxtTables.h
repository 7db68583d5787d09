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

// For every 8-bit value, the endpoint levels of one 5- or 6-bit channel
// whose palette entry 2 decodes nearest to it: a third of the way from
// first to second in four-colour mode, half way in three-colour mode.
struct DxtSolidFit {
    uint8_t first;
    uint8_t second;
    uint8_t error;  // |decoded - value|
};
using DxtSolidTable = std::array<DxtSolidFit, 256>;

// Built on first use; bits is 5 or 6.
const DxtSolidTable& ImgDxtSolidTable(unsigned bits, bool threeColor);
// Whether every entry states its error and no endpoint pair decodes
// nearer; does not assert (the tables are built, not written out).
bool ImgDxtCheckSolidTable(const DxtSolidTable& table, unsigned bits, bool threeColor);
