/*
 * Draws discovered sectors into a square image of one byte per pixel. Sector points go from map
 * units to continent pixels to mask pixels, and their outlines are collected in a raster that is
 * copied into the image at the end. Old and new discovery bits are compared, so gained sectors can
 * be added to the existing pixels while a lost one forces a full redraw. Nothing is remembered
 * here: the caller passes in the same image again, with the bits it was last drawn from.
 */
#include "Game/Ui/Services/WorldMapRenderer/WorldMapMask.h"

#include "Game/Ui/Services/WorldMapRenderer/WorldMapCommon.h"

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <cstring>

namespace WorldMap {

namespace {

// Mask points further off the mask than this are moved to it (the raster
// clips the rest).
constexpr float WORLD_MAP_MASK_COORD_LIMIT = 1 << 20;

// With a mask size of 1024, v = 1024 on a size of 4096 gives 256. NaN fails p == p and becomes 0.
// The clamp comes before the cast because converting a float outside the integer's range is
// undefined.
int32_t MaskCoord(float v, uint32_t size) {
    const float p = std::round(v / static_cast<float>(size) * static_cast<float>(WORLD_MAP_MASK_SIZE));
    return p == p ? static_cast<int32_t>(std::clamp(p, -WORLD_MAP_MASK_COORD_LIMIT, WORLD_MAP_MASK_COORD_LIMIT)) : 0;
}

void Grow(MathRect* rect, const Vec2& point) {
    rect->x0 = std::min(rect->x0, point.x);
    rect->y0 = std::min(rect->y0, point.y);
    rect->x1 = std::max(rect->x1, point.x);
    rect->y1 = std::max(rect->y1, point.y);
}

// Drawing only adds pixels, so a lost sector can't be removed on its own. Words missing from bits
// count as 0, which makes a shorter array a loss too. Empty previous bits also ask for a clear.
bool NeedsClear(const TFArray<uint32_t>& bits, const TFArray<uint32_t>& previousBits) {
    for (unsigned w = 0; w < previousBits.Count(); ++w) {
        const uint32_t now = w < bits.Count() ? bits[w] : 0;
        if (previousBits[w] & ~now) {
            return true;  // a sector became undiscovered
        }
    }
    return !previousBits.Count();
}

// The sector's edges into the raster, the last point joined to the first.
void AddSector(const WorldMapFloorRecord& floor, const WorldMapMapRecord& map, const WorldMapSectorRecord& sector,
               CPolygonRasterizer* raster) {
    // Counts the points that converted. A skipped point is bridged by an edge between its
    // neighbours.
    uint32_t converted = 0;
    PolygonRasterPoint first{};
    PolygonRasterPoint previous{};
    for (uint32_t p = 0; p < sector.pointCount; ++p) {
        PolygonRasterPoint pixel;
        if (!WorldMapMapToMaskPixel(&pixel, sector.points[p], floor, map)) {
            continue;
        }
        if (converted++) {
            raster->AddEdge(previous, pixel);
        } else {
            first = pixel;
        }
        previous = pixel;
    }
    if (converted >= 2) {
        raster->AddEdge(previous, first);
    }
    raster->Fill();
}

}  // namespace

bool WorldMapMapToContinent(Vec2* out, const Vec2& point, const WorldMapFloorRecord& floor, const MathRect& mapRect,
                            const MathRectU& continentRect) {
    const float width = mapRect.x1 - mapRect.x0;
    const float height = mapRect.y1 - mapRect.y0;
    // Written as !(x > 0) so that a NaN size is rejected along with zero and negative ones.
    if (!out || !(width > 0.0f) || !(height > 0.0f)) {
        return false;
    }
    // Points outside the map rectangle are extrapolated. With continent rows 512 to 1536 on a
    // floor 2048 high, f.y = 0 gives 2048 - 1536 = 512 and f.y = 1 gives 2048 - 512 = 1536.
    const Vec2 f{(point.x - mapRect.x0) / width, (point.y - mapRect.y0) / height};
    // Converted before subtracting, since unsigned differences would wrap.
    const float left = static_cast<float>(continentRect.x0);
    const float top = static_cast<float>(continentRect.y0);
    const float right = static_cast<float>(continentRect.x1);
    const float bottom = static_cast<float>(continentRect.y1);
    *out = {left + f.x * (right - left), static_cast<float>(floor.height) - (bottom - f.y * (bottom - top))};
    return true;
}

bool WorldMapMapToMaskPixel(PolygonRasterPoint* out, const Vec2& point, const WorldMapFloorRecord& floor,
                            const WorldMapMapRecord& map) {
    Vec2 continent;
    if (!out || !floor.width || !floor.height ||
        !WorldMapMapToContinent(&continent, point, floor, map.mapRect, map.continentRect) ||
        std::isnan(continent.x) || std::isnan(continent.y)) {
        return false;  // a point that is not a number has no pixel
    }
    // Continent y up to mask rows from the top.
    *out = {MaskCoord(continent.x, floor.width), MaskCoord(static_cast<float>(floor.height) - continent.y, floor.height)};
    return true;
}

// Index 40 is bit 8 of word 1. An index past the array reads as undiscovered.
bool WorldMapIsBitSet(const TFArray<uint32_t>& bits, uint32_t index) {
    const unsigned word = index / 32;
    return word < bits.Count() && ((bits[word] >> (index % 32)) & 1u);
}

WorldMapMaskUpdate WorldMapMaskDraw(const WorldMapFloorRecord& floor, const TFArray<uint32_t>& bits,
                                    const TFArray<uint32_t>& previousBits, bool fresh, CPolygonRasterizer* raster,
                                    uint8_t* image) {
    // The rectangle starts inside out, so the first point sets all four sides and x0 > x1 remains
    // if nothing changed.
    WorldMapMaskUpdate update{0, {FLT_MAX, FLT_MAX, -FLT_MAX, -FLT_MAX}};
    const bool clear = fresh || NeedsClear(bits, previousBits);
    if (clear) {
        std::memset(image, 0, static_cast<size_t>(WORLD_MAP_MASK_SIZE) * WORLD_MAP_MASK_SIZE);
    }
    raster->Clear();
    for (uint32_t m = 0; m < floor.mapCount; ++m) {
        const WorldMapMapRecord& map = floor.maps[m];
        for (uint32_t s = 0; s < map.sectorCount; ++s) {
            const WorldMapSectorRecord& sector = map.sectors[s];
            const bool now = WorldMapIsBitSet(bits, sector.bitIndex);
            const bool changed = now != WorldMapIsBitSet(previousBits, sector.bitIndex);
            // Lost sectors grow the rectangle as well, because their pixels change too.
            for (uint32_t p = 0; changed && p < sector.pointCount; ++p) {
                Vec2 continent;
                if (WorldMapMapToContinent(&continent, sector.points[p], floor, map.mapRect, map.continentRect)) {
                    Grow(&update.changed, continent);
                }
            }
            // After a clear every discovered sector is drawn again, otherwise just the new ones.
            if (now && (clear || changed)) {
                AddSector(floor, map, sector, raster);
                ++update.drawn;
            }
        }
    }
    // Without a clear, the pixels of earlier updates remain beneath the newly copied ones.
    raster->CopyToImage(image, static_cast<size_t>(WORLD_MAP_MASK_SIZE) * WORLD_MAP_MASK_SIZE);
    return update;
}

}  // namespace WorldMap
