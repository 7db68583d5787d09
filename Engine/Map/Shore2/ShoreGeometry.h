#pragma once
// The foam strip of a chain inside one cell: a pair of vertices (outer edge
// on the water, inner edge on the shore) per chain point, two triangles per
// segment, 16-bit indices.

#include "Core/Basics/Math.h"
#include "Core/Basics/MathHalf.h"
#include "Core/Basics/MathRect.h"
#include "Engine/Map/Shore2/ShoreChain.h"

#include <cstdint>
#include <vector>

#pragma pack(push, 1)
struct ShoreVertex {
    float x, y, z;
    uint8_t colour[4];  // r, g, b, a
    Half u, v;
};
#pragma pack(pop)
static_assert(sizeof(ShoreVertex) == 20);

// Position, diffuse colour and one pair of half texture coordinates.
inline constexpr uint32_t SHORE_VERTEX_FVF = 0x10011;
// What 16-bit indices reach: a strip takes no segment past it.
inline constexpr uint32_t SHORE_STRIP_MAX_VERTICES = 65536;

struct ShoreStrip {
    std::vector<ShoreVertex> vertices;
    std::vector<uint16_t> indices;
};

// The unit normal of the chain at a point: the sum of the left
// perpendiculars of the segments around it (one each side for a loop of
// fewer than 8 points, else two; a loop wraps, an open chain has none past
// its ends); zero when they cancel.
Vec2 ShorePointNormal(const CShoreChain& chain, uint32_t index);

// The strip of the segments that start inside cell (x0 <= x < x1, y0 <= y <
// y1); false with an empty strip when there are none or the chain has fewer
// than 2 points.
bool ShoreBuildStrip(const CShoreChain& chain, const MathRect& cell, ShoreStrip* strip);
