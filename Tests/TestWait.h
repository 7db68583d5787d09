#pragma once
// Waiting in a test for something another party brings about (a thread, a
// window message, a child process). Where the code under test offers an
// event, the test waits on that; where it only answers a question (is it
// idle, has it stopped), the loops here ask it again and again. A lost event
// fails the test after a generous deadline, naming what it waited for,
// instead of hanging it.

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <sys/types.h>
#include <thread>
#include <unistd.h>
#include <utility>

inline constexpr std::chrono::seconds TEST_WAIT_LIMIT{30};

// Calls turn(milliseconds) until done holds; turn handles what has arrived
// and waits at most that long for more. Use as ASSERT_TRUE(TestPumpUntil(...)).
// A wait inside another one's deadline takes a shorter limit.
template <class FDone, class FTurn>
[[nodiscard]] ::testing::AssertionResult TestPumpUntil(const char* what, FDone done, FTurn turn,
                                                       std::chrono::seconds limit = TEST_WAIT_LIMIT) {
    using Clock = std::chrono::steady_clock;
    const Clock::time_point deadline = Clock::now() + limit;
    while (!done()) {
        const auto left = std::chrono::ceil<std::chrono::milliseconds>(deadline - Clock::now());
        if (left.count() <= 0) {
            return ::testing::AssertionFailure() << "still waiting for " << what << " after "
                                                 << limit.count() << " s";
        }
        turn(int(left.count()));
    }
    return ::testing::AssertionSuccess();
}

// Asks done again and again, giving way to other threads in between.
template <class FDone>
[[nodiscard]] ::testing::AssertionResult TestWaitUntil(const char* what, FDone done) {
    return TestPumpUntil(what, done, [](int) { std::this_thread::yield(); });
}

// Whether a thread of this process is asleep in the kernel (blocked on a
// lock, an event or a sleep), read from its /proc state.
inline bool TestThreadIsAsleep(pid_t tid) {
    std::ifstream stat("/proc/self/task/" + std::to_string(tid) + "/stat");
    std::string line;
    std::getline(stat, line);
    // "tid (name) state ...": the name may hold spaces and parentheses.
    const size_t nameEnd = line.rfind(')');
    return nameEnd != std::string::npos && nameEnd + 2 < line.size() && line[nameEnd + 2] == 'S';
}

// A call run on a thread of its own, so that the test can act while the call
// blocks and then wait for it to return. A call that has not returned by the
// deadline still runs on the test's state: the test fails, naming the call,
// and the process ends.
class CTestCall {
public:
    template <class FCall>
    CTestCall(const char* what, FCall call)
        : m_what(what), m_thread([this, call = std::move(call)]() mutable {
              m_tid = gettid();
              call();
              m_returned = true;
          }) {}
    ~CTestCall() { Finish(); }
    CTestCall(const CTestCall&) = delete;
    CTestCall& operator=(const CTestCall&) = delete;

    bool Returned() const { return m_returned; }
    // The call has started and is asleep in it.
    bool Blocked() const {
        const pid_t tid = m_tid;
        return tid && !m_returned && TestThreadIsAsleep(tid);
    }
    void Finish() {
        if (!m_thread.joinable())
            return;
        if (!TestWaitUntil(m_what, [this] { return Returned(); })) {
            ADD_FAILURE() << m_what << " did not return";
            fflush(stdout);
            std::_Exit(EXIT_FAILURE);
        }
        m_thread.join();
    }

private:
    const char* m_what;
    std::atomic<pid_t> m_tid{0};
    std::atomic<bool> m_returned{false};
    std::thread m_thread;  // last: starts once the members above are set
};
