#pragma once
// Cubic Hermite segments: a 3-D cubic from P0 (t = 0) to P1 (t = 1) with the
// tangents M0 and M1 at its ends. Streaks bend their trails with them and
// the cloud advance places new particles along a step's path. Plain values,
// laid out back to back in arrays of 24 floats.

#include "Core/Basics/Math.h"

class CHermiteSegment {
public:
    CHermiteSegment() = default;
    CHermiteSegment(const Vec3& p0, const Vec3& p1, const Vec3& m0, const Vec3& m1);

    void Set(const Vec3& p0, const Vec3& p1, const Vec3& m0, const Vec3& m1);
    // The position at t, by Horner's rule; t is not clamped, so values
    // outside [0, 1] extrapolate.
    Vec3* Evaluate(Vec3* out, float t) const;

    // Per axis x, y, z: c0 + c1 t + c2 t^2 + c3 t^3.
    float m_position[3][4] = {};
    // Per axis: the derivative's c1, 2 c2, 3 c3; the fourth slot is unused.
    float m_velocity[3][4] = {};
};

static_assert(sizeof(CHermiteSegment) == 24 * sizeof(float));
