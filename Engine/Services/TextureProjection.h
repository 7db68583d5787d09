#pragma once
// Texture projection: rebuilds an indexed triangle mesh so that steep
// triangles get texture coordinates projected from the side instead of from
// above (the terrain's cliff faces). Each triangle takes the axis its normal
// faces most; up- and down-facing triangles keep the mesh's coordinates,
// side-facing ones get, in the chosen half-float coordinate sets, u (facing
// x) or v (facing y) replaced by a value stepped by the vertex height.
// Vertices that triangles of different projections share are duplicated.

#include "Engine/Gr/GrGeo.h"

#include <cstdint>

enum : uint32_t {
    // 16-bit indices, and index + 1 in 16-bit remap slots.
    TEXTURE_PROJECTION_MAX_VERTICES = 65535,
};

// A new geoset (one reference, arena Default) over the rebuilt mesh, with a
// buffer per vertexFormats entry converted from vertices in fvf.
//
// The source: vertexCount vertices in fvf, which starts with a full position
// and has half-float coordinate sets, and indexCount 16-bit indices forming
// triangles. Half set t is projected when projectionFlags[t] is not zero;
// the k-th projected set has offsets[k], scales[k] and heightDivisors[k]:
// its coordinate becomes
//   trunc((z + 125000) x (1 / divisor)) x scale x sign - offset
// as a saturating half (MathFloatToHalf); the sign is +1 for triangles
// facing +x or -y, -1 for those facing -x or +y. The memory category is the
// geoset's.
//
// Null with an error line for a mesh it cannot rebuild safely: a format
// without a full position or whose fields do not fill it, missing vertex or
// index data, an index at or above vertexCount, a projected set's divisor
// whose inverse is not finite (0 among them), or more than
// TEXTURE_PROJECTION_MAX_VERTICES vertices in the result.
CIGrGeoset* TextureProjectionCreateGeoset(uint32_t vertexBufferCount, const uint32_t* vertexFormats,
                                          uint32_t vertexCount, const void* vertices, uint32_t fvf,
                                          const uint16_t* indices, uint32_t indexCount,
                                          const uint32_t* projectionFlags, const float* offsets,
                                          const float* scales, const float* heightDivisors,
                                          unsigned memCategory);
