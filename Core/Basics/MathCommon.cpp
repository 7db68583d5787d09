// Scalars, curve shapes, smoothing, normalisation, packed normals and angles
// between vectors.

#include "Core/Basics/Math.h"

#include <cfloat>
#include <cmath>

namespace {

// Squared lengths below minLength^2, below the smallest normal float and NaN
// count as the zero vector (the reciprocal estimates need a normal input).
bool MathIsTooShort(float lengthSq, float minLength) {
    // The negated >= is what catches NaN; writing it as < would let NaN through.
    return !(lengthSq >= minLength * minLength) || lengthSq < FLT_MIN;
}

// Normalises by the exact length and answers it, or 0 with the zero vector.
template <typename TVec>
float MathNormalizeExact(TVec* v, float minLength) {
    const float lengthSq = MathLengthSq(*v);
    if (MathIsTooShort(lengthSq, minLength)) {
        *v = {};
        // The wrappers below read a length of 0 as failure, so no other path may return it.
        return 0.0f;
    }
    const float length = std::sqrt(lengthSq);
    *v = *v / length;
    return length;
}

// P(x) = 20.139x^4 - 40.278x^3 + 21.174x^2 - 1.0347x.
float MathCurveP(float x) {
    const float x2 = x * x;
    const float x3 = x2 * x;
    const float x4 = x2 * x2;
    // A bump: about 0 at 0 and 1 and about 1 at 0.5. It dips slightly below 0 near both ends, so
    // results are not confined to [0, 1].
    return 21.174f * x2 - 1.0347f * x - 40.278f * x3 + 20.139f * x4;
}

// Q(x) = -3.2x^3 + 4.8x^2 - 0.6x.
float MathCurveQ(float x) {
    const float x2 = x * x;
    const float x3 = x2 * x;
    // An S-curve through 0, 0.5 and 1 at x = 0, 0.5 and 1. It undershoots near 0 and overshoots
    // near 1: Q(0.9) is about 1.015.
    return 4.8f * x2 - 0.6f * x - 3.2f * x3;
}

// The triangle 1 - |2x - 1|: 0 at 0 and 1, 1 at 0.5.
float MathCurveTriangle(float x) {
    return 1.0f - std::fabs(2.0f * x - 1.0f);
}

using FMathCurve = float (*)(float x);

// The position in this table is the shape number given to MathCurve, so reordering entries changes
// what callers get. Missing entries would be null pointers that MathCurve would then call. The
// scaled variants k * f + (1 - k) keep the value 1 in place and raise 0 to 1 - k.
constexpr FMathCurve s_mathCurves[MATH_CURVE_SHAPES] = {
    [](float) { return 1.0f; },
    [](float x) { return x; },
    MathCurveP,
    [](float x) { return 0.75f * MathCurveP(x) + 0.25f; },
    [](float x) { return 0.5f * MathCurveP(x) + 0.5f; },
    [](float x) { return 0.25f * MathCurveP(x) + 0.75f; },
    [](float x) {
        // A skewed bump: about 0 at both ends and about 1 at x = 0.25, falling to 0.79 by 0.5.
        const float x2 = x * x;
        const float x3 = x2 * x;
        return 16.354f * x3 + 8.0606f * x - 20.059f * x2 - 4.3561f * (x2 * x2);
    },
    [](float x) {
        // A flat-topped bump: about 0 at both ends and about 1 at 0.25, 0.5 and 0.75.
        const float x2 = x * x;
        const float x3 = x2 * x;
        return 42.667f * x3 + 9.3333f * x - 30.667f * x2 - 21.333f * (x2 * x2);
    },
    [](float x) {
        const float x2 = x * x;
        return 6.3333f * x - 11.4f * x2 + 5.0667f * (x2 * x);
    },
    [](float x) { return x * x; },
    [](float x) {
        const float x2 = x * x;
        return x2 * x2;
    },
    MathCurveQ,
    [](float x) { return 0.75f * MathCurveQ(x) + 0.25f; },
    [](float x) { return 0.5f * MathCurveQ(x) + 0.5f; },
    [](float x) { return 0.25f * MathCurveQ(x) + 0.75f; },
    [](float x) {
        const float t = MathCurveTriangle(x);
        return t * t;
    },
    [](float x) {
        const float t = MathCurveTriangle(x);
        const float t2 = t * t;
        return t2 * t2;
    },
    MathCurveTriangle,
};

}  // namespace

float MathLogBase(float x, float base) {
    ASSERT(x > 1.0e-10f);
    ASSERT(base > 0);
    ASSERT(!MathEquals(base, 1.0f, 0.001f));
    // Repeats the asserted conditions so that a bad argument yields 0 if execution goes on. A base
    // near 1 is refused because its logarithm, the divisor, is near 0.
    if (!(x > 1.0e-10f) || !(base > 0) || MathEquals(base, 1.0f, 0.001f))
        return 0.0f;
    return std::log(x) / std::log(base);
}

float MathSmoothStep(float x, float low, float high) {
    // The two tests leave low <= x < high, so the division below has a positive divisor. With low
    // == high the function is a step that is already 1 at x == low.
    if (low > x)
        return 0.0f;
    if (x >= high)
        return 1.0f;
    const float e = (x - low) / (high - low);
    return (3.0f - 2.0f * e) * (e * e);
}

float MathEaseInOut(float t) {
    // Expands to 3t^2 - 2t^3, the polynomial of MathSmoothStep, but t is not clamped: 0.25 gives
    // 0.15625, while 2 gives -4.
    const float t2 = t * t;
    return 3.0f * t2 * (1.0f - t) + t2 * t;
}

void MathSmoothDamp(MathSmoothDampState* state, float dt) {
    if (!(dt > 0.0f))
        return;
    // A smoothTime of zero, below zero or NaN gives w = 0, which snaps to the target below.
    const float w = state->smoothTime > 0.0f ? 2.0f / state->smoothTime : 0.0f;
    const float x = w * dt;
    if (!(w > 0.0f) || !std::isfinite(x)) {
        state->value = state->target;
        state->velocity = 0.0f;
        return;
    }
    // Approximates e^-x by the reciprocal of its series up to x^3; x = 1 gives 0.375 against
    // 0.368. For positive x it stays below 1, so a long step does not amplify the motion.
    const float decay = 1.0f / (1.0f + x + 0.5f * (x * x) + (x * x * x) / 6.0f);
    const float change = state->value - state->target;
    // Both change and carried must come from the old state, before velocity and value are
    // overwritten. From value 0 at rest, target 10, smoothTime 1 and dt 0.5: w = 2, carried = -10,
    // velocity becomes 7.5 and value 2.5.
    const float carried = (state->velocity + w * change) * dt;
    state->velocity = (state->velocity - w * carried) * decay;
    state->value = state->target + (change + carried) * decay;
}

float MathCurve(unsigned shape, float x) {
    ASSERT(shape < MATH_CURVE_SHAPES);
    if (shape >= MATH_CURVE_SHAPES)
        return 0.0f;
    return s_mathCurves[shape](x);
}

Vec2 MathNormalizeCopy(const Vec2& v, float minLength) {
    Vec2 result = v;
    MathNormalizeExact(&result, minLength);
    return result;
}

Vec3 MathNormalizeCopy(const Vec3& v, float minLength) {
    Vec3 result = v;
    MathNormalizeExact(&result, minLength);
    return result;
}

bool MathNormalizeInPlace(Vec2* v, float minLength) {
    return MathNormalizeExact(v, minLength) > 0.0f;
}

bool MathNormalizeInPlace(Vec3* v, float minLength) {
    return MathNormalizeExact(v, minLength) > 0.0f;
}

bool MathNormalizeInPlace(Vec3* v, float* length, float minLength) {
    *length = MathNormalizeExact(v, minLength);
    return *length > 0.0f;
}

Vec3 MathNormalizeSafe(const Vec3& v, float epsilon) {
    const float lengthSq = MathLengthSq(v);
    if (MathIsTooShort(lengthSq, epsilon))
        return {};
    // Uses the reciprocal square root estimate, so the length is only near 1; MathNormalizeCopy
    // takes the exact root.
    return v * MathRsqrtFast(lengthSq);
}

bool MathNormalizeSafeInPlace(Vec3* v, float epsilon) {
    *v = MathNormalizeSafe(*v, epsilon);
    // The zero vector doubles as the failure mark, as MathNormalizeSafe returns it for input that
    // is too short.
    return *v != Vec3{};
}

bool MathNormalizeSafe2D(Vec2* v, float epsilon) {
    const float lengthSq = MathLengthSq(*v);
    if (MathIsTooShort(lengthSq, epsilon)) {
        *v = {};
        return false;
    }
    *v = *v * MathRsqrtFast(lengthSq);
    return true;
}

Vec3 MathVec3UnpackSnorm11(uint32_t packed) {
    // Shifting the field to the top and back extends its sign.
    const int32_t x = static_cast<int32_t>(packed << 21) >> 21;
    // y sits in bits 11-21: the left shift drops z above it, and the right shift drops x and
    // extends the sign.
    const int32_t y = static_cast<int32_t>(packed << 10) >> 21;
    const int32_t z = static_cast<int32_t>(packed) >> 22;
    // The lowest codes, -1024 and -512, come out just below -1. MathVec3PackSnorm11 does not
    // produce them because it clamps first.
    return {static_cast<float>(x) / 1023.0f, static_cast<float>(y) / 1023.0f,
            static_cast<float>(z) / 511.0f};
}

uint32_t MathVec3PackSnorm11(const Vec3& v) {
    // Input need not be unit length, and a vector that is too short packs to 0. The clamps below
    // absorb an estimate slightly over 1.
    const Vec3 n = MathNormalizeSafe(v, 1e-6f);
    const auto x = static_cast<uint32_t>(MathTruncToInt(MathClamp(n.x, -1.0f, 1.0f) * 1023.0f));
    const auto y = static_cast<uint32_t>(MathTruncToInt(MathClamp(n.y, -1.0f, 1.0f) * 1023.0f));
    const auto z = static_cast<uint32_t>(MathTruncToInt(MathClamp(n.z, -1.0f, 1.0f) * 511.0f));
    // The masks cut off the sign bits of negative fields, which would otherwise overwrite the
    // fields above: -1023 becomes 0x401.
    return (x & 0x7FF) | (y & 0x7FF) << 11 | (z & 0x3FF) << 22;
}

Vec3 MathVec3UnpackUnorm8(uint32_t packed) {
    constexpr float scale = 2.0f / 255.0f;
    const Vec3 v = {static_cast<float>(packed >> 16 & 0xFF) * scale - 1.0f,
                    static_cast<float>(packed >> 8 & 0xFF) * scale - 1.0f,
                    static_cast<float>(packed & 0xFF) * scale - 1.0f};
    // Rounding to bytes changes the length, so it is restored here. No byte maps to exactly 0, as
    // 127 and 128 fall on either side of it.
    return MathNormalizeSafe(v, 1e-6f);
}

namespace {

uint32_t MathPackUnorm8Byte(float c) {
    // The factor just under 0.5 keeps c = 1 below 256, so it floors to 255; c = 0 gives 128 and c
    // = -1 gives 0.
    const float byte = std::floor(256.0f * (0.5f + 0.4999995f * c));
    // Catches NaN as well as negatives before the cast, which is undefined for values an unsigned
    // cannot hold.
    if (!(byte >= 0.0f))
        return 0;
    return byte < 255.0f ? static_cast<uint32_t>(byte) : 255u;
}

}  // namespace

uint32_t MathVec3PackUnorm8(const Vec3& v) {
    return MathPackUnorm8Byte(v.x) << 16 | MathPackUnorm8Byte(v.y) << 8 | MathPackUnorm8Byte(v.z);
}

Vec3 MathTriangleNormal(const Vec3& a, const Vec3& b, const Vec3& c) {
    // Swapping b and c flips the normal. The cross product's length is twice the area, so
    // collinear points and tiny triangles give the zero vector.
    return MathNormalizeSafe(MathCross(b - a, c - a), 1e-6f);
}

Plane MathPlaneFromPoints(const Vec3& a, const Vec3& b, const Vec3& c) {
    const Vec3 normal = MathTriangleNormal(a, b, c);
    // Points p on the plane satisfy dot(normal, p) + d = 0, with d the second member set here.
    return {normal, -MathDot(normal, a)};
}

float MathSignedAngleAbout(const Vec3& u, const Vec3& v, const Vec3& axis) {
    // Removes the part along the axis, which is correct only for a unit axis. A vector parallel to
    // it has nothing left and the angle is 0.
    Vec3 uRest = u - axis * MathDot(u, axis);
    Vec3 vRest = v - axis * MathDot(v, axis);
    if (!MathNormalizeInPlace(&uRest, 1e-6f) || !MathNormalizeInPlace(&vRest, 1e-6f))
        return 0.0f;
    const Vec3 cross = MathCross(uRest, vRest);
    // The arcsine covers only 0 to 90 degrees, so the dot product's sign tells obtuse angles
    // apart: 120 degrees has sine 0.866, read as 60, then turned into 180 - 60.
    float angle = MathAsinClamped(MathLength(cross));
    if (MathDot(uRest, vRest) < 0.0f)
        angle = MATH_PI - angle;
    return MathDot(cross, axis) < 0.0f ? -angle : angle;
}

void MathRotationBetween(const Vec3& u, const Vec3& v, Vec3* axis, float* angle) {
    *axis = {};
    *angle = 0.0f;
    Vec3 uDir = u;
    Vec3 vDir = v;
    if (!MathNormalizeInPlace(&uDir, 1e-6f) || !MathNormalizeInPlace(&vDir, 1e-6f))
        return;
    const Vec3 cross = MathCross(uDir, vDir);
    const float crossLength = MathLength(cross);
    const float cosine = MathDot(uDir, vDir);
    // Parallel directions give no usable cross product. The same direction keeps the zero axis and
    // angle; opposite ones turn by pi about any perpendicular, taken from the x axis unless uDir
    // nearly lies along it.
    if (crossLength < 1e-6f) {
        if (cosine < 0.0f) {
            *angle = MATH_PI;
            *axis = std::fabs(uDir.x) > 0.999f
                        ? Vec3{0.0f, 0.0f, 1.0f}
                        : MathNormalizeCopy(MathCross(uDir, Vec3{1.0f, 0.0f, 0.0f}), 0.0f);
        }
        return;
    }
    *axis = cross / crossLength;
    // Rounding can push the length above 1, where asin returns NaN.
    const float sine = crossLength < 1.0f ? crossLength : 1.0f;
    *angle = cosine < 0.0f ? MATH_PI - std::asin(sine) : std::asin(sine);
}
