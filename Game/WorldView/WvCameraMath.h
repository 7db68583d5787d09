#pragma once
// Float and vector helpers the camera code shares, beside the core's
// (Core/Basics/Math.h already has MathSelect, MathMin, MathClamp, MathSign,
// MathLerp, MathCross, MathSmoothDamp, MathNormalizeSafeInPlace and, in
// MathTransform.h, MathTransformPoint). Angles are radians; the world z axis
// points down.

#include "Core/Basics/Math.h"
#include "Core/Basics/MathTransform.h"
#include "Core/Basics/Point3f.h"

// a when a - b >= 0, else b (so b when either is NaN).
inline float MathMax(float a, float b) {
    return a - b >= 0.0f ? a : b;
}
// x limited to [0, 1]; NaN gives 1.
inline float MathSaturate(float x) {
    return x >= 0.0f ? (x <= 1.0f ? x : 1.0f) : (x < 0.0f ? 0.0f : 1.0f);
}
inline float MathAbs(float x) {
    return std::fabs(x);
}
inline float MathSquare(float x) {
    return x * x;
}
inline float MathSqrt(float x) {
    return std::sqrt(x);
}
// (x - a) / (b - a), 0 when a = b.
inline float MathInverseLerp(float a, float b, float x) {
    return a == b ? 0.0f : (x - a) / (b - a);
}
// a + (b - a) saturate(rate dt): a blend toward b at a rate per second.
inline float MathLerpRate(float a, float b, float rate, float dt) {
    return a + (b - a) * MathSaturate(rate * dt);
}
inline Vec3 MathLerpVec3Rate(const Vec3& a, const Vec3& b, float rate, float dt) {
    return MathLerp(a, b, MathSaturate(rate * dt));
}

// The angle brought into [-pi, pi]; beyond +-3 pi through fmod first.
float MathWrapAngle(float x);
// The blend of two angles the short way round: both wrapped, the smaller
// raised by 2 pi when they lie more than pi apart; the result is not wrapped
// again. Writes the change from the wrapped a to delta when given.
float MathLerpAngle(float* delta, float a, float b, float t);
float MathLerpAngleRate(float* delta, float a, float b, float rate, float dt);
// The angle for a distance d between the angle at dMin and the one at dMax,
// along the curve (d + 1 - dMin)^0.35; asserts dMin <= dMax.
float MathDistanceCurveAngle(float d, float dMin, float angleAtMin, float dMax, float angleAtMax);
// The elevation of a seen from b: positive when a lies higher (smaller z).
float MathPitchBetween(const Vec3& a, const Vec3& b);

// In place; each answers a copy of the result.
Vec3 MathAdd(Vec3* a, const Vec3& b);
Vec2 MathAdd2D(Vec2* a, const Vec2& b);
// Divides by a scalar; a zero divisor reports an Error and leaves the vector.
Vec3 MathDivide(Vec3* a, float divisor);
Vec4 MathDivide(Vec4* a, float divisor);
inline float MathMagnitude(const Vec3& v) {
    return MathLength(v);
}

// Exact comparisons of all components.
inline bool MathVec2NotEqual(const Vec2& a, const Vec2& b) {
    return a.x != b.x || a.y != b.y;
}
inline bool MathVec3Equal(const Vec3& a, const Vec3& b) {
    return a.x == b.x && a.y == b.y && a.z == b.z;
}
inline bool MathVec3NotEqual(const Vec3& a, const Vec3& b) {
    return !MathVec3Equal(a, b);
}
// Whether |v| <= r.
inline bool MathLengthWithin(const Vec3& v, float r) {
    return MathLengthSq(v) <= r * r;
}

inline Vec4 MathVec4FromVec3(const Vec3& v) {
    return {v.x, v.y, v.z, 0.0f};
}
// A tagged position in world units: through the process-wide converter when
// the tag is above 0xBFFFFFFF and a converter exists, else its x, y, z.
Vec3 MathPosition4ToWorld(const Point3f& position);
// m v with v a column vector.
Vec4 MathMatrixTransformVec4(const Matrix& m, const Vec4& v);

// The three-point curve through p1 at t = 0 and p2 at t = 1 (p0 shapes the
// start): w0 p0 + w1 p1 + w2 p2 with w0 = -t/2 + 3t^2/4 - t^3/4,
// w1 = 1 - 3t^2/2 + t^3/2, w2 = t/2 + 3t^2/4 - t^3/4.
Vec2 MathSpline3(const Vec2& p0, const Vec2& p1, const Vec2& p2, float t);

// MathSmoothDamp on both components of a pair with one shared decay.
struct MathSmoothDampVec2State {
    float smoothTime;  // seconds; 0 or less (or NaN) jumps to the target
    Vec2 value;
    Vec2 target;
    Vec2 velocity;
};
void MathSmoothDampVec2(MathSmoothDampVec2State* state, float dt);
