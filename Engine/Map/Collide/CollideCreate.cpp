/*
 * Works out which part of the map a collision scene covers and which pieces go into it. The box
 * computation comes first, since the terrain walk reads the map and clip rectangles from its
 * result; the record import is handed a clip rectangle directly. Both walks go in a fixed order
 * and pass what they keep straight to the caller's sink, and no state is held between calls.
 * Records number their geometries relative to their own chunk, so that chunk must already be in
 * the geometry set, and the caller passes the index at which it starts.
 */
#include "Engine/Map/Collide/CollideCreate.h"

#include "Core/Platform/Common/Log.h"
#include "Engine/Map/Collide/CollideGeometry.h"

namespace MapCollide {

namespace {

constexpr float COLLIDE_GAME_PER_KIT = 32.0f;
constexpr uint32_t COLLIDE_TILE_SAMPLES = TRN_CHUNK_CELLS;

bool CollideRectEmpty(const MathRect& rect) {
    return rect.x0 >= rect.x1 || rect.y0 >= rect.y1;
}

// Rectangles that only share an edge do not overlap, because their intersection has zero width or
// height and counts as empty.
bool CollideRectsOverlap(const MathRect& a, const MathRect& b) {
    return !CollideRectEmpty(MathRectIntersect(a, b));
}

// The box over a rectangle in kit units with the z range.
void CollideBoxOverRect(const MathRect& rect, float minZ, float maxZ, Vec3* minimum, Vec3* maximum) {
    *minimum = {rect.x0 / COLLIDE_GAME_PER_KIT, rect.y0 / COLLIDE_GAME_PER_KIT, minZ};
    *maximum = {rect.x1 / COLLIDE_GAME_PER_KIT, rect.y1 / COLLIDE_GAME_PER_KIT, maxZ};
}

// The geometry of a record, or null (with an Error line) past the set.
CGeometry* CollideRecordGeometry(const CGeometrySet& set, uint32_t firstGeometry, uint32_t recordIndex,
                                 const char* kind, uint32_t record) {
    // The sum is made in 64 bits so that a huge index from the record cannot wrap round to a valid
    // one: 1 + 0xFFFFFFFF would be 0 in 32 bits.
    const uint64_t index = uint64_t(firstGeometry) + recordIndex;
    CGeometry* geometry = index < set.GetGeometryCount() ? set.GetGeometry(uint32_t(index)) : nullptr;
    if (!geometry)
        LogMsg(LOG_SEVERITY_ERROR, "Collide: skipping %s %u: geometry %u is past the set's %u", kind, record,
               recordIndex, set.GetGeometryCount());
    return geometry;
}

// Whether a record's placement can reach the kit: its position (and its
// rotation) numbers within reach.
bool CollidePlacementFits(const PackMapCollideObstacleV14& record) {
    // Obstacle records are checked by position alone; overload resolution prefers this plain
    // function to the template below, which also reads a rotation.
    return CollideCoordinateFits(record.position);
}
template <class T>
bool CollidePlacementFits(const T& record) {
    return CollideCoordinateFits(record.position) && CollideCoordinateFits(record.rotation);
}

// Walks the records in stored order and calls add at once for each one kept, so the sink hears
// them in that order.
template <class T, class F>
void CollideImportRecords(const NPackFile::TPackArray<T>& records, const CGeometrySet& set, uint32_t firstGeometry,
                          const MathRect& clipRect, const char* kind, F add) {
    const T* data = records.Data();
    for (uint32_t i = 0; i < records.Count(); ++i) {
        const T& record = data[i];
        CGeometry* geometry = CollideRecordGeometry(set, firstGeometry, record.geometryIndex, kind, i);
        // This runs before the overlap test so that infinite or NaN coordinates never reach it. A
        // null geometry has already been logged, so a record gets at most one Error line.
        if (geometry && !CollidePlacementFits(record)) {
            LogMsg(LOG_SEVERITY_ERROR, "Collide: skipping %s %u: its placement is out of reach", kind, i);
            continue;
        }
        // Only x and y take part in the clip test, and a record outside the clip is dropped
        // without a log line.
        if (geometry && CollideGeometryOverlaps(geometry, record.position[0], record.position[1], clipRect))
            add(geometry, record);
    }
}

}  // namespace

CollideSceneBoxes CollideSceneBoxesFor(const MathRect& mapRect, const MathRect& clipSource,
                                       const PackMapCollideV14* chunk) {
    CollideSceneBoxes boxes = {};
    boxes.mapRect = mapRect;
    boxes.clipRect = mapRect;
    CollideBoxOverRect(mapRect, COLLIDE_WORLD_MIN_Z, COLLIDE_WORLD_MAX_Z, &boxes.worldMin, &boxes.worldMax);
    boxes.innerMin = boxes.worldMin;
    boxes.innerMax = boxes.worldMax;
    if (chunk) {
        // Cutting the clip source to the map keeps the clip rectangle from reaching past the map's
        // edge.
        const MathRect clip = MathRectIntersect(clipSource, mapRect);
        if (!CollideRectEmpty(clip))
            boxes.clipRect = clip;
        // Only the minimum corner decides: a chunk whose boundsMin is all zero keeps the default
        // world box, whatever its boundsMax holds.
        const bool placed = chunk->boundsMin[0] != 0.0f || chunk->boundsMin[1] != 0.0f || chunk->boundsMin[2] != 0.0f;
        if (placed) {
            boxes.worldMin = {chunk->boundsMin[0], chunk->boundsMin[1], chunk->boundsMin[2]};
            boxes.worldMax = {chunk->boundsMax[0], chunk->boundsMax[1], chunk->boundsMax[2]};
        }
        // The inner box follows the clip rectangle in x and y but takes its z range from the world
        // box.
        CollideBoxOverRect(boxes.clipRect, boxes.worldMin.z, boxes.worldMax.z, &boxes.innerMin, &boxes.innerMax);
        if (!placed) {
            boxes.innerMin.z = COLLIDE_WORLD_MIN_Z;
            boxes.innerMax.z = COLLIDE_WORLD_MAX_Z;
        }
    }
    // Only the sides move in, z stays: a clip from x 1024 to 2048 is 32 to 64 in kit units and
    // ends up as 35 to 61.
    boxes.innerMin.x += COLLIDE_INNER_SHRINK;
    boxes.innerMin.y += COLLIDE_INNER_SHRINK;
    boxes.innerMax.x -= COLLIDE_INNER_SHRINK;
    boxes.innerMax.y -= COLLIDE_INNER_SHRINK;
    const Vec3 growth = {COLLIDE_BROADPHASE_GROWTH, COLLIDE_BROADPHASE_GROWTH, COLLIDE_BROADPHASE_GROWTH};
    // Growth starts from the world box, not the shrunk inner one, and applies to z as well.
    boxes.broadphaseMin = {boxes.worldMin.x - growth.x, boxes.worldMin.y - growth.y, boxes.worldMin.z - growth.z};
    boxes.broadphaseMax = {boxes.worldMax.x + growth.x, boxes.worldMax.y + growth.y, boxes.worldMax.z + growth.z};
    return boxes;
}

void CollideCreateTerrain(ITerrain* terrain, const CollideSceneBoxes& boxes, ICollideCreateSink* sink) {
    if (!terrain)
        return;
    const MapSampleRect extent = terrain->GetSampleExtent();
    const MathRect& map = boxes.mapRect;
    const float tileDims = TRN_SAMPLE_SPACING * COLLIDE_TILE_SAMPLES;
    // A tile needs a further sample after its first, so with 65 rows the tiles start at 0 and 32,
    // and row 64 starts none.
    for (uint64_t y = extent.y0; y + 1 < extent.y1; y += COLLIDE_TILE_SAMPLES) {
        for (uint64_t x = extent.x0; x + 1 < extent.x1; x += COLLIDE_TILE_SAMPLES) {
            // The extra sample makes neighbours share their border samples: one tile covers 0 up
            // to 33 (exclusive), the next 32 up to 65.
            const MapSampleRect rect = {uint32_t(x), uint32_t(y), uint32_t(x) + COLLIDE_TILE_SAMPLES + 1,
                                        uint32_t(y) + COLLIDE_TILE_SAMPLES + 1};
            // A tile must lie inside the samples the terrain has.
            if (rect.x1 > extent.x1 || rect.y1 > extent.y1)
                continue;
            if (terrain->GetTileFlags(uint32_t(x / COLLIDE_TILE_SAMPLES), uint32_t(y / COLLIDE_TILE_SAMPLES)) &
                TRN_TILE_FLAG_NO_COLLISION)
                continue;
            // Sample columns run east from the map's x0, but rows run south from its y1, hence the
            // subtraction.
            const float west = map.x0 + TRN_SAMPLE_SPACING * float(x);
            const float north = map.y1 - TRN_SAMPLE_SPACING * float(y);
            const MathRect game = {west, north - tileDims, west + tileDims, north};
            if (!CollideRectsOverlap(game, boxes.clipRect))
                continue;
            // The position is the tile's north-west corner in kit units; z stays 0 because the
            // heights come from the samples.
            sink->OnTerrainTile({west / COLLIDE_GAME_PER_KIT, north / COLLIDE_GAME_PER_KIT, 0.0f}, rect);
        }
    }
}

void CollideSceneImport(const PackMapCollideV14* chunk, const CGeometrySet& set, uint32_t firstGeometry,
                        const MathRect& clipRect, ICollideCreateSink* sink) {
    if (!chunk)
        return;
    CollideImportRecords(chunk->obsModels, set, firstGeometry, clipRect, "obstacle",
                         [&](CGeometry* g, const PackMapCollideObstacleV14& r) { sink->OnObstacle(g, r); });
    CollideImportRecords(chunk->propModels, set, firstGeometry, clipRect, "prop",
                         [&](CGeometry* g, const PackMapCollidePropV14& r) { sink->OnProp(g, r); });
    CollideImportRecords(chunk->zoneModels, set, firstGeometry, clipRect, "zone",
                         [&](CGeometry* g, const PackMapCollideZoneV14& r) { sink->OnZone(g, r); });
}

// As c goes from 0 to 3, bits 16 to 23 rise from 0x60 to 0xC0 while the low byte falls from 0xC0
// to 0x60, so neither spills into another byte.
uint32_t CollideObstacleColour(uint32_t counter) {
    const uint32_t c = counter % 4;
    return 0xFF000000u | (96 + 32 * c) << 16 | (6 - c) * 32;
}

// Same ramp as for obstacles, but the rising part sits in bits 8 to 15: counter 1 gives
// 0xFF0080A0.
uint32_t CollidePropColour(uint32_t counter) {
    const uint32_t c = counter % 4;
    return 0xFF000000u | (96 + 32 * c) << 8 | (6 - c) * 32;
}

}  // namespace MapCollide
