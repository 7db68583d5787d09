// The timers run on their own thread against a clock the tests move: a test
// sets the time, then waits for the calls that must follow. A "probe" timer
// due at a chosen time shows what happened before it: timers fire in due
// order, so whatever was due earlier has fired when the probe is called.

#include "Services/IoTimer/IoTimer.h"

#include "Core/Platform/Common/Thread.h"
#include "Tests/AssertCatcher.h"
#include "Tests/LogCatcher.h"
#include "Tests/TestWait.h"

#include <gtest/gtest.h>

#include <atomic>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <string>
#include <vector>

namespace {

// The wrap comes 4096 ms after the start: time 1000 is still below it, while 120000 reads as
// 115904.
constexpr uint32_t IO_TIMER_TEST_START = 0xFFFFF000u;  // the clock wraps during the tests

// Atomic, because the test writes it while the IoTimer thread reads it.
std::atomic<uint32_t> s_ioTimerTestNow{IO_TIMER_TEST_START};

uint32_t IoTimerTestClock() {
    return s_ioTimerTestNow;
}

// Every call of every timer of a test, in order.
struct IoTimerTestLog {
    // Also guards the calls and the thread name kept in each sink.
    std::mutex mutex;
    std::condition_variable changed;
    std::vector<std::string> names;
};
IoTimerTestLog s_ioTimerTestLog;

// One timer and what its callback did.
class CIoTimerTestSink {
public:
    explicit CIoTimerTestSink(std::string name) : m_name(std::move(name)) {}
    // Waits, because a running callback still uses this sink.
    ~CIoTimerTestSink() {
        if (m_timer)
            IoTimerDelete(m_timer, IO_TIMER_DELETE_WAIT);
    }

    // Answers of the calls, in order; IO_TIMER_NEVER once they run out.
    std::vector<int32_t> answers;
    // Runs inside the callback before it answers.
    std::function<void(CIoTimerTestSink& sink)> during;

    // The callback gets this sink's address and reads answers and during without a lock, so set
    // both before Create and keep the sink in place.
    void Create(int32_t delayMs) { IoTimerCreate(&m_timer, Proc, delayMs, "IoTimerTest", this); }
    IoTimer* Timer() const { return m_timer; }
    // The test deleted the timer itself.
    void Forget() { m_timer = nullptr; }

    // The clock at each call.
    std::vector<uint32_t> Calls() {
        std::lock_guard<std::mutex> hold(s_ioTimerTestLog.mutex);
        return m_calls;
    }
    std::string Thread() {
        std::lock_guard<std::mutex> hold(s_ioTimerTestLog.mutex);
        return m_thread;
    }
    // False once the time limit passes. True can come while the callback is still running, because
    // a call is recorded before during and the answer; use Settle when the answer must have been
    // applied.
    bool WaitCalls(size_t count) {
        std::unique_lock<std::mutex> hold(s_ioTimerTestLog.mutex);
        return s_ioTimerTestLog.changed.wait_for(hold, TEST_WAIT_LIMIT,
                                                 [&] { return m_calls.size() >= count; });
    }

private:
    static int32_t Proc(void* userValue) {
        auto* sink = static_cast<CIoTimerTestSink*>(userValue);
        char16_t name[THREAD_NAME_CHARS];
        ThreadGetName(ThreadGetCurrentId(), THREAD_NAME_CHARS, name);
        size_t call;
        {
            std::lock_guard<std::mutex> hold(s_ioTimerTestLog.mutex);
            // Taken before the call is recorded, so the first call has index 0.
            call = sink->m_calls.size();
            sink->m_calls.push_back(s_ioTimerTestNow);
            sink->m_thread.assign(name, name + std::char_traits<char16_t>::length(name));
            s_ioTimerTestLog.names.push_back(sink->m_name);
        }
        // Runs with the mutex released, because during may call Calls(), which locks it again.
        if (sink->during)
            sink->during(*sink);
        // With answers {100, 250}, calls 0 and 1 take these and call 2 answers IO_TIMER_NEVER.
        const int32_t answer = call < sink->answers.size() ? sink->answers[call] : IO_TIMER_NEVER;
        s_ioTimerTestLog.changed.notify_all();
        return answer;
    }

    std::string m_name;
    IoTimer* m_timer = nullptr;
    std::vector<uint32_t> m_calls;
    std::string m_thread;
};

class IoTimerTest : public ::testing::Test {
protected:
    void SetUp() override {
        s_ioTimerTestNow = IO_TIMER_TEST_START;
        IoTimerSetClock(IoTimerTestClock);
        std::lock_guard<std::mutex> hold(s_ioTimerTestLog.mutex);
        s_ioTimerTestLog.names.clear();
    }
    void TearDown() override { IoTimerSetClock(nullptr); }

    // Storing the time alone would not reach a thread that is already waiting; setting the clock
    // again wakes it to compare the due times anew.
    static void SetTime(uint32_t sinceStart) {
        s_ioTimerTestNow = IO_TIMER_TEST_START + sinceStart;
        IoTimerSetClock(IoTimerTestClock);
    }
    // Moves the clock to sinceStart and returns once every timer due before
    // it has fired, and the callback running now (if any) has returned with
    // its answer applied: a probe due at that time fires only after them.
    static void RunUntil(uint32_t sinceStart) {
        CIoTimerTestSink probe("probe");
        // The delay counts from the present clock, so the probe must be created before the time
        // moves. From time 100, RunUntil(300) asks for 200 ms. The unsigned subtraction stays
        // right across the wrap.
        probe.Create(int32_t(IO_TIMER_TEST_START + sinceStart - s_ioTimerTestNow));
        SetTime(sinceStart);
        ASSERT_TRUE(probe.WaitCalls(1));
    }
    // A probe due right now. As one thread makes all calls, it can fire only after the running
    // callback has returned and its answer has been scheduled.
    static void Settle() { RunUntil(s_ioTimerTestNow - IO_TIMER_TEST_START); }
    static std::vector<std::string> Order() {
        std::lock_guard<std::mutex> hold(s_ioTimerTestLog.mutex);
        return s_ioTimerTestLog.names;
    }
};

TEST_F(IoTimerTest, FiresInDueOrderOnItsThreadOnceTheClockPassesTheDueTime) {
    CIoTimerTestSink late("late");
    CIoTimerTestSink early("early");
    CIoTimerTestSink middle("middle");
    late.Create(300);
    early.Create(100);
    middle.Create(200);
    // One jump makes all three due together, so the order of the calls comes from their due times
    // and not from their creation. The last one's call implies the other two.
    SetTime(1000);
    ASSERT_TRUE(late.WaitCalls(1));
    EXPECT_EQ(Order(), (std::vector<std::string>{"early", "middle", "late"}));
    EXPECT_EQ(late.Thread(), "IoTimer");
}

TEST_F(IoTimerTest, AnswerSchedulesTheNextCallFromTheTimeAfterTheCallback) {
    CIoTimerTestSink periodic("periodic");
    periodic.answers = {100, 250};
    periodic.Create(0);
    ASSERT_TRUE(periodic.WaitCalls(1));
    // The answer must be applied while the clock still shows the start. If the time moved first,
    // the 100 ms would count from 100 and the second call would be due at 200. The same holds for
    // the 250 ms below: 100 + 250 = 350.
    Settle();
    SetTime(100);
    ASSERT_TRUE(periodic.WaitCalls(2));
    Settle();
    SetTime(350);
    ASSERT_TRUE(periodic.WaitCalls(3));
    const uint32_t start = IO_TIMER_TEST_START;
    EXPECT_EQ(periodic.Calls(), (std::vector<uint32_t>{start, start + 100, start + 350}));
}

TEST_F(IoTimerTest, NegativeAnswerWaits120SecondsAndWarnsOnce) {
    CLogCatcher log;
    CIoTimerTestSink negative("negative");
    negative.answers = {-5, -5};
    negative.Create(0);
    ASSERT_TRUE(negative.WaitCalls(1));
    Settle();
    // One millisecond short of the replacement delay, so a second call here would be too early.
    RunUntil(119999);
    EXPECT_EQ(negative.Calls().size(), 1u);
    SetTime(120000);
    ASSERT_TRUE(negative.WaitCalls(2));

    std::vector<std::u16string> warnings;
    for (const std::u16string& text : log.Texts(LOG_SEVERITY_ERROR)) {
        // Matches only the beginning, because the callback's address follows it.
        if (text.rfind(u"ExeTimer: negative sleep from IoTimerTest(", 0) == 0)
            warnings.push_back(text);
    }
    EXPECT_EQ(warnings.size(), 1u);
}

struct IoTimerSetCase {
    const char* name;
    int32_t created;
    int32_t set;
    unsigned flags;
    bool firesBeforeProbe;  // the probe is due at 300
};

TEST_F(IoTimerTest, SetReschedulesOrKeepsTheEarlierTime) {
    // The two times used, 100 and 500, lie on either side of the probe's 300, so whether the
    // target was called tells which one was kept.
    const IoTimerSetCase cases[] = {
        {"later, only sooner", 100, 500, IO_TIMER_SET_ONLY_SOONER, true},
        {"earlier, only sooner", 500, 100, IO_TIMER_SET_ONLY_SOONER, true},
        {"later", 100, 500, 0, false},
        {"earlier", 500, 100, 0, true},
        {"never, only sooner", 100, IO_TIMER_NEVER, IO_TIMER_SET_ONLY_SOONER, true},
        {"never", 100, IO_TIMER_NEVER, 0, false},
        {"unscheduled, only sooner", IO_TIMER_NEVER, 100, IO_TIMER_SET_ONLY_SOONER, true},
    };
    for (const IoTimerSetCase& test : cases) {
        // The previous case left the clock at 300 and its calls in the log; each case starts
        // afresh. The clock then stands still until RunUntil, so nothing due at 100 can fire
        // before IoTimerSet.
        SetUp();
        CIoTimerTestSink target(test.name);
        target.Create(test.created);
        IoTimerSet(target.Timer(), test.set, test.flags);
        RunUntil(300);
        EXPECT_EQ(target.Calls().size(), test.firesBeforeProbe ? 1u : 0u) << test.name;
    }
}

TEST_F(IoTimerTest, SetFromTheCallbackKeepsTheEarlierOfItAndTheAnswer) {
    CIoTimerTestSink target("target");
    target.answers = {500};
    target.during = [](CIoTimerTestSink& sink) {
        // Only in the first call, which is already recorded here. The timer is out of the queue,
        // so this adds it at 50, and the answer of 500 then cannot move it later.
        if (sink.Calls().size() == 1)
            IoTimerSet(sink.Timer(), 50, 0);
    };
    target.Create(0);
    ASSERT_TRUE(target.WaitCalls(1));
    Settle();
    RunUntil(100);
    // The first probe is the one from Settle, due at 0; the target follows at 50 and the second
    // probe at 100.
    EXPECT_EQ(Order(), (std::vector<std::string>{"target", "probe", "target", "probe"}));
}

TEST_F(IoTimerTest, DeletedTimerNeverFires) {
    CIoTimerTestSink target("target");
    target.Create(100);
    IoTimerDelete(target.Timer(), 0);
    // Keeps the sink's destructor from deleting the timer a second time.
    target.Forget();
    RunUntil(1000);
    EXPECT_TRUE(target.Calls().empty());
}

TEST_F(IoTimerTest, DeleteWithWaitReturnsOnceTheRunningCallbackHasReturned) {
    std::mutex gateMutex;
    std::condition_variable gateChanged;
    bool entered = false;
    bool open = false;
    CIoTimerTestSink target("target");
    // Without the deletion this answer would bring a second call at 100, which the run to 1000 at
    // the end would show.
    target.answers = {100};
    target.during = [&](CIoTimerTestSink&) {
        std::unique_lock<std::mutex> hold(gateMutex);
        entered = true;
        gateChanged.notify_all();
        // Gives up gateMutex while it waits, so that the test can look at entered and later set
        // open.
        gateChanged.wait(hold, [&] { return open; });
    };
    target.Create(0);
    {
        // The deletion must find the callback running, or it would have nothing to wait for.
        std::unique_lock<std::mutex> hold(gateMutex);
        ASSERT_TRUE(gateChanged.wait_for(hold, TEST_WAIT_LIMIT, [&] { return entered; }));
    }
    IoTimer* timer = target.Timer();
    target.Forget();
    // On a thread of its own, because this one must open the gate that lets the deletion return.
    CTestCall call("IoTimerDelete", [timer] { IoTimerDelete(timer, IO_TIMER_DELETE_WAIT); });
    ASSERT_TRUE(TestWaitUntil("IoTimerDelete to wait", [&] { return call.Blocked(); }));
    EXPECT_FALSE(call.Returned());
    {
        std::lock_guard<std::mutex> hold(gateMutex);
        open = true;
        gateChanged.notify_all();
    }
    call.Finish();
    RunUntil(1000);
    EXPECT_EQ(target.Calls().size(), 1u);
}

TEST_F(IoTimerTest, DeleteWithWaitFromItsOwnCallbackDoesNotWaitForItself) {
    CIoTimerTestSink target("target");
    target.answers = {100};
    target.during = [](CIoTimerTestSink& sink) {
        // Returns at once in spite of the flag, as the caller is the IoTimer thread. The timer is
        // then listed as deleted, so the answer of 100 is ignored.
        IoTimerDelete(sink.Timer(), IO_TIMER_DELETE_WAIT);
        sink.Forget();
    };
    target.Create(0);
    ASSERT_TRUE(target.WaitCalls(1));
    RunUntil(500);
    EXPECT_EQ(target.Calls().size(), 1u);
}

TEST_F(IoTimerTest, ShutdownAssertsOnALiveTimerAndALaterTimerRestartsTheThread) {
    IoTimer* left = nullptr;
    // The clock stays at the start, so this timer is still queued for its due time of 100 when the
    // shutdown checks the queue.
    IoTimerCreate(&left, [](void*) { return int32_t(IO_TIMER_NEVER); }, 100, "left", nullptr);
    {
        CAssertCatcher asserts;
        IoTimerShutdown();
        EXPECT_TRUE(asserts.Saw("!s_timerProcs.Root()"));
    }
    // The thread is gone, so this call frees the timer itself and the next shutdown finds the
    // queue empty.
    IoTimerDelete(left, IO_TIMER_DELETE_WAIT);
    IoTimerShutdown();

    CIoTimerTestSink again("again");
    again.Create(0);
    ASSERT_TRUE(again.WaitCalls(1));
    EXPECT_EQ(again.Thread(), "IoTimer");
}

TEST_F(IoTimerTest, DeletingTwiceAsserts) {
    CAssertCatcher asserts;
    CIoTimerTestSink target("target");
    target.Create(IO_TIMER_NEVER);
    // Hold the thread in a callback so that the first deletion stays listed.
    std::atomic<bool> release{false};
    CIoTimerTestSink holder("holder");
    holder.during = [&](CIoTimerTestSink&) {
        while (!release)
            ThreadSleep(1);
    };
    holder.Create(0);
    // Polls Calls() because WaitCalls is notified only after during returns, and here during lasts
    // until release is set.
    ASSERT_TRUE(TestWaitUntil("the holder's call", [&] { return !holder.Calls().empty(); }));
    IoTimerDelete(target.Timer(), 0);
    // The thread is still held, so the target has not been freed and its link shows the first
    // deletion.
    IoTimerDelete(target.Timer(), 0);
    target.Forget();
    // Must come before the end of the test: the holder's destructor waits for the callback, which
    // loops until this is set.
    release = true;
    EXPECT_TRUE(asserts.Saw("!timer->deleteLink.IsLinked()"));
}

}  // namespace
