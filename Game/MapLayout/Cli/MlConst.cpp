/*
 * Answers questions about the map layout: where a map, floor or point of interest sits in it, how
 * positions convert between a map's coordinates and its continent's, and which floor an area lies
 * on. Nothing is kept between calls; the content, the mission's current map and the area module
 * are asked afresh, so answers follow a map change at once. Lookups walk continents, floors,
 * regions and maps in order and stop at the first match. Conversions get their rectangles through
 * that same walk and use a fallback pair when it yields none, while floor answers fall back to the
 * current map's default floor.
 */
#include "Game/MapLayout/Cli/MlConst.h"

#include "Core/Common/Assert.h"
#include "Engine/Map/Area/Area.h"
#include "Engine/Map/MapModuleApi.h"
#include "Game/Content/ContentContext.h"
#include "Game/MapLayout/Cli/MlCliContext.h"
#include "Game/Mission/MsCli.h"

#include <cmath>

namespace {

using MapLayoutClient::MAP_LAYOUT_AREA_NONE;

enum : uint32_t {
    ML_CONTENT_TYPE_MAP_LAYOUT = 21,
    // Every area flag allowed.
    ML_AREA_FLAGS_ALL = 0xFFFFFFFF,
};

// The cursor starts at 0, so this is the first layout the content hands out; any further one is
// ignored. Null without content or without a layout.
const Content::IMapLayoutDef* MlConstLayout() {
    const Content::CContext* content = CnContextGet();
    uint32_t cursor = 0;
    const Content::IContentDef* def = content ? content->GetNext(ML_CONTENT_TYPE_MAP_LAYOUT, &cursor) : nullptr;
    return static_cast<const Content::IMapLayoutDef*>(def);
}

const Content::IMapDef* MlConstMapDef(uint32_t mapId) {
    const Content::CContext* content = CnContextGet();
    return content ? content->GetMap(mapId) : nullptr;
}

// The layout's continent that holds the map id, or null.
const Content::IMapLayoutContinent* MlConstContinentOf(const Content::IMapLayoutDef* layout, uint32_t mapId,
                                                       const Content::IMapLayoutMap** mapOut = nullptr) {
    // The first continent with the map wins. mapOut is written on a hit and left alone otherwise,
    // so callers set it to null beforehand.
    for (uint32_t c = 0; c < layout->GetContinentCount(); ++c) {
        const Content::IMapLayoutContinent* continent = layout->GetContinent(c);
        ASSERTMSG(continent, "mapLayoutContinent != NULL");
        const Content::IMapLayoutMap* map = continent ? MlConstFindMapInContinent(continent, mapId) : nullptr;
        if (map) {
            if (mapOut)
                *mapOut = map;
            return continent;
        }
    }
    return nullptr;
}

// 0 stands for no current map; the lookups below then go on to their fallbacks.
uint32_t MlConstCurrentMapId() {
    const Content::IMapDef* mapDef = MsCliGetMapDef();
    return mapDef ? mapDef->GetDataId() : 0;
}

// A rectangle (x0, y0, x1, y1) with finite corners and a positive width
// and height.
bool MlConstRectHasArea(const float rect[4]) {
    // An infinite corner could pass the comparison below and turn the conversions' results into
    // NaN, so it is refused here.
    for (unsigned i = 0; i < 4; ++i) {
        if (!std::isfinite(rect[i]))
            return false;
    }
    // Strict comparisons keep the conversions' divisors above zero: a continent rectangle of
    // 3,1,9,1 has width 6 but height 0 and is refused.
    return rect[2] > rect[0] && rect[3] > rect[1];
}

// The map and continent rectangles of the map id; the fallback pair when
// the layout lacks the map or either rectangle is empty.
struct MlConstRects {
    float map[4];
    float continent[4];
};

MlConstRects MlConstRectsOf(uint32_t mapId) {
    MlConstRects rects;
    const Content::IMapLayoutMap* map = MlConstFindMap(mapId, nullptr);
    const Content::ContentFloat4* mapRect = map ? map->GetMapRect() : nullptr;
    if (mapRect) {
        const int64_t* continentRect = map->GetContinentRectColor();
        for (unsigned i = 0; i < 4; ++i) {
            rects.map[i] = mapRect->v[i];
            rects.continent[i] = float(continentRect[i]);
        }
        // Both rectangles must hold, since one converts into the other. A good map rectangle
        // beside an empty continent rectangle is given up too, because scaling it against the
        // fallback continent rectangle would mix unrelated pairs.
        if (MlConstRectHasArea(rects.map) && MlConstRectHasArea(rects.continent))
            return rects;
    }
    for (unsigned i = 0; i < 4; ++i) {
        rects.map[i] = MAP_LAYOUT_FALLBACK_MAP_RECT[i];
        rects.continent[i] = MAP_LAYOUT_FALLBACK_CONTINENT_RECT[i];
    }
    return rects;
}

int32_t MlConstDefaultFloor() {
    const Content::IMapDef* mapDef = MlConstMapDef(MlConstCurrentMapId());
    return mapDef ? mapDef->GetWorldMapFloorDefault() : 0;
}

}  // namespace

// Lets a caller ask first: without a layout, MlConstGetCurrentContinent asserts.
bool MlConstHasLayout() {
    return MlConstLayout() != nullptr;
}

const Content::IMapLayoutContinent* MlConstGetCurrentContinent() {
    const Content::IMapLayoutDef* layout = MlConstLayout();
    ASSERTMSG(layout, "mapLayoutDef != NULL");
    if (!layout)
        return nullptr;
    // A current map that the layout lacks, or no current map, leads to the continent of the
    // fallback map instead. Null is left for a layout that holds neither.
    if (const Content::IMapLayoutContinent* continent = MlConstContinentOf(layout, MlConstCurrentMapId()))
        return continent;
    if (const Content::IMapLayoutContinent* continent = MlConstContinentOf(layout, MAP_LAYOUT_FALLBACK_MAP_ID))
        return continent;
    ASSERT_ALWAYS("Unable to find map layout.");
    return nullptr;
}

const Content::IMapLayoutMap* MlConstFindMapInContinent(const Content::IMapLayoutContinent* continent,
                                                        uint32_t mapId) {
    const Content::IMapDef* mapDef = MlConstMapDef(mapId);
    if (!continent || !mapDef)
        return nullptr;
    for (uint32_t f = 0; f < continent->GetFloorCount(); ++f) {
        const Content::IMapLayoutContinentFloor* floor = continent->GetFloor(f);
        ASSERTMSG(floor, "continentFloor != NULL");
        // The null test sits in the loop condition, so a missing floor is reported once and
        // skipped while the search goes on; regions are treated the same way.
        for (uint32_t r = 0; floor && r < floor->GetRegionCount(); ++r) {
            const Content::IMapLayoutRegion* region = floor->GetRegion(r);
            ASSERTMSG(region, "mapLayoutRegion != NULL");
            for (uint32_t m = 0; region && m < region->GetMapCount(); ++m) {
                const Content::IMapLayoutMap* map = region->GetMap(m);
                ASSERTMSG(map, "mapLayoutMap != NULL");
                // GetName yields the map's definition, not a text, so this compares pointers into
                // the same content.
                if (map && map->GetName() == mapDef)
                    return map;
            }
        }
    }
    return nullptr;
}

const Content::IMapLayoutMap* MlConstFindMap(uint32_t mapId, bool* inCurrentContinent) {
    const Content::IMapLayoutDef* layout = MlConstLayout();
    const Content::IMapLayoutMap* map = nullptr;
    const Content::IMapLayoutContinent* continent = layout ? MlConstContinentOf(layout, mapId, &map) : nullptr;
    // Written on a miss too, as false. The current continent is looked up after a hit, so a miss
    // without a layout doesn't set off its assertion.
    if (inCurrentContinent)
        *inCurrentContinent = continent && continent == MlConstGetCurrentContinent();
    return map;
}

const Content::IMapLayoutPointOfInterest* MlConstFindPointOfInterest(uint32_t pointOfInterestId,
                                                                     bool* inCurrentContinent) {
    const Content::IMapLayoutDef* layout = MlConstLayout();
    for (uint32_t c = 0; layout && c < layout->GetContinentCount(); ++c) {
        const Content::IMapLayoutContinent* continent = layout->GetContinent(c);
        for (uint32_t f = 0; continent && f < continent->GetFloorCount(); ++f) {
            const Content::IMapLayoutContinentFloor* floor = continent->GetFloor(f);
            for (uint32_t r = 0; floor && r < floor->GetRegionCount(); ++r) {
                const Content::IMapLayoutRegion* region = floor->GetRegion(r);
                for (uint32_t m = 0; region && m < region->GetMapCount(); ++m) {
                    const Content::IMapLayoutMap* map = region->GetMap(m);
                    for (uint32_t p = 0; map && p < map->GetPointOfInterestCount(); ++p) {
                        const Content::IMapLayoutPointOfInterest* poi = map->GetPointOfInterest(p);
                        const Content::IPointOfInterestDef* poiDef = poi ? poi->GetName() : nullptr;
                        if (!poiDef || poiDef->GetDataId() != pointOfInterestId)
                            continue;
                        // Unlike in MlConstFindMap, the flag is written on a hit alone; after a
                        // null result it keeps the caller's value.
                        if (inCurrentContinent)
                            *inCurrentContinent = continent == MlConstGetCurrentContinent();
                        return poi;
                    }
                }
            }
        }
    }
    return nullptr;
}

// Searches the current continent alone, so a floor id that exists on another continent gives null.
const Content::IMapLayoutContinentFloor* MlConstGetFloor(int32_t floorId) {
    const Content::IMapLayoutContinent* continent = MlConstGetCurrentContinent();
    for (uint32_t f = 0; continent && f < continent->GetFloorCount(); ++f) {
        const Content::IMapLayoutContinentFloor* floor = continent->GetFloor(f);
        if (floor && floor->GetFloor() == floorId)
            return floor;
    }
    return nullptr;
}

// Inverse of MlConstMapToContinent, apart from rounding. Positions outside the rectangle are
// extrapolated, not clamped, and z passes through unscaled.
void MlConstContinentToMap(Vec3* out, const Vec3& in, uint32_t mapId) {
    const MlConstRects r = MlConstRectsOf(mapId);
    const float x = r.map[0] + (in.x - r.continent[0]) / (r.continent[2] - r.continent[0]) * (r.map[2] - r.map[0]);
    // y runs the opposite way on the continent, hence the distance from its far edge. With map
    // 0,0,4800,4800 and continent 1000,1000,1200,1200, y 1150 gives (1200 - 1150) / 200 * 4800 =
    // 1200.
    const float y = r.map[1] + (r.continent[3] - in.y) / (r.continent[3] - r.continent[1]) * (r.map[3] - r.map[1]);
    *out = {x, y, in.z};
}

void MlConstMapToContinent(Vec2* out, const Vec2& in, uint32_t mapId) {
    const MlConstRects r = MlConstRectsOf(mapId);
    const float u = (in.x - r.map[0]) / (r.map[2] - r.map[0]);
    // The same rectangles forwards: map point (2400, 1200) has u 0.5 and v 0.25, giving continent
    // x 1000 + 0.5 * 200 = 1100 and y 1200 - 0.25 * 200 = 1150.
    const float v = (in.y - r.map[1]) / (r.map[3] - r.map[1]);
    *out = {r.continent[0] + u * (r.continent[2] - r.continent[0]),
            r.continent[3] - v * (r.continent[3] - r.continent[1])};
}

void MlConstMapToContinent(Vec3* out, const Vec3& in, uint32_t mapId) {
    Vec2 flat;
    MlConstMapToContinent(&flat, Vec2{in.x, in.y}, mapId);
    *out = {flat.x, flat.y, in.z};
}

// An area with any of excludeFlags is passed over, so another area at the same position can be
// found instead.
uint64_t MlConstGetAreaAt(const Vec3& position, uint32_t excludeFlags) {
    IAreaContext* areas = MapThunkGetArea();
    return areas ? areas->FindAreaAt(position, ML_AREA_FLAGS_ALL, excludeFlags) : MAP_LAYOUT_AREA_NONE;
}

int32_t MlConstGetAreaFloor(uint32_t* flagsOut, uint64_t areaId) {
    AreaData area;
    IAreaContext* areas = areaId == MAP_LAYOUT_AREA_NONE ? nullptr : MapThunkGetArea();
    if (areas)
        areas->GetAreaData(areaId, &area);
    // Filled before the floor is chosen, so the caller gets the flags even when the default floor
    // is returned. Without a lookup they are those of a fresh AreaData.
    if (flagsOut)
        *flagsOut = area.flags;
    // The flag overrides the area's own floor: on a map whose default floor is 2, a flagged area
    // with floor 5 answers 2.
    if (!areas || (area.flags & MapLayoutClient::MAP_LAYOUT_AREA_FLAG_DEFAULT_FLOOR))
        return MlConstDefaultFloor();
    return area.floor;
}

int32_t MlConstGetFloorAt(const Vec3& position, uint32_t excludeFlags) {
    return MlConstGetAreaFloor(nullptr, MlConstGetAreaAt(position, excludeFlags));
}
