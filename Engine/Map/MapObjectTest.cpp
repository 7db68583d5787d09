/*
 * Drives the map object with fake modules that write a line to a shared log for each call, so that
 * comparing the whole log proves which modules were reached and in what order. A typical test
 * builds a map on the fixture's registry, installs modules, clears the log and then makes the
 * calls under test. The later tests look at what outlives a single map: the file table that maps
 * share, the current map kept per prop context, and heights read from a generated terrain.
 */
#include "Engine/Map/MapObjectInt.h"
#include "Engine/Map/MapTestModules.h"
#include "Tests/AssertCatcher.h"
#include "Tests/LogCatcher.h"
#include "Tests/TestPropContext.h"
#include "Tests/TestTerrain.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>

namespace {

// Registry and log are members, so they outlive a map declared in a test body. They have to:
// modules still write to the log while the map destroys them.
class MapObjectTest : public ::testing::Test {
protected:
    void SetUp() override { MapTestFillRegistry(&m_registry); }

    CMapModuleRegistry m_registry;
    MapTestLog m_log;
};

// No ids are reserved here, so the module array is empty and each query has to take its path for
// an absent module. A load progress of 1 means that nothing is left to wait for.
TEST_F(MapObjectTest, AMapWithoutModulesAnswersItsDefaults) {
    NMap::CMap map(u"maps/empty", MAP_TYPE_CLIENT, 0, &m_registry);
    EXPECT_EQ(map.GetLoadProgress(), 1.0f);
    EXPECT_EQ(map.GetAltitude({10.0f, 20.0f, 0.0f}, 0.0f), 0.0f);
    EXPECT_EQ(map.GetFarDistance({0.0f, 0.0f, -100.0f}, false), 10000.0f);
    EXPECT_EQ(map.GetInterestPointCount(), 0u);
    // GetRect is dereferenced directly, so it has to return a valid pointer even without a
    // parameters module.
    EXPECT_EQ(*map.GetRect(), (MapRect{0.0f, 0.0f, 0.0f, 0.0f}));
    // The view comes from the map's member initialisers. Up is negative z, which is why higher
    // ground has a lower altitude value in these tests.
    Vec3 eye{}, target{}, up{};
    map.GetView(&eye, &target, &up);
    EXPECT_EQ(eye, (Vec3{0.0f, 0.0f, 0.0f}));
    EXPECT_EQ(target, (Vec3{1.0f, 0.0f, 0.0f}));
    EXPECT_EQ(up, (Vec3{0.0f, 0.0f, -1.0f}));
    EXPECT_EQ(map.GetModuleCount(), 0u);
}

TEST_F(MapObjectTest, ModulesAreFoundByIdWithinTheReservedRange) {
    NMap::CMap map(u"maps/test", MAP_TYPE_CLIENT, 0, &m_registry);
    // The argument is the highest id and not a count: 31 makes slots 0 to 31, which is 32 modules.
    map.ReserveModules(31);
    EXPECT_EQ(map.GetModuleCount(), 32u);
    // A smaller request must not shrink the array, or modules with higher ids would be lost.
    map.ReserveModules(4);
    EXPECT_EQ(map.GetModuleCount(), 32u);
    EXPECT_EQ(map.GetModule(MAP_MODULE_OBSTACLE), nullptr);
    EXPECT_FALSE(map.HasModule(MAP_MODULE_OBSTACLE));
    // HasModule may be asked about an id past the end and just answers false. GetModule and
    // SetModule assert on one.
    EXPECT_FALSE(map.HasModule(40));
    CAssertCatcher asserts;
    // Id 32 is the first one past the reserved range. The read and the write assert once each,
    // which makes the count of 2.
    EXPECT_EQ(map.GetModule(32), nullptr);
    map.SetModule(32, nullptr);
    EXPECT_EQ(asserts.Count(), 2u);
    EXPECT_TRUE(asserts.Saw("index < m_count"));
}

TEST_F(MapObjectTest, LoadProgressIsTheProductOverPresentModules) {
    NMap::CMap map(u"maps/test", MAP_TYPE_CLIENT, 0, &m_registry);
    MapTestFillModules(&map, &m_log);
    // 0.5 * 0.25 = 0.125, with the other fakes leaving the product unchanged. These are powers of
    // two, so the exact float comparison holds.
    static_cast<CMapTestAreas*>(map.GetModule(MAP_MODULE_AREA))->progress = 0.5f;
    static_cast<CMapTestBlocks*>(map.GetModule(MAP_MODULE_BLOCK))->progress = 0.25f;
    EXPECT_EQ(map.GetLoadProgress(), 0.125f);
}

TEST_F(MapObjectTest, ViewDistanceLevelsAreClampedTo4Through20) {
    NMap::CMap map(u"maps/test", MAP_TYPE_CLIENT, 0, &m_registry);
    MapTestFillModules(&map, &m_log);
    // Drops whatever filling the map logged, so that the expected lines hold the calls below and
    // nothing else.
    m_log.clear();
    map.SetViewDistanceLevel(2);
    map.SetViewDistanceLevel(25);
    map.SetViewDistanceLevel(9);
    // 2 is raised to 4, 25 is lowered to 20 and 9 passes unchanged. Each level reaches the prop
    // module before the zone module.
    const MapTestLog expected = {"Prop.SetViewDistanceLevel 4",  "Zone.SetViewDistanceLevel 4",
                                 "Prop.SetViewDistanceLevel 20", "Zone.SetViewDistanceLevel 20",
                                 "Prop.SetViewDistanceLevel 9",  "Zone.SetViewDistanceLevel 9"};
    EXPECT_EQ(m_log, expected);
}

TEST_F(MapObjectTest, FarDistanceIsTheNearerOfEnvironmentAndTerrain) {
    NMap::CMap map(u"maps/test", MAP_TYPE_CLIENT, 0, &m_registry);
    MapTestFillModules(&map, &m_log);
    auto* environment = map.Find<CMapTestEnvironment>(MAP_MODULE_ENVIRONMENT);
    auto* terrain = map.Find<CMapTestTerrainClient>(MAP_MODULE_TERRAIN_CLIENT);
    // 8000 against 12000 gives the environment's distance, equal values give that same value, and
    // a terrain at 5000 then becomes the nearer one.
    environment->farDistance = 8000.0f;
    terrain->viewDistance = 12000.0f;
    EXPECT_EQ(map.GetFarDistance({}, false), 8000.0f);
    terrain->viewDistance = 8000.0f;
    EXPECT_EQ(map.GetFarDistance({}, true), 8000.0f);
    terrain->viewDistance = 5000.0f;
    EXPECT_EQ(map.GetFarDistance({}, false), 5000.0f);
    EXPECT_EQ(map.GetTerrainViewDistance(), 5000.0f);
}

// A terrain that answers the point it was asked about.
class CMapObjectTestTerrain final : public TMapTestModule<ITerrain> {
public:
    using TMapTestModule::TMapTestModule;
    // The disc query answers -5 and the point query -7, so the altitude the map returns shows
    // which of the two it called.
    bool GetAltitudeDisc(float x, float y, float radius, float* altitude) override {
        Record("Disc " + MapTestText({x, y, radius}));
        *altitude = -5.0f;
        return found;
    }
    bool GetAltitudePoint(float x, float y, float* altitude) override {
        Record("Point " + MapTestText({x, y}));
        *altitude = -7.0f;
        // The altitude has been written even when this returns false, so a caller that ignored the
        // result would be caught using -7.
        return found;
    }
    // The remaining overrides only satisfy the interface; the altitude test does not depend on
    // their answers.
    MapSampleRect GetSampleExtent() override { return {0, 0, 1, 1}; }
    uint32_t GetTileFlags(uint32_t tileX, uint32_t tileY) override { return 0; }
    void GetHeightSource(TrnHeightSource* source, const MapSampleRect& rect) override {}
    float GetSampleHeight(const TrnHeightSource& source, uint32_t column, uint32_t row) override {
        return 0.0f;
    }
    uint32_t GetSurfaceIndex(float x, float y, uint32_t* cell) override { return 0; }
    bool GetCell(float x, float y, uint32_t* cell) override { return false; }

    bool found = true;
};

TEST_F(MapObjectTest, AltitudeAsksTheTerrainsPointOrDiscQuery) {
    NMap::CMap map(u"maps/test", MAP_TYPE_CLIENT, 0, &m_registry);
    MapTestFillModules(&map, &m_log);
    auto* terrain = new CMapObjectTestTerrain(&m_log, "Terrain");
    map.SetModule(MAP_MODULE_TERRAIN, terrain);
    m_log.clear();
    // A radius of 0 selects the point query and a positive radius the disc query. The point's z of
    // 3 is not passed on, as the logged arguments show.
    EXPECT_EQ(map.GetAltitude({1.0f, 2.0f, 3.0f}, 0.0f), -7.0f);
    EXPECT_EQ(map.GetAltitude({1.0f, 2.0f, 3.0f}, 4.0f), -5.0f);
    // The parameters' rectangle is -6144..6144: one unit inside the edges.
    EXPECT_EQ(map.GetAltitudeClamped({-9000.0f, 9000.0f, 0.0f}, 0.0f), -7.0f);
    // A point already inside the rectangle is passed through unclamped.
    EXPECT_EQ(map.GetAltitudeClamped({100.0f, -50.0f, 0.0f}, 0.0f), -7.0f);
    const MapTestLog expected = {"Terrain.Point 1,2", "Terrain.Disc 1,2,4",
                                 "Terrain.Point -6143,6143", "Terrain.Point 100,-50"};
    EXPECT_EQ(m_log, expected);
    // A point without ground (map data can leave one) stands at 0, with an
    // error line.
    terrain->found = false;
    CLogCatcher log;
    // The result is 0 and not the -7 that the terrain wrote, because the query reported no ground.
    EXPECT_EQ(map.GetAltitude({1.0f, 2.0f, 3.0f}, 0.0f), 0.0f);
    EXPECT_TRUE(log.Saw(LOG_SEVERITY_ERROR, u"Map: no ground at (1.0, 2.0)."));
}

TEST_F(MapObjectTest, ForwardingSlotsReachTheirModulesAndSkipAbsentOnes) {
    NMap::CMap map(u"maps/test", MAP_TYPE_CLIENT, 0, &m_registry);
    // The first calls run on a map without modules: queries answer null or 0, and the commands
    // must return without touching anything.
    EXPECT_EQ(map.GetDecalModuleValue(), nullptr);
    EXPECT_EQ(map.CollideQuery(1, 2, 3, 4), 0u);
    map.ResetForReentry();
    map.ApplyPrefs();
    map.BeginLoadingBudget();
    map.EndLoadingBudget();
    MapTestFillModules(&map, &m_log);
    m_log.clear();
    // Only the address is compared. The decal module's value is its own pointer under another
    // type.
    EXPECT_EQ(map.GetDecalModuleValue(), reinterpret_cast<IDecalContext*>(map.GetModule(MAP_MODULE_DECAL)));
    EXPECT_EQ(map.CollideQuery(1, 2, 3, 4), 9u);
    Vec3 hit{};
    EXPECT_EQ(map.CollideCast({}, {}, &hit), 1u);
    EXPECT_EQ(hit, (Vec3{1.0f, 2.0f, 3.0f}));
    EXPECT_EQ(map.GetShadowScale(), 0.5f);
    map.ResetForReentry();
    map.ApplyPrefs();
    map.BeginLoadingBudget();
    // The flag is set only between the Begin and End calls. The terrain client hears of both, as a
    // base budget of 1 and then 0.
    EXPECT_EQ(map.GetFlags() & NMap::MAP_FLAG_LOADING_BUDGET, NMap::MAP_FLAG_LOADING_BUDGET);
    map.EndLoadingBudget();
    EXPECT_EQ(map.GetFlags() & NMap::MAP_FLAG_LOADING_BUDGET, 0u);
    map.SetTerrainDetail(0);
    // The order is part of the contract checked here. Re-entry resets props first and collision
    // last, while preferences go to the terrain client first and shadows last.
    const MapTestLog expected = {"Collide.Query 1234",
                                 "Collide.Cast -1",
                                 "Prop.ResetForVisit",
                                 "Light.ResetForVisit",
                                 "Environment.ReleaseAllBindings",
                                 "Audio.ReapplyEnableStates",
                                 "Decal.ResetForVisit",
                                 "Collide.ResetForVisit",
                                 "TerrainClient.ApplyPrefs",
                                 "Decal.ApplyPrefs",
                                 "Prop.ApplyPrefs",
                                 "Zone.ApplyPrefs",
                                 "Shadow.ApplyPrefs",
                                 "TerrainClient.SetBaseBudget 1",
                                 "TerrainClient.SetBaseBudget 0",
                                 "TerrainClient.SetEnabled 1",
                                 "TerrainClient.SetLodDistanceMode 0"};
    EXPECT_EQ(m_log, expected);
}

TEST_F(MapObjectTest, PrefetchHandsEveryModuleTheViewInIdOrder) {
    NMap::CMap map(u"maps/test", MAP_TYPE_CLIENT, 0, &m_registry);
    map.ReserveModules(31);
    // Zone is installed before audio, yet audio is logged first, so the walk follows the ids and
    // not the order of installation.
    map.SetModule(MAP_MODULE_ZONE, new CMapTestZone(&m_log, "Zone"));
    map.SetModule(MAP_MODULE_AUDIO, new CMapTestAudio(&m_log, "Audio"));
    map.PrefetchView({0.0f, 0.0f, 0.0f}, {0.0f, 10.0f, 0.0f}, {0.0f, 0.0f, -1.0f}, true);
    // Eye and target coincide, so this call has no view direction to offer and must still reach
    // both modules.
    map.PrefetchAhead({0.0f, 0.0f, 0.0f}, {0.0f, 0.0f, 0.0f}, {0.0f, 0.0f, -1.0f});
    const MapTestLog expected = {"Audio.PrefetchView (0,0,0)(0,1,0)(0,0,-1) 10000 1",
                                 "Zone.PrefetchView (0,0,0)(0,1,0)(0,0,-1) 10000 1",
                                 "Audio.PrefetchAhead 0", "Zone.PrefetchAhead 0"};
    EXPECT_EQ(m_log, expected);
}

TEST(MapViewDirectionTest, CoincidingEyeAndTargetGiveTheZeroDirection) {
    // Dividing by a length of zero would give components that are not numbers, so the zero vector
    // is returned instead.
    EXPECT_EQ(NMap::MapViewDirection({1.0f, 2.0f, 3.0f}, {1.0f, 2.0f, 3.0f}),
              (Vec3{0.0f, 0.0f, 0.0f}));
    EXPECT_EQ(NMap::MapViewDirection({0.0f, 0.0f, 0.0f}, {0.0f, -4.0f, 0.0f}),
              (Vec3{0.0f, -1.0f, 0.0f}));
}

TEST_F(MapObjectTest, MapsShareTheFileTableUntilTheLastGoes) {
    EXPECT_FALSE(MapFileTableExists());
    auto first = std::make_unique<NMap::CMap>(u"maps/one", MAP_TYPE_CLIENT, 0, &m_registry);
    // The pointer is kept to compare addresses later: the same file in other letter case must
    // resolve to the very same stored name.
    const char16_t* name = MapFileTableResolve(u"Art/Rock.modl");
    {
        // Both inner maps end with this scope while the first still lives, so their destruction
        // must not take the table with them.
        NMap::CMap server(u"maps/server", MAP_TYPE_SERVER, 0, &m_registry);
        NMap::CMap second(u"maps/two", MAP_TYPE_CLIENT, 0, &m_registry);
        EXPECT_EQ(MapFileTableResolve(u"art/rock.MODL"), name);
    }
    EXPECT_TRUE(MapFileTableExists());
    first.reset();
    EXPECT_FALSE(MapFileTableExists());
}

// The base fixture supplies the current prop context, which the current map belongs to.
class MapThunkTest : public CTestPropContext {};

TEST_F(MapThunkTest, SettingAMapDestroysTheOneBefore) {
    CMapModuleRegistry registry;
    MapTestFillRegistry(&registry);
    MapTestLog log;
    EXPECT_FALSE(MapThunkIsMapCreated());
    auto* first = new NMap::CMap(u"maps/one", MAP_TYPE_CLIENT, 0, &registry);
    first->ReserveModules(31);
    first->SetModule(MAP_MODULE_AREA, new CMapTestAreas(&log, "One"));
    // Setting hands the map over. The test deletes neither map, and a second delete would be an
    // error.
    MapThunkSetMap(first);
    EXPECT_EQ(MapThunkGetMap(), first);
    EXPECT_EQ(MapThunkGetModule(MAP_MODULE_AREA), first->GetModule(MAP_MODULE_AREA));
    EXPECT_EQ(MapThunkGetArea(), first->GetModule(MAP_MODULE_AREA));
    auto* second = new NMap::CMap(u"maps/two", MAP_TYPE_CLIENT, 0, &registry);
    MapThunkSetMap(second);
    // The first map's module is already gone at this point, before the second map is destroyed.
    EXPECT_EQ(log, MapTestLog{"One.~"});
    EXPECT_EQ(MapThunkGetMap(), second);
    // Done explicitly while registry and log, locals of this test, still exist.
    MapThunkDestroyMap();
    EXPECT_FALSE(MapThunkIsMapCreated());
}

}  // namespace

namespace {

// Linear in both directions, so interpolated heights are easy to predict, and the different
// weights expose swapped axes: (40, 3) gives -403 but (3, 40) gives -70.
float MapObjectTestHeight(uint32_t column, uint32_t row) {
    return -10.0f * float(column) - float(row);
}

TEST_F(MapObjectTest, TheTestTerrainAnswersItsGeneratedHeightsThroughTheMap) {
    NMap::CMap map(u"maps/test", MAP_TYPE_CLIENT, 0, &m_registry);
    map.ReserveModules(31);
    auto* params = new CMapTestParams(&m_log, "Params");
    params->rect = {0.0f, 0.0f, 2.0f * TRN_CHUNK_DIMS, TRN_CHUNK_DIMS};
    map.SetModule(MAP_MODULE_PARAMS, params);
    auto* terrain = new CTestTerrain(2, 1, 0.0f, TRN_CHUNK_DIMS, MapObjectTestHeight);
    map.SetModule(MAP_MODULE_TERRAIN, terrain);
    // Neighbouring chunks share their edge samples: 2 * 32 + 1 = 65 columns and 1 * 32 + 1 = 33
    // rows.
    EXPECT_EQ(terrain->GetSampleExtent(), (MapSampleRect{0, 0, 65, 33}));
    // Sample (40, 3) lies in the second chunk, 96 units apart, rows from the top.
    EXPECT_EQ(map.GetAltitude({40 * 96.0f, TRN_CHUNK_DIMS - 3 * 96.0f, 0.0f}, 0.0f),
              MapObjectTestHeight(40, 3));
    // The far corner, last column and bottom row, has no sample beyond it to interpolate with and
    // must still answer -672.
    EXPECT_EQ(map.GetAltitude({64 * 96.0f, 0.0f, 0.0f}, 0.0f), MapObjectTestHeight(64, 32));
    // x = 48 lies halfway between columns 0 and 1 of the top row: (0 - 10) / 2 = -5.
    EXPECT_NEAR(map.GetAltitude({48.0f, TRN_CHUNK_DIMS, 0.0f}, 0.0f), -5.0f, 1e-4f);
    TrnHeightSource source = {};
    // The rectangle covers the second chunk, its end excluded. Columns still count from the map's
    // edge, so column 32 is that chunk's first.
    terrain->GetHeightSource(&source, {32, 0, 65, 33});
    EXPECT_EQ(source.table, &terrain->GetTable());
    EXPECT_EQ(terrain->GetSampleHeight(source, 32, 7), MapObjectTestHeight(32, 7));
    terrain->SetTileFlags(1, 0, TRN_TILE_FLAG_NO_COLLISION);
    EXPECT_EQ(terrain->GetTileFlags(1, 0), TRN_TILE_FLAG_NO_COLLISION);
    EXPECT_EQ(terrain->GetTileFlags(0, 0), 0u);
}

}  // namespace

namespace {

TEST_F(MapThunkTest, AThreadsMapGoesWithItsContext) {
    CMapModuleRegistry registry;
    MapTestFillRegistry(&registry);
    MapTestLog log;
    PropContext* other = PropContextCreate(PROP_CONTEXT_FLAG_CLIENT);
    // The map must be set while the other context is current, since that decides which context
    // gets it.
    PropContextSet(other);
    auto* map = new NMap::CMap(u"maps/other", MAP_TYPE_CLIENT, 0, &registry);
    map->ReserveModules(31);
    map->SetModule(MAP_MODULE_AREA, new CMapTestAreas(&log, "Other"));
    MapThunkSetMap(map);
    PropContextSet(m_context);
    EXPECT_FALSE(MapThunkIsMapCreated());
    // The context being destroyed is not the current one. Its map must go with it, and the current
    // context must stay as it was.
    PropContextDestroy(other);
    EXPECT_EQ(log, MapTestLog{"Other.~"});
    EXPECT_EQ(PropContextGet(), m_context);
}

}  // namespace
