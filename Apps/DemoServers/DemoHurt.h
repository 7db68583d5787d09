#pragma once
// The hurts the demo game server deals the player's character once it is
// in the game (the world description's hurt-player and downed-time): every
// period the amount of health goes, the last hurt what is left; at 0 the
// character is downed, and after the downed time defeated. A respawn
// request of a character that is not alive brings it back with full
// health, and the hurts end: one round a connection, so what the player
// sees after the respawn stays.
// The connection asks when the next event falls due and takes the events
// due; the timeline itself sends nothing.

#include "Apps/DemoServers/DemoWorld.h"

#include <chrono>

enum class EDemoHurtEvent {
    NONE,
    HURT,      // the health went down by GetLastChange
    DOWNED,    // at 0: the downed event
    DEFEATED,  // the downed time passed: the defeat
};

class CDemoHurt {
public:
    using Clock = std::chrono::steady_clock;

    CDemoHurt() = default;
    CDemoHurt(const DemoWorldHurt& hurt, float maximum);

    // The first hurt falls due a period after now; nothing without an
    // amount or a maximum, or once started.
    void Start(Clock::time_point now);
    // Milliseconds until the next event, 0 when one is due, -1 without one.
    int GetWaitMilliseconds(Clock::time_point now) const;
    // The event due at now, taken (the next is timed from its due time), or
    // NONE.
    EDemoHurtEvent TakeDue(Clock::time_point now);
    // No more hurts from now (the creature that struck is defeated); a
    // character already at 0 goes on to its downing and defeat.
    void Stop();
    // The respawn request: true (full health, no more events) when the
    // character was not alive; false, and nothing changes, while alive.
    bool Respawn();

    float GetHealth() const { return m_health; }
    float GetMaximum() const { return m_maximum; }
    float GetLastChange() const { return m_lastChange; }
    bool IsAlive() const { return m_state == EState::IDLE || m_state == EState::HURTING || m_state == EState::DONE; }

private:
    enum class EState { IDLE, HURTING, AT_ZERO, DOWNED, DEFEATED, DONE };

    DemoWorldHurt m_hurt;
    float m_maximum = 0.0f;
    float m_health = 0.0f;
    float m_lastChange = 0.0f;
    EState m_state = EState::IDLE;
    Clock::time_point m_dueAt;
};
