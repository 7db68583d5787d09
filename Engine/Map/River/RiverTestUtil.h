#pragma once
// River tests: a client map with a parameters module over (-6144, -6144) -
// (6144, 6144), rivers written into a pack file and the river module made
// from it.

#include "Engine/Map/MapData.h"
#include "Engine/Map/MapTestModules.h"
#include "Engine/Map/River/River.h"
#include "Engine/Map/River/RiverFormat.h"
#include "Engine/Map/River/RiverWrite.h"
#include "Services/Packfile/PackFile.h"

#include <memory>
#include <vector>

// A river of points along x at the given spacing, each reach of the width.
inline RiverWriteRiver RiverTestStraight(uint64_t guid, uint32_t pointCount, float spacing, float width) {
    RiverWriteRiver river;
    river.guid = guid;
    river.name = u"test river";
    for (uint32_t i = 0; i < pointCount; ++i)
        river.points.push_back({float(i) * spacing, 0.0f, 0.0f});
    for (uint32_t i = 0; i + 1 < pointCount; ++i) {
        RiverWriteReach reach;
        reach.width = width;
        river.reaches.push_back(reach);
    }
    return river;
}

class CRiverTestMap {
public:
    CRiverTestMap() : m_map(u"maps/river", MAP_TYPE_CLIENT, 0, (MapTestFillRegistry(&m_registry), &m_registry)) {
        m_map.ReserveModules(31);
        m_map.SetModule(MAP_MODULE_PARAMS, new CMapTestParams(&m_log, "Params"));
    }
    ~CRiverTestMap() { m_context.reset(); }

    // The module made from a pack file holding the rivers (put through the
    // map's chunk table, as the loader does).
    NRiver::CRiverContext* Load(const std::vector<RiverWriteRiver>& rivers, uint32_t nextBroadId = 0) {
        IPackFile* file = PackFileCreateEmpty(MapFileType(MAP_TYPE_CLIENT, 0));
        RiverWriteChunk(file, rivers, nextBroadId);
        return LoadFile(file);
    }
    NRiver::CRiverContext* LoadFile(IPackFile* file) {
        m_context.reset();
        if (file)
            MapApplyChunkFilters(file, MAP_TYPE_CLIENT, u"maps/river");
        m_context.reset(static_cast<NRiver::CRiverContext*>(RiverCreate(&m_map, nullptr, file)));
        if (file)
            file->Release();
        return m_context.get();
    }
    // frames advances with the viewer at eye, 1/30 s each.
    void Run(const Vec3& eye, uint32_t frames, float farDistance = 10000.0f) {
        for (uint32_t i = 0; i < frames; ++i)
            m_context->Advance(1.0f / 30.0f, eye, *m_map.GetRect(), farDistance, nullptr);
    }
    NRiver::RiReach* Reach(uint64_t guid, uint32_t index) {
        NRiver::CRiver* river = m_context->FindRiver(guid);
        return river && index < river->m_reaches.size() ? river->m_reaches[index].get() : nullptr;
    }

    CMapModuleRegistry m_registry;
    MapTestLog m_log;
    NMap::CMap m_map;
    std::unique_ptr<NRiver::CRiverContext> m_context;
};
