/*
 * Set turns the end points and tangents into per-axis polynomial coefficients once, so that
 * Evaluate needs three multiply-adds per axis and never sees the end points again.
 */
#include "Engine/Gr/GrHermite.h"

CHermiteSegment::CHermiteSegment(const Vec3& p0, const Vec3& p1, const Vec3& m0, const Vec3& m1) {
    Set(p0, p1, m0, m1);
}

void CHermiteSegment::Set(const Vec3& p0, const Vec3& p1, const Vec3& m0, const Vec3& m1) {
    const float starts[3] = {p0.x, p0.y, p0.z};
    const float ends[3] = {p1.x, p1.y, p1.z};
    const float startTangents[3] = {m0.x, m0.y, m0.z};
    const float endTangents[3] = {m1.x, m1.y, m1.z};
    for (int axis = 0; axis < 3; ++axis) {
        const float a = starts[axis];
        const float b = ends[axis];
        const float ma = startTangents[axis];
        const float mb = endTangents[axis];
        float* c = m_position[axis];
        c[0] = a;
        c[1] = ma;
        // With a = 1, b = 3, ma = 1, mb = 0: c2 = 9 - 3 - 2 - 0 = 4 and c3 = 2 - 6 + 1 + 0 = -3.
        // The four then sum to 1 + 1 + 4 - 3 = 3, which is b at t = 1.
        c[2] = 3.0f * b - 3.0f * a - 2.0f * ma - mb;
        c[3] = 2.0f * a - 2.0f * b + ma + mb;
        float* d = m_velocity[axis];
        d[0] = c[1];
        d[1] = 2.0f * c[2];
        d[2] = 3.0f * c[3];
    }
}

Vec3* CHermiteSegment::Evaluate(Vec3* out, float t) const {
    float values[3];
    for (int axis = 0; axis < 3; ++axis) {
        const float* c = m_position[axis];
        float v = c[3];
        v = v * t + c[2];
        v = v * t + c[1];
        v = v * t + c[0];
        values[axis] = v;
    }
    *out = {values[0], values[1], values[2]};
    return out;
}
