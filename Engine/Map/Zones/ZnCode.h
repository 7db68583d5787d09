#pragma once
// The per-vertex codes of ground cover and their run-length form. A code
// byte: 0 grows nothing; otherwise layer = (code >> 4) - 1, model =
// (code >> 1) & 7, bit 0 a fill (several instances in the cell) instead of
// one instance. Run-length codes are (length, code) byte pairs over the
// whole rectangle, row after row; each row records the pair it starts in and
// how many cells of that pair belong to earlier rows.

#include "Core/Collections/Array.h"

#include <cstdint>

namespace MapZone {

inline constexpr uint8_t ZONE_CODE_FILL = 0x1;

// One row's start in the run-length pairs.
struct ZnCodeRow {
    uint16_t index;  // pair number
    uint8_t offset;  // cells of that pair used by earlier rows
};

// Layer index of a non-zero code (255 for codes below 0x10).
inline uint8_t ZnCodeLayer(uint8_t code) {
    return uint8_t((code >> 4) - 1);
}
inline uint8_t ZnCodeModel(uint8_t code) {
    return uint8_t((code >> 1) & 7);
}
inline bool ZnCodeIsFill(uint8_t code) {
    return (code & ZONE_CODE_FILL) != 0;
}

// Writes cells x0 to x1 - 1 of a row of width cells from its run-length
// pairs. False (out zeroed from the first cell not written) when a pair lies
// past the codes or the row's runs end before x1.
bool ZnCodeDecodeRow(const uint8_t* codes, uint32_t codeCount, const ZnCodeRow& row, uint32_t x0,
                     uint32_t x1, uint8_t* out);
// Whether every row of a width x rows rectangle decodes within the codes.
bool ZnCodeRowsValid(const uint8_t* codes, uint32_t codeCount, const ZnCodeRow* rows, uint32_t rowCount,
                     uint32_t width);

// Run-length codes of a raw width x height rectangle (runs of at most 255
// cells, running on across rows). False when a row's first pair number
// does not fit 16 bits or a row begins past an offset of 255.
bool ZnCodeEncode(const uint8_t* raw, uint32_t width, uint32_t height, TFArray<uint8_t>* codes,
                  TFArray<ZnCodeRow>* rows);

}  // namespace MapZone
