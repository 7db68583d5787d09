#pragma once
// The geometry of a decal: the world's triangles that face the projector,
// clipped to the decal's box, with texture coordinates from a planar,
// spherical or cylindrical projection. Client context thread only: the
// scratch arrays are shared.

#include "Core/Basics/Math.h"
#include "Engine/Decal/Decal.h"

#include <cstdint>
#include <vector>

enum : uint32_t {
    DECAL_VERTEX_FVF = 0x369,  // position, normal, tangent, bitangent, 2 texture sets
    // 16-bit indices: the most vertices one index buffer can name.
    DECAL_MAX_VERTICES = 65535,
};

struct DecalVertex {
    Vec3 position;
    Vec3 normal;
    Vec3 tangent;
    Vec3 binormal;
    Vec2 uv0;
    Vec2 uv1;
};
static_assert(sizeof(DecalVertex) == 64);

// Scale and offset of one texture set; a negative offset component mirrors
// that coordinate.
struct DecalUvSet {
    Vec2 scale;
    Vec2 offset;
};

struct DecalFrame {
    Vec3 centre;
    Vec3 halfExtents;
    Vec3 xAxis;
    Vec3 yAxis;
    Vec3 zAxis;  // the direction of projection
};

// Appends the decal's vertices and 16-bit indices (triangle fans from
// indexBase + the vertices added so far). triangles holds 3 points per
// triangle. With computeFrames the normals and tangents come from the
// geometry, else from the axes. A projection other than the three builds
// nothing; polygons that would take the index base plus the added vertices
// past DECAL_MAX_VERTICES are left out.
void DecalBuildGeometry(const DecalFrame& frame, const DecalUvSet& set0, const DecalUvSet& set1,
                        const std::vector<Vec3>& triangles, uint32_t indexBase, std::vector<DecalVertex>* vertices,
                        std::vector<uint16_t>* indices, uint32_t projection, bool computeFrames);
