#pragma once
// Timers of the network code, all called on one thread of their own,
// "IoTimer", started with the first timer. A callback answers the delay
// until its next call, so periodic timers need no re-arming.

#include <cstdint>

struct IoTimer;

// Called on the IoTimer thread with no lock held: the delay in ms until the
// next call, or IO_TIMER_NEVER to stop until the next IoTimerSet. Another
// negative delay is taken as 120,000 ms and logged once per timer.
using FIoTimerProc = int32_t (*)(void* userValue);

enum : int32_t { IO_TIMER_NEVER = -1 };

enum : unsigned {
    // IoTimerSet: keep an earlier due time; IO_TIMER_NEVER changes nothing.
    IO_TIMER_SET_ONLY_SOONER = 1,
    // IoTimerDelete: return once the timer's callback is not running.
    IO_TIMER_DELETE_WAIT = 1,
};

// A timer due in delayMs (IO_TIMER_NEVER: not scheduled). name, a text that
// outlives the timer, appears in the negative-delay warning. *timer is set
// before the timer can first fire.
void IoTimerCreate(IoTimer** timer, FIoTimerProc proc, int32_t delayMs, const char* name,
                   void* userValue);
// Due in delayMs from now, as a callback's answer would set it;
// IO_TIMER_NEVER takes it out of the schedule.
void IoTimerSet(IoTimer* timer, int32_t delayMs, unsigned flags);
// The timer never fires again and is freed by the IoTimer thread. With
// IO_TIMER_DELETE_WAIT the call also waits while its callback runs, unless
// it is called from that callback (or any other on the IoTimer thread).
void IoTimerDelete(IoTimer* timer, unsigned flags);
// Stops the IoTimer thread and frees the deleted timers; every timer must
// have been deleted. A later IoTimerCreate starts the thread again.
void IoTimerShutdown();

// Test support: the millisecond clock of due times (null: the tick). Setting
// it wakes the IoTimer thread, so that a test moves time forward by setting
// the clock again.
using FIoTimerClock = uint32_t (*)();
void IoTimerSetClock(FIoTimerClock clock);
