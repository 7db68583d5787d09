/*
 * Turns zone and page codes into model instances, grouped by layer. PlaceZone and PlacePage walk
 * the vertices or cells, reseed one generator at each and hand non-zero codes to FillPlacement or
 * SinglePlacement. These resolve the code to a layer and model, then draw height offset, position,
 * rotation and scale in turn from that shared generator. The order and number of draws are
 * therefore part of the result: an added, removed or moved draw changes what follows at the same
 * vertex, but not at its neighbours.
 */
#include "Engine/Map/Zones/ZnPlacement.h"

#include "Core/Common/Assert.h"
#include "Core/Platform/Common/Log.h"
#include "Engine/Map/Zones/ZnPage.h"
#include "Engine/Map/Zones/ZnTables.h"
#include "Engine/Map/Zones/ZnZone.h"
#include "Engine/Map/Zones/ZnZoneDefinition.h"

#include <algorithm>
#include <cmath>

namespace MapZone {

namespace {

inline constexpr float ZN_PLACE_PI = 3.1415927f;
inline constexpr float ZN_PLACE_DEGREES = 0.017453292f;
inline constexpr float ZN_PLACE_HALF_CELL = 24.0f;
// Heights grow downwards, so this is the least depth a randomly sunk instance gets.
inline constexpr float ZN_PLACE_LOWEST_RANDOM_HEIGHT = 120.0f;
inline constexpr float ZN_PLACE_DAMPED_ALIGNMENT = 0.35f;

// One code's layer and model, both within the definition, and what every
// instance of the code shares.
struct ZnPlaceCode {
    const ZoneLayer* layer;
    const ZoneLayerModel* model;
    // Points into the result vector, so the vector must not be resized while this is in use; the
    // callers resize it once, before their loops.
    PlacementGroup* group;
    float zOffset;
    uint32_t flags;
};

// What the instances of one code read.
struct ZnPlaceContext {
    IZnGround& map;
    const ZoneCollide* collide;  // null without collide data
    CRandom& random;
};

uint32_t ZnPlaceQuality(uint32_t quality) {
    return quality < PLACEMENT_QUALITIES ? quality : PLACEMENT_QUALITIES - 1;
}

// The code's layer and model, or false when either lies past the
// definition. Draws the height offset.
bool ZnPlaceBegin(uint8_t code, const ZoneDefinition& definition, uint32_t quality, CRandom& random,
                  PlacementResult* result, ZnPlaceCode* out) {
    const uint32_t layerIndex = ZnCodeLayer(code);
    const uint32_t modelIndex = ZnCodeModel(code);
    // The result is not grown here. The caller must already have sized it to the layer count, or
    // the code is refused like one past the definition.
    if (layerIndex >= definition.layers.Count() || layerIndex >= result->size())
        return false;
    const ZoneLayer& layer = *definition.layers[layerIndex];
    if (modelIndex >= layer.models.Count())
        return false;
    out->layer = &layer;
    out->model = &layer.models[modelIndex];
    out->group = &(*result)[layerIndex];
    // The first draw of a code. It is made once, so the instances of a filled cell share one
    // height offset.
    out->zOffset = LayerHeightOffset(layer, modelIndex, random);
    out->flags = out->model->flags;
    const float fadeScale = QualityFadeScale[ZnPlaceQuality(quality)];
    out->group->material = layer.material;
    out->group->fadeNear = layer.fadeRange[0] * fadeScale;
    out->group->fadeFar = layer.fadeRange[1] * fadeScale;
    return true;
}

// Settles the final x and y first, then picks the height at that point. The two jitter draws and
// the random-height draw happen only in their own branches, so these flags also shift the draws
// that come after.
Vec3 ZnPlaceHeight(const ZnPlaceContext& site, Vec2 base, float zOffset, uint32_t flags) {
    float x = base.x;
    float y = base.y;
    if (!(flags & PLACE_FLAG_NO_JITTER)) {
        // A draw of 0 moves the point by +24, 0.5 leaves it and 1 would move it by -24.
        x += ZN_PLACE_HALF_CELL - 2.0f * ZN_PLACE_HALF_CELL * site.random.GetFloat();
        y += ZN_PLACE_HALF_CELL - 2.0f * ZN_PLACE_HALF_CELL * site.random.GetFloat();
    }
    // Jitter and fill offsets can carry a point over the map's edge, so it is pulled back before
    // the ground is queried. With inverted bounds the outer min decides: x0 = 10 and x1 = 5 give
    // 5.
    const MathRect bounds = site.map.GetBounds();
    // Not std::clamp: bounds of a broken map may be inverted.
    x = std::min(std::max(x, bounds.x0), bounds.x1);
    y = std::min(std::max(y, bounds.y0), bounds.y1);
    // Collide data stand for the ground: the map is asked only to keep an
    // instance from rising above height 0.
    const bool keepLow = (flags & PLACE_FLAG_NOT_ABOVE_ZERO) != 0;
    const float ground = site.collide && !keepLow ? 0.0f : site.map.GetHeight(x, y);
    float h;
    // The order of the cases matters: the cut to 0 beats the collide height, and the collide
    // height beats the random one. For a random height, ground 400 and a draw of 0.5 give 200,
    // while a draw of 0.1 gives 40 and is raised to 120.
    if (keepLow && ground > 0.0f)
        h = 0.0f;
    else if (site.collide)
        h = site.collide->zPos;
    else if ((flags & PLACE_FLAG_RANDOM_HEIGHT) && (flags & PLACE_FLAG_HEIGHT_RANGE))
        h = std::max(site.random.GetFloat() * ground, ZN_PLACE_LOWEST_RANDOM_HEIGHT);
    else
        h = ground;
    // The offset is added last, so even a height cut to 0 still moves by it.
    return {x, y, h + zOffset};
}

// One draw picks the angle within the range, a second one its sign. With positive set the second
// draw is not made at all. A start of 0, a range of 10 to 20 and a draw of 0.5 give 15 degrees,
// about 0.262 radians.
float ZnPlaceTilt(const float range[2], float start, bool positive, CRandom& random) {
    const float angle = (start + range[0] + random.GetFloat() * (range[1] - range[0])) * ZN_PLACE_DEGREES;
    const float sign = positive || !(random.GetFloat() > 0.5f) ? 1.0f : -1.0f;
    return angle * sign;
}

// Collide data store just x and y of the normal; z is rebuilt from unit length, so (0.6, 0)
// becomes (0.6, 0, 0.8). The sign of z does not matter to ZnPlaceAlign, which squares it.
Vec3 ZnPlaceGroundNormal(const ZnPlaceContext& site, const Vec3& position) {
    if (!site.collide)
        return site.map.GetNormal(position.x, position.y);
    const float nx = site.collide->normalX;
    const float ny = site.collide->normalY;
    // A stored normal longer than 1 would leave a NaN: it lies flat instead.
    return {nx, ny, std::sqrt(std::max(1.0f - nx * nx - ny * ny, 0.0f))};
}

// Replaces x and y of the rotation with the lean of the ground; z stays as drawn unless the model
// faces downhill. The normal (0.6, 0, 0.8) gives no turn about x and about 0.644 about y.
void ZnPlaceAlign(const ZnPlaceContext& site, const Vec3& position, uint32_t flags, Vec3* rotation) {
    const Vec3 n = ZnPlaceGroundNormal(site, position);
    rotation->x = -std::atan2(n.y, std::sqrt(n.x * n.x + n.z * n.z));
    rotation->y = std::atan2(n.x, std::sqrt(n.y * n.y + n.z * n.z));
    if (flags & PLACE_FLAG_FACE_DOWNHILL)
        rotation->z = -std::atan2(n.y, n.x) - MATH_HALF_PI;
    // The quarter turn goes to the axis of the steeper component, so the example above ends at
    // about 2.214 about y. Equal components, flat ground included, take the x branch.
    if (flags & PLACE_FLAG_ALIGN_QUARTER) {
        if (std::fabs(n.y) < std::fabs(n.x))
            rotation->y += n.x > 0.0f ? MATH_HALF_PI : -MATH_HALF_PI;
        else
            rotation->x += n.y > 0.0f ? -MATH_HALF_PI : MATH_HALF_PI;
    }
    // Comes after the quarter turn, so with both flags that turn is scaled down as well.
    if (flags & PLACE_FLAG_ALIGN_DAMPED) {
        rotation->x *= ZN_PLACE_DAMPED_ALIGNMENT;
        rotation->y *= ZN_PLACE_DAMPED_ALIGNMENT;
    }
}

// The turn about z is drawn in every case, even if alignment then overwrites it. Tilt excludes
// alignment: a model with flags of both kinds is tilted and ignores the ground.
Vec3 ZnPlaceRotation(const ZnPlaceContext& site, const ZoneLayer& layer, const Vec3& position, uint32_t flags) {
    Vec3 rotation = {flags & PLACE_FLAG_UPSIDE_DOWN ? ZN_PLACE_PI : 0.0f, 0.0f, 0.0f};
    const float* turn = layer.rotRange[2];
    rotation.z = (turn[0] + site.random.GetFloat() * (turn[1] - turn[0])) * ZN_PLACE_DEGREES;
    if (flags & (PLACE_FLAG_TILT | PLACE_FLAG_TILT_POSITIVE)) {
        const bool positive = (flags & PLACE_FLAG_TILT_POSITIVE) != 0;
        rotation.x = ZnPlaceTilt(layer.rotRange[0], rotation.x, positive, site.random);
        rotation.y = ZnPlaceTilt(layer.rotRange[1], rotation.y, positive, site.random);
    } else if (flags & PLACE_FLAGS_ALIGNMENT) {
        ZnPlaceAlign(site, position, flags, &rotation);
    }
    return rotation;
}

float ZnPlaceScale(const ZoneLayer& layer, CRandom& random) {
    const float low = layer.scaleRange[0];
    const float s = low + random.GetFloatInclusive() * (layer.scaleRange[1] - low);
    // Snaps to sixteenths counted from the low end, not from 0. A range of 0.8 to 1.2 and a draw
    // of 0.5 give 1.0, which is 3.2 steps above 0.8, so 3 steps remain and the scale is 0.9875.
    return low + std::round((s - low) * 16.0f) / 16.0f;
}

PlacementInstance ZnPlaceInstance(const ZnPlaceContext& site, const ZnPlaceCode& code, Vec2 base, uint32_t flags) {
    PlacementInstance instance;
    instance.file = code.model->file;
    // Position must come before rotation, since alignment takes the normal at the jittered and
    // clamped point rather than at the base.
    instance.position = ZnPlaceHeight(site, base, code.zOffset, flags);
    instance.rotation = ZnPlaceRotation(site, *code.layer, instance.position, flags);
    instance.scale = ZnPlaceScale(*code.layer, site.random);
    instance.flags = flags;
    return instance;
}

// The zone's flag decides, not the pointer: without the flag a given record is ignored. PlaceZone
// does not get here with the flag set and no record.
const ZoneCollide* ZnPlaceCollide(uint32_t zoneFlags, const ZoneCollide* collide) {
    if (!(zoneFlags & ZONE_FLAG_COLLIDE_DATA))
        return nullptr;
    ASSERTMSG(collide, "collideData");
    return collide;
}

// Null for a count of 1, which tells FillPlacement to use the cell's centre and leave the jitter
// on. The pattern must be below FILL_PATTERN_COUNT.
const ZnFillOffset* ZnPlaceFillPattern(uint32_t count, uint32_t pattern) {
    switch (count) {
    case 2:
        return FillPattern2[pattern];
    case 3:
        return FillPattern3[pattern];
    case 4:
        return FillPattern4[pattern];
    default:
        return nullptr;
    }
}

void ZnPlaceReportSkipped(const char* what, uint32_t id, uint32_t skipped) {
    if (skipped)
        LogMsgThrottled(LOG_SEVERITY_ERROR, __FILE__, __LINE__,
                        "Zones: %s %u: %u codes skipped (layer or model past the definition, or past the "
                        "collide data).",
                        what, id, skipped);
}

}  // namespace

uint32_t ZnPlaceSeed(uint32_t row, uint32_t col, uint32_t index, uint8_t seed) {
    // Row 1, column 2 and seed 3 give 6, then 384 ^ 3 = 387, then 387 << 8 = 99072, before the
    // table entry is mixed in. Columns from 4 on overlap the row bits: row 1, column 0 and row 0,
    // column 4 both start as 4, and the table entry picked through index can still part them.
    return ((((row << 2) ^ col) << 6 ^ seed) << 8) ^ RandomTable[(index + row * col) % RANDOM_TABLE_COUNT];
}

// Tiling 4 gives 2, 3 and 4 for qualities 0, 1 and 2; tiling 3 gives 2, 3 and 3; tiling 2 gives 1,
// 2 and 2. Tilings 0 and 1 are the same at each quality.
uint32_t LayerFillCount(const ZoneLayer& layer, uint32_t quality) {
    const uint32_t t = layer.tiling;
    if (t <= 1)
        return t;
    switch (ZnPlaceQuality(quality)) {
    case 0:
        return t == 4 ? 2 : t - 1;
    case 1:
        return t == 4 ? 3 : t;
    default:
        return t;
    }
}

float LayerHeightOffset(const ZoneLayer& layer, uint32_t modelIndex, CRandom& random) {
    ASSERTMSG(modelIndex < layer.models.Count(), "index < m_count");
    if (modelIndex >= layer.models.Count())
        return 0.0f;
    const float lo = layer.models[modelIndex].zOffsets[0];
    const float hi = layer.models[modelIndex].zOffsets[1];
    // Byte 0 maps to 36 and byte 255 to -36. With lo 0, hi 255 and a draw of 0.25 the result is 36
    // - 0.25 x 72 = 18, which lowers the model because z points down.
    return 36.0f - ((lo + random.GetFloatInclusive() * (hi - lo)) / 255.0f) * 72.0f;
}

const ZoneLayerModel* LayerPickSubModel(const ZoneLayer& layer, CRandom& random) {
    if (!layer.subModel.file)
        return nullptr;
    // A draw equal to the probability counts as a hit.
    return random.GetFloatInclusive() <= layer.subModel.probability ? &layer.subModel : nullptr;
}

bool FillPlacement(IZnGround& map, uint8_t code, uint32_t zoneFlags, Vec2 position,
                   const ZoneDefinition& definition, const ZoneCollide* collide, uint32_t quality,
                   CRandom& random, PlacementResult* result) {
    ZnPlaceCode placed;
    if (!ZnPlaceBegin(code, definition, quality, random, result, &placed))
        return false;
    const uint32_t fill = LayerFillCount(*placed.layer, quality);
    ASSERTMSG(fill <= MAX_TILING, "fillCount <= MAX_TILING");
    // True, not false: a layer without tiling is valid, and its codes must not be counted as
    // skipped.
    if (!fill || fill > MAX_TILING)
        return true;
    // The pattern is drawn before the count, even though a count of 1 makes no use of it.
    const uint32_t pattern = random.GetRange(0, FILL_PATTERN_COUNT - 1);
    const uint32_t count = random.GetRange(1, fill);
    const ZnFillOffset* offsets = ZnPlaceFillPattern(count, pattern);
    // Pattern offsets already spread the instances, so jitter is switched off for them. The added
    // flag is also stored in the instances.
    const uint32_t flags = offsets ? placed.flags | PLACE_FLAG_NO_JITTER : placed.flags;
    const uint32_t layerFlags = placed.layer->layerFlags;
    // Bits 6 to 8 of the layer flags move to bits 4 to 6 and the mask drops the higher ones. Layer
    // flags 0xC0 give 0x30, and 0x31 with the ground-cover bit; 5 instead of 1 adds
    // PLACE_GROUP_KIND_1.
    placed.group->flags = uint16_t((((layerFlags >> 6) << 4) & 0x7F) |
                                   (placed.layer->kind == ZONE_LAYER_KIND_1 ? 5 : 1));
    const ZnPlaceContext site = {map, ZnPlaceCollide(zoneFlags, collide), random};
    for (uint32_t i = 0; i < count; ++i) {
        const ZnFillOffset offset = offsets ? offsets[i] : ZnFillOffset{0.0f, 0.0f};
        // The position is a corner of the cell, so half a cell leads to its centre.
        // SinglePlacement leaves this out and places around the vertex itself.
        const Vec2 base = {position.x + offset.x + ZN_PLACE_HALF_CELL, position.y + offset.y + ZN_PLACE_HALF_CELL};
        placed.group->instances.Add(ZnPlaceInstance(site, placed, base, flags));
    }
    return true;
}

bool SinglePlacement(IZnGround& map, uint8_t code, uint32_t zoneFlags, Vec2 position,
                     const ZoneDefinition& definition, const ZoneCollide* collide, uint32_t quality,
                     CRandom& random, PlacementResult* result) {
    ZnPlaceCode placed;
    if (!ZnPlaceBegin(code, definition, quality, random, result, &placed))
        return false;
    const ZnPlaceContext site = {map, ZnPlaceCollide(zoneFlags, collide), random};
    const PlacementInstance instance = ZnPlaceInstance(site, placed, position, placed.flags);
    const uint32_t layerFlags = placed.layer->layerFlags;
    // Bit 4 of the layer flags is inverted: when clear, it sets PLACE_GROUP_COLLIDABLE. Bits 5, 7
    // and 8 move down to 3, 5 and 6. Layer flags 0x20 thus give 0x0A.
    placed.group->flags = uint16_t((~(layerFlags >> 3) & 0x02) | ((layerFlags >> 2) & 0x68));
    placed.group->instances.Add(instance);
    if (const ZoneLayerModel* subModel = LayerPickSubModel(*placed.layer, random)) {
        // The sub-model joins the main model instead of replacing it, with the same position,
        // rotation and scale.
        PlacementInstance second = instance;
        second.file = subModel->file;
        if (layerFlags & ZONE_LAYER_FLAG_GREY_SUBMODEL)
            second.flags |= PLACE_FLAG_GREY;
        placed.group->instances.Add(second);
    }
    return true;
}

void PlaceZone(const CIZone& zone, int32_t chunkX, int32_t chunkY, const ZnPlaceSource& source,
               PlacementResult* result) {
    const ZnVertRect chunk = ChunkVertexRect(chunkX, chunkY);
    const ZnVertRect& rect = zone.m_vertRect;
    // Upper edges are exclusive: a chunk from 32 to 64 and a zone from 40 to 100 share 40 to 63.
    // An empty cut returns before result is resized.
    const ZnVertRect cut = {std::max(chunk.x0, rect.x0), std::max(chunk.y0, rect.y0), std::min(chunk.x1, rect.x1),
                            std::min(chunk.y1, rect.y1)};
    if (cut.x0 >= cut.x1 || cut.y0 >= cut.y1)
        return;
    CRandom random(zone.seed);
    const ZoneDefinition& definition = *source.definitions->FindDefinition(zone.defToken);
    result->resize(definition.layers.Count());
    const bool hasCollide = (zone.flags & ZONE_FLAG_COLLIDE_DATA) != 0;
    uint32_t cursor = 0;
    if (hasCollide) {
        // Chunks are numbered row by row within the zone's chunk rectangle. With 3 columns and an
        // origin of (4, 10), chunk (5, 11) is 1 x 3 + 1 = 4. An index past collideStart puts the
        // cursor at the end, so the chunk's non-zero codes are all skipped and counted.
        const uint32_t chunkIndex = (uint32_t(chunkY) - zone.m_chunkRect.y0) * zone.ChunkColumns() +
                                    (uint32_t(chunkX) - zone.m_chunkRect.x0);
        cursor = chunkIndex < zone.collideStart.Count() ? zone.collideStart[chunkIndex] : zone.collide.Count();
    }
    uint8_t codes[ZONE_CHUNK_VERTICES];
    uint32_t skipped = 0;
    for (int32_t y = cut.y0; y < cut.y1; ++y) {
        const uint32_t row = uint32_t(y - rect.y0);
        // Columns are relative to the zone, while codes is filled from index 0 for the cut's first
        // column, hence the x - cut.x0 below.
        DecodeRow(zone, row, uint32_t(cut.x0 - rect.x0), uint32_t(cut.x1 - rect.x0), codes);
        for (int32_t x = cut.x0; x < cut.x1; ++x) {
            const uint32_t col = uint32_t(x - rect.x0);
            const Vec2 position = VertexPosition(zone, x, y);
            // Row and column count from the zone's corner, not the chunk's, so a vertex gets its
            // seed regardless of the chunk being built.
            random.Seed(ZnPlaceSeed(row, col, VertexIndex(zone, x, y), zone.seed));
            const uint8_t code = codes[x - cut.x0];
            if (!code)
                continue;
            const ZoneCollide* collide = hasCollide && cursor < zone.collide.Count() ? &zone.collide[cursor] : nullptr;
            const auto place = ZnCodeIsFill(code) ? FillPlacement : SinglePlacement;
            const bool placed = (!hasCollide || collide) && place(*source.ground, code, zone.flags, position,
                                                                   definition, collide, source.quality, random, result);
            skipped += placed ? 0 : 1;
            // Collide records run in step with the non-zero codes, so the cursor moves on for a
            // skipped code too; otherwise later codes would read their neighbours' records.
            ++cursor;
        }
    }
    ZnPlaceReportSkipped("zone", zone.id, skipped);
}

void PlacePage(const ZonePage& page, IZnGround& map, const ZoneDefinition& definition, uint32_t quality,
               PlacementResult* result) {
    CRandom random(page.seed);
    result->resize(definition.layers.Count());
    const MathRect bounds = map.GetBounds();
    const uint32_t count = std::min(page.codes.Count(), ZONE_PAGE_CODES);
    uint32_t skipped = 0;
    for (uint32_t e = 0; e < ZONE_PAGE_SIDE; ++e) {
        for (uint32_t i = 0; i < ZONE_PAGE_SIDE; ++i) {
            const uint32_t index = ZONE_PAGE_SIDE * e + i;
            // Cells past the stored codes read as empty.
            const uint8_t code = index < count ? page.codes[index] : 0;
            if (!code)
                continue;
            random.Seed(ZnPlaceSeed(e, i, index, page.seed));
            // The page's chunk is counted from the map's lower bounds, and the cell from that
            // chunk's corner.
            const Vec2 position = {bounds.x0 + ZONE_VERTEX_UNITS * float(i) + ZONE_CHUNK_UNITS * float(page.chunkX),
                                   bounds.y0 + ZONE_VERTEX_UNITS * float(e) + ZONE_CHUNK_UNITS * float(page.chunkY)};
            // Zone flags of 0 mean no collide data, so a page takes heights and normals from the
            // map.
            if (!FillPlacement(map, code, 0, position, definition, nullptr, quality, random, result))
                ++skipped;
        }
    }
    ZnPlaceReportSkipped("page of definition", page.token, skipped);
}

}  // namespace MapZone
