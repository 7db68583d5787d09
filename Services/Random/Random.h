#pragma once
// Random draws of particles and lights: the process-wide effects generator,
// spread values and vectors, and the flicker curve of lights.

#include "Core/Common/Random.h"

// A random quantity: base + spread * u, u uniform in [0, 1].
struct CRandomSpread {
    float base;
    float spread;
};

// The process-wide effects generator (seeded 0x35855C60 at start-up). It has
// no lock: the effect jobs and the render thread share its sequence unordered.
CRandom* RandomGetEffectsGenerator();

// The base when the spread is 0 (no draw), else base + spread * u, u from
// GetFloatInclusive. Without a generator: the effects generator.
float RandomRange(const CRandomSpread& range);
float RandomRange(CRandom* random, const CRandomSpread& range);
// With a non-zero base, a uniform direction times RandomRange(range); with a
// base of 0, a point of the ball of radius spread; the zero vector when both
// are 0 (no draw).
void RandomInShell(const CRandomSpread& range, float out[3]);
void RandomInShell(CRandom* random, const CRandomSpread& range, float out[3]);

// A smooth random curve for flickering lights, with its own generator.
class CRandomFlicker {
public:
    CRandomFlicker();

    // Clamped to [0, 1]: 1 runs the curve at full speed, 0 slows it near 0.
    void SetWeight(float weight);
    // Moves the curve on by dt; steps below 0.000001 are ignored.
    void Advance(float dt);
    float GetValue() const { return m_value; }

private:
    float m_phase = 0;
    CRandom m_random{RANDOM_SUBSTITUTE_SEED};
    float m_period;          // length of the current period
    float m_previousPeriod;  // length of the period before it
    float m_time = 0;        // time within the current period
    float m_value;
    float m_weight = 1.0f;
};
