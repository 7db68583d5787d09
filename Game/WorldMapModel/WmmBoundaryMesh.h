#pragma once
// The mesh that shades the world outside the current instance: an opaque
// ring along the boundary polygon that fades out towards a circle around
// it. Pure geometry in a renderer's mesh space, with the polygon's centre
// at the origin; the instance-boundary object makes the transforms.

#include "Core/Basics/Math.h"
#include "Core/Collections/Array.h"

#include <cstdint>

namespace WorldMapModel {

// Vertex format position, colour and one texture coordinate pair.
struct WmmBoundaryVertex {
    float x, y, z;
    uint8_t color[4];
    float u, v;
};

enum : uint32_t {
    WMM_BOUNDARY_VERTEX_FORMAT = 0x111,
    // A polygon needs three corners; fewer draw nothing.
    WMM_BOUNDARY_POINTS_MIN = 3,
};

// How far beyond the polygon's radius the shading fades out (mesh units).
inline constexpr float WMM_BOUNDARY_REACH = 500.0f;
// One texture tile spans this many mesh units.
inline constexpr float WMM_BOUNDARY_TILE = 32.0f;

// The average of the points and the largest distance of a point from it.
void WmmBoundaryCentre(const Vec2* points, uint32_t count, Vec2* centre, float* radius);

// Where a ray from origin along direction (made unit length here) meets the
// circle of radius reach around (0, 0): straight out when the ray points
// away from the centre within 0.1 radians; (0, 0, 0) when it meets the
// circle only behind its origin.
Vec3 WmmBoundaryProject(const Vec3& origin, const Vec3& direction, float reach);

// Replaces vertices and indices with the mesh of the polygon whose corners
// are given in mesh space relative to its centre (3n vertices: the n
// corners, then two outer vertices per corner; 9n indices). A polygon of
// fewer than WMM_BOUNDARY_POINTS_MIN corners leaves both empty.
void WmmBoundaryMeshBuild(const Vec2* corners, uint32_t count, float reach, TFArray<WmmBoundaryVertex>* vertices,
                          TFArray<uint16_t>* indices);

}  // namespace WorldMapModel
