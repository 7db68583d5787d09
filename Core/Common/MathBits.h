#pragma once
// Bit positions of 32-bit values.

#include <cstdint>

// Index of the highest set bit; 0 for 0 and for 1.
inline unsigned MathHighBitPos(uint32_t value) {
    return value ? 31u - static_cast<unsigned>(__builtin_clz(value)) : 0u;
}

// Index of the lowest set bit; 32 for 0.
inline unsigned MathLowBitPos(uint32_t value) {
    return value ? static_cast<unsigned>(__builtin_ctz(value)) : 32u;
}

// Number of set bits.
inline uint32_t MathBitCount(uint32_t value) {
    return static_cast<uint32_t>(__builtin_popcount(value));
}

// True for powers of two (and for 0).
inline bool MathIsPow2(uint32_t value) {
    return (value & (value - 1)) == 0;
}
