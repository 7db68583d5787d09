/*
 * Checks the curve functions against formulas written a second time in double precision, against
 * hand-computed points and against a numeric derivative. The reference uses plain powers instead
 * of nested products, so a slip in the nesting shows up as a difference. The gust tests then check
 * the slope against the wave and the wave against direct values.
 */
#include "Engine/Map/Light/LightCurve.h"

#include <gtest/gtest.h>

#include <cmath>
#include <iterator>

namespace {

// The shapes written out as the curve table states them.
double LightCurveTestP(double t) {
    return 20.139 * std::pow(t, 4) - 40.278 * std::pow(t, 3) + 21.174 * t * t - 1.0347 * t;
}

double LightCurveTestQ(double t) {
    return -3.2 * std::pow(t, 3) + 4.8 * t * t - 0.6 * t;
}

// The mixed shapes are written as weighted sums, such as 0.75 P + 0.25 for curve 3, which equals 1
// - (1 - P) * 0.75. The default stands for curve 17, as the caller stops below 18.
double LightCurveTestReference(unsigned curve, double t) {
    const double tent = 1.0 - std::fabs(2.0 * t - 1.0);
    switch (curve) {
    case 0: return 1.0;
    case 1: return t;
    case 2: return LightCurveTestP(t);
    case 3: return 0.75 * LightCurveTestP(t) + 0.25;
    case 4: return 0.5 * LightCurveTestP(t) + 0.5;
    case 5: return 0.25 * LightCurveTestP(t) + 0.75;
    case 6: return -4.3561 * std::pow(t, 4) + 16.354 * std::pow(t, 3) - 20.059 * t * t + 8.0606 * t;
    case 7: return -21.333 * std::pow(t, 4) + 42.667 * std::pow(t, 3) - 30.667 * t * t + 9.3333 * t;
    case 8: return 5.0667 * std::pow(t, 3) - 11.4 * t * t + 6.3333 * t;
    case 9: return t * t;
    case 10: return std::pow(t, 4);
    case 11: return LightCurveTestQ(t);
    case 12: return 0.75 * LightCurveTestQ(t) + 0.25;
    case 13: return 0.5 * LightCurveTestQ(t) + 0.5;
    case 14: return 0.25 * LightCurveTestQ(t) + 0.75;
    case 15: return tent * tent;
    case 16: return std::pow(tent, 4);
    default: return tent;
    }
}

TEST(LightCurve, EveryShapeFollowsItsFormula) {
    const float params[] = {0.0f, 0.1f, 0.25f, 0.5f, 0.7f, 0.9f, 1.0f};
    for (unsigned curve = 0; curve < 18; ++curve) {
        // The tolerance leaves room for float rounding against the double reference.
        for (const float t : params)
            EXPECT_NEAR(MathCurveEval(curve, t), LightCurveTestReference(curve, t), 2e-5) << curve << " at " << t;
    }
}

TEST(LightCurve, KnownPointsOfTheShapes) {
    struct Case {
        unsigned curve;
        float t;
        float value;
    };
    // At t = 0.25 the tent is 0.5, so curves 15 and 16 give 0.25 and 0.0625. The last two cases
    // lie past the final curve and must give 0.
    const Case cases[] = {
        {0, 0.3f, 1.0f}, {1, 0.3f, 0.3f}, {9, 0.5f, 0.25f}, {10, 0.5f, 0.0625f},
        {15, 0.25f, 0.25f}, {16, 0.25f, 0.0625f}, {17, 0.5f, 1.0f}, {17, 0.0f, 0.0f},
        {17, 1.0f, 0.0f}, {13, 0.0f, 0.5f}, {18, 0.5f, 0.0f}, {1000, 0.5f, 0.0f},
    };
    for (const Case& c : cases)
        EXPECT_NEAR(MathCurveEval(c.curve, c.t), c.value, 1e-6f) << c.curve << " at " << c.t;
}

// W(x) and its slope: the slope is the derivative where W rises, half its
// size where W falls, and never below 0.01.
TEST(LightCurve, GustSlopeIsTheWaveDerivativeFoldedAndFloored) {
    const float xs[] = {0.0f, 0.4f, 1.0f, 1.7f, 2.5f, 3.3f, 4.2f, 5.0f, 6.0f, 7.5f};
    for (const float x : xs) {
        const double h = 1e-3;
        // A central difference: its error shrinks with the square of h.
        const double derivative = (LightGustWave(float(x + h)) - LightGustWave(float(x - h))) / (2 * h);
        // Folds before flooring, in the same order as LightGustSlope; a derivative of -0.01
        // becomes 0.005 and is then raised to 0.01.
        double expected = derivative < 0 ? -0.5 * derivative : derivative;
        expected = expected < 0.01 ? 0.01 : expected;
        EXPECT_NEAR(LightGustSlope(x), expected, 2e-3) << x;
        EXPECT_GE(LightGustSlope(x), 0.01f);
    }
}

TEST(LightCurve, GustWaveValues) {
    struct Case {
        float x;
        double value;
    };
    // At x = 1 the sine term vanishes and the inner angle is 1.357 + 1.8 = 3.157.
    const Case cases[] = {{0.0f, (std::sin(1.0) + std::cos(1.8) + 3.0) / 6.0},
                          {1.0f, (0.0 + std::cos(1.0) * std::cos(3.157) + 3.0) / 6.0}};
    for (const Case& c : cases)
        EXPECT_NEAR(LightGustWave(c.x), c.value, 1e-5) << c.x;
}

}  // namespace
