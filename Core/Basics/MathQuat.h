#pragma once
// Quaternions {x, y, z, w}, w the scalar part; unit quaternions are
// rotations.

#include "Core/Basics/Math.h"

struct Quat {
    float x, y, z, w;
    bool operator==(const Quat&) const = default;
};

inline constexpr Quat MATH_QUAT_IDENTITY = {0.0f, 0.0f, 0.0f, 1.0f};

inline float MathDot(const Quat& a, const Quat& b) {
    return a.x * b.x + a.y * b.y + a.z * b.z + a.w * b.w;
}

// The Hamilton product a b: rotating by it rotates by b, then by a.
Quat MathQuatMultiply(const Quat& a, const Quat& b);

// q / |q| through the fast reciprocal square root.
Quat MathQuatNormalizeFast(const Quat& q);

// (axis / |axis| sin(angle / 2), cos(angle / 2)); the identity when
// |axis| <= 1e-7.
Quat MathQuatFromAxisAngle(const Vec3& axis, float angle);

// From the angles about x, y and z in radians.
Quat MathQuatFromEuler(const Vec3& angles);

// The angle in [-pi, pi) and the unit axis; the axis is (1, 0, 0) for a
// rotation too small to have one.
void MathQuatToAxisAngle(const Quat& q, Vec3* axis, float* angle);

// The shortest-arc rotation taking the direction of u to that of v (see
// MathRotationBetween).
Quat MathQuatFromVectors(const Vec3& u, const Vec3& v);

// Blends along the shorter arc: a at t = 0, b (or -b) at t = 1. Nlerp
// normalises the linear mix; Slerp keeps the angular speed constant, and
// blends linearly without normalising once the dot product of a and b
// reaches 0.9995.
Quat MathQuatNlerp(const Quat& a, const Quat& b, float t);
Quat MathQuatSlerp(const Quat& a, const Quat& b, float t);
