/*
 * Steps a character from full health to defeat by due times, on a clock the caller passes in.
 * Start sets the first due time, GetWaitMilliseconds tells how long to wait, and TakeDue hands out
 * one event a call, so events due together take several calls.
 */
#include "Apps/DemoServers/DemoHurt.h"

#include <algorithm>

CDemoHurt::CDemoHurt(const DemoWorldHurt& hurt, float maximum) : m_hurt(hurt), m_maximum(maximum), m_health(maximum) {}

void CDemoHurt::Start(Clock::time_point now) {
    if (m_state != EState::IDLE || !m_hurt.amount || !m_hurt.periodMs || m_maximum <= 0.0f)
        return;
    m_state = EState::HURTING;
    m_dueAt = now + std::chrono::milliseconds(m_hurt.periodMs);
}

int CDemoHurt::GetWaitMilliseconds(Clock::time_point now) const {
    if (m_state != EState::HURTING && m_state != EState::AT_ZERO && m_state != EState::DOWNED)
        return -1;
    // The cast drops fractions, so less than a millisecond left already counts as due.
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(m_dueAt - now).count();
    return left > 0 ? int(left) : 0;
}

EDemoHurtEvent CDemoHurt::TakeDue(Clock::time_point now) {
    if (GetWaitMilliseconds(now) != 0)
        return EDemoHurtEvent::NONE;
    switch (m_state) {
        case EState::HURTING:
            // With 340 health and an amount of 100, the fourth hurt takes the remaining 40. The
            // due time stays, so the downing is due at once.
            m_lastChange = -std::min(float(m_hurt.amount), m_health);
            m_health += m_lastChange;
            if (m_health <= 0.0f) {
                m_health = 0.0f;
                m_state = EState::AT_ZERO;
            } else {
                // Counted from the due time, not from now, so a late call doesn't shift later
                // hurts.
                m_dueAt += std::chrono::milliseconds(m_hurt.periodMs);
            }
            return EDemoHurtEvent::HURT;
        case EState::AT_ZERO:
            m_state = EState::DOWNED;
            m_dueAt += std::chrono::milliseconds(m_hurt.downedMs);
            return EDemoHurtEvent::DOWNED;
        // Only DOWNED gets here; the other states have no wait of 0.
        default:
            m_state = EState::DEFEATED;
            return EDemoHurtEvent::DEFEATED;
    }
}

void CDemoHurt::Stop() {
    if (m_state == EState::IDLE || m_state == EState::HURTING)
        m_state = EState::DONE;
}

bool CDemoHurt::Respawn() {
    if (IsAlive())
        return false;
    m_health = m_maximum;
    // DONE counts as alive but isn't IDLE, so a later Start does nothing.
    m_state = EState::DONE;
    return true;
}
