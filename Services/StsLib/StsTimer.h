#pragma once
// Timers of the STS library: one schedule of due times and one thread,
// "StsTimer", for the whole process. Callbacks run on a Socket pool thread,
// never two at a time, and never on the timing thread itself.

#include <cstdint>

class CStsTimer;

enum : int32_t { STS_TIMER_NONE = -1 };

class IStsTimerNotify {
public:
    // The delay in ms until the next call, or STS_TIMER_NONE.
    virtual int32_t OnStsTimer() = 0;
    virtual ~IStsTimerNotify() = default;

    // The notify's schedule entry, made on first use (the timer's own).
    CStsTimer* m_stsTimer = nullptr;
};

void StsTimerStart();
// Due in delayMs from now; STS_TIMER_NONE unschedules (with keepEarlier:
// changes nothing). With keepEarlier an entry already due earlier keeps its
// time. A negative delay other than STS_TIMER_NONE is logged once per entry
// and taken as 120,000 ms.
void StsTimerSet(IStsTimerNotify* notify, int32_t delayMs, bool keepEarlier);
// Detaches the notify from its entry; from another thread it returns once a
// running callback of the notify has returned.
void StsTimerCancel(IStsTimerNotify* notify);
// Stops the thread and frees the orphaned entries.
void StsTimerStop();

// The library's millisecond clock (TimeGetMs unless a test set another).
// Deadlines compare as signed 32-bit differences: StsTimeLeft(deadline) is
// below 0 once it has passed, across the clock's wrap.
uint32_t StsTimeNow();
inline int32_t StsTimeLeft(uint32_t deadline) {
    return static_cast<int32_t>(deadline - StsTimeNow());
}
// Test support: the clock (null: TimeGetMs). Setting it wakes the timing
// thread, so a test moves time on by setting it again.
using FStsClock = uint32_t (*)();
void StsTimeSetClock(FStsClock clock);
