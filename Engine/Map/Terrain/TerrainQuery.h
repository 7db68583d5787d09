#pragma once
// The terrain's ground queries: the height at a point, the highest ground
// and mean normal under a circle, and the first point where a ray or a
// segment meets the ground. They read the chunk height blocks and the chunk
// height ranges the terrain keeps, allocate nothing and change nothing; the
// terrain module answers its query calls with them.
//
// Every tile of 96 x 96 units is split along the diagonal from its
// north-east corner to its south-west corner: the first triangle is its
// north-west half {h00, h10, h01}, the second its south-east half {h10, h11,
// h01} (h00 the tile's sample, h10 the next column's, h01 the next row's).
// Heights are z down, so the highest ground has the smallest z and the
// ground faces -z; a ray that meets a triangle from below passes it.
//
// The TerrainQuery calls take a view of the ground (the terrain's height
// table and chunk ranges); the Trn calls at the end take the terrain's map
// manager and rectangle, which the terrain module's slots pass.

#include "Core/Basics/Math.h"
#include "Core/Basics/MathRect.h"
#include "Engine/Map/MapModule.h"
#include "Engine/Map/MapModuleApi.h"
#include "Engine/Map/Terrain/Terrain.h"
#include "Engine/Map/TrnQuery.h"

namespace NTerrain {

// Rays are cut to this length.
inline constexpr float TERRAIN_RAY_MAX_DISTANCE = 40000.0f;

// What the queries read: the map rectangle, the chunk blocks (33 x 33
// samples at a pitch of 35, row-major by chunk; a null block is a chunk not
// pinned, where there is no ground) and the chunks' lowest and highest
// heights in the same order.
struct TerrainGround {
    MathRect rect;
    const TrnHeightTable* heights;
    const TrnChunkHeights* ranges;
};

// The height at the position: true and z inside the map rectangle (x1 and y1
// exclusive) over a pinned chunk, else false and z = 0.
bool TerrainQueryAltitude(const TerrainGround& ground, const Vec2& position, float* z);

// The highest ground (least z) under the circle, a radius below 1 counting
// as 1, and the normalised sum of the unit normals of the triangles it
// touches. True when any ground lies under the circle; otherwise z (when
// wanted) is 0 and the normal (when wanted) the zero vector. z and normal
// may be null.
bool TerrainQueryAltitudeCircle(const TerrainGround& ground, const TrnCircle& circle, float* z,
                                Vec3* normal);

// The first front-facing hit of the segment from start to end, walking the
// chunks and then their tiles in the order the segment crosses them: true
// and its fraction (0 at start, 1 at end), or false and fraction 0. Hits
// before minFraction do not count. The unit direction of the segment decides
// which faces it meets from the front.
bool TerrainQueryIntersectSegment(const TerrainGround& ground, const Vec3& start, const Vec3& end,
                                  const Vec3& direction, float* fraction, float minFraction);

// As TerrainQueryIntersectSegment with the segment's own direction and no
// minimum fraction.
bool TerrainQuerySegmentCast(const TerrainGround& ground, const Vec3& start, const Vec3& end,
                             float* fraction);
bool TerrainQuerySegmentHits(const TerrainGround& ground, const Vec3& start, const Vec3& end);

// Along a unit direction for a distance cut to TERRAIN_RAY_MAX_DISTANCE: on
// a hit at minDistance or beyond, true with the hit's distance written
// back; otherwise false with the distance untouched. A distance that is not
// positive meets nothing.
bool TerrainQueryRayCast(const TerrainGround& ground, const Vec3& origin, const Vec3& direction,
                         float* distance, float minDistance);

// The view of the map manager's pinned chunks over the map rectangle.
TerrainGround TerrainQueryGround(const CMapMgr& mgr, const MapRect& rect);

// The queries over the map manager's chunks, as above.
bool TrnQueryAltitude(const CMapMgr& mgr, const MapRect& rect, const Vec2& pos, float* z);
bool TrnQueryAltitudeCircle(const CMapMgr& mgr, const MapRect& rect, const TrnCircle& circle,
                            float* z, Vec3* normal);
bool TrnRayCast(const CMapMgr& mgr, const MapRect& rect, const Vec3& origin,
                const Vec3& direction, float* distance, float minDistance);
bool TrnIntersectSegment(const CMapMgr& mgr, const MapRect& rect, const Vec3& start,
                         const Vec3& end, const Vec3& direction, float* fraction,
                         float minFraction);
bool TrnSegmentHits(const CMapMgr& mgr, const MapRect& rect, const Vec3& start, const Vec3& end);
bool TrnSegmentCast(const CMapMgr& mgr, const MapRect& rect, const Vec3& start, const Vec3& end,
                    float* fraction);

}  // namespace NTerrain
