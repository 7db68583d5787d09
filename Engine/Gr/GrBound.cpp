/*
 * Builds a box and a sphere about one shared centre, tests them against cones, cylinders, rays and
 * frustums, and classifies points by outcode bits. The setters fix the centre and half extents
 * first, because the radius is measured from them. Cone, cylinder and ray tests use the sphere
 * alone, through one projection of its centre onto the axis; the frustum test tries the sphere
 * first and box corners only where that leaves doubt. The outcode builders share one loop and
 * differ in how a point is coded.
 */
#include "Engine/Gr/GrBound.h"

#include "Core/Common/Assert.h"
#include "Core/Platform/Common/Log.h"

#include <algorithm>

namespace {

// The bits are 1 and 2 for low and high x, 4 and 8 for low and high y, 16 and 32 for low and high
// z.
enum : uint8_t { GR_OUTCODES_ALL = 63 };

// The radius can only fall short of every half extent for non-finite input.
void GrBoundCheckRadius(const GrBound& bound) {
    const Vec3& e = bound.m_boxExtent;
    const float r = bound.m_sphereRadius;
    // A NaN makes these comparisons false and so counts as not sound. Turned round to r +
    // tolerance < e, the test would be false for NaN too and let it pass.
    const bool sound = (r + GR_BOUND_TOLERANCE >= e.x) || (r + GR_BOUND_TOLERANCE >= e.y) ||
                       (r + GR_BOUND_TOLERANCE >= e.z);
    if (sound)
        return;
    LogMsg(LOG_SEVERITY_ERROR, "sphereRadius = %f, boxExtent = (%f, %f, %f)", double(r),
           double(e.x), double(e.y), double(e.z));
    ASSERT_ALWAYS(
        "(m_sphereRadius + TOLERANCE >= m_boxExtent.x) || (m_sphereRadius + TOLERANCE >= "
        "m_boxExtent.y) || (m_sphereRadius + TOLERANCE >= m_boxExtent.z)");
}

void GrBoundSetMinMax(GrBound* bound, const Vec3& min, const Vec3& max) {
    bound->m_centre = (min + max) * 0.5f;
    bound->m_boxExtent = (max - min) * 0.5f;
}

const Vec3& GrBoundPoint(const Vec3* first, uint32_t stride, uint32_t i) {
    return *reinterpret_cast<const Vec3*>(reinterpret_cast<const uint8_t*>(first) +
                                          size_t(i) * stride);
}

Vec3 GrVec3Min(const Vec3& a, const Vec3& b) {
    return {std::min(a.x, b.x), std::min(a.y, b.y), std::min(a.z, b.z)};
}

Vec3 GrVec3Max(const Vec3& a, const Vec3& b) {
    return {std::max(a.x, b.x), std::max(a.y, b.y), std::max(a.z, b.z)};
}

Vec3 GrVec4Xyz(const Vec4& v) {
    return {v.x, v.y, v.z};
}

// The axial distance t of the centre from a along u (0 behind a) and the
// offset w of the centre from the axis (from a itself behind it).
float GrBoundAxisOffset(const GrBound& bound, const Vec3& a, const Vec3& u, Vec3* w) {
    const Vec3 d = bound.m_centre - a;
    // u must have unit length, or t is no distance and u * t is not the axis point nearest the
    // centre.
    const float t = MathDot(d, u);
    if (t <= 0) {
        *w = d;
        return 0;
    }
    *w = d - u * t;
    return t;
}

// Whether the box lies wholly outside the plane: its corner nearest the
// inside is outside.
bool GrBoundBoxOutside(const GrBound& bound, const Plane& plane) {
    const Vec3& e = bound.m_boxExtent;
    const Vec3& n = plane.normal;
    // Steps from the centre against the normal on each axis. For normal (-0.707, 0, -0.707),
    // centre (-21, 0, 10) and half extents (9, 1, 0.1) the corner is (-12, 1, 10.1), at distance
    // 0.707 * (12 - 10.1) = 1.34: outside.
    const Vec3 corner = bound.m_centre + Vec3{n.x > 0 ? -e.x : e.x, n.y > 0 ? -e.y : e.y,
                                              n.z > 0 ? -e.z : e.z};
    return GrPlaneDistance(plane, corner) > 0;
}

// One side pair of the frustum: false when the sphere is outside; marks the
// planes the box must be tested against.
bool GrBoundTestPlanePair(float sFirst, float sSecond, float r, float m, bool* markFirst,
                          bool* markSecond) {
    if (sFirst > r)
        return false;
    // The sphere is wholly inside the first plane, so only the second can still reject it. When it
    // straddles the first plane instead, the second is not tested, which can only keep a bound
    // that a further test might drop.
    if (sFirst < -r) {
        if (sSecond > r)
            return false;
        *markSecond = sSecond > m;
        return true;
    }
    *markFirst = sFirst > m;
    return true;
}

template <class FCode>
uint8_t GrBuildOutcodes(uint32_t count, const Vec3* points, uint8_t* codes, FCode code) {
    // Six set bits are the neutral start for the AND. A bit survives only if each point has it, so
    // with no points all 63 remain.
    uint8_t all = GR_OUTCODES_ALL;
    for (uint32_t i = 0; i < count; ++i) {
        codes[i] = code(points[i]);
        all &= codes[i];
    }
    return all;
}

// The x and y bits of a point's quadrant.
uint8_t GrOutcodeQuadrant(const Vec3& p) {
    return uint8_t((p.x >= 0 ? 2 : 1) | (p.y < 0 ? 4 : 8));
}

// The axes are compared separately, so the cross-section is a square of half width s: for s = 2
// the point (2, -2) gets no bit. A negative s would give points near the axis both bits of a pair.
uint8_t GrOutcodeSides(const Vec3& p, float s) {
    return uint8_t((p.x < -s ? 1 : 0) | (p.x > s ? 2 : 0) | (p.y < -s ? 4 : 0) | (p.y > s ? 8 : 0));
}

}  // namespace

float GrPlaneDistance(const Plane& plane, const Vec3& p) {
    return MathDot(plane.normal, p) + plane.d;
}

void GrBoundSetBox(GrBound* bound, const Vec3& min, const Vec3& max) {
    GrBoundSetMinMax(bound, min, max);
    bound->m_sphereRadius = MathLength(bound->m_boxExtent);
    GrBoundCheckRadius(*bound);
}

void GrBoundSetPoints(GrBound* bound, uint32_t count, const Vec3* first, uint32_t stride) {
    if (!count) {
        bound->m_boxExtent = {0, 0, 0};
        bound->m_centre = {0, 0, 0};
        bound->m_sphereRadius = 0;
        return;
    }
    Vec3 min = GrBoundPoint(first, stride, 0);
    Vec3 max = min;
    for (uint32_t i = 1; i < count; ++i) {
        min = GrVec3Min(min, GrBoundPoint(first, stride, i));
        max = GrVec3Max(max, GrBoundPoint(first, stride, i));
    }
    GrBoundSetMinMax(bound, min, max);
    // The radius needs a second pass, as the centre is known only after the first. Points (1, 0,
    // 0), (-1, 0, 0), (0, 2, 0) and (0, -2, 0) give 2, less than the box's half diagonal of
    // sqrt(5).
    float radiusSq = 0;
    for (uint32_t i = 0; i < count; ++i)
        radiusSq =
            std::max(radiusSq, MathLengthSq(GrBoundPoint(first, stride, i) - bound->m_centre));
    bound->m_sphereRadius = std::sqrt(radiusSq);
    GrBoundCheckRadius(*bound);
}

void GrBoundSetSphere(GrBound* bound, const Vec4& sphere) {
    bound->m_centre = GrVec4Xyz(sphere);
    bound->m_boxExtent = {sphere.w, sphere.w, sphere.w};
    bound->m_sphereRadius = sphere.w;
}

void GrBoundSetSpheres(GrBound* bound, uint32_t count, const Vec4* spheres) {
    ASSERTMSG(count > 0, "count");
    // If execution goes on after the assert, the bound keeps its old values.
    if (!count)
        return;
    const Vec3 r0 = {spheres[0].w, spheres[0].w, spheres[0].w};
    Vec3 min = GrVec4Xyz(spheres[0]) - r0;
    Vec3 max = GrVec4Xyz(spheres[0]) + r0;
    for (uint32_t i = 1; i < count; ++i) {
        const Vec3 r = {spheres[i].w, spheres[i].w, spheres[i].w};
        min = GrVec3Min(min, GrVec4Xyz(spheres[i]) - r);
        max = GrVec3Max(max, GrVec4Xyz(spheres[i]) + r);
    }
    GrBoundSetMinMax(bound, min, max);
    bound->m_sphereRadius = MathLength(bound->m_boxExtent);
}

void GrBoundSetVectorBox(GrBound* bound, const GrVectorBox& box) {
    bound->m_centre = GrVec4Xyz(box.centre);
    bound->m_boxExtent = GrVec4Xyz(box.extent);
    bound->m_sphereRadius = MathLength(bound->m_boxExtent);
}

GrVectorBox GrPackedBoxExpand(const GrPackedBox& packed) {
    const Vec3 c = MathHalf3ToVec3(packed.centre);
    const Vec3 e = MathHalf3ToVec3(packed.extent);
    return {{c.x, c.y, c.z, 1.0f}, {e.x, e.y, e.z, 0.0f}};
}

bool GrBoundTestCone(const GrBound& bound, const Vec3& apex, const Vec3& axis, float slope) {
    Vec3 w;
    const float t = GrBoundAxisOffset(bound, apex, axis, &w);
    // The offset is compared with the cone's width at t plus the radius. At t = 10 and slope 0.5
    // the width is 5, so an offset of 5.5 passes with radius 0.6 and fails with 0.4. Behind the
    // apex the width is 0.
    return t * slope + bound.m_sphereRadius >= MathLength(w);
}

bool GrBoundTestCylinder(const GrBound& bound, const Vec3& start, const Vec3& axis, float radius) {
    Vec3 w;
    GrBoundAxisOffset(bound, start, axis, &w);
    // Behind the start w is measured from the start point, so that end acts as a ball of the
    // cylinder's radius.
    return bound.m_sphereRadius + radius >= MathLength(w);
}

float GrBoundRayDistance(const GrBound& bound, const Vec3& origin, const Vec3& direction) {
    Vec3 w;
    const float t = GrBoundAxisOffset(bound, origin, direction, &w);
    const float m = MathLengthSq(w);
    const float r2 = bound.m_sphereRadius * bound.m_sphereRadius;
    // m is the squared offset from the ray, or from the origin when the centre is behind it.
    // Equality is a graze and returns t itself.
    if (r2 < m)
        return INFINITY;
    return std::max(0.0f, t - std::sqrt(r2 - m));
}

bool GrBoundTestFrustum(const GrBound& bound, const Plane planes[5], float depthSpan,
                        float* depthFraction) {
    enum { LEFT, BOTTOM, RIGHT, TOP, FAR, PLANES };
    const Vec3& e = bound.m_boxExtent;
    const float r = bound.m_sphereRadius;
    // The box holds the ball of radius m: planes nearer than m need no
    // corner test.
    const float m = std::min({e.x, e.y, e.z});
    ASSERTMSG(m <= r, "minBoxDist <= m_sphereRadius");
    // The normals must have unit length, because these distances are compared with r and m.
    float s[PLANES];
    for (unsigned i = 0; i < PLANES; ++i)
        s[i] = GrPlaneDistance(planes[i], bound.m_centre);
    bool marked[PLANES] = {};
    // No near plane: the far plane and the span give the near limit.
    if (s[FAR] > r || s[FAR] < -depthSpan - r)
        return false;
    marked[FAR] = s[FAR] > m;
    if (!GrBoundTestPlanePair(s[LEFT], s[RIGHT], r, m, &marked[LEFT], &marked[RIGHT]) ||
        !GrBoundTestPlanePair(s[BOTTOM], s[TOP], r, m, &marked[BOTTOM], &marked[TOP]))
        return false;
    for (unsigned i = 0; i < PLANES; ++i) {
        if (marked[i] && GrBoundBoxOutside(bound, planes[i]))
            return false;
    }
    // Written only when the bound is kept, and measured at the sphere's near side: depth 50,
    // radius 1, far 100 and span 99 give (-50 + 99 - 1) / 99 = 0.485. It is not clamped, so a
    // sphere reaching across the near limit can give a negative value.
    if (depthFraction)
        *depthFraction = (s[FAR] + depthSpan - r) / depthSpan;
    return true;
}

uint8_t GrBuildOutcodesBox(uint32_t count, const Vec3* points, uint8_t* codes) {
    return GrBuildOutcodes(count, points, codes, [](const Vec3& p) {
        return uint8_t(GrOutcodeSides(p, 1.0f) | (p.z < -1 ? 16 : 0) | (p.z > 1 ? 32 : 0));
    });
}

uint8_t GrBuildOutcodesCone(uint32_t count, const Vec3* points, uint8_t* codes, float slope,
                            float farDistance) {
    return GrBuildOutcodes(count, points, codes, [slope, farDistance](const Vec3& p) {
        // Handled apart because slope * p.z is not positive here, and a negative width would set
        // both bits of an axis. The apex itself counts as behind.
        if (p.z <= 0)
            return uint8_t(16 | GrOutcodeQuadrant(p));
        return uint8_t(GrOutcodeSides(p, slope * p.z) | (p.z > farDistance ? 32 : 0));
    });
}

uint8_t GrBuildOutcodesCylinder(uint32_t count, const Vec3* points, uint8_t* codes,
                                float radius, float farDistance) {
    return GrBuildOutcodes(count, points, codes, [radius, farDistance](const Vec3& p) {
        return uint8_t(GrOutcodeSides(p, radius) | (p.z < 0 ? 16 : 0) |
                       (p.z > farDistance ? 32 : 0));
    });
}

uint8_t GrBuildOutcodesRay(uint32_t count, const Vec3* points, uint8_t* codes,
                           float farDistance) {
    return GrBuildOutcodes(count, points, codes, [farDistance](const Vec3& p) {
        return uint8_t(GrOutcodeQuadrant(p) | (p.z < 0 ? 16 : 0) | (p.z > farDistance ? 32 : 0));
    });
}
