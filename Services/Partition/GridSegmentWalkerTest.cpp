#include "Services/Partition/GridSegmentWalker.h"

#include "Tests/AssertCatcher.h"

// Boost 1.74's geometry headers include a header it marks deprecated.
#ifndef BOOST_ALLOW_DEPRECATED_HEADERS
#define BOOST_ALLOW_DEPRECATED_HEADERS
#endif
#include <boost/geometry.hpp>

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <utility>
#include <vector>

namespace {

using WalkerCell = std::pair<uint32_t, uint32_t>;  // column, row
using WalkerPoint = boost::geometry::model::d2::point_xy<double>;
using WalkerBox = boost::geometry::model::box<WalkerPoint>;
using WalkerSegment = boost::geometry::model::segment<WalkerPoint>;

// 8 x 5 cells of 25 x 20 units.
const GridSegmentRect s_walkerGrid = {-100, -50, 100, 50};
const uint32_t s_walkerColumns = 8;
const uint32_t s_walkerRows = 5;

std::vector<WalkerCell> WalkerTestWalk(GridSegmentWalker& walker, const Vec2& from, const Vec2& to) {
    std::vector<WalkerCell> cells;
    for (bool ok = walker.Begin(from, to); ok && cells.size() < 1000; ok = walker.Step())
        cells.push_back({walker.GetColumn(), walker.GetRow()});
    return cells;
}

WalkerBox WalkerTestCellBox(uint32_t column, uint32_t row) {
    const double w = (s_walkerGrid.x1 - s_walkerGrid.x0) / double(s_walkerColumns);
    const double h = (s_walkerGrid.y1 - s_walkerGrid.y0) / double(s_walkerRows);
    return {{s_walkerGrid.x0 + column * w, s_walkerGrid.y1 - (row + 1) * h},
            {s_walkerGrid.x0 + (column + 1) * w, s_walkerGrid.y1 - row * h}};
}

// Where along the segment (0 to 1) it first lies in the box.
double WalkerTestEntry(const Vec2& from, const Vec2& to, const WalkerBox& box) {
    double enter = 0, leave = 1;
    const double start[2] = {from.x, from.y};
    const double delta[2] = {double(to.x) - from.x, double(to.y) - from.y};
    const double low[2] = {box.min_corner().x(), box.min_corner().y()};
    const double high[2] = {box.max_corner().x(), box.max_corner().y()};
    for (int axis = 0; axis < 2; ++axis) {
        if (delta[axis] == 0)
            continue;
        double a = (low[axis] - start[axis]) / delta[axis];
        double b = (high[axis] - start[axis]) / delta[axis];
        if (a > b)
            std::swap(a, b);
        enter = std::max(enter, a);
        leave = std::min(leave, b);
    }
    return enter;
}

// The cells whose boxes Boost.Geometry finds the segment meeting, in the
// order the segment reaches them.
std::vector<WalkerCell> WalkerTestReference(const Vec2& from, const Vec2& to) {
    const WalkerSegment segment({from.x, from.y}, {to.x, to.y});
    std::vector<std::pair<double, WalkerCell>> hits;
    for (uint32_t row = 0; row < s_walkerRows; ++row) {
        for (uint32_t column = 0; column < s_walkerColumns; ++column) {
            const WalkerBox box = WalkerTestCellBox(column, row);
            if (boost::geometry::intersects(segment, box))
                hits.push_back({WalkerTestEntry(from, to, box), {column, row}});
        }
    }
    std::sort(hits.begin(), hits.end());
    std::vector<WalkerCell> cells;
    for (const auto& hit : hits)
        cells.push_back(hit.second);
    return cells;
}

class GridSegmentWalkerTest : public ::testing::Test {
protected:
    void SetUp() override { m_walker.Init(s_walkerGrid, s_walkerColumns, s_walkerRows); }

    GridSegmentWalker m_walker;
};

}  // namespace

TEST_F(GridSegmentWalkerTest, RandomSegmentsVisitBoostsCellsInOrder) {
    std::mt19937 random(29);
    std::uniform_real_distribution<float> coordinate(-160.0f, 160.0f);
    int walked = 0;
    for (int i = 0; i < 3000; ++i) {
        const Vec2 from = {coordinate(random), coordinate(random) * 0.6f};
        const Vec2 to = i % 3 ? Vec2{coordinate(random), coordinate(random) * 0.6f}
                              : Vec2{from.x + coordinate(random) * 0.1f, from.y + coordinate(random) * 0.1f};
        const std::vector<WalkerCell> cells = WalkerTestWalk(m_walker, from, to);
        walked += !cells.empty();
        ASSERT_EQ(cells, WalkerTestReference(from, to))
            << "from " << from.x << ", " << from.y << " to " << to.x << ", " << to.y;
    }
    EXPECT_GT(walked, 1000);
}

TEST_F(GridSegmentWalkerTest, TheCellRectangleFollowsTheWalk) {
    ASSERT_TRUE(m_walker.Begin({-90, 45}, {-90, -45}));
    EXPECT_EQ(m_walker.GetCellRect(), (GridSegmentRect{-100, 30, -75, 50}));
    ASSERT_TRUE(m_walker.Step());
    EXPECT_EQ(m_walker.GetRow(), 1u);
    EXPECT_EQ(m_walker.GetCellRect(), (GridSegmentRect{-100, 10, -75, 30}));
}

TEST_F(GridSegmentWalkerTest, EdgeCasesOfTheWalk) {
    const struct {
        Vec2 from, to;
        std::vector<WalkerCell> cells;
    } cases[] = {
        // Starts inside: its own cell first.
        {{-90, 45}, {-60, 45}, {{0, 0}, {1, 0}}},
        // Starts outside and enters through the left edge.
        {{-150, -45}, {-80, -45}, {{0, 4}}},
        // Starts outside pointing away, or stops short of the grid.
        {{-150, 0}, {-200, 0}, {}},
        {{-150, 0}, {-110, 0}, {}},
        // A zero-length segment: its cell inside, nothing outside.
        {{10, 15}, {10, 15}, {{4, 1}}},
        {{150, 10}, {150, 10}, {}},
        // Leaving through the top of row 0 or the left of column 0 ends it.
        {{-90, 25}, {-90, 90}, {{0, 1}, {0, 0}}},
        {{-80, -45}, {-200, -45}, {{0, 4}}},
        // Through the corner (-75, 30): the row changes first.
        {{-87.5f, 20}, {-62.5f, 40}, {{0, 1}, {0, 0}, {1, 0}}},
        // Along a line between rows: the row below it (rows count down).
        {{-90, 10}, {-60, 10}, {{0, 2}, {1, 2}}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(WalkerTestWalk(m_walker, c.from, c.to), c.cells) << c.from.x << ", " << c.from.y;
}

TEST_F(GridSegmentWalkerTest, ARestrictionEndsTheWalkAtItsEdge) {
    m_walker.Restrict(2, 1, 5, 3);
    EXPECT_EQ(WalkerTestWalk(m_walker, {-40, 15}, {90, 15}),
              (std::vector<WalkerCell>{{2, 1}, {3, 1}, {4, 1}}));
    EXPECT_TRUE(WalkerTestWalk(m_walker, {-90, 15}, {90, 15}).empty());
    m_walker.Init(s_walkerGrid, s_walkerColumns, s_walkerRows);
    EXPECT_EQ(WalkerTestWalk(m_walker, {-90, 15}, {90, 15}).size(), 8u);
    // A restriction wider than the grid still ends the walk at the grid.
    m_walker.Restrict(0, 0, 100, 100);
    EXPECT_EQ(WalkerTestWalk(m_walker, {40, 15}, {190, 15}),
              (std::vector<WalkerCell>{{5, 1}, {6, 1}, {7, 1}}));
}

TEST(GridSegmentWalkerGridTest, AGridWithoutCellsHasNoWalk) {
    CAssertCatcher asserts;
    GridSegmentWalker walker;
    walker.Init({0, 0, 10, 10}, 0, 4);
    EXPECT_TRUE(asserts.Saw("columns && rows"));
    EXPECT_FALSE(walker.Begin({1, 1}, {9, 9}));
    walker.Init({0, 0, 0, 10}, 4, 4);
    EXPECT_FALSE(walker.Begin({0, 1}, {0, 9}));
}
