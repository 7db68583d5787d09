#include "Engine/Agent/AgentTimer.h"

namespace {

using AgentTimerLink = TPriorityTime<CAgentTimer>;

struct CAgentTimerWorld {
    TPriQ<CAgentTimer, AgentTimerLink> heap{PriQBaseOffset<CAgentTimer, AgentTimerLink>()};
    uint32_t time = 0;
};

// Built on first use; its heap unlinks the timers still queued when it goes
// at exit, so timers that outlive it find themselves unscheduled.
CAgentTimerWorld& AgentTimerWorld() {
    static CAgentTimerWorld world;
    return world;
}

}  // namespace

void CAgentTimer::ScheduleIn(uint32_t delayMs) {
    CAgentTimerWorld& world = AgentTimerWorld();
    SetPriority(world.time + delayMs);
    if (!IsLinked())
        world.heap.Add(this);
}

void CAgentTimer::Unschedule() {
    Unlink();
}

void AgentTimersAdvance(uint32_t ms) {
    CAgentTimerWorld& world = AgentTimerWorld();
    world.time += ms;
    while (CAgentTimer* timer = world.heap.Top()) {
        if (static_cast<int32_t>(timer->GetPriority() - world.time) > 0)
            return;
        world.heap.PopTop();
        timer->OnTimer();
    }
}

uint32_t AgentTimersGetTime() {
    return AgentTimerWorld().time;
}
