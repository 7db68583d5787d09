/*
 * Encodes ground cover codes as run-length pairs and reads single rows back. The encoder lets runs
 * continue across rows and notes for each row the pair it starts in and the cells of it already
 * used. Decoding and validation share one walk over the pairs from such a row start, so they
 * accept the same data.
 */
#include "Engine/Map/Zones/ZnCode.h"

#include <cstring>

namespace MapZone {

namespace {

// Walks the row's runs over cells x0 to x1 - 1, writing them to out when
// given. False when a pair lies past the codes, the row's offset passes its
// first run, or the runs end before x1.
bool ZnCodeWalk(const uint8_t* codes, uint32_t codeCount, const ZnCodeRow& row, uint32_t x0, uint32_t x1,
                uint8_t* out) {
    uint32_t pair = row.index;
    uint32_t cell = 0;
    uint32_t skip = row.offset;
    while (cell < x1) {
        // Both bytes of the pair must exist, so an odd last byte ends the walk; the 64-bit product
        // cannot wrap for a large pair number. As pair grows each turn, zero-length runs cannot
        // loop for ever.
        if (2ull * pair + 1 >= codeCount)
            return false;
        const uint32_t length = codes[2 * pair];
        if (skip > length)
            return false;
        const uint32_t end = cell + length - skip;
        skip = 0;
        if (out) {
            const uint32_t from = cell > x0 ? cell : x0;
            const uint32_t to = end < x1 ? end : x1;
            if (from < to)
                std::memset(out + (from - x0), codes[2 * pair + 1], to - from);
        }
        cell = end;
        ++pair;
    }
    return true;
}

}  // namespace

bool ZnCodeDecodeRow(const uint8_t* codes, uint32_t codeCount, const ZnCodeRow& row, uint32_t x0, uint32_t x1,
                     uint8_t* out) {
    if (x0 >= x1)
        return true;
    // Cleared first so that a failed walk leaves zeros after the last cell written.
    std::memset(out, 0, x1 - x0);
    return ZnCodeWalk(codes, codeCount, row, x0, x1, out);
}

bool ZnCodeRowsValid(const uint8_t* codes, uint32_t codeCount, const ZnCodeRow* rows, uint32_t rowCount,
                     uint32_t width) {
    for (uint32_t y = 0; y < rowCount; ++y) {
        if (!ZnCodeWalk(codes, codeCount, rows[y], 0, width, nullptr))
            return false;
    }
    return true;
}

bool ZnCodeEncode(const uint8_t* raw, uint32_t width, uint32_t height, TFArray<uint8_t>* codes,
                  TFArray<ZnCodeRow>* rows) {
    codes->Trim(0);
    rows->Trim(0);
    const uint64_t cells = uint64_t(width) * height;
    uint32_t pairs = 0;
    uint32_t runStart = 0;  // the cell where the open run began
    for (uint64_t cell = 0; cell < cells; ++cell) {
        // A run also ends at 255 cells, the most its length byte can hold. The test for cell 0
        // comes first, as it has no predecessor.
        const bool opensRun = !cell || raw[cell] != raw[cell - 1] || cell - runStart == 255;
        if (opensRun) {
            const uint8_t pair[2] = {1, raw[cell]};
            codes->Add(pair, 2);
            runStart = uint32_t(cell);
            ++pairs;
        } else {
            ++(*codes)[2 * (pairs - 1)];
        }
        // Recorded after the cell has joined its run. With width 4 and ten equal cells, row 2
        // starts at cell 8 and gets pair 0, offset 8.
        if (width && cell % width == 0) {
            // On this failure the arrays keep what was written so far.
            if (pairs - 1 > UINT16_MAX)
                return false;
            rows->Add({uint16_t(pairs - 1), uint8_t(cell - runStart)});
        }
    }
    return true;
}

}  // namespace MapZone
