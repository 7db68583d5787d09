/*
 * Checks the service through which the view reaches the thread's map, its loader, the collision
 * scene and the performance tool. The service is one static object that looks the map up on each
 * call, so the same pointer answers before a map is set, while it is there and after it is
 * destroyed. Tests that set a map destroy it before they end, as it belongs to the thread and not
 * to the fixture.
 */
#include "Engine/Map/Map.h"
#include "Engine/Map/Collide/CollideTestUtil.h"
#include "Engine/Map/MapObjectInt.h"
#include "Engine/Map/MapPerf/MapPerf.h"
#include "Engine/Map/MapTestModules.h"
#include "Tests/AssertCatcher.h"
#include "Tests/TestPropContext.h"

#include <gtest/gtest.h>

#include <string>

namespace {

class MapServiceTest : public CTestPropContext {
protected:
    void SetUp() override {
        CTestPropContext::SetUp();
        // Maps built by the tests take their modules from this registry, so it is filled before a
        // test body runs.
        MapTestFillRegistry(&m_registry);
    }

    CMapModuleRegistry m_registry;
    MapTestLog m_log;
};

TEST_F(MapServiceTest, TheServiceAnswersForTheThreadsMap) {
    Map::IService* service = MapServiceGet();
    EXPECT_FALSE(service->IsMapCreated());
    EXPECT_EQ(service->GetFileName(), nullptr);
    EXPECT_EQ(service->GetProgress(), 0.0f);
    // Without a map this returns before any prefetch.
    service->Prefetch({}, 20.0f, {0.0f, 0.0f, -1.0f});
    auto* map = new NMap::CMap(u"maps/here", MAP_TYPE_CLIENT, 0, &m_registry);
    MapTestFillModules(map, &m_log);
    MapThunkSetMap(map);
    map->SetView({1.0f, 2.0f, 3.0f}, {}, {});
    EXPECT_TRUE(service->IsMapCreated());
    EXPECT_EQ(std::u16string(service->GetFileName()), u"maps/here");
    EXPECT_EQ(service->GetViewPosition(), (Vec3{1.0f, 2.0f, 3.0f}));
    EXPECT_EQ(service->GetProgress(), 1.0f);
    // Drops the entries of the set-up, so that front and back below belong to the prefetch alone.
    m_log.clear();
    // The target is 20 units down, at (0, 0, -20), yet the modules are given the unit direction
    // (0, 0, -1). PrefetchView runs before PrefetchAhead, which is why they log the first and last
    // entries.
    service->Prefetch({0.0f, 0.0f, 0.0f}, 20.0f, {0.0f, 0.0f, -1.0f});
    EXPECT_EQ(m_log.front(), "Audio.PrefetchView (0,0,0)(0,0,-1)(0,0,-1) 10000 1");
    EXPECT_EQ(m_log.back(), "AREA.PrefetchAhead 0");
    m_log.clear();
    service->ResetForReuse();
    EXPECT_EQ(m_log.front(), "Prop.ResetForVisit");
    EXPECT_FALSE(service->ProbeIsActive());
    Vec3 position{}, target{};
    EXPECT_FALSE(service->ProbeTakeCamera(&position, &target));
    service->DestroyMap();
    EXPECT_FALSE(service->IsMapCreated());
}

// The probe is the performance tool while it plays a run.
TEST_F(MapServiceTest, TheProbeFollowsThePerformanceToolsPlayback) {
    Map::IService* service = MapServiceGet();
    MapPerf::CMapPerfTool* tool = MapPerf::MapPerfToolGet();
    tool->Record();
    tool->Advance({0.0f, 0.0f, 0.0f}, {1.0f, 0.0f, 0.0f}, 0.25f);
    tool->Advance({10.0f, 0.0f, 0.0f}, {1.0f, 0.0f, 0.0f}, 0.25f);
    tool->Record();
    EXPECT_FALSE(service->ProbeIsActive());
    tool->Play(false);
    // The samples lie at 0.25 and 0.5 s, so 0.375 is half way: x is 5, and the target one unit
    // ahead is at 6.
    tool->Advance({}, {}, 0.375f);
    EXPECT_TRUE(service->ProbeIsActive());
    Vec3 position{}, target{};
    ASSERT_TRUE(service->ProbeTakeCamera(&position, &target));
    EXPECT_EQ(position, (Vec3{5.0f, 0.0f, 0.0f}));
    EXPECT_EQ(target, (Vec3{6.0f, 0.0f, 0.0f}));
    // Hiding the panel also ends the tool's hold on the camera, so the probe goes inactive.
    tool->ShowPanel(false);
    EXPECT_FALSE(service->ProbeIsActive());
    EXPECT_FALSE(service->ProbeTakeCamera(&position, &target));
}

TEST_F(MapServiceTest, AMapTheAssetServiceDoesNotKnowFailsToLoad) {
    CAssertCatcher asserts;
    Map::ILoader* loader = MapServiceGet()->Load(u"maps/unknown");
    ASSERT_NE(loader, nullptr);
    EXPECT_EQ(loader->GetState(), uint32_t(MAP_LOAD_FAILED));
    // Hands a map over only from a loader that is done; after a failure it leaves the thread
    // without one.
    loader->SetMap();
    EXPECT_FALSE(MapServiceGet()->IsMapCreated());
    // The loader deletes itself here and must not be used afterwards.
    loader->Release();
}

TEST_F(MapServiceTest, TheViewStepsTheCollisionSceneOfTheThreadsMap) {
    Map::IService* service = MapServiceGet();
    // Has to come before the scene is created, because it sets up the memory that the physics
    // kit's objects use.
    service->ConfigureCollision();
    // Without a map, or with a map without a scene, nothing steps.
    service->AdvanceCollision(0.1f);
    auto* map = new NMap::CMap(u"maps/here", MAP_TYPE_CLIENT, 0, &m_registry);
    map->ReserveModules(MODULE_COUNT_MAX - 1);
    MapThunkSetMap(map);
    service->AdvanceCollision(0.1f);
    EXPECT_EQ(CollideSceneGet(), nullptr);

    std::vector<std::string> log;
    CollideTest::CTestAgentWorld agents(&log, "agents");
    auto* scene = new MapCollide::CCollideScene(map, {}, std::make_unique<CollideTest::CTestSceneWorld>());
    map->SetModule(MAP_MODULE_COLLIDE, scene);
    EXPECT_EQ(CollideSceneGet(), scene);
    scene->AddNotify(&agents, COLLIDE_NOTIFY_PRIORITY_AGENTS);
    service->AdvanceCollision(0.1f);
    // The 0.1 s is split into three steps; the earlier calls had no scene to advance and add
    // nothing.
    EXPECT_EQ(scene->GetStepCounter(), 3u);
    // Two entries for each of the three steps.
    EXPECT_EQ(log.size(), 6u);
    // The scene still points to the local agents, so the map goes while they are alive.
    MapThunkDestroyMap();
}

}  // namespace
