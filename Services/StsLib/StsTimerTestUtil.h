#pragma once
// A library clock that a test moves by hand, and probes that show when the
// timers due before a time have run. STS timers are called in due order and
// one at a time, so once a probe due at t has been called, every timer due
// before t has been called and its answer applied.

#include "Services/StsLib/StsTimer.h"

#include "Tests/TestWait.h"

#include <gtest/gtest.h>

#include <atomic>
#include <condition_variable>
#include <mutex>

inline constexpr uint32_t STS_TEST_CLOCK_START = 0xFFFFF000u;  // wraps 4,096 ms in

// A timer that counts its calls.
class CStsTestProbe : public IStsTimerNotify {
public:
    ~CStsTestProbe() override { StsTimerCancel(this); }
    int32_t OnStsTimer() override {
        std::lock_guard<std::mutex> hold(m_mutex);
        ++m_calls;
        m_changed.notify_all();
        return STS_TIMER_NONE;
    }
    [[nodiscard]] bool WaitCall() {
        std::unique_lock<std::mutex> hold(m_mutex);
        return m_changed.wait_for(hold, TEST_WAIT_LIMIT, [&] { return m_calls > 0; });
    }

private:
    std::mutex m_mutex;
    std::condition_variable m_changed;
    unsigned m_calls = 0;
};

// Installs itself as the library clock for its life, reading start.
class CStsTestClock {
public:
    explicit CStsTestClock(uint32_t start = STS_TEST_CLOCK_START) : m_start(start) {
        s_now = start;
        StsTimeSetClock(Read);
    }
    ~CStsTestClock() { StsTimeSetClock(nullptr); }
    CStsTestClock(const CStsTestClock&) = delete;
    CStsTestClock& operator=(const CStsTestClock&) = delete;

    uint32_t Start() const { return m_start; }
    uint32_t Now() const { return s_now; }
    // The clock reads start + sinceStart; the timing thread looks again.
    void Set(uint32_t sinceStart) {
        s_now = m_start + sinceStart;
        StsTimeSetClock(Read);
    }
    // Moves the clock to start + sinceStart and returns once every timer due
    // before it has been called.
    [[nodiscard]] ::testing::AssertionResult RunUntil(uint32_t sinceStart) {
        CStsTestProbe probe;
        StsTimerSet(&probe, static_cast<int32_t>(m_start + sinceStart - s_now), false);
        Set(sinceStart);
        if (!probe.WaitCall())
            return ::testing::AssertionFailure() << "the timers due before " << sinceStart;
        return ::testing::AssertionSuccess();
    }
    // Returns once the timer callback seen running (if any) has returned
    // and its answer has been applied.
    [[nodiscard]] ::testing::AssertionResult Settle() {
        return RunUntil(s_now - m_start);
    }

private:
    static uint32_t Read() { return s_now; }

    static inline std::atomic<uint32_t> s_now{STS_TEST_CLOCK_START};
    uint32_t m_start;
};
