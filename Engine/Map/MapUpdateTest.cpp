/*
 * Drives the map's per-frame update with recording modules and compares the log they write, so
 * both the order of the calls and their arguments are pinned. The tests that compare the log fill
 * a map with modules, clear the log and then update, so that entries from setting up don't count.
 * The first update of a map, or the first after a re-entry, passes ten seconds on top of the
 * frame's own time, which is why 0.5 shows up as 10.5. Other tests watch the error log, the map's
 * flags or the performance tool instead.
 */
#include "Engine/Map/MapObjectInt.h"
#include "Engine/Map/MapPerf/MapPerf.h"
#include "Engine/Map/MapTestModules.h"
#include "Engine/Model/ModelInt.h"
#include "Tests/LogCatcher.h"

#include <gtest/gtest.h>

namespace {

const char16_t kMapUpdateJumpText[] =
    u"First and second frame positions reported to map are more than 50 feet apart.";

class MapUpdateTest : public ::testing::Test {
protected:
    void SetUp() override { MapTestFillRegistry(&m_registry); }

    // The target is always 10 units along +y from the eye, so the tests that use this helper look
    // in direction (0,1,0) without spelling it out.
    void Update(NMap::CMap* map, float dt, const Vec3& eye) {
        map->Update(dt, eye, eye + Vec3{0.0f, 10.0f, 0.0f}, {0.0f, 0.0f, -1.0f});
    }

    CMapModuleRegistry m_registry;
    MapTestLog m_log;
};

TEST_F(MapUpdateTest, ModulesAdvanceInTheFixedOrderWithTheirArguments) {
    NMap::CMap map(u"maps/test", MAP_TYPE_CLIENT, 0, &m_registry);
    MapTestFillModules(&map, &m_log);
    m_log.clear();
    // The target minus the eye is (0,10,0). Audio gets it normalised as (0,1,0), while MorphRegion
    // gets it at full length.
    map.Update(0.5f, {1.0f, 2.0f, -3.0f}, {1.0f, 12.0f, -3.0f}, {0.0f, 0.0f, -1.0f});
    const MapTestLog expected = {
        "AREA.Advance 10.5",
        "Audio.Update 10.5(1,2,-3)(0,1,0)(0,0,-1) 3330(1,12,-3)",
        "Block.Update (1,12,-3)",
        "Decal.Advance 10.5(1,2,-3) 6144",
        "Environment.Update 10.5(1,2,-3)(0,1,0)(1,12,-3) water",
        "Light.Advance (1,12,-3) 10.5,0.25",
        "MorphRegion.Advance 10.5(1,2,-3)(0,10,0)",
        "Shadow.Advance",
        "TerrainClient.Update (1,2,-3)(1,12,-3) 1",
        "TerrainClient.Advance 10.5",
        "Shore.Advance (1,2,-3) 10.5",
        "CubeMap.Advance (1,2,-3) 10000,10.5,0.25",
        "River.Advance 10.5(1,2,-3) -6144,-6144,6144,6144,10000 water",
        "Environment.GetFrameWater",
        "Water.Advance 10.5(1,2,-3)(0,1,0) 5",
        "Prop.Advance 10.5(1,2,-3) -6144,-6144,6144,6144,10000 0",
        "Zone.Advance 10.5(1,2,-3)(1,12,-3) 10000 2",
        "Collide.DebugUpdate",
    };
    // Comparing the whole list also catches an extra or a missing call, not just a wrong argument.
    EXPECT_EQ(m_log, expected);
    Vec3 eye{};
    map.GetView(&eye, nullptr, nullptr);
    EXPECT_EQ(eye, (Vec3{1.0f, 2.0f, -3.0f}));
    // Billboards face the new camera.
    Vec3 modelEye{}, modelDirection{};
    NModel::ModelGetViewPosition(&modelEye);
    NModel::ModelGetViewDirection(&modelDirection);
    EXPECT_EQ(modelEye, eye);
    EXPECT_EQ(modelDirection, (Vec3{0.0f, 1.0f, 0.0f}));
}

TEST_F(MapUpdateTest, OnlyTheFirstUpdateAfterReentryAddsTenSeconds) {
    NMap::CMap map(u"maps/test", MAP_TYPE_CLIENT, 0, &m_registry);
    MapTestFillModules(&map, &m_log);
    Update(&map, 0.5f, {});
    map.ResetForReentry();
    m_log.clear();
    Update(&map, 0.25f, {});
    EXPECT_EQ(m_log.front(), "AREA.Advance 10.25");
    // The entry before the last is the zone's, since Collide.DebugUpdate closes the log. Its final
    // number is 2 on the long first update and 0 on an ordinary one.
    EXPECT_EQ(m_log[m_log.size() - 2], "Zone.Advance 10.25(0,0,0)(0,10,0) 10000 2");
    m_log.clear();
    Update(&map, 0.25f, {});
    EXPECT_EQ(m_log.front(), "AREA.Advance 0.25");
    EXPECT_EQ(m_log[m_log.size() - 2], "Zone.Advance 0.25(0,0,0)(0,10,0) 10000 0");
    m_log.clear();
    // A jump gets the ten extra seconds by itself, with no ResetForReentry before it.
    map.UpdateAfterJump(0.25f, {}, {0.0f, 10.0f, 0.0f}, {0.0f, 0.0f, -1.0f});
    EXPECT_EQ(m_log.front(), "AREA.Advance 10.25");
}

TEST_F(MapUpdateTest, AMapOfAnotherProjectSkipsTheAreas) {
    NMap::CMap map(u"maps/test", MAP_TYPE_CLIENT, 1, &m_registry);
    MapTestFillModules(&map, &m_log);
    m_log.clear();
    Update(&map, 0.5f, {});
    // Searching backwards from position 0 is a prefix test. With project 0 the front entry would
    // be AREA.Advance.
    EXPECT_EQ(m_log.front().rfind("Audio.Update", 0), 0u);
}

TEST_F(MapUpdateTest, AMapWithoutModulesRunsWithTheDefaults) {
    NMap::CMap map(u"maps/test", MAP_TYPE_CLIENT, 0, &m_registry);
    map.ReserveModules(31);
    // The zone is set before the light, yet the light is expected first: the order comes from the
    // update and not from the order of setting.
    map.SetModule(MAP_MODULE_ZONE, new CMapTestZone(&m_log, "Zone"));
    map.SetModule(MAP_MODULE_LIGHT, new CMapTestLight(&m_log, "Light"));
    Update(&map, 0.5f, {1.0f, 1.0f, 1.0f});
    // No environment: time of day 1 and far distance 10,000.
    const MapTestLog expected = {"Light.Advance (1,11,1) 10.5,1",
                                 "Zone.Advance 10.5(1,1,1)(1,11,1) 10000 2"};
    EXPECT_EQ(m_log, expected);
}

TEST_F(MapUpdateTest, DecalRangeIsHalfTheFarDistanceAtLeast6144) {
    struct Case {
        float farDistance;
        std::string expected;
    };
    // Half of 10000 is 5000, which is raised to 6144; half of 20000 is 10000 and stands.
    const Case cases[] = {{10000.0f, "Decal.Advance 10.5(0,0,0) 6144"},
                          {20000.0f, "Decal.Advance 10.5(0,0,0) 10000"}};
    for (const Case& c : cases) {
        // A new map for each case makes its update a first one, so both cases expect 10.5.
        NMap::CMap map(u"maps/test", MAP_TYPE_CLIENT, 0, &m_registry);
        MapTestFillModules(&map, &m_log);
        map.Find<CMapTestEnvironment>(MAP_MODULE_ENVIRONMENT)->farDistance = c.farDistance;
        m_log.clear();
        Update(&map, 0.5f, {});
        // Index 3 follows the area, audio and block entries, so a module added ahead of the decals
        // shifts it.
        EXPECT_EQ(m_log[3], c.expected);
    }
}

TEST_F(MapUpdateTest, AJumpBetweenTheFirstTwoUpdatesIsLoggedOnce) {
    NMap::CMap map(u"maps/test", MAP_TYPE_CLIENT, 0, &m_registry);
    CLogCatcher logs;
    Update(&map, 0.1f, {0.0f, 0.0f, 0.0f});
    // 601 units is just over the limit: 50 feet are 600 units at 12 units a foot.
    Update(&map, 0.1f, {601.0f, 0.0f, 0.0f});
    // This move of 4399 units is far longer but must stay silent, as just the first two positions
    // are compared.
    Update(&map, 0.1f, {5000.0f, 0.0f, 0.0f});
    EXPECT_EQ(logs.Texts(LOG_SEVERITY_ERROR),
              std::vector<std::u16string>{kMapUpdateJumpText});
    // The jump check's flag has to be gone after it has run, while the flag for the started life
    // stays.
    EXPECT_EQ(map.GetFlags() & (NMap::MAP_FLAG_LIFE_STARTED | NMap::MAP_FLAG_JUMP_CHECK),
              NMap::MAP_FLAG_LIFE_STARTED);
}

TEST_F(MapUpdateTest, A600UnitMoveIsNoJump) {
    NMap::CMap map(u"maps/test", MAP_TYPE_CLIENT, 0, &m_registry);
    CLogCatcher logs;
    Update(&map, 0.1f, {0.0f, 0.0f, 0.0f});
    // Exactly 600 units is still accepted, so the limit itself doesn't count as a jump.
    Update(&map, 0.1f, {0.0f, 600.0f, 0.0f});
    EXPECT_TRUE(logs.Texts(LOG_SEVERITY_ERROR).empty());
}

TEST_F(MapUpdateTest, AnEyeOnTheTargetGivesTheZeroDirection) {
    NMap::CMap map(u"maps/test", MAP_TYPE_CLIENT, 0, &m_registry);
    MapTestFillModules(&map, &m_log);
    m_log.clear();
    // Eye and target coincide, so there is no length to divide by; the direction must come out as
    // (0,0,0).
    map.Update(0.5f, {1.0f, 1.0f, 1.0f}, {1.0f, 1.0f, 1.0f}, {0.0f, 0.0f, -1.0f});
    EXPECT_EQ(m_log[1], "Audio.Update 10.5(1,1,1)(0,0,0)(0,0,-1) 3330(1,1,1)");
}

// The performance tool records the camera of every update, with the
// frame's own time even on a first update, and closes with the map.
TEST_F(MapUpdateTest, TheUpdateAdvancesThePerformanceToolAndTheMapsEndClosesIt) {
    MapPerf::CMapPerfTool* tool = MapPerf::MapPerfToolGet();
    {
        NMap::CMap map(u"maps/test", MAP_TYPE_CLIENT, 0, &m_registry);
        MapTestFillModules(&map, &m_log);
        // Recording starts before the first update, otherwise the run would hold one entry instead
        // of two.
        tool->Record();
        Update(&map, 0.25f, {1.0f, 2.0f, 3.0f});
        Update(&map, 0.25f, {5.0f, 2.0f, 3.0f});
        const MapPerf::CMapPerfRun& run = tool->CurrentRun();
        ASSERT_EQ(run.Count(), 2u);
        EXPECT_EQ(run.At(0).time, 0.25f);
        EXPECT_EQ(run.At(1).position, (Vec3{5.0f, 2.0f, 3.0f}));
        EXPECT_EQ(run.At(1).forward, (Vec3{0.0f, 1.0f, 0.0f}));
        EXPECT_EQ(tool->GetMode(), uint32_t(MapPerf::PERF_MODE_RECORD));
    }
    // The map has been destroyed at the end of the block above, which must stop the recording and
    // empty the run.
    EXPECT_EQ(tool->GetMode(), uint32_t(MapPerf::PERF_MODE_IDLE));
    EXPECT_EQ(tool->CurrentRun().Count(), 0u);
}

}  // namespace
