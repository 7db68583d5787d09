// Conversions between floats and saturating 16-bit floats.

#include "Core/Basics/MathHalf.h"

#include <bit>

namespace {

Half MathHalfFromFloat(float value) {
    return static_cast<Half>(MathFloatToHalf(value));
}

}  // namespace

float MathHalfToFloat(Half half) {
    const uint32_t sign = static_cast<uint32_t>(half & 0x8000) << 16;
    const uint32_t exponent = half >> 10 & 0x1F;
    uint32_t mantissa = half & 0x03FF;
    // 112 is the difference between the exponent biases, 127 - 15. Exponent 31 takes this path
    // too, so 0x7C00 becomes 65536.
    if (exponent)
        return std::bit_cast<float>(sign | (exponent + 112) << 23 | mantissa << 13);
    if (!mantissa)
        return std::bit_cast<float>(sign);
    // Subnormal: shift the leading bit up to the hidden-bit place.
    uint32_t shifts = 0;
    do {
        mantissa <<= 1;
        ++shifts;
    } while (!(mantissa & 0x0400));
    // Each shift halves the scale: 0x0200 needs one, giving exponent 112, which is 2^-15.
    return std::bit_cast<float>(sign | (113 - shifts) << 23 | (mantissa & 0x03FF) << 13);
}

uint32_t MathFloatToHalf(float value) {
    const uint32_t bits = std::bit_cast<uint32_t>(value);
    const uint32_t sign = bits >> 16 & 0x8000;
    const uint32_t magnitude = bits & 0x7FFFFFFF;
    // The bound is the last float that still rounds to 0x7FFF. Infinities and NaNs have larger bit
    // patterns, so this one test saturates them as well.
    if (magnitude > 0x47FFEFFF)
        return sign | 0x7FFF;
    uint32_t v;
    if (magnitude >= 0x38800000) {
        // Subtracts 112 from the exponent field in place: 1.0 is 0x3F800000, becomes 0x07800000
        // and ends as 0x3C00.
        v = magnitude - 0x38000000;
    } else {
        const uint32_t shift = 113 - (magnitude >> 23);
        // Shifting a 32-bit value by 32 or more is undefined, hence the test; values that small
        // become 0.
        v = shift < 32 ? ((magnitude & 0x007FFFFF) | 0x00800000) >> shift : 0;
    }
    // Adding the lowest kept bit makes a tie round up only when that bit is odd. A carry may run
    // into the exponent, which correctly gives the next half up.
    return sign | ((v + 0x0FFF + (v >> 13 & 1)) >> 13 & 0x7FFF);
}

Half MathFloatToHalfIeee(float value) {
    const uint32_t bits = std::bit_cast<uint32_t>(value);
    const auto sign = static_cast<Half>(bits >> 16 & 0x8000);
    const int32_t exponent = static_cast<int32_t>(bits >> 23 & 0xFF) - 112;
    uint32_t mantissa = bits & 0x007FFFFF;
    if (exponent <= 0) {
        // Magnitudes below 2^-25 are under half the smallest subnormal, so they become a signed
        // zero.
        if (exponent < -10)
            return sign;
        // Subnormal: the mantissa with its hidden bit, shifted into place.
        mantissa |= 0x00800000;
        const uint32_t shift = static_cast<uint32_t>(14 - exponent);
        const uint32_t halfway = 1u << (shift - 1);
        const uint32_t rest = mantissa & ((halfway << 1) - 1);
        uint32_t half = mantissa >> shift;
        // Rounding up from 0x03FF gives 0x0400, the smallest normal half, without special
        // handling.
        if (rest > halfway || (rest == halfway && (half & 1)))
            ++half;
        return static_cast<Half>(sign | half);
    }
    // 143 is 255 - 112, the exponent of infinities and NaNs. A NaN whose kept payload is 0 gets 1,
    // or it would turn into infinity.
    if (exponent == 143) {
        const uint32_t payload = mantissa >> 13;
        return static_cast<Half>(sign | 0x7C00 | (mantissa && !payload ? 1 : payload));
    }
    mantissa += 0x0FFF + (mantissa >> 13 & 1);
    uint32_t biased = static_cast<uint32_t>(exponent);
    // Rounding carried out of the mantissa, so the value is the next power of two. This must
    // precede the overflow test: 65520 reaches exponent 31 only through this carry.
    if (mantissa & 0x00800000) {
        mantissa = 0;
        ++biased;
    }
    if (biased > 30)
        return static_cast<Half>(sign | 0x7C00);
    return static_cast<Half>(sign | biased << 10 | mantissa >> 13);
}

float MathHalfIeeeToFloat(Half half) {
    const uint32_t sign = static_cast<uint32_t>(half & 0x8000) << 16;
    const uint32_t exponent = half >> 10 & 0x1F;
    const uint32_t mantissa = half & 0x03FF;
    if (exponent == 31)
        return std::bit_cast<float>(sign | 0x7F800000 | mantissa << 13);
    if (exponent)
        return std::bit_cast<float>(sign | (exponent + 112) << 23 | mantissa << 13);
    // Zero or subnormal: mantissa x 2^-24, exact in a float.
    const float magnitude = static_cast<float>(mantissa) * 0x1p-24f;
    // Tests the sign bit rather than the value, so 0x8000 becomes -0.
    return sign ? -magnitude : magnitude;
}

Vec4 MathHalf2ToFloat2(Half2 half2) {
    return {MathHalfToFloat(half2.x), MathHalfToFloat(half2.y), 0.0f, 0.0f};
}

Half2 MathFloat2ToHalf2(float x, float y) {
    return {MathHalfFromFloat(x), MathHalfFromFloat(y)};
}

Half2 operator+(Half2 a, Half2 b) {
    const Vec4 fa = MathHalf2ToFloat2(a);
    const Vec4 fb = MathHalf2ToFloat2(b);
    // Each sum is rounded once and saturates: 65504 + 65504 gives 131008, or 0x7FFF.
    return MathFloat2ToHalf2(fa.x + fb.x, fa.y + fb.y);
}

Vec3 MathHalf3ToVec3(const Half3& half3) {
    return {MathHalfToFloat(half3.x), MathHalfToFloat(half3.y), MathHalfToFloat(half3.z)};
}

Half3 MathVec3ToHalf3(const Vec3& v) {
    return {MathHalfFromFloat(v.x), MathHalfFromFloat(v.y), MathHalfFromFloat(v.z)};
}

// The factor is a half's bit pattern, not an integer: scaling 0x4000 (2) by 0x4200 (3) stores
// 0x4600 (6).
Half MathHalfScale(Half* value, Half factor) {
    *value = MathHalfFromFloat(MathHalfToFloat(*value) * MathHalfToFloat(factor));
    return *value;
}
