/*
 * Builds the channel width conversion tables at compile time, back to back in one array, and hands
 * out a pointer to the one asked for. The builder and the lookup both place a table by the same
 * offset walk over the width list, so a change to that list or its order moves both together.
 */
#include "Engine/Gr/Img/ImgPrec.h"

#include "Core/Common/Assert.h"

namespace {

constexpr unsigned s_imgPrecWidths[] = {4, 5, 6, 8};
constexpr unsigned IMG_PREC_WIDTHS = 4;

// Lays copies of the value down from the top bit, the last one cut by a right shift. From 5 bits
// to 8, 22 gives 22 << 3 = 176 and 22 >> 2 = 5, so 181.
constexpr uint8_t ImgPrecWiden(unsigned value, unsigned sourceBits, unsigned destBits) {
    unsigned result = 0;
    for (int shift = int(destBits) - int(sourceBits); shift > -int(sourceBits); shift -= int(sourceBits))
        result |= shift >= 0 ? value << shift : value >> -shift;
    return static_cast<uint8_t>(result);
}

// Doubling the product lets the added 2^sourceBits stand for one half. From 8 bits to 5, 3 gives
// (4 * 62 + 256) >> 9 = 0, 4 gives 1 and 255 gives 31.
constexpr uint8_t ImgPrecNarrow(unsigned value, unsigned sourceBits, unsigned destBits) {
    const unsigned destMax = (1u << destBits) - 1;
    return static_cast<uint8_t>(((value + 1) * destMax * 2 + (1u << sourceBits)) >> (sourceBits + 1));
}

constexpr unsigned ImgPrecWidthIndex(unsigned bits) {
    for (unsigned index = 0; index < IMG_PREC_WIDTHS; ++index) {
        if (s_imgPrecWidths[index] == bits)
            return index;
    }
    return IMG_PREC_WIDTHS;
}

// Byte offset of the table from sourceBits to destBits.
constexpr unsigned ImgPrecOffset(unsigned sourceBits, unsigned destBits) {
    unsigned offset = 0;
    for (unsigned source : s_imgPrecWidths) {
        for (unsigned dest : s_imgPrecWidths) {
            if (source == dest)
                continue;
            if (source == sourceBits && dest == destBits)
                return offset;
            offset += 1u << source;
        }
    }
    // An unlisted pair ends here with the size of the whole array, so callers must check the pair
    // first.
    return offset;
}

constexpr std::array<uint8_t, IMG_PREC_TABLE_BYTES> ImgPrecBuild() {
    std::array<uint8_t, IMG_PREC_TABLE_BYTES> table{};
    for (unsigned source : s_imgPrecWidths) {
        for (unsigned dest : s_imgPrecWidths) {
            if (source == dest)
                continue;
            const unsigned offset = ImgPrecOffset(source, dest);
            for (unsigned value = 0; value < (1u << source); ++value) {
                table[offset + value] =
                    dest > source ? ImgPrecWiden(value, source, dest) : ImgPrecNarrow(value, source, dest);
            }
        }
    }
    return table;
}

}  // namespace

constinit const std::array<uint8_t, IMG_PREC_TABLE_BYTES> g_imgPrecTable = ImgPrecBuild();

const uint8_t* ImgPrecGetTable(unsigned sourceBits, unsigned destBits) {
    const bool known = ImgPrecWidthIndex(sourceBits) < IMG_PREC_WIDTHS &&
                       ImgPrecWidthIndex(destBits) < IMG_PREC_WIDTHS && sourceBits != destBits;
    ASSERT(known);
    return known ? g_imgPrecTable.data() + ImgPrecOffset(sourceBits, destBits) : nullptr;
}
