/*
 * Checks the camera math helpers against values worked out by hand, mostly as a table of cases
 * walked by one loop. Exact comparison is used where the arithmetic is expected to land on the
 * very float, and a tolerance where pi, pow or fmod bring rounding in. Position conversion depends
 * on a process-wide converter, so a scoped test converter is installed for a case and the former
 * one put back after it. Asserts and logged errors are gathered by catcher objects, which have to
 * exist before the call that raises them.
 */
#include "Game/WorldView/WvCameraMath.h"

#include "Tests/AssertCatcher.h"
#include "Tests/LogCatcher.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace {

constexpr float kWvMathTestPi = 3.1415927f;
constexpr float kWvMathTestTwoPi = 6.2831855f;

// Moves section points 1000 units along x and marks them converted.
class CWvMathTestConverter final : public Point3f::IConverter {
public:
    // The initializer reads the current converter before the body installs this one; the other way
    // round it would save itself. Nested instances must end in reverse order.
    CWvMathTestConverter() : m_previous(Point3f::GetConverter()) { Point3f::SetConverter(this); }
    ~CWvMathTestConverter() { Point3f::SetConverter(m_previous); }
    CWvMathTestConverter(const CWvMathTestConverter&) = delete;
    CWvMathTestConverter& operator=(const CWvMathTestConverter&) = delete;

    // The shift shows which way a point went: x = 1 becomes 1001 here, while the interpolated
    // variant below copies it unshifted.
    void ToWorldPoint(Point3f* point) override {
        point->x += 1000.0f;
        point->tag = 0;
    }
    void ToWorldPointInterpolated(Point3f* out, const Point3f& point) override { *out = point; }
    void DirectionToWorld(Vec3* out, int32_t, const Vec3& direction) override { *out = direction; }
    void DirectionToWorldInterpolated(Vec3* out, int32_t, const Vec3& direction) override { *out = direction; }
    void DirectionToSection(Vec3* out, int32_t, const Vec3& direction) override { *out = direction; }
    void DirectionToSectionInterpolated(Vec3* out, int32_t, const Vec3& direction) override { *out = direction; }

private:
    Point3f::IConverter* m_previous;
};

}  // namespace

// Comparisons with NaN are false, so the way each helper is written decides which operand comes
// out. MathMax(NAN, 4) fails its test and falls to b; MathSaturate(NAN) fails both of its tests
// and ends at 1.
TEST(WvCameraMath, ScalarsAndTheirNaNs) {
    struct Case {
        const char* name;
        float got;
        float expected;
    };
    const Case cases[] = {
        {"max", MathMax(2.0f, 3.0f), 3.0f},
        {"max equal", MathMax(-1.0f, -1.0f), -1.0f},
        {"max NaN gives b", MathMax(NAN, 4.0f), 4.0f},
        {"min NaN gives a", MathMin(5.0f, NAN), 5.0f},
        {"saturate low", MathSaturate(-0.5f), 0.0f},
        {"saturate high", MathSaturate(1.5f), 1.0f},
        {"saturate inside", MathSaturate(0.25f), 0.25f},
        {"saturate NaN", MathSaturate(NAN), 1.0f},
        {"abs", MathAbs(-2.5f), 2.5f},
        {"square", MathSquare(-3.0f), 9.0f},
        {"sqrt", MathSqrt(16.0f), 4.0f},
        {"inverse lerp", MathInverseLerp(2.0f, 6.0f, 3.0f), 0.25f},
        {"inverse lerp of an empty range", MathInverseLerp(2.0f, 2.0f, 3.0f), 0.0f},
        {"lerp rate", MathLerpRate(0.0f, 10.0f, 2.0f, 0.1f), 2.0f},
        {"lerp rate saturates", MathLerpRate(0.0f, 10.0f, 20.0f, 0.1f), 10.0f},
    };
    // A NaN result fails here as well, since NaN equals nothing.
    for (const Case& c : cases)
        EXPECT_EQ(c.got, c.expected) << c.name;
    EXPECT_EQ(MathLerpVec3Rate({0, 0, 0}, {10, 20, 30}, 5.0f, 0.1f), (Vec3{5, 10, 15}));
}

TEST(WvCameraMath, WrapAngle) {
    struct Case {
        float x;
        float expected;
    };
    // 10 lies beyond 3 pi: fmod leaves 3.717, still above pi, so one more turn comes off and gives
    // -2.566. For -20 fmod leaves -1.150, which is already in range. Pi itself stays, as the range
    // includes its ends.
    const Case cases[] = {
        {1.0f, 1.0f},
        {kWvMathTestPi, kWvMathTestPi},
        {7.0f, 7.0f - kWvMathTestTwoPi},
        {-7.0f, -7.0f + kWvMathTestTwoPi},
        {10.0f, std::fmod(10.0f, kWvMathTestTwoPi) - kWvMathTestTwoPi},
        {-20.0f, std::fmod(-20.0f, kWvMathTestTwoPi)},
    };
    for (const Case& c : cases)
        EXPECT_FLOAT_EQ(MathWrapAngle(c.x), c.expected) << c.x;
}

// The short way round, unwrapped, with the change from the start.
TEST(WvCameraMath, LerpAngle) {
    struct Case {
        float a, b, t;
        float expected;
        float delta;
    };
    // In the first case -3 is raised to 3.283, so halfway from 3 is pi. In the second the start is
    // the one raised, and delta counts from that raised value: -0.142. In the last, 7 first wraps
    // to 0.717.
    const Case cases[] = {
        {3.0f, -3.0f, 0.5f, kWvMathTestPi, kWvMathTestPi - 3.0f},  // through pi, not 0
        {-3.0f, 3.0f, 0.5f, kWvMathTestPi, kWvMathTestPi - (-3.0f + kWvMathTestTwoPi)},
        {0.5f, 1.5f, 0.25f, 0.75f, 0.25f},
        {7.0f, 0.0f, 1.0f, 0.0f, -(7.0f - kWvMathTestTwoPi)},
    };
    for (const Case& c : cases) {
        // A value no case expects, so a delta that is never written fails.
        float delta = -100.0f;
        EXPECT_FLOAT_EQ(MathLerpAngle(&delta, c.a, c.b, c.t), c.expected) << c.a << " to " << c.b;
        // Delta is a small difference of larger angles, so its error is bounded absolutely, not in
        // units of its own last place.
        EXPECT_NEAR(delta, c.delta, 1e-5f) << c.a << " to " << c.b;
    }
    EXPECT_FLOAT_EQ(MathLerpAngle(nullptr, 3.0f, -3.0f, 0.5f), kWvMathTestPi);
    EXPECT_FLOAT_EQ(MathLerpAngleRate(nullptr, 0.0f, 1.0f, 2.0f, 0.25f), 0.5f);
    // Rate times dt is 10 here, limited to 1, so a long frame lands on b and does not overshoot.
    EXPECT_FLOAT_EQ(MathLerpAngleRate(nullptr, 0.0f, 1.0f, 2.0f, 5.0f), 1.0f);
}

TEST(WvCameraMath, DistanceCurveAngle) {
    struct Case {
        float d;
        float expected;
    };
    const float l = std::pow(401.0f, 0.35f);
    // Far before the start the base d + 1 - dMin is negative, and its fractional power would be
    // NaN, so d has to be limited first. At 200 the share is (101^0.35 - 1) / (401^0.35 - 1),
    // about 0.56: a quarter of the distance gives over half of the angle.
    const Case cases[] = {
        {100.0f, 0.1f},   // at the start
        {50.0f, 0.1f},    // before it
        {-1e6f, 0.1f},    // far before it: still the start's angle
        {500.0f, 0.9f},   // at the stop
        {900.0f, 0.9f},   // past it
        {200.0f, 0.1f + 0.8f * (std::pow(101.0f, 0.35f) - 1.0f) / (l - 1.0f)},
    };
    for (const Case& c : cases)
        EXPECT_FLOAT_EQ(MathDistanceCurveAngle(c.d, 100.0f, 0.1f, 500.0f, 0.9f), c.expected) << c.d;
    CAssertCatcher asserts;
    // With the ends swapped the base at dMax is 100 + 1 - 500 = -399, yet the result after the
    // assert must still be a number.
    const float reversed = MathDistanceCurveAngle(300.0f, 500.0f, 0.1f, 100.0f, 0.9f);
    EXPECT_EQ(asserts.Texts(), std::vector<std::string>{"startDistance <= stopDistance"});
    EXPECT_FALSE(std::isnan(reversed));
}

TEST(WvCameraMath, PitchBetween) {
    EXPECT_FLOAT_EQ(MathPitchBetween({10, 0, -10}, {0, 0, 0}), kWvMathTestPi / 4) << "higher is smaller z";
    EXPECT_FLOAT_EQ(MathPitchBetween({0, 3, 4}, {0, -1, 0}), -kWvMathTestPi / 4);
    // Straight above there is no horizontal distance, and the answer is a quarter turn.
    EXPECT_FLOAT_EQ(MathPitchBetween({0, 0, 0}, {0, 0, 5}), kWvMathTestPi / 2);
}

TEST(WvCameraMath, VectorsInPlace) {
    Vec3 a = {1, 2, 3};
    EXPECT_EQ(MathAdd(&a, {1, 1, 1}), (Vec3{2, 3, 4}));
    EXPECT_EQ(a, (Vec3{2, 3, 4}));
    Vec2 b = {1, 2};
    EXPECT_EQ(MathAdd2D(&b, {0.5f, -2}), (Vec2{1.5f, 0}));
    EXPECT_EQ(b, (Vec2{1.5f, 0}));
    EXPECT_EQ(MathDivide(&a, 2.0f), (Vec3{1, 1.5f, 2}));
    Vec4 c = {2, 4, 6, 8};
    EXPECT_EQ(MathDivide(&c, 2.0f), (Vec4{1, 2, 3, 4}));
    EXPECT_FLOAT_EQ(MathMagnitude({3, 4, 12}), 13.0f);
    EXPECT_EQ(MathVec4FromVec3({1, 2, 3}), (Vec4{1, 2, 3, 0}));
    // The limit itself counts as within: 25 <= 25.
    EXPECT_TRUE(MathLengthWithin({3, 4, 0}, 5.0f));
    EXPECT_FALSE(MathLengthWithin({3, 4, 0.01f}, 5.0f));
    EXPECT_TRUE(MathVec2NotEqual({1, 2}, {1, 2.0001f}));
    EXPECT_FALSE(MathVec2NotEqual({1, 2}, {1, 2}));
    EXPECT_TRUE(MathVec3Equal({1, 2, 3}, {1, 2, 3}));
    EXPECT_TRUE(MathVec3NotEqual({1, 2, 3}, {1, 2, -3}));
}

// Dividing by zero would leave infinities in the caller's state.
TEST(WvCameraMath, DivideByZeroLeavesTheVector) {
    CLogCatcher log;
    Vec3 a = {1, 2, 3};
    EXPECT_EQ(MathDivide(&a, 0.0f), (Vec3{1, 2, 3}));
    Vec4 b = {1, 2, 3, 4};
    EXPECT_EQ(MathDivide(&b, 0.0f), (Vec4{1, 2, 3, 4}));
    // One error from each overload.
    EXPECT_EQ(log.Texts(LOG_SEVERITY_ERROR).size(), 2u);
}

TEST(WvCameraMath, Position4ToWorld) {
    struct Case {
        uint32_t tag;
        bool converter;
        float x;
    };
    // The tag must be strictly above 0xBFFFFFFF; the top bit alone, as in 0x80000001, is not
    // enough.
    const Case cases[] = {
        {0xC0000001u, true, 1001.0f},
        {0xBFFFFFFFu, true, 1.0f},
        {0x80000001u, true, 1.0f},
        {0xC0000001u, false, 1.0f},
        {0u, true, 1.0f},
    };
    for (const Case& c : cases) {
        const Point3f point = {1.0f, 2.0f, 3.0f, c.tag};
        if (c.converter) {
            // Lives only for this branch, so the case without a converter finds the former state.
            CWvMathTestConverter converter;
            EXPECT_EQ(MathPosition4ToWorld(point), (Vec3{c.x, 2.0f, 3.0f})) << std::hex << c.tag;
        } else {
            EXPECT_EQ(MathPosition4ToWorld(point), (Vec3{c.x, 2.0f, 3.0f})) << "no converter";
        }
    }
}

TEST(WvCameraMath, MatrixTimesVec4) {
    Matrix m = {};
    for (int i = 0; i < 4; ++i)
        for (int j = 0; j < 4; ++j)
            m.m[i][j] = float(i * 4 + j);
    const Vec4 v = {1, 2, 3, 4};
    // Row 1 gives 4 + 10 + 18 + 28 = 60. A transposed product would start with 80 instead of 20.
    EXPECT_EQ(MathMatrixTransformVec4(m, v), (Vec4{20, 60, 100, 140}));
}

TEST(WvCameraMath, Spline3PassesThroughItsMiddleAndLastPoints) {
    const Vec2 p0 = {-4, 2}, p1 = {1, 3}, p2 = {5, -1};
    EXPECT_EQ(MathSpline3(p0, p1, p2, 0.0f), p1);
    EXPECT_EQ(MathSpline3(p0, p1, p2, 1.0f), p2);
    const Vec2 half = MathSpline3(p0, p1, p2, 0.5f);
    // The weights at t = 0.5 are -0.09375, 0.6875 and 0.40625, which add up to 1.
    EXPECT_FLOAT_EQ(half.x, -0.09375f * -4 + 0.6875f * 1 + 0.40625f * 5);
    EXPECT_FLOAT_EQ(half.y, -0.09375f * 2 + 0.6875f * 3 + 0.40625f * -1);
}

TEST(WvCameraMath, SmoothDampVec2MatchesTheScalarGlide) {
    MathSmoothDampVec2State pair = {0.3f, {0, 10}, {5, -5}, {1, 2}};
    MathSmoothDampState x = {0.3f, 0, 5, 1};
    MathSmoothDampState y = {0.3f, 10, -5, 2};
    for (int step = 0; step < 3; ++step) {
        MathSmoothDampVec2(&pair, 0.04f);
        MathSmoothDamp(&x, 0.04f);
        MathSmoothDamp(&y, 0.04f);
        // Compared exactly at each step; the state carries over, so a difference in velocity would
        // also show in later values.
        EXPECT_EQ(pair.value, (Vec2{x.value, y.value})) << step;
        EXPECT_EQ(pair.velocity, (Vec2{x.velocity, y.velocity})) << step;
    }
    EXPECT_EQ(pair.target, (Vec2{5, -5}));
    MathSmoothDampVec2State still = {0.0f, {1, 1}, {2, 3}, {4, 4}};
    MathSmoothDampVec2(&still, 0.1f);
    EXPECT_EQ(still.value, (Vec2{2, 3})) << "no smooth time jumps to the target";
}
