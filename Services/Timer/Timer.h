#pragma once
// Timer service: sinks called back after a delay in milliseconds, all on one
// process-wide thread, "TimerThread". A sink's callback answers the delay
// until its next call, so periodic timers need no re-arming.

#include "Core/Platform/Common/Thread.h"

#include <cstdint>

// Delay meaning "never": the timer is not queued.
enum : int32_t { TIMER_INFINITE = -1 };

// Implemented by the owner; called on TimerThread with no lock held.
class ITimerNotify {
public:
    // The delay in ms until the next call, or TIMER_INFINITE to stop until
    // the next Set. Another negative delay is logged once per timer and
    // taken as 120,000 ms.
    virtual int32_t OnTimer() = 0;
    // Called once when the timer is closed or released for good; nothing
    // follows it.
    virtual void OnTimerClosed() = 0;
    virtual ~ITimerNotify() = default;
};

class ITimer : public IRefCount {
public:
    // Due in delayMs from now; TIMER_INFINITE takes the timer out of the
    // queue. With onlySooner a queued timer keeps an earlier due time, and
    // TIMER_INFINITE changes nothing. Nothing once the timer is closed.
    virtual void Set(int32_t delayMs, bool onlySooner) = 0;
    // From any other thread: returns once OnTimer is not running and will
    // not be called again, and OnTimerClosed has been called. On TimerThread
    // (from a callback) it returns at once; OnTimerClosed follows when the
    // callback has returned.
    virtual void Close() = 0;
};

// A timer due in delayMs (TIMER_INFINITE: not queued); the caller gets one
// reference. The last release closes a timer that was not closed.
void TimerCreate(ITimerNotify* notify, int32_t delayMs, ITimer** timer);
