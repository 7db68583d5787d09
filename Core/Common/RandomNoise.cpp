// The noise's stretches between random targets.

#include "Core/Common/RandomNoise.h"

#include "Core/Basics/Math.h"

#include <cmath>

namespace {

constexpr float RANDOM_NOISE_MIN_STEP = 1e-6f;
constexpr float RANDOM_NOISE_MIN_SPEED = 0.01f;
constexpr float RANDOM_NOISE_MIN_SPAN = 0.2f;

}  // namespace

void CRandomNoise::Reset() {
    m_from = m_random.GetFloat();
    m_to = m_random.GetFloat();
    m_phase = 0.0f;
    m_span = 1.0f;
    m_amount = 1.0f;
    m_value = m_from;
}

void CRandomNoise::SetAmount(float amount) {
    m_amount = amount > 0.0f ? MathClamp(amount, 0.0f, 1.0f) : 0.0f;
}

void CRandomNoise::Advance(float dt) {
    if (!(dt >= RANDOM_NOISE_MIN_STEP) || !std::isfinite(dt))
        return;
    const float speed = std::fabs(m_value) + RANDOM_NOISE_MIN_SPEED;
    m_phase += dt * (speed + m_amount * (1.0f - speed));
    if (m_phase >= m_span) {
        // One new target per step: a step longer than the new stretch wraps
        // around it rather than drawing target after target.
        const float over = m_phase - m_span;
        m_from = m_to;
        m_to = m_random.GetFloat();
        m_span = m_random.GetFloat() + RANDOM_NOISE_MIN_SPAN;
        m_phase = std::fmod(over, m_span);
    }
    m_value = MathLerp(m_from, m_to, MathSmoothStep(m_phase / m_span, 0.0f, 1.0f));
}
