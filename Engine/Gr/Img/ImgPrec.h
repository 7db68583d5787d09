#pragma once
// Channel value conversion between the widths 4, 5, 6 and 8 bits, shared by
// the colour conversion, the blitters and the block coder.

#include <array>
#include <cstdint>

// Twelve tables one after another, 2^source-width entries each: from 4 bits
// to 5, 6, 8; from 5 bits to 4, 6, 8; from 6 bits to 4, 5, 8; from 8 bits to
// 4, 5, 6. Widening repeats the value's bits from the top down; narrowing
// gives floor((v + 1) x (2^target - 1) / 2^source + 1/2).
inline constexpr unsigned IMG_PREC_TABLE_BYTES = 3 * 16 + 3 * 32 + 3 * 64 + 3 * 256;
extern const std::array<uint8_t, IMG_PREC_TABLE_BYTES> g_imgPrecTable;

// The table from sourceBits to destBits (each 4, 5, 6 or 8, different);
// asserts and answers null for any other pair.
const uint8_t* ImgPrecGetTable(unsigned sourceBits, unsigned destBits);
