#pragma once
// Timers in agent-world time. The world's clock moves on only while the
// agent world steps, so a timer falls due when the world time reaches it,
// not on the wall clock: timers pause while no map runs. Every timer of the
// client context thread sits in one heap, earliest first. Client context
// thread only.

#include "Core/Collections/PriQ.h"

#include <cstdint>

class CAgentTimer : public TPriorityTime<CAgentTimer> {
public:
    CAgentTimer() = default;
    CAgentTimer(const CAgentTimer&) = delete;
    CAgentTimer& operator=(const CAgentTimer&) = delete;

    // Due delayMs of world time from now; a scheduled timer moves.
    void ScheduleIn(uint32_t delayMs);
    // Nothing when it is not scheduled. Destroying a timer unschedules it.
    void Unschedule();
    bool IsScheduled() const { return IsLinked(); }

    // The timer fell due; it is no longer scheduled when this runs and may
    // schedule itself again.
    virtual void OnTimer() = 0;
};

// The world's timer step: world time moves on by ms, and every timer that
// is due by then fires, earliest first.
void AgentTimersAdvance(uint32_t ms);
// The world's time in milliseconds; a timer falls due when it reaches the
// timer's priority.
uint32_t AgentTimersGetTime();
