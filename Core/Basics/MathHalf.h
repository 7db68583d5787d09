#pragma once
// 16-bit floats in the binary16 layout (sign, 5-bit exponent of bias 15,
// 10-bit mantissa) without infinities or NaNs: exponent 31 is an ordinary
// exponent, so the largest magnitude is 0x7FFF = 131008. Larger floats,
// infinities and NaNs saturate to it.

#include "Core/Basics/Math.h"

#include <cstdint>

using Half = uint16_t;

struct Half2 {
    Half x, y;
};

struct Half3 {
    Half x, y, z;
};

static_assert(sizeof(Half2) == 4 && sizeof(Half3) == 6);

float MathHalfToFloat(Half half);
// Rounds to nearest, ties to even; the half is in the low 16 bits.
uint32_t MathFloatToHalf(float value);

// IEEE 754 binary16 proper, with infinities, NaNs and subnormals. Rounds to
// nearest, ties to even; too large gives infinity; a NaN stays a NaN with
// the top ten bits of its payload (at least 1).
Half MathFloatToHalfIeee(float value);
float MathHalfIeeeToFloat(Half half);

// {x, y, 0, 0}.
Vec4 MathHalf2ToFloat2(Half2 half2);
Half2 MathFloat2ToHalf2(float x, float y);
// Adds as floats and rounds back.
Half2 operator+(Half2 a, Half2 b);

Vec3 MathHalf3ToVec3(const Half3& half3);
Half3 MathVec3ToHalf3(const Vec3& v);

// *value = *value * factor, multiplied as floats and rounded back; answers
// the product.
Half MathHalfScale(Half* value, Half factor);
