/*
 * Checks the intersection and distance queries against results worked out by hand, mostly from
 * tables of cases run through a loop, and against double precision formulas or geometric
 * conditions where rounding matters. Many inputs are chosen so that float arithmetic gives exact
 * answers, which is why EXPECT_EQ is used on floats; changing such an input may call for a
 * tolerance. Output variables often start from a known value, so a refused query can also be shown
 * to leave them alone. Where a query asserts its precondition, a CAssertCatcher is created before
 * the call and then asked what was reported.
 */
#include "Core/Basics/MathQuery.h"

#include "Tests/AssertCatcher.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

// Hand-worked cases with small integers and halves are exact; references in
// double precision state their tolerance.

namespace {

TEST(MathQueryTest, ClosestPointOnSegment) {
    struct Case {
        Vec3 p;
        Vec3 a;
        Vec3 b;
        Vec3 expected;
    };
    // The cases cover each exit of the helper. For p = (3, 1, 0) and b = (2, 2, 0) the projection
    // is 8 and so is the squared length, which puts the case exactly on the bound that returns b.
    const Case cases[] = {
        {{-1, 5, 0}, {0, 0, 0}, {4, 0, 0}, {0, 0, 0}},  // before a
        {{9, -2, 3}, {0, 0, 0}, {4, 0, 0}, {4, 0, 0}},  // beyond b
        {{4, 1, 0}, {0, 0, 0}, {4, 0, 0}, {4, 0, 0}},   // level with b
        {{1, 7, 7}, {0, 0, 0}, {4, 0, 0}, {1, 0, 0}},
        {{3, 1, 0}, {0, 0, 0}, {2, 2, 0}, {2, 2, 0}},
        {{0, 2, 0}, {0, 0, 0}, {2, 2, 0}, {1, 1, 0}},
        {{5, 5, 5}, {1, 1, 1}, {1, 1, 1}, {1, 1, 1}},  // a point: no division
    };
    for (const Case& c : cases)
        EXPECT_EQ(MathClosestPointOnSegment(c.p, c.a, c.b), c.expected) << c.p.x << " " << c.p.y;
}

TEST(MathQueryTest, DistanceToLinesAndSegments) {
    EXPECT_EQ(MathDistSqPointLine(Vec2{0, 5}, Vec2{0, 0}, Vec2{1, 0}), 25.0f);
    EXPECT_EQ(MathDistSqPointLine(Vec2{-7, 5}, Vec2{2, 1}, Vec2{3, 0}), 16.0f);
    // The offset is (1, 2, 12) and its part along z is removed, which leaves 1 + 4 = 5. The
    // direction has length 2, so a missing division by its squared length would show.
    EXPECT_EQ(MathDistSqPointLine(Vec3{1, 2, 3}, Vec3{0, 0, -9}, Vec3{0, 0, 2}), 5.0f);
    // A zero direction leaves the distance to the line point.
    EXPECT_EQ(MathDistSqPointLine(Vec3{1, 2, 3}, Vec3{1, 0, 0}, Vec3{0, 0, 0}), 13.0f);
    EXPECT_EQ(MathDistSqPointLine(Vec2{1, 2}, Vec2{1, 0}, Vec2{0, 0}), 4.0f);

    struct Case {
        Vec2 p;
        Vec2 a;
        Vec2 b;
        float expected;
    };
    // Before a and beyond b, the distance is to the end point: (-3, 4) gives 9 + 16 = 25, where
    // the infinite line would give 16. In the last case a equals b, so the answer is 4 + 9 = 13.
    const Case cases[] = {
        {{-3, 4}, {0, 0}, {10, 0}, 25.0f},  // before a
        {{13, 4}, {0, 0}, {10, 0}, 25.0f},  // beyond b
        {{5, -2}, {0, 0}, {10, 0}, 4.0f},
        {{0, 2}, {0, 0}, {2, 2}, 2.0f},
        {{3, 4}, {1, 1}, {1, 1}, 13.0f},
    };
    for (const Case& c : cases)
        EXPECT_EQ(MathDistSqPointSegment2D(c.p, c.a, c.b), c.expected) << c.p.x << " " << c.p.y;
}

// Within 1e-5 relative of |w x d|^2 / |d|^2 in double.
TEST(MathQueryTest, DistanceToALineMatchesTheCrossProduct) {
    const Vec3 points[] = {{1, 2, 3}, {-4, 0.5f, 7}, {10, -10, 0.25f}};
    const Vec3 directions[] = {{1, 1, 0}, {0.3f, -2, 5}, {-1, 0, 1e-3f}};
    const Vec3 linePoint = {0.5f, -1, 2};
    for (const Vec3& p : points) {
        for (const Vec3& d : directions) {
            // The subtractions happen in float before widening, but they are exact for these
            // inputs, so the reference loses nothing.
            const double w[3] = {p.x - linePoint.x, p.y - linePoint.y, p.z - linePoint.z};
            const double c[3] = {w[1] * d.z - w[2] * d.y, w[2] * d.x - w[0] * d.z,
                                 w[0] * d.y - w[1] * d.x};
            // The casts make each square a double product; without them the float squares would be
            // rounded before the sum.
            const double expected = (c[0] * c[0] + c[1] * c[1] + c[2] * c[2]) /
                                    (double(d.x) * d.x + double(d.y) * d.y + double(d.z) * d.z);
            // The tolerance scales with the expected value and would shrink to zero for a point on
            // the line, so points added here should lie off all three lines.
            EXPECT_NEAR(MathDistSqPointLine(p, linePoint, d), expected, expected * 1e-5);
        }
    }
}

TEST(MathQueryTest, RayPlane) {
    struct Case {
        Vec3 origin;
        Vec3 direction;
        Plane plane;
        bool hit;
        float t;
    };
    const Plane ground = {{0, 0, 1}, 0};
    // The plane z = 3: points on it satisfy normal . p + d = 0, so d is minus the height.
    const Plane raised = {{0, 0, 1}, -3};
    // The direction with z = 0.01f sits exactly on the bound and is refused, because the
    // comparison is strict. The slope 0.0625 is a power of two, so 5 / 0.0625 gives 80 without
    // rounding.
    const Case cases[] = {
        {{0, 0, 5}, {0, 0, -1}, ground, true, 5.0f},
        {{0, 0, 5}, {0, 0, -2}, ground, true, 2.5f},
        {{0, 0, 5}, {0, 0, -1}, raised, true, 2.0f},
        {{0, 0, 5}, {0, 0, 1}, raised, true, -2.0f},  // behind the origin
        {{0, 0, 5}, {1, 0, 0}, ground, false, 0.0f},
        {{0, 0, 5}, {1, 0, 0.01f}, ground, false, 0.0f},  // |n . direction| <= 0.01
        {{0, 0, 5}, {1, 0, -0.0625f}, ground, true, 80.0f},
    };
    for (const Case& c : cases) {
        float t = 0.0f;
        EXPECT_EQ(MathRayPlane(c.origin, c.direction, c.plane, &t), c.hit) << c.direction.z;
        // Refused cases expect 0, the starting value, so this also checks that a miss leaves t
        // alone.
        EXPECT_EQ(t, c.t) << c.direction.z;
    }
}

// Doubling the direction halves t, since t counts multiples of the direction and not distance: the
// same hit is at 4 for (0, 0, 1) and at 2 for (0, 0, 2).
TEST(MathQueryTest, RaySphere) {
    struct Case {
        Vec3 origin;
        Vec3 direction;
        bool hit;
        float t;
    };
    // The unit sphere about the origin.
    const Case cases[] = {
        {{0, 0, -5}, {0, 0, 1}, true, 4.0f},
        {{0, 0, -5}, {0, 0, 2}, true, 2.0f},
        {{0, 0, 0}, {0, 0, 1}, true, 1.0f},     // from inside: the far crossing
        {{1, 0, -5}, {0, 0, 1}, true, 5.0f},    // grazing
        {{0, 0, 5}, {0, 0, 1}, false, 0.0f},    // behind
        {{2, 0, -5}, {0, 0, 1}, false, 0.0f},   // wide
    };
    // Spans the whole loop, so the count at the end shows that neither hits nor misses with a
    // usable direction raise the assertion.
    CAssertCatcher catcher;
    for (const Case& c : cases) {
        float t = 0.0f;
        EXPECT_EQ(MathRaySphere(c.origin, c.direction, {0, 0, 0}, 1.0f, &t), c.hit) << c.origin.x;
        EXPECT_EQ(t, c.t) << c.origin.x << " " << c.origin.z;
    }
    EXPECT_EQ(catcher.Count(), 0u);
}

// A line meets the sphere on both sides of its origin, also behind it.
TEST(MathQueryTest, LineSphereGivesBothCrossings) {
    float first = 0.0f, second = 0.0f;
    // ASSERT_TRUE stops the test on failure, because the crossings mean nothing after a miss. Here
    // b = 5 and c = 24, so the crossings are -5 - 1 and -5 + 1.
    ASSERT_TRUE(MathLineSphere({0, 0, 5}, {0, 0, 1}, {0, 0, 0}, 1.0f, &first, &second));
    EXPECT_EQ(first, -6.0f);
    EXPECT_EQ(second, -4.0f);
    ASSERT_TRUE(MathLineSphere({0, 0, 0}, {0, 0, 2}, {0, 0, 0}, 1.0f, &first, &second));
    EXPECT_EQ(first, -0.5f);
    EXPECT_EQ(second, 0.5f);
    // The line passes at distance 2 from the centre of a unit sphere: b = 0 and c = 3, so the
    // discriminant is -3.
    EXPECT_FALSE(MathLineSphere({2, 0, 0}, {0, 0, 1}, {0, 0, 0}, 1.0f, &first, &second));
}

TEST(MathQueryTest, RaySphereAssertsOnAVanishingDirection) {
    // The second direction is not zero, but its squared length of about 9e-6 is still below the
    // bound of 1e-5.
    for (const Vec3& direction : {Vec3{0, 0, 0}, Vec3{0.003f, 0, 0}}) {
        // Created anew for each direction, so each round expects exactly one report.
        CAssertCatcher catcher;
        float t = 7.0f;
        EXPECT_FALSE(MathRaySphere({0, 0, -5}, direction, {0, 0, 0}, 1.0f, &t));
        // The starting value 7 survives, which shows that the refusal writes nothing.
        EXPECT_EQ(t, 7.0f);
        // Compares the text of the asserted condition, so rewording the ASSERT in MathLineSphere
        // means changing this string as well.
        EXPECT_EQ(catcher.Texts(), std::vector<std::string>{"a > 0.00001f"});
    }
}

TEST(MathQueryTest, LineIntersect2D) {
    float t = 0.0f;
    float s = 0.0f;
    EXPECT_TRUE(MathLineIntersect2D({0, 0}, {1, 0}, {2, -1}, {0, 1}, &t, &s));
    EXPECT_EQ(t, 2.0f);
    EXPECT_EQ(s, 1.0f);
    // The lines meet at (2, 2): half of (2, 2) from (1, 1), and twice (1, -1) from (0, 4).
    // Different values for t and s would expose swapped outputs.
    EXPECT_TRUE(MathLineIntersect2D({1, 1}, {2, 2}, {0, 4}, {1, -1}, &t, &s));
    EXPECT_EQ(t, 0.5f);
    EXPECT_EQ(s, 2.0f);
    // Opposite directions of different length are parallel too: 1 * -4 - 2 * -2 is exactly 0.
    EXPECT_FALSE(MathLineIntersect2D({0, 0}, {1, 2}, {5, 0}, {-2, -4}, &t, &s));
}

TEST(MathQueryTest, SegmentsCross) {
    struct Case {
        Vec2 a, b, c, d;
        bool cross;
    };
    // The collinear cases include a vertical pair, which shares its x range and is told apart by
    // y, and a pair whose second segment runs backwards, which needs the end points sorted first.
    const Case cases[] = {
        {{0, 0}, {2, 2}, {0, 2}, {2, 0}, true},   // an X
        {{0, 0}, {2, 0}, {1, 0}, {1, 5}, true},   // c touches a-b
        {{0, 0}, {2, 0}, {2, 0}, {3, 5}, true},   // shared end point
        {{0, 0}, {2, 0}, {1, 0.5f}, {1, 5}, false},
        {{0, 0}, {2, 0}, {3, -1}, {3, 1}, false},  // the lines cross beyond b
        {{0, 0}, {2, 0}, {0, 1}, {2, 1}, false},  // parallel
        // Collinear: they meet when they overlap or touch.
        {{0, 0}, {2, 0}, {1, 0}, {3, 0}, true},
        {{0, 0}, {2, 0}, {2, 0}, {3, 0}, true},
        {{0, 0}, {2, 0}, {3, 0}, {5, 0}, false},
        {{0, 0}, {0, 2}, {0, 3}, {0, 5}, false},
        {{0, 0}, {2, 2}, {3, 3}, {1, 1}, true},
        // A point on and off the other segment.
        {{1, 1}, {1, 1}, {0, 0}, {2, 2}, true},
        {{1, 2}, {1, 2}, {0, 0}, {2, 2}, false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(MathSegmentsCross(c.a, c.b, c.c, c.d), c.cross)
            << c.c.x << "," << c.c.y << " " << c.d.x << "," << c.d.y;
        // The answer must not depend on which segment comes first. Swapping them reverses the sign
        // of the denominator, so each crossing case runs both with and without the sign change,
        // and a point is tried in both positions.
        EXPECT_EQ(MathSegmentsCross(c.c, c.d, c.a, c.b), c.cross)
            << c.c.x << "," << c.c.y << " " << c.d.x << "," << c.d.y;
    }
}

TEST(MathQueryTest, SegmentIntersect2D) {
    float t = 0.0f;
    float u = 0.0f;
    EXPECT_TRUE(MathSegmentIntersect2D({0, 0}, {4, 4}, {0, 4}, {4, 0}, &t, &u));
    EXPECT_EQ(t, 0.5f);
    EXPECT_EQ(u, 0.5f);
    // The segments touch at the end of one and the start of the other, which puts t and u on the
    // two inclusive limits, 1 and 0.
    EXPECT_TRUE(MathSegmentIntersect2D({0, 0}, {4, 0}, {4, 0}, {4, 4}, &t, &u));
    EXPECT_EQ(t, 1.0f);
    EXPECT_EQ(u, 0.0f);
    // The lines cross outside the segments: the parameters are still given.
    EXPECT_FALSE(MathSegmentIntersect2D({0, 0}, {1, 0}, {4, -1}, {4, 1}, &t, &u));
    // The crossing is at (4, 0), four lengths along the first segment and halfway along the
    // second. Callers may rely on these values even though the answer is false.
    EXPECT_EQ(t, 4.0f);
    EXPECT_EQ(u, 0.5f);
    EXPECT_FALSE(MathSegmentIntersect2D({0, 0}, {1, 0}, {0, 1}, {1, 1}, &t, &u));
}

TEST(MathQueryTest, PointInTriangle) {
    // With unit edges along x and y the determinant is 1, and the solved u and v are simply the
    // point's x and y. So (0.5, 0.5) lies on the long edge with sum 1, and (0.625, 0.5) is outside
    // with sum 1.125.
    const Vec3 triangle[3] = {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}};
    struct Case {
        Vec3 point;
        bool inside;
    };
    const Case cases[] = {
        {{0.25f, 0.25f, 0}, true}, {{1, 0, 0}, true},       {{0.5f, 0.5f, 0}, true},
        {{0, 0.5f, 0}, true},      {{0.625f, 0.5f, 0}, false}, {{-0.125f, 0.5f, 0}, false},
        {{0.25f, 0.25f, 5}, true},  // off the plane: projected into it
    };
    for (const Case& c : cases)
        EXPECT_EQ(MathPointInTriangle(triangle, c.point), c.inside)
            << c.point.x << " " << c.point.y;

    // Gram determinant 1 - 0.5^2 of a tilted triangle works the same way.
    const Vec3 tilted[3] = {{1, 1, 1}, {1, 2, 1}, {1, 1.5f, 1 + std::sqrt(0.75f)}};
    // The triangle stands in the plane x = 1 with its base at z = 1 and its tip near 1.866. At the
    // middle of the base, z = 1.2 is inside and z = 0.9 is below it.
    EXPECT_TRUE(MathPointInTriangle(tilted, {1, 1.5f, 1.2f}));
    EXPECT_FALSE(MathPointInTriangle(tilted, {1, 1.5f, 0.9f}));

    // Degenerate and tiny triangles (Gram determinant below 1e-6).
    const Vec3 flat[3] = {{0, 0, 0}, {1, 1, 1}, {2, 2, 2}};
    // The point lies on the flat triangle itself and is still refused: the determinant is 3 * 12 -
    // 6 * 6 = 0.
    EXPECT_FALSE(MathPointInTriangle(flat, {1, 1, 1}));
    const Vec3 tiny[3] = {{0, 0, 0}, {0.03f, 0, 0}, {0, 0.03f, 0}};
    EXPECT_FALSE(MathPointInTriangle(tiny, {0.01f, 0.01f, 0}));
    // The same point lies within both this triangle and the tiny one, so the size of the triangle
    // alone changes the answer.
    const Vec3 small[3] = {{0, 0, 0}, {0.04f, 0, 0}, {0, 0.04f, 0}};
    EXPECT_TRUE(MathPointInTriangle(small, {0.01f, 0.01f, 0}));
}

// Exact for the axis-aligned case; for the others the joining segment is
// normal to both directions within 1e-5.
TEST(MathQueryTest, LineLineParams) {
    float t1 = 0.0f;
    float t2 = 0.0f;
    // The first line is the x axis; the second runs along z through (0, 1). They are closest at z
    // = 0, five units back from p2.
    EXPECT_TRUE(MathLineLineParams({0, 0, 0}, {1, 0, 0}, {0, 1, 5}, {0, 0, 1}, &t1, &t2));
    EXPECT_EQ(t1, 0.0f);
    EXPECT_EQ(t2, -5.0f);
    // The nearest point is at x = 3, which is 1.5 times the direction (2, 0, 0).
    EXPECT_TRUE(MathLineLineParams({0, 0, 0}, {2, 0, 0}, {3, 1, 5}, {0, 0, 1}, &t1, &t2));
    EXPECT_EQ(t1, 1.5f);
    EXPECT_EQ(t2, -5.0f);

    const Vec3 p1 = {1, 2, 3}, d1 = {0.3f, -1, 2}, p2 = {-4, 0.5f, 1}, d2 = {2, 1, -0.5f};
    ASSERT_TRUE(MathLineLineParams(p1, d1, p2, d2, &t1, &t2));
    // The segment joining the closest points must be perpendicular to both lines, so two dot
    // products near zero check both parameters without a reference solution.
    const Vec3 join = (p1 + d1 * t1) - (p2 + d2 * t2);
    EXPECT_NEAR(MathDot(join, d1), 0.0f, 1e-5f);
    EXPECT_NEAR(MathDot(join, d2), 0.0f, 1e-5f);

    // Marker values: both refusals below must leave them as they are.
    t1 = t2 = 9.0f;
    EXPECT_FALSE(MathLineLineParams(p1, d1, p2, d1 * -2.0f, &t1, &t2));
    // Not quite parallel: the cross product is (0, 0, 9e-4), whose square of 8.1e-7 is still under
    // the bound of 1e-6.
    EXPECT_FALSE(MathLineLineParams(p1, {1, 0, 0}, p2, {1, 9e-4f, 0}, &t1, &t2));
    EXPECT_EQ(t1, 9.0f);
    EXPECT_EQ(t2, 9.0f);
}

// Exact for these centres and radii.
TEST(MathQueryTest, SphereMerge) {
    struct Case {
        Vec3 c1;
        float r1;
        Vec3 c2;
        float r2;
        Vec3 centre;
        float radius;
    };
    // The apart case spans x from -1 to 5, giving centre 2 and radius 3; the overlapping one spans
    // -2 to 5, giving 1.5 and 3.5. Unequal radii in the last case show that the centre is not the
    // midpoint of the two centres.
    const Case cases[] = {
        {{0, 0, 0}, 5, {1, 0, 0}, 1, {0, 0, 0}, 5},    // the first holds the second
        {{1, 0, 0}, 1, {0, 0, 0}, 5, {0, 0, 0}, 5},    // and the other way round
        {{2, 2, 2}, 2, {2, 2, 2}, 3, {2, 2, 2}, 3},    // equal centres
        {{2, 2, 2}, 3, {2, 2, 2}, 3, {2, 2, 2}, 3},
        {{0, 0, 0}, 1, {4, 0, 0}, 1, {2, 0, 0}, 3},    // apart
        {{0, 0, 0}, 2, {3, 0, 0}, 2, {1.5f, 0, 0}, 3.5f},  // overlapping
        {{0, 0, 0}, 1, {0, 0, 6}, 3, {0, 0, 4}, 5},
    };
    for (const Case& c : cases) {
        const Sphere merged = MathSphereMerge(c.c1, c.r1, c.c2, c.r2);
        EXPECT_EQ(merged.centre, c.centre) << c.r1 << " " << c.r2;
        EXPECT_EQ(merged.radius, c.radius) << c.r1 << " " << c.r2;
    }
}

TEST(MathQueryTest, BoxCentreAndSize) {
    // The box is flat in y. Equal bounds count as valid, so its size there is 0 and no assertion
    // is due.
    const Aabb box = {{-1, 2, 0}, {3, 2, 10}};
    EXPECT_TRUE(MathAabbIsValid(box));
    EXPECT_EQ(MathAabbCentre(box), (Vec3{1, 2, 5}));
    EXPECT_EQ(MathAabbSize(box), (Vec3{4, 0, 10}));

    // One reversed axis, here z, is enough to make a box invalid.
    const Aabb inverted = {{0, 0, 1}, {1, 1, 0}};
    EXPECT_FALSE(MathAabbIsValid(inverted));
    CAssertCatcher catcher;
    // The size is still returned after the assertion is reported, with a negative extent on the
    // reversed axis.
    EXPECT_EQ(MathAabbSize(inverted), (Vec3{1, 1, -1}));
    EXPECT_EQ(catcher.Texts(), std::vector<std::string>{"MathAabbIsValid(box)"});
}

}  // namespace
