/*
 * Answers ground queries by turning map positions into grid vertices and reading their heights
 * from the pinned chunk blocks. Vertex lookups share one locating step that picks the chunk and
 * the offset inside its block, so the rule for the terrain's far sides lives in one place.
 * Rectangle and circle queries clip to the map before converting to unsigned indices. The circle
 * query falls back to the point query when it has too few vertices to smooth over, and level
 * ground stands in where no height can be read.
 */
#include "Engine/Map/TerrainClient/TrnGeoQuery.h"

#include "Core/Platform/Common/Log.h"
#include "Engine/Map/Terrain/Terrain.h"

#include <cmath>

namespace NTerrain {

namespace {

constexpr float TRN_GEO_TILE = 96.0f;
constexpr float TRN_GEO_CHUNK = 3072.0f;
// A row holds the 33 vertices of a chunk side plus one border sample at each end. Block pointers
// start at local (0, 0), so offsets -1 and -35 still land inside the block.
constexpr uint32_t TRN_GEO_PITCH = 35;
constexpr uint32_t TRN_GEO_CHUNK_TILES = 32;
constexpr Vec3 TRN_GEO_LEVEL = {0.0f, 0.0f, -1.0f};

// Where global vertex (vx, vy) lies: its chunk's index in the table and
// its offset from the chunk's local vertex (0, 0), the last chunk taking the
// vertex on the terrain's east or south side. False past the table.
struct TrnGeoPlace {
    uint32_t index;
    uint32_t offset;
};

bool TrnGeoLocate(const TrnHeightTable& table, uint32_t vx, uint32_t vy, TrnGeoPlace* place) {
    const uint64_t width = uint64_t(table.chunkColumns) * TRN_GEO_CHUNK_TILES;
    const uint64_t height = uint64_t(table.chunkRows) * TRN_GEO_CHUNK_TILES;
    // Equality passes because the far sides have vertices of their own. Rejecting an empty table
    // here also keeps the count - 1 below from wrapping.
    if (!width || !height || vx > width || vy > height)
        return false;
    // With 3 columns, vx = 96 gives cx = 2 and local column 32, where plain division would name a
    // fourth chunk.
    const uint32_t cx = vx < width ? vx / TRN_GEO_CHUNK_TILES : table.chunkColumns - 1;
    const uint32_t cy = vy < height ? vy / TRN_GEO_CHUNK_TILES : table.chunkRows - 1;
    *place = {cy * table.chunkColumns + cx,
              (vy - cy * TRN_GEO_CHUNK_TILES) * TRN_GEO_PITCH + (vx - cx * TRN_GEO_CHUNK_TILES)};
    // The table may hold fewer blocks than columns times rows; a false result can leave the place
    // filled in, so it must not be used.
    return place->index < table.blocks.Count();
}

// The vertex's sample in its chunk's block; null past the table or over a
// chunk not pinned.
const float* TrnGeoSample(const TrnHeightTable& table, uint32_t vx, uint32_t vy) {
    // Unlike TrnGetVertexHeight, this logs nothing for a vertex past the table; callers handle
    // null.
    TrnGeoPlace place;
    if (!TrnGeoLocate(table, vx, vy, &place) || !table.blocks[place.index])
        return nullptr;
    return table.blocks[place.index] + place.offset;
}

Vec3 TrnGeoNormalize(const Vec3& v) {
    const Vec3 n = MathNormalizeSafe(v, 1e-6f);
    return n.x == 0.0f && n.y == 0.0f && n.z == 0.0f ? TRN_GEO_LEVEL : n;
}

// The sum of the four quadrant normals at a sample, read with its four
// neighbours (the block's border at the chunk's edge).
Vec3 TrnGeoVertexNormal(const float* h) {
    // On a slope rising 40 per tile eastward, h[1] - h[-1] is 80 and the sum is (15360, 0,
    // -36864), four times the triangle normal (3840, 0, -9216).
    const float tile2 = TRN_GEO_TILE * TRN_GEO_TILE;
    return MathNormalizeSafe({2.0f * TRN_GEO_TILE * (h[1] - h[-1]),
                              2.0f * TRN_GEO_TILE * (h[-int(TRN_GEO_PITCH)] - h[TRN_GEO_PITCH]),
                              -4.0f * tile2},
                             1e-6f);
}

float TrnGeoClamp(float value, float low, float high) {
    return std::fmin(std::fmax(value, low), high);  // NaN goes to low
}

// Counts tiles for the triangle query and vertices for the circle query.
struct TrnGeoRange {
    uint32_t x0, y0, x1, y1;  // end exclusive
};

// Rounds halves up: 3.4 tiles gives 3 and 5.6 gives 6. The input must not be negative, since the
// result is cast to unsigned.
uint32_t TrnGeoNearest(float units) {
    return uint32_t(std::floor(units / TRN_GEO_TILE + 0.5f));
}

}  // namespace

// The rectangle is copied but the heights stay a pointer, so the result must not be used after the
// table is gone.
TrnGeoGround TrnGeoGroundOf(ITerrainInternal* terrain) {
    return {&terrain->GetMapMgr()->GetHeightTable(), *terrain->GetMapRect(), terrain->GetDims()};
}

float TrnGetVertexHeight(const TrnHeightTable& table, uint32_t vx, uint32_t vy) {
    TrnGeoPlace place;
    if (!TrnGeoLocate(table, vx, vy, &place)) {
        LogMsg(LOG_SEVERITY_ERROR, "Terrain: Vertex [%u, %u] lies past the %u x %u chunks of the terrain", vx,
               vy, table.chunkColumns, table.chunkRows);
        return 0.0f;
    }
    const float* block = table.blocks[place.index];
    // A chunk that is not pinned is an expected state, so it yields 0 without a log line.
    return block ? block[place.offset] : 0.0f;
}

void TrnGeoGetTrianglesInRect(const TrnGeoGround& ground, const MapRect& rect, TFArray<Vec3>* out) {
    if (!(rect.x0 <= rect.x1 && rect.y0 <= rect.y1))
        return;  // reversed, or not a number
    const MapRect& map = ground.rect;
    const float minX = std::fmax(rect.x0, map.x0);
    const float maxX = std::fmin(rect.x1, map.x1);
    const float minY = std::fmax(rect.y0, map.y0);
    const float maxY = std::fmin(rect.y1, map.y1);
    if (!(minX <= maxX && minY <= maxY))
        return;
    // Rows count southward while y grows northward, so maxY gives the first row. Edges at 1.05 and
    // 1.45 tiles both round to 1 and leave no tiles.
    const TrnGeoRange range = {TrnGeoNearest(minX - map.x0), TrnGeoNearest(map.y1 - maxY),
                               TrnGeoNearest(maxX - map.x0), TrnGeoNearest(map.y1 - minY)};
    const auto point = [&](uint32_t vx, uint32_t vy) {
        return Vec3{map.x0 + TRN_GEO_TILE * float(vx), map.y1 - TRN_GEO_TILE * float(vy),
                    TrnGetVertexHeight(*ground.heights, vx, vy)};
    };
    // Counting down to just above y0 keeps the unsigned row from wrapping and makes vy - 1 valid
    // for the tile's north side.
    for (uint32_t vy = range.y1; vy > range.y0; --vy) {
        for (uint32_t vx = range.x0; vx < range.x1; ++vx) {
            const Vec3 sw = point(vx, vy), se = point(vx + 1, vy);
            const Vec3 nw = point(vx, vy - 1), ne = point(vx + 1, vy - 1);
            for (const Vec3& p : {se, sw, ne, sw, nw, ne})
                out->Add(p);
        }
    }
}

Vec3 TrnGeoGetNormalAtPoint(const TrnGeoGround& ground, const Vec2& position, Vec3* normal) {
    const MapRect& map = ground.rect;
    const float px = TrnGeoClamp(position.x, map.x0, map.x1);
    const float py = TrnGeoClamp(position.y, map.y0, map.y1);
    const uint32_t chunkColumns = ground.dims.x / TRN_GEO_CHUNK_TILES;
    const uint32_t chunkRows = ground.dims.y / TRN_GEO_CHUNK_TILES;
    *normal = TRN_GEO_LEVEL;
    if (!chunkColumns || !chunkRows)
        return *normal;
    // A point exactly on the east or south edge divides to one past the last chunk, so the index
    // is capped.
    const uint32_t cx = std::min(uint32_t(std::floor((px - map.x0) / TRN_GEO_CHUNK)), chunkColumns - 1);
    const uint32_t cy = std::min(uint32_t(std::floor((map.y1 - py) / TRN_GEO_CHUNK)), chunkRows - 1);
    // Float rounding can put the chunk's corner slightly past the point; taking the nearer value
    // keeps the differences below from going negative before the unsigned cast.
    const float west = std::fmin(map.x0 + TRN_GEO_CHUNK * float(cx), px);
    const float north = std::fmax(map.y1 - TRN_GEO_CHUNK * float(cy), py);
    // Capping at tile 31 lets u and v reach 1 on the chunk's far side.
    const uint32_t tx = std::min(uint32_t(std::floor((px - west) / TRN_GEO_TILE)), TRN_GEO_CHUNK_TILES - 1);
    const uint32_t ty = std::min(uint32_t(std::floor((north - py) / TRN_GEO_TILE)), TRN_GEO_CHUNK_TILES - 1);
    const float u = (px - (west + TRN_GEO_TILE * float(tx))) / TRN_GEO_TILE;
    const float v = ((north - TRN_GEO_TILE * float(ty)) - py) / TRN_GEO_TILE;
    const float* h = TrnGeoSample(*ground.heights, cx * TRN_GEO_CHUNK_TILES + tx, cy * TRN_GEO_CHUNK_TILES + ty);
    if (!h)
        return *normal;
    // Because tx and ty stop at 31, the neighbours reach at most local 32 and stay in the same
    // block. The tile is cut from its north-east to its south-west corner, so u + v picks the
    // triangle: (0.2, 0.3) is north-west, (0.8, 0.7) south-east.
    const float h00 = h[0], h10 = h[1], h01 = h[TRN_GEO_PITCH], h11 = h[TRN_GEO_PITCH + 1];
    const float tile2 = TRN_GEO_TILE * TRN_GEO_TILE;
    *normal = u + v < 1.0f ? TrnGeoNormalize({TRN_GEO_TILE * (h10 - h00), TRN_GEO_TILE * (h00 - h01), -tile2})
                           : TrnGeoNormalize({TRN_GEO_TILE * (h11 - h01), TRN_GEO_TILE * (h10 - h11), -tile2});
    return *normal;
}

Vec3 TrnGeoGetNormalInCircle(const TrnGeoGround& ground, const TrnCircle& circle, Vec3* normal) {
    float radius = circle.radius;
    // The negated test also catches a radius that is not a number.
    if (!(radius >= 0.0f)) {
        LogMsg(LOG_SEVERITY_ERROR, "Terrain: A ground normal was asked under a circle of radius %g", double(radius));
        radius = 0.0f;
    }
    const Vec2 centre = {circle.x, circle.y};
    if (radius < TRN_GEO_TILE || std::isnan(circle.x) || std::isnan(circle.y))
        return TrnGeoGetNormalAtPoint(ground, centre, normal);
    const MapRect& map = ground.rect;
    const float minX = std::fmax(circle.x - radius, map.x0);
    const float maxX = std::fmin(circle.x + radius, map.x1);
    const float minY = std::fmax(circle.y - radius, map.y0);
    const float maxY = std::fmin(circle.y + radius, map.y1);
    *normal = TRN_GEO_LEVEL;
    if (!(minX <= maxX && minY <= maxY))
        return *normal;
    // Floor and ceiling take in every vertex strictly inside the square; one exactly on the end
    // edge is left out, where an unclipped circle would weigh it 0 at most.
    TrnGeoRange range = {uint32_t(std::floor((minX - map.x0) / TRN_GEO_TILE)),
                         uint32_t(std::floor((map.y1 - maxY) / TRN_GEO_TILE)),
                         uint32_t(std::ceil((maxX - map.x0) / TRN_GEO_TILE)),
                         uint32_t(std::ceil((map.y1 - minY) / TRN_GEO_TILE))};
    // The terrain's outermost vertices are left out, as they lack a neighbour on one side: 96
    // tiles across leaves vertices 1 to 94.
    range.x0 = range.x0 ? range.x0 : 1;
    range.y0 = range.y0 ? range.y0 : 1;
    range.x1 = std::min(range.x1, ground.dims.x - 1);
    range.y1 = std::min(range.y1, ground.dims.y - 1);
    if (range.x0 >= range.x1 || range.y0 >= range.y1)
        return TrnGeoGetNormalAtPoint(ground, centre, normal);
    Vec3 sum = {0.0f, 0.0f, 0.0f};
    const float invRadiusSq = 1.0f / (radius * radius);
    for (uint32_t vy = range.y0; vy < range.y1; ++vy) {
        const float dy = map.y1 - TRN_GEO_TILE * float(vy) - circle.y;
        for (uint32_t vx = range.x0; vx < range.x1; ++vx) {
            const float dx = map.x0 + TRN_GEO_TILE * float(vx) - circle.x;
            // At radius 192 a vertex one tile from the centre weighs 0.75 and one two tiles away
            // weighs 0; the square's corners go negative and are dropped below.
            const float weight = 1.0f - (dx * dx + dy * dy) * invRadiusSq;
            // Vertices over chunks that are not pinned add nothing; if none contribute, the zero
            // sum normalises to level ground.
            const float* h = TrnGeoSample(*ground.heights, vx, vy);
            if (weight >= 0.0f && h)
                sum = sum + TrnGeoVertexNormal(h) * weight;
        }
    }
    *normal = TrnGeoNormalize(sum);
    return *normal;
}

}  // namespace NTerrain
