// The water grid's placement, its depth attenuation and the surface query.

#include "Engine/Map/Water/WaterGrid.h"

#include "Core/Basics/MathRound.h"
#include "Core/Common/Assert.h"
#include "Engine/Map/MapModuleApi.h"

#include <algorithm>
#include <cmath>

namespace NWater {

namespace {

// Keeps the offsets at or above zero for origins down to 65536 cells below the map's zero on
// either axis: origin x -480 is cell -5 and gives ox 65531.
constexpr int32_t WATER_TILE_BIAS = 65536;
// Heights are compared across one cell of 96 units. With -2 as the normal's z, 1/48 is the slope
// doubled, so the normal is twice (dz/dx, dz/dy, -1). A rise in z of 96 along x gives (2, 0, -2)
// before normalizing.
constexpr float WATER_SLOPE_SCALE = -1.0f / 48.0f;
constexpr float WATER_NORMAL_MIN = 1e-6f;

float WaterLerp(float a, float b, float t) {
    return a + (b - a) * t;
}

// Height of grid vertex (column i, row j) without its sideways motion.
float WaterGridHeight(const WaterJobParams& params, unsigned i, unsigned j) {
    // The table holds depths scaled but not limited, so the limit is applied at this read: a
    // negative value stills the wave and a value above 1 leaves it whole.
    const float w = std::clamp(params.attenuation[i + WATER_N * j], 0.0f, 1.0f);
    // Widened to 64 bits first: int32_t plus unsigned would be computed as unsigned, and a
    // negative offset would turn into a huge positive one.
    const unsigned tile =
        WaterTileIndex(int64_t(params.oy) + j) * WATER_N + WaterTileIndex(int64_t(params.ox) + i);
    // Up is negative z here, so a positive wave height lowers z.
    return -(w * params.attenuationVertex[i] * params.attenuationVertex[j] * params.h[tile].re);
}

void WaterFillAttenuation(const WaterJobParams& params, ITerrain* terrain, int32_t cellX, int32_t cellY) {
    // The rectangle is unsigned, so cells left of or above the map are cut to 0: cellX -10 asks
    // for columns 0 to 54, and cellX -100 for an empty range.
    const MapSampleRect samples = {uint32_t(std::max(cellX, 0)), uint32_t(std::max(cellY, 0)),
                                   uint32_t(std::max(cellX + int32_t(WATER_N), 0)),
                                   uint32_t(std::max(cellY + int32_t(WATER_N), 0))};
    const MapSampleRect inside = MathRectIntersect(samples, terrain->GetSampleExtent());
    // Must come before the fill, since a grid wholly off the terrain keeps its old values.
    if (MathRectIsEmpty(inside))
        return;
    // Vertices past the terrain's edge get no sample below and keep weight 1, which is full waves.
    std::fill(params.attenuation, params.attenuation + WATER_TILE_VALUES, 1.0f);
    TrnHeightSource source;
    terrain->GetHeightSource(&source, inside);
    const float f = params.depthScale == 0.0f ? 1.0f : 1.0f / params.depthScale;
    for (uint32_t sy = inside.y0; sy < inside.y1; ++sy) {
        // Sample rows count down from the map's maximum y while grid rows go up with y, so the
        // order is flipped: sample row cellY lands in grid row 63, and cellY + 63 in row 0.
        const unsigned row = WATER_N - 1 - unsigned(int64_t(sy) - cellY);
        for (uint32_t sx = inside.x0; sx < inside.x1; ++sx)
            params.attenuation[row * WATER_N + unsigned(int64_t(sx) - cellX)] =
                terrain->GetSampleHeight(source, sx, sy) * f;
    }
}

}  // namespace

bool WaterGridPlace(WaterJobParams* params) {
    Vec2 d = {params->viewDir.x, params->viewDir.y};
    // A view straight down has no ground direction, so the grid is centred on the camera.
    if (!MathNormalizeInPlace(&d, 1e-6f))
        d = {0.0f, 0.0f};
    float a = d.x * WATER_HALF_GRID;
    float b = d.y * WATER_HALF_GRID;
    a -= std::fmod(a, WATER_CELL);
    b -= std::fmod(b, WATER_CELL);
    Vec3 origin = {params->cameraPos.x + a, params->cameraPos.y + b, 0.0f};
    // The camera itself is off the lattice, so the sum is snapped again. fmod keeps the sign,
    // which snaps towards zero: 4072 becomes 4032 and -500 becomes -480.
    origin.x -= std::fmod(origin.x, WATER_CELL);
    origin.y -= std::fmod(origin.y, WATER_CELL);
    params->origin = origin;
    const int32_t ox = MathRoundToInt(origin.x / WATER_CELL) + WATER_TILE_BIAS;
    const int32_t oy = MathRoundToInt(origin.y / WATER_CELL) + WATER_TILE_BIAS;
    ASSERTMSG(ox >= 0, "m_jobParams->ox >= 0");
    ASSERTMSG(oy >= 0, "m_jobParams->oy >= 0");
    // Nothing is stored in ox or oy unless both are valid; the origin has been replaced by then.
    if (ox < 0 || oy < 0)
        return false;
    params->ox = ox;
    params->oy = oy;
    return true;
}

void WaterGridUpdateAttenuation(WaterGridCache* cache, const WaterJobParams& params, const MathRect& mapRect,
                                ITerrain* terrain) {
    const Vec3& origin = params.origin;
    const int32_t cellX = MathRoundToInt((origin.x - mapRect.x0 - WATER_HALF_GRID) * (1.0f / WATER_CELL));
    const int32_t cellY = MathRoundToInt((mapRect.y1 - origin.y - WATER_HALF_GRID) * (1.0f / WATER_CELL));
    // The cache starts at a cell no real grid has, so the first call gets past this test.
    if (cellX == cache->lastCellX && cellY == cache->lastCellY && params.depthScale == cache->lastDepthScale)
        return;
    cache->lastCellX = cellX;
    cache->lastCellY = cellY;
    cache->lastDepthScale = params.depthScale;
    cache->rect = {origin.x - WATER_HALF_GRID, origin.y - WATER_HALF_GRID, origin.x + WATER_HALF_GRID,
                   origin.y + WATER_HALF_GRID};
    if (terrain)
        WaterFillAttenuation(params, terrain, cellX, cellY);
}

void WaterSurfaceAt(const WaterJobParams& params, const MathRect& grid, float x, float y, Vec3* position,
                    Vec3* normal) {
    ASSERTMSG(position && normal, "position && normal");
    ASSERTMSG(params.attenuation, "m_jobParams->attenuation");
    ASSERTMSG(params.attenuationVertex, "m_jobParams->attenuationVertex");
    ASSERTMSG(params.h, "m_jobParams->h");
    if (!position || !normal)
        return;
    *position = {x, y, 0.0f};
    *normal = {0.0f, 0.0f, -1.0f};
    // The drawn rows start one cell past the rectangle's minimum y.
    const MathRect drawn = {grid.x0, grid.y0 + WATER_FIRST_ROW_OFFSET, grid.x1, grid.y1 + WATER_FIRST_ROW_OFFSET};
    // The result already holds flat water here, so leaving early is a complete answer.
    if (!MathRectContainsPoint(drawn, x, y) || !params.attenuation || !params.attenuationVertex || !params.h)
        return;
    const float fx = float(WATER_N) * (x - drawn.x0) / (drawn.x1 - drawn.x0);
    const float fy = float(WATER_N) * (y - drawn.y0) / (drawn.y1 - drawn.y0);
    // Rounding in the division can bring a point just inside the edge up to 64, one past the last
    // index.
    const unsigned ix = std::min(unsigned(std::floor(fx)), WATER_N - 1);
    const unsigned iy = std::min(unsigned(std::floor(fy)), WATER_N - 1);
    // In the last column the neighbour is the vertex itself, so the height stays level there
    // instead of reading past the row.
    const unsigned ix1 = std::min(ix + 1, WATER_N - 1);
    const unsigned iy1 = std::min(iy + 1, WATER_N - 1);
    const float tx = fx - float(ix);
    const float ty = fy - float(iy);
    const float z00 = WaterGridHeight(params, ix, iy);
    const float z10 = WaterGridHeight(params, ix1, iy);
    const float z01 = WaterGridHeight(params, ix, iy1);
    const float z11 = WaterGridHeight(params, ix1, iy1);
    const float bottom = WaterLerp(z00, z10, tx);
    const float top = WaterLerp(z01, z11, tx);
    const float left = WaterLerp(z00, z01, ty);
    const float right = WaterLerp(z10, z11, ty);
    position->z = WaterLerp(bottom, top, ty);
    *normal = MathNormalizeCopy(
        Vec3{(left - right) * WATER_SLOPE_SCALE, (bottom - top) * WATER_SLOPE_SCALE, -2.0f}, WATER_NORMAL_MIN);
}

}  // namespace NWater
