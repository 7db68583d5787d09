/*
 * Evaluates light intensity shapes from polynomials in Horner form and a folded tent, with no
 * stored state. The gust wave and its adjusted slope are separate, so a caller can step its own
 * wave position by the slope and then sample the wave there.
 */
#include "Engine/Map/Light/LightCurve.h"

#include <cmath>

namespace {

// The two base polynomials several shapes mix with a constant.
float LightCurveP(float t) {
    return ((20.139f * t - 40.278f) * t + 21.174f) * t * t - 1.0347f * t;
}

float LightCurveQ(float t) {
    // Q runs from 0 through 0.5 at t = 0.5 to 1 at t = 1.
    return ((-3.2f * t + 4.8f) * t - 0.6f) * t;
}

// 1 - |2t - 1|: a tent from 0 at both ends to 1 in the middle.
float LightCurveTent(float t) {
    return 1.0f - std::fabs(2.0f * t - 1.0f);
}

}  // namespace

float MathCurveEval(uint32_t curve, float t) {
    const float t2 = t * t;
    switch (curve) {
    case 0:
        return 1.0f;
    case 1:
        return t;
    case 2:
    case 3:
    case 4:
    case 5:
        // P, then P mixed with 1 by three quarters, a half, a quarter.
        return 1.0f - (1.0f - LightCurveP(t)) * (1.0f - 0.25f * float(curve - 2));
    case 6:
        return (((-4.3561f * t + 16.354f) * t - 20.059f) * t + 8.0606f) * t;
    case 7:
        return (((-21.333f * t + 42.667f) * t - 30.667f) * t + 9.3333f) * t;
    case 8:
        return ((5.0667f * t - 11.4f) * t + 6.3333f) * t;
    case 9:
        return t2;
    case 10:
        return t2 * t2;
    case 11:
    case 12:
    case 13:
    case 14:
        // The same mix with Q: curve 13 has factor 0.5, so Q = 0 gives 1 - 1 * 0.5 = 0.5.
        return 1.0f - (1.0f - LightCurveQ(t)) * (1.0f - 0.25f * float(curve - 11));
    case 15: {
        const float tent = LightCurveTent(t);
        return tent * tent;
    }
    case 16: {
        const float tent = LightCurveTent(t);
        return tent * tent * tent * tent;
    }
    case 17:
        return LightCurveTent(t);
    default:
        return 0.0f;
    }
}

float LightGustWave(float x) {
    return (std::sin(1.0f - x) + std::cos(x) * std::cos(1.357f * x + 1.8f) + 3.0f) / 6.0f;
}

float LightGustSlope(float x) {
    // 1.357 * 0.73692 is 1, which leaves the plain cos(x - 1) that comes from differentiating
    // sin(1 - x).
    float slope = -(std::sin(x) * std::cos(1.357f * x + 1.8f) +
                    1.357f * (std::cos(x) * std::sin(1.357f * x + 1.8f) + 0.73692f * std::cos(x - 1.0f))) /
                  6.0f;
    if (slope < 0.0f)
        slope *= -0.5f;
    // The floor keeps a stepped position from stalling where the wave is flat.
    return slope < 0.01f ? 0.01f : slope;
}
