/*
 * Checks the travel price from the formula outward: first PoiComputeTravelCost and
 * PoiRoundTravelCost with inputs given by hand, then the reading of the configuration, the
 * handling of missing pieces and the distances through a map layout. The price tests use the
 * point-of-interest fixture; the distance test needs a player with an agent and so builds on the
 * character tests' fixture. Since missing pieces assert and yet return a value, tests of such
 * input look at both the value and the text a CAssertCatcher saw.
 */
#include "Game/PointOfInterest/Cli/PoiInt.h"

#include "Game/Char/Cli/ChCliMsgPlayerTestUtil.h"
#include "Game/Mission/MsnState.h"
#include "Game/PointOfInterest/Cli/PoiCliTestUtil.h"
#include "Tests/AssertCatcher.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>

namespace PointOfInterestClient {
namespace {

// The worked example's configuration.
constexpr PoiTravelConfig POI_TEST_CONFIG{1.0f, 1000.0f, 0.001f, 1.0f, 10, 2.0f};

// Adds nothing to the fixture, so each test starts with the worked example's configuration loaded.
class PoiTravelCostTest : public CPoiTestFixture {};

TEST_F(PoiTravelCostTest, TheFormulaTakesTheMapsTheDistanceAndTheLevel) {
    PoiTravelConfig doubleLoot = POI_TEST_CONFIG;
    doubleLoot.lootMultiplier = 2.0f;
    PoiTravelConfig costly = POI_TEST_CONFIG;
    // 100000 x 80 = 8000000 lies above the cap of 4194303 even without a distance part.
    costly.base = 100000.0f;
    const struct {
        const char* name;
        // A reference, so the changed copies above must be declared before the table and live as
        // long as it does.
        const PoiTravelConfig& config;
        // What counts is the upper level of each map: 10 for map 15 and 80 for map 16. A trip
        // between them is therefore charged at 80 in both directions, while one within map 15
        // costs 3 x 10 = 30.
        uint32_t currentMap, destinationMap;
        float distance;
        uint32_t characterLevel;
        bool revive;
        uint32_t cost;
    } cases[] = {
        {"the worked example: (1 + 2) x 80", POI_TEST_CONFIG, 15, 16, 3000.0f, 1, false, 240},
        {"the higher level of both maps, either way", POI_TEST_CONFIG, 16, 15, 3000.0f, 1, false, 240},
        {"within an instance: free wherever one stands", POI_TEST_CONFIG, 17, 17, 90000.0f, 1, false, 0},
        {"within a public map without free travel", POI_TEST_CONFIG, 15, 15, 3000.0f, 1, false, 30},
        {"within a public map with free travel (flag 8)", POI_TEST_CONFIG, 16, 16, 3000.0f, 1, false, 0},
        {"nearer than the discount: base x level", POI_TEST_CONFIG, 15, 16, 500.0f, 1, false, 80},
        {"revival below the level discount adds nothing", POI_TEST_CONFIG, 15, 16, 3000.0f, 5, true, 240},
        {"revival above it: (30 - 10) x 2 more", POI_TEST_CONFIG, 15, 16, 3000.0f, 30, true, 280},
        {"revival counts only when asked", POI_TEST_CONFIG, 15, 16, 3000.0f, 30, false, 240},
        {"the loot multiplier scales it all", doubleLoot, 15, 16, 3000.0f, 30, true, 560},
        {"a price above the largest shows the largest", costly, 15, 16, 0.0f, 1, false, POI_TRAVEL_COST_MAX},
        {"before a map is joined", POI_TEST_CONFIG, 0, 16, 3000.0f, 1, false, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The id 0 stands for no current map and is passed as null without a lookup.
        const PoiTravelInputs inputs{c.currentMap ? Map(c.currentMap) : nullptr, Map(c.destinationMap), c.distance,
                                     c.characterLevel};
        EXPECT_EQ(PoiComputeTravelCost(c.config, inputs, c.revive), c.cost);
    }
}

// A price is rounded to the nearest coin (ties to even) and saturates at
// the largest rather than keeping its low 22 bits.
TEST(PoiRoundTravelCostTest, PricesRoundAndSaturate) {
    // The halves show ties going to the even number: 0.5 gives 0, but 1.5 and 2.5 both give 2.
    // 4194303.5 would round to 4194304, one above the cap, so it has to be caught before the
    // rounding.
    const struct {
        float cost;
        uint32_t coins;
    } cases[] = {
        {0.4f, 0},
        {0.5f, 0},
        {1.5f, 2},
        {2.5f, 2},
        {239.6f, 240},
        {4194303.0f, 4194303},
        {4194303.5f, 4194303},
        {5000000.0f, 4194303},  // its low 22 bits would read 805696
        {1e30f, 4194303},
        {std::numeric_limits<float>::infinity(), 4194303},
        {-3.0f, 0},
        {std::numeric_limits<float>::quiet_NaN(), 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.cost);
        CAssertCatcher catcher;
        EXPECT_EQ(PoiRoundTravelCost(c.cost), c.coins);
        // Negative, infinite and NaN prices are ordinary input here: they get their result without
        // an assertion.
        EXPECT_EQ(catcher.Count(), 0u);
    }
}

TEST_F(PoiTravelCostTest, TheConfigurationComesFromContent) {
    const PoiTravelConfig config = PoiReadTravelConfig();
    // The comparisons are exact, so 0.001 in the content must be read as the very float the
    // literal 0.001f gives.
    EXPECT_EQ(config.base, 1.0f);
    EXPECT_EQ(config.distanceDiscount, 1000.0f);
    EXPECT_EQ(config.distanceMultiplier, 0.001f);
    EXPECT_EQ(config.lootMultiplier, 1.0f);
    EXPECT_EQ(config.levelDiscount, 10);
    EXPECT_EQ(config.reviveMultiplier, 2.0f);
}

class PoiTravelConfigTest : public CPoiTestFixture {
protected:
    // Left empty so that the test can call Load with a configuration of its own. The inherited
    // TearDown still runs and undoes what that Load installed.
    void SetUp() override {}
};

TEST_F(PoiTravelConfigTest, AValueMissingOrOfAnotherTypeIsAssertedAndCountsAsZero) {
    // The first two entries have their value types swapped, Integer for Number and Number for
    // Integer. The third is valid, and the other three values are missing altogether.
    Load("<ConfigurationDef Name='Waypoint Travel Cost Distance Discount' Type='Integer' Value='1000'/>"
         "<ConfigurationDef Name='Waypoint Travel Cost Revive Player Level Discount' Type='Number' Value='10'/>"
         "<ConfigurationDef Name='Waypoint Travel Cost Loot Multiplier' Type='Number' Value='3'/>");
    // Created after Load, so it watches the reading of the configuration and not the loading of
    // the content.
    CAssertCatcher catcher;
    const PoiTravelConfig config = PoiReadTravelConfig();
    EXPECT_EQ(config.base, 0.0f);
    EXPECT_EQ(config.distanceDiscount, 0.0f);
    EXPECT_EQ(config.levelDiscount, 0);
    EXPECT_EQ(config.lootMultiplier, 3.0f);
    // A missing definition is reported by the short name, one of the wrong type by the comparison
    // that failed.
    for (const char* text :
         {"baseMap", "distanceConfig->GetType() == Content::CONTENT_TYPE_NUMBER", "distanceMultiplier",
          "playerLevelDiscount->GetType() == Content::CONTENT_TYPE_INTEGER", "reviveMuliplierConfig"})
        EXPECT_TRUE(catcher.Saw(text)) << text;
    // The one valid entry must stay silent, so a fault in its neighbours does not spill over to
    // it.
    EXPECT_FALSE(catcher.Saw("lootMultiplier"));
}

TEST_F(PoiTravelCostTest, APriceWithoutAPlayerPointOrMapIsAssertedAndZero) {
    // No point in the test content has the id 77, so its lookup finds nothing. The id 0 is not
    // looked up at all and raises the assertion about the missing point in addition to its own.
    const struct {
        uint32_t pointOfInterestId;
        uint32_t playerId;
        const char* assertion;
    } cases[] = {
        {POI_TEST_PEAK, 0, "playerId"},
        {0, 1, "pointOfInterestId"},
        {77, 1, "pointOfInterest"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.assertion);
        CAssertCatcher catcher;
        EXPECT_EQ(PoiGetTravelCost(c.pointOfInterestId, c.playerId, false), 0u);
        EXPECT_TRUE(catcher.Saw(c.assertion));
    }
}

}  // namespace
}  // namespace PointOfInterestClient

namespace PointOfInterestClient {
namespace {

// The layout's harbour maps its 2400-unit square onto the continent's
// square (1000, 1000)-(1100, 1100), the hills' onto (2000, 1000)-(2100,
// 1100); the continent's y runs the other way. The gate stands at (1200,
// 600) of the harbour, the peak at (0, 2400) of the hills.
const std::string s_poiTestLayout =
    std::string(s_poiTestContent) +
    "<MapLayoutDef Name='Layout'><Continent><Floor><Region>"
    "<Map Name='Harbour' MapRect='0,0,2400,2400' ContinentRectColor='1000,1000,1100,1100'>"
    "<PointOfInterest Name='Gate' WorldPosition='1200,600,50'/></Map>"
    "<Map Name='Hills' MapRect='0,0,2400,2400' ContinentRectColor='2000,1000,2100,1100'>"
    "<PointOfInterest Name='Peak' WorldPosition='0,2400,-70'/></Map>"
    "</Region></Floor></Continent></MapLayoutDef>";

// The player of the character tests (its agent at the origin) on the
// harbour, in a content set with the map layout.
class PoiDistanceTest : public ChCliTest::CChCliMsgPlayerTest {
protected:
    // The string lives at namespace scope, so the returned pointer stays valid after the call.
    const char* TestContent() const override { return s_poiTestLayout.c_str(); }
    void SetUp() override {
        ChCliTest::CChCliMsgPlayerTest::SetUp();
        Control();
        // Without a current map PoiGetPlayerContinentPosition would return (0, 0) whatever the
        // agent's position.
        MsCliSetMapId(POI_TEST_MAP_HARBOUR);
    }
};

TEST_F(PoiDistanceTest, DistancesAreInContinentUnitsThroughEachPointsOwnMap) {
    // The agent's map position (0, 0) lands at y 1100 and not 1000, because the continent's y runs
    // against the map's.
    const Vec2 player = PoiGetPlayerContinentPosition(PLAYER);
    EXPECT_FLOAT_EQ(player.x, 1000.0f);
    EXPECT_FLOAT_EQ(player.y, 1100.0f);
    // 2400 map units span 100 continent units, so 24 make one. The gate's (1200, 600) is 50 to the
    // right and 25 up from the harbour's corner at (1000, 1100), which gives (1050, 1075). The
    // peak is converted by the hills' rectangle, though the player stands on the harbour.
    const struct {
        uint32_t pointOfInterestId;
        float distance;
    } cases[] = {
        {POI_TEST_GATE, std::sqrt(50.0f * 50.0f + 25.0f * 25.0f)},  // (1050, 1075); the height is not used
        {POI_TEST_PEAK, std::sqrt(1000.0f * 1000.0f + 100.0f * 100.0f)},  // (2000, 1000)
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.pointOfInterestId);
        EXPECT_FLOAT_EQ(PoiGetDistance(CnContextGet()->GetPointOfInterest(c.pointOfInterestId), PLAYER), c.distance);
    }
    // One catcher serves the three calls below, as each of them raises a different text.
    CAssertCatcher catcher;
    // The well has a definition and a map but no record in the layout, so the search for its
    // position is what fails.
    EXPECT_EQ(PoiGetDistance(CnContextGet()->GetPointOfInterest(POI_TEST_WELL), PLAYER), 0.0f);
    EXPECT_TRUE(catcher.Saw("mapLayoutPoi"));
    EXPECT_EQ(PoiGetDistance(nullptr, PLAYER), 0.0f);
    EXPECT_TRUE(catcher.Saw("pointOfInterest"));
    // No player has this id, so the position falls back to (0, 0) before any conversion.
    const Vec2 nobody = PoiGetPlayerContinentPosition(PLAYER + 1);
    EXPECT_TRUE(catcher.Saw("player"));
    EXPECT_EQ(nobody.x, 0.0f);
    EXPECT_EQ(nobody.y, 0.0f);
}

}  // namespace
}  // namespace PointOfInterestClient
