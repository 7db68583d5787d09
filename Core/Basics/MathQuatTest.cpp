#include "Core/Basics/MathQuat.h"

#include "Core/Basics/MathTransform.h"

#include <gtest/gtest.h>

#include <cmath>

// References are products and functions evaluated in double precision, or
// values worked out by hand; each test states its tolerance.

namespace {

struct QuatTestD {
    double x, y, z, w;
};

QuatTestD QuatTestToDouble(const Quat& q) {
    return {q.x, q.y, q.z, q.w};
}

void QuatTestExpectNear(const Quat& actual, const QuatTestD& expected, double tolerance) {
    EXPECT_NEAR(actual.x, expected.x, tolerance);
    EXPECT_NEAR(actual.y, expected.y, tolerance);
    EXPECT_NEAR(actual.z, expected.z, tolerance);
    EXPECT_NEAR(actual.w, expected.w, tolerance);
}

const Quat s_quatTestSamples[] = {
    {0.0f, 0.0f, 0.0f, 1.0f},          {0.5f, 0.5f, 0.5f, 0.5f},
    {0.1825742f, 0.3651484f, 0.5477226f, 0.7302967f},
    {-0.7071068f, 0.0f, 0.0f, 0.7071068f},
    {0.2f, -0.4f, 0.1f, -0.8888194f},  {0.9f, 0.1f, -0.3f, 0.3f},
};

// Exact for the units (i j = k, j i = -k), else within 1e-6 of the double
// product.
TEST(MathQuatTest, MultiplyIsTheHamiltonProduct) {
    const Quat i = {1, 0, 0, 0};
    const Quat j = {0, 1, 0, 0};
    const Quat k = {0, 0, 1, 0};
    EXPECT_EQ(MathQuatMultiply(i, j), k);
    EXPECT_EQ(MathQuatMultiply(j, i), (Quat{0, 0, -1, 0}));
    EXPECT_EQ(MathQuatMultiply(k, k), (Quat{0, 0, 0, -1}));
    EXPECT_EQ(MathQuatMultiply(MATH_QUAT_IDENTITY, s_quatTestSamples[2]), s_quatTestSamples[2]);

    for (const Quat& fa : s_quatTestSamples) {
        for (const Quat& fb : s_quatTestSamples) {
            const QuatTestD a = QuatTestToDouble(fa);
            const QuatTestD b = QuatTestToDouble(fb);
            const QuatTestD expected = {
                a.w * b.x + a.x * b.w + a.y * b.z - a.z * b.y,
                a.w * b.y - a.x * b.z + a.y * b.w + a.z * b.x,
                a.w * b.z + a.x * b.y - a.y * b.x + a.z * b.w,
                a.w * b.w - a.x * b.x - a.y * b.y - a.z * b.z,
            };
            QuatTestExpectNear(MathQuatMultiply(fa, fb), expected, 1e-6);
        }
    }
}

// Within 1e-6: the fast reciprocal square root is good to about 2e-7.
TEST(MathQuatTest, NormalizeFast) {
    const double length = std::sqrt(30.0);
    QuatTestExpectNear(MathQuatNormalizeFast({1, 2, 3, 4}),
                       {1 / length, 2 / length, 3 / length, 4 / length}, 1e-6);
    QuatTestExpectNear(MathQuatNormalizeFast({0, 0, -1e-3f, 0}), {0, 0, -1, 0}, 1e-6);
}

// Within 1e-6 of sin and cos of the half angle in double.
TEST(MathQuatTest, FromAxisAngle) {
    const double s = std::sin(0.5);
    const double c = std::cos(0.5);
    QuatTestExpectNear(MathQuatFromAxisAngle({0, 3, 4}, 1.0f), {0, 0.6 * s, 0.8 * s, c}, 1e-6);
    QuatTestExpectNear(MathQuatFromAxisAngle({0, 0, 2}, MATH_HALF_PI),
                       {0, 0, std::sqrt(0.5), std::sqrt(0.5)}, 1e-6);
    QuatTestExpectNear(MathQuatFromAxisAngle({-1, 0, 0}, MATH_PI), {-1, 0, 0, 0}, 1e-6);
    EXPECT_EQ(MathQuatFromAxisAngle({1e-7f, 0, 0}, 1.0f), MATH_QUAT_IDENTITY);
    EXPECT_EQ(MathQuatFromAxisAngle({0, 0, 0}, 1.0f), MATH_QUAT_IDENTITY);
    EXPECT_NE(MathQuatFromAxisAngle({2e-7f, 0, 0}, 1.0f), MATH_QUAT_IDENTITY);
}

// Within 1e-6 of qy qx qz, the product of the rotations about y, x and z by
// their angles, computed in double with python3 from the float angles.
TEST(MathQuatTest, FromEuler) {
    const struct {
        Vec3 angles;
        QuatTestD expected;
    } cases[] = {
        {{0.3f, -0.7f, 1.1f}, {-0.057539984, -0.362420092, 0.529169820, 0.765062173}},
        {{-2.5f, 3.0f, -0.2f}, {-0.098194006, 0.306259454, 0.939651519, 0.116696642}},
        // A single angle gives the rotation about that axis: sin and cos of
        // half the angle.
        {{1.0f, 0, 0}, {0.479425539, 0, 0, 0.877582562}},
        {{0, 1.0f, 0}, {0, 0.479425539, 0, 0.877582562}},
        {{0, 0, 1.0f}, {0, 0, 0.479425539, 0.877582562}},
        {{0, 0.8f, 0}, {0, 0.389418348, 0, 0.921060992}},
        // By hand: (sqrt(1/2), 0, 0, sqrt(1/2)) times (0, 0, 1, 0).
        {{MATH_HALF_PI, 0, MATH_PI}, {0, -0.707106781, 0.707106781, 0}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.angles.x << " " << c.angles.y << " " << c.angles.z);
        QuatTestExpectNear(MathQuatFromEuler(c.angles), c.expected, 1e-6);
    }
}

// Within 1e-5 of the angle (the arc cosine of w near 1 magnifies rounding)
// and 1e-6 of the axis.
TEST(MathQuatTest, ToAxisAngle) {
    const Vec3 axis = {0.0f, 0.6f, -0.8f};
    for (float angle = 0.1f; angle < 6.2f; angle += 0.25f) {
        Vec3 outAxis;
        float outAngle;
        MathQuatToAxisAngle(MathQuatFromAxisAngle(axis, angle), &outAxis, &outAngle);
        // Turns of pi and more come back as the equal turn below zero.
        const double expected = angle < MATH_PI ? angle : angle - 2 * std::numbers::pi;
        EXPECT_NEAR(outAngle, expected, 1e-5) << angle;
        EXPECT_NEAR(outAxis.x, 0.0, 1e-6);
        EXPECT_NEAR(outAxis.y, 0.6, 1e-6);
        EXPECT_NEAR(outAxis.z, -0.8, 1e-6);
    }
}

TEST(MathQuatTest, ToAxisAngleEdges) {
    struct Case {
        Quat q;
        Vec3 axis;
        float angle;
    };
    const Case cases[] = {
        {MATH_QUAT_IDENTITY, {1, 0, 0}, 0.0f},
        // w just beyond 1 is clamped for the axis too: no square root of a
        // negative number.
        {{0, 0, 0, 1.0000001f}, {1, 0, 0}, 0.0f},
        {{0, 0, 0, -1.0000001f}, {1, 0, 0}, 0.0f},
        // A half turn is reported as -pi.
        {{0, 1, 0, 0}, {0, 1, 0}, -MATH_PI},
    };
    for (const Case& c : cases) {
        Vec3 axis;
        float angle;
        MathQuatToAxisAngle(c.q, &axis, &angle);
        EXPECT_EQ(axis, c.axis) << c.q.w;
        EXPECT_NEAR(angle, c.angle, 1e-6) << c.q.w;
    }
}

// Within 1e-6 of the normalised mix in double.
TEST(MathQuatTest, NlerpTakesTheShorterArc) {
    for (const Quat& fa : s_quatTestSamples) {
        for (const Quat& fb : s_quatTestSamples) {
            for (float t : {0.0f, 0.3f, 0.5f, 1.0f}) {
                const QuatTestD a = QuatTestToDouble(fa);
                QuatTestD b = QuatTestToDouble(fb);
                if (a.x * b.x + a.y * b.y + a.z * b.z + a.w * b.w < 0)
                    b = {-b.x, -b.y, -b.z, -b.w};
                QuatTestD mix = {(1 - t) * a.x + t * b.x, (1 - t) * a.y + t * b.y,
                                 (1 - t) * a.z + t * b.z, (1 - t) * a.w + t * b.w};
                const double length =
                    std::sqrt(mix.x * mix.x + mix.y * mix.y + mix.z * mix.z + mix.w * mix.w);
                mix = {mix.x / length, mix.y / length, mix.z / length, mix.w / length};
                QuatTestExpectNear(MathQuatNlerp(fa, fb, t), mix, 1e-6);
            }
        }
    }
}

// Within 2e-5 of the spherical blend in double: the arc cosine near the
// switch-over point at 0.9995 magnifies rounding about thirtyfold.
TEST(MathQuatTest, SlerpFollowsTheArc) {
    for (const Quat& fa : s_quatTestSamples) {
        for (const Quat& fb : s_quatTestSamples) {
            const QuatTestD a = QuatTestToDouble(fa);
            QuatTestD b = QuatTestToDouble(fb);
            double d = a.x * b.x + a.y * b.y + a.z * b.z + a.w * b.w;
            if (d <= 0) {
                b = {-b.x, -b.y, -b.z, -b.w};
                d = -d;
            }
            if (d >= 0.9995)
                continue;
            const double theta = std::acos(d);
            for (float t : {0.0f, 0.25f, 0.5f, 0.9f, 1.0f}) {
                const double wa = std::sin((1 - t) * theta) / std::sin(theta);
                const double wb = std::sin(t * theta) / std::sin(theta);
                QuatTestExpectNear(MathQuatSlerp(fa, fb, t),
                                   {wa * a.x + wb * b.x, wa * a.y + wb * b.y, wa * a.z + wb * b.z,
                                    wa * a.w + wb * b.w},
                                   2e-5);
            }
        }
    }
}

TEST(MathQuatTest, SlerpEdges) {
    const Quat q = s_quatTestSamples[2];
    const Quat negated = {-q.x, -q.y, -q.z, -q.w};
    // Between a quaternion and its negation: the first one, exactly.
    EXPECT_EQ(MathQuatSlerp(q, negated, 0.5f), q);
    EXPECT_EQ(MathQuatSlerp(q, q, 0.7f), q);

    // Within 1.8 degrees: the linear mix, not normalised (exact).
    const Quat a = {0, 0, 0, 1};
    const Quat b = {0.02f, 0, 0, 0.9998f};
    const Quat mixed = MathQuatSlerp(a, b, 0.25f);
    EXPECT_EQ(mixed, (Quat{0.25f * 0.02f, 0, 0, 0.75f + 0.25f * 0.9998f}));

    // A dot product of exactly 0 also negates b (within 1e-6).
    QuatTestExpectNear(MathQuatSlerp(a, {1, 0, 0, 0}, 1.0f), {-1, 0, 0, 0}, 1e-6);
    QuatTestExpectNear(MathQuatSlerp(a, {1, 0, 0, 0}, 0.5f),
                       {-std::sqrt(0.5), 0, 0, std::sqrt(0.5)}, 1e-6);
}

// The rotation takes the direction of u onto that of v, within 1e-5.
TEST(MathQuatTest, FromVectorsRotatesUOntoV) {
    const Vec3 pairs[][2] = {
        {{1, 0, 0}, {0, 1, 0}},   {{1, 2, 3}, {-3, 0.5f, 2}}, {{0, 0, 5}, {0, 0.1f, -1}},
        {{2, 0, 0}, {-1, 0, 0}},  {{0, 1, 0}, {0, -3, 0}},    {{1, 1, 1}, {-1, -1, -1}},
        {{0.3f, -2, 1}, {0.3f, -2, 1.01f}},
    };
    for (const auto& pair : pairs) {
        Transform rotation;
        MathTransformFromQuat(&rotation, MathQuatFromVectors(pair[0], pair[1]));
        const Vec3 turned = MathTransformVector(rotation, MathNormalizeCopy(pair[0], 0.0f));
        const Vec3 target = MathNormalizeCopy(pair[1], 0.0f);
        EXPECT_NEAR(turned.x, target.x, 1e-5);
        EXPECT_NEAR(turned.y, target.y, 1e-5);
        EXPECT_NEAR(turned.z, target.z, 1e-5);
    }
    EXPECT_EQ(MathQuatFromVectors({1, 2, 3}, {2, 4, 6}), MATH_QUAT_IDENTITY);
    EXPECT_EQ(MathQuatFromVectors({0, 0, 0}, {2, 4, 6}), MATH_QUAT_IDENTITY);
}

}  // namespace
