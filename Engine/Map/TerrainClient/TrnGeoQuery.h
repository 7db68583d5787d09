#pragma once
// The terrain client's geometry queries over the terrain data module's
// pinned heights: the ground's triangles inside a rectangle, the ground
// normal at a point and a smoothed normal under a circle, and the height of
// one vertex of the whole terrain (docs/terrain-client-vertices.md).
//
// Vertex (vx, vy) lies at (x0 + 96 vx, y1 - 96 vy, height); a tile's
// north-west triangle is {h00, h10, h01}, its south-east one {h10, h11,
// h01}. z grows downward, so level ground's normal is (0, 0, -1).

#include "Core/Basics/Math.h"
#include "Core/Collections/Array.h"
#include "Engine/Map/MapModule.h"
#include "Engine/Map/MapModuleApi.h"
#include "Engine/Map/Terrain/TerrainPins.h"

#include <cstdint>

namespace NTerrain {

class ITerrainInternal;
struct TrnCircle;

// What the queries read: the chunk pin table (pointers at each chunk's
// local vertex (0, 0) in its 35 x 35 block, null for a chunk not pinned),
// the map rectangle and its dims in tiles.
struct TrnGeoGround {
    const TrnHeightTable* heights;
    MapRect rect;
    TrnCoord dims;
};

TrnGeoGround TrnGeoGroundOf(ITerrainInternal* terrain);

// The height of global vertex (vx, vy): chunk (vx / 32, vy / 32) at local
// (vx mod 32, vy mod 32), a coordinate of 32 x the chunk count being local
// 32 of the last chunk. 0 for a chunk not pinned; 0 with an Error line for
// a vertex past the table.
float TrnGetVertexHeight(const TrnHeightTable& table, uint32_t vx, uint32_t vy);

// Appends both triangles of every tile between the vertices nearest the
// rectangle's edges (clipped to the map), three positions each: rows from
// the south, tiles from the west, {SE, SW, NE} then {SW, NW, NE}. Nothing
// for a reversed rectangle or one that is not a number.
void TrnGeoGetTrianglesInRect(const TrnGeoGround& ground, const MapRect& rect, TFArray<Vec3>* out);

// The normal of the triangle under the point; a point off the map is
// moved onto its nearest edge. (0, 0, -1) over a chunk not pinned.
Vec3 TrnGeoGetNormalAtPoint(const TrnGeoGround& ground, const Vec2& position, Vec3* normal);

// The vertex normals under the circle weighted by 1 - d² / r², summed and
// normalised; below a radius of 96 (or for a centre that is not a number)
// the point normal at the centre. A negative radius (Error line) counts as
// 0; a circle whose square misses the map answers (0, 0, -1).
Vec3 TrnGeoGetNormalInCircle(const TrnGeoGround& ground, const TrnCircle& circle, Vec3* normal);

}  // namespace NTerrain
