/*
 * Tests PolygonClipToRect first against hand-worked results, then against areas that Clipper
 * computes, then against bounds alone. Each test goes through one helper that hands the clip an
 * array already holding a point, so a clip that forgets to empty its output fails everywhere. The
 * table pins exact points and their order, while the random tests compare only what survives
 * rounding: area for convex outlines, position and point count for convex and concave ones.
 */
#include "Engine/Services/Polygon/Polygon.h"

#include "Tests/PolygonReference.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <random>
#include <string>
#include <vector>

namespace {

std::vector<Vec2> PolygonClipTestRun(const std::vector<Vec2>& outline, const AreaRect& rect) {
    TFArray<Vec2> out;
    out.Add({99, 99});  // emptied first
    PolygonClipToRect(outline.data(), uint32_t(outline.size()), rect, &out);
    return std::vector<Vec2>(out.begin(), out.end());
}

// Every point on or in the rectangle, allowing for rounding; and no more
// points than each edge's start and two crossings, and the four corners.
void PolygonClipTestExpectBounded(const std::vector<Vec2>& out, size_t outlineCount, const AreaRect& rect,
                                  const std::string& name) {
    // A NaN coordinate fails as well, since each comparison with it is false; an empty result
    // passes.
    const float slack = 1e-3f;
    for (const Vec2& p : out) {
        EXPECT_TRUE(p.x >= rect.x0 - slack && p.x <= rect.x1 + slack && p.y >= rect.y0 - slack &&
                    p.y <= rect.y1 + slack)
            << name << ": (" << p.x << ", " << p.y << ")";
    }
    // A triangle may give at most 3 * 3 + 4 = 13 points.
    EXPECT_LE(out.size(), 3 * outlineCount + 4) << name;
}

}  // namespace

TEST(PolygonClipTest, KnownOutlinesAndRectangles) {
    const AreaRect rect = {0, 0, 4, 4};
    // The clip tests that x0 < x1 holds rather than that x0 >= x1 fails, so a NaN side counts as
    // an empty rectangle.
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const struct {
        const char* name;
        std::vector<Vec2> outline;
        AreaRect rect;
        // Compared as text, so the starting point and the direction matter, not just the shape.
        const char* expected;
        // Without sign, as the outlines run either way round. The diamond, for example, leaves 16
        // - 4 * 0.5 = 14.
        double area;
    } cases[] = {
        {"inside: unchanged", {{1, 1}, {3, 1}, {3, 3}, {1, 3}}, rect, "(1,1) (3,1) (3,3) (1,3)", 4},
        {"around: the corners", {{-10, -10}, {10, -10}, {10, 10}, {-10, 10}}, rect, "(4,0) (4,4) (0,4) (0,0)", 16},
        {"apart: nothing", {{5, 5}, {8, 5}, {8, 8}}, rect, "", 0},
        {"the rectangle itself, its far edges outside the half-open rectangle",
         {{0, 0}, {4, 0}, {4, 4}, {0, 4}}, rect, "(0,0) (4,0) (4,4) (0,4)", 16},
        {"a triangle over a corner", {{-2, -2}, {4, -2}, {-2, 4}}, rect, "(0,0) (2,0) (0,2)", 2},
        {"a diamond cut at four edges", {{2, -1}, {5, 2}, {2, 5}, {-1, 2}}, rect,
         "(3,0) (4,1) (4,3) (3,4) (1,4) (0,3) (0,1) (1,0)", 14},
        {"an edge through two corners meets all four edges", {{-1, -1}, {5, 5}, {-1, 5}}, rect, "(0,4) (0,0) (4,4)", 8},
        {"a corner just inside an edge, where the winding test's band would drop it",
         {{-1, -1}, {5, -1}, {5, 3.1f}, {3.1f, 5}, {-1, 5}}, rect, "(4,0) (4,4) (0,4) (0,0)", 16},
        {"an L round three corners", {{0, 0}, {6, 0}, {6, 2}, {2, 2}, {2, 6}, {0, 6}}, {1, 1, 5, 5},
         "(1,5) (1,1) (5,1) (5,2) (2,2) (2,5)", 7},
        {"an empty rectangle", {{-10, -10}, {10, -10}, {10, 10}, {-10, 10}}, {0, 0, 0, 4}, "", 0},
        {"a NaN rectangle", {{-10, -10}, {10, -10}, {10, 10}, {-10, 10}}, {0, 0, nan, 4}, "", 0},
        {"no outline", {}, rect, "", 0},
    };
    for (const auto& c : cases) {
        const std::vector<Vec2> out = PolygonClipTestRun(c.outline, c.rect);
        // The order follows from how corners are inserted. For the outline around the rectangle no
        // edge adds a point, and (0,0), (0,4), (4,4) and (4,0) each go in at index 0, so they read
        // back in reverse.
        EXPECT_EQ(PolygonReferenceShow(out), c.expected) << c.name;
        EXPECT_DOUBLE_EQ(std::fabs(PolygonReferenceSignedArea(out)), c.area) << c.name;
        // Clipper's paths hold integers, which cannot express NaN.
        if (!std::isnan(c.rect.x1)) {
            // Checks the table's own area against Clipper, so a wrong expectation is caught too.
            EXPECT_NEAR(PolygonReferenceClipperArea(PolygonReferenceToClipper(c.outline), PolygonReferenceRectPath(c.rect)),
                        c.area, 1e-9)
                << c.name;
        }
    }
}

// Convex outlines both ways round, clipped to every cell of 64 units their
// bounds reach: the area of the clip is Clipper's intersection's, and its
// points stay in the cell.
TEST(PolygonClipTest, ConvexOutlinesClipToClippersAreas) {
    // The fixed seed repeats the outlines within one build; another compiler or standard library
    // may draw others, as argument order and the distributions' algorithms are theirs to choose.
    std::mt19937 random(2162);
    std::uniform_real_distribution<float> position(-100.0f, 100.0f);
    std::uniform_real_distribution<float> radius(5.0f, 130.0f);
    const float cell = 64.0f;
    unsigned cut = 0;
    for (unsigned outlineIndex = 0; outlineIndex < 300; ++outlineIndex) {
        std::vector<Vec2> outline = PolygonReferenceConvex(random, 3 + random() % 24, {position(random), position(random)},
                                                           radius(random), radius(random));
        if (outlineIndex % 2)
            std::reverse(outline.begin(), outline.end());
        const ClipperLib::Path path = PolygonReferenceToClipper(outline);
        AreaRect bounds = {outline[0].x, outline[0].y, outline[0].x, outline[0].y};
        for (const Vec2& p : outline)
            bounds = {std::min(bounds.x0, p.x), std::min(bounds.y0, p.y), std::max(bounds.x1, p.x),
                      std::max(bounds.y1, p.y)};
        // Starts at the multiple of 64 at or below the bound: -70 gives -2 * 64 = -128. Whole
        // steps of 64 are exact in float, so neighbouring cells share the same edge.
        for (float y = std::floor(bounds.y0 / cell) * cell; y <= bounds.y1; y += cell) {
            for (float x = std::floor(bounds.x0 / cell) * cell; x <= bounds.x1; x += cell) {
                const AreaRect rect = {x, y, x + cell, y + cell};
                const std::vector<Vec2> out = PolygonClipTestRun(outline, rect);
                const double expected = PolygonReferenceClipperArea(path, PolygonReferenceRectPath(rect));
                const std::string name = "outline " + std::to_string(outlineIndex) + " cell (" + std::to_string(x) +
                                         ", " + std::to_string(y) + ")";
                // The fixed part covers cells hardly touched, the relative part large areas: a
                // full cell of 4096 is allowed about 0.09.
                EXPECT_NEAR(std::fabs(PolygonReferenceSignedArea(out)), expected, 0.05 + expected * 1e-5) << name;
                PolygonClipTestExpectBounded(out, outline.size(), rect, name);
                // Counts cells the outline covers only in part, with an area above 0 and below
                // 4095.
                cut += expected > 0 && expected < cell * cell - 1;
            }
        }
    }
    // Without a partly covered cell the areas would only have tested empty and full results.
    EXPECT_GT(cut, 0u);
}

// Concave outlines may join separate regions, but their clips stay in the
// cell and bounded.
TEST(PolygonClipTest, ConcaveOutlinesStayInTheCell) {
    std::mt19937 random(4162);
    std::uniform_real_distribution<float> position(-50.0f, 50.0f);
    for (unsigned outlineIndex = 0; outlineIndex < 200; ++outlineIndex) {
        const std::vector<Vec2> outline =
            PolygonReferenceStar(random, 3 + random() % 40, {position(random), position(random)}, 5.0f, 120.0f);
        // Unlike the cells above, this one lies off the multiples of 64, so its sides have
        // fractions that take part in the rounding.
        const Vec2 corner = {position(random), position(random)};
        const AreaRect cell = {corner.x, corner.y, corner.x + 64, corner.y + 64};
        PolygonClipTestExpectBounded(PolygonClipTestRun(outline, cell), outline.size(), cell,
                                     "outline " + std::to_string(outlineIndex));
    }
}
