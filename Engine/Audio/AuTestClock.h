#pragma once
// Tests of the sound engine's utilities drive the audio clock from a fake
// millisecond time and mark the engine as running for their lifetime.

#include "Engine/Audio/AuUtil.h"

#include <cstdint>

class CAuTestClock {
public:
    explicit CAuTestClock(uint32_t startMs = 1000) {
        s_nowMs = startMs;
        AudioClockSetTimeSource(Now);
        AudioClockReset();
        AudioEngineSetRunning(true);
    }
    ~CAuTestClock() {
        AudioEngineSetRunning(false);
        AudioClockSetTimeSource(nullptr);
    }
    CAuTestClock(const CAuTestClock&) = delete;
    CAuTestClock& operator=(const CAuTestClock&) = delete;

    // One pass ms milliseconds after the last one.
    void Pass(uint32_t ms) {
        s_nowMs += ms;
        AudioClockAdvance();
    }
    // Passes of ms each until total milliseconds have gone by.
    void Run(uint32_t total, uint32_t ms) {
        for (uint32_t done = 0; done < total; done += ms)
            Pass(ms);
    }

private:
    static uint32_t Now() { return s_nowMs; }
    static inline uint32_t s_nowMs = 0;
};
