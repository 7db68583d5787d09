#pragma once
// Decal module tests: the props' test map and device (CPrTest: a client map
// with a parameters module over (-6144, -6144) - (6144, 6144), a box model
// file), a recording terrain client as module 23, the prop context as
// module 16 when a test places props, and the module made from the decal
// lines of a map description written by the map pack tool.

#include "Apps/MapPack/MapPack.h"
#include "Engine/Map/Decal/DecalManager.h"
#include "Engine/Map/MapData.h"
#include "Engine/Map/MapPrefs.h"
#include "Engine/Map/Prop/PrTestUtil.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

class CMapDecalTest : public CPrTest {
protected:
    void SetUp() override {
        CPrTest::SetUp();
        if (IsSkipped())
            return;
        MapPrefsReset();
        m_terrain = new CMapTestTerrainClient(&m_map->m_log, "TerrainClient");
        m_map->m_map.SetModule(MAP_MODULE_TERRAIN_CLIENT, m_terrain);
    }
    void TearDown() override {
        if (m_map) {
            // The test owns the decal module and the test map the context.
            m_map->m_map.SetModule(MAP_MODULE_DECAL, nullptr);
            m_map->m_map.SetModule(MAP_MODULE_PROP, nullptr);
        }
        m_decals.reset();
        MapPrefsReset();
        CPrTest::TearDown();
    }

    // The props of the chunk as the map's module 16, loaded around the
    // origin with a load distance of 3,072 (before the decal module is made).
    void PlaceProps(const PrTestChunk& chunk) {
        MapPropNs::CPropContext* context = Load(chunk);
        ASSERT_NE(context, nullptr);
        context->SetLoadLevel(1);
        m_map->m_map.SetModule(MAP_MODULE_PROP, static_cast<IMapProp*>(context));
    }
    void AdvanceProps(const Vec3& eye) {
        m_map->Advance(eye);
        NModel::ModelTestAdvanceFiles();
    }

    // The map pack file of the description lines after "type mapc", put
    // through the map's chunk table as the loader does.
    static IPackFile* Pack(const std::string& lines) {
        SMapPackDesc desc;
        std::string error;
        EXPECT_TRUE(MapPackParse("type mapc\n" + lines, &desc, &error)) << error;
        IPackFile* file = MapPackOpen(desc, &error);
        EXPECT_NE(file, nullptr) << error;
        if (file)
            MapApplyChunkFilters(file, MAP_TYPE_CLIENT, u"maps/decals");
        return file;
    }
    // The module made by its create procedure from the file (released).
    CMapDecalManager* Create(IPackFile* file, uint32_t flags = 0) {
        const MapModuleCreateParams params = {6144.0f, 6144.0f, *m_map->m_map.GetRect(), flags};
        IMapModule* module = MapDecalCreate(&m_map->m_map, &params, file);
        if (file)
            file->Release();
        m_decals.reset(static_cast<CMapDecalManager*>(static_cast<IMapDecalContext*>(static_cast<IMapDecal*>(module))));
        return m_decals.get();
    }
    CMapDecalManager* LoadDecals(const std::string& lines) { return Create(Pack(lines)); }
    IDecalWorld* World() { return m_decals.get(); }
    // The module as the map's module 5, where the props find it.
    void RegisterDecals() { m_map->m_map.SetModule(MAP_MODULE_DECAL, static_cast<IMapDecalContext*>(m_decals.get())); }

    // The engine manager's decal of the id in the grid (visible decals
    // only), or null.
    CDecal* FindDecal(uint64_t id) {
        std::vector<CDecal*> decals;
        static_cast<CDecalManager*>(m_decals->GetDecalContext())
            ->Grid()
            .FindDecalsInBox({0, 0, 0}, {20000.0f, 20000.0f, 1.0e8f}, &decals);
        for (CDecal* decal : decals)
            if (DecalIdToU64(DecalIdWithType(decal->GetId(), decal->GetType())) == id)
                return decal;
        return nullptr;
    }
    // Log lines of the terrain client's triangle requests.
    std::vector<std::string> GroundRequests() const {
        std::vector<std::string> lines;
        for (const std::string& line : m_map->m_log)
            if (line.rfind("TerrainClient.GetTrianglesInRect", 0) == 0)
                lines.push_back(line);
        return lines;
    }

    CMapTestTerrainClient* m_terrain = nullptr;
    std::unique_ptr<CMapDecalManager> m_decals;
};
