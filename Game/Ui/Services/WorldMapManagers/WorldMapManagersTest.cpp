// The world-map data manager over a map layout of the test's own: floor
// records (clamped views, image files and sizes), maps with their sectors
// and interiors, the fallback map and its cache, and the discovered sectors
// kept in step with the sector context and told to every listener.

#include "Game/Ui/Services/WorldMapManagers/WorldMapManagers.h"

#include "Game/Content/ContentLoadTestUtil.h"
#include "Game/MapLayout/Cli/MlCliTestUtil.h"
#include "Game/Sector/Cli/SctCliContext.h"
#include "Game/Sector/Cli/SctCliContextInt.h"
#include "Tests/AssertCatcher.h"
#include "Tests/TestPropContext.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// Map 15 on floor 1 of a 8192 x 4096 floor (view rectangle left 100, top
// 200, right 8000, bottom 3000) with sectors 3 and 40 and an interior;
// map 16 on floor 2 (no view rectangle); map 20 on another continent.
const char* const s_wmTestContent =
    "<MapDef Name='Harbour' DataId='15' Type='Public'/>"
    "<MapDef Name='Hills' DataId='16' Type='Public'/>"
    "<MapDef Name='Reef' DataId='20' Type='Public'/>"
    "<SectorDef Name='Quay' DataId='3' Map='Harbour'/>"
    "<SectorDef Name='Market' DataId='40' Map='Harbour'/>"
    "<MapLayoutDef Name='Layout'>"
    "<Continent>"
    "<Floor Floor='1' DimsTexture='8192,4096' ClampView='100,200,8000,3000' FileSectorSatellite='1'"
    " FileMapSatellite='2' FileRegionSatellite='3' FileContinentSatellite='4' FileBackdropSatellite='5'"
    " FileMapParchment='6' FileRegionParchment='7' FileContinentParchment='8' FileBackdropParchment='9'"
    " FileUnderground='10' FileCloudsHigh='11'><Region>"
    "<Map Name='Harbour' MapRect='-1000,-2000,1000,2000' ContinentRectColor='100,200,300,600'>"
    "<Sector Name='Quay' Vertices='0,0 10,0 10,10'/><Sector Name='Market' Vertices='1,2 3,4 5,6 7,8'/>"
    "<InteriorColor Id='77' Ratio='4' FileColor='12'/></Map>"
    "</Region></Floor>"
    "<Floor Floor='2' DimsTexture='4096,2048'><Region>"
    "<Map Name='Hills' MapRect='0,0,4800,4800' ContinentRectColor='1000,1000,1200,1200'/>"
    "</Region></Floor></Continent>"
    "<Continent><Floor Floor='3' DimsTexture='1024,1024'><Region>"
    "<Map Name='Reef' MapRect='0,0,100,100' ContinentRectColor='0,0,10,10'/>"
    "</Region></Floor></Continent>"
    "</MapLayoutDef>";

// Counts its calls, so a test can tell one notification from two.
class CWorldMapTestListener final : public Ui::WorldMapManagers::IWorldMapDataManagerNotify {
public:
    void OnDiscoveredStateChanged() override { ++told; }
    int told = 0;
};

// Loads the content above for each test. The records are built only when a test first asks the
// manager for them.
class WorldMapManagersTest : public CTestPropContext {
protected:
    void SetUp() override {
        CTestPropContext::SetUp();
        ContentPackSource source = ContentTestCommonSource(s_wmTestContent);
        source.fileRefs = {u"models/a.modl"};
        // The entry at index 0 is the model, so a file attribute of n selects index n here: 1 is
        // "wm/fileb", 6 is "wm/fileg" and 12 is "wm/filem".
        for (int i = 1; i <= 12; ++i) {
            source.fileRefs.push_back(u"wm/file" + std::u16string(1, char16_t(u'a' + i)));
        }
        m_packs.Write(source);
        ASSERT_TRUE(ContentLoadContent(0, nullptr));
    }
    void TearDown() override {
        // The manager is static and outlives the test. Shutting it down before the base class
        // tears down drops the records that point into this content, and keeps bits and listeners
        // out of the next test.
        WorldMapDataShutdown();
        CTestPropContext::TearDown();
    }
    // A sector definition of the common namespace.
    static const Content::ISectorDef* Sector(const std::u16string& name) {
        const std::u16string full = u"Kx2.Common." + name;
        return static_cast<const Content::ISectorDef*>(CnContextGet()->FindTyped(29, CStrPtr::Make(full.c_str())));
    }
    // Returns a copy, so the result does not change with later events. The call is not passive: on
    // a fresh manager it builds the records, subscribes to the sector context and fills the bits.
    static std::vector<uint32_t> Bits() {
        const WorldMapDiscoveredState& state = WorldMapDataGetDiscoveredState(1);
        return std::vector<uint32_t>(state.bits.begin(), state.bits.end());
    }

    CContentTestPacks m_packs;
};

TEST_F(WorldMapManagersTest, FloorsTakeTheirSizesFilesAndClampedViews) {
    // Makes map 15 the current one, which selects the first continent of the layout, the one with
    // two floors.
    CMlTestCurrentMap current(15);
    const WorldMapContinentRecord* continent = WorldMapDataGetContinent();
    ASSERT_NE(continent, nullptr);
    ASSERT_EQ(continent->floorCount, 2u);
    const WorldMapFloorRecord& floor = continent->floors[0];
    EXPECT_EQ(floor.floorId, 1);
    EXPECT_EQ(floor.width, 8192u);
    EXPECT_EQ(floor.height, 4096u);
    // (max(left, 0), max(H - bottom, 0), min(W, right), min(H, H - top)).
    EXPECT_EQ(floor.clampedView, (MathRect{100, 1096, 8000, 3896}));
    // A floor without a view rectangle shows the whole floor.
    EXPECT_EQ(continent->floors[1].clampedView, (MathRect{0, 0, 4096, 2048}));

    // The expected sizes are the floor's 8192 x 4096 shifted by the level. Level 0 is the only row
    // whose overlay is smaller than its artwork, and the overview row is shifted by 5: 8192 / 32 =
    // 256 and 4096 / 32 = 128.
    const struct {
        const WorldMapLayerImages& images;
        bool a, b;
        uint32_t widthA, heightA, widthB, heightB;
    } levels[] = {
        {floor.layerImages[0], true, true, 8192, 4096, 4096, 2048},
        {floor.layerImages[1], true, true, 4096, 2048, 4096, 2048},
        {floor.layerImages[2], true, true, 2048, 1024, 2048, 1024},
        {floor.layerImages[3], true, true, 1024, 512, 1024, 512},
        {floor.coverageImages, true, true, 256, 128, 256, 128},
    };
    for (const auto& level : levels) {
        EXPECT_EQ(level.images.fileA != nullptr, level.a);
        EXPECT_EQ(level.images.fileB != nullptr, level.b);
        EXPECT_EQ(level.images.widthA, level.widthA);
        EXPECT_EQ(level.images.heightA, level.heightA);
        EXPECT_EQ(level.images.widthB, level.widthB);
        EXPECT_EQ(level.images.heightB, level.heightB);
    }
    EXPECT_EQ(std::u16string(floor.layerImages[0].fileA), u"wm/fileb");  // file 1
    EXPECT_EQ(std::u16string(floor.layerImages[0].fileB), u"wm/fileg");  // file 6
    // The same file as level 0, since both levels use the one map overlay.
    EXPECT_EQ(std::u16string(floor.layerImages[1].fileB), u"wm/fileg");
    EXPECT_EQ(std::u16string(floor.coverageImages.fileB), u"wm/filej");  // file 9
    EXPECT_NE(floor.fogImage, nullptr);
    EXPECT_NE(floor.cloudImages[0], nullptr);
    EXPECT_EQ(floor.cloudImages[1], nullptr);  // none given
    // Floor 2 names no files at all, so its fog image is null instead of an empty string.
    EXPECT_EQ(continent->floors[1].fogImage, nullptr);
}

TEST_F(WorldMapManagersTest, MapsCarryTheirRectanglesSectorsAndInteriors) {
    CMlTestCurrentMap current(15);
    const WorldMapMapRecord* map = WorldMapDataGetMap(1, 15);
    ASSERT_NE(map, nullptr);
    EXPECT_EQ(map->mapId, 15u);
    EXPECT_EQ(map->mapRect, (MathRect{-1000, -2000, 1000, 2000}));
    EXPECT_EQ(map->continentRect, (MathRectU{100, 200, 300, 600}));
    ASSERT_EQ(map->sectorCount, 2u);
    EXPECT_EQ(map->sectors[0].bitIndex, 3u);
    EXPECT_EQ(map->sectors[0].pointCount, 3u);
    // The points of all sectors share one array. Market's begin at index 3, after the three of
    // Quay, so its points[3] below is index 6 there; a wrong offset in the linking would show in
    // these checks.
    EXPECT_EQ(map->sectors[0].points[1], (Vec2{10, 0}));
    EXPECT_EQ(map->sectors[1].bitIndex, 40u);
    EXPECT_EQ(map->sectors[1].pointCount, 4u);
    EXPECT_EQ(map->sectors[1].points[3], (Vec2{7, 8}));
    // Still the empty rectangle, because nothing has converted the points to mask pixels yet.
    EXPECT_EQ(map->sectors[1].maskBounds, (WorldMapMaskRect{INT32_MAX, INT32_MAX, INT32_MIN, INT32_MIN}));
    // The interior is declared inside the map but listed on the floor, which gathers the interiors
    // of all its maps.
    const WorldMapFloorRecord& floor = WorldMapDataGetContinent()->floors[0];
    ASSERT_EQ(floor.interiorCount, 1u);
    EXPECT_EQ(floor.interiors[0].key, 77u);
    EXPECT_EQ(floor.interiors[0].scale, 4.0f);
    EXPECT_NE(floor.interiors[0].filename, nullptr);
}

TEST_F(WorldMapManagersTest, AMapNotOnTheFloorFallsBackToTheFirstMapAndIsCached) {
    CMlTestCurrentMap current(15);
    const WorldMapMapRecord* first = WorldMapDataGetMap(1, 15);
    EXPECT_EQ(WorldMapDataGetMap(2, 16)->mapId, 16u);
    // Floor 2 has a map of its own, yet the fallback is the first map of floor 1, the same record
    // as above.
    EXPECT_EQ(WorldMapDataGetMap(2, 15), first);  // 15 is on floor 1 only
    EXPECT_EQ(WorldMapDataGetMap(1, 99), first);
    // Asked twice on purpose: the first call stores the fallback under floor 1, map 99, and this
    // one is answered from the cache.
    EXPECT_EQ(WorldMapDataGetMap(1, 99), first);
}

TEST_F(WorldMapManagersTest, ChangingContinentRebuildsTheRecords) {
    const WorldMapContinentRecord* continent = nullptr;
    {
        // Scoped so that map 15 stops being current before map 20 is set.
        CMlTestCurrentMap current(15);
        continent = WorldMapDataGetContinent();
        ASSERT_EQ(continent->floorCount, 2u);
    }
    // Map 20 lies on the second continent, so the next request drops the old records; pointers
    // taken in the block above must not be read from here on.
    CMlTestCurrentMap other(20);
    const WorldMapContinentRecord* rebuilt = WorldMapDataGetContinent();
    ASSERT_NE(rebuilt, nullptr);
    ASSERT_EQ(rebuilt->floorCount, 1u);
    EXPECT_EQ(rebuilt->floors[0].floorId, 3);
    // The player's map is looked up in the new records as well, so it follows the change of
    // continent.
    EXPECT_EQ(WorldMapDataGetDiscoveredState(3).map->mapId, 20u);
}

TEST_F(WorldMapManagersTest, DiscoveredSectorsFollowTheSectorContextAndTellEveryListenerOnce) {
    CMlTestCurrentMap current(15);
    CWorldMapTestListener a;
    CWorldMapTestListener b;
    WorldMapDataAddListener(&a);
    WorldMapDataAddListener(&a);  // listed once
    WorldMapDataAddListener(&b);
    // This also builds the records and so subscribes the manager; without an earlier request the
    // reveal below would not reach it.
    EXPECT_EQ(WorldMapDataGetDiscoveredState(1).map, WorldMapDataGetMap(1, 15));
    EXPECT_TRUE(Bits().empty());

    SctCliContextGet()->RevealSector(Sector(u"Market"), 0);
    EXPECT_EQ(a.told, 1);
    EXPECT_EQ(b.told, 1);
    // Market has id 40: 40 / 32 = 1 and 40 % 32 = 8, so bit 8 of the second word.
    EXPECT_EQ(Bits(), (std::vector<uint32_t>{0, 1u << 8}));

    const uint32_t ids[] = {3};
    WorldMapDataSetDiscoveredSectors(ids, 1);
    EXPECT_EQ(a.told, 2);
    // Id 3 lands in the first word, and the bit revealed before stays.
    EXPECT_EQ(Bits(), (std::vector<uint32_t>{1u << 3, 1u << 8}));

    // Refreshing takes the sector context's set again (without sector 3).
    WorldMapDataRefreshDiscovered();
    EXPECT_EQ(a.told, 3);
    EXPECT_EQ(Bits(), (std::vector<uint32_t>{0, 1u << 8}));

    WorldMapDataRemoveListener(&a);
    WorldMapDataRemoveListener(&a);  // not listed: nothing
    WorldMapDataSetDiscoveredSectors(ids, 1);
    EXPECT_EQ(a.told, 3);
    // One each for the reveal, the two explicit sets and the refresh; the listener removed before
    // the last set stayed at 3.
    EXPECT_EQ(b.told, 4);
    // The listeners are locals of this test, so both must be off the list before they go out of
    // scope.
    WorldMapDataRemoveListener(&b);
}

}  // namespace

namespace {

// Content without a map layout: no records, and no layout assertion.
class WorldMapManagersNoLayoutTest : public CTestPropContext {
protected:
    void SetUp() override {
        CTestPropContext::SetUp();
        // Map 15 still exists as a definition, so there can be a current map although no layout
        // places it.
        m_packs.Write(ContentTestCommonSource("<MapDef Name='Harbour' DataId='15' Type='Public'/>"));
        ASSERT_TRUE(ContentLoadContent(0, nullptr));
    }
    void TearDown() override {
        WorldMapDataShutdown();
        CTestPropContext::TearDown();
    }
    CContentTestPacks m_packs;
};

TEST_F(WorldMapManagersNoLayoutTest, WithoutAMapLayoutThereAreNoRecords) {
    CMlTestCurrentMap current(15);
    CAssertCatcher asserts;
    EXPECT_EQ(WorldMapDataGetContinent(), nullptr);
    // The missing layout is noticed before the layout code is asked, so merely requesting the
    // continent raises nothing.
    EXPECT_EQ(asserts.Count(), 0u);
    // Asking for a map does assert, and then returns null.
    EXPECT_EQ(WorldMapDataGetMap(1, 15), nullptr);
    EXPECT_TRUE(asserts.Saw("m_dataContinent != NULL"));
    // Looks up map 15 again and gets null; the catcher is still alive to take the assertion this
    // raises.
    EXPECT_EQ(WorldMapDataGetDiscoveredState(1).map, nullptr);
}

}  // namespace
