#pragma once
// Queries of the static map layout (the content's first map layout
// definition: continents, their floors, regions, maps and points of
// interest) and of the current map's areas. No state of their own; client
// context thread only.
//
// Coordinates: a layout map has a map rectangle (world units) and a
// continent rectangle (continent units); the continent's y axis runs
// opposite to the map's. A map the layout lacks, or one whose rectangles
// are empty, converts through the fallback pair MAP_LAYOUT_FALLBACK_MAP_RECT
// and MAP_LAYOUT_FALLBACK_CONTINENT_RECT (24 world units per continent unit).

#include "Core/Basics/Math.h"

#include <cstdint>

namespace Content {
class IMapLayoutContinent;
class IMapLayoutContinentFloor;
class IMapLayoutMap;
class IMapLayoutPointOfInterest;
}  // namespace Content

// The map that stands in when the current one is in no continent.
inline constexpr uint32_t MAP_LAYOUT_FALLBACK_MAP_ID = 15;
// x0, y0, x1, y1.
inline constexpr float MAP_LAYOUT_FALLBACK_MAP_RECT[4] = {-43008.0f, -27648.0f, 43008.0f, 30720.0f};
inline constexpr float MAP_LAYOUT_FALLBACK_CONTINENT_RECT[4] = {9856.0f, 11648.0f, 13440.0f, 14080.0f};

// Whether content has a map layout definition (no report).
bool MlConstHasLayout();
// The continent holding the current map, else the one holding map 15, else
// null (reported).
const Content::IMapLayoutContinent* MlConstGetCurrentContinent();
// The continent's layout map of the map id (floors, regions, maps in index
// order; the first wins), or null.
const Content::IMapLayoutMap* MlConstFindMapInContinent(const Content::IMapLayoutContinent* continent,
                                                        uint32_t mapId);
// The first continent's layout map of the map id, or null. When given,
// *inCurrentContinent tells whether that continent is the current one
// (false when not found).
const Content::IMapLayoutMap* MlConstFindMap(uint32_t mapId, bool* inCurrentContinent);
// The first layout point of interest whose definition has the id, or null;
// *inCurrentContinent is written only when one is found.
const Content::IMapLayoutPointOfInterest* MlConstFindPointOfInterest(uint32_t pointOfInterestId,
                                                                     bool* inCurrentContinent);
// The current continent's floor of the floor id, or null.
const Content::IMapLayoutContinentFloor* MlConstGetFloor(int32_t floorId);

// Continent position to map coordinates (z copied).
void MlConstContinentToMap(Vec3* out, const Vec3& in, uint32_t mapId);
// Map position to continent coordinates.
void MlConstMapToContinent(Vec2* out, const Vec2& in, uint32_t mapId);
void MlConstMapToContinent(Vec3* out, const Vec3& in, uint32_t mapId);

// The current map's area at the position (every area flag allowed, the
// excluded ones left out); MapLayoutClient::MAP_LAYOUT_AREA_NONE without a
// map or an area there.
uint64_t MlConstGetAreaAt(const Vec3& position, uint32_t excludeFlags);
// The floor of an area: the area's own, or the current map's default floor
// for no area or an area of flag MAP_LAYOUT_AREA_FLAG_DEFAULT_FLOOR (0 when
// content has no current map). *flagsOut (may be null) gets the area's
// flags, 0 for no area.
int32_t MlConstGetAreaFloor(uint32_t* flagsOut, uint64_t areaId);
int32_t MlConstGetFloorAt(const Vec3& position, uint32_t excludeFlags);
