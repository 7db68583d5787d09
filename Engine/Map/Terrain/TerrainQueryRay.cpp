// Ray and segment casts: chunks, then their tiles, in the order the segment
// crosses them, so that the first hit found is the nearest.

#include "Engine/Map/Terrain/TerrainQuery.h"

#include "Core/Basics/Math.h"
#include "Core/Basics/MathRect.h"
#include "Engine/Map/MapModuleApi.h"
#include "Engine/Map/Terrain/TerrainQueryTile.h"
#include "Engine/Map/TrnQuery.h"
#include "Services/Partition/GridSegmentWalker.h"

#include <algorithm>
#include <cstdint>

namespace NTerrain {
namespace {

struct TerrainRaySegment {
    Vec3 start, end, direction;
    float minFraction;
};

// Whether the intervals between a and b and between low and high overlap.
bool TerrainRayOverlaps(float a, float b, float low, float high) {
    return std::max(std::min(a, b), low) <= std::min(std::max(a, b), high);
}

// Whether the segment's box overlaps the chunk's box (its footprint and its
// height range). A chunk without a height range is walked.
bool TerrainRayMeetsChunkBox(const TerrainGround& ground, const TerrainRaySegment& segment,
                             uint32_t cx, uint32_t cy, const GridSegmentRect& footprint) {
    const TrnChunkHeights* ranges = ground.ranges;
    if (!ranges || cy * ranges->chunkColumns + cx >= ranges->ranges.Count())
        return true;
    TrnChunkBox box;
    TrnChunkBounds(*ranges, &box, {cx, cy, footprint.x0, footprint.y1});
    const Vec3 low = box.centre - box.halfExtents;
    const Vec3 high = box.centre + box.halfExtents;
    return TerrainRayOverlaps(segment.start.x, segment.end.x, low.x, high.x) &&
           TerrainRayOverlaps(segment.start.y, segment.end.y, low.y, high.y) &&
           TerrainRayOverlaps(segment.start.z, segment.end.z, low.z, high.z);
}

// Where the segment passes the plane of a triangle through corner with unit
// normal n from the front: false when it faces away, stays on one side or
// passes before the minimum fraction.
bool TerrainRayPlane(const TerrainRaySegment& segment, const Vec3& n, const Vec3& corner,
                     float* fraction) {
    if (MathDot(segment.direction, n) > 0.0f)
        return false;
    const float d = -MathDot(n, corner);
    const float e0 = MathDot(n, segment.start) + d;
    const float e1 = MathDot(n, segment.end) + d;
    if ((e0 > 0.0f && e1 > 0.0f) || (e0 < 0.0f && e1 < 0.0f))
        return false;
    const float f = e0 == e1 ? 0.0f : e0 / (e0 - e1);
    // Written so that NaN (from a NaN end or direction) meets nothing.
    if (!(f >= segment.minFraction))
        return false;
    *fraction = f;
    return true;
}

// The first triangle, then the second: the hit must lie in the triangle's
// half of the tile's footprint, cut by the diagonal from the north-east to
// the south-west corner.
bool TerrainRayTile(const TerrainRaySegment& segment, const TerrainTile& tile, float* fraction) {
    const float west = tile.p00.x, east = tile.p10.x, north = tile.p00.y, south = tile.p01.y;
    const Vec3 delta = segment.end - segment.start;
    float f;
    if (TerrainRayPlane(segment, TerrainQueryTriangleNormal(tile.p00, tile.p10, tile.p01),
                        tile.p00, &f)) {
        const float x = segment.start.x + f * delta.x;
        const float y = segment.start.y + f * delta.y;
        if (x >= west && y <= north && y - north >= x - east) {
            *fraction = f;
            return true;
        }
    }
    if (TerrainRayPlane(segment, TerrainQueryTriangleNormal(tile.p10, tile.p11, tile.p01),
                        tile.p10, &f)) {
        const float x = segment.start.x + f * delta.x;
        const float y = segment.start.y + f * delta.y;
        if (x <= east && y >= south && y - south <= x - west) {
            *fraction = f;
            return true;
        }
    }
    return false;
}

// The chunk's tiles along the segment.
bool TerrainRayChunk(const TerrainRaySegment& segment, const float* block,
                     const GridSegmentRect& footprint, float* fraction) {
    GridSegmentWalker tiles;
    tiles.Init(footprint, TRN_CHUNK_CELLS, TRN_CHUNK_CELLS);
    const Vec2 from = {segment.start.x, segment.start.y};
    const Vec2 to = {segment.end.x, segment.end.y};
    for (bool more = tiles.Begin(from, to); more; more = tiles.Step()) {
        const uint32_t column = tiles.GetColumn();
        const uint32_t row = tiles.GetRow();
        const TerrainTile tile =
            TerrainQueryTile(block, column, row, footprint.x0 + TRN_SAMPLE_SPACING * float(column),
                             footprint.y1 - TRN_SAMPLE_SPACING * float(row));
        if (TerrainRayTile(segment, tile, fraction))
            return true;
    }
    return false;
}

}  // namespace

bool TerrainQueryIntersectSegment(const TerrainGround& ground, const Vec3& start, const Vec3& end,
                                  const Vec3& direction, float* fraction, float minFraction) {
    *fraction = 0.0f;
    const TrnHeightTable* table = ground.heights;
    if (!table || !table->chunkColumns || !table->chunkRows)
        return false;
    const TerrainRaySegment segment = {start, end, direction, minFraction};
    const MathRect& rect = ground.rect;
    GridSegmentWalker chunks;
    chunks.Init({rect.x0, rect.y0, rect.x1, rect.y1}, table->chunkColumns, table->chunkRows);
    for (bool more = chunks.Begin({start.x, start.y}, {end.x, end.y}); more;
         more = chunks.Step()) {
        const uint32_t cx = chunks.GetColumn();
        const uint32_t cy = chunks.GetRow();
        const float* block = TerrainQueryBlock(ground, cx, cy);
        if (!block)
            continue;
        const float west = rect.x0 + TRN_CHUNK_DIMS * float(cx);
        const float north = rect.y1 - TRN_CHUNK_DIMS * float(cy);
        const GridSegmentRect footprint = {west, north - TRN_CHUNK_DIMS, west + TRN_CHUNK_DIMS,
                                           north};
        if (TerrainRayMeetsChunkBox(ground, segment, cx, cy, footprint) &&
            TerrainRayChunk(segment, block, footprint, fraction))
            return true;
    }
    return false;
}

bool TerrainQuerySegmentCast(const TerrainGround& ground, const Vec3& start, const Vec3& end,
                             float* fraction) {
    return TerrainQueryIntersectSegment(ground, start, end, MathNormalizeCopy(end - start, 1e-6f),
                                        fraction, 0.0f);
}

bool TerrainQuerySegmentHits(const TerrainGround& ground, const Vec3& start, const Vec3& end) {
    float fraction;
    return TerrainQuerySegmentCast(ground, start, end, &fraction);
}

bool TerrainQueryRayCast(const TerrainGround& ground, const Vec3& origin, const Vec3& direction,
                         float* distance, float minDistance) {
    const float length = std::min(*distance, TERRAIN_RAY_MAX_DISTANCE);
    if (!(length > 0.0f))
        return false;
    float fraction;
    if (!TerrainQueryIntersectSegment(ground, origin, origin + direction * length, direction,
                                      &fraction, minDistance / length))
        return false;
    *distance = fraction * length;
    return true;
}

}  // namespace NTerrain
