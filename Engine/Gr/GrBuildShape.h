#pragma once
// The vertices and 16-bit indices of the built shapes: box, closed
// cylinder, sphere and screen quad. The geoset builders copy them into
// their geosets. Client context thread only.

#include "Core/Collections/Array.h"
#include "Engine/Gr/GrFvf.h"

#include <cstdint>

// Position, normal, one float coordinate set (32 bytes).
inline constexpr uint32_t GR_BUILD_FVF = GR_FVF_POSITION | GR_FVF_NORMAL | 0x100;
// The same with tangent and bitangent (56 bytes): the box's.
inline constexpr uint32_t GR_BUILD_FRAME_FVF = GR_BUILD_FVF | GR_FVF_TANGENT | GR_FVF_BITANGENT;
// Vertices past 16-bit indices are refused.
inline constexpr uint64_t GR_BUILD_MAX_VERTICES = 65536;

struct GrBuildVertex {
    float position[3];
    float normal[3];
    float uv[2];
};
static_assert(sizeof(GrBuildVertex) == 32);

struct GrBuildFrameVertex {
    float position[3];
    float normal[3];
    float tangent[3];
    float bitangent[3];
    float uv[2];
};
static_assert(sizeof(GrBuildFrameVertex) == 56);

// Quad coordinate modes: 1 maps (x0, y0) to (0, 1) and (x1, y1) to (1, 0);
// any other maps them to (-1, -1) and (1, 1).
inline constexpr unsigned GR_BUILD_QUAD_UNIT = 1;

// 26 vertices and 48 indices: fans on the z faces, quads on the sides; the
// sides wrap the texture once around. Each max coordinate must be at least
// the min one (asserted).
void GrBuildBoxFill(const float minPoint[3], const float maxPoint[3], TFArray<GrBuildFrameVertex>* vertices,
                    TFArray<uint16_t>* indices);
// 4 rings + 6 vertices and 12 rings indices of a cylinder on the z axis
// through (axis[0], axis[1]) from heights[0] to heights[1]: the fan at
// heights[1] faces +z. false (nothing written) for fewer than 3 rings
// (asserted) or past GR_BUILD_MAX_VERTICES (an error line).
bool GrBuildCylinderFill(const float axis[2], const float heights[2], float radius, unsigned rings,
                         TFArray<GrBuildVertex>* vertices, TFArray<uint16_t>* indices);
// (slices + 1)(rings + 1) vertices and 6 slices rings indices, rows from
// the south pole up. false (nothing written) for no slice or fewer than 3
// rings (asserted) or past GR_BUILD_MAX_VERTICES (an error line).
bool GrBuildSphereFill(const float centre[3], unsigned slices, float radius, unsigned rings,
                       TFArray<GrBuildVertex>* vertices, TFArray<uint16_t>* indices);
// 4 vertices (x0, y0), (x0, y1), (x1, y0), (x1, y1) at depth z facing -z,
// and 6 indices; rect is x0, y0, x1, y1.
void GrBuildQuadFill(const float rect[4], unsigned mode, float depth, TFArray<GrBuildVertex>* vertices,
                     TFArray<uint16_t>* indices);
