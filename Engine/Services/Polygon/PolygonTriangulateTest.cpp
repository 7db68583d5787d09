/*
 * Checks the signed area and the ear clipper on flat outlines, against exact values and Boost's
 * area. The output array starts with one foreign entry, so appending can be told from overwriting.
 * Success is judged by the index count together with the summed area, failure by the array keeping
 * just that first entry.
 */
#include "Engine/Services/Polygon/Polygon.h"

#include "Tests/PolygonReference.h"

#include <gtest/gtest.h>

#include <random>

namespace {

std::vector<Vec3> PolygonEarTestPoints(const std::vector<Vec2>& outline) {
    std::vector<Vec3> points;
    for (const Vec2& p : outline)
        points.push_back({p.x, p.y, 7.0f});
    return points;
}

// The summed area of the triangles, negative for any that turns clockwise.
double PolygonEarTestArea(const std::vector<Vec3>& points, const TFArray<uint32_t>& triangles, unsigned from) {
    double area = 0.0;
    for (unsigned i = from; i + 2 < triangles.Count(); i += 3) {
        const Vec3 corners[3] = {points[triangles[i]], points[triangles[i + 1]], points[triangles[i + 2]]};
        const double turn = PolygonSignedArea(corners, 3);
        // A clockwise or zero-area triangle costs 1e9, so it cannot cancel against an overlap
        // elsewhere and still reach the outline's area.
        area += turn > 0 ? turn : -1e9;
    }
    return area;
}

}  // namespace

TEST(PolygonTriangulateTest, SignedAreaFollowsTheTurnOfTheOutline) {
    // Small whole numbers keep the float sums exact, so equality holds: (2,1), (6,1), (2,4) sums
    // -4 + 22 - 6 = 12, half of which is 6.
    const struct {
        std::vector<Vec2> outline;
        float area;
    } cases[] = {
        {{{0, 0}, {10, 0}, {10, 10}, {0, 10}}, 100.0f},
        {{{0, 10}, {10, 10}, {10, 0}, {0, 0}}, -100.0f},
        {{{2, 1}, {6, 1}, {2, 4}}, 6.0f},
        {{{0, 0}, {5, 0}}, 0.0f},
        {{}, 0.0f},
    };
    for (const auto& c : cases) {
        const std::vector<Vec3> points = PolygonEarTestPoints(c.outline);
        EXPECT_EQ(PolygonSignedArea(points.data(), uint32_t(points.size())), c.area) << c.outline.size();
    }
}

TEST(PolygonTriangulateTest, SimpleOutlinesAreCutIntoCounterClockwiseTrianglesCoveringThem) {
    std::mt19937 random(5);
    std::vector<std::vector<Vec2>> outlines = {{{0, 0}, {10, 0}, {10, 10}, {0, 10}},
                                               {{0, 0}, {0, 10}, {10, 10}, {10, 0}},
                                               {{0, 0}, {30, 0}, {30, 10}, {10, 10}, {10, 40}, {0, 40}}};
    // Stars whose angle gaps leave them simple (Boost's validity test).
    while (outlines.size() < 10) {
        // The second argument runs from 14 for the first star to 32 for the last; a rejected star
        // leaves it unchanged and the loop draws again.
        std::vector<Vec2> star = PolygonReferenceStar(random, 5 + 3 * unsigned(outlines.size()), {7, -3}, 10.0f, 90.0f);
        if (boost::geometry::is_valid(PolygonReferenceToPolygon(star)))
            outlines.push_back(star);
    }
    for (const std::vector<Vec2>& outline : outlines) {
        SCOPED_TRACE(outline.size());
        const std::vector<Vec3> points = PolygonEarTestPoints(outline);
        TFArray<uint32_t> triangles;
        triangles.Add(99u);  // what is there stays
        ASSERT_TRUE(PolygonTriangulate(points.data(), uint32_t(points.size()), &triangles));
        EXPECT_EQ(triangles[0], 99u);
        // An outline of n points gives n - 2 triangles: the L of 6 points gives 4, so 12 indices
        // plus the entry put there first.
        EXPECT_EQ(triangles.Count(), 1 + 3 * (points.size() - 2));
        const double area = boost::geometry::area(PolygonReferenceToPolygon(outline));
        EXPECT_NEAR(PolygonEarTestArea(points, triangles, 1), area, area * 1e-5);
    }
}

TEST(PolygonTriangulateTest, OutlinesWithoutEarsFailAndAppendNothing) {
    // The first two fail on their count. The collinear and the folded outline have only zero cross
    // products, so their budget of 8 tries runs out.
    const std::vector<std::vector<Vec2>> outlines = {
        {}, {{0, 0}, {1, 1}}, {{0, 0}, {1, 0}, {2, 0}, {3, 0}}, {{0, 0}, {1, 1}, {0, 0}, {1, 1}}};
    for (const std::vector<Vec2>& outline : outlines) {
        SCOPED_TRACE(outline.size());
        const std::vector<Vec3> points = PolygonEarTestPoints(outline);
        TFArray<uint32_t> triangles;
        triangles.Add(5u);
        EXPECT_FALSE(PolygonTriangulate(points.data(), uint32_t(points.size()), &triangles));
        EXPECT_EQ(triangles.Count(), 1u);
    }
}
