#pragma once
// Tests of the zone context: a "zon2" chunk written from plain values into
// a client map's pack file, with the zones' boxes in its static
// broadphase, and a client map over the default test rectangle.

#include "Engine/Map/MapData.h"
#include "Engine/Map/MapObjectInt.h"
#include "Engine/Map/MapTestModules.h"
#include "Engine/Map/Zones/ZnApi.h"
#include "Engine/Map/Zones/ZnTestUtil.h"
#include "Services/Broadphase/Broadphase.h"
#include "Services/Packfile/PackFile.h"

#include <cstring>
#include <memory>
#include <optional>
#include <vector>

struct ZnTestChunk {
    std::vector<ZnTestDefinition> definitions;
    std::vector<ZnTestZone> zones;  // broadId 0 takes place + 1
    std::optional<uint16_t> maxBroadId;  // default: one past the largest
    MathRect mapBounds = {-6144.0f, -6144.0f, 6144.0f, 6144.0f};
};

// The chunk's root record written into the writer's heap. Zone boxes enter
// the broadphase under their broadIds.
inline PackMapZones* ZnTestWriteRoot(CZnTestWriter& writer, ZnTestChunk chunk) {
    uint16_t largest = 0;
    for (size_t i = 0; i < chunk.zones.size(); ++i) {
        if (!chunk.zones[i].broadId)
            chunk.zones[i].broadId = uint16_t(i + 1);
        largest = std::max(largest, chunk.zones[i].broadId);
    }
    auto* root = static_cast<PackMapZones*>(writer.Heap().Alloc(sizeof(PackMapZones)));
    if (!chunk.definitions.empty())
        root->zoneDefArray.Set(writer.WriteDefinitions(chunk.definitions), uint32_t(chunk.definitions.size()));
    if (!chunk.zones.empty())
        root->zoneArray.Set(writer.WriteZones(chunk.zones), uint32_t(chunk.zones.size()));
    IBroadphase* broadphase = BroadphaseCreateDynamic();
    IBroadphaseBatch* batch = broadphase->CreateBatch();
    for (const ZnTestZone& zone : chunk.zones) {
        const MathRect& b = chunk.mapBounds;
        batch->AddBox(zone.broadId, {b.x0 + 48.0f * zone.vertRect.x0, b.y0 + 48.0f * zone.vertRect.y0,
                                     b.x0 + 48.0f * zone.vertRect.x1, b.y0 + 48.0f * zone.vertRect.y1});
    }
    batch->Commit();
    TFArray<uint8_t> blob;
    broadphase->Save(blob);
    broadphase->Destroy();
    auto* bytes = static_cast<uint8_t*>(writer.Heap().Alloc(blob.Count()));
    std::memcpy(bytes, blob.Ptr(), blob.Count());
    root->broadPhase.broadphaseData.Set(bytes, blob.Count());
    root->maxBroadId = chunk.maxBroadId ? *chunk.maxBroadId : uint16_t(largest + 1);
    return root;
}

// A client map's pack file holding the chunk.
inline IPackFile* ZnTestPackFile(const ZnTestChunk& chunk) {
    CZnTestWriter writer;
    IPackFile* file = PackFileCreateEmpty(MapFileType(MAP_TYPE_CLIENT, 0));
    file->WriteChunk(MapZone::ZONE_CHUNK_FOURCC, MapZone::ZONE_CHUNK_VERSION, g_packMapZonesDef,
                     ZnTestWriteRoot(writer, chunk));
    return file;
}

// A client map whose parameters answer the rectangle.
class CZnTestMap {
public:
    explicit CZnTestMap(const MathRect& rect = {-6144.0f, -6144.0f, 6144.0f, 6144.0f}) {
        MapTestFillRegistry(&m_registry);
        m_map = std::make_unique<NMap::CMap>(u"maps/zones", MAP_TYPE_CLIENT, MAP_PROJECT_MAP, &m_registry);
        m_map->ReserveModules(MODULE_COUNT_MAX - 1);
        auto* params = new CMapTestParams(&m_log, "Params");
        params->rect = rect;
        m_map->SetModule(MAP_MODULE_PARAMS, params);
    }
    NMap::CMap* Get() { return m_map.get(); }

private:
    CMapModuleRegistry m_registry;
    MapTestLog m_log;
    std::unique_ptr<NMap::CMap> m_map;
};
