// The height at a point and the highest ground under a circle.

#include "Engine/Map/Terrain/TerrainQuery.h"

#include "Core/Basics/Math.h"
#include "Core/Basics/MathRect.h"
#include "Core/Common/Assert.h"
#include "Engine/Map/MapModuleApi.h"
#include "Engine/Map/Terrain/TerrainQueryTile.h"
#include "Engine/Map/TrnQuery.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>

namespace NTerrain {
namespace {

constexpr float TERRAIN_CIRCLE_MIN_RADIUS = 1.0f;

// A tile index along one axis from an offset into the map (not negative),
// kept inside the map's tiles so that the last sliver of the map, where the
// division rounds up, reads the last tile.
uint32_t TerrainAltitudeTileIndex(float offset, uint32_t chunks) {
    const uint32_t last = chunks * TRN_CHUNK_CELLS - 1;
    const float tile = std::floor(offset / TRN_SAMPLE_SPACING);
    return tile < float(last) ? uint32_t(tile) : last;
}

// Whether the 2-D point lies inside or on the triangle (a, b, c), wound
// clockwise seen from above as the tile triangles are: no edge p -> q has
// the point on its left.
bool TerrainCircleInTriangle(const Vec3& a, const Vec3& b, const Vec3& c, float x, float y) {
    const Vec3* corners[3] = {&a, &b, &c};
    for (uint32_t i = 0; i < 3; ++i) {
        const Vec3& p = *corners[i];
        const Vec3& q = *corners[(i + 1) % 3];
        if ((q.x - p.x) * (y - p.y) - (q.y - p.y) * (x - p.x) > 0.0f)
            return false;
    }
    return true;
}

// The point of the circle's rim (about the origin) where the plane n . P +
// d = 0 has its least z; the plane must be neither level nor vertical.
Vec3 TerrainCircleRimLowest(const Vec3& n, float d, float radius) {
    const float scale = radius / std::sqrt(n.x * n.x + n.y * n.y);
    const float x = n.x * scale;
    const float y = n.y * scale;
    const float zPlus = -(n.x * x + n.y * y + d) / n.z;
    const float zMinus = -(-n.x * x - n.y * y + d) / n.z;
    return zPlus <= zMinus ? Vec3{x, y, zPlus} : Vec3{-x, -y, zMinus};
}

// The running result of a circle query.
struct TerrainCircleState {
    float radius;
    bool wantZ;
    bool wantNormal;
    float z;
    Vec3 normalSum;
};

// One triangle, corners relative to the circle's centre: lowers the state's
// z to the triangle's highest ground inside the circle and adds its normal
// when they touch. The highest ground of a plane over the part of the
// triangle inside the circle lies at a corner inside the circle, where an
// edge crosses the rim, or at the rim's lowest point when that lies in the
// triangle.
bool TerrainCircleTriangle(TerrainCircleState* state, const Vec3& a, const Vec3& b,
                           const Vec3& c) {
    const float rSq = state->radius * state->radius;
    float edgeZ = std::numeric_limits<float>::infinity();
    bool edgeTouched = false;
    const Vec3* corners[3] = {&a, &b, &c};
    for (uint32_t i = 0; i < 3; ++i) {
        const Vec3& p = *corners[i];
        edgeTouched |= TrnSegmentCylinderMinZ(&edgeZ, p, *corners[(i + 1) % 3] - p, state->radius);
        // A corner inside the circle is ground under it even when both its
        // edges leave the circle.
        if (p.x * p.x + p.y * p.y < rSq)
            edgeZ = std::min(edgeZ, p.z);
    }
    if (!edgeTouched && !TerrainCircleInTriangle(a, b, c, 0.0f, 0.0f))
        return false;
    const Vec3 n = TerrainQueryTriangleNormal(a, b, c);
    if (state->wantZ) {
        state->z = std::min(state->z, edgeZ);
        if (n.x == 0.0f && n.y == 0.0f) {
            state->z = std::min(state->z, a.z);
        } else {
            const Vec3 rim = TerrainCircleRimLowest(n, -MathDot(n, a), state->radius);
            if (!edgeTouched || TerrainCircleInTriangle(a, b, c, rim.x, rim.y))
                state->z = std::min(state->z, rim.z);
        }
    }
    if (state->wantNormal)
        state->normalSum = state->normalSum + n;
    return true;
}

// A tile range along one axis, end exclusive, kept inside the map's tiles.
struct TerrainCircleSpan {
    uint32_t begin, end;
};

TerrainCircleSpan TerrainCircleTiles(float low, float high, uint32_t chunks) {
    const float limit = float(chunks * TRN_CHUNK_CELLS);
    const float begin = std::floor(low / TRN_SAMPLE_SPACING);
    const float end = std::ceil(high / TRN_SAMPLE_SPACING);
    return {uint32_t(std::min(begin, limit)), uint32_t(std::min(end, limit))};
}

// The tiles of one chunk inside the span.
TerrainCircleSpan TerrainCircleChunkTiles(const TerrainCircleSpan& tiles, uint32_t chunk) {
    return {std::max(tiles.begin, chunk * TRN_CHUNK_CELLS),
            std::min(tiles.end, (chunk + 1) * TRN_CHUNK_CELLS)};
}

// Both triangles of every tile of the chunk inside the spans; true when any
// touched.
bool TerrainCircleChunk(TerrainCircleState* state, const TerrainGround& ground,
                        const TrnCircle& circle, uint32_t cx, uint32_t cy,
                        const TerrainCircleSpan& columns, const TerrainCircleSpan& rows) {
    const float* block = TerrainQueryBlock(ground, cx, cy);
    if (!block)
        return false;
    const TerrainCircleSpan chunkColumns = TerrainCircleChunkTiles(columns, cx);
    const TerrainCircleSpan chunkRows = TerrainCircleChunkTiles(rows, cy);
    bool touched = false;
    for (uint32_t ty = chunkRows.begin; ty < chunkRows.end; ++ty) {
        for (uint32_t tx = chunkColumns.begin; tx < chunkColumns.end; ++tx) {
            const float west = ground.rect.x0 + TRN_SAMPLE_SPACING * float(tx) - circle.x;
            const float north = ground.rect.y1 - TRN_SAMPLE_SPACING * float(ty) - circle.y;
            const TerrainTile tile = TerrainQueryTile(block, tx - cx * TRN_CHUNK_CELLS,
                                                      ty - cy * TRN_CHUNK_CELLS, west, north);
            touched |= TerrainCircleTriangle(state, tile.p00, tile.p10, tile.p01);
            touched |= TerrainCircleTriangle(state, tile.p10, tile.p11, tile.p01);
        }
    }
    return touched;
}

}  // namespace

bool TerrainQueryAltitude(const TerrainGround& ground, const Vec2& position, float* z) {
    *z = 0.0f;
    const TrnHeightTable* table = ground.heights;
    if (!table || !table->chunkColumns || !table->chunkRows ||
        !MathRectContainsPoint(ground.rect, position.x, position.y))
        return false;
    const float dx = position.x - ground.rect.x0;
    const float dy = ground.rect.y1 - position.y;
    const uint32_t tx = TerrainAltitudeTileIndex(dx, table->chunkColumns);
    const uint32_t ty = TerrainAltitudeTileIndex(dy, table->chunkRows);
    const uint32_t cx = tx / TRN_CHUNK_CELLS;
    const uint32_t cy = ty / TRN_CHUNK_CELLS;
    const float* block = TerrainQueryBlock(ground, cx, cy);
    if (!block)
        return false;
    const TerrainTile tile =
        TerrainQueryTile(block, tx - cx * TRN_CHUNK_CELLS, ty - cy * TRN_CHUNK_CELLS, 0.0f, 0.0f);
    const float u = (dx - TRN_SAMPLE_SPACING * float(tx)) / TRN_SAMPLE_SPACING;
    const float v = (dy - TRN_SAMPLE_SPACING * float(ty)) / TRN_SAMPLE_SPACING;
    const float h00 = tile.p00.z, h10 = tile.p10.z, h01 = tile.p01.z, h11 = tile.p11.z;
    if (u + v < 1.0f)
        *z = h00 + (h10 - h00) * u + (h01 - h00) * v;
    else
        *z = h11 + (h01 - h11) * (1.0f - u) + (h10 - h11) * (1.0f - v);
    return true;
}

bool TerrainQueryAltitudeCircle(const TerrainGround& ground, const TrnCircle& circle, float* z,
                                Vec3* normal) {
    ASSERTMSG(circle.radius >= 0, "circle.radius >= 0");
    const float radius =
        circle.radius > TERRAIN_CIRCLE_MIN_RADIUS ? circle.radius : TERRAIN_CIRCLE_MIN_RADIUS;
    TerrainCircleState state = {radius, z != nullptr, normal != nullptr,
                                std::numeric_limits<float>::infinity(), {0.0f, 0.0f, 0.0f}};
    const MathRect& rect = ground.rect;
    const float minX = std::max(circle.x - radius, rect.x0);
    const float maxX = std::min(circle.x + radius, rect.x1);
    const float minY = std::max(circle.y - radius, rect.y0);
    const float maxY = std::min(circle.y + radius, rect.y1);
    const TrnHeightTable* table = ground.heights;
    bool touched = false;
    // Written so that NaN counts as empty.
    if (table && minX < maxX && minY < maxY) {
        const TerrainCircleSpan columns =
            TerrainCircleTiles(minX - rect.x0, maxX - rect.x0, table->chunkColumns);
        const TerrainCircleSpan rows =
            TerrainCircleTiles(rect.y1 - maxY, rect.y1 - minY, table->chunkRows);
        const uint32_t cx1 = (columns.end + TRN_CHUNK_CELLS - 1) / TRN_CHUNK_CELLS;
        const uint32_t cy1 = (rows.end + TRN_CHUNK_CELLS - 1) / TRN_CHUNK_CELLS;
        for (uint32_t cy = rows.begin / TRN_CHUNK_CELLS; cy < cy1; ++cy) {
            for (uint32_t cx = columns.begin / TRN_CHUNK_CELLS; cx < cx1; ++cx)
                touched |= TerrainCircleChunk(&state, ground, circle, cx, cy, columns, rows);
        }
    }
    if (normal)
        *normal = touched ? MathNormalizeCopy(state.normalSum, 1e-6f) : Vec3{0.0f, 0.0f, 0.0f};
    if (z)
        *z = touched ? state.z : 0.0f;
    return touched;
}

}  // namespace NTerrain
