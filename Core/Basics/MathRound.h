#pragma once
// Float to integer conversions. The rounding forms use the float-bias
// method: adding 1.5 * 2^23 (or 1.75 * 2^23) leaves the nearest integer, ties
// to even, in the low 22 bits of the sum's bit pattern. Signed forms take
// values within +-0x1FFFFF, unsigned forms values up to 0x3FFFFF.

#include "Core/Common/Assert.h"

#include <bit>
#include <cmath>
#include <cstdint>

// Truncation toward zero that saturates out-of-range values; NaN gives 0.
inline int32_t MathTruncToInt(float val) {
    if (val >= 2147483648.0f)
        return INT32_MAX;
    if (val >= -2147483648.0f)
        return static_cast<int32_t>(val);
    return val < 0 ? INT32_MIN : 0;
}

inline uint32_t MathTruncToUnsigned(float val) {
    if (val >= 4294967296.0f)
        return UINT32_MAX;
    if (val > -1.0f)
        return static_cast<uint32_t>(val);
    return 0;
}

// The nearest integer plus 0x200000 in the low 22 bits (bias 1.75 * 2^23).
inline int32_t MathRoundBiasedSigned(float val) {
    const float biased = val + 14680064.0f;
    return static_cast<int32_t>(std::bit_cast<uint32_t>(biased) & 0x003FFFFF) - 0x00200000;
}

// The nearest integer in the low 22 bits (bias 1.5 * 2^23).
inline uint32_t MathRoundBiasedUnsigned(float val) {
    const float biased = val + 12582912.0f;
    return std::bit_cast<uint32_t>(biased) & 0x003FFFFF;
}

inline int32_t MathRoundToInt(float val) {
    ASSERT(val >= -0x001FFFFF);
    ASSERT(val <= 0x001FFFFF);
    return MathRoundBiasedSigned(val);
}

inline float MathRoundFloat(float val) {
    return static_cast<float>(MathRoundToInt(val));
}

inline int32_t MathCeilToInt(float val) {
    const int32_t rounded = MathRoundToInt(val);
    return val > static_cast<float>(rounded) ? rounded + 1 : rounded;
}

inline float MathCeilFloat(float val) {
    return static_cast<float>(MathCeilToInt(val));
}

inline int32_t MathFloorToInt(float val) {
    const int32_t rounded = MathRoundToInt(val);
    return val < static_cast<float>(rounded) ? rounded - 1 : rounded;
}

inline float MathFloorFloat(float val) {
    return static_cast<float>(MathFloorToInt(val));
}

inline uint32_t MathRoundToUnsigned(float val) {
    ASSERT(val >= -0.5f);
    ASSERT(val <= 0x003FFFFF);
    return MathRoundBiasedUnsigned(val);
}

inline uint32_t MathCeilToUnsigned(float val) {
    const uint32_t rounded = MathRoundToUnsigned(val);
    return val > static_cast<float>(rounded) ? rounded + 1 : rounded;
}

inline uint32_t MathFloorToUnsigned(float val) {
    ASSERT(val >= 0);
    ASSERT(val <= 0x003FFFFF);
    const uint32_t rounded = MathRoundBiasedUnsigned(val);
    // A negative value, past the assertion, must not wrap below 0.
    return val < static_cast<float>(rounded) && rounded ? rounded - 1 : rounded;
}

// The integer part of val + 0.5.
inline uint32_t MathRoundHalfUpToUnsigned(float val) {
    ASSERT(val >= -0.5f);
    return MathTruncToUnsigned(val + 0.5f);
}

// val + 0.5 truncated toward zero, so negative halves round up too.
inline int32_t MathRoundHalfUpToInt(float val) {
    return MathTruncToInt(val + 0.5f);
}

// Forms through the C library, for values of any size.
inline int32_t MathFloorToIntExact(float val) {
    return MathTruncToInt(std::floor(val));
}

inline uint32_t MathCeilToUnsignedExact(float val) {
    ASSERT(val > -1);
    return MathTruncToUnsigned(std::ceil(val));
}

inline float MathRoundFloatExact(float val) {
    return std::floor(val + 0.5f);
}
