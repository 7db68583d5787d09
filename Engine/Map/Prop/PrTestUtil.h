#pragma once
// Prop tests: the chunk writer (PrPropTestWrite.h), a client map with a
// parameters module over (-6144, -6144) - (6144, 6144) whose prop module is
// made from a pack file, and the fixture with the device and a box model
// file.

#include "Engine/Map/MapData.h"
#include "Engine/Map/MapTestModules.h"
#include "Engine/Map/Prop/PrContext.h"
#include "Engine/Map/Prop/PrPropTestWrite.h"
#include "Engine/Model/ModelTestUtil.h"

#include <memory>
#include <set>

// The test map.
class CPrTestMap {
public:
    CPrTestMap() : m_map(u"maps/props", MAP_TYPE_CLIENT, 0, (MapTestFillRegistry(&m_registry), &m_registry)) {
        m_map.ReserveModules(31);
        m_params = new CMapTestParams(&m_log, "Params");
        m_map.SetModule(MAP_MODULE_PARAMS, m_params);
    }
    ~CPrTestMap() { m_context.reset(); }

    // The module made from a pack file holding the chunk (put through the
    // map's chunk table, as the loader does); null when refused.
    MapPropNs::CPropContext* Load(const PrTestChunk& chunk) {
        IPackFile* file = PackFileCreateEmpty(MapFileType(MAP_TYPE_CLIENT, 0));
        PrTestWriteChunk(file, chunk);
        return LoadFile(file);
    }
    MapPropNs::CPropContext* LoadFile(IPackFile* file) {
        m_context.reset();
        if (file)
            MapApplyChunkFilters(file, MAP_TYPE_CLIENT, u"maps/props");
        m_context.reset(static_cast<MapPropNs::CPropContext*>(
            static_cast<IMapProp*>(MapPropNs::PropContextCreate(&m_map, nullptr, file))));
        if (file)
            file->Release();
        return m_context.get();
    }
    void Advance(const Vec3& eye, float dt = 1.0f / 30.0f, float farDistance = 30000.0f) {
        m_context->Advance(dt, eye, *m_map.GetRect(), farDistance, 0);
    }

    CMapModuleRegistry m_registry;
    MapTestLog m_log;
    NMap::CMap m_map;
    CMapTestParams* m_params = nullptr;
    std::unique_ptr<MapPropNs::CPropContext> m_context;
};

// The device and model files (a box of half-size 50 under PR_TEST_BOX_FILE)
// and the test map.
class CPrTest : public NModel::CModelTest {
public:
    // A box prop at x, y.
    static PrTestProp Box(uint64_t guid, float x, float y) {
        PrTestProp prop;
        prop.guid = guid;
        prop.filename = PR_TEST_BOX_FILE;
        prop.position = {x, y, 0.0f};
        return prop;
    }

protected:
    void SetUp() override {
        NModel::CModelTest::SetUp();
        if (!m_device)
            GTEST_SKIP() << "no device";
        Put(PR_TEST_BOX_FILE, PrTestBoxText(50.0f));
        m_map = std::make_unique<CPrTestMap>();
    }
    void TearDown() override {
        m_map.reset();
        NModel::CModelTest::TearDown();
    }

    MapPropNs::CPropContext* Load(const PrTestChunk& chunk) {
        MapPropNs::CPropContext* context = m_map->Load(chunk);
        EXPECT_NE(context, nullptr);
        return context;
    }
    // One box (identifier 1) at the origin, loaded with the view there and
    // a load distance of 3,072.
    MapPropNs::CPropContext* LoadOneBox() {
        PrTestChunk chunk;
        chunk.props.push_back(Box(1, 0.0f, 0.0f));
        MapPropNs::CPropContext* context = Load(chunk);
        if (!context)
            return nullptr;
        context->SetLoadLevel(1);
        m_map->Advance({0, 0, 0});
        return context;
    }
    MapPropNs::CPropWorld* Prop(uint64_t guid) { return static_cast<MapPropNs::CPropWorld*>(m_map->m_context->FindProp(guid)); }
    // The identifiers of the props that have models.
    std::set<uint64_t> Loaded() {
        std::set<uint64_t> guids;
        for (MapPropNs::IProp* p = m_map->m_context->GetNextProp(nullptr); p; p = m_map->m_context->GetNextProp(p))
            if (static_cast<MapPropNs::CPropWorld*>(p)->GetLoadedModel())
                guids.insert(static_cast<MapPropNs::CPropWorld*>(p)->GetGuid());
        return guids;
    }

    std::unique_ptr<CPrTestMap> m_map;
};

