/*
 * Joins map zones to the chunk models drawn round the camera. Load reads definitions and then
 * zones, entering each accepted zone into an owning table, a table by broadphase id and a grid
 * partition. Advance turns the camera position into a chunk-aligned rectangle, asks the broadphase
 * which zones touch it and moves the ring's window. The ring calls back through BeginStrip and
 * GrowChunk, which place the visible zones and page sets and turn the results into models.
 * CollectPlacements runs the same placement over all zones without the ring, for prefetching and
 * outside callers. Load or InitEmpty has to run before the first Advance.
 */
#include "Engine/Map/Zones/ZnContext.h"

#include "Core/Common/Assert.h"
#include "Core/Platform/Common/Log.h"
#include "Core/Platform/Common/Mem.h"
#include "Engine/Map/MapObject.h"
#include "Engine/Map/MapPrefs.h"
#include "Engine/Map/Map.h"
#include "Engine/Map/Zones/ZnPage.h"
#include "Engine/Model/ModelFileManager.h"

#include <algorithm>
#include <cmath>

namespace MapZone {

namespace {

constexpr uint32_t kZnGridChunkSize = 16;
constexpr float kZnGridScale = 96.0f;
constexpr unsigned kZnGridCategory = 109;

// Rounds toward minus infinity, so negative coordinates work too: -1900 with a step of 1536 gives
// -3072, not -1536.
float ZnContextFloorTo(float value, float step) {
    return std::floor(value / step) * step;
}

float ZnContextCeilTo(float value, float step) {
    return std::ceil(value / step) * step;
}

// The finite test comes first because an infinite rectangle would pass the comparisons. A
// rectangle of no width or height is valid, which lets MapRect{} stand in for missing bounds.
bool ZnContextRectValid(const MapRect& rect) {
    return std::isfinite(rect.x0) && std::isfinite(rect.y0) && std::isfinite(rect.x1) && std::isfinite(rect.y1) &&
           rect.x1 >= rect.x0 && rect.y1 >= rect.y0;
}

// The zone grid's cells are kZnGridChunkSize chunks of kZnGridScale units;
// a map wider than the grid's cell limit gets cells as large as it needs.
float ZnContextGridScale(const MapRect& bounds) {
    // One cell at the normal scale is 96 * 16 = 1536 units. A map needing twice PARTITION_MAX_DIMS
    // such cells gets a scale of 192, so the cell count lands on the limit.
    const float extent = std::max(bounds.x1 - bounds.x0, bounds.y1 - bounds.y0);
    const float cells = extent / (kZnGridScale * float(kZnGridChunkSize));
    return cells > float(PARTITION_MAX_DIMS) ? kZnGridScale * cells / float(PARTITION_MAX_DIMS) : kZnGridScale;
}

// The chunks of a world rectangle, map-relative: minimums rounded down,
// maximums up, over vertices and then chunks.
MathRectU ZnContextChunkRect(const MapRect& rect, const MapRect& bounds) {
    // Together with chunkUp this yields a half-open range: a partly touched chunk is included, and
    // the maximum is one past the last chunk.
    auto chunkDown = [](float units) {
        const float vertices = std::floor(units / ZONE_VERTEX_UNITS);
        return std::floor(vertices / float(ZONE_CHUNK_VERTICES));
    };
    auto chunkUp = [](float units) {
        const float vertices = std::ceil(units / ZONE_VERTEX_UNITS);
        return std::ceil(vertices / float(ZONE_CHUNK_VERTICES));
    };
    // The clamp happens while the value is still a float, since converting a negative float to
    // uint32_t is undefined. A rectangle wholly left of or below the map gets a maximum of 0 and
    // so covers no chunk.
    auto clampChunk = [](float chunk) { return uint32_t(std::clamp(chunk, 0.0f, 65535.0f)); };
    return {clampChunk(chunkDown(rect.x0 - bounds.x0)), clampChunk(chunkDown(rect.y0 - bounds.y0)),
            clampChunk(chunkUp(rect.x1 - bounds.x0)), clampChunk(chunkUp(rect.y1 - bounds.y0))};
}

// Each set condition can refuse a group. CollectPlacements sets noGroundCover whenever collidable
// is set, so a group that is both collidable and ground cover is refused in a collidable query.
bool ZnContextGroupWanted(uint16_t groupFlags, bool collidable, bool noGroundCover, bool onlyGroundCover) {
    if (collidable && !(groupFlags & PLACE_GROUP_COLLIDABLE))
        return false;
    if (noGroundCover && (groupFlags & PLACE_GROUP_GROUND_COVER))
        return false;
    return !onlyGroundCover || (groupFlags & PLACE_GROUP_GROUND_COVER);
}

}  // namespace

CIZoneContext::CIZoneContext(NMap::IMap* map, uint32_t createFlags)
    : m_map(map), m_editing((createFlags & ZONE_CREATE_FLAG_EDITING) ? 1 : 0), m_models(map),
      m_prefetch(MEM_ARENA_ENVIRONMENT), m_queryIds(MEM_ARENA_ENVIRONMENT) {
    m_prefetch.SetGrowSize(64);
    m_queryIds.SetGrowSize(64);
    // Done in the body, not the initializer list: m_definitions is declared before m_models, so
    // the manager it is given exists only once all members are constructed.
    m_definitions.Init(this, &m_models);
}

// Users go before what they point to: the visible list holds raw pointers into m_zones, and the
// ring's models were made from zones and definitions. The query is destroyed before the broadphase
// that created it. Both can be null when Load stopped at bad map bounds.
CIZoneContext::~CIZoneContext() {
    EndPrefetch();
    m_visibleZones.clear();
    m_ring.ReleaseAll();
    m_zones.clear();
    if (m_query)
        m_query->Destroy();
    if (m_broadphase)
        m_broadphase->Destroy();
    m_byBroadId.clear();
    m_definitions.Destroy();
}

// Builds the empty spatial structures; a null chunk gives an id table of size 0 and an empty
// broadphase. LoadZones relies on the grid, the id table and m_nextId being set here.
void CIZoneContext::InitSpatial(const MapRect& bounds, const PackMapZones* chunk) {
    m_bounds = bounds;
    m_nextId = 1;
    m_ring.Init(this, bounds);
    m_grid.Init(MEM_ARENA_ENVIRONMENT, kZnGridCategory);
    // A throwaway zone, needed just to ask where the partition record lies inside a CIZone. The
    // grid gets that offset before it is created and before LoadZones adds an item.
    const CIZone probe(this);
    m_grid.SetItemLinkOffset(probe.PartitionRecordOffset());
    m_grid.Create({bounds.x0, bounds.y0, bounds.x1, bounds.y1}, kZnGridChunkSize, ZnContextGridScale(bounds));
    const uint32_t maxBroadId = chunk ? uint32_t(chunk->maxBroadId) : 0;
    // The table has slots 0 to maxBroadId - 1, capped at ZONE_BROAD_ID_LIMIT. Slots stay null
    // until LoadZones fills them, and UpdateView skips null ones.
    m_byBroadId.assign(std::min(maxBroadId, ZONE_BROAD_ID_LIMIT), nullptr);
    const uint32_t bytes = chunk ? chunk->broadPhase.broadphaseData.Count() : 0;
    // The broadphase is prebuilt in the chunk and returns ids, not zones, so m_byBroadId has to
    // use the same numbering. The capacity passed is at least 1 even when the table is empty.
    m_broadphase = bytes ? BroadphaseCreateStaticFromData(bytes, chunk->broadPhase.broadphaseData.Data(),
                                                          std::max<uint32_t>(uint32_t(m_byBroadId.size()), 1))
                         : BroadphaseCreateStatic();
    m_query = m_broadphase->CreateCachingQuery(this);
}

// Without ground cover a map whose bounds are no rectangle gets an empty
// grid.
void CIZoneContext::InitEmpty() {
    const MapRect bounds = m_map ? *m_map->GetRect() : MapRect{};
    InitSpatial(ZnContextRectValid(bounds) ? bounds : MapRect{}, nullptr);
}

bool CIZoneContext::Load(IPackFile* packFile) {
    const auto* chunk = static_cast<const PackMapZones*>(
        PackFileLockChunkChecked(packFile, ZONE_CHUNK_FOURCC, ZONE_CHUNK_VERSION, g_packMapZonesDef));
    // A missing chunk is no failure: the context still gets its spatial structures, so later calls
    // need no special case.
    if (!chunk) {
        InitEmpty();  // a map without ground cover
        return true;
    }
    const MapRect bounds = m_map ? *m_map->GetRect() : MapRect{};
    bool loaded = ZnContextRectValid(bounds);
    if (!loaded)
        LogMsg(LOG_SEVERITY_ERROR, "Zones: the map bounds (%g, %g)-(%g, %g) are no rectangle; no ground cover",
               double(bounds.x0), double(bounds.y0), double(bounds.x1), double(bounds.y1));
    if (loaded) {
        InitSpatial(bounds, chunk);
        const uint32_t definitionCount = chunk->zoneDefArray.Count();
        const PackMapZoneDef* definitions = chunk->zoneDefArray.Data();
        // Stops at the first definition that fails; no zone is loaded then, and Load returns
        // false.
        for (uint32_t i = 0; loaded && i < definitionCount; ++i)
            loaded = m_definitions.LoadDefinition(&definitions[i], &m_models);
        // Leaves maxToken one above the largest token loaded: a single definition with token 2
        // ends with 3.
        m_definitions.maxToken += 1;
    }
    if (loaded)
        LoadZones(*chunk);
    // Reached on success and failure alike, so the lock taken above is released on both paths.
    packFile->UnlockChunk(ZONE_CHUNK_FOURCC);
    return loaded;
}

// Records that are refused are skipped without failing the load.
void CIZoneContext::LoadZones(const PackMapZones& chunk) {
    const uint32_t count = chunk.zoneArray.Count();
    const PackMapZone* records = chunk.zoneArray.Data();
    for (uint32_t i = 0; i < count; ++i) {
        auto zone = std::make_unique<CIZone>(this);
        if (!ZoneLoad(zone.get(), &records[i], m_bounds))
            continue;
        if (zone->broadId >= m_byBroadId.size()) {
            LogMsg(LOG_SEVERITY_ERROR, "Zones: zone %u has the broadphase id %u past the table of %u; it is left out",
                   i, uint32_t(zone->broadId), uint32_t(m_byBroadId.size()));
            continue;
        }
        // The id is taken only after both checks, so skipped records leave no gap and a zone's id
        // is its index in m_zones plus 1. FindZone and NextZone depend on this.
        zone->id = m_nextId++;
        zone->SetKey(zone->id);
        // When two records share a broadphase id the later one takes the slot; the earlier remains
        // in m_zones but is no longer found through the broadphase.
        m_byBroadId[zone->broadId] = zone.get();
        const MathRect& world = zone->m_worldRect;
        m_grid.UpdateItem(zone.get(), {world.x0, world.y0, world.x1, world.y1});
        zone->m_grid = &m_grid;
        // Moving the unique_ptr leaves the zone at its address, so the raw pointers just stored in
        // the id table and the grid stay good.
        m_zones.push_back(std::move(zone));
    }
}

void CIZoneContext::PrefetchView(const MapPrefetchView& view) {
    // A quarter of the far distance on each side: 4000 gives a square from eye - 1000 to eye +
    // 1000, clipped to the map.
    const float half = view.farDistance / 4;
    const MapRect rect = {std::max(view.eye.x - half, m_bounds.x0), std::max(view.eye.y - half, m_bounds.y0),
                          std::min(view.eye.x + half, m_bounds.x1), std::min(view.eye.y + half, m_bounds.y1)};
    // Written as a negation so that NaN coordinates also return. An empty rectangle must not go
    // on, because CollectPlacements reads an all-zero one as the whole map.
    if (!(rect.x1 > rect.x0 && rect.y1 > rect.y0))
        return;
    // Collecting appends, so several views can add up. Starting at the old count preloads just the
    // new entries, which keeps one preload per entry for EndPrefetch to release.
    const unsigned first = m_prefetch.Count();
    CollectPlacements(m_prefetch, rect, ZONE_COLLECT_ONLY_GROUND_COVER);
    for (unsigned i = first; i < m_prefetch.Count(); ++i)
        if (m_prefetch[i].file)
            NModel::ModelFilePreload(m_prefetch[i].file, CHUNK_MODEL_MEM_CATEGORY, CHUNK_MODEL_ARENA);
}

// The share of entries that are ready, where an entry without a file counts as ready: 3 of 4 gives
// 0.75. An empty list reports 1, so no prefetch means nothing to wait for.
float CIZoneContext::GetLoadProgress() {
    const unsigned count = m_prefetch.Count();
    if (!count)
        return 1.0f;
    unsigned ready = 0;
    for (unsigned i = 0; i < count; ++i)
        if (!m_prefetch[i].file || NModel::ModelFileIsPreloadReady(m_prefetch[i].file))
            ++ready;
    return float(ready) / float(count);
}

void CIZoneContext::EndPrefetch() {
    for (unsigned i = 0; i < m_prefetch.Count(); ++i)
        if (m_prefetch[i].file)
            NModel::ModelFileReleasePreload(m_prefetch[i].file);
    // Emptying the list makes a second call harmless, as when the destructor follows an Advance
    // that already ended the prefetch.
    m_prefetch.Trim(0);
}

void CIZoneContext::Advance(float elapsed, const Vec3& position, const Vec3&, float range, uint32_t flags) {
    // Stored before the ring runs, because ModelSetup reads these flags when the ring grows
    // chunks. The view is updated next so that growing sees the new visible zones, and preloads
    // are released last, after the ring's update.
    m_advanceFlags = flags;
    UpdateView(position, range);
    m_ring.Update(elapsed, position, false);
    if (flags & ZONE_ADVANCE_END_PREFETCH)
        EndPrefetch();
}

void CIZoneContext::UpdateView(const Vec3& position, float range) {
    const float half = std::min(m_viewRadius, range);
    // Rounded outward to whole chunks. At x = 100 with half = 2000 the edges -1900 and 2100 become
    // -3072 and 3072 for chunks of 1536 units.
    const MapRect rect = {ZnContextFloorTo(position.x - half, ZONE_CHUNK_UNITS),
                          ZnContextFloorTo(position.y - half, ZONE_CHUNK_UNITS),
                          ZnContextCeilTo(position.x + half, ZONE_CHUNK_UNITS),
                          ZnContextCeilTo(position.y + half, ZONE_CHUNK_UNITS)};
    // While the camera stays within the same aligned rectangle nothing is queried again. A
    // position that is not finite keeps the previous view.
    if (!ZnContextRectValid(rect) || rect == m_viewRect)
        return;
    m_viewRect = rect;
    m_visibleZones.clear();
    if (rect.x1 > rect.x0 && rect.y1 > rect.y0 && m_query) {
        m_query->SetRect({rect.x0, rect.y0, rect.x1, rect.y1});
        m_queryIds.Trim(0);
        m_query->GetItems(m_queryIds);
        for (unsigned i = 0; i < m_queryIds.Count(); ++i) {
            const uint32_t id = m_queryIds[i];
            // The broadphase may name ids beyond the table or ids whose zone was left out while
            // loading; both are passed over.
            CIZone* zone = id < m_byBroadId.size() ? m_byBroadId[id] : nullptr;
            if (zone)
                m_visibleZones.push_back(zone);
        }
    }
    // Comes after the visible list is rebuilt, since GrowChunk reads that list. An empty rectangle
    // is passed on too, so the ring also learns that nothing is in view.
    m_ring.MoveWindow(rect);
}

void CIZoneContext::ApplyPrefs() {
    m_ring.ApplyQuality(m_models.GetPassFlags());
}

void CIZoneContext::SetViewDistanceLevel(int32_t steps) {
    // Takes effect at the next Advance, where the range passed in can still make the view smaller.
    m_viewRadius = float(steps) * ZONE_VIEW_RADIUS_STEP;
}

CIZone* CIZoneContext::NextZone(CIZone* zone) {
    if (!zone)
        return m_zones.empty() ? nullptr : m_zones.front().get();
    // The id of a zone is also the index of its successor: the zone with id 1 sits at index 0, the
    // next at index 1. The argument is dereferenced, so it must point to a live zone.
    const uint32_t id = zone->id;  // ids count from 1 in table order
    if (FindZone(id) != zone)
        return nullptr;  // not a zone of this context
    return id < m_zones.size() ? m_zones[id].get() : nullptr;
}

CIZone* CIZoneContext::FindZone(uint32_t id) {
    return id && id <= m_zones.size() ? m_zones[id - 1].get() : nullptr;
}

// Appends to out and works in whole chunks, so instances outside rect can be included when their
// chunk is touched. It goes through m_zones, not the visible zones, and therefore works before the
// first Advance.
void CIZoneContext::CollectPlacements(TFArray<PlacementInstance>& out, const MapRect& rect, uint32_t flags) {
    const bool collidable = flags & ZONE_COLLECT_COLLIDABLE;
    const bool noGroundcover = flags & (ZONE_COLLECT_COLLIDABLE | ZONE_COLLECT_NO_GROUND_COVER);
    const bool onlyGroundcover = flags & ZONE_COLLECT_ONLY_GROUND_COVER;
    // Exactly one side must be chosen: 0 selects neither, and the ground-cover-only flag together
    // with either other flag selects both. In those cases out is left untouched.
    if (noGroundcover == onlyGroundcover) {
        ASSERTMSG(false, "noGroundcover != onlyGroundcover");
        return;
    }
    // An all-zero rectangle stands for the whole map.
    const MapRect area = rect == MapRect{} ? m_bounds : rect;
    const MathRectU wanted = ZnContextChunkRect(area, m_bounds);
    CZnMapGround ground(m_map);
    const ZnPlaceSource source = {&ground, &m_definitions, m_quality};
    PlacementResult result;
    for (const std::unique_ptr<CIZone>& zone : m_zones) {
        if (collidable && (zone->flags & ZONE_FLAG_NOT_COLLIDABLE))
            continue;
        const MathRectU& own = zone->m_chunkRect;
        const uint32_t x0 = std::max(own.x0, wanted.x0), x1 = std::min(own.x1, wanted.x1);
        const uint32_t y0 = std::max(own.y0, wanted.y0), y1 = std::min(own.y1, wanted.y1);
        // When the two chunk ranges do not overlap, the start is not below the end and the loop
        // does not run.
        for (uint32_t y = y0; y < y1; ++y) {
            for (uint32_t x = x0; x < x1; ++x) {
                result.clear();
                PlaceZone(*zone, int32_t(x), int32_t(y), source, &result);
                for (const PlacementGroup& group : result) {
                    if (!ZnContextGroupWanted(group.flags, collidable, noGroundcover, onlyGroundcover))
                        continue;
                    for (unsigned i = 0; i < group.instances.Count(); ++i)
                        out.Add(group.instances[i]);
                }
            }
        }
    }
}

IModel* CIZoneContext::TraceModels(const Vec3& a, const Vec3& b, const float* maxDistance) {
    return m_ring.TraceModels(a, b, maxDistance);
}

void CIZoneContext::DisableModels() {
    // Changes one bit and keeps the manager's other flags; EnableModels clears the same bit.
    m_models.SetFlags(m_models.GetFlags() | ZONE_MODELS_EMPTY);
}

void CIZoneContext::EnableModels() {
    m_models.SetFlags(m_models.GetFlags() & ~uint32_t(ZONE_MODELS_EMPTY));
}

void CIZoneContext::SetDistanceUpdates(bool on) {
    m_ring.SetDistanceUpdates(on);
}

void CIZoneContext::SetModelLod(bool on) {
    m_ring.SetModelLod(on);
}

void CIZoneContext::SetFadeByDistance(bool on) {
    m_ring.SetFadeByDistance(on);
}

void CIZoneContext::SetVisible(bool on) {
    m_ring.SetVisible(on);
}

void CIZoneContext::SetHidden(bool on) {
    m_ring.SetHidden(on);
}

void CIZoneContext::SetDebugTint(bool on) {
    m_ring.SetDebugTint(on);
}

void CIZoneContext::CycleDebugDisplay() {
    m_ring.CycleDebugDisplay();
}

// Gathers the page sets once per strip so that GrowChunk need not walk the definition table for
// each chunk. It has to run before the GrowChunk calls that use the list.
void CIZoneContext::BeginStrip() {
    m_stripPageSets.clear();
    for (const ZoneDefinition* definition = m_definitions.m_table.Head(); definition;
         definition = m_definitions.m_table.Next(definition))
        if (definition->pageSet)
            m_stripPageSets.push_back(definition->pageSet);
}

// Translates the ring's display flags and the last Advance flags into the settings of a new model,
// so that a chunk grown later matches what is already shown. Visible and hidden are separate
// settings, and one debug display also hides.
ChunkModelSetup CIZoneContext::ModelSetup() const {
    const uint32_t ringFlags = m_ring.GetFlags();
    ChunkModelSetup setup;
    setup.scene = m_map ? m_map->GetScene() : nullptr;
    setup.visible = ringFlags & ZONE_RING_VISIBLE;
    setup.loadFlags = (m_advanceFlags & ZONE_ADVANCE_SYNCHRONOUS) ? CHUNK_MODEL_LOAD_SYNCHRONOUS : 0;
    if (ringFlags & (ZONE_RING_HIDDEN | ZONE_RING_DEBUG_3))
        setup.state |= CHUNK_MODEL_HIDDEN;
    if (ringFlags & ZONE_RING_DEBUG_TINT)
        setup.state |= CHUNK_MODEL_DEBUG_TINT;
    if (ringFlags & ZONE_RING_FADE_BY_DISTANCE)
        setup.state |= CHUNK_MODEL_DEBUG_LOD;
    setup.keepFade = true;
    return setup;
}

void CIZoneContext::AddModels(PlacementResult& result, const ZoneDefinition& definition, uint32_t token,
                              std::vector<std::unique_ptr<IChunkModel>>& models) {
    const ChunkModelSetup setup = ModelSetup();
    // Group i belongs to layer i of the definition. The smaller count bounds the loop, so neither
    // array is read past its end.
    const uint32_t layers = std::min<uint32_t>(uint32_t(result.size()), definition.layers.Count());
    for (uint32_t i = 0; i < layers; ++i) {
        PlacementGroup& group = result[i];
        if (!group.instances.Count() || !definition.layers[i])
            continue;
        // Token and layer are written into the group before the manager receives it, which is why
        // result is not const.
        group.token = token;
        group.layer = uint8_t(i);
        if (std::unique_ptr<IChunkModel> model = m_models.CreateChunkModel(group, *definition.layers[i], setup))
            models.push_back(std::move(model));
    }
}

// Places first the visible zones, then the page sets, for one chunk; result is reused and so
// cleared before each placement. The chunk is not tested against the zone's own rectangle here,
// unlike in CollectPlacements, so a visible zone elsewhere in the view adds a model only if
// PlaceZone yields instances.
void CIZoneContext::GrowChunk(int32_t chunkX, int32_t chunkY, std::vector<std::unique_ptr<IChunkModel>>& models) {
    CZnMapGround ground(m_map);
    const ZnPlaceSource source = {&ground, &m_definitions, m_quality};
    PlacementResult result;
    for (CIZone* zone : m_visibleZones) {
        result.clear();
        PlaceZone(*zone, chunkX, chunkY, source, &result);
        AddModels(result, *m_definitions.FindDefinition(zone->defToken), zone->defToken, models);
    }
    for (const ZonePageSet* set : m_stripPageSets) {
        // A page set need not have a page for this chunk; null means it contributes nothing.
        const ZonePage* page = FindPage(set, chunkX, chunkY);
        if (!page)
            continue;
        const ZoneDefinition& definition = *m_definitions.FindDefinition(set->token);
        result.clear();
        PlacePage(*page, ground, definition, m_quality, &result);
        AddModels(result, definition, set->token, models);
    }
}

}  // namespace MapZone
