// The timers run against a clock the tests move: a test sets the time, then
// waits for the calls that must follow.

#include "Services/StsLib/StsTimer.h"
#include "Services/StsLib/StsTimerTestUtil.h"

#include "Core/Platform/Common/Thread.h"
#include "Tests/LogCatcher.h"
#include "Tests/TestWait.h"

#include <gtest/gtest.h>

#include <atomic>
#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace {

constexpr uint32_t STS_TIMER_TEST_START = STS_TEST_CLOCK_START;

// Every call of every sink of a test, in order.
struct StsTimerTestLog {
    // Also guards m_calls and m_threads of each sink, so one condition variable serves every
    // WaitCalls.
    std::mutex mutex;
    std::condition_variable changed;
    std::vector<std::string> names;
};
StsTimerTestLog s_stsTimerTestLog;

class CStsTimerTestSink : public IStsTimerNotify {
public:
    explicit CStsTimerTestSink(std::string name) : m_name(std::move(name)) {}
    // Runs before the members are destroyed and waits out a callback running on another thread, so
    // no call sees a half-destroyed sink.
    ~CStsTimerTestSink() override { StsTimerCancel(this); }

    // Answers of the calls, in order; STS_TIMER_NONE once they run out.
    std::vector<int32_t> answers;
    // Runs inside the callback before it answers.
    std::function<void(CStsTimerTestSink& sink)> during;

    int32_t OnStsTimer() override {
        char16_t thread[THREAD_NAME_CHARS];
        ThreadGetName(ThreadGetCurrentId(), THREAD_NAME_CHARS, thread);
        size_t call;
        {
            std::lock_guard<std::mutex> hold(s_stsTimerTestLog.mutex);
            // Counted on entry, before during runs: the call count can therefore reach the awaited
            // number while the callback is still inside.
            call = m_calls.size();
            m_calls.push_back(StsTimeNow());
            m_threads.emplace_back(thread);
            s_stsTimerTestLog.names.push_back(m_name);
        }
        // Called without the log mutex, since it may block at a gate or cancel the sink while the
        // test reads the log.
        if (during)
            during(*this);
        const int32_t answer = call < answers.size() ? answers[call] : STS_TIMER_NONE;
        s_stsTimerTestLog.changed.notify_all();
        return answer;
    }

    // The clock at each call.
    std::vector<uint32_t> Calls() {
        std::lock_guard<std::mutex> hold(s_stsTimerTestLog.mutex);
        return m_calls;
    }
    std::vector<std::u16string> Threads() {
        std::lock_guard<std::mutex> hold(s_stsTimerTestLog.mutex);
        return m_threads;
    }
    bool WaitCalls(size_t count) {
        std::unique_lock<std::mutex> hold(s_stsTimerTestLog.mutex);
        return s_stsTimerTestLog.changed.wait_for(hold, TEST_WAIT_LIMIT,
                                                  [&] { return m_calls.size() >= count; });
    }

private:
    std::string m_name;
    std::vector<uint32_t> m_calls;
    std::vector<std::u16string> m_threads;
};

// A gate that a callback waits at until the test opens it.
class CStsTimerTestGate {
public:
    void Open() {
        std::lock_guard<std::mutex> hold(m_mutex);
        m_open = true;
        m_changed.notify_all();
    }
    bool Wait() {
        std::unique_lock<std::mutex> hold(m_mutex);
        return m_changed.wait_for(hold, TEST_WAIT_LIMIT, [&] { return m_open; });
    }

private:
    std::mutex m_mutex;
    std::condition_variable m_changed;
    bool m_open = false;
};

class StsTimerTest : public ::testing::Test {
protected:
    // The fixture's clock member is built before this runs, so the timing thread starts on the
    // test clock. The log is shared by all tests and must be emptied here.
    void SetUp() override {
        StsTimerStart();
        std::lock_guard<std::mutex> hold(s_stsTimerTestLog.mutex);
        s_stsTimerTestLog.names.clear();
    }
    void TearDown() override { StsTimerStop(); }

    void SetTime(uint32_t sinceStart) { m_clock.Set(sinceStart); }
    void RunUntil(uint32_t sinceStart) { ASSERT_TRUE(m_clock.RunUntil(sinceStart)); }
    static std::vector<std::string> Order() {
        std::lock_guard<std::mutex> hold(s_stsTimerTestLog.mutex);
        return s_stsTimerTestLog.names;
    }

    CStsTestClock m_clock;
};

// With delay 0 the due time equals the clock and StsTimeLeft is 0, which already counts as due, so
// no clock move is needed. rfind from position 0 tests for a prefix of the thread name.
TEST_F(StsTimerTest, DelayZeroRunsOnTheNextPassOnASocketPoolThread) {
    CStsTimerTestSink sink("zero");
    StsTimerSet(&sink, 0, false);
    ASSERT_TRUE(sink.WaitCalls(1));
    EXPECT_EQ(sink.Calls(), std::vector<uint32_t>{STS_TIMER_TEST_START});
    EXPECT_EQ(sink.Threads()[0].rfind(u"ThreadPoolSocket", 0), 0u);
}

// The clock starts at 0xFFFFF000. As plain numbers the due time 0x100 is below 0xFFFFFF00, so an
// unsigned comparison would call the later timer first.
TEST_F(StsTimerTest, CallsInDueOrderAcrossTheClocksWrap) {
    CStsTimerTestSink afterWrap("after wrap");
    CStsTimerTestSink beforeWrap("before wrap");
    EXPECT_GT(StsTimeLeft(STS_TIMER_TEST_START + 0x1100), 0);
    StsTimerSet(&afterWrap, 0x1100, false);   // due at 0x100
    StsTimerSet(&beforeWrap, 0xF00, false);   // due at 0xFFFFFF00
    RunUntil(0xFFF);                          // the clock reads 0xFFFFFFFF
    EXPECT_EQ(Order(), std::vector<std::string>{"before wrap"});
    RunUntil(0x10FF);
    EXPECT_TRUE(afterWrap.Calls().empty());
    SetTime(0x1100);
    ASSERT_TRUE(afterWrap.WaitCalls(1));
    EXPECT_EQ(Order(), (std::vector<std::string>{"before wrap", "after wrap"}));
    EXPECT_EQ(afterWrap.Calls(), std::vector<uint32_t>{0x100});
    // That deadline is 0xFF and the clock reads 0x100, so the difference is -1.
    EXPECT_LT(StsTimeLeft(STS_TIMER_TEST_START + 0x10FF), 0);
}

TEST_F(StsTimerTest, AnswerSchedulesFromTheCurrentTimeAndMinusOneStops) {
    CStsTimerTestSink sink("periodic");
    sink.answers = {250, STS_TIMER_NONE, STS_TIMER_NONE};
    StsTimerSet(&sink, 0, false);
    ASSERT_TRUE(sink.WaitCalls(1));
    // The sink counts its call before it answers. Without waiting for the 250 to be applied, the
    // next clock move could come first and the delay would count from the moved time.
    ASSERT_TRUE(m_clock.Settle());
    RunUntil(249);
    EXPECT_EQ(sink.Calls().size(), 1u);
    SetTime(250);
    ASSERT_TRUE(sink.WaitCalls(2));
    // The second answer is STS_TIMER_NONE, so even a jump past many 250 ms periods brings no call;
    // the StsTimerSet after it revives the same entry.
    RunUntil(500000);
    EXPECT_EQ(sink.Calls().size(), 2u);
    StsTimerSet(&sink, 0, false);
    ASSERT_TRUE(sink.WaitCalls(3));
    const uint32_t start = STS_TIMER_TEST_START;
    EXPECT_EQ(sink.Calls(), (std::vector<uint32_t>{start, start + 250, start + 500000}));
}

// -5 and -7 go to one entry and give one message; -1000 goes to another entry and gives the
// second. All three become 120000 ms, so nothing may run at 119999.
TEST_F(StsTimerTest, NegativeDelayWaits120SecondsAndIsLoggedOncePerEntry) {
    CLogCatcher log;
    CStsTimerTestSink first("first");
    CStsTimerTestSink second("second");
    StsTimerSet(&first, -5, false);
    StsTimerSet(&first, -7, false);
    StsTimerSet(&second, -1000, true);
    RunUntil(119999);
    EXPECT_TRUE(Order().empty());
    SetTime(120000);
    ASSERT_TRUE(first.WaitCalls(1));
    ASSERT_TRUE(second.WaitCalls(1));

    std::vector<std::u16string> warnings;
    for (const std::u16string& text : log.Texts(LOG_SEVERITY_ERROR)) {
        if (text.rfind(u"StsTimer: negative sleep from ", 0) == 0)
            warnings.push_back(text);
    }
    ASSERT_EQ(warnings.size(), 2u);
    // The texts differ because each holds the address of its notify.
    EXPECT_NE(warnings[0], warnings[1]);
}

struct StsTimerSetCase {
    const char* name;
    int32_t first;  // STS_TIMER_NONE: not scheduled before
    int32_t then;
    bool keepEarlier;
    // 3000 lies between the two delays used, 1000 and 5000, so being called by then shows which
    // due time won.
    bool calledBy3000;
};

TEST_F(StsTimerTest, SetMovesTheDueTimeOrKeepsTheEarlierOne) {
    const StsTimerSetCase cases[] = {
        {"later, keep earlier", 1000, 5000, true, true},
        {"later", 1000, 5000, false, false},
        {"earlier, keep earlier", 5000, 1000, true, true},
        {"earlier", 5000, 1000, false, true},
        {"none, keep earlier", 1000, STS_TIMER_NONE, true, true},
        {"none", 1000, STS_TIMER_NONE, false, false},
        {"unscheduled, keep earlier", STS_TIMER_NONE, 1000, true, true},
    };
    for (const StsTimerSetCase& test : cases) {
        SCOPED_TRACE(test.name);
        // The clock goes back to the start for each case; the sink of the case before has been
        // cancelled by its destructor.
        SetTime(0);
        CStsTimerTestSink target(test.name);
        if (test.first != STS_TIMER_NONE)
            StsTimerSet(&target, test.first, false);
        StsTimerSet(&target, test.then, test.keepEarlier);
        RunUntil(3000);
        EXPECT_EQ(target.Calls().size(), test.calledBy3000 ? 1u : 0u);
    }
}

TEST_F(StsTimerTest, CancelInsideTheCallbackReturnsAtOnceAndEndsTheCalls) {
    CStsTimerTestSink sink("self cancel");
    // Answers of 0 would bring another call at once if the answer were still applied after the
    // cancel.
    sink.answers = {0, 0};
    sink.during = [](CStsTimerTestSink& self) { StsTimerCancel(&self); };
    StsTimerSet(&sink, 0, false);
    ASSERT_TRUE(sink.WaitCalls(1));
    RunUntil(1000);
    EXPECT_EQ(sink.Calls().size(), 1u);
    EXPECT_EQ(sink.m_stsTimer, nullptr);
}

TEST_F(StsTimerTest, CancelFromAnotherThreadWaitsForTheRunningCallback) {
    // Declared before the sink, so the locals that its callback captures by reference outlive it.
    CStsTimerTestGate gate;
    std::atomic<bool> entered{false};
    std::atomic<bool> leaving{false};
    CStsTimerTestSink sink("blocked");
    sink.answers = {0};
    sink.during = [&](CStsTimerTestSink&) {
        entered = true;
        EXPECT_TRUE(gate.Wait());
        leaving = true;
    };
    StsTimerSet(&sink, 0, false);
    ASSERT_TRUE(TestWaitUntil("the callback", [&] { return entered.load(); }));

    bool callbackDoneAtReturn = false;
    CTestCall cancel("StsTimerCancel", [&] {
        StsTimerCancel(&sink);
        // Copied right after the cancel returns: true only if the callback had already passed the
        // gate.
        callbackDoneAtReturn = leaving;
    });
    // A cancel that returns too early also ends this wait, so the failure shows in the next check
    // and not as a timeout.
    ASSERT_TRUE(TestWaitUntil("the cancel to block",
                              [&] { return cancel.Blocked() || cancel.Returned(); }));
    EXPECT_FALSE(cancel.Returned());
    gate.Open();
    cancel.Finish();
    EXPECT_TRUE(callbackDoneAtReturn);
    // The answer 0 was given after the cancel began and must not lead to a second call.
    RunUntil(1000);
    EXPECT_EQ(sink.Calls().size(), 1u);
}

TEST_F(StsTimerTest, CallbacksNeverRunTwoAtOnce) {
    constexpr size_t SINKS = 12;
    constexpr size_t CALLS = 40;
    std::atomic<int> inside{0};
    std::atomic<int> mostInside{0};
    std::vector<std::unique_ptr<CStsTimerTestSink>> sinks;
    for (size_t i = 0; i < SINKS; ++i) {
        auto sink = std::make_unique<CStsTimerTestSink>("sink " + std::to_string(i));
        // The StsTimerSet below brings the first call and the 39 answers of 0 the other 39; the
        // 40th answer falls back to STS_TIMER_NONE.
        sink->answers.assign(CALLS - 1, 0);
        sink->during = [&](CStsTimerTestSink&) {
            const int now = ++inside;
            int most = mostInside;
            while (now > most && !mostInside.compare_exchange_weak(most, now)) {
            }
            // Gives a second callback the chance to overlap this one, which would push inside to
            // 2.
            std::this_thread::yield();
            --inside;
        };
        sinks.push_back(std::move(sink));
    }
    for (auto& sink : sinks)
        StsTimerSet(sink.get(), 0, false);
    // Waking the timing thread again and again makes it post more passes
    // while one is running.
    ASSERT_TRUE(TestWaitUntil("every call", [&] {
        // Sets the time it already has: only the wake is wanted.
        m_clock.Set(m_clock.Now() - m_clock.Start());
        for (auto& sink : sinks) {
            if (sink->Calls().size() < CALLS)
                return false;
        }
        return true;
    }));
    EXPECT_EQ(mostInside, 1);
    for (auto& sink : sinks) {
        for (const std::u16string& thread : sink->Threads())
            EXPECT_EQ(thread.rfind(u"ThreadPoolSocket", 0), 0u);
    }
}

}  // namespace
