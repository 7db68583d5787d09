#include "Engine/Map/MapObjectInt.h"
#include "Engine/Map/MapPrefs.h"
#include "Engine/Map/MapTestModules.h"
#include "Tests/AssertCatcher.h"
#include "Tests/LogCatcher.h"

#include <gtest/gtest.h>

namespace {

class MapPrefsTest : public ::testing::Test {
protected:
    void SetUp() override { MapPrefsReset(); }
    void TearDown() override { MapPrefsReset(); }
};

TEST_F(MapPrefsTest, PreferencesStartAtTheirDefaults) {
    const std::pair<uint32_t, uint32_t> defaults[] = {
        {MAP_PREF_REFLECTIONS, 1}, {MAP_PREF_SHADOWS, 2}, {MAP_PREF_SHADOW_DETAIL, 1},
        {MAP_PREF_TERRAIN, 1},     {MAP_PREF_DECALS, 0},  {MAP_PREF_PROPS, 0}};
    for (const auto& [pref, value] : defaults)
        EXPECT_EQ(MapPrefGet(pref), value) << pref;
}

TEST_F(MapPrefsTest, OutOfRangeValuesAreRefusedWithAnErrorLine) {
    CLogCatcher logs;
    EXPECT_FALSE(MapPrefSet(MAP_PREF_REFLECTIONS, 3));
    EXPECT_FALSE(MapPrefSet(MAP_PREF_TERRAIN, 7));
    EXPECT_EQ(MapPrefGet(MAP_PREF_REFLECTIONS), 1u);
    EXPECT_EQ(MapPrefGet(MAP_PREF_TERRAIN), 1u);
    EXPECT_EQ(logs.Texts(LOG_SEVERITY_ERROR).size(), 2u);
    EXPECT_TRUE(MapPrefSet(MAP_PREF_REFLECTIONS, 2));
    EXPECT_TRUE(MapPrefSet(MAP_PREF_SHADOWS, 40));
    EXPECT_EQ(MapPrefGet(MAP_PREF_REFLECTIONS), 2u);
    EXPECT_EQ(MapPrefGet(MAP_PREF_SHADOWS), 40u);
}

TEST_F(MapPrefsTest, KindFiveDoesNotExist) {
    EXPECT_FALSE(MapPrefSet(5, 1));
    CAssertCatcher asserts;
    EXPECT_EQ(MapPrefGet(5), 0u);
    EXPECT_TRUE(asserts.Saw("No valid case for switch variable 'pref'"));
}

TEST_F(MapPrefsTest, TheOverrideSetsTheCostliestValuesAndRestores) {
    MapPrefSet(MAP_PREF_SHADOWS, 0);
    MapPrefsOverride(true);
    EXPECT_EQ(MapPrefGet(MAP_PREF_REFLECTIONS), 2u);
    EXPECT_EQ(MapPrefGet(MAP_PREF_SHADOWS), 3u);
    EXPECT_EQ(MapPrefGet(MAP_PREF_DECALS), 1u);
    EXPECT_EQ(MapPrefGet(MAP_PREF_PROPS), 1u);
    MapPrefsOverride(false);
    EXPECT_EQ(MapPrefGet(MAP_PREF_REFLECTIONS), 1u);
    EXPECT_EQ(MapPrefGet(MAP_PREF_SHADOWS), 0u);
    EXPECT_EQ(MapPrefGet(MAP_PREF_DECALS), 0u);
}

TEST_F(MapPrefsTest, ApplyingAsksThePresentModules) {
    CMapModuleRegistry registry;
    MapTestFillRegistry(&registry);
    MapTestLog log;
    NMap::CMap map(u"maps/test", MAP_TYPE_CLIENT, 0, &registry);
    map.ReserveModules(31);
    map.SetModule(MAP_MODULE_ZONE, new CMapTestZone(&log, "Zone"));
    MapPrefsApply(nullptr);
    MapPrefsApply(&map);
    EXPECT_EQ(log, MapTestLog{"Zone.ApplyPrefs"});
}

}  // namespace
