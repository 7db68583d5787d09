#pragma once
// The world-map data manager: the flat records the world-map renderer
// draws (floors, maps, sectors, interiors, the image files of each detail
// level), built from the map layout of the current continent, and the set
// of discovered sectors kept in step with the sector context. One static
// manager; its listeners (the render managers) hear when the discovered set
// changes. Client context thread only.
//
// Rectangles of continent pixels follow the renderer (WorldMapRenderer.h):
// floor rectangles are MathRect {left, bottom, right, top} with y up; a
// map's continentRect is MathRectU {left, top, right, bottom} with y down.
// The records belong to the manager and stay valid until the continent
// changes; users only read them (the renderer fills the sectors' mask
// bounding boxes when it selects their floor).

#include "Core/Basics/Math.h"
#include "Core/Basics/MathRect.h"
#include "Core/Collections/Array.h"

#include <cstdint>

// A rectangle of mask pixels (x right, y down), exclusive of nothing: the
// renderer keeps min and max of converted points; an empty one is
// (INT32_MAX, INT32_MAX, INT32_MIN, INT32_MIN).
struct WorldMapMaskRect {
    int32_t left, top, right, bottom;
    bool operator==(const WorldMapMaskRect&) const = default;
};

struct WorldMapSectorRecord {
    const Vec2* points;  // the polygon in map units
    uint32_t pointCount;
    mutable WorldMapMaskRect maskBounds;
    uint32_t bitIndex;  // the sector definition's id
};

struct WorldMapMapRecord {
    MathRect mapRect;        // world units of the map: left, bottom, right, top
    MathRectU continentRect;  // floor pixels: x0 left, y0 top, x1 right, y1 bottom
    const WorldMapSectorRecord* sectors;
    uint32_t sectorCount;
    uint32_t mapId;
};

struct WorldMapInteriorRecord {
    const char16_t* filename;  // a paged image table
    uint64_t key;
    float scale;  // overlay pixels per continent pixel
};

// The two images of a detail level: A the artwork, B the overlay image.
struct WorldMapLayerImages {
    const char16_t* fileA;
    uint32_t widthA, heightA;
    const char16_t* fileB;
    uint32_t widthB, heightB;
};

enum : uint32_t {
    WORLD_MAP_DETAIL_LEVELS = 4,
    WORLD_MAP_CLOUD_LAYERS = 2,
};

struct WorldMapFloorRecord {
    MathRect clampedView;  // continent pixels, y up
    uint32_t width, height;  // the full-resolution artwork
    const WorldMapInteriorRecord* interiors;
    uint32_t interiorCount;
    // Level 0: W x H and W/2 x H/2; level 1: W/2 x H/2 both; level 2: W/4;
    // level 3: W/8.
    WorldMapLayerImages layerImages[WORLD_MAP_DETAIL_LEVELS];
    // The overview pair, both at W/32 x H/32.
    WorldMapLayerImages coverageImages;
    const WorldMapMapRecord* maps;
    uint32_t mapCount;
    const char16_t* fogImage;  // null when the floor has none
    const char16_t* cloudImages[WORLD_MAP_CLOUD_LAYERS];
    int32_t floorId;
};

struct WorldMapContinentRecord {
    const WorldMapFloorRecord* floors;
    uint32_t floorCount;
};

// What the renderer shows as discovered: bit n of the words for sector id
// n, and the map the player is on (null while none is known).
struct WorldMapDiscoveredState {
    TFArray<uint32_t> bits;
    const WorldMapMapRecord* map = nullptr;
};

namespace Ui::WorldMapManagers {

class IWorldMapDataManagerNotify {
public:
    // The discovered sectors changed (WorldMapDataGetDiscoveredState).
    virtual void OnDiscoveredStateChanged() = 0;

protected:
    ~IWorldMapDataManagerNotify() = default;
};

}  // namespace Ui::WorldMapManagers

// The records of the map layout's current continent, rebuilt when it
// changed since the last build (the first build subscribes to the sector
// context); null while there is no current continent.
const WorldMapContinentRecord* WorldMapDataGetContinent();
// The map of the floor, cached; a map no floor holds answers the first map
// of the first floor with maps (cached under the asked key), and null when
// no floor has maps or there is no continent.
const WorldMapMapRecord* WorldMapDataGetMap(int32_t floorId, uint32_t mapId);
// The discovered state, after following the mission context's current map
// (its record on the floor, and the bits refilled from the sector context
// when it changed).
const WorldMapDiscoveredState& WorldMapDataGetDiscoveredState(int32_t floorId);
// Sets the bit of every id and tells the listeners (the map cinematic's
// reveal).
void WorldMapDataSetDiscoveredSectors(const uint32_t* ids, uint32_t count);
// Refills the bits from the sector context and tells the listeners.
void WorldMapDataRefreshDiscovered();
// A listener already listed is not listed again; removing one not listed
// does nothing.
void WorldMapDataAddListener(Ui::WorldMapManagers::IWorldMapDataManagerNotify* listener);
void WorldMapDataRemoveListener(Ui::WorldMapManagers::IWorldMapDataManagerNotify* listener);
// Drops the records, the cache and the bits and leaves the sector context
// (the exit; tests restore a clean manager with it).
void WorldMapDataShutdown();
