#include "Services/Timer/Timer.h"

#include "Core/Platform/Common/Platform.h"
#include "Core/Platform/Common/Sync.h"
#include "Core/Platform/Common/Thread.h"
#include "Core/Platform/Common/Time.h"
#include "Tests/LogCatcher.h"
#include "Tests/TestWait.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cinttypes>
#include <cstdio>
#include <dirent.h>
#include <fstream>
#include <functional>
#include <mutex>
#include <pthread.h>
#include <string>
#include <thread>
#include <unistd.h>
#include <vector>

namespace {

constexpr uint32_t TIMER_TEST_TIMEOUT_MS = 30000;

// A sink that answers from a list (the last answer repeats), runs an
// optional action inside OnTimer and counts what happens to it.
class CTimerTestSink : public ITimerNotify {
public:
    explicit CTimerTestSink(std::vector<int32_t> answers = {TIMER_INFINITE})
        : m_answers(std::move(answers)) {}

    int32_t OnTimer() override {
        m_inOnTimer = true;
        if (m_closed)
            ++m_callsAfterClosed;
        if (!OnTimerThread())
            ++m_offThread;
        const int call = m_calls;
        if (m_order) {
            std::lock_guard<std::mutex> guard(*m_orderLock);
            m_order->push_back(m_id);
        }
        if (m_during)
            m_during();
        const int32_t answer = m_answers[std::min<size_t>(call, m_answers.size() - 1)];
        m_inOnTimer = false;
        ++m_calls;
        m_called.Signal();
        return answer;
    }

    void OnTimerClosed() override {
        if (m_inOnTimer)
            ++m_closedDuringOnTimer;
        if (!OnTimerThread())
            m_closedOffThread = true;
        ++m_closedCalls;
        m_closed = true;
        m_closedEvent.Signal();
    }

    // Waits until OnTimer has returned `count` times in all.
    bool WaitCalls(int count) {
        while (m_calls < count) {
            if (!m_called.Wait(TIMER_TEST_TIMEOUT_MS))
                return false;
        }
        return true;
    }
    bool WaitClosed() { return m_closedEvent.Wait(TIMER_TEST_TIMEOUT_MS); }

    static bool OnTimerThread() {
        char name[16] = {};
        pthread_getname_np(pthread_self(), name, sizeof(name));
        char16_t full[THREAD_NAME_CHARS] = {};
        ThreadGetName(ThreadGetCurrentId(), THREAD_NAME_CHARS, full);
        return std::string(name) == "TimerThread" && std::u16string(full) == u"TimerThread";
    }

    std::vector<int32_t> m_answers;
    std::function<void()> m_during;
    std::vector<int>* m_order = nullptr;
    std::mutex* m_orderLock = nullptr;
    int m_id = 0;

    std::atomic<int> m_calls{0};
    std::atomic<int> m_closedCalls{0};
    std::atomic<int> m_callsAfterClosed{0};
    std::atomic<int> m_closedDuringOnTimer{0};
    std::atomic<int> m_offThread{0};
    std::atomic<bool> m_closedOffThread{false};
    std::atomic<bool> m_inOnTimer{false};
    std::atomic<bool> m_closed{false};
    CEvent m_called{false, true};
    CEvent m_closedEvent{false, false};
};

// Waits until every timer made due before the call has run: a timer due
// 1 ms from now leaves the queue after all of them.
void TimerTestFlush() {
    CTimerTestSink sink;
    ITimer* timer = nullptr;
    TimerCreate(&sink, 1, &timer);
    EXPECT_TRUE(sink.WaitCalls(1));
    timer->Release();
    EXPECT_TRUE(sink.WaitClosed());
}

// Holds TimerThread inside a callback until released, so that timers can
// be set up without any of them running meanwhile.
class CTimerTestHold {
public:
    CTimerTestHold() {
        m_sink.m_during = [this] {
            m_entered.Signal();
            EXPECT_TRUE(m_gate.Wait(TIMER_TEST_TIMEOUT_MS));
        };
        TimerCreate(&m_sink, 0, &m_timer);
        EXPECT_TRUE(m_entered.Wait(TIMER_TEST_TIMEOUT_MS));
    }
    ~CTimerTestHold() {
        Release();
        m_timer->Close();
        m_timer->Release();
    }
    void Release() { m_gate.Signal(); }

private:
    CTimerTestSink m_sink;
    ITimer* m_timer = nullptr;
    CEvent m_entered{false, false};
    CEvent m_gate{false, false};
};

// Closes and releases a timer and checks that it closed exactly once.
void TimerTestEnd(ITimer* timer, CTimerTestSink& sink) {
    timer->Close();
    EXPECT_EQ(sink.m_closedCalls, 1);
    EXPECT_FALSE(sink.m_inOnTimer);
    timer->Release();
    EXPECT_EQ(sink.m_closedCalls, 1);
    EXPECT_EQ(sink.m_callsAfterClosed, 0);
    EXPECT_EQ(sink.m_offThread, 0);
    EXPECT_FALSE(sink.m_closedOffThread);
}

TEST(Timer, CallbacksRunOnTimerThreadAndAnswersRearm) {
    CTimerTestSink sink({0, 0, 0, TIMER_INFINITE});
    ITimer* timer = nullptr;
    TimerCreate(&sink, 0, &timer);
    ASSERT_NE(timer, nullptr);
    EXPECT_EQ(timer->GetRefCount(), 1u);
    ASSERT_TRUE(sink.WaitCalls(4));
    // -1 stopped it until the next Set.
    TimerTestFlush();
    EXPECT_EQ(sink.m_calls, 4);
    timer->Set(0, false);
    ASSERT_TRUE(sink.WaitCalls(5));
    TimerTestFlush();
    EXPECT_EQ(sink.m_calls, 5);
    TimerTestEnd(timer, sink);
}

TEST(Timer, NotQueuedUntilSet) {
    CTimerTestSink sink;
    ITimer* timer = nullptr;
    TimerCreate(&sink, TIMER_INFINITE, &timer);
    TimerTestFlush();
    EXPECT_EQ(sink.m_calls, 0);
    timer->Set(0, false);
    EXPECT_TRUE(sink.WaitCalls(1));
    TimerTestEnd(timer, sink);
}

// Timers leave in the order of their due times. The set-up must take less
// than the gap between the delays; a slower round is run again.
TEST(Timer, SeveralTimersRunInDueOrder) {
    constexpr int32_t GAP_MS = 25;
    const int32_t delays[] = {2 * GAP_MS, 0, 3 * GAP_MS, GAP_MS};
    const std::vector<int> expected = {1, 3, 0, 2};
    for (int attempt = 0; attempt < 20; ++attempt) {
        std::vector<int> order;
        std::mutex orderLock;
        std::vector<std::unique_ptr<CTimerTestSink>> sinks;
        std::vector<ITimer*> timers;
        const uint32_t start = TimeGetMs();
        for (int i = 0; i < 4; ++i) {
            sinks.push_back(std::make_unique<CTimerTestSink>());
            sinks.back()->m_order = &order;
            sinks.back()->m_orderLock = &orderLock;
            sinks.back()->m_id = i;
            timers.push_back(nullptr);
            TimerCreate(sinks.back().get(), delays[i], &timers.back());
        }
        const bool quick = static_cast<int32_t>(TimeGetMs() - start) < GAP_MS;
        for (int i = 0; i < 4; ++i) {
            EXPECT_TRUE(sinks[i]->WaitCalls(1));
            TimerTestEnd(timers[i], *sinks[i]);
        }
        if (quick) {
            EXPECT_EQ(order, expected);
            return;
        }
    }
    GTEST_SKIP() << "the machine was too slow to set up the timers";
}

// Set with and without only-sooner, checked by the order of two timers
// set up while TimerThread is held.
TEST(Timer, SetMovesOrKeepsTheDueTime) {
    constexpr int32_t GAP_MS = 30;
    struct Case {
        int32_t firstDelay;
        int32_t setDelay;
        bool onlySooner;
        std::vector<int> order;  // 0 the timer that is Set, 1 the other (due in GAP_MS)
    };
    const Case cases[] = {
        {0, 2 * GAP_MS, true, {0, 1}},          // keeps the earlier time
        {0, 2 * GAP_MS, false, {1, 0}},         // moves to the later time
        {2 * GAP_MS, 0, true, {0, 1}},          // moves to the earlier time
        {0, TIMER_INFINITE, true, {0, 1}},      // changes nothing
        {0, TIMER_INFINITE, false, {1}},        // leaves the queue
        {TIMER_INFINITE, 0, true, {0, 1}},      // an unqueued timer is queued
    };
    for (const Case& c : cases) {
        bool done = false;
        for (int attempt = 0; attempt < 20 && !done; ++attempt) {
            std::vector<int> order;
            std::mutex orderLock;
            CTimerTestSink sinks[2];
            ITimer* timers[2] = {};
            bool quick;
            {
                CTimerTestHold hold;
                const uint32_t start = TimeGetMs();
                for (int i = 0; i < 2; ++i) {
                    sinks[i].m_order = &order;
                    sinks[i].m_orderLock = &orderLock;
                    sinks[i].m_id = i;
                }
                TimerCreate(&sinks[0], c.firstDelay, &timers[0]);
                TimerCreate(&sinks[1], GAP_MS, &timers[1]);
                timers[0]->Set(c.setDelay, c.onlySooner);
                quick = static_cast<int32_t>(TimeGetMs() - start) < GAP_MS;
            }
            EXPECT_TRUE(sinks[1].WaitCalls(1));
            if (c.order.size() == 2) {
                EXPECT_TRUE(sinks[0].WaitCalls(1));
            }
            TimerTestFlush();
            for (int i = 0; i < 2; ++i)
                TimerTestEnd(timers[i], sinks[i]);
            if (quick) {
                EXPECT_EQ(order, c.order) << c.firstDelay << " " << c.setDelay << " " << c.onlySooner;
                done = true;
            }
        }
    }
}

TEST(Timer, NegativeDelayIsLoggedOncePerTimer) {
    CLogCatcher log;
    CTimerTestSink first({-7});
    CTimerTestSink second;
    ITimer* firstTimer = nullptr;
    ITimer* secondTimer = nullptr;
    TimerCreate(&first, 0, &firstTimer);
    TimerCreate(&second, TIMER_INFINITE, &secondTimer);
    ASSERT_TRUE(first.WaitCalls(1));
    TimerTestFlush();
    firstTimer->Set(-3, false);
    firstTimer->Set(-1000, true);
    secondTimer->Set(-2, false);
    secondTimer->Set(-2, false);
    // Both are now due in 120 s: no second call.
    TimerTestFlush();
    EXPECT_EQ(first.m_calls, 1);
    EXPECT_EQ(second.m_calls, 0);

    auto text = [](const void* sink) {
        char expected[64];
        snprintf(expected, sizeof(expected), "Timer: negative sleep from %016" PRIXPTR,
                 reinterpret_cast<uintptr_t>(sink));
        return std::u16string(expected, expected + strlen(expected));
    };
    std::vector<std::u16string> timerLines;
    for (const std::u16string& line : log.Texts(LOG_SEVERITY_ERROR)) {
        if (line.find(u"Timer: negative sleep") != std::u16string::npos)
            timerLines.push_back(line);
    }
    EXPECT_EQ(timerLines, (std::vector<std::u16string>{text(&first), text(&second)}));
    TimerTestEnd(firstTimer, first);
    TimerTestEnd(secondTimer, second);
}

TEST(Timer, CloseFromItsOwnCallback) {
    CTimerTestSink sink({0});
    ITimer* timer = nullptr;
    sink.m_during = [&] { timer->Close(); };
    TimerCreate(&sink, TIMER_INFINITE, &timer);
    timer->Set(0, false);
    ASSERT_TRUE(sink.WaitClosed());
    TimerTestFlush();
    EXPECT_EQ(sink.m_calls, 1);
    EXPECT_EQ(sink.m_closedDuringOnTimer, 0);
    // Set after the close does nothing.
    timer->Set(0, false);
    TimerTestFlush();
    EXPECT_EQ(sink.m_calls, 1);
    TimerTestEnd(timer, sink);
}

TEST(Timer, CloseFromAnotherTimersCallback) {
    CTimerTestSink victim({0});  // runs again at once, over and over
    ITimer* victimTimer = nullptr;
    TimerCreate(&victim, 0, &victimTimer);
    ASSERT_TRUE(victim.WaitCalls(3));

    CTimerTestSink closer;
    ITimer* closerTimer = nullptr;
    std::atomic<int> callsAtClose{-1};
    closer.m_during = [&] {
        victimTimer->Close();
        callsAtClose = victim.m_calls.load();
    };
    TimerCreate(&closer, 0, &closerTimer);
    ASSERT_TRUE(closer.WaitCalls(1));
    ASSERT_TRUE(victim.WaitClosed());
    TimerTestFlush();
    EXPECT_EQ(victim.m_calls, callsAtClose);
    TimerTestEnd(victimTimer, victim);
    TimerTestEnd(closerTimer, closer);
}

// Close on another thread while OnTimer runs: it returns only after OnTimer
// has returned, and nothing is called after it. OnTimer is held until Close
// is blocked in its wait.
TEST(Timer, CloseFromAnotherThreadWaitsForTheCallback) {
    CEvent entered(false, false);
    CEvent gate(false, false);
    std::atomic<bool> closeReturned{false};
    std::atomic<int> sawCloseReturned{0};
    CTimerTestSink sink({0});
    sink.m_during = [&] {
        if (sink.m_calls == 0) {
            entered.Signal();
            EXPECT_TRUE(gate.Wait(TIMER_TEST_TIMEOUT_MS));
        }
        if (closeReturned)
            ++sawCloseReturned;
    };
    ITimer* timer = nullptr;
    TimerCreate(&sink, 0, &timer);
    ASSERT_TRUE(entered.Wait(TIMER_TEST_TIMEOUT_MS));
    CTestCall close("Close from another thread", [&] {
        timer->Close();
        EXPECT_FALSE(sink.m_inOnTimer);
        EXPECT_EQ(sink.m_closedCalls, 1);
        closeReturned = true;
    });
    EXPECT_TRUE(TestWaitUntil("Close to return or block", [&] { return close.Returned() || close.Blocked(); }));
    EXPECT_FALSE(close.Returned()) << "Close returned while OnTimer was running";
    gate.Signal();
    close.Finish();
    TimerTestFlush();
    // The first call, which answered 0, was the last.
    EXPECT_EQ(sink.m_calls, 1);
    EXPECT_EQ(sawCloseReturned, 0);
    EXPECT_EQ(sink.m_closedDuringOnTimer, 0);
    // A second Close returns at once.
    timer->Close();
    TimerTestEnd(timer, sink);
}

// Periodic timers closed from other threads while they fire.
TEST(Timer, ClosesRaceWithFiring) {
    for (int round = 0; round < 50; ++round) {
        CTimerTestSink sinks[3] = {CTimerTestSink({0}), CTimerTestSink({0}), CTimerTestSink({1})};
        ITimer* timers[3] = {};
        for (int i = 0; i < 3; ++i)
            TimerCreate(&sinks[i], 0, &timers[i]);
        std::vector<std::thread> closers;
        for (int i = 0; i < 3; ++i) {
            closers.emplace_back([&sinks, &timers, i] {
                timers[i]->Close();
                EXPECT_EQ(sinks[i].m_closedCalls, 1);
                EXPECT_FALSE(sinks[i].m_inOnTimer);
            });
        }
        for (std::thread& closer : closers)
            closer.join();
        for (int i = 0; i < 3; ++i)
            TimerTestEnd(timers[i], sinks[i]);
    }
}

TEST(Timer, LastReleaseClosesOnce) {
    CTimerTestSink sink({0});
    ITimer* timer = nullptr;
    TimerCreate(&sink, 0, &timer);
    ASSERT_TRUE(sink.WaitCalls(2));
    timer->AddRef();
    EXPECT_EQ(timer->GetRefCount(), 2u);
    timer->Release();
    timer->Release();
    ASSERT_TRUE(sink.WaitClosed());
    TimerTestFlush();
    EXPECT_EQ(sink.m_closedCalls, 1);
    EXPECT_EQ(sink.m_callsAfterClosed, 0);
    EXPECT_EQ(sink.m_closedDuringOnTimer, 0);
}

// A timer released from its own callback closes after the callback.
TEST(Timer, ReleaseFromItsOwnCallback) {
    CTimerTestSink sink({0});
    ITimer* timer = nullptr;
    sink.m_during = [&] {
        if (sink.m_calls == 0)
            timer->Release();
    };
    TimerCreate(&sink, 0, &timer);
    ASSERT_TRUE(sink.WaitClosed());
    TimerTestFlush();
    EXPECT_EQ(sink.m_calls, 1);
    EXPECT_EQ(sink.m_closedCalls, 1);
    EXPECT_EQ(sink.m_closedDuringOnTimer, 0);
}

// ---------------------------------------------------------------------------
// Shut-down, in a child process with a platform of its own

bool TimerTestThreadExists(const std::string& wanted) {
    bool found = false;
    if (DIR* dir = opendir("/proc/self/task")) {
        while (dirent* entry = readdir(dir)) {
            std::ifstream comm(std::string("/proc/self/task/") + entry->d_name + "/comm");
            std::string name;
            if (std::getline(comm, name) && name == wanted)
                found = true;
        }
        closedir(dir);
    }
    return found;
}

// Exit code 0 when every check holds, else the number of the first that failed.
[[noreturn]] void TimerTestShutdownChild() {
    int failed = 0;
    auto check = [&failed](bool ok, int number) {
        if (!ok && !failed)
            failed = number;
    };
    CTimerTestSink queued;   // due far ahead when the platform stops
    CTimerTestSink stopped;  // ran once and answered -1
    ITimer* queuedTimer = nullptr;
    ITimer* stoppedTimer = nullptr;
    TimerCreate(&queued, 100000, &queuedTimer);
    TimerCreate(&stopped, 0, &stoppedTimer);
    check(stopped.WaitCalls(1), 1);
    check(TimerTestThreadExists("TimerThread"), 2);

    PlatformShutdown();
    check(!TimerTestThreadExists("TimerThread"), 3);
    // Without the thread a close finishes at once, on the caller.
    queuedTimer->Close();
    check(queued.m_closedCalls == 1 && queued.m_closedOffThread, 4);
    check(queued.m_calls == 0, 5);
    queuedTimer->Release();
    stoppedTimer->Release();
    check(stopped.m_closedCalls == 1 && stopped.m_closedOffThread, 6);

    // Later timers are never called.
    CTimerTestSink late;
    ITimer* lateTimer = nullptr;
    TimerCreate(&late, 0, &lateTimer);
    lateTimer->Release();
    check(late.m_calls == 0 && late.m_closedCalls == 1, 7);
    check(!TimerTestThreadExists("TimerThread"), 8);
    fflush(stdout);
    _exit(failed);
}

TEST(TimerDeathTest, ShutdownEndsTheThreadAndLaterClosesFinishAtOnce) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(TimerTestShutdownChild(), ::testing::ExitedWithCode(0), "");
}

}  // namespace
