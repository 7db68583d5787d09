// Float and vector helpers of the camera code.

#include "Game/WorldView/WvCameraMath.h"

#include "Core/Common/Assert.h"
#include "Core/Platform/Common/Log.h"

// Up to three pi either way, a single turn added or taken is enough; larger values are first cut
// down by fmod. For 10, fmod leaves about 3.717 and the result is about -2.566. Both pi and -pi
// are returned as they are.
float MathWrapAngle(float x) {
    if (x < -3.0f * MATH_PI || x > 3.0f * MATH_PI)
        x = std::fmod(x, MATH_TWO_PI);
    if (x > MATH_PI)
        return x - MATH_TWO_PI;
    if (x < -MATH_PI)
        return x + MATH_TWO_PI;
    return x;
}

// Shifting one end by a full turn makes the blend take the shorter way. From 3 to -3, the end
// becomes about 3.283, so halfway is about 3.142. The result is not wrapped again and can exceed
// pi.
float MathLerpAngle(float* delta, float a, float b, float t) {
    float from = MathWrapAngle(a);
    float to = MathWrapAngle(b);
    if (to - from > MATH_PI)
        from += MATH_TWO_PI;
    if (from - to > MATH_PI)
        to += MATH_TWO_PI;
    const float result = from + t * (to - from);
    if (delta)
        *delta = result - from;
    return result;
}

float MathLerpAngleRate(float* delta, float a, float b, float rate, float dt) {
    // Saturating keeps a long frame from overshooting: rate 5 with dt 0.5 lands on b.
    return MathLerpAngle(delta, a, b, MathSaturate(rate * dt));
}

float MathDistanceCurveAngle(float d, float dMin, float angleAtMin, float dMax, float angleAtMax) {
    const float startDistance = dMin;
    const float stopDistance = dMax;
    ASSERTMSG(startDistance <= stopDistance, "startDistance <= stopDistance");
    // Distances more than one unit below the start stay at its angle (the
    // curve has no real value there).
    const float g = 1.0f;
    const float h = std::pow(MathMax(d + 1.0f - dMin, 0.0f), 0.35f);
    const float l = std::pow(MathMax(dMax + 1.0f - dMin, 0.0f), 0.35f);
    // The order of the tests protects the division: it is reached only when l > h > 1. With dMin
    // equal to dMax, the angle jumps from the first to the second just past that distance.
    const float m = g >= h ? 0.0f : h >= l ? 1.0f : (h - g) / (l - g);
    return MathLerpAngle(nullptr, angleAtMin, angleAtMax, m);
}

float MathPitchBetween(const Vec3& a, const Vec3& b) {
    const Vec2 horizontal = {a.x - b.x, a.y - b.y};
    // Up is negative z, so the pitch is positive when a is above b: 100 higher and 100 away gives
    // a quarter of pi.
    return std::atan2(-(a.z - b.z), MathLength(horizontal));
}

Vec3 MathAdd(Vec3* a, const Vec3& b) {
    *a = *a + b;
    return *a;
}

Vec2 MathAdd2D(Vec2* a, const Vec2& b) {
    *a = *a + b;
    return *a;
}

namespace {

bool WvMathDivisorUsable(float divisor) {
    if (divisor != 0.0f)
        return true;
    LogMsg(LOG_SEVERITY_ERROR, "Camera math: a vector divided by zero is left as it was");
    return false;
}

}  // namespace

Vec3 MathDivide(Vec3* a, float divisor) {
    if (WvMathDivisorUsable(divisor))
        *a = *a / divisor;
    return *a;
}

Vec4 MathDivide(Vec4* a, float divisor) {
    if (WvMathDivisorUsable(divisor))
        *a = {a->x / divisor, a->y / divisor, a->z / divisor, a->w / divisor};
    return *a;
}

Vec3 MathPosition4ToWorld(const Point3f& position) {
    Point3f point = position;
    Point3f::IConverter* converter = Point3f::GetConverter();
    // Only tags with both top bits set are converted, on a copy because the converter writes in
    // place. Without a converter the coordinates pass through unchanged.
    if (position.tag > 0xBFFFFFFFu && converter)
        converter->ToWorldPoint(&point);
    return {point.x, point.y, point.z};
}

Vec4 MathMatrixTransformVec4(const Matrix& m, const Vec4& v) {
    const auto row = [&](int i) {
        return m.m[i][0] * v.x + m.m[i][1] * v.y + m.m[i][2] * v.z + m.m[i][3] * v.w;
    };
    return {row(0), row(1), row(2), row(3)};
}

Vec2 MathSpline3(const Vec2& p0, const Vec2& p1, const Vec2& p2, float t) {
    const float t2 = t * t;
    const float t3 = t2 * t;
    const float w0 = -0.5f * t + 0.75f * t2 - 0.25f * t3;
    const float w1 = 1.0f - 1.5f * t2 + 0.5f * t3;
    const float w2 = 0.5f * t + 0.75f * t2 - 0.25f * t3;
    return p0 * w0 + p1 * w1 + p2 * w2;
}

// Each axis is damped on its own. The velocity must be kept between calls, as the next step starts
// from it.
void MathSmoothDampVec2(MathSmoothDampVec2State* state, float dt) {
    MathSmoothDampState x = {state->smoothTime, state->value.x, state->target.x, state->velocity.x};
    MathSmoothDampState y = {state->smoothTime, state->value.y, state->target.y, state->velocity.y};
    MathSmoothDamp(&x, dt);
    MathSmoothDamp(&y, dt);
    state->value = {x.value, y.value};
    state->velocity = {x.velocity, y.velocity};
}
