// The static map layout's queries over a layout of the test's own: which
// continent, map, floor and point of interest hold what, the conversions
// between map and continent coordinates (with the fallback rectangles for
// maps the layout lacks or gives empty rectangles), and the area and floor
// of the current map at a position.

#include "Game/MapLayout/Cli/MlConst.h"

#include "Game/MapLayout/Cli/MlCliTestUtil.h"
#include "Tests/AssertCatcher.h"
#include "Tests/TestPropContext.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

namespace {

using MapLayoutClient::MAP_LAYOUT_AREA_NONE;

class MlConstTest : public CTestPropContext {
protected:
    void SetUp() override {
        CTestPropContext::SetUp();
        m_packs.Write(ContentTestCommonSource(s_mlTestContent));
        ASSERT_TRUE(ContentLoadContent(0, nullptr));
        m_layout = static_cast<const Content::IMapLayoutDef*>(CnContextGet()->FindTyped(21, CStrPtr::Make(u"Kx2.Common.Layout")));
        ASSERT_NE(m_layout, nullptr);
    }

    // The layout's map at continent c, floor f, map m of region 0.
    const Content::IMapLayoutMap* LayoutMap(uint32_t c, uint32_t f, uint32_t m) {
        return m_layout->GetContinent(c)->GetFloor(f)->GetRegion(0)->GetMap(m);
    }

    CContentTestPacks m_packs;
    const Content::IMapLayoutDef* m_layout = nullptr;
};

TEST_F(MlConstTest, MapsAreFoundInTheirContinentsAndTheCurrentOneIsTold) {
    const struct {
        uint32_t currentMap;
        uint32_t mapId;
        uint32_t continent;  // of the current map
        int found[3];        // continent, floor, map of the answer; -1: none
        bool inCurrent;
    } cases[] = {
        {16, 15, 0, {0, 0, 0}, true},
        {16, 20, 0, {1, 0, 0}, false},
        {20, 20, 1, {1, 0, 0}, true},
        {20, 16, 1, {0, 1, 0}, false},
        // A current map the layout lacks stands in for map 15's continent.
        {30, 16, 0, {0, 1, 0}, true},
        {16, 30, 0, {-1}, false},
        {16, 99, 0, {-1}, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE("current " + std::to_string(c.currentMap) + ", map " + std::to_string(c.mapId));
        CMlTestCurrentMap current(c.currentMap);
        const Content::IMapLayoutMap* expected =
            c.found[0] < 0 ? nullptr : LayoutMap(uint32_t(c.found[0]), uint32_t(c.found[1]), uint32_t(c.found[2]));
        EXPECT_EQ(MlConstGetCurrentContinent(), m_layout->GetContinent(c.continent));
        bool inCurrent = !c.inCurrent;
        EXPECT_EQ(MlConstFindMap(c.mapId, &inCurrent), expected);
        EXPECT_EQ(inCurrent, c.inCurrent);
        EXPECT_EQ(MlConstFindMap(c.mapId, nullptr), expected);
    }
    EXPECT_EQ(MlConstFindMapInContinent(m_layout->GetContinent(1), 15), nullptr);
    EXPECT_EQ(MlConstFindMapInContinent(m_layout->GetContinent(0), 41), LayoutMap(0, 1, 2));
}

TEST_F(MlConstTest, PointsOfInterestAndFloorsOfTheCurrentContinent) {
    CMlTestCurrentMap current(15);
    const struct {
        uint32_t id;
        const Content::IMapLayoutPointOfInterest* expected;
        int flag;  // -1: left as it was
    } cases[] = {
        {5, LayoutMap(0, 1, 0)->GetPointOfInterest(0), 1},
        {6, LayoutMap(1, 0, 0)->GetPointOfInterest(0), 0},
        {7, nullptr, -1},
    };
    for (const auto& c : cases) {
        for (bool before : {false, true}) {
            bool flag = before;
            EXPECT_EQ(MlConstFindPointOfInterest(c.id, &flag), c.expected) << c.id;
            EXPECT_EQ(flag, c.flag < 0 ? before : c.flag == 1) << c.id;
        }
    }
    EXPECT_EQ(MlConstGetFloor(2), m_layout->GetContinent(0)->GetFloor(1));
    EXPECT_EQ(MlConstGetFloor(3), nullptr);  // the other continent's
}

// Both ways through each map's rectangles; maps the layout lacks or whose
// rectangles are empty go through the fallback pair.
TEST_F(MlConstTest, CoordinatesConvertThroughTheMapsRectangles) {
    const struct {
        uint32_t mapId;
        Vec3 continent;
        Vec3 map;
    } cases[] = {
        {15, {200, 400, 7}, {0, 0, 7}},
        {15, {100, 600, 0}, {-1000, -2000, 0}},
        {15, {300, 200, -3}, {1000, 2000, -3}},
        {16, {1100, 1150, 1}, {2400, 1200, 1}},
        {30, {9856, 14080, 0}, {-43008, -27648, 0}},
        {30, {13440, 11648, 5}, {43008, 30720, 5}},
        {40, {9856 + 1, 14080 - 2, 0}, {-43008 + 24, -27648 + 48, 0}},
        {41, {13440, 11648, 0}, {43008, 30720, 0}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE("map " + std::to_string(c.mapId));
        Vec3 map;
        MlConstContinentToMap(&map, c.continent, c.mapId);
        EXPECT_FLOAT_EQ(map.x, c.map.x);
        EXPECT_FLOAT_EQ(map.y, c.map.y);
        EXPECT_EQ(map.z, c.map.z);
        Vec3 continent;
        MlConstMapToContinent(&continent, c.map, c.mapId);
        EXPECT_FLOAT_EQ(continent.x, c.continent.x);
        EXPECT_FLOAT_EQ(continent.y, c.continent.y);
        EXPECT_EQ(continent.z, c.continent.z);
        Vec2 flat;
        MlConstMapToContinent(&flat, Vec2{c.map.x, c.map.y}, c.mapId);
        EXPECT_EQ(flat, (Vec2{continent.x, continent.y}));
        EXPECT_TRUE(std::isfinite(map.x) && std::isfinite(map.y));
    }
}

// The area module answers the area; its floor is its own unless it asks
// for the map's default floor, which no area (and no map) gets too.
TEST_F(MlConstTest, AreasGiveTheirFloorOrTheMapsDefault) {
    CMlTestCurrentMap current(15);
    EXPECT_EQ(MlConstGetAreaAt({0, 0, 0}, 0), MAP_LAYOUT_AREA_NONE);  // no map
    uint32_t flags = 9;
    EXPECT_EQ(MlConstGetAreaFloor(&flags, 7), 2);
    EXPECT_EQ(flags, 0u);
    CMlTestAreas areas;
    areas.areas = {{7, 0, 0, 10, 10, 4, 0}, {8, 10, 0, 20, 10, 6, 0x100}, {9, 20, 0, 30, 10, 5, 8}};
    CMlTestMap map(&areas);
    const struct {
        Vec3 position;
        uint32_t exclude;
        uint64_t area;
        int32_t floor;
        uint32_t flags;
    } cases[] = {
        {{5, 5, 0}, 0, 7, 4, 0},
        {{15, 5, 0}, 4, 8, 2, 0x100},
        {{25, 5, 0}, 4, 9, 5, 8},
        {{25, 5, 0}, 8, MAP_LAYOUT_AREA_NONE, 2, 0},
        {{50, 5, 0}, 0, MAP_LAYOUT_AREA_NONE, 2, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.position.x) + " excluding " + std::to_string(c.exclude));
        EXPECT_EQ(MlConstGetAreaAt(c.position, c.exclude), c.area);
        EXPECT_EQ(MlConstGetAreaFloor(&flags, c.area), c.floor);
        EXPECT_EQ(flags, c.flags);
        EXPECT_EQ(MlConstGetAreaFloor(nullptr, c.area), c.floor);
        EXPECT_EQ(MlConstGetFloorAt(c.position, c.exclude), c.floor);
    }
    // A current map that content lacks has floor 0 by default.
    CMlTestCurrentMap unknown(99);
    EXPECT_EQ(MlConstGetFloorAt({50, 5, 0}, 0), 0);
}

// Without the layout definition the current continent is reported and
// none; a layout that holds neither the current map nor map 15 reports
// that it finds none.
TEST(MlConstLayoutTest, AMissingLayoutIsReported) {
    const struct {
        const char* content;
        const char* report;
    } cases[] = {
        {"<MapDef Name='Harbour' DataId='15' Type='Public'/>", "mapLayoutDef != NULL"},
        {"<MapDef Name='Harbour' DataId='15' Type='Public'/><MapDef Name='Hills' DataId='16' Type='Public'/>"
         "<MapLayoutDef Name='Layout'><Continent><Floor><Region><Map Name='Hills'/></Region></Floor></Continent>"
         "</MapLayoutDef>",
         "Unable to find map layout."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.report);
        CContentTestThreadContext thread;
        CContentTestPacks packs;
        packs.Write(ContentTestCommonSource(c.content));
        ASSERT_TRUE(ContentLoadContent(0, nullptr));
        CMlTestCurrentMap current(15);
        CAssertCatcher asserts;
        EXPECT_EQ(MlConstGetCurrentContinent(), nullptr);
        EXPECT_TRUE(asserts.Saw(c.report));
        EXPECT_EQ(MlConstGetFloor(1), nullptr);
    }
}

}  // namespace
