#pragma once
// Waiting for another thread in a test. Where the code under test offers an
// event or a callback, the test waits on that; where it only answers a
// question (is it idle, has it stopped), TestWaitUntil asks it again and
// again up to a deadline that only a hung test reaches.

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

inline constexpr std::chrono::milliseconds TEST_WAIT_LIMIT{30000};

// True once done() answers true; false when the limit passes first.
template <class FDone>
bool TestWaitUntil(FDone&& done, std::chrono::milliseconds limit = TEST_WAIT_LIMIT) {
    const auto deadline = std::chrono::steady_clock::now() + limit;
    while (!done()) {
        if (std::chrono::steady_clock::now() >= deadline)
            return done();
        std::this_thread::yield();
    }
    return true;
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
        if (!TestWaitUntil([this] { return Returned(); })) {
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
