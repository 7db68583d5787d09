#pragma once
// A timer heap for the tests of timer users: the thread's heap while it
// lives (the agent world's otherwise), with world time moved on by hand.

#include "Game/Agent/AgTimer.h"

#include <cstdint>

class CAgTestTimerHeap {
public:
    // Restores the heap set before, never the world's that stood in for it:
    // the world may go before the next test.
    CAgTestTimerHeap() : m_previous(Agent::AgentTimerHeapGetSet()) { Agent::AgentTimerHeapSet(&m_heap); }
    ~CAgTestTimerHeap() { Agent::AgentTimerHeapSet(m_previous); }
    CAgTestTimerHeap(const CAgTestTimerHeap&) = delete;
    CAgTestTimerHeap& operator=(const CAgTestTimerHeap&) = delete;

    // World time moves on by ms; every timer due by then fires.
    void Advance(uint32_t ms) { m_heap.FireUntil(m_heap.GetTime() + ms); }

private:
    Agent::CAgentTimerHeap m_heap;
    Agent::CAgentTimerHeap* m_previous;
};
