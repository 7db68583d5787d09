/*
 * Turns the current continent's map layout into flat arrays of floor, map, sector and interior
 * records, and keeps a bit set of discovered sectors beside them. Asking for the continent or for
 * a map first checks which continent is current and rebuilds the records when it changed, which
 * also empties the map cache. The first build that finds a sector context subscribes to it;
 * reveals and resets then update the bits and notify the listeners. The free functions at the end
 * forward to one static manager that holds all this state.
 */
#include "Game/Ui/Services/WorldMapManagers/WorldMapManagers.h"

#include "Core/Collections/TagList.h"
#include "Core/Common/Assert.h"
#include "Game/Content/ContentContext.h"
#include "Game/MapLayout/Cli/MlConst.h"
#include "Game/Mission/MsCli.h"
#include "Game/Sector/Cli/SctCliContext.h"

#include <algorithm>
#include <unordered_map>

namespace Ui::WorldMapManagers {

namespace {

enum : uint32_t {
    WORLD_MAP_CONTENT_TYPE_MAP_LAYOUT = 21,
};

// The map layout's current continent; null (without the layout's
// assertion) while the content holds no map layout.
const Content::IMapLayoutContinent* CurrentContinent() {
    const Content::CContext* content = CnContextGet();
    uint32_t cursor = 0;
    // GetNext serves only as a probe here: its result is dropped, and what counts is whether an
    // entry of this type exists at all.
    if (!content || !content->GetNext(WORLD_MAP_CONTENT_TYPE_MAP_LAYOUT, &cursor)) {
        return nullptr;
    }
    return MlConstGetCurrentContinent();
}

// Folds a null and an empty string into nullptr, so that a reader of the records has one test for
// "no image". The pointer is the content's own string, not a copy.
const char16_t* FileOrNull(const CStrPtr& file) {
    return file.m_str && file.m_str[0] ? file.m_str : nullptr;
}

uint32_t Clamp32(int32_t value) {
    return value > 0 ? static_cast<uint32_t>(value) : 0;
}

// The 64-bit overload saturates at both ends: -1 becomes 0 and 2^32 becomes UINT32_MAX instead of
// wrapping to 0.
uint32_t Clamp32(int64_t value) {
    return static_cast<uint32_t>(std::clamp<int64_t>(value, 0, UINT32_MAX));
}

// The records of one continent: every array is filled completely before
// the records point into it, so no pointer is taken of a growing array.
struct CContinentRecords {
    // Spans hold indices, which stay right while the arrays grow. Entry i of a span array belongs
    // to entry i of its record array, so the two must be added to together.
    struct MapSpan {
        uint32_t sectorFirst, sectorCount;
    };
    // No count is needed here because the sector record carries pointCount itself.
    struct SectorSpan {
        uint32_t pointFirst;
    };
    struct FloorSpan {
        uint32_t mapFirst, mapCount, interiorFirst, interiorCount;
    };

    TFArray<WorldMapFloorRecord> floors;
    TFArray<FloorSpan> floorSpans;
    TFArray<WorldMapMapRecord> maps;
    TFArray<MapSpan> mapSpans;
    TFArray<WorldMapSectorRecord> sectors;
    TFArray<SectorSpan> sectorSpans;
    TFArray<Vec2> points;
    TFArray<WorldMapInteriorRecord> interiors;
    WorldMapContinentRecord continent{};

    // Turns the spans into pointers, once, after the last record was added; a later Add could move
    // an array and leave these pointers dangling. An empty span yields nullptr, because its first
    // index may equal the array's count: a last map without sectors, after two sectors in all, has
    // sectorFirst 2.
    void Link() {
        for (unsigned i = 0; i < sectors.Count(); ++i) {
            sectors[i].points = sectors[i].pointCount ? &points[sectorSpans[i].pointFirst] : nullptr;
        }
        for (unsigned i = 0; i < maps.Count(); ++i) {
            maps[i].sectors = mapSpans[i].sectorCount ? &sectors[mapSpans[i].sectorFirst] : nullptr;
        }
        for (unsigned i = 0; i < floors.Count(); ++i) {
            const FloorSpan& span = floorSpans[i];
            floors[i].maps = span.mapCount ? &maps[span.mapFirst] : nullptr;
            floors[i].interiors = span.interiorCount ? &interiors[span.interiorFirst] : nullptr;
        }
        continent = {floors.Count() ? floors.Ptr() : nullptr, floors.Count()};
    }
};

// Converts the content's rectangle (left, top, right, bottom with y down) to y up and cuts it to
// the floor. With a height of 4096, top 200 and bottom 3000 become y0 = 4096 - 3000 = 1096 and y1
// = 4096 - 200 = 3896. No rectangle, or one of four zeros, means the whole floor.
MathRect ClampedViewOf(const Content::IMapLayoutContinentFloor& def, uint32_t width, uint32_t height) {
    const float w = static_cast<float>(width);
    const float h = static_cast<float>(height);
    const Content::ContentInt4* view = def.GetClampView();
    if (!view || (view->v[0] == 0 && view->v[1] == 0 && view->v[2] == 0 && view->v[3] == 0)) {
        return {0.0f, 0.0f, w, h};
    }
    const float left = static_cast<float>(view->v[0]);
    const float top = static_cast<float>(view->v[1]);
    const float right = static_cast<float>(view->v[2]);
    const float bottom = static_cast<float>(view->v[3]);
    // Cutting can turn a rectangle inside out: on a floor 4096 wide, a left of 5000 gives x0 =
    // 5000 and x1 = 4096 at most, which the check below catches.
    MathRect rect{std::max(left, 0.0f), std::max(h - bottom, 0.0f), std::min(w, right), std::min(h, h - top)};
    const bool valid = rect.x0 <= rect.x1 && rect.y0 <= rect.y1;
    ASSERTMSG(valid, "MathRectIsValid(dataFloor->clampedView)");
    if (!valid) {
        rect = {0.0f, 0.0f, w, h};  // content cannot leave the view without a floor
    }
    return rect;
}

// Reads the width and height from the record, so the caller must have set them. The shifts round
// down: a side of 8192 gives 256 for the overview pair, and a side below 32 gives 0.
void FillImages(WorldMapFloorRecord* floor, const Content::IMapLayoutContinentFloor& def) {
    const uint32_t w = floor->width;
    const uint32_t h = floor->height;
    // Levels 0 and 1 share this overlay image, at half the floor's size in both.
    const char16_t* halfB = FileOrNull(def.GetFileMapParchment());
    floor->layerImages[0] = {FileOrNull(def.GetFileSectorSatellite()), w, h, halfB, w >> 1, h >> 1};
    floor->layerImages[1] = {FileOrNull(def.GetFileMapSatellite()), w >> 1, h >> 1, halfB, w >> 1, h >> 1};
    floor->layerImages[2] = {FileOrNull(def.GetFileRegionSatellite()), w >> 2, h >> 2,
                             FileOrNull(def.GetFileRegionParchment()), w >> 2, h >> 2};
    floor->layerImages[3] = {FileOrNull(def.GetFileContinentSatellite()), w >> 3, h >> 3,
                             FileOrNull(def.GetFileContinentParchment()), w >> 3, h >> 3};
    floor->coverageImages = {FileOrNull(def.GetFileBackdropSatellite()), w >> 5, h >> 5,
                             FileOrNull(def.GetFileBackdropParchment()), w >> 5, h >> 5};
    floor->fogImage = FileOrNull(def.GetFileUnderground());
    floor->cloudImages[0] = FileOrNull(def.GetFileCloudsHigh());
    floor->cloudImages[1] = FileOrNull(def.GetFileCloudsLow());
}

// Appends one map with its sectors, points and interiors. The pointers in the records stay null
// until Link runs.
void AddMap(CContinentRecords* out, const Content::IMapLayoutMap& def) {
    WorldMapMapRecord map{};
    const Content::IMapDef* mapDef = def.GetName();
    map.mapId = mapDef ? mapDef->GetDataId() : 0;
    if (const Content::ContentFloat4* rect = def.GetMapRect()) {
        map.mapRect = {rect->v[0], rect->v[1], rect->v[2], rect->v[3]};
    }
    const int64_t* continentRect = def.GetContinentRectColor();
    map.continentRect = {Clamp32(continentRect[0]), Clamp32(continentRect[1]), Clamp32(continentRect[2]),
                         Clamp32(continentRect[3])};
    // Taken before the loop adds anything, so sectorFirst is the index of this map's first sector.
    const CContinentRecords::MapSpan span{out->sectors.Count(), def.GetSectorCount()};
    for (uint32_t s = 0; s < def.GetSectorCount(); ++s) {
        const Content::IMapLayoutSector* sectorDef = def.GetSector(s);
        WorldMapSectorRecord sector{};
        sector.maskBounds = {INT32_MAX, INT32_MAX, INT32_MIN, INT32_MIN};
        const Content::ISectorDef* named = sectorDef ? sectorDef->GetName() : nullptr;
        sector.bitIndex = named ? named->GetDataId() : 0;
        const uint32_t first = out->points.Count();
        for (uint32_t p = 0; sectorDef && p < sectorDef->GetVerticesCount(); ++p) {
            const Content::ContentFloat2 point = sectorDef->GetVertices(p);
            out->points.Add({point.v[0], point.v[1]});
        }
        sector.pointCount = out->points.Count() - first;
        // A sector is added even when its definition is null, with id 0 and no points, so the
        // number added always matches GetSectorCount.
        out->sectors.Add(sector);
        out->sectorSpans.Add({first});
    }
    map.sectorCount = span.sectorCount;
    out->maps.Add(map);
    out->mapSpans.Add(span);
    for (uint32_t i = 0; i < def.GetInteriorColorCount(); ++i) {
        const Content::IMapLayoutInteriorColor* interior = def.GetInteriorColor(i);
        // Null interiors are skipped, unlike sectors; AddFloor therefore counts interiors by how
        // far the array grew.
        if (interior) {
            out->interiors.Add({FileOrNull(interior->GetFileColor()), interior->GetId(), interior->GetRatio()});
        }
    }
}

// Flattens the floor's regions: the maps of all its regions lie one after another in the shared
// array, and so do the interiors of those maps.
void AddFloor(CContinentRecords* out, const Content::IMapLayoutContinentFloor& def) {
    WorldMapFloorRecord floor{};
    const Content::ContentInt2 dims = def.GetDimsTexture();
    floor.width = Clamp32(dims.v[0]);
    floor.height = Clamp32(dims.v[1]);
    floor.floorId = def.GetFloor();
    floor.clampedView = ClampedViewOf(def, floor.width, floor.height);
    FillImages(&floor, def);
    CContinentRecords::FloorSpan span{out->maps.Count(), 0, out->interiors.Count(), 0};
    for (uint32_t r = 0; r < def.GetRegionCount(); ++r) {
        const Content::IMapLayoutRegion* region = def.GetRegion(r);
        for (uint32_t m = 0; region && m < region->GetMapCount(); ++m) {
            if (const Content::IMapLayoutMap* map = region->GetMap(m)) {
                AddMap(out, *map);
            }
        }
    }
    // Measured from the array instead of summed from the regions, because null regions and null
    // maps add nothing.
    span.mapCount = out->maps.Count() - span.mapFirst;
    span.interiorCount = out->interiors.Count() - span.interiorFirst;
    floor.mapCount = span.mapCount;
    floor.interiorCount = span.interiorCount;
    out->floors.Add(floor);
    out->floorSpans.Add(span);
}

class CWorldMapDataManager final : public SectorClient::ISectorNotify {
public:
    ~CWorldMapDataManager() { Shutdown(); }

    // Continents are compared by address, so repeated calls return the same records. The result
    // points into m_records and dies with the next Build or Shutdown.
    const WorldMapContinentRecord* GetContinent() {
        const Content::IMapLayoutContinent* current = CurrentContinent();
        if (current != m_continentDef || (!m_records && current)) {
            Build(current);
        }
        return m_records ? &m_records->continent : nullptr;
    }

    const WorldMapMapRecord* GetMap(int32_t floorId, uint32_t mapId) {
        // Must come before the cache lookup even when the key is cached: a continent change clears
        // the cache here, and without that the lookup could return a pointer into deleted records.
        const WorldMapContinentRecord* continent = GetContinent();
        // The floor takes the high 32 bits and the map the low ones: floor 1, map 15 gives
        // 0x10000000F.
        const uint64_t key = (static_cast<uint64_t>(static_cast<uint32_t>(floorId)) << 32) | mapId;
        if (auto found = m_mapCache.find(key); found != m_mapCache.end()) {
            return found->second;
        }
        ASSERTMSG(continent, "m_dataContinent != NULL");
        if (!continent) {
            return nullptr;
        }
        const WorldMapMapRecord* map = FindMap(*continent, floorId, mapId);
        ASSERTMSG(map, "map != NULL");
        if (map) {
            m_mapCache.emplace(key, map);
        }
        return map;
    }

    const WorldMapDiscoveredState& GetDiscoveredState(int32_t floorId) {
        const Content::IMapDef* mapDef = MsCliGetMapDef();
        // Held in 64 bits so that -1, for no current map, differs from every 32-bit id.
        const int64_t mapId = mapDef ? mapDef->GetDataId() : -1;
        if (mapId != m_stateMapId) {
            // GetMap may rebuild, which resets m_state.map and m_stateMapId. Both are therefore
            // assigned after it returns; an id stored earlier would be lost and the next call
            // would refill the bits again.
            m_state.map = mapId >= 0 ? GetMap(floorId, static_cast<uint32_t>(mapId)) : nullptr;
            FillBits();
            m_stateMapId = mapId;
        }
        return m_state;
    }

    // Only adds bits; those already set stay until the next refill. With null ids nothing is set,
    // but the listeners are still told.
    void SetDiscoveredSectors(const uint32_t* ids, uint32_t count) {
        for (uint32_t i = 0; ids && i < count; ++i) {
            SetBit(ids[i]);
        }
        Notify();
    }

    void RefreshDiscovered() {
        ASSERTMSG(m_sectorContext, "m_sectorContext != NULL");
        FillBits();
        Notify();
    }

    void AddListener(IWorldMapDataManagerNotify* listener) {
        m_listeners.AddUnique(listener);
    }

    void RemoveListener(IWorldMapDataManagerNotify* listener) {
        m_listeners.RemoveTag(listener);
    }

    // Unsubscribes first, so no sector callback arrives while the state is taken apart. A second
    // call finds null pointers and empty containers, which matters because the destructor calls
    // this again after an explicit shutdown.
    void Shutdown() {
        Unsubscribe();
        m_mapCache.clear();
        delete m_records;
        m_records = nullptr;
        m_continentDef = nullptr;
        m_state.bits.Free();
        m_state.map = nullptr;
        m_stateMapId = -1;
        while (auto* node = m_listeners.Head()) {
            m_listeners.Remove(node);
        }
    }

    // Sector context.
    void OnSectorRevealReset() override {
        // A reset can take sectors away, which SetBit cannot do, so the whole set is read again.
        ASSERTMSG(m_sectorContext, "m_sectorContext != NULL");
        FillBits();
        Notify();
    }
    void OnSectorRevealed(const Content::ISectorDef* sectorDef, uint8_t) override {
        ASSERTMSG(sectorDef, "sectorDef != NULL");
        if (sectorDef) {
            SetBit(sectorDef->GetDataId());
            Notify();
        }
    }
    void OnSectorContextDestroyed() override {
        ASSERTMSG(m_sectorContext, "m_sectorContext != NULL");
        // The bits keep their last values; the next Build subscribes to whichever context exists
        // then.
        Unsubscribe();
    }

private:
    // Replaces all records. The cache goes first because its values point into them. The new
    // continent is remembered even when it is null, so GetContinent does not come back here on
    // each call without one.
    void Build(const Content::IMapLayoutContinent* continent) {
        m_mapCache.clear();
        delete m_records;
        m_records = nullptr;
        m_continentDef = continent;
        m_stateMapId = -1;  // the player's map record belongs to the old records
        m_state.map = nullptr;
        if (!continent) {
            return;
        }
        m_records = new CContinentRecords;
        for (uint32_t f = 0; f < continent->GetFloorCount(); ++f) {
            if (const Content::IMapLayoutContinentFloor* floor = continent->GetFloor(f)) {
                AddFloor(m_records, *floor);
            }
        }
        m_records->Link();
        // The subscription outlives a rebuild, so this adds the manager only once. If no context
        // exists yet, the next Build tries again.
        if (!m_sectorContext) {
            m_sectorContext = SctCliContextGet();
            if (m_sectorContext) {
                m_sectorContext->AddNotify(this);
            }
        }
    }

    // Looks on the floors with the asked id first. Failing that, it takes the first map of the
    // first floor that has one, whatever floor was asked for.
    static const WorldMapMapRecord* FindMap(const WorldMapContinentRecord& continent, int32_t floorId,
                                            uint32_t mapId) {
        for (uint32_t f = 0; f < continent.floorCount; ++f) {
            const WorldMapFloorRecord& floor = continent.floors[f];
            for (uint32_t m = 0; floor.floorId == floorId && m < floor.mapCount; ++m) {
                if (floor.maps[m].mapId == mapId) {
                    return &floor.maps[m];
                }
            }
        }
        for (uint32_t f = 0; f < continent.floorCount; ++f) {
            if (continent.floors[f].mapCount) {
                return &continent.floors[f].maps[0];
            }
        }
        return nullptr;
    }

    void FillBits() {
        // Emptied first, so that without a sector context the set ends up empty instead of stale.
        m_state.bits.SetCount(0);
        if (SectorClient::IContext* sectors = m_sectorContext ? m_sectorContext : SctCliContextGet()) {
            sectors->GetRevealBits(&m_state.bits);
        }
    }

    // Id 40 is word 1, bit 8. On an empty array that grows it to two words, {0, 256}; only the
    // added words are zeroed, so bits set before survive.
    void SetBit(uint32_t id) {
        const unsigned word = id / 32;
        if (word >= m_state.bits.Count()) {
            const unsigned old = m_state.bits.Count();
            m_state.bits.SetCount(word + 1);
            std::fill(m_state.bits.begin() + old, m_state.bits.end(), 0u);
        }
        m_state.bits[word] |= 1u << (id % 32);
    }

    void Notify() {
        m_listeners.ForEach([](IWorldMapDataManagerNotify* listener) { listener->OnDiscoveredStateChanged(); });
    }

    void Unsubscribe() {
        if (m_sectorContext) {
            m_sectorContext->RemoveNotify(this);
            m_sectorContext = nullptr;
        }
    }

    WorldMapDiscoveredState m_state;
    // Owned; null while there is no current continent.
    CContinentRecords* m_records = nullptr;
    const Content::IMapLayoutContinent* m_continentDef = nullptr;
    int64_t m_stateMapId = -1;
    TTagList<IWorldMapDataManagerNotify> m_listeners;
    // Non-null exactly while this manager is subscribed.
    SectorClient::IContext* m_sectorContext = nullptr;
    // Points into m_records and includes fallback results; a null result is not stored.
    std::unordered_map<uint64_t, const WorldMapMapRecord*> m_mapCache;
};

CWorldMapDataManager s_dataManager;

}  // namespace

}  // namespace Ui::WorldMapManagers

using Ui::WorldMapManagers::s_dataManager;

const WorldMapContinentRecord* WorldMapDataGetContinent() {
    return s_dataManager.GetContinent();
}

const WorldMapMapRecord* WorldMapDataGetMap(int32_t floorId, uint32_t mapId) {
    return s_dataManager.GetMap(floorId, mapId);
}

// The reference is to the manager's live state, which later calls and sector events change; copy
// the bits to compare two moments.
const WorldMapDiscoveredState& WorldMapDataGetDiscoveredState(int32_t floorId) {
    return s_dataManager.GetDiscoveredState(floorId);
}

void WorldMapDataSetDiscoveredSectors(const uint32_t* ids, uint32_t count) {
    s_dataManager.SetDiscoveredSectors(ids, count);
}

void WorldMapDataRefreshDiscovered() {
    s_dataManager.RefreshDiscovered();
}

void WorldMapDataAddListener(Ui::WorldMapManagers::IWorldMapDataManagerNotify* listener) {
    s_dataManager.AddListener(listener);
}

void WorldMapDataRemoveListener(Ui::WorldMapManagers::IWorldMapDataManagerNotify* listener) {
    s_dataManager.RemoveListener(listener);
}

// The manager stays usable: the next request for the continent builds the records and subscribes
// again.
void WorldMapDataShutdown() {
    s_dataManager.Shutdown();
}
