#pragma once
// The zone context, map module 26 (docs/map-ground-cover.md): the zone
// definitions and zones of chunk "zon2", their static broadphase and grid
// partition, the chunk ring round the camera and the model manager. Client
// context thread only.

#include "Core/Collections/Array.h"
#include "Engine/Map/Zones/ZnApi.h"
#include "Engine/Map/Zones/ZnChunk.h"
#include "Engine/Map/Zones/ZnModel.h"
#include "Engine/Map/Zones/ZnPlacement.h"
#include "Engine/Map/Zones/ZnZone.h"
#include "Engine/Map/Zones/ZnZoneDefinition.h"
#include "Services/Broadphase/Broadphase.h"
#include "Services/Partition/Partition.h"

#include <cstdint>
#include <memory>
#include <vector>

namespace MapZone {

struct ZonePageSet;

class CIZoneContext final : public IZoneContext, private IZoneChunkGrower, private IBroadphaseQueryNotify {
public:
    CIZoneContext(NMap::IMap* map, uint32_t createFlags);
    ~CIZoneContext() override;
    CIZoneContext(const CIZoneContext&) = delete;
    CIZoneContext& operator=(const CIZoneContext&) = delete;

    // Reads chunk "zon2" (without one: no ground cover); false when the
    // map bounds are no rectangle or a definition fails.
    bool Load(IPackFile* packFile);
    // A context without definitions or zones over the map bounds.
    void InitEmpty();

    // IMapModule
    void PrefetchView(const MapPrefetchView& view) override;
    float GetLoadProgress() override;
    // IMapZone: flags are ZONE_ADVANCE_...; target is not read.
    void Advance(float elapsed, const Vec3& position, const Vec3& target, float range, uint32_t flags) override;
    void ApplyPrefs() override;
    void SetViewDistanceLevel(int32_t steps) override;
    // IZoneContext
    CIZone* NextZone(CIZone* zone) override;
    CIZone* FindZone(uint32_t id) override;
    void CollectPlacements(TFArray<PlacementInstance>& out, const MapRect& rect, uint32_t flags) override;
    IModel* TraceModels(const Vec3& a, const Vec3& b, const float* maxDistance) override;
    void DisableModels() override;
    void EnableModels() override;
    void SetDistanceUpdates(bool on) override;
    void SetModelLod(bool on) override;
    void SetFadeByDistance(bool on) override;
    void SetVisible(bool on) override;
    void SetHidden(bool on) override;
    void SetDebugTint(bool on) override;
    void CycleDebugDisplay() override;

    const ZoneChunkRing& GetRing() const { return m_ring; }
    const MapRect& GetViewRect() const { return m_viewRect; }
    float GetViewRadius() const { return m_viewRadius; }
    const std::vector<CIZone*>& GetVisibleZones() const { return m_visibleZones; }
    const ZoneDefaultDefinition& GetDefinitions() const { return m_definitions; }
    CModelManager& GetModelManager() { return m_models; }
    const CPartition& GetGrid() const { return m_grid; }
    uint32_t GetZoneCount() const { return uint32_t(m_zones.size()); }
    uint32_t GetBroadIdCount() const { return uint32_t(m_byBroadId.size()); }
    uint32_t GetQuality() const { return m_quality; }
    bool IsEditing() const { return m_editing != 0; }
    void SetQuality(uint32_t quality) { m_quality = quality; }

private:
    // IZoneChunkGrower
    void BeginStrip() override;
    void GrowChunk(int32_t chunkX, int32_t chunkY, std::vector<std::unique_ptr<IChunkModel>>& models) override;
    // IBroadphaseQueryNotify
    int TestItem(uint32_t id) override { return 1; }
    void OnItemLost(uint32_t id) override {}

    void InitSpatial(const MapRect& bounds, const PackMapZones* chunk);
    void LoadZones(const PackMapZones& chunk);
    void UpdateView(const Vec3& position, float range);
    void EndPrefetch();
    ChunkModelSetup ModelSetup() const;
    void AddModels(PlacementResult& result, const ZoneDefinition& definition, uint32_t token,
                   std::vector<std::unique_ptr<IChunkModel>>& models);

    NMap::IMap* m_map;
    uint32_t m_editing;
    ZoneDefaultDefinition m_definitions;
    CModelManager m_models;
    ZoneChunkRing m_ring;
    MapRect m_bounds = {};
    MapRect m_viewRect = {};
    uint32_t m_advanceFlags = 0;
    uint32_t m_quality = 2;
    TFArray<PlacementInstance> m_prefetch;
    std::vector<CIZone*> m_visibleZones;
    TFArray<uint32_t> m_queryIds;
    std::vector<const ZonePageSet*> m_stripPageSets;
    float m_viewRadius = ZONE_VIEW_RADIUS_DEFAULT;
    IBroadphase* m_broadphase = nullptr;
    IBroadphaseCachingQuery* m_query = nullptr;
    std::vector<CIZone*> m_byBroadId;
    CPartition m_grid;
    std::vector<std::unique_ptr<CIZone>> m_zones;  // table order; id = place + 1
    uint32_t m_nextId = 1;
};

}  // namespace MapZone
