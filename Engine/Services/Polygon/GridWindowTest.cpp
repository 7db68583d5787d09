/*
 * Checks the grid window with hand-worked tables and with seeded random trials that compare
 * results against sets. The tables pin exact values, including rounding, 32-bit extremes and the
 * order of listed cells. The random trials check properties instead: a block of the ring's size
 * takes each index once, and a rectangle difference equals the set difference. The helpers build a
 * window that must be accepted, print a cell list as text, and expand a rectangle into a set.
 */
#include "Engine/Services/Polygon/GridWindow.h"

#include "Tests/AssertCatcher.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <iterator>
#include <limits>
#include <random>
#include <set>
#include <string>
#include <utility>
#include <vector>

namespace {

// For tests that need an accepted window; a refusal is recorded as a failure here, but the test
// goes on with the emptied window.
GridWindow GridWindowTestMake(const AreaRect& area, uint32_t width, uint32_t height, float size) {
    GridWindow window;
    EXPECT_TRUE(GridWindowInit(&window, area, width, height, size));
    return window;
}

// Keeps the list's order, so comparing the text checks the sequence as well as the cells: {0,0}
// and {0,1} give "0,0 0,1".
std::string GridWindowTestShow(const TFArray<GridCell>& cells) {
    std::string text;
    for (const GridCell& cell : cells)
        text += (text.empty() ? "" : " ") + std::to_string(cell.x) + "," + std::to_string(cell.y);
    return text;
}

// Enumerates by the half-open rule, so a rectangle with no width or height gives an empty set.
std::set<std::pair<int32_t, int32_t>> GridWindowTestCells(const GridCellRect& rect) {
    std::set<std::pair<int32_t, int32_t>> cells;
    for (int32_t y = rect.y0; y < rect.y1; ++y)
        for (int32_t x = rect.x0; x < rect.x1; ++x)
            cells.insert({x, y});
    return cells;
}

}  // namespace

// Bounds over the cell size round to the nearest integer, ties to even.
TEST(GridWindowTest, InitRoundsTheAreaToCells) {
    GridWindow window;
    // A leftover value that Init has to clear; the sums further down would be 7 too high if it
    // survived.
    window.totals[0] = 7;
    // The quotients are -10.5, 2.4, 19.6 and 7.5. The two ties go to the even neighbours -10 and
    // 8, where rounding halves down would give 7 for the last.
    ASSERT_TRUE(GridWindowInit(&window, {-105, 24, 196, 75}, 8, 6, 10));
    EXPECT_EQ(window.rect, (GridCellRect{-10, 2, 20, 8}));
    EXPECT_EQ(window.size, 10.0f);
    EXPECT_EQ(window.width, 8u);
    EXPECT_EQ(window.height, 6u);
    EXPECT_EQ(window.totals[0], 0u);
    EXPECT_EQ(window.totals[1], 0u);
    GridWindowAddTotals(&window, 3, 5);
    GridWindowAddTotals(&window, 4, 1);
    EXPECT_EQ(window.totals[0], 7u);
    EXPECT_EQ(window.totals[1], 6u);
}

// A refused window indexes every cell 0 instead of dividing by zero.
TEST(GridWindowTest, InitRefusesZeroRingsAndBadCellSizes) {
    const struct {
        const char* name;
        uint32_t width, height;
        float size;
    } cases[] = {
        {"zero width", 0, 4, 1},
        {"zero height", 4, 0, 1},
        {"a ring of more than 2^32 cells", 65536, 65537, 1},
        {"zero cell size", 4, 4, 0},
        {"negative cell size", 4, 4, -2},
        {"NaN cell size", 4, 4, std::numeric_limits<float>::quiet_NaN()},
        {"infinite cell size", 4, 4, std::numeric_limits<float>::infinity()},
    };
    for (const auto& c : cases) {
        GridWindow window;
        CAssertCatcher asserts;
        EXPECT_FALSE(GridWindowInit(&window, {0, 0, 100, 100}, c.width, c.height, c.size)) << c.name;
        // One assertion per refusal: both conditions are checked separately, and each case breaks
        // just one of them.
        EXPECT_EQ(asserts.Count(), 1u) << c.name;
        EXPECT_EQ(window.width * window.height, 0u) << c.name;
        EXPECT_EQ(GridWindowCellIndex(window, {-3, 5}), 0u) << c.name;
    }
}

TEST(GridWindowTest, CellIndexWrapsAroundTheRing) {
    // Window corner (-10, 2), ring 4 x 3.
    const GridWindow window = GridWindowTestMake({-100, 20, 0, 50}, 4, 3, 10);
    // Index = x remainder + 4 * y remainder. Cell (-5, 6) is offset (5, 4), remainders (1, 1),
    // index 5; cell (-11, 1) is offset (-1, -1), remainders (3, 2), index 11. The INT32 extremes
    // would overflow a 32-bit subtraction from this corner.
    const struct {
        GridCell cell;
        uint32_t index;
    } cases[] = {
        {{-10, 2}, 0},  {{-9, 2}, 1},  {{-7, 3}, 7},   {{-6, 2}, 0},   {{-10, 5}, 0},   {{-5, 6}, 5},
        {{-11, 2}, 3},  {{-10, 1}, 8}, {{-11, 1}, 11}, {{-14, -1}, 0}, {{-15, -3}, 7}, {{INT32_MIN, INT32_MIN}, 10},
        {{INT32_MAX, INT32_MAX}, 9},
    };
    for (const auto& c : cases)
        EXPECT_EQ(GridWindowCellIndex(window, c.cell), c.index) << c.cell.x << ", " << c.cell.y;
}

// Any width x height block of cells, wherever it lies, fills the ring once.
TEST(GridWindowTest, EveryBlockOfTheRingsSizeTakesEachIndexOnce) {
    // The fixed seed repeats the same generator sequence on each run, so a reported trial number
    // can be reproduced.
    std::mt19937 random(6162);
    std::uniform_int_distribution<int32_t> offset(-1000, 1000);
    for (unsigned trial = 0; trial < 40; ++trial) {
        const uint32_t width = 1 + random() % 9, height = 1 + random() % 9;
        // With cell size 1 the first two bounds become the window's corner unchanged. The far
        // bounds of 0 may lie below them, which does not matter because the index reads only the
        // corner and the ring's dimensions.
        const GridWindow window = GridWindowTestMake({float(offset(random)), float(offset(random)), 0, 0}, width, height, 1);
        const GridCell corner = {offset(random), offset(random)};
        std::set<uint32_t> indices;
        for (uint32_t y = 0; y < height; ++y)
            for (uint32_t x = 0; x < width; ++x)
                indices.insert(GridWindowCellIndex(window, {corner.x + int32_t(x), corner.y + int32_t(y)}));
        EXPECT_EQ(indices.size(), size_t(width) * height) << "trial " << trial;
        // Together with the count above this proves the indices are exactly 0 to width * height -
        // 1: that many distinct values, none beyond the last slot.
        EXPECT_LT(*indices.rbegin(), width * height) << "trial " << trial;
    }
}

TEST(GridWindowTest, CellRectIsTheCellsSquareFromTheBase) {
    const GridWindow window = GridWindowTestMake({-100, 20, 0, 50}, 4, 3, 10);
    // The cell is two columns right of the corner (-10, 2) and one row below it: x0 = 2 * 10 +
    // 1000, y0 = -1 * 10 + 2000. Cells outside the window are valid input.
    const AreaRect rect = GridWindowCellRect(window, {-8, 1}, {1000, 2000});
    EXPECT_EQ(rect.x0, 1020.0f);
    EXPECT_EQ(rect.y0, 1990.0f);
    EXPECT_EQ(rect.x1, 1030.0f);
    EXPECT_EQ(rect.y1, 2000.0f);
}

TEST(GridWindowTest, CellsOfRectRoundDownWithinTheRecord) {
    // Cell size 8 over cells -4 to 5 on both axes. The bound -0.5 / 8 rounds down to -1, where
    // truncation would give 0. An area wholly beyond the record leaves starts of 12 above ends of
    // 6, an inverted rectangle that counts as empty.
    const GridCellArea cells = {8, {-4, -4, 6, 6}};
    const struct {
        const char* name;
        AreaRect area;
        GridCellRect expected;
    } cases[] = {
        {"inside", {1, 9, 23, 40}, {0, 1, 2, 5}},
        {"negative bounds round down", {-0.5f, -8.5f, 7.9f, -0.1f}, {-1, -2, 0, -1}},
        {"clamped to the record", {-1000, -16, 1000, 2000}, {-4, -2, 6, 6}},
        {"beyond the record: empty", {100, 100, 200, 200}, {12, 12, 6, 6}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(GridCellsOfRect(cells, c.area), c.expected) << c.name;
    const GridCellRect none = GridCellsOfRect({0, {-4, -4, 6, 6}}, {1, 1, 20, 20});
    EXPECT_TRUE(none.x1 <= none.x0 || none.y1 <= none.y0) << "zero cell size";
}

TEST(GridWindowTest, RectDiffListsTheCellsEachSideLacks) {
    // In the diagonal case the overlap is {1,1,3,3}: listA takes column 0 for rows 0 to 2, then
    // row 0 for columns 1 and 2. Reordering the loops in GridRectDiff would fail these texts even
    // with the same cells listed.
    const struct {
        const char* name;
        GridCellRect a, b;
        const char* listA;
        const char* listB;
    } cases[] = {
        {"equal: nothing", {0, 0, 3, 3}, {0, 0, 3, 3}, "", ""},
        {"one cell right", {0, 0, 3, 2}, {1, 0, 4, 2}, "0,0 0,1", "3,0 3,1"},
        {"one cell up", {0, 0, 2, 3}, {0, 1, 2, 4}, "0,0 1,0", "0,3 1,3"},
        {"diagonal: the column band, then the row band",
         {0, 0, 3, 3}, {1, 1, 4, 4}, "0,0 0,1 0,2 1,0 2,0", "3,1 3,2 3,3 1,3 2,3"},
        {"inside: a ring row by row", {0, 0, 3, 3}, {1, 1, 2, 2}, "0,0 2,0 0,1 2,1 0,2 2,2 1,0 1,2", ""},
        {"apart: every cell", {0, 0, 2, 1}, {5, 5, 6, 7}, "0,0 1,0", "5,5 5,6"},
        {"touching edges do not overlap", {0, 0, 1, 2}, {1, 0, 2, 1}, "0,0 0,1", "1,0"},
        {"an empty rectangle", {0, 0, 0, 5}, {0, 0, 2, 1}, "", "0,0 1,0"},
    };
    for (const auto& c : cases) {
        TFArray<GridCell> listA, listB;
        // If GridRectDiff emptied the list first, the deletion after the call would remove a real
        // cell and the text would differ.
        listA.Add({-9, -9});  // appended to
        GridRectDiff(c.a, c.b, &listA, &listB);
        listA.Delete(0);
        EXPECT_EQ(GridWindowTestShow(listA), c.listA) << c.name;
        EXPECT_EQ(GridWindowTestShow(listB), c.listB) << c.name;
    }
}

TEST(GridWindowTest, MovingATenByTenWindowOneCellRightListsOneColumnEach) {
    TFArray<GridCell> left, entered;
    GridRectDiff({0, 0, 10, 10}, {1, 0, 11, 10}, &left, &entered);
    // Fatal checks, since the loop below indexes ten entries of both lists.
    ASSERT_EQ(left.Count(), 10u);
    ASSERT_EQ(entered.Count(), 10u);
    for (uint32_t i = 0; i < 10; ++i) {
        EXPECT_EQ(left[i], (GridCell{0, int32_t(i)}));
        EXPECT_EQ(entered[i], (GridCell{10, int32_t(i)}));
    }
}

// Random rectangles: each list holds, once each, exactly the cells of its
// rectangle that the other lacks.
TEST(GridWindowTest, RectDiffIsTheSetDifference) {
    std::mt19937 random(9162);
    std::uniform_int_distribution<int32_t> coordinate(-6, 6);
    for (unsigned trial = 0; trial < 300; ++trial) {
        GridCellRect rects[2];
        for (GridCellRect& rect : rects) {
            const int32_t x = coordinate(random), y = coordinate(random);
            // Extents run from 0 to 6, so empty rectangles turn up as well, and the small
            // coordinate range makes overlaps common.
            rect = {x, y, x + int32_t(random() % 7), y + int32_t(random() % 7)};
        }
        TFArray<GridCell> lists[2];
        GridRectDiff(rects[0], rects[1], &lists[0], &lists[1]);
        for (unsigned side = 0; side < 2; ++side) {
            std::set<std::pair<int32_t, int32_t>> expected;
            const auto own = GridWindowTestCells(rects[side]);
            const auto other = GridWindowTestCells(rects[1 - side]);
            // Needs both ranges sorted by the same order, which iterating a std::set provides.
            std::set_difference(own.begin(), own.end(), other.begin(), other.end(),
                                std::inserter(expected, expected.end()));
            std::set<std::pair<int32_t, int32_t>> listed;
            for (const GridCell& cell : lists[side])
                listed.insert({cell.x, cell.y});
            EXPECT_EQ(listed, expected) << "trial " << trial << " side " << side;
            // The set hides repeats, so a cell listed twice shows up only as a list longer than
            // the set.
            EXPECT_EQ(listed.size(), lists[side].Count()) << "trial " << trial << " side " << side;
        }
    }
}
