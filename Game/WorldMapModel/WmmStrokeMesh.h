#pragma once
// The mesh of a player's drawing on the world map: a ribbon through the
// stroke's points (a Catmull-Rom curve, eight cross-sections per segment),
// white along its middle and grey at its edges, fading as its points age.
// Pure geometry; the stroke object writes it into each renderer's vertex
// set.

#include "Core/Basics/Math.h"

#include <cstdint>

namespace WorldMapModel {

// A point of a stroke, in continent coordinates; the age in seconds.
struct WmmStrokePoint {
    float age;
    float x;
    float y;
};

// Vertex format position and colour; z is 0.
struct WmmStrokeVertex {
    float x, y, z;
    uint8_t color[4];
};

enum : uint32_t {
    // The vertex format of a stroke's vertex set: position and colour.
    WMM_STROKE_VERTEX_FORMAT = 0x11,
    // Cross-sections from one point to the next (the point's own included).
    WMM_STROKE_SECTIONS_PER_SEGMENT = 8,
    // The most points whose mesh 16-bit indices can reach: the newest
    // points of a longer stroke are drawn.
    WMM_STROKE_MESH_POINTS_MAX = 2730,
};

// Points age out when their age reaches this (seconds).
inline constexpr float WMM_STROKE_POINT_LIFETIME = 3.0f;
// The ribbon's half width at renderer scale 1.
inline constexpr float WMM_STROKE_HALF_WIDTH = 1.5f;

// The mesh of count points (at least 2): count * 24 - 21 vertices and
// count * 96 - 96 indices.
uint32_t WmmStrokeMeshVertexCount(uint32_t pointCount);
uint32_t WmmStrokeMeshIndexCount(uint32_t pointCount);

// 1 - (age / 3)^2, not below 0.
float WmmStrokePointAlpha(float age);

// Writes the ribbon of count points (2 .. WMM_STROKE_MESH_POINTS_MAX) into
// vertices and indices, sized by the two counts above, and the box of the
// vertices into *min and *max (w 0).
void WmmStrokeMeshBuild(const WmmStrokePoint* points, uint32_t count, float halfWidth, WmmStrokeVertex* vertices,
                        uint16_t* indices, Vec4* min, Vec4* max);

}  // namespace WorldMapModel
