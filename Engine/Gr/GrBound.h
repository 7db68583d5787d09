#pragma once
// The bound every renderer object carries: a box (half extents about a
// centre) and a sphere about the same centre, with its visibility tests,
// and the outcodes that classify points against a shape in its own space.
// All zeros (radius 0) means no extent.

#include "Core/Basics/Math.h"
#include "Core/Basics/MathHalf.h"

#include <cstdint>

struct GrBound {
    Vec3 m_boxExtent;
    Vec3 m_centre;
    uint32_t m_stored;  // set by the owner, never read here
    float m_sphereRadius;
};

// The aligned box of the bounds calculation: centre (w = 1) and half
// extents.
struct alignas(16) GrVectorBox {
    Vec4 centre;
    Vec4 extent;
};

// The 12-byte group box of model data: centre and half extents as
// saturating halves.
struct GrPackedBox {
    Half3 centre;
    Half3 extent;
};
static_assert(sizeof(GrPackedBox) == 12);

// The box's radius may fall short of every half extent by at most this.
inline constexpr float GR_BOUND_TOLERANCE = 1.0f;

// n . p + d.
float GrPlaneDistance(const Plane& plane, const Vec3& p);

void GrBoundSetBox(GrBound* bound, const Vec3& min, const Vec3& max);
// The points' box; radius the largest distance from its centre to a point.
// No points: all zeros.
void GrBoundSetPoints(GrBound* bound, uint32_t count, const Vec3* first, uint32_t stride);
void GrBoundSetSphere(GrBound* bound, const Vec4& sphere);
// The box spanning count (> 0) spheres (centre, radius).
void GrBoundSetSpheres(GrBound* bound, uint32_t count, const Vec4* spheres);
void GrBoundSetVectorBox(GrBound* bound, const GrVectorBox& box);
// The packed box expanded to floats.
GrVectorBox GrPackedBoxExpand(const GrPackedBox& packed);

// Whether the sphere touches the cone from apex along the unit axis whose
// half-angle tangent is slope.
bool GrBoundTestCone(const GrBound& bound, const Vec3& apex, const Vec3& axis, float slope);
// Whether the sphere touches the half-infinite cylinder from start along
// the unit axis.
bool GrBoundTestCylinder(const GrBound& bound, const Vec3& start, const Vec3& axis, float radius);
// Whether the bound may be visible in a frustum of five outward planes
// (left, bottom, right, top, far) whose far - near is depthSpan; the depth
// fraction runs from 0 at the near distance to 1 at the far plane.
bool GrBoundTestFrustum(const GrBound& bound, const Plane planes[5], float depthSpan,
                        float* depthFraction);
// The distance along the ray to the sphere, 0 from inside, else +infinity.
float GrBoundRayDistance(const GrBound& bound, const Vec3& origin, const Vec3& direction);

// Outcodes: one byte per point, the AND of all codes returned (63 for no
// points). The shapes lie along +z from the origin; limits are inside.
// The cube [-1, 1]^3.
uint8_t GrBuildOutcodesBox(uint32_t count, const Vec3* points, uint8_t* codes);
// The cone of half-angle tangent slope to the far distance.
uint8_t GrBuildOutcodesCone(uint32_t count, const Vec3* points, uint8_t* codes, float slope,
                            float farDistance);
uint8_t GrBuildOutcodesCylinder(uint32_t count, const Vec3* points, uint8_t* codes,
                                float radius, float farDistance);
uint8_t GrBuildOutcodesRay(uint32_t count, const Vec3* points, uint8_t* codes,
                           float farDistance);
