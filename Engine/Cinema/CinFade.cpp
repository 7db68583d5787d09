/*
 * Computes each value from the start, the target and the elapsed share of the duration, so
 * rounding does not build up over many small steps.
 */
#include "Engine/Cinema/CinFade.h"

namespace Cinema {

void CCinFade::Start(float target, float duration) {
    m_start = m_current;
    m_target = target;
    m_elapsed = 0.0f;
    m_duration = duration > 0.0f ? duration : 0.0f;
    if (m_duration == 0.0f)
        m_current = target;
}

void CCinFade::Advance(float seconds) {
    if (IsComplete())
        return;
    m_elapsed += seconds > 0.0f ? seconds : 0.0f;
    if (m_elapsed >= m_duration) {
        m_elapsed = m_duration;
        m_current = m_target;
        return;
    }
    // From 1 toward 0 over 2 seconds, 0.5 elapsed gives 1 + (0 - 1) * 0.25 = 0.75.
    m_current = m_start + (m_target - m_start) * (m_elapsed / m_duration);
}

}  // namespace Cinema
