#pragma once
// The intensity curves of the map's lights: eighteen shapes over a unit
// parameter and the gust wave whose slope paces a light's gusts.

#include <cstdint>

// Shape curve (below 18; another gives 0) at t.
float MathCurveEval(uint32_t curve, float t);

// The gust wave W(x) = (sin(1 - x) + cos x cos(1.357 x + 1.8) + 3) / 6.
float LightGustWave(float x);
// W'(x) as the gusts use it: a negative slope halved and turned positive,
// then at least 0.01.
float LightGustSlope(float x);
