#include "Core/Basics/Math.h"

#include "Tests/AssertCatcher.h"

#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <limits>
#include <numbers>
#include <string>
#include <vector>

// References are double-precision evaluations of the same formulas, or
// values worked out by hand; each test states its tolerance.

namespace {

void MathTestExpectNear(const Vec3& actual, const Vec3& expected, float tolerance) {
    EXPECT_NEAR(actual.x, expected.x, tolerance);
    EXPECT_NEAR(actual.y, expected.y, tolerance);
    EXPECT_NEAR(actual.z, expected.z, tolerance);
}

bool MathTestIsZero(const Vec3& v) {
    return v.x == 0.0f && v.y == 0.0f && v.z == 0.0f;
}

// Exact: the smaller of two floats takes b when a - b >= 0, so NaN in either
// gives a; the blend is a + (b - a) t, extrapolating past [0, 1].
TEST(MathTest, MinAndLerp) {
    const float nan = std::numeric_limits<float>::quiet_NaN();
    EXPECT_EQ(MathMin(1.0f, 2.0f), 1.0f);
    EXPECT_EQ(MathMin(2.0f, 1.0f), 1.0f);
    EXPECT_EQ(MathMin(-3.0f, -3.0f), -3.0f);
    EXPECT_TRUE(std::isnan(MathMin(nan, 1.0f)));
    EXPECT_EQ(MathMin(1.0f, nan), 1.0f);
    EXPECT_TRUE(std::signbit(MathMin(0.0f, -0.0f)));

    const struct {
        float a, b, t, expected;
    } cases[] = {{2, 6, 0, 2}, {2, 6, 1, 6}, {2, 6, 0.25f, 3}, {2, 6, -0.5f, 0}, {2, 6, 2, 10}};
    for (const auto& c : cases)
        EXPECT_EQ(MathLerp(c.a, c.b, c.t), c.expected) << c.t;
    EXPECT_EQ(MathLerp(Vec3{1, 2, 3}, Vec3{3, -2, 7}, 0.5f), (Vec3{2, 0, 5}));
}

// Exact: clamping, equality and the clamped inverse sines and cosines.
TEST(MathTest, ClampEqualsAndClampedArcs) {
    EXPECT_EQ(MathClamp(2.0f, -1.0f, 1.0f), 1.0f);
    EXPECT_EQ(MathClamp(-2.0f, -1.0f, 1.0f), -1.0f);
    EXPECT_EQ(MathClamp(0.25f, -1.0f, 1.0f), 0.25f);
    EXPECT_TRUE(MathEquals(1.0005f, 1.0f, 0.001f));
    EXPECT_FALSE(MathEquals(1.002f, 1.0f, 0.001f));
    EXPECT_EQ(MathAcosClamped(1.0000001f), 0.0f);
    EXPECT_EQ(MathAcosClamped(-1.5f), std::acos(-1.0f));
    EXPECT_EQ(MathAsinClamped(-2.0f), -std::asin(1.0f));
    EXPECT_EQ(MathAsinClamped(0.5f), std::asin(0.5f));
}

// Relative error below 1e-6 against double division and square root: the
// estimates are good to 12 bits, and one Newton step squares their error.
TEST(MathTest, FastReciprocalsAreNearlyExact) {
    for (float x = 1e-30f; x < 1e30f; x *= 1.37f) {
        const double recip = 1.0 / x;
        const double rsqrt = 1.0 / std::sqrt(static_cast<double>(x));
        ASSERT_NEAR(MathRecipFast(x), recip, recip * 1e-6) << x;
        ASSERT_NEAR(MathRecipFast(-x), -recip, recip * 1e-6) << x;
        ASSERT_NEAR(MathRsqrtFast(x), rsqrt, rsqrt * 1e-6) << x;
    }
}

// Relative error below 1e-6 against double logarithms.
TEST(MathTest, LogBase) {
    struct Case {
        float x;
        float base;
    };
    const Case cases[] = {{8.0f, 2.0f}, {1000.0f, 10.0f}, {0.5f, 4.0f},
                          {81.0f, 3.0f}, {2e-10f, 10.0f}, {1e30f, 0.5f}};
    CAssertCatcher catcher;
    for (const Case& c : cases) {
        const double expected = std::log(double(c.x)) / std::log(double(c.base));
        EXPECT_NEAR(MathLogBase(c.x, c.base), expected, std::fabs(expected) * 1e-6) << c.x;
    }
    EXPECT_EQ(catcher.Count(), 0u);
}

TEST(MathTest, LogBaseAssertsAndAnswersZero) {
    struct Case {
        float x;
        float base;
        std::vector<std::string> texts;
    };
    const Case cases[] = {
        {1.0e-10f, 2.0f, {"x > 1.0e-10f"}},
        {-3.0f, 2.0f, {"x > 1.0e-10f"}},
        {10.0f, 0.0f, {"base > 0"}},
        {10.0f, 1.0005f, {"!MathEquals(base, 1.0f, 0.001f)"}},
        {10.0f, 1.0f, {"!MathEquals(base, 1.0f, 0.001f)"}},
        {0.0f, -1.0f, {"x > 1.0e-10f", "base > 0"}},
    };
    for (const Case& c : cases) {
        CAssertCatcher catcher;
        EXPECT_EQ(MathLogBase(c.x, c.base), 0.0f) << c.x << " " << c.base;
        EXPECT_EQ(catcher.Texts(), c.texts) << c.x << " " << c.base;
    }
}

// Exact: the chosen points are representable at every step.
TEST(MathTest, SmoothStep) {
    struct Case {
        float x;
        float low;
        float high;
        float expected;
    };
    const Case cases[] = {
        {0.5f, 0.0f, 1.0f, 0.5f},   {0.25f, 0.0f, 1.0f, 0.15625f}, {-1.0f, 0.0f, 1.0f, 0.0f},
        {0.0f, 0.0f, 1.0f, 0.0f},   {1.0f, 0.0f, 1.0f, 1.0f},      {3.0f, 2.0f, 4.0f, 0.5f},
        {1.0f, 1.0f, 1.0f, 1.0f},   {0.5f, 1.0f, 1.0f, 0.0f},      {0.5f, 1.0f, 0.0f, 0.0f},
        {1.5f, 1.0f, 0.0f, 1.0f},
    };
    for (const Case& c : cases)
        EXPECT_EQ(MathSmoothStep(c.x, c.low, c.high), c.expected) << c.x;
}

// Within 1e-6 of 3t^2 - 2t^3 in double.
TEST(MathTest, EaseInOutIsTheSmoothCubic) {
    for (float t = -0.5f; t <= 1.5f; t += 1.0f / 64.0f) {
        const double d = t;
        EXPECT_NEAR(MathEaseInOut(t), 3.0 * d * d - 2.0 * d * d * d, 1e-6) << t;
    }
    EXPECT_EQ(MathEaseInOut(0.0f), 0.0f);
    EXPECT_EQ(MathEaseInOut(0.5f), 0.5f);
    EXPECT_EQ(MathEaseInOut(1.0f), 1.0f);
}

// Within 2e-6 (relative, at least 2e-6) of the same step in double.
TEST(MathTest, SmoothDampStepFollowsItsFormula) {
    const MathSmoothDampState cases[] = {
        {0.08f, 0.0f, 100.0f, 0.0f}, {0.08f, 40.0f, 100.0f, 900.0f}, {1.5f, 1.0f, 0.25f, -0.5f},
        {0.2f, -3.0f, 7.0f, 20.0f},
    };
    for (const float dt : {1.0f / 60.0f, 0.1f, 0.5f}) {
        for (const MathSmoothDampState& c : cases) {
            MathSmoothDampState state = c;
            MathSmoothDamp(&state, dt);
            const double w = 2.0 / c.smoothTime, x = w * dt;
            const double decay = 1.0 / (1.0 + x + x * x / 2.0 + x * x * x / 6.0);
            const double change = double(c.value) - c.target;
            const double carried = (c.velocity + w * change) * dt;
            const double value = c.target + (change + carried) * decay;
            const double velocity = (c.velocity - w * carried) * decay;
            EXPECT_NEAR(state.value, value, 2e-6 * (1.0 + std::fabs(value))) << dt;
            EXPECT_NEAR(state.velocity, velocity, 2e-6 * (1.0 + std::fabs(velocity))) << dt;
            EXPECT_EQ(state.target, c.target);
            EXPECT_EQ(state.smoothTime, c.smoothTime);
        }
    }
}

// Small steps follow the critically damped spring, whose value is
// target + (c + (v0 + w c) t) e^-wt for c the starting distance: within
// 0.05 % of the distance after each of 300 steps of 1 ms. From rest it
// never passes the target and is within 1e-3 of it after 0.6 s.
TEST(MathTest, SmoothDampFollowsTheDampedSpringAndReachesItsTarget) {
    const MathSmoothDampState start{0.08f, 0.0f, 100.0f, 0.0f};
    MathSmoothDampState state = start;
    const double w = 2.0 / start.smoothTime, c = double(start.value) - start.target;
    float previous = state.value;
    for (int step = 1; step <= 300; ++step) {
        MathSmoothDamp(&state, 0.001f);
        const double t = step * 0.001;
        const double exact = start.target + (c + (start.velocity + w * c) * t) * std::exp(-w * t);
        ASSERT_NEAR(state.value, exact, 0.05) << step;
        ASSERT_GE(state.value, previous) << step;
        ASSERT_LE(state.value, start.target) << step;
        previous = state.value;
    }
    for (int step = 0; step < 18; ++step)
        MathSmoothDamp(&state, 1.0f / 60.0f);
    EXPECT_NEAR(state.value, start.target, 1e-3);
    EXPECT_NEAR(state.velocity, 0.0f, 0.05f);
}

// No time changes nothing; no smooth time, or a step too long to take,
// jumps to the target and stops.
TEST(MathTest, SmoothDampEdgeSteps) {
    struct Case {
        float smoothTime;
        float dt;
        float value, velocity;  // after the step from 5 at 3 per second
    };
    const float inf = std::numeric_limits<float>::infinity();
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const Case cases[] = {
        {0.08f, 0.0f, 5.0f, 3.0f}, {0.08f, -1.0f, 5.0f, 3.0f}, {0.08f, nan, 5.0f, 3.0f},
        {0.0f, 0.1f, 9.0f, 0.0f},  {-1.0f, 0.1f, 9.0f, 0.0f},  {nan, 0.1f, 9.0f, 0.0f},
        {1e-45f, 0.1f, 9.0f, 0.0f}, {0.08f, inf, 9.0f, 0.0f},
    };
    for (const Case& c : cases) {
        MathSmoothDampState state{c.smoothTime, 5.0f, 9.0f, 3.0f};
        MathSmoothDamp(&state, c.dt);
        EXPECT_EQ(state.value, c.value) << c.smoothTime << " " << c.dt;
        EXPECT_EQ(state.velocity, c.velocity) << c.smoothTime << " " << c.dt;
    }
}

double MathTestCurveP(double x) {
    return 20.139 * x * x * x * x - 40.278 * x * x * x + 21.174 * x * x - 1.0347 * x;
}

double MathTestCurveQ(double x) {
    return -3.2 * x * x * x + 4.8 * x * x - 0.6 * x;
}

double MathTestCurveT(double x) {
    return 1.0 - std::fabs(2.0 * (x - 0.5));
}

// Within 2e-5 of the decimal coefficients in double for x in [0, 1]: the
// float coefficients and each rounded product differ by a few units in the
// last place of terms up to about 40.
TEST(MathTest, CurveShapesFollowTheirPolynomials) {
    using FReference = double (*)(double);
    const FReference references[MATH_CURVE_SHAPES] = {
        [](double) { return 1.0; },
        [](double x) { return x; },
        MathTestCurveP,
        [](double x) { return 0.25 + 0.75 * MathTestCurveP(x); },
        [](double x) { return 0.5 + 0.5 * MathTestCurveP(x); },
        [](double x) { return 0.75 + 0.25 * MathTestCurveP(x); },
        [](double x) {
            return -4.3561 * x * x * x * x + 16.354 * x * x * x - 20.059 * x * x + 8.0606 * x;
        },
        [](double x) {
            return -21.333 * x * x * x * x + 42.667 * x * x * x - 30.667 * x * x + 9.3333 * x;
        },
        [](double x) { return 5.0667 * x * x * x - 11.4 * x * x + 6.3333 * x; },
        [](double x) { return x * x; },
        [](double x) { return x * x * x * x; },
        MathTestCurveQ,
        [](double x) { return 0.25 + 0.75 * MathTestCurveQ(x); },
        [](double x) { return 0.5 + 0.5 * MathTestCurveQ(x); },
        [](double x) { return 0.75 + 0.25 * MathTestCurveQ(x); },
        [](double x) { return std::pow(MathTestCurveT(x), 2); },
        [](double x) { return std::pow(MathTestCurveT(x), 4); },
        MathTestCurveT,
    };
    for (unsigned shape = 0; shape < MATH_CURVE_SHAPES; ++shape) {
        for (float x = 0.0f; x <= 1.0f; x += 1.0f / 128.0f)
            ASSERT_NEAR(MathCurve(shape, x), references[shape](x), 2e-5) << shape << " " << x;
    }
}

TEST(MathTest, CurveEdgeValues) {
    EXPECT_EQ(MathCurve(17, 0.5f), 1.0f);
    EXPECT_EQ(MathCurve(17, 0.0f), 0.0f);
    EXPECT_EQ(MathCurve(17, 1.0f), 0.0f);
    EXPECT_EQ(MathCurve(15, 0.25f), 0.25f);
    EXPECT_EQ(MathCurve(16, 0.75f), 0.0625f);
    EXPECT_EQ(MathCurve(0, 123.0f), 1.0f);
    EXPECT_EQ(MathCurve(1, -2.0f), -2.0f);
    EXPECT_EQ(MathCurve(10, 2.0f), 16.0f);
}

TEST(MathTest, UnknownCurveShapeAssertsAndAnswersZero) {
    CAssertCatcher catcher;
    EXPECT_EQ(MathCurve(MATH_CURVE_SHAPES, 0.5f), 0.0f);
    EXPECT_EQ(MathCurve(0xFFFFFFFF, 0.5f), 0.0f);
    EXPECT_EQ(catcher.Texts(),
              (std::vector<std::string>{"shape < MATH_CURVE_SHAPES", "shape < MATH_CURVE_SHAPES"}));
}

// Exact: the lengths 5 and 2 divide these components exactly or to the
// nearest float, as division does.
TEST(MathTest, NormalizeByTheExactLength) {
    EXPECT_EQ(MathNormalizeCopy(Vec3{3.0f, 4.0f, 0.0f}, 1e-6f), (Vec3{0.6f, 0.8f, 0.0f}));
    EXPECT_EQ(MathNormalizeCopy(Vec2{-3.0f, 4.0f}, 1e-6f), (Vec2{-0.6f, 0.8f}));
    // A vector exactly as long as the minimum is kept.
    EXPECT_EQ(MathNormalizeCopy(Vec3{1e-6f, 0.0f, 0.0f}, 1e-6f), (Vec3{1.0f, 0.0f, 0.0f}));

    Vec3 v = {0.0f, 0.0f, -2.0f};
    float length = -1.0f;
    EXPECT_TRUE(MathNormalizeInPlace(&v, &length, 1e-6f));
    EXPECT_EQ(v, (Vec3{0.0f, 0.0f, -1.0f}));
    EXPECT_EQ(length, 2.0f);

    Vec2 v2 = {0.0f, 8.0f};
    EXPECT_TRUE(MathNormalizeInPlace(&v2, 1e-6f));
    EXPECT_EQ(v2, (Vec2{0.0f, 1.0f}));
}

TEST(MathTest, VectorsBelowTheMinimumBecomeZero) {
    struct Case {
        Vec3 v;
        float minLength;
    };
    const Case cases[] = {
        {{9e-7f, 0.0f, 0.0f}, 1e-6f},
        {{0.5f, 0.5f, 0.5f}, 1.0f},
        {{0.0f, 0.0f, 0.0f}, 0.0f},  // no minimum: still no division by zero
        {{1e-30f, 0.0f, 0.0f}, 0.0f},
        {{std::numeric_limits<float>::quiet_NaN(), 0.0f, 0.0f}, 1e-6f},
    };
    for (const Case& c : cases) {
        EXPECT_TRUE(MathTestIsZero(MathNormalizeCopy(c.v, c.minLength))) << c.v.x;
        EXPECT_TRUE(MathTestIsZero(MathNormalizeSafe(c.v, c.minLength))) << c.v.x;
        Vec3 v = c.v;
        float length = -1.0f;
        EXPECT_FALSE(MathNormalizeInPlace(&v, &length, c.minLength)) << c.v.x;
        EXPECT_TRUE(MathTestIsZero(v)) << c.v.x;
        EXPECT_EQ(length, 0.0f);
        Vec2 v2 = {c.v.x, c.v.y};
        EXPECT_FALSE(MathNormalizeInPlace(&v2, c.minLength)) << c.v.x;
        EXPECT_EQ(v2, (Vec2{0.0f, 0.0f}));
    }
}

// Within 1e-6 per component of the double-precision unit vector (see the
// fast reciprocals).
TEST(MathTest, FastNormalizeIsNearlyExact) {
    const Vec3 vectors[] = {{3.0f, 4.0f, 0.0f}, {1e-5f, -2e-5f, 3e-5f}, {-7e10f, 1e10f, 2e10f},
                            {1.0f, 1.0f, 1.0f}};
    for (const Vec3& v : vectors) {
        const double length = std::sqrt(double(v.x) * v.x + double(v.y) * v.y + double(v.z) * v.z);
        MathTestExpectNear(MathNormalizeSafe(v, 1e-6f),
                           {float(v.x / length), float(v.y / length), float(v.z / length)}, 1e-6f);
    }
}

int32_t MathTestSignExtend(uint32_t field, unsigned bits) {
    const int32_t value = static_cast<int32_t>(field);
    return field >= 1u << (bits - 1) ? value - (1 << bits) : value;
}

// Exact: each field is an integer divided by 1023 or 511.
TEST(MathTest, UnpackSnorm11) {
    const uint32_t words[] = {0x00000000, 0x000003FF, 0x00000401, 0x00000400, 0x001FF800,
                              0x7FC00000, 0x80400000, 0xFFFFFFFF, 0x12345678, 0x9ABCDEF0};
    for (uint32_t word : words) {
        const Vec3 v = MathVec3UnpackSnorm11(word);
        EXPECT_EQ(v.x, MathTestSignExtend(word & 0x7FF, 11) / 1023.0f) << std::hex << word;
        EXPECT_EQ(v.y, MathTestSignExtend(word >> 11 & 0x7FF, 11) / 1023.0f) << std::hex << word;
        EXPECT_EQ(v.z, MathTestSignExtend(word >> 22, 10) / 511.0f) << std::hex << word;
    }
    EXPECT_EQ(MathVec3UnpackSnorm11(0x7FDFFBFF), (Vec3{1.0f, 1.0f, 1.0f}));
    EXPECT_EQ(MathVec3UnpackSnorm11(0x80600C01), (Vec3{-1.0f, -1.0f, -1.0f}));
}

TEST(MathTest, PackSnorm11) {
    struct Case {
        Vec3 v;
        uint32_t packed;
    };
    // (3, 4, 0) / 5 = (0.6, 0.8, 0): 613.8 and 818.4 truncate to 613 and 818;
    // 0.8 * 511 = 408.8 truncates to 408; negatives truncate toward zero.
    const Case cases[] = {
        {{3.0f, 4.0f, 0.0f}, 613u | 818u << 11},
        {{-3.0f, 0.0f, 4.0f}, (2048u - 613u) | 408u << 22},
        {{0.0f, -30.0f, -40.0f}, (2048u - 613u) << 11 | (1024u - 408u) << 22},
        {{0.0f, 0.0f, 0.0f}, 0u},
        {{1e-7f, 0.0f, 0.0f}, 0u},
    };
    for (const Case& c : cases)
        EXPECT_EQ(MathVec3PackSnorm11(c.v), c.packed) << c.v.x << " " << c.v.y << " " << c.v.z;
}

// Within one step of the field (1/1023 and 1/511) plus 1e-6 of the unit
// vector: packing truncates.
TEST(MathTest, PackSnorm11RoundTrip) {
    uint32_t state = 99;
    for (unsigned i = 0; i < 2000; ++i) {
        float c[3];
        for (float& value : c) {
            state = state * 1664525u + 1013904223u;
            value = static_cast<float>(state >> 8) / 8388608.0f - 1.0f;
        }
        const Vec3 v = {c[0] * 3.0f, c[1] * 3.0f, c[2] * 3.0f};
        if (MathLength(v) < 1e-3f)
            continue;
        const Vec3 unit = MathNormalizeCopy(v, 0.0f);
        const Vec3 back = MathVec3UnpackSnorm11(MathVec3PackSnorm11(v));
        ASSERT_NEAR(back.x, unit.x, 1.0 / 1023 + 1e-6);
        ASSERT_NEAR(back.y, unit.y, 1.0 / 1023 + 1e-6);
        ASSERT_NEAR(back.z, unit.z, 1.0 / 511 + 1e-6);
        // Truncation moves every component toward zero.
        ASSERT_LE(std::fabs(back.x), std::fabs(unit.x) + 1e-6f);
    }
}

// Within 1e-6 of the double-precision unit vector of byte * 2/255 - 1.
TEST(MathTest, UnpackUnorm8) {
    const uint32_t words[] = {0x00FF8080, 0x00000000, 0x00FFFFFF, 0x0012ABEF, 0xFF80FF00};
    for (uint32_t word : words) {
        const double x = (word >> 16 & 0xFF) * 2.0 / 255.0 - 1.0;
        const double y = (word >> 8 & 0xFF) * 2.0 / 255.0 - 1.0;
        const double z = (word & 0xFF) * 2.0 / 255.0 - 1.0;
        const double length = std::sqrt(x * x + y * y + z * z);
        MathTestExpectNear(MathVec3UnpackUnorm8(word),
                           {float(x / length), float(y / length), float(z / length)}, 1e-6f);
    }
    // The top byte is not part of the vector.
    EXPECT_EQ(MathVec3UnpackUnorm8(0xAB12ABEF), MathVec3UnpackUnorm8(0x0012ABEF));
}

TEST(MathTest, PackUnorm8) {
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const struct {
        Vec3 v;
        uint32_t word;
    } cases[] = {
        {{-1, 0, 1}, 0x0080FF},
        {{0, 1, -1}, 0x80FF00},
        {{0.5f, -0.5f, 0.25f}, 0xBF409F},
        {{1.0001f, 2, -3}, 0xFFFF00},  // past the ends: the nearer end
        {{nan, 0, 0}, 0x008080},
    };
    for (const auto& c : cases)
        EXPECT_EQ(MathVec3PackUnorm8(c.v), c.word) << c.v.x << " " << c.v.y << " " << c.v.z;
}

// Within 1e-6 of the hand-computed unit normals.
TEST(MathTest, TriangleNormalAndPlane) {
    const Vec3 a = {0.0f, 0.0f, 2.0f};
    const Vec3 b = {1.0f, 0.0f, 2.0f};
    const Vec3 c = {0.0f, 1.0f, 2.0f};
    MathTestExpectNear(MathTriangleNormal(a, b, c), {0.0f, 0.0f, 1.0f}, 1e-6f);
    MathTestExpectNear(MathTriangleNormal(a, c, b), {0.0f, 0.0f, -1.0f}, 1e-6f);
    MathTestExpectNear(MathTriangleNormal({0, 0, 0}, {0, 2, 0}, {0, 0, 3}), {1, 0, 0}, 1e-6f);
    EXPECT_TRUE(MathTestIsZero(MathTriangleNormal(a, b, {2.0f, 0.0f, 2.0f})));
    EXPECT_TRUE(MathTestIsZero(MathTriangleNormal(a, {5e-4f, 0, 2}, {0, 1e-3f, 2})));

    const Plane plane = MathPlaneFromPoints(a, b, c);
    MathTestExpectNear(plane.normal, {0.0f, 0.0f, 1.0f}, 1e-6f);
    EXPECT_NEAR(plane.d, -2.0f, 2e-6f);
}

// Exact at right angles, else within 2e-5 of the angle: the arcsine of a
// float near 1 loses precision, and the angles stay 0.01 away from it.
TEST(MathTest, SignedAngleAbout) {
    struct Case {
        Vec3 u;
        Vec3 v;
        Vec3 axis;
        float expected;
    };
    const Case cases[] = {
        {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}, MATH_HALF_PI},
        {{0, 1, 0}, {1, 0, 0}, {0, 0, 1}, -MATH_HALF_PI},
        {{1, 0, 0}, {-1, 0, 0}, {0, 0, 1}, MATH_PI},
        {{1, 0, 5}, {0, 2, -3}, {0, 0, 1}, MATH_HALF_PI},
        {{0, 1, 0}, {0, 0, 1}, {1, 0, 0}, MATH_HALF_PI},
        {{0, 0, 1}, {1, 0, 0}, {0, 0, 1}, 0.0f},
        {{1, 0, 0}, {0, 0, -4}, {0, 0, 1}, 0.0f},
        {{1, 0, 0}, {5e-7f, 0, 1}, {0, 0, 1}, 0.0f},
    };
    for (const Case& c : cases)
        EXPECT_EQ(MathSignedAngleAbout(c.u, c.v, c.axis), c.expected) << c.expected;

    const Vec3 axis = {0.0f, 0.0f, 1.0f};
    for (int k = -12; k < 12; ++k) {
        const double angle = k * std::numbers::pi / 12 + 0.01;
        const Vec3 u = {2.0f, 0.0f, 1.0f};
        const Vec3 v = {float(std::cos(angle)), float(std::sin(angle)), -3.0f};
        EXPECT_NEAR(MathSignedAngleAbout(u, v, axis), angle, 2e-5) << k;
    }
}

// Within 1e-6 of the hand-computed axes and angles.
TEST(MathTest, RotationBetween) {
    struct Case {
        Vec3 u;
        Vec3 v;
        Vec3 axis;
        float angle;
    };
    const float s = std::sqrt(0.5f);
    const Case cases[] = {
        {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}, MATH_HALF_PI},
        {{0, 0, 5}, {3, 0, 0}, {0, 1, 0}, MATH_HALF_PI},
        {{1, 0, 0}, {-1, 1, 0}, {0, 0, 1}, 0.75f * MATH_PI},
        {{1, 0, 0}, {1, 1, 0}, {0, 0, 1}, 0.25f * MATH_PI},
        // Parallel and too short: no rotation.
        {{1, 2, 3}, {2, 4, 6}, {0, 0, 0}, 0.0f},
        {{1e-7f, 0, 0}, {0, 1, 0}, {0, 0, 0}, 0.0f},
        {{0, 1, 0}, {0, 0, 0}, {0, 0, 0}, 0.0f},
        // Opposite: a half turn about z for u along x, else about u x (1, 0, 0).
        {{2, 0, 0}, {-1, 0, 0}, {0, 0, 1}, MATH_PI},
        {{0, 1, 0}, {0, -3, 0}, {0, 0, -1}, MATH_PI},
        {{0, s, s}, {0, -s, -s}, {0, s, -s}, MATH_PI},
    };
    for (const Case& c : cases) {
        Vec3 axis = {9.0f, 9.0f, 9.0f};
        float angle = 9.0f;
        MathRotationBetween(c.u, c.v, &axis, &angle);
        MathTestExpectNear(axis, c.axis, 1e-6f);
        EXPECT_NEAR(angle, c.angle, 1e-6f) << c.u.x << " " << c.u.y << " " << c.u.z;
    }
}

}  // namespace

TEST(MathTest, IsUnitVectorWithinTolerance) {
    const struct {
        Vec3 v;
        float tolerance;
        bool unit;
    } cases[] = {
        {{0, 0.995f, 0}, 0.01f, true},  {{0, 0.98f, 0}, 0.01f, false}, {{0, 0, 0}, 0.01f, false},
        {{0.6f, 0, 0.8f}, 0.0f, true},  {{0, 1.009f, 0}, 0.01f, true}, {{0, -1.02f, 0}, 0.01f, false},
        {{NAN, 0, 0}, 0.01f, false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(MathIsUnitVector(c.v, c.tolerance), c.unit) << c.v.x << " " << c.v.y << " " << c.v.z;
}
