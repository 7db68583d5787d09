#pragma once
// Single-precision math: vectors, scalar helpers, curve shapes, normalisation
// and packed normals. Every value is rounded to float after each step.

#include "Core/Basics/MathRound.h"

#include <cmath>
#include <cstdint>
#include <numbers>
#include <xmmintrin.h>

inline constexpr float MATH_PI = std::numbers::pi_v<float>;
inline constexpr float MATH_TWO_PI = 2.0f * MATH_PI;
inline constexpr float MATH_HALF_PI = 0.5f * MATH_PI;

struct Vec2 {
    float x, y;
    bool operator==(const Vec2&) const = default;
};

struct Vec3 {
    float x, y, z;
    bool operator==(const Vec3&) const = default;
};

struct Vec4 {
    float x, y, z, w;
    bool operator==(const Vec4&) const = default;
};

// Axis-aligned box.
struct Aabb {
    Vec3 min;
    Vec3 max;
};

struct Sphere {
    Vec3 centre;
    float radius;
};

// The points p with normal . p + d = 0.
struct Plane {
    Vec3 normal;
    float d;
};

// Scalars.

inline bool MathEquals(float a, float b, float epsilon) {
    return std::fabs(a - b) <= epsilon;
}

// c when a > b, else d (d for NaN).
inline float MathSelect(float a, float b, float c, float d) {
    return a > b ? c : d;
}
// The smaller of two floats: b when a - b >= 0, else a (so a when either is
// NaN).
inline float MathMin(float a, float b) {
    return a - b >= 0.0f ? b : a;
}
// a + (b - a) t.
inline float MathLerp(float a, float b, float t) {
    return a + (b - a) * t;
}
// -1, 0 or 1 (0 for NaN).
inline float MathSign(float value) {
    return value > 0.0f ? 1.0f : value < 0.0f ? -1.0f : 0.0f;
}
// NaN passes through.
inline float MathClamp(float value, float low, float high) {
    return value < low ? low : value > high ? high : value;
}

inline float MathAcosClamped(float value) {
    return std::acos(MathClamp(value, -1.0f, 1.0f));
}

inline float MathAsinClamped(float value) {
    return std::asin(MathClamp(value, -1.0f, 1.0f));
}

// The processor's approximate reciprocal refined by one Newton step.
inline float MathRecipFast(float x) {
    const float r = _mm_cvtss_f32(_mm_rcp_ss(_mm_set_ss(x)));
    return r * (2.0f - x * r);
}

// The processor's approximate reciprocal square root refined by one Newton
// step.
inline float MathRsqrtFast(float v) {
    const float g = _mm_cvtss_f32(_mm_rsqrt_ss(_mm_set_ss(v)));
    return g * (3.0f - v * g * g) * 0.5f;
}

// ln x / ln base; asserts a positive x and a positive base away from 1, and
// answers 0 for those.
float MathLogBase(float x, float base);

// Curves.

// 0 below low, 1 from high on, the smooth cubic (3 - 2e) e^2 between.
float MathSmoothStep(float x, float low, float high);

// 3t^2 (1 - t) + t^3: the cubic Bernstein curve with control values 0, 0, 1, 1.
float MathEaseInOut(float t);

// A value gliding towards its target, critically damped.
struct MathSmoothDampState {
    float smoothTime;  // seconds; 0 or less jumps to the target
    float value;
    float target;
    float velocity;  // units per second
};

// One step of dt seconds: with w = 2 / smoothTime and x = w dt, the decay
// 1 / (1 + x + x^2/2 + x^3/6) stands for e^-x in the exact solution of the
// critically damped spring. A step of no time (or NaN) changes nothing.
void MathSmoothDamp(MathSmoothDampState* state, float dt);

// Curve shapes for animations, x normally in [0, 1]: 0 constant 1, 1 linear,
// 2 to 8 overshooting polynomials, 9 x^2, 10 x^4, 11 to 14 a further
// polynomial, 15 to 17 powers of the triangle 1 - |2x - 1|.
inline constexpr unsigned MATH_CURVE_SHAPES = 18;
// Asserts a known shape; answers 0 for others.
float MathCurve(unsigned shape, float x);

// Vectors.

inline Vec2 operator+(const Vec2& a, const Vec2& b) {
    return {a.x + b.x, a.y + b.y};
}
inline Vec2 operator-(const Vec2& a, const Vec2& b) {
    return {a.x - b.x, a.y - b.y};
}
inline Vec2 operator-(const Vec2& a) {
    return {-a.x, -a.y};
}
inline Vec2 operator*(const Vec2& a, float s) {
    return {a.x * s, a.y * s};
}
inline Vec2 operator/(const Vec2& a, float s) {
    return {a.x / s, a.y / s};
}

inline Vec3 operator+(const Vec3& a, const Vec3& b) {
    return {a.x + b.x, a.y + b.y, a.z + b.z};
}
inline Vec3 operator-(const Vec3& a, const Vec3& b) {
    return {a.x - b.x, a.y - b.y, a.z - b.z};
}
inline Vec3 operator-(const Vec3& a) {
    return {-a.x, -a.y, -a.z};
}
inline Vec3 operator*(const Vec3& a, float s) {
    return {a.x * s, a.y * s, a.z * s};
}
inline Vec3 operator/(const Vec3& a, float s) {
    return {a.x / s, a.y / s, a.z / s};
}

// a + (b - a) t, component by component.
inline Vec3 MathLerp(const Vec3& a, const Vec3& b, float t) {
    return {MathLerp(a.x, b.x, t), MathLerp(a.y, b.y, t), MathLerp(a.z, b.z, t)};
}

inline float MathDot(const Vec2& a, const Vec2& b) {
    return a.x * b.x + a.y * b.y;
}
inline float MathDot(const Vec3& a, const Vec3& b) {
    return a.x * b.x + a.y * b.y + a.z * b.z;
}

// The z component of the 3-D cross product.
inline float MathCross(const Vec2& a, const Vec2& b) {
    return a.x * b.y - a.y * b.x;
}
inline Vec3 MathCross(const Vec3& a, const Vec3& b) {
    return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
}

inline float MathLengthSq(const Vec2& v) {
    return MathDot(v, v);
}
inline float MathLengthSq(const Vec3& v) {
    return MathDot(v, v);
}
inline float MathLength(const Vec2& v) {
    return std::sqrt(MathLengthSq(v));
}
inline float MathLength(const Vec3& v) {
    return std::sqrt(MathLengthSq(v));
}

// Whether the length lies within tolerance of 1: (1 - tolerance)^2 <=
// |v|^2 <= (1 + tolerance)^2.
inline bool MathIsUnitVector(const Vec3& v, float tolerance) {
    const float lengthSq = MathLengthSq(v);
    const float low = 1.0f - tolerance;
    const float high = 1.0f + tolerance;
    return low * low <= lengthSq && lengthSq <= high * high;
}

// Determinant of the 3x3 matrix with rows a, b and c.
inline float MathDeterminant(const Vec3& a, const Vec3& b, const Vec3& c) {
    return MathDot(a, MathCross(b, c));
}

// Normalisation by the exact length. A vector whose squared length is below
// minLength^2 (or below the smallest normal float, or NaN) becomes the zero
// vector, and the in-place forms answer false.
Vec2 MathNormalizeCopy(const Vec2& v, float minLength);
Vec3 MathNormalizeCopy(const Vec3& v, float minLength);
bool MathNormalizeInPlace(Vec2* v, float minLength);
bool MathNormalizeInPlace(Vec3* v, float minLength);
// Also writes the length before normalising, 0 for a vector too short.
bool MathNormalizeInPlace(Vec3* v, float* length, float minLength);

// Normalisation by the fast reciprocal square root; the zero vector when
// shorter than epsilon, as above.
Vec3 MathNormalizeSafe(const Vec3& v, float epsilon);
// In place, as MathNormalizeSafe; false when the vector became zero.
bool MathNormalizeSafeInPlace(Vec3* v, float epsilon = 1e-6f);
bool MathNormalizeSafe2D(Vec2* v, float epsilon);

// Packed normals. 11:11:10: x in bits 0-10 and y in bits 11-21 as signed
// multiples of 1/1023, z in bits 22-31 as a signed multiple of 1/511.
Vec3 MathVec3UnpackSnorm11(uint32_t packed);
// Normalises (fast), clamps each component to [-1, 1] and truncates.
uint32_t MathVec3PackSnorm11(const Vec3& v);
// 8:8:8 in a colour word: x in bits 16-23, y in 8-15, z in 0-7, each byte
// mapped to byte * 2/255 - 1, then normalised (fast).
Vec3 MathVec3UnpackUnorm8(uint32_t packed);
// Each component c to floor(256 (0.5 + 0.4999995 c)): -1 gives 0, 0 gives
// 128, 1 gives 255; components past [-1, 1] (and NaN) give the nearer end.
uint32_t MathVec3PackUnorm8(const Vec3& v);

// The unit normal of (b - a) x (c - a) (fast), zero for a degenerate triangle.
Vec3 MathTriangleNormal(const Vec3& a, const Vec3& b, const Vec3& c);
// The plane through three points: that normal, d = -normal . a.
Plane MathPlaneFromPoints(const Vec3& a, const Vec3& b, const Vec3& c);

// The angle from u to v about a unit axis, in [-pi, pi]: both are projected
// onto the plane normal to the axis; 0 when a projection is shorter than 1e-6.
float MathSignedAngleAbout(const Vec3& u, const Vec3& v, const Vec3& axis);

// The rotation taking the direction of u to that of v: a unit axis and an
// angle in [0, pi]. Vectors shorter than 1e-6 and parallel vectors give the
// zero axis and angle 0; opposite vectors give angle pi about (0, 0, 1) when
// u lies along x, else about the unit u x (1, 0, 0).
void MathRotationBetween(const Vec3& u, const Vec3& v, Vec3* axis, float* angle);
