#pragma once
// Waiting in a test for something another party brings about (a window
// message, a child process): an event loop turns until a condition holds.
// A lost event fails the test after a generous deadline, naming what it
// waited for, instead of hanging it.

#include <gtest/gtest.h>

#include <chrono>

constexpr std::chrono::seconds TEST_PUMP_DEADLINE{10};

// Calls turn(milliseconds) until done holds; turn handles what has arrived
// and waits at most that long for more. Use as ASSERT_TRUE(TestPumpUntil(...)).
template <class Done, class Turn>
[[nodiscard]] ::testing::AssertionResult TestPumpUntil(const char* what, Done done, Turn turn) {
    using Clock = std::chrono::steady_clock;
    const Clock::time_point deadline = Clock::now() + TEST_PUMP_DEADLINE;
    while (!done()) {
        const auto left = std::chrono::ceil<std::chrono::milliseconds>(deadline - Clock::now());
        if (left.count() <= 0) {
            return ::testing::AssertionFailure() << "still waiting for " << what << " after "
                                                 << TEST_PUMP_DEADLINE.count() << " s";
        }
        turn(int(left.count()));
    }
    return ::testing::AssertionSuccess();
}
