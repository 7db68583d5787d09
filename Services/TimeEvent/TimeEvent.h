#pragma once
// Per-context real-time clock: the game time of a client context thread,
// advanced by its event loop each frame.

#include <cstdint>

// The value of slot PROP_SLOT_TIME_EVENT of a context.
struct TimeEventContext {
    uint64_t realTime;  // 100-ns units (file time scale); 0 = not set
    uint32_t clockMs;   // millisecond clock; wraps after about 49.7 days
};

// Sets the calling thread's clock once; realTime must not be 0.
void TimeEventSetRealTime(uint32_t milliseconds, uint64_t realTime);
// Moves the clock on by milliseconds and answers the new millisecond clock.
uint32_t TimeEventAdvance(uint32_t milliseconds);
