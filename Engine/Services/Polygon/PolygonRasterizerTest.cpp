/*
 * Feeds outlines to CPolygonRasterizer and compares the covered pixels with expected coverage,
 * which comes from a predicate per pixel, from a plain recount of edge crossings, or from a tally
 * of how many cells of a mesh cover each pixel. An outline enters as a closed loop of edges
 * through AddEdge, Fill turns the stored edges into block masks, and CopyToImage writes 255 for
 * covered pixels and leaves the other bytes as they were. The raster carries state between calls:
 * Fill uses up the edges, while the masks stay until Clear or another Init. Images are row by row,
 * one byte a pixel, with y growing downward.
 */
#include "Engine/Services/Polygon/PolygonRasterizer.h"

#include "Tests/AssertCatcher.h"
#include "Tests/LogCatcher.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <functional>
#include <random>
#include <string>
#include <vector>

namespace {

using PolygonRasterTestOutline = std::vector<PolygonRasterPoint>;
using PolygonRasterTestImage = std::vector<uint8_t>;

// The modulo closes the loop: with four corners, i = 3 gives the edge from corner 3 back to corner
// 0. An empty outline adds nothing, as the loop never runs.
void PolygonRasterTestAdd(CPolygonRasterizer* raster, const PolygonRasterTestOutline& outline) {
    for (size_t i = 0; i < outline.size(); ++i)
        raster->AddEdge(outline[i], outline[(i + 1) % outline.size()]);
}

// The background fills the image before the copy, so a caller that passes a value such as 7 can
// tell bytes the copy left alone from bytes it wrote.
PolygonRasterTestImage PolygonRasterTestCopy(const CPolygonRasterizer& raster, uint8_t background = 0) {
    PolygonRasterTestImage image(size_t(raster.GetDims().x) * raster.GetDims().y, background);
    raster.CopyToImage(image.data(), image.size());
    return image;
}

// All outlines go in before the single Fill, so they share one parity count and a square inside
// another makes a hole. Filling after each outline would unite them instead.
PolygonRasterTestImage PolygonRasterTestFill(const PolygonRasterDims& dims,
                                             const std::vector<PolygonRasterTestOutline>& outlines) {
    CPolygonRasterizer raster;
    // An EXPECT, because the ASSERT macros return without a value and so can't be used in a
    // function that returns an image.
    EXPECT_TRUE(raster.Init(dims));
    for (const PolygonRasterTestOutline& outline : outlines)
        PolygonRasterTestAdd(&raster, outline);
    raster.Fill();
    return PolygonRasterTestCopy(raster);
}

// Builds the expected image from a predicate on signed coordinates. The signs matter: a test such
// as x < y - 20 has a negative right side in row 10, which unsigned arithmetic would turn into a
// huge bound.
PolygonRasterTestImage PolygonRasterTestPicture(const PolygonRasterDims& dims,
                                                const std::function<bool(int32_t, int32_t)>& covered,
                                                uint8_t background = 0) {
    PolygonRasterTestImage image(size_t(dims.x) * dims.y, background);
    for (uint32_t y = 0; y < dims.y; ++y) {
        for (uint32_t x = 0; x < dims.x; ++x) {
            if (covered(int32_t(x), int32_t(y)))
                image[size_t(y) * dims.x + x] = 255;
        }
    }
    return image;
}

// The first differing pixels, or "" when the images agree.
std::string PolygonRasterTestDiff(const PolygonRasterTestImage& image, const PolygonRasterTestImage& expected,
                                  uint32_t width) {
    std::string text;
    unsigned shown = 0;
    // Stops after eight differences to keep a failure readable. An index becomes a pixel by
    // remainder and quotient: at width 64, index 650 is (10, 10). The expected image must be at
    // least as long as the image.
    for (size_t i = 0; i < image.size() && shown < 8; ++i) {
        if (image[i] != expected[i]) {
            text += " (" + std::to_string(i % width) + ", " + std::to_string(i / width) + ") is " +
                    std::to_string(image[i]);
            ++shown;
        }
    }
    return text;
}

// The fill rule pixel by pixel for edges inside the raster: an edge from its
// upper end (x0, y0) to its lower end crosses row y0 + k (0 <= k < dy) at
// x0 + sign(dx) floor(k |dx| / dy), adding 1 when it runs down and -1 when
// up, in 3 bits; a pixel is covered when an odd number of the columns up to
// it hold a non-zero count.
PolygonRasterTestImage PolygonRasterTestReference(const PolygonRasterDims& dims,
                                                  const std::vector<PolygonRasterTestOutline>& outlines) {
    // Nothing is clipped here, so each corner must lie inside the raster or the index below leaves
    // the array.
    std::vector<int> counts(size_t(dims.x) * dims.y, 0);
    for (const PolygonRasterTestOutline& outline : outlines) {
        for (size_t i = 0; i < outline.size(); ++i) {
            const PolygonRasterPoint& p0 = outline[i];
            const PolygonRasterPoint& p1 = outline[(i + 1) % outline.size()];
            // A horizontal edge counts as running up, which does no harm: its dy is 0, so the loop
            // over k adds nothing and the division by dy is never reached.
            const bool down = p0.y < p1.y;
            const PolygonRasterPoint& upper = down ? p0 : p1;
            const PolygonRasterPoint& lower = down ? p1 : p0;
            const int64_t dx = lower.x - upper.x;
            const int64_t dy = lower.y - upper.y;
            // Stopping before dy leaves out the row of the lower end. Where one edge ends and the
            // next goes on downward, the shared corner's row is therefore counted once, by the
            // next edge.
            for (int64_t k = 0; k < dy; ++k) {
                // The product is divided as a magnitude and signed afterwards, so the step rounds
                // toward the upper end's column on both slopes. From (10, 0) to (3, 4), rows 0 to
                // 3 cross at columns 10, 9, 7 and 5.
                const int64_t x = upper.x + (dx < 0 ? -1 : 1) * (k * (dx < 0 ? -dx : dx) / dy);
                counts[size_t(upper.y + k) * dims.x + size_t(x)] += down ? 1 : -1;
            }
        }
    }
    PolygonRasterTestImage image(counts.size(), 0);
    for (uint32_t y = 0; y < dims.y; ++y) {
        // Parity starts anew in each row, so a crossing in one row has no effect on the next.
        bool inside = false;
        for (uint32_t x = 0; x < dims.x; ++x) {
            const size_t at = size_t(y) * dims.x + x;
            // The remainder of a negative count is zero exactly for multiples of 8, so -8 cancels
            // like 8. Opposite edges through one pixel sum to 0 and don't toggle; two edges in the
            // same direction give 2 and toggle once.
            inside ^= counts[at] % 8 != 0;
            image[at] = inside ? 255 : 0;
        }
    }
    return image;
}

// The right and bottom bounds are exclusive: (11, 13, 12, 14) covers the single pixel (11, 13).
// The right side runs down and the left side up, while the horizontal sides add no crossings.
PolygonRasterTestOutline PolygonRasterTestRect(int32_t x0, int32_t y0, int32_t x1, int32_t y1) {
    return {{x0, y0}, {x1, y0}, {x1, y1}, {x0, y1}};  // clockwise, y down
}

// Chains the turns into one loop. The edge from the last corner of a turn to the first corner of
// the next is the outline's own closing edge, so each edge occurs exactly as often as the outline
// is repeated.
PolygonRasterTestOutline PolygonRasterTestRepeat(const PolygonRasterTestOutline& outline, int times) {
    PolygonRasterTestOutline repeated;
    for (int i = 0; i < times; ++i)
        repeated.insert(repeated.end(), outline.begin(), outline.end());
    return repeated;
}

constexpr PolygonRasterDims POLYGON_RASTER_TEST_SMALL = {64, 64};
// Fits in 32 bits, but the distance from -far to far is four billion and doesn't.
constexpr int32_t POLYGON_RASTER_TEST_FAR = 2000000000;

}  // namespace

// Expected shapes follow from the crossing columns. The triangle's diagonal crosses row y at
// column y and its left side at column 0, so row 0 has both in one pixel, they cancel, and the row
// stays empty. The edge cut at the left reaches column 0 in row 20, so its first covered pixel is
// in row 21. The edge cut at the right reaches column 63 in row 13, and from there the span runs
// through the last column.
TEST(PolygonRasterizerTest, KnownOutlines) {
    const int32_t far = POLYGON_RASTER_TEST_FAR;
    const PolygonRasterTestOutline square = PolygonRasterTestRect(10, 10, 20, 20);
    const struct {
        const char* name;
        std::vector<PolygonRasterTestOutline> outlines;
        std::function<bool(int32_t, int32_t)> covered;
    } cases[] = {
        {"clockwise square: left column in, right column and bottom row out", {square},
         [](int32_t x, int32_t y) { return x >= 10 && x < 20 && y >= 10 && y < 20; }},
        {"counter-clockwise square", {{{10, 10}, {10, 20}, {20, 20}, {20, 10}}},
         [](int32_t x, int32_t y) { return x >= 10 && x < 20 && y >= 10 && y < 20; }},
        {"one pixel", {PolygonRasterTestRect(11, 13, 12, 14)}, [](int32_t x, int32_t y) { return x == 11 && y == 13; }},
        {"a triangle", {{{0, 0}, {8, 8}, {0, 8}}}, [](int32_t x, int32_t y) { return y < 8 && x < y; }},
        {"past the left border: from column 0", {PolygonRasterTestRect(-30, 10, 20, 20)},
         [](int32_t x, int32_t y) { return x < 20 && y >= 10 && y < 20; }},
        {"wholly left of the raster: nothing", {PolygonRasterTestRect(-30, 10, -5, 20)},
         [](int32_t, int32_t) { return false; }},
        {"past the right border: to the last column", {PolygonRasterTestRect(50, 10, 100, 20)},
         [](int32_t x, int32_t y) { return x >= 50 && y >= 10 && y < 20; }},
        {"past the top border", {PolygonRasterTestRect(10, -20, 20, 20)},
         [](int32_t x, int32_t y) { return x >= 10 && x < 20 && y < 20; }},
        {"past the bottom border: cut on the last row, which is not drawn", {PolygonRasterTestRect(10, 50, 20, 100)},
         [](int32_t x, int32_t y) { return x >= 10 && x < 20 && y >= 50 && y < 63; }},
        // Slanted edges cut at each border keep the crossings the whole edge
        // has inside; the cut row of the right and bottom cuts is an edge's
        // lower end and not drawn.
        {"a slanted edge cut at the top", {{{10, -10}, {30, 10}, {10, 10}}},
         [](int32_t x, int32_t y) { return y < 10 && x >= 10 && x < 20 + y; }},
        {"a slanted edge cut at the left", {{{-10, 10}, {10, 30}, {-10, 30}}},
         [](int32_t x, int32_t y) { return y >= 10 && y < 30 && x < y - 20; }},
        {"a slanted edge cut at the right", {{{50, 0}, {80, 30}, {50, 30}}},
         [](int32_t x, int32_t y) { return y < 30 && x >= 50 && (y >= 13 || x < 50 + y); }},
        {"a slanted edge cut at the bottom", {{{10, 50}, {30, 70}, {10, 70}}},
         [](int32_t x, int32_t y) { return y >= 50 && y < 63 && x >= 10 && x < y - 40; }},
        // Crosses the last column only far above and below the raster, so no
        // edge reaches the right tiles: the covered span carries into them.
        {"past the right border, crossing the last column outside the rows",
         {{{0, -1000}, {10000, 500}, {0, 2000}}}, [](int32_t, int32_t y) { return y < 63; }},
        // The cuts' products need 64 bits.
        {"corners two billion away", {{{-far, -far}, {far, far}, {-far, far}}},
         [](int32_t x, int32_t y) { return x < y && y < 63; }},
        {"a square around the raster", {PolygonRasterTestRect(-far, -far, far, far)},
         [](int32_t, int32_t y) { return y < 63; }},
        {"two squares apart", {square, PolygonRasterTestRect(30, 40, 33, 60)},
         [](int32_t x, int32_t y) {
             return (x >= 10 && x < 20 && y >= 10 && y < 20) || (x >= 30 && x < 33 && y >= 40 && y < 60);
         }},
        {"a square in a square: a hole", {PolygonRasterTestRect(0, 0, 40, 40), square},
         [](int32_t x, int32_t y) { return x < 40 && y < 40 && !(x >= 10 && x < 20 && y >= 10 && y < 20); }},
        // Three-bit counters: eight windings count 0.
        {"a square wound three times", {PolygonRasterTestRepeat(square, 3)},
         [](int32_t x, int32_t y) { return x >= 10 && x < 20 && y >= 10 && y < 20; }},
        {"a square wound eight times: nothing", {PolygonRasterTestRepeat(square, 8)},
         [](int32_t, int32_t) { return false; }},
        {"a horizontal edge", {{{5, 5}, {30, 5}}}, [](int32_t, int32_t) { return false; }},
    };
    for (const auto& c : cases) {
        // Each case gets a raster of its own, so no masks carry over from the case before.
        const PolygonRasterTestImage image = PolygonRasterTestFill(POLYGON_RASTER_TEST_SMALL, c.outlines);
        EXPECT_EQ(PolygonRasterTestDiff(image, PolygonRasterTestPicture(POLYGON_RASTER_TEST_SMALL, c.covered),
                                        POLYGON_RASTER_TEST_SMALL.x),
                  "")
            << c.name;
    }
}

// A mask holds 8 x 8 pixels, with bit 8 * column + row inside the block. Pixel (11, 13) lies in
// block (1, 1) at column 3, row 5, which is bit 29. Rows 64 to 71 of column 40 are column 0 of
// block (5, 8), which is the low byte.
TEST(PolygonRasterizerTest, BlockMaskLayout) {
    CPolygonRasterizer raster;
    ASSERT_TRUE(raster.Init({64, 128}));
    // Pixel (11, 13) and the column x = 40 from row 64 to 71.
    PolygonRasterTestAdd(&raster, PolygonRasterTestRect(11, 13, 12, 14));
    PolygonRasterTestAdd(&raster, PolygonRasterTestRect(40, 64, 41, 72));
    raster.Fill();
    // 64 x 128 pixels make 8 x 16 blocks. Going through them all also shows that the other blocks
    // stay 0.
    for (uint32_t by = 0; by < 16; ++by) {
        for (uint32_t bx = 0; bx < 8; ++bx) {
            uint64_t expected = 0;
            if (bx == 1 && by == 1)
                expected = uint64_t(1) << (8 * 3 + 5);
            if (bx == 5 && by == 8)
                expected = uint64_t(0xFF);
            EXPECT_EQ(raster.GetBlockMask(bx, by), expected) << bx << ", " << by;
        }
    }
    // Block columns run from 0 to 7, so column 8 is one past the edge and must read as empty.
    EXPECT_EQ(raster.GetBlockMask(8, 0), 0u);
}

TEST(PolygonRasterizerTest, RandomOutlinesFollowTheFillRule) {
    const PolygonRasterDims dims = {256, 192};
    // The fixed seed repeats the same outlines on each run, so a reported round can be run again.
    std::mt19937 random(8364);
    // The upper bounds are inclusive, hence the - 1: a corner at x = 256 would be outside the
    // reference's count array.
    std::uniform_int_distribution<int32_t> xs(0, int32_t(dims.x) - 1);
    std::uniform_int_distribution<int32_t> ys(0, int32_t(dims.y) - 1);
    for (int round = 0; round < 40; ++round) {
        // Self-crossing outlines of random corners, several per fill.
        std::vector<PolygonRasterTestOutline> outlines(1 + round % 3);
        for (PolygonRasterTestOutline& outline : outlines) {
            // Corner counts run from 3 to 32 and start over at round 30. Together with one to
            // three outlines a fill, this mixes sparse rows with rows of many crossings.
            outline.resize(3 + size_t(round) % 30);
            for (PolygonRasterPoint& p : outline)
                p = {xs(random), ys(random)};
        }
        const PolygonRasterTestImage image = PolygonRasterTestFill(dims, outlines);
        EXPECT_EQ(PolygonRasterTestDiff(image, PolygonRasterTestReference(dims, outlines), dims.x), "")
            << "round " << round;
    }
}

// A mesh of jittered cells (half of them cut into two triangles, each cell
// in a random winding) filled one cell at a time: every pixel of the mesh's
// rectangle is covered by exactly one cell.
TEST(PolygonRasterizerTest, SharedEdgesNeitherGapNorOverlap) {
    const PolygonRasterDims dims = {192, 128};
    const struct {
        const char* name;
        int32_t x0, y0, step;
        int columns, rows;
        // Half-open bounds of the pixels that must be covered once. The first mesh spans 7 + 7 *
        // 23 = 168 by 5 + 5 * 23 = 120. The second reaches x = 260 and y = 190, so the raster's
        // borders limit it, less the last row.
        int32_t coveredX0, coveredY0, coveredX1, coveredY1;
    } cases[] = {
        {"inside the raster", 7, 5, 23, 7, 5, 7, 5, 7 + 7 * 23, 5 + 5 * 23},
        // Cells past the right and bottom borders, and to the left of and
        // above the raster; the last row is cut off as in every outline.
        {"past every border", -60, -50, 40, 8, 6, 0, 0, 192, 127},
    };
    std::mt19937 random(8311);
    std::bernoulli_distribution coin(0.5);
    for (const auto& c : cases) {
        // A fifth of the step keeps every cell convex, so either diagonal cuts it.
        std::uniform_int_distribution<int32_t> jitter(-c.step / 5, c.step / 5);
        std::vector<PolygonRasterPoint> grid;
        for (int j = 0; j <= c.rows; ++j) {
            for (int i = 0; i <= c.columns; ++i) {
                // Border points keep their places so that the mesh's outer rectangle stays
                // straight; with jitter there, the expected area would no longer be a rectangle.
                const bool border = i == 0 || j == 0 || i == c.columns || j == c.rows;
                // A braced list is evaluated from left to right, so the x jitter is drawn before
                // the y jitter and the sequence stays fixed.
                grid.push_back({c.x0 + i * c.step + (border ? 0 : jitter(random)),
                                c.y0 + j * c.step + (border ? 0 : jitter(random))});
            }
        }
        std::vector<PolygonRasterTestOutline> cells;
        for (int j = 0; j < c.rows; ++j) {
            for (int i = 0; i < c.columns; ++i) {
                // The grid has one more point than cells in each direction, hence the stride of
                // columns + 1. With 7 columns, at(1, 1) of cell i = 2, j = 1 is point 2 * 8 + 3 =
                // 19.
                const auto at = [&](int di, int dj) { return grid[size_t(j + dj) * (c.columns + 1) + i + di]; };
                if (coin(random)) {
                    cells.push_back({at(0, 0), at(1, 0), at(1, 1), at(0, 1)});
                } else {
                    // The two triangles share the diagonal from (0, 0) to (1, 1), which adds a
                    // slanted edge that must neither gap nor overlap either.
                    cells.push_back({at(0, 0), at(1, 0), at(1, 1)});
                    cells.push_back({at(0, 0), at(1, 1), at(0, 1)});
                }
                // Reverses the outline pushed last, which is the whole cell or its second
                // triangle. Neighbours thus walk a shared edge in the same or in opposite
                // directions, and neither may change the coverage.
                if (coin(random))
                    std::reverse(cells.back().begin(), cells.back().end());
            }
        }
        CPolygonRasterizer raster;
        ASSERT_TRUE(raster.Init(dims));
        std::vector<int> covers(size_t(dims.x) * dims.y, 0);
        for (const PolygonRasterTestOutline& cell : cells) {
            PolygonRasterTestAdd(&raster, cell);
            raster.Fill();
            const PolygonRasterTestImage image = PolygonRasterTestCopy(raster);
            for (size_t i = 0; i < image.size(); ++i)
                covers[i] += image[i] == 255;
            // Without this the masks of earlier cells would stay and be counted again with each
            // later cell.
            raster.Clear();
        }
        std::string wrong;
        // A count of 0 inside the rectangle is a gap and 2 an overlap. The length limit keeps a
        // broad failure from listing thousands of pixels.
        for (size_t i = 0; i < covers.size() && wrong.size() < 200; ++i) {
            const int32_t x = int32_t(i % dims.x);
            const int32_t y = int32_t(i / dims.x);
            const int expected =
                x >= c.coveredX0 && x < c.coveredX1 && y >= c.coveredY0 && y < c.coveredY1 ? 1 : 0;
            if (covers[i] != expected)
                wrong += " (" + std::to_string(x) + ", " + std::to_string(y) + ") " + std::to_string(covers[i]);
        }
        EXPECT_EQ(wrong, "") << c.name;
    }
}

// The cases pin the tile size down together with the sizes accepted elsewhere: widths 64 and 96
// pass and 48 fails, heights 64 and 128 pass and 32 fails, so a tile is 32 x 64. The width 65536
// is a whole number of tiles and is refused with a logged error but no assertion, hence the null.
TEST(PolygonRasterizerTest, InitRefusesSizesOutsideTheTiles) {
    const struct {
        PolygonRasterDims dims;
        const char* assertion;
    } cases[] = {
        {{48, 64}, "dims.x % TILE_CX == 0"},
        {{64, 100}, "dims.y % TILE_CY == 0"},
        {{32, 32}, "dims.y % TILE_CY == 0"},
        {{65536, 64}, nullptr},
    };
    for (const auto& c : cases) {
        CPolygonRasterizer raster;
        // A good Init and a fill come first, so that the refused Init has masks and dimensions to
        // drop.
        ASSERT_TRUE(raster.Init({64, 64}));
        PolygonRasterTestAdd(&raster, PolygonRasterTestRect(0, 0, 40, 40));
        raster.Fill();
        // The catchers start after the valid setup, so what they hold comes from the refused Init
        // and the calls that follow it.
        CAssertCatcher asserts;
        CLogCatcher log;
        EXPECT_FALSE(raster.Init(c.dims)) << c.dims.x << " x " << c.dims.y;
        EXPECT_EQ(asserts.Texts(), c.assertion ? std::vector<std::string>{c.assertion} : std::vector<std::string>{});
        EXPECT_EQ(log.Texts(LOG_SEVERITY_ERROR).size(), 1u) << c.dims.x << " x " << c.dims.y;
        // The refused raster is empty and draws nothing.
        EXPECT_EQ(raster.GetDims(), (PolygonRasterDims{0, 0}));
        PolygonRasterTestAdd(&raster, PolygonRasterTestRect(0, 0, 40, 40));
        EXPECT_EQ(raster.GetEdgeCount(), 0u);
        raster.Fill();
        uint8_t image[16] = {7};
        raster.CopyToImage(image, sizeof image);
        EXPECT_EQ(image[0], 7);
        // The same count as right after Init: adding edges, filling and copying on the empty
        // raster raise no assertions of their own.
        EXPECT_EQ(asserts.Count(), c.assertion ? 1u : 0u);
    }
}

TEST(PolygonRasterizerTest, MasksAccumulateUntilClear) {
    CPolygonRasterizer raster;
    ASSERT_TRUE(raster.Init({64, 64}));
    const PolygonRasterTestImage untouched = PolygonRasterTestCopy(raster, 7);
    EXPECT_EQ(untouched, PolygonRasterTestImage(64 * 64, 7));

    PolygonRasterTestAdd(&raster, PolygonRasterTestRect(0, 0, 10, 10));
    raster.Fill();
    // Fill has used up the first square's edges, so the next Fill works on the second square
    // alone.
    EXPECT_EQ(raster.GetEdgeCount(), 0u);
    PolygonRasterTestAdd(&raster, PolygonRasterTestRect(5, 5, 15, 15));
    raster.Fill();
    // The second square's fill adds to the first (no parity between fills),
    // and bytes outside both keep their value.
    const PolygonRasterTestImage both = PolygonRasterTestCopy(raster, 7);
    // The squares overlap in columns and rows 5 to 9. Those pixels must be covered; parity across
    // the two fills would leave a hole there.
    const PolygonRasterTestImage expected = PolygonRasterTestPicture(
        {64, 64}, [](int32_t x, int32_t y) { return (x < 10 && y < 10) || (x >= 5 && x < 15 && y >= 5 && y < 15); },
        7);
    EXPECT_EQ(PolygonRasterTestDiff(both, expected, 64), "");

    // Stored edges and masks go with Clear.
    PolygonRasterTestAdd(&raster, PolygonRasterTestRect(20, 20, 30, 30));
    // Clear comes before the Fill here, so the new square's edges are dropped without ever
    // reaching a mask.
    raster.Clear();
    raster.Fill();
    EXPECT_EQ(PolygonRasterTestCopy(raster, 7), untouched);

    // Init again clears as well, at any size.
    PolygonRasterTestAdd(&raster, PolygonRasterTestRect(0, 0, 10, 10));
    raster.Fill();
    ASSERT_TRUE(raster.Init({96, 128}));
    EXPECT_EQ(PolygonRasterTestCopy(raster, 7), PolygonRasterTestImage(96 * 128, 7));
}

TEST(PolygonRasterizerTest, CopyRefusesASmallImage) {
    CPolygonRasterizer raster;
    ASSERT_TRUE(raster.Init({64, 64}));
    // Covers all rows but the last, so even a partial copy would change bytes of the image.
    PolygonRasterTestAdd(&raster, PolygonRasterTestRect(0, 0, 64, 64));
    raster.Fill();
    CAssertCatcher asserts;
    // One byte short of the 4096 the raster needs.
    PolygonRasterTestImage image(64 * 64 - 1, 7);
    raster.CopyToImage(image.data(), image.size());
    raster.CopyToImage(nullptr, 64 * 64);
    EXPECT_EQ(asserts.Count(), 2u);
    // A refused copy writes nothing at all, not even the rows that would have fitted.
    EXPECT_EQ(image, PolygonRasterTestImage(64 * 64 - 1, 7));
}
