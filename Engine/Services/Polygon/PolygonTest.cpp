/*
 * Checks winding numbers, vertex simplicity and edge crossings of polygons, first on small cases
 * worked out by hand and then on random input with Boost.Geometry as the judge. The random tests
 * skip inputs so close to an edge that rounding decides, and count the outcomes they did compare,
 * so that a run which skips everything fails. The crossing tests work in two stages:
 * PolygonCrossRect or the test itself fills one slot for each rectangle edge, and
 * PolygonAddCrossings or PolygonAddFirstCrossing appends points from the slots to an output array.
 * Random engines have fixed seeds, so a reported trial can be repeated.
 */
#include "Engine/Services/Polygon/Polygon.h"

#include "Tests/AssertCatcher.h"
#include "Tests/PolygonReference.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <random>
#include <string>
#include <vector>

namespace {

namespace bg = boost::geometry;

// Counter-clockwise with y up, so a point inside winds +1.
const std::vector<Vec2> s_polygonSquare = {{0, 0}, {4, 0}, {4, 4}, {0, 4}};

int32_t PolygonTestWinding(const Vec2& p, const std::vector<Vec2>& outline) {
    return PolygonPointInside2D(p, outline.data(), uint32_t(outline.size()));
}

// Whether p lies so near an edge's line (within the edge's segment span)
// that the truncated cross product or rounding decides the answer.
bool PolygonTestNearEdge(const Vec2& p, const std::vector<Vec2>& outline, double band) {
    for (size_t i = 0; i < outline.size(); ++i) {
        const Vec2& a = outline[i];
        const Vec2& b = outline[(i + 1) % outline.size()];
        // The cross product is the edge's length times the distance of p from its line, so the
        // band is an area: for an edge of length 100, a band of 2 leaves out points within 0.02.
        // The line counts beyond the edge's ends too, which drops some harmless points but no
        // doubtful ones. Doubles keep float rounding out of the decision.
        const double cross = (double(b.x) - a.x) * (double(p.y) - a.y) - (double(p.x) - a.x) * (double(b.y) - a.y);
        if (std::fabs(cross) < band)
            return true;
    }
    return false;
}

// Takes a copy, so the caller's outline keeps its order.
std::vector<Vec2> PolygonTestReversed(std::vector<Vec2> outline) {
    std::reverse(outline.begin(), outline.end());
    return outline;
}

// Comparing text such as "(0,2) (2,0)" checks the number of points, their order and their rounded
// values at once.
std::string PolygonTestShow(const TFArray<Vec2>& points) {
    return PolygonReferenceShow({points.Ptr(), points.Count()});
}

}  // namespace

// The sign gives the direction: the pentagram runs clockwise, so its centre counts -2 and its tip
// at (0, 80) counts -1. In the half-unit square the centre's cross products are 0.5 * 0.25 =
// 0.125, which truncates to 0, and so the winding is 0 although the point is inside.
TEST(PolygonTest, WindingNumbersOfKnownOutlines) {
    const std::vector<Vec2> pentagram = {{0, 100}, {59, -81}, {-95, 31}, {95, 31}, {-59, -81}};
    const std::vector<Vec2> halfSquare = {{0, 0}, {0.5f, 0}, {0.5f, 0.5f}, {0, 0.5f}};
    const struct {
        const char* name;
        std::vector<Vec2> outline;
        Vec2 point;
        int32_t winding;
    } cases[] = {
        {"inside a counter-clockwise square", s_polygonSquare, {2, 2}, 1},
        {"right of the square", s_polygonSquare, {5, 2}, 0},
        {"left of the square, on its rows", s_polygonSquare, {-1, 2}, 0},
        {"above the square", s_polygonSquare, {2, 5}, 0},
        {"inside a clockwise square", PolygonTestReversed(s_polygonSquare), {2, 2}, -1},
        {"a half-unit square's centre: every cross product truncates to 0", halfSquare, {0.25f, 0.25f}, 0},
        {"the centre of a pentagram winds twice", pentagram, {0, 0}, -2},
        {"a pentagram's point winds once", pentagram, {0, 80}, -1},
        {"no points", {}, {0, 0}, 0},
    };
    for (const auto& c : cases)
        EXPECT_EQ(PolygonTestWinding(c.point, c.outline), c.winding) << c.name;
    // The same centre counts 1 here, as this variant uses the small cross products without
    // truncating them.
    EXPECT_EQ(PolygonPointInside2DNoBand({0.25f, 0.25f}, halfSquare.data(), 4), 1) << "no band";
    EXPECT_EQ(PolygonPointInside2DNoBand({0.75f, 0.25f}, halfSquare.data(), 4), 0) << "no band";
    EXPECT_EQ(PolygonPointInside2DNoBand({0, 0}, pentagram.data(), 5), -2) << "no band";
}

// Star-shaped simple outlines both ways round: inside (non-zero) exactly
// where Boost.Geometry's within says so, +1 counter-clockwise and -1
// clockwise, with the band and without; points in the band of an edge are
// left out.
TEST(PolygonTest, WindingAgreesWithBoostWithinOnRandomOutlines) {
    std::mt19937 random(8162);
    std::uniform_real_distribution<float> coordinate(-130.0f, 130.0f);
    unsigned inside = 0, outside = 0;
    for (unsigned outlineIndex = 0; outlineIndex < 60; ++outlineIndex) {
        std::vector<Vec2> outline =
            PolygonReferenceStar(random, 3 + random() % 40, {coordinate(random) * 0.1f, 0}, 10.0f, 110.0f);
        // Odd outlines are turned round, so both signs of the winding number are tested.
        const bool clockwise = outlineIndex % 2;
        if (clockwise)
            outline = PolygonTestReversed(outline);
        const PolygonReferencePolygon reference = PolygonReferenceToPolygon(outline);
        for (unsigned pointIndex = 0; pointIndex < 200; ++pointIndex) {
            const Vec2 p = {coordinate(random), coordinate(random)};
            // A cross product below 1 truncates to 0, so a band of 2 leaves out those points with
            // room for rounding. Both functions are then held to the same exact answer.
            if (PolygonTestNearEdge(p, outline, 2.0))
                continue;
            const bool within = bg::within(PolygonReferenceToBoost(p), reference);
            (within ? inside : outside)++;
            const int32_t expected = within ? (clockwise ? -1 : 1) : 0;
            EXPECT_EQ(PolygonTestWinding(p, outline), expected)
                << "outline " << outlineIndex << " point (" << p.x << ", " << p.y << ")";
            EXPECT_EQ(PolygonPointInside2DNoBand(p, outline.data(), uint32_t(outline.size())), expected)
                << "no band, outline " << outlineIndex << " point (" << p.x << ", " << p.y << ")";
        }
    }
    // Without these two checks the test would also pass if all points were skipped or fell on one
    // side.
    EXPECT_GT(inside, 0u);
    EXPECT_GT(outside, 0u);
}

// Axis-aligned quads, where only the right pair of components shows the
// quad; a point in its plane inside it and one beside it.
TEST(PolygonTest, PlanarWindingTestsInThePlaneOfTheNormalsLargestComponent) {
    const struct {
        const char* name;
        std::vector<Vec3> quad;
        Vec3 inside, outside;
    } cases[] = {
        {"x = 1 plane: (y, z)", {{1, 0, 0}, {1, 4, 0}, {1, 4, 4}, {1, 0, 4}}, {1, 2, 2}, {1, 5, 2}},
        {"y = 1 plane: (x, z)", {{0, 1, 0}, {4, 1, 0}, {4, 1, 4}, {0, 1, 4}}, {2, 1, 2}, {2, 1, 5}},
        {"z = 1 plane: (x, y)", {{0, 0, 1}, {4, 0, 1}, {4, 4, 1}, {0, 4, 1}}, {2, 2, 1}, {5, 2, 1}},
        {"tilted toward x: (y, z)", {{1, 0, 0}, {2, 4, 0}, {2, 4, 4}, {1, 0, 4}}, {1.5f, 2, 2}, {1.5f, 5, 2}},
        // Normal (2, 0, 3): a square of side 1.75 keeps cross products above
        // 1 in (x, y), but not in (y, z).
        {"near unit scale, leaning toward z more than x: (x, y)",
         {{0, 0, 0}, {0, 1.75f, 0}, {1.456f, 1.75f, -0.9707f}, {1.456f, 0, -0.9707f}},
         {0.728f, 0.875f, -0.48535f},
         {2.2f, 0.875f, -1.4667f}},
    };
    for (const auto& c : cases) {
        // Tests for non-zero and not for a sign, since the direction seen after dropping a
        // component depends on which one is dropped.
        EXPECT_NE(PolygonPointInside3D(c.inside, c.quad.data(), uint32_t(c.quad.size())), 0) << c.name;
        EXPECT_EQ(PolygonPointInside3D(c.outside, c.quad.data(), uint32_t(c.quad.size())), 0) << c.name;
    }
    // Two points span no plane, so the answer is 0 even for a point on the line between them.
    const Vec3 line[] = {{0, 0, 0}, {4, 0, 0}};
    EXPECT_EQ(PolygonPointInside3D({2, 0, 0}, line, 2), 0) << "fewer than three points";
}

// Outlines in random planes: inside in 3D exactly where Boost.Geometry says
// the point is inside in the plane's own coordinates.
TEST(PolygonTest, PlanarWindingAgreesWithBoostInThePlane) {
    std::mt19937 random(3162);
    std::uniform_real_distribution<float> unit(-1.0f, 1.0f);
    unsigned inside = 0;
    for (unsigned outlineIndex = 0; outlineIndex < 60; ++outlineIndex) {
        const Vec3 normal = MathNormalizeCopy(Vec3{unit(random), unit(random), unit(random)}, 1e-3f);
        // The cross product with the x axis shrinks toward zero as the normal nears that axis, so
        // from 0.9 on the y axis is used instead.
        const Vec3 u = MathNormalizeCopy(MathCross(normal, std::fabs(normal.x) < 0.9f ? Vec3{1, 0, 0} : Vec3{0, 1, 0}), 1e-6f);
        // The normal and u are perpendicular unit vectors, so v has unit length as well. The
        // mapping below then keeps lengths and areas, and an answer in (u, v) holds for the
        // embedded outline.
        const Vec3 v = MathCross(normal, u);
        const Vec3 origin = {unit(random) * 50, unit(random) * 50, unit(random) * 50};
        const auto embed = [&](const Vec2& p) { return origin + u * p.x + v * p.y; };
        const std::vector<Vec2> outline = PolygonReferenceStar(random, 3 + random() % 20, {0, 0}, 30.0f, 120.0f);
        std::vector<Vec3> outline3;
        for (const Vec2& p : outline)
            outline3.push_back(embed(p));
        const Vec3 firstNormal = MathCross(outline3[1] - outline3[0], outline3[2] - outline3[0]);
        // The length of the cross product is the product of both sides and the sine of their
        // angle, so this skips outlines whose first corner is within about 17 degrees of straight
        // or folded back.
        if (MathLength(firstNormal) < 0.3f * MathLength(outline3[1] - outline3[0]) * MathLength(outline3[2] - outline3[0]))
            continue;  // the first three points hardly span the plane
        const PolygonReferencePolygon reference = PolygonReferenceToPolygon(outline);
        for (unsigned pointIndex = 0; pointIndex < 100; ++pointIndex) {
            const Vec2 p = {unit(random) * 130, unit(random) * 130};
            // The band is wider than in the 2D test because dropping a component shrinks areas.
            // The largest component of a unit normal is at least 0.577, so a cross product of 8 in
            // the plane keeps at least 4.6, well above the truncation limit of 1.
            if (PolygonTestNearEdge(p, outline, 8.0))
                continue;
            const bool within = bg::within(PolygonReferenceToBoost(p), reference);
            inside += within;
            // Compares inside with outside and not the sign, which changes with the side from
            // which the plane is seen.
            EXPECT_EQ(PolygonPointInside3D(embed(p), outline3.data(), uint32_t(outline3.size())) != 0, within)
                << "outline " << outlineIndex << " point (" << p.x << ", " << p.y << ")";
        }
    }
    EXPECT_GT(inside, 0u);
}

// A vertex is simple when neither of its two edges meets another edge away from their shared
// corners. In the bow tie, the edge from vertex 0 to 1 crosses the edge from 2 to 3 at (2, 2), so
// both of its ends fail. A mere touch counts as well: (2, 0) lies on the bottom edge without
// crossing it. The hexadecimal floats give exact values, since that case depends on the last bits.
TEST(PolygonTest, VertexSimpleCases) {
    const struct {
        const char* name;
        std::vector<Vec2> outline;
        uint32_t index;
        bool simple;
    } cases[] = {
        {"a square", s_polygonSquare, 0, true},
        {"a triangle", {{0, 0}, {4, 0}, {0, 4}}, 2, true},
        {"a bow tie's first vertex", {{0, 0}, {4, 4}, {4, 0}, {0, 4}}, 0, false},
        {"a bow tie's second vertex", {{0, 0}, {4, 4}, {4, 0}, {0, 4}}, 1, false},
        {"the edge into the vertex ends on another edge", {{0, 0}, {4, 0}, {4, 4}, {2, 4}, {2, 0}}, 4, false},
        {"the edge out of the vertex crosses", {{0, 0}, {4, 0}, {4, 1}, {1, 1}, {1, 3}, {4, 3}}, 5, false},
        {"a concave notch", {{0, 0}, {4, 0}, {4, 4}, {2, 1}, {0, 4}}, 3, true},
        {"the last vertex, whose next is the first", {{0, 0}, {4, 0}, {4, 4}, {0, 4}, {5, 2}}, 4, false},
        // The fourth point ends on the vertex's edge: in floats the segments
        // meet taken from the vertex, not from the point before it.
        {"a touch that one direction of the edge misses",
         {{-0x1.a69df8p+2f, -0x1.1a1598p+3f},
          {-0x1.270144p+3f, -0x1.227efcp+2f},
          {-12, -4},
          {0x1.e405b8p+2f, 0x1.b48d4p+1f},
          {-0x1.1ec60cp+3f, -0x1.3d6936p+2f}},
         1,
         false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(PolygonIsVertexSimple(uint32_t(c.outline.size()), c.outline.data(), c.index), c.simple) << c.name;
}

TEST(PolygonTest, VertexPastTheOutlineAssertsAndIsNotSimple) {
    CAssertCatcher asserts;
    // Index 4 is one past the last of four corners; it is refused with an assertion and not
    // wrapped round to corner 0.
    EXPECT_FALSE(PolygonIsVertexSimple(4, s_polygonSquare.data(), 4));
    EXPECT_TRUE(asserts.Saw("indexModified < count"));
    // An empty outline has no vertex to test, so the answer is false for a null pointer as well.
    EXPECT_FALSE(PolygonIsVertexSimple(0, nullptr, 0));
}

// A star-shaped outline with one vertex moved anywhere: the vertex keeps it
// simple exactly when Boost.Geometry finds no self-intersection.
TEST(PolygonTest, VertexSimpleAgreesWithBoostOnMovedVertices) {
    std::mt19937 random(1162);
    std::uniform_real_distribution<float> coordinate(-150.0f, 150.0f);
    unsigned simple = 0, crossing = 0;
    for (unsigned trial = 0; trial < 1500; ++trial) {
        // Starts at four corners, since the edges of a triangle all share corners and have no
        // opposite edge to cross.
        std::vector<Vec2> outline = PolygonReferenceStar(random, 4 + random() % 16, {0, 0}, 40.0f, 110.0f);
        const uint32_t index = random() % outline.size();
        outline[index] = {coordinate(random), coordinate(random)};
        // With a single argument, intersects looks for self-intersections of the ring.
        const bool expected = !bg::intersects(PolygonReferenceToRing(outline));
        (expected ? simple : crossing)++;
        EXPECT_EQ(PolygonIsVertexSimple(uint32_t(outline.size()), outline.data(), index), expected)
            << "trial " << trial << " index " << index;
    }
    // Both outcomes must occur, or the agreement would cover just one answer.
    EXPECT_GT(simple, 0u);
    EXPECT_GT(crossing, 0u);
}

// The point and the count start with marker values, so a write on a miss or a count that is set
// and not raised would show. The segment from (-1, 1) to (5, 2) meets x = 0 after a sixth of its
// length, at y = 1 + 1/6.
TEST(PolygonTest, CrossEdgeWritesAndCountsOnlyAHit) {
    PolygonCrossing crossing = {{-7, -7}, 0};
    uint32_t count = 5;
    EXPECT_TRUE(PolygonCrossEdge(&crossing, &count, {{-1, 1}, {5, 2}}, {{0, 0}, {0, 4}}));
    EXPECT_EQ(count, 6u);
    EXPECT_FLOAT_EQ(crossing.point.x, 0.0f);
    EXPECT_FLOAT_EQ(crossing.point.y, 1.0f + 1.0f / 6.0f);
    const struct {
        const char* name;
        PolygonSegment segment;
    } misses[] = {
        {"short of the edge", {{-3, 1}, {-1, 2}}},
        {"past the edge's end", {{-1, 5}, {1, 6}}},
        {"parallel", {{-1, 0}, {-1, 4}}},
    };
    // The three misses fail for different reasons: the first segment ends at x = -1, the second
    // meets the line x = 0 at y = 5.5 beyond the edge's end at 4, and the third never nears the
    // line. The count is not reset, so it must stay at 6 through all of them.
    for (const auto& miss : misses) {
        crossing = {{-7, -7}, 0};
        EXPECT_FALSE(PolygonCrossEdge(&crossing, &count, miss.segment, {{0, 0}, {0, 4}})) << miss.name;
        EXPECT_EQ(count, 6u) << miss.name;
        EXPECT_EQ(crossing.point, (Vec2{-7, -7})) << miss.name;
    }
}

// Random segments against a rectangle's edges: a crossing exactly where
// Boost.Geometry finds one, at its point; the segments that end near an
// edge's line, where rounding decides, are left out.
TEST(PolygonTest, CrossingsAgreeWithBoostSegmentIntersection) {
    std::mt19937 random(5162);
    std::uniform_real_distribution<float> coordinate(-20.0f, 20.0f);
    unsigned hits = 0;
    for (unsigned trial = 0; trial < 3000; ++trial) {
        const float x0 = coordinate(random), y0 = coordinate(random);
        // Adding 1 to each size keeps the rectangle from collapsing into a line or a point.
        const AreaRect rect = {x0, y0, x0 + 1 + std::fabs(coordinate(random)), y0 + 1 + std::fabs(coordinate(random))};
        const PolygonSegment segment = {{coordinate(random), coordinate(random)}, {coordinate(random), coordinate(random)}};
        for (uint32_t edgeIndex = 0; edgeIndex < POLYGON_EDGES; ++edgeIndex) {
            const PolygonSegment edge = PolygonRectEdge(rect, edgeIndex);
            const PolygonReferenceSegment a = {PolygonReferenceToBoost(segment.p0), PolygonReferenceToBoost(segment.p1)};
            const PolygonReferenceSegment b = {PolygonReferenceToBoost(edge.p0), PolygonReferenceToBoost(edge.p1)};
            // Checks the ends of both segments against the other one, since a touch at either
            // could be a hit or a miss by rounding.
            if (bg::distance(a.first, b) < 1e-3 || bg::distance(a.second, b) < 1e-3 ||
                bg::distance(b.first, a) < 1e-3 || bg::distance(b.second, a) < 1e-3)
                continue;
            PolygonCrossing crossing = {};
            uint32_t count = 0;
            const bool found = PolygonCrossEdge(&crossing, &count, segment, edge);
            // An ASSERT, as the lines below need both sides to agree: after a false hit there
            // would be no reference point to compare.
            ASSERT_EQ(found, bg::intersects(a, b)) << "trial " << trial << " edge " << edgeIndex;
            if (!found)
                continue;
            ++hits;
            std::vector<PolygonReferencePoint> points;
            bg::intersection(a, b, points);
            // Overlapping segments would give two points and a miss none; exactly one must exist
            // before points[0] is read.
            ASSERT_EQ(points.size(), 1u);
            EXPECT_NEAR(crossing.point.x, points[0].x(), 1e-4) << "trial " << trial;
            EXPECT_NEAR(crossing.point.y, points[0].y(), 1e-4) << "trial " << trial;
        }
    }
    EXPECT_GT(hits, 0u);
}

// The points must come in the order in which the segment passes them, whichever edges they lie on.
// Each direction is therefore paired with its reverse or with another slope, and the reversed
// segment must give the reversed text: (-1, 1) to (5, 2) meets x = 0 at 1.167 and x = 4 at 1.833,
// and the way back lists them the other way round.
TEST(PolygonTest, TwoCrossingsFollowTheSegment) {
    const AreaRect rect = {0, 0, 4, 4};
    const struct {
        const char* name;
        PolygonSegment segment;
        const char* expected;
    } cases[] = {
        {"rightward: left edge, then right edge", {{-1, 1}, {5, 2}}, "(0,1.167) (4,1.833)"},
        {"leftward: right edge, then left edge", {{5, 2}, {-1, 1}}, "(4,1.833) (0,1.167)"},
        {"rising: near edge, then far edge", {{1, -1}, {3, 5}}, "(1.333,0) (2.667,4)"},
        {"falling: far edge, then near edge", {{3, 5}, {1, -1}}, "(2.667,4) (1.333,0)"},
        {"rightward, falling: left edge, then near edge", {{-1, 3}, {3, -1}}, "(0,2) (2,0)"},
        {"rightward, rising: near edge, then right edge", {{2, -1}, {5, 2}}, "(3,0) (4,1)"},
        {"leftward, rising: right edge, then far edge", {{5, 1}, {1, 5}}, "(4,2) (2,4)"},
        {"leftward, falling: far edge, then left edge", {{2, 5}, {-1, 2}}, "(1,4) (0,3)"},
        {"vertical, rising", {{2, -1}, {2, 5}}, "(2,0) (2,4)"},
        {"vertical, falling", {{2, 5}, {2, -1}}, "(2,4) (2,0)"},
    };
    for (const auto& c : cases) {
        PolygonCrossing crossings[POLYGON_EDGES];
        PolygonCrossRect(crossings, c.segment, rect);
        TFArray<Vec2> out;
        // A point already in the array must not count toward the two that are added, nor be moved
        // or overwritten. It is removed again before the comparison.
        out.Add({9, 9});
        CAssertCatcher asserts;
        PolygonAddCrossings(crossings, c.segment, &out);
        out.Delete(0);
        EXPECT_EQ(PolygonTestShow(out), c.expected) << c.name;
        // The assertion on the number of added points must stay silent with the extra entry
        // present.
        EXPECT_EQ(asserts.Count(), 0u) << c.name;
    }
}

// Random segments through a rectangle, both ends outside: the two crossings
// in the order of their distance from the segment's start, as Boost.Geometry
// places them.
TEST(PolygonTest, TwoCrossingsInBoostsOrderAlongRandomSegments) {
    std::mt19937 random(7162);
    std::uniform_real_distribution<float> coordinate(-20.0f, 20.0f);
    const AreaRect rect = {-5, -3, 6, 8};
    // The same rectangle as rect, given as corners for Boost.Geometry.
    const PolygonReferencePolygon box = PolygonReferenceToPolygon({{-5, -3}, {6, -3}, {6, 8}, {-5, 8}});
    unsigned pairs = 0;
    for (unsigned trial = 0; trial < 3000; ++trial) {
        const PolygonSegment segment = {{coordinate(random), coordinate(random)}, {coordinate(random), coordinate(random)}};
        PolygonCrossing crossings[POLYGON_EDGES];
        // Near a corner the count can differ from two, and such a segment has no pair to put in
        // order.
        if (PolygonCrossRect(crossings, segment, rect) != 2)
            continue;
        bg::model::linestring<PolygonReferencePoint> line = {PolygonReferenceToBoost(segment.p0),
                                                             PolygonReferenceToBoost(segment.p1)};
        std::vector<PolygonReferencePoint> points;
        bg::intersection(line, box.outer(), points);
        if (points.size() != 2)
            continue;  // an end in the rectangle, or a touch at a corner
        const PolygonReferencePoint start = PolygonReferenceToBoost(segment.p0);
        // Sorted by distance from the segment's start, so the test doesn't depend on the order in
        // which the intersection returns its points. The comparable distance orders like the true
        // one.
        std::sort(points.begin(), points.end(), [&](const auto& a, const auto& b) {
            return bg::comparable_distance(start, a) < bg::comparable_distance(start, b);
        });
        TFArray<Vec2> out;
        PolygonAddCrossings(crossings, segment, &out);
        // Must stop the test on failure, as the loop below reads out[0] and out[1].
        ASSERT_EQ(out.Count(), 2u);
        for (unsigned i = 0; i < 2; ++i) {
            EXPECT_NEAR(out[i].x, points[i].x(), 1e-4) << "trial " << trial << " crossing " << i;
            EXPECT_NEAR(out[i].y, points[i].y(), 1e-4) << "trial " << trial << " crossing " << i;
        }
        ++pairs;
    }
    // Most random segments may miss the rectangle, so this makes sure that some pairs were
    // compared.
    EXPECT_GT(pairs, 0u);
}

// With one slot found, the assertion reports the wrong number, but the point has already been
// appended and stays in the output.
TEST(PolygonTest, AddingCrossingsOtherThanTwoAsserts) {
    PolygonCrossing crossings[POLYGON_EDGES] = {};
    crossings[POLYGON_EDGE_FAR] = {{1, 4}, 1};
    TFArray<Vec2> out;
    CAssertCatcher asserts;
    PolygonAddCrossings(crossings, {{0, 5}, {2, 3}}, &out);
    EXPECT_TRUE(asserts.Saw("(outVerts->Count() - startCount) == 2"));
    EXPECT_EQ(PolygonTestShow(out), "(1,4)");
}

// The far slot is looked at before the near one, so (1, 4) is taken while both are found. Clearing
// its flag lets (3, 0) through, which shows that the flag decides and not the stored point.
TEST(PolygonTest, FirstCrossingIsTheFirstFoundInEdgeOrder) {
    PolygonCrossing crossings[POLYGON_EDGES] = {};
    crossings[POLYGON_EDGE_FAR] = {{1, 4}, 1};
    crossings[POLYGON_EDGE_NEAR] = {{3, 0}, 1};
    TFArray<Vec2> out;
    PolygonAddFirstCrossing(crossings, &out);
    crossings[POLYGON_EDGE_FAR].found = 0;
    PolygonAddFirstCrossing(crossings, &out);
    EXPECT_EQ(PolygonTestShow(out), "(1,4) (3,0)");

    // Now no slot is found: the call asserts and appends nothing, so the count stays at the two
    // points from before.
    crossings[POLYGON_EDGE_NEAR].found = 0;
    CAssertCatcher asserts;
    PolygonAddFirstCrossing(crossings, &out);
    EXPECT_TRUE(asserts.Saw("found"));
    EXPECT_EQ(out.Count(), 2u);
}
