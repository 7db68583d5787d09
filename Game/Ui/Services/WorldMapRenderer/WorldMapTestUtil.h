#pragma once
// Test support of the world-map renderer: a continent of hand-made records
// (two floors; floor 1 of 4096 x 2048 continent pixels with one map of two
// square sectors and one interior, floor 2 empty of maps), and materials of
// the engine's built-in pack in place of the renderer's files.

#include "Engine/Gr/Dev/GrDevRender.h"
#include "Engine/Gr/Dev/GrDevice.h"
#include "Engine/Gr/GrBuild.h"
#include "Engine/Gr/GrMaterial.h"
#include "Engine/Gr/GrModel.h"
#include "Engine/Gr/GrTextureFileTestUtil.h"
#include "Engine/Services/PagedImage/PagedImageData.h"
#include "Engine/Services/PagedImage/PagedImageTestUtil.h"
#include "Game/Ui/Services/WorldMapManagers/WorldMapManagers.h"
#include "Game/Ui/Services/WorldMapRenderer/WorldMapItems.h"
#include "Game/Ui/Services/WorldMapRenderer/WorldMapRenderer.h"

#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <utility>
#include <string>
#include <vector>

// Map 7 spans map units (0, 0)-(1000, 500) and floor pixels (1024, 512)-
// (3072, 1536) (y down): two continent pixels a map unit. Sector 3 is the
// map's left quarter square (0, 0)-(250, 250), sector 40 the square
// (500, 250)-(750, 500).
class CWorldMapTestContinent {
public:
    CWorldMapTestContinent() {
        m_sector3 = {{0, 0}, {250, 0}, {250, 250}, {0, 250}};
        m_sector40 = {{500, 250}, {750, 250}, {750, 500}, {500, 500}};
        const WorldMapMaskRect none{INT32_MAX, INT32_MAX, INT32_MIN, INT32_MIN};
        m_sectors[0] = {m_sector3.data(), 4, none, 3};
        m_sectors[1] = {m_sector40.data(), 4, none, 40};
        m_map = {{0.0f, 0.0f, 1000.0f, 500.0f}, {1024, 512, 3072, 1536}, m_sectors, 2, 7};
        m_interior = {u"interior", 0x1122334455667788ull, 2.0f};
        for (uint32_t i = 0; i < 2; ++i) {
            WorldMapFloorRecord& floor = m_floors[i];
            floor = {};
            floor.floorId = static_cast<int32_t>(i + 1);
            floor.width = 4096;
            floor.height = 2048;
            floor.clampedView = {0.0f, 0.0f, 4096.0f, 2048.0f};
        }
        m_floors[0].maps = &m_map;
        m_floors[0].mapCount = 1;
        m_floors[0].interiors = &m_interior;
        m_floors[0].interiorCount = 1;
        continent = {m_floors, 2};
    }
    CWorldMapTestContinent(const CWorldMapTestContinent&) = delete;
    CWorldMapTestContinent& operator=(const CWorldMapTestContinent&) = delete;

    const WorldMapMapRecord* Map() const { return &m_map; }
    WorldMapFloorRecord* Floor(uint32_t index) { return &m_floors[index]; }

    WorldMapContinentRecord continent{};

private:
    std::vector<Vec2> m_sector3;
    std::vector<Vec2> m_sector40;
    WorldMapSectorRecord m_sectors[2];
    WorldMapMapRecord m_map{};
    WorldMapInteriorRecord m_interior{};
    WorldMapFloorRecord m_floors[2];
};

// The discovered state of the sector ids.
inline WorldMapDiscoveredState WorldMapTestState(std::vector<uint32_t> ids, const WorldMapMapRecord* map) {
    WorldMapDiscoveredState state;
    for (uint32_t id : ids) {
        while (state.bits.Count() <= id / 32) {
            state.bits.Add(0u);
        }
        state.bits[id / 32] |= 1u << (id % 32);
    }
    state.map = map;
    return state;
}

// Every renderer material is the built-in blended pack over its first
// texture while the object lives.
class CWorldMapTestMaterials {
public:
    CWorldMapTestMaterials() { ::WorldMap::WorldMapSetMaterialCreate(&Create); }
    ~CWorldMapTestMaterials() { ::WorldMap::WorldMapSetMaterialCreate(nullptr); }
    CWorldMapTestMaterials(const CWorldMapTestMaterials&) = delete;
    CWorldMapTestMaterials& operator=(const CWorldMapTestMaterials&) = delete;

    static CIGrMaterial* Create(uint32_t, uint32_t count, CIGrTexture* const* textures) {
        return GrMaterialCreateFromTexture(count ? textures[0] : nullptr, 0, 0, 1);
    }
};

// What the renderer's models and a camera render leave on the device: the
// sort groups' submodels, the models waiting to be freed, the device's own
// white and noise textures and the cached solid textures.
inline void WorldMapTestReleaseDeviceObjects() {
    GrDevEmptySortGroups();
    GrModelFlushFrees();
    if (CIGrDevice* device = GrDevActive()) {
        GrTextureRelease(std::exchange(device->m_whiteTexture, nullptr));
        GrTextureRelease(std::exchange(device->m_noiseTexture, nullptr));
    }
    GrBuildReleaseCachedTextures();
}

// Paged image tables of single-level RGBA pages written into a test
// archive through store (file id, bytes); the paths stay in place.
class CWorldMapTestTables {
public:
    using FStore = std::function<void(uint32_t, const std::vector<uint8_t>&)>;
    explicit CWorldMapTestTables(FStore store) : m_store(std::move(store)) {}

    // A table of the layers, pages side x side; its path.
    const std::u16string& Store(uint32_t side, uint32_t layers, const std::vector<SPagedImagePackPage>& pages) {
        SPagedImagePackTable table;
        table.flags = PAGED_IMAGE_TABLE_FLAG_SINGLE_LEVEL;
        for (uint32_t i = 0; i < layers; ++i) {
            table.layers.push_back({side, side, PAGED_IMAGE_FOURCC_RGBA});
        }
        table.pages = pages;
        std::vector<SPagedImagePackFile> files;
        std::string error;
        EXPECT_TRUE(PagedImagePackBuild(table, m_nextId, &files, &error)) << error;
        for (const SPagedImagePackFile& file : files) {
            m_store(file.fileId, file.bytes);
        }
        m_paths.push_back(PagedImageTestPath(m_nextId));
        m_nextId += 0x100;
        return m_paths.back();
    }
    static SPagedImagePackPage Solid(uint32_t layer, uint32_t x, uint32_t y, uint32_t colour) {
        SPagedImagePackPage page;
        page.layer = layer;
        page.x = x;
        page.y = y;
        page.solid = true;
        page.color = colour;
        return page;
    }

private:
    FStore m_store;
    std::deque<std::u16string> m_paths;  // the records point into them (a deque keeps them in place)
    uint32_t m_nextId = 0x3000;
};

// A device (the recording backend) and the test archive behind the asset
// service, with the built-in materials; the test's renderer goes before the
// textures are counted.
class CWorldMapDeviceTest : public CGrTexFileTest {
protected:
    void SetUp() override {
        CGrTexFileTest::SetUp();
        if (m_device) {
            m_assets.Start();
        }
    }
    void TearDown() override {
        m_renderer.reset();
        if (m_device) {
            m_assets.Stop();
            WorldMapTestReleaseDeviceObjects();
        }
        CGrTexFileTest::TearDown();
    }
    const std::u16string& StoreTable(uint32_t side, uint32_t layers, const std::vector<SPagedImagePackPage>& pages) {
        return m_tables.Store(side, layers, pages);
    }
    static SPagedImagePackPage Solid(uint32_t layer, uint32_t x, uint32_t y, uint32_t colour) {
        return CWorldMapTestTables::Solid(layer, x, y, colour);
    }

    CPagedImageTestAssets m_assets;
    CWorldMapTestMaterials m_materials;
    std::unique_ptr<IWorldMapRenderer> m_renderer;
    CWorldMapTestTables m_tables{[this](uint32_t id, const std::vector<uint8_t>& bytes) { Store(id, bytes); }};
};
