// Quaternion products, conversions and blends.

#include "Core/Basics/MathQuat.h"

namespace {

// wa a + wb b.
Quat MathQuatMix(const Quat& a, float wa, const Quat& b, float wb) {
    return {wa * a.x + wb * b.x, wa * a.y + wb * b.y, wa * a.z + wb * b.z, wa * a.w + wb * b.w};
}

// A quaternion and its negation stand for the same rotation, which lets both blends flip the sign
// of an end point.
Quat MathQuatNegate(const Quat& q) {
    return {-q.x, -q.y, -q.z, -q.w};
}

}  // namespace

Quat MathQuatMultiply(const Quat& a, const Quat& b) {
    return {a.w * b.x + a.x * b.w + a.y * b.z - a.z * b.y,
            a.w * b.y - a.x * b.z + a.y * b.w + a.z * b.x,
            a.w * b.z + a.x * b.y - a.y * b.x + a.z * b.w,
            a.w * b.w - a.x * b.x - a.y * b.y - a.z * b.z};
}

Quat MathQuatNormalizeFast(const Quat& q) {
    const float scale = MathRsqrtFast(MathDot(q, q));
    return {q.x * scale, q.y * scale, q.z * scale, q.w * scale};
}

Quat MathQuatFromAxisAngle(const Vec3& axis, float angle) {
    const float length = MathLength(axis);
    if (length <= 1e-7f)
        return MATH_QUAT_IDENTITY;
    // Dividing by the length lets callers pass an axis of other than unit length: (0, 3, 4) turns
    // about (0, 0.6, 0.8).
    const Vec3 v = axis / length * std::sin(angle * 0.5f);
    return {v.x, v.y, v.z, std::cos(angle * 0.5f)};
}

Quat MathQuatFromEuler(const Vec3& angles) {
    const float cx = std::cos(angles.x * 0.5f);
    const float sx = std::sin(angles.x * 0.5f);
    const float cy = std::cos(angles.y * 0.5f);
    const float sy = std::sin(angles.y * 0.5f);
    const float cz = std::cos(angles.z * 0.5f);
    const float sz = std::sin(angles.z * 0.5f);
    // The product qy qx qz written out: the turn about z applies first, then x, then y. Another
    // order gives another rotation.
    return {cz * cy * sx + sz * sy * cx, cz * sy * cx - sz * cy * sx,
            sz * cy * cx - cz * sy * sx, sz * sy * sx + cz * cy * cx};
}

void MathQuatToAxisAngle(const Quat& q, Vec3* axis, float* angle) {
    // The clamped w also gives the axis scale, so a w just beyond 1 cannot
    // take the square root of a negative number.
    const float w = MathClamp(q.w, -1.0f, 1.0f);
    *angle = 2.0f * std::acos(w);
    // acos gives 0 to pi, so the doubled angle runs from 0 to 2 pi. Taking off a full turn keeps
    // the rotation and the axis: w = 0 gives pi and becomes -pi, w = -1 gives 2 pi and becomes 0.
    if (*angle >= MATH_PI)
        *angle -= MATH_TWO_PI;
    const float sine = std::sqrt(1.0f - w * w);
    *axis = sine < 1e-5f ? Vec3{1.0f, 0.0f, 0.0f} : Vec3{q.x, q.y, q.z} / sine;
}

Quat MathQuatFromVectors(const Vec3& u, const Vec3& v) {
    Vec3 axis;
    float angle;
    MathRotationBetween(u, v, &axis, &angle);
    return MathQuatFromAxisAngle(axis, angle);
}

Quat MathQuatNlerp(const Quat& a, const Quat& b, float t) {
    // A negative dot product means -b lies nearer to a than b does. At exactly 0 this keeps b,
    // whereas MathQuatSlerp negates it.
    const Quat target = MathDot(a, b) < 0.0f ? MathQuatNegate(b) : b;
    return MathQuatNormalizeFast(MathQuatMix(a, 1.0f - t, target, t));
}

Quat MathQuatSlerp(const Quat& a, const Quat& b, float t) {
    float cosine = MathDot(a, b);
    Quat target = b;
    if (cosine <= 0.0f) {
        target = MathQuatNegate(b);
        cosine = -cosine;
    }
    // Near 1 the sine below tends to zero and the division would magnify rounding. This exit also
    // keeps a cosine rounded above 1 away from acos, which would return NaN.
    if (cosine >= 0.9995f)
        return MathQuatMix(a, 1.0f - t, target, t);
    const float theta = std::acos(cosine);
    // sin(theta) is sqrt(1 - cosine^2), so this is its reciprocal. For theta = 90 degrees and t =
    // 0.5 both weights come to about 0.7071.
    const float invSine = MathRsqrtFast(1.0f - cosine * cosine);
    return MathQuatMix(a, std::sin((1.0f - t) * theta) * invSine, target,
                       std::sin(t * theta) * invSine);
}
