/*
 * Checks rectangle intersection, emptiness and point containment, then scalar selection, sign,
 * safe normalisation and the placement transform. Results that are picked or copied are compared
 * exactly, while square roots, sines and cosines get a tolerance. Each unsigned intersection is
 * passed on to the emptiness check, so the two must agree on what an empty rectangle looks like.
 */
#include "Core/Basics/Math.h"
#include "Core/Basics/MathRect.h"
#include "Core/Basics/MathTransform.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

TEST(MathRectTest, IntersectionTakesTheInnerCorners) {
    EXPECT_EQ(MathRectIntersect(MathRect{0, 0, 10, 10}, MathRect{5, -5, 20, 8}),
              (MathRect{5, 0, 10, 8}));
    EXPECT_EQ(MathRectIntersect(MathRectU{0, 3, 10, 10}, MathRectU{5, 0, 7, 40}),
              (MathRectU{5, 3, 7, 10}));
    // The corners come out as (2, 2) and (1, 1): a gap gives an inverted rectangle, not one
    // clamped to zero size.
    const MathRect apart = MathRectIntersect(MathRect{0, 0, 1, 1}, MathRect{2, 2, 3, 3});
    EXPECT_LT(apart.x1, apart.x0);
}

TEST(MathRectTest, ContainmentIncludesTheMinimumEdgesOnly) {
    const MathRect rect = {0, 0, 10, 5};
    struct Case {
        float x, y;
        bool inside;
    };
    // The NaN row is outside because every ordered comparison with NaN is false; a test written as
    // "not left of, not right of" would let it in.
    const Case cases[] = {{0, 0, true},   {9.99f, 4.99f, true}, {10, 1, false},
                          {1, 5, false},  {-0.01f, 1, false},   {5, NAN, false}};
    for (const Case& c : cases)
        EXPECT_EQ(MathRectContainsPoint(rect, c.x, c.y), c.inside) << c.x << "," << c.y;
}

TEST(MathScalarTest, SelectAndSign) {
    EXPECT_EQ(MathSelect(2, 1, 10, 20), 10.0f);
    EXPECT_EQ(MathSelect(1, 1, 10, 20), 20.0f);
    // NaN is not greater than 1, so it takes the fourth argument, as the tie above does.
    EXPECT_EQ(MathSelect(NAN, 1, 10, 20), 20.0f);
    EXPECT_EQ(MathSign(-3.0f), -1.0f);
    EXPECT_EQ(MathSign(0.0f), 0.0f);
    EXPECT_EQ(MathSign(0.5f), 1.0f);
    EXPECT_EQ(MathSign(NAN), 0.0f);
}

TEST(MathScalarTest, SafeNormalisationZeroesShortVectors) {
    Vec3 v = {3, 0, 4};
    EXPECT_TRUE(MathNormalizeSafeInPlace(&v));
    EXPECT_NEAR(MathLength(v), 1.0f, 1e-4f);
    EXPECT_NEAR(v.x, 0.6f, 1e-4f);
    // A length of 1e-7 counts as too short: the call reports false and clears the vector instead
    // of leaving it unscaled.
    Vec3 tiny = {1e-7f, 0, 0};
    EXPECT_FALSE(MathNormalizeSafeInPlace(&tiny));
    EXPECT_EQ(tiny, (Vec3{0, 0, 0}));
    Vec2 flat = {0, -2};
    EXPECT_TRUE(MathNormalizeSafe2D(&flat, 1e-6f));
    EXPECT_NEAR(flat.y, -1.0f, 1e-4f);
    Vec2 zero = {0, 0};
    EXPECT_FALSE(MathNormalizeSafe2D(&zero, 1e-6f));
    EXPECT_EQ(zero, (Vec2{0, 0}));
}

TEST(MathScalarTest, PlacementTransformRowsFollowTheAnglesScaleAndPosition) {
    const Vec3 angles = {0.3f, -0.7f, 1.1f};
    const float s = 2.5f;
    const Vec3 p = {10, 20, 30};
    Transform m;
    MathTransformFromPosRotScale(&m, p, s, angles);
    const float cx = std::cos(angles.x), sx = std::sin(angles.x);
    const float cy = std::cos(angles.y), sy = std::sin(angles.y);
    const float cz = std::cos(angles.z), sz = std::sin(angles.z);
    // The scale multiplies the three rotation columns but not the position in the fourth. Three
    // different nonzero angles make a swapped axis or sign show up.
    const float expected[3][4] = {
        {s * (cy * cz - sz * sx * sy), s * (sy * sx * cz + cy * sz), -s * sy * cx, p.x},
        {-s * sz * cx, s * cx * cz, s * sx, p.y},
        {s * (sz * sx * cy + sy * cz), s * (sy * sz - sx * cy * cz), s * cx * cy, p.z}};
    for (int r = 0; r < 3; ++r) {
        for (int c = 0; c < 4; ++c)
            EXPECT_NEAR(m.m[r][c], expected[r][c], 1e-5f) << r << "," << c;
    }
}

}  // namespace

TEST(MathRectTest, UnsignedIntersectionsAndEmptiness) {
    const struct {
        MathRectU a, b, expected;
        bool empty;
    } cases[] = {
        {{0, 0, 10, 10}, {5, 2, 20, 8}, {5, 2, 10, 8}, false},
        {{0, 0, 10, 10}, {0, 0, 10, 10}, {0, 0, 10, 10}, false},
        {{0, 0, 4, 4}, {6, 6, 9, 9}, {6, 6, 4, 4}, true},      // disjoint
        {{0, 0, 4, 4}, {4, 0, 9, 4}, {4, 0, 4, 4}, true},      // touching edges
        {{0, 0, 0xFFFFFFFFu, 3}, {7, 1, 8, 0xFFFFFFFFu}, {7, 1, 8, 3}, false},  // unsigned compare
    };
    // In the last case x1 is min(0xFFFFFFFF, 8) = 8; a signed comparison would read the first
    // value as -1 and pick it.
    for (const auto& c : cases) {
        const MathRectU result = MathRectIntersect(c.a, c.b);
        EXPECT_EQ(result, c.expected);
        EXPECT_EQ(MathRectIsEmpty(result), c.empty);
    }
}

