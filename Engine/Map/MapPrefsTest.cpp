/*
 * Checks the process-wide map preferences: their defaults, the values they refuse, and the
 * override that swaps in costly settings and later puts the kept ones back. As the values outlive
 * a test, the fixture resets them before and after each one. The override also reaches the display
 * mode of the current graphics device, so one test sets up a device on a test driver.
 */
#include "Engine/Gr/Dev/GrDevModes.h"
#include "Engine/Gr/Dev/GrDevModesTestUtil.h"
#include "Engine/Map/MapObjectInt.h"
#include "Engine/Map/MapPrefs.h"
#include "Engine/Map/MapTestModules.h"
#include "Tests/AssertCatcher.h"
#include "Tests/LogCatcher.h"

#include <gtest/gtest.h>

namespace {

class MapPrefsTest : public ::testing::Test {
protected:
    // The reset restores the six values and clears the override flag, but leaves the post-process
    // level and the display mode's metrics alone. A test that turns the override on therefore also
    // turns it off.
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
    // Reflections and terrain accept 0 to 2: 3 is the first value refused, and a refusal leaves
    // the old value in place.
    EXPECT_FALSE(MapPrefSet(MAP_PREF_REFLECTIONS, 3));
    EXPECT_FALSE(MapPrefSet(MAP_PREF_TERRAIN, 7));
    EXPECT_EQ(MapPrefGet(MAP_PREF_REFLECTIONS), 1u);
    EXPECT_EQ(MapPrefGet(MAP_PREF_TERRAIN), 1u);
    EXPECT_EQ(logs.Texts(LOG_SEVERITY_ERROR).size(), 2u);
    EXPECT_TRUE(MapPrefSet(MAP_PREF_REFLECTIONS, 2));
    // Shadows have no fixed bound, so even 40 is stored.
    EXPECT_TRUE(MapPrefSet(MAP_PREF_SHADOWS, 40));
    EXPECT_EQ(MapPrefGet(MAP_PREF_REFLECTIONS), 2u);
    EXPECT_EQ(MapPrefGet(MAP_PREF_SHADOWS), 40u);
}

TEST_F(MapPrefsTest, KindFiveDoesNotExist) {
    // Setting an unknown kind fails without an assertion; only reading it asserts, so the catcher
    // is needed from here on.
    EXPECT_FALSE(MapPrefSet(5, 1));
    CAssertCatcher asserts;
    EXPECT_EQ(MapPrefGet(5), 0u);
    EXPECT_TRUE(asserts.Saw("No valid case for switch variable 'pref'"));
}

TEST_F(MapPrefsTest, TheOverrideSetsTheCostliestValuesAndRestores) {
    // Differs from the default of 2, so the check after the override shows that the kept value
    // returns, not the default.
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

// The device's current mode takes the highest shader quality and the
// finest textures, and gets its own back.
TEST_F(MapPrefsTest, TheOverrideSetsAndRestoresTheDisplayModesQualities) {
    CGrModesTestDriver driver;
    DdiSetDriver(&driver);
    CIGrDevice* device = GrDevCreate(0, 0);
    ASSERT_NE(device, nullptr);
    GrDevSetMode(GR_MODE_WINDOWED);
    // Both values differ from the override's 3 and 0, so setting and restoring are each visible.
    GrDevSetModeMetric(GR_MODE_WINDOWED, GR_METRIC_SHADER_QUALITY, 1);
    GrDevSetModeMetric(GR_MODE_WINDOWED, GR_METRIC_TEXTURE_QUALITY, 2);
    MapPrefsOverride(true);
    EXPECT_EQ(GrDevGetModeMetric(GR_MODE_WINDOWED, GR_METRIC_SHADER_QUALITY), 3u);
    EXPECT_EQ(GrDevGetModeMetric(GR_MODE_WINDOWED, GR_METRIC_TEXTURE_QUALITY), 0u);
    // Without the early return for an unchanged state, this call would keep 3 and 0 as the values
    // to restore.
    MapPrefsOverride(true);  // a second "on" keeps what the first kept
    MapPrefsOverride(false);
    EXPECT_EQ(GrDevGetModeMetric(GR_MODE_WINDOWED, GR_METRIC_SHADER_QUALITY), 1u);
    EXPECT_EQ(GrDevGetModeMetric(GR_MODE_WINDOWED, GR_METRIC_TEXTURE_QUALITY), 2u);
    GrDevRelease(device);
    DdiSetDriver(nullptr);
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
    // A single entry shows that the null map did nothing and that the empty module places were
    // skipped.
    EXPECT_EQ(log, MapTestLog{"Zone.ApplyPrefs"});
}

}  // namespace
