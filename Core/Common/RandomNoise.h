#pragma once
// Smoothed random noise: a value in [0, 1) gliding from one random target to
// the next over a random stretch of phase, for flickering lights and gusts.

#include "Core/Common/Random.h"

class CRandomNoise {
public:
    CRandomNoise() { Reset(); }

    // Draws two targets (the value starts at the first), sets the amount to
    // 1 and the phase to the start of a stretch of length 1.
    void Reset();
    // Clamped to [0, 1]; NaN counts as 0. At 0 the value moves at the speed
    // |value| + 0.01, at 1 at speed 1.
    void SetAmount(float amount);
    // Steps below 1e-6 seconds (and NaN or infinite steps) change nothing.
    // The phase advances by dt (s + amount (1 - s)) with s = |value| + 0.01;
    // when it passes the stretch's end, the new target becomes the old one,
    // and a new target and a stretch length of random + 0.2 are drawn. The
    // value is old + (new - old) (3 - 2a) a^2, a = phase / stretch length.
    void Advance(float dt);
    float GetValue() const { return m_value; }
    float GetAmount() const { return m_amount; }

private:
    CRandom m_random{RANDOM_SUBSTITUTE_SEED};
    float m_from = 0.0f;
    float m_to = 0.0f;
    float m_phase = 0.0f;
    float m_span = 1.0f;
    float m_amount = 1.0f;
    float m_value = 0.0f;
};
