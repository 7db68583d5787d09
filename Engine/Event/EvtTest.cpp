/*
 * Tests event contexts by stepping them with made-up tick values and looking at what their
 * handlers recorded. Most tests use a fixture that creates a context and starts it with a step of
 * 0 ms; the frame-rate and client-thread tests set up their own, partly on other threads. Handlers
 * write to static vectors, which a test clears before the part it checks. A step that returns 0
 * has freed the context, and the fixture then drops its pointer.
 */
#include "Engine/Event/EvtContext.h"

#include "Core/Platform/Common/CrashReport.h"
#include "Core/Platform/Common/Env.h"
#include "Core/Platform/Common/Platform.h"
#include "Tests/AssertCatcher.h"

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <regex>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

namespace {

struct EvtTestSeen {
    uint32_t id;
    uint32_t flags;
    uint32_t value;  // first payload word, 0 when none
};
// Static because the handlers are lambdas without captures or plain functions, and have no other
// way to reach a test's data.
std::vector<EvtTestSeen> s_evtTestSeen;
std::vector<std::string> s_evtTestCalls;

void EvtTestRecordHandler(const EvtRecord* record, const void* payload) {
    uint32_t value = 0;
    // Events with a payload shorter than one word are recorded with value 0, so the copy does not
    // read past their end.
    if (record->bytes >= 4)
        std::memcpy(&value, payload, 4);
    s_evtTestSeen.push_back({record->id, record->flags, value});
}

// A live, non-interactive context on the test thread, started by its first step.
class EvtContextTest : public testing::Test {
protected:
    void SetUp() override {
        s_evtTestSeen.clear();
        s_evtTestCalls.clear();
        EvtContextDesc desc;
        desc.startHandler = EvtTestRecordHandler;
        m_context = EvtCreateContext(desc);
        m_now = m_context->lastTick;
        // The first step dispatches the start event and leaves the context current. The tests need
        // that, since EvtAddHandler asserts when there is no current context.
        Step(0);
        EXPECT_TRUE(m_context->flags & EVT_CONTEXT_STARTED);
        // Drops the start event, so that each test begins with an empty list.
        s_evtTestSeen.clear();
    }
    void TearDown() override {
        // Null when the test itself ran the context to its close.
        if (m_context)
            EvtDestroyContext(m_context);
        PropContextSet(nullptr);
    }
    uint32_t Step(uint32_t ms) {
        m_now += ms;
        const uint32_t result = EvtFrame(m_now, m_context);
        // A result of 0 means the context has been closed and freed. Forgetting the pointer here
        // keeps TearDown from destroying it a second time.
        if (!result)
            m_context = nullptr;
        return result;
    }

    Event::CContext* m_context = nullptr;
    uint32_t m_now = 0;
};

}  // namespace

TEST_F(EvtContextTest, TheFirstStepDispatchesTheStartEventWithItsData) {
    // The fixture's context has already had its first step, so the test replaces it with one that
    // has not.
    EvtDestroyContext(m_context);
    s_evtTestSeen.clear();
    const char data[] = "login";
    EvtContextDesc desc;
    desc.startHandler = [](const EvtRecord* record, const void* payload) {
        EvtStartHeader header;
        std::memcpy(&header, payload, sizeof(header));
        EXPECT_EQ(record->flags, EVT_FLAG_LIVE);
        // The start data follows the header directly: five letters of login and the terminating
        // zero make 6 bytes.
        EXPECT_EQ(record->bytes, sizeof(header) + 6);
        EXPECT_EQ(header.bytes, 6u);
        EXPECT_NE(header.realTime, 0u);
        EXPECT_STREQ(static_cast<const char*>(payload) + sizeof(header), "login");
        s_evtTestCalls.push_back("start");
    };
    desc.startData = data;
    desc.startBytes = sizeof(data);
    m_context = EvtCreateContext(desc);
    EXPECT_EQ(PropContextGet(), nullptr);  // current only during creation
    {
        // Creation alone does not leave the context current, so adding a handler before the first
        // step must assert.
        CAssertCatcher catcher;
        EvtAddHandler(EVENT_ADVANCE_BEGIN, EvtTestRecordHandler, 0);
        EXPECT_TRUE(catcher.Saw("context"));
    }
    m_now = m_context->lastTick;
    EXPECT_EQ(Step(5), 1u);
    EXPECT_EQ(s_evtTestCalls, std::vector<std::string>{"start"});
    // The first step starts the clock but does not advance it: the clock still reads its start
    // value, 5 ms behind lastTick.
    EXPECT_EQ(EvtGetClock(), m_context->clockAtStart);
    EXPECT_EQ(m_context->clockAtStart, m_context->lastTick - 5);
}

TEST_F(EvtContextTest, ElapsedTimeIsClampedAndMovesTheClock) {
    EvtAddHandler(EVENT_ADVANCE_BEGIN, EvtTestRecordHandler, 0);
    EvtAddHandler(EVENT_ADVANCE, EvtTestRecordHandler, 0);
    struct Case {
        int32_t step;
        uint32_t reported;
    };
    // Elapsed time is held to 0..600000 ms. The step of 600000 after the one of -50 is reported in
    // full, so time counts from the tick that went back. The step of 599999 after the one of
    // 700000 shows that the 100000 ms cut off are not carried over.
    const Case cases[] = {{16, 16}, {0, 0}, {-50, 0}, {600000, 600000}, {700000, 600000},
                          {599999, 599999}};
    for (const Case& c : cases) {
        s_evtTestSeen.clear();
        const uint32_t clock = EvtGetClock();
        // The cast wraps -50 to a large unsigned number, and adding that to m_now wraps again,
        // which moves the tick back by 50.
        ASSERT_EQ(Step(uint32_t(c.step)), 1u);
        ASSERT_EQ(s_evtTestSeen.size(), 2u) << c.step;
        EXPECT_EQ(s_evtTestSeen[0].id, EVENT_ADVANCE_BEGIN);
        EXPECT_EQ(s_evtTestSeen[0].value, c.reported) << c.step;
        EXPECT_EQ(s_evtTestSeen[1].id, EVENT_ADVANCE);
        EXPECT_EQ(s_evtTestSeen[1].value, c.reported);
        EXPECT_EQ(s_evtTestSeen[1].flags, EVT_FLAG_LIVE);
        EXPECT_EQ(EvtGetClock() - clock, c.reported);
    }
}

TEST_F(EvtContextTest, HandlersRunByPriorityAndTheStopWordEndsTheWalk) {
    // Static so that the lambda can read it without a capture. It is set explicitly before each
    // step.
    static bool s_stop;
    const FEvtHandler first = [](const EvtRecord* r, const void*) {
        s_evtTestCalls.push_back("first");
        if (s_stop)
            *r->stop = 1;
    };
    const FEvtHandler second = [](const EvtRecord*, const void*) {
        s_evtTestCalls.push_back("second");
    };
    const FEvtHandler low = [](const EvtRecord*, const void*) { s_evtTestCalls.push_back("low"); };
    // Added first but with the lowest priority, so it must run last. The two handlers of priority
    // 1 run in the order they were added.
    EvtAddHandler(EVENT_ADVANCE, low, 0);
    EvtAddHandler(EVENT_ADVANCE, first, 1);
    EvtAddHandler(EVENT_ADVANCE, second, 1);

    s_stop = false;
    Step(1);
    EXPECT_EQ(s_evtTestCalls, (std::vector<std::string>{"first", "second", "low"}));
    s_evtTestCalls.clear();
    // Once first sets the stop word, neither second, of the same priority, nor low is called.
    s_stop = true;
    Step(1);
    EXPECT_EQ(s_evtTestCalls, std::vector<std::string>{"first"});

    s_evtTestCalls.clear();
    EvtRemoveHandler(EVENT_ADVANCE, first);
    Step(1);
    EXPECT_EQ(s_evtTestCalls, (std::vector<std::string>{"second", "low"}));
}

TEST_F(EvtContextTest, HandlersMayChangeTheListWhileItIsWalked) {
    static FEvtHandler s_late;
    s_late = [](const EvtRecord*, const void*) { s_evtTestCalls.push_back("late"); };
    // Moves s_late from behind self at priority 0 to priority -1 while the list is being walked.
    // It must run exactly once: not skipped by the removal, and not run twice because of the new
    // entry.
    const FEvtHandler self = [](const EvtRecord*, const void*) {
        s_evtTestCalls.push_back("self");
        EvtRemoveHandler(EVENT_ADVANCE, s_late);
        EvtAddHandler(EVENT_ADVANCE, s_late, -1);  // goes behind: runs in this walk
    };
    EvtAddHandler(EVENT_ADVANCE, self, 0);
    EvtAddHandler(EVENT_ADVANCE, s_late, 0);
    Step(1);
    EXPECT_EQ(s_evtTestCalls, (std::vector<std::string>{"self", "late"}));

    // A handler that dispatches its own id again: the inner walk stops at
    // the outer walk's place.
    s_evtTestCalls.clear();
    EvtRemoveHandler(EVENT_ADVANCE, self);
    EvtRemoveHandler(EVENT_ADVANCE, s_late);
    static int s_depth;
    s_depth = 0;
    // The depth traces the calls: nest0 raises it to 1, after raises it to 2 and dispatches again,
    // and the inner walk gives nest2 and after. By then the depth is 3, so the second after does
    // not dispatch and the recursion ends.
    const FEvtHandler nest = [](const EvtRecord*, const void*) {
        s_evtTestCalls.push_back("nest" + std::to_string(s_depth));
        if (s_depth++ == 0)
            EvtPostClose();
    };
    EvtAddHandler(EVENT_KEY_DOWN, nest, 1);
    EvtAddHandler(EVENT_KEY_DOWN, [](const EvtRecord*, const void*) {
        s_evtTestCalls.push_back("after");
        const uint8_t key[16] = {};
        if (s_depth == 1) {
            ++s_depth;
            EvtDispatchEvent(EvtGetContext(), EVENT_KEY_DOWN, 16, key, EVT_FLAG_LIVE);
        }
    }, 0);
    const uint8_t key[16] = {};
    // Posted rather than dispatched directly, so the outer walk is the one made by the step
    // itself.
    EvtGetPostQueue(m_context)->Post(EVENT_KEY_DOWN, 16, key);
    Step(1);
    EXPECT_EQ(s_evtTestCalls, (std::vector<std::string>{"nest0", "after", "nest2", "after"}));
}

TEST_F(EvtContextTest, HandlersOfReservedIdsAreRefused) {
    // Two different asserts refuse these ids. The timer id has a check of its own, while the other
    // two fail the range check against EVENTS.
    for (const uint32_t id : {EVENT_TIMER, EVENT_SYNC_MARK, EVENT_ADVANCE_DONE}) {
        CAssertCatcher catcher;
        EvtAddHandler(id, EvtTestRecordHandler, 0);
        EXPECT_TRUE(catcher.Saw(id == EVENT_TIMER ? "id != EVENT_TIMER" : "id < EVENTS")) << id;
    }
    CAssertCatcher catcher;
    EvtAddHandler(EVENT_ADVANCE, nullptr, 0);
    EXPECT_TRUE(catcher.Saw("handler"));
    // A refused call must leave the handler lists untouched, not only assert.
    EXPECT_EQ(m_context->handlers[EVENT_TIMER].head, nullptr);
    EXPECT_EQ(m_context->handlers[EVENT_ADVANCE].head, nullptr);
}

TEST_F(EvtContextTest, ATimerFiresOnceWhenTheClockReachesIt) {
    const uint32_t start = EvtGetClock();
    // The delay is in seconds and the steps are in milliseconds. The number 77 comes back as the
    // first word of the timer payload, which the recording handler stores as value.
    EvtAddTimer(EvtTestRecordHandler, 77, 0.5f);
    static float s_elapsed;
    EvtAddTimer([](const EvtRecord* record, const void* payload) {
        EvtTimerPayload timer;
        std::memcpy(&timer, payload, sizeof(timer));
        s_elapsed = timer.elapsed;
        EXPECT_EQ(record->id, EVENT_TIMER);
    }, 1, 0.5f);
    EvtAddTimer(EvtTestRecordHandler, 78, 0.25f);
    // Removed by handler and number together; the timer with 77 uses the same handler and must
    // survive.
    EvtRemoveTimer(EvtTestRecordHandler, 78);

    Step(499);
    EXPECT_TRUE(s_evtTestSeen.empty());
    // 499 + 3 = 502 ms passes the 500 ms mark. The payload reports the time that really went by,
    // 0.502 s, not the delay asked for.
    Step(3);
    ASSERT_EQ(s_evtTestSeen.size(), 1u);
    EXPECT_EQ(s_evtTestSeen[0].id, EVENT_TIMER);
    EXPECT_EQ(s_evtTestSeen[0].value, 77u);
    EXPECT_FLOAT_EQ(s_elapsed, float(EvtGetClock() - start) / 1000.0f);
    EXPECT_FLOAT_EQ(s_elapsed, 0.502f);
    // A second of further clock time brings no second call: a timer fires once.
    Step(1000);
    EXPECT_EQ(s_evtTestSeen.size(), 1u);
}

TEST_F(EvtContextTest, PostsAreDispatchedInOrderAndRefusedOnceClosed) {
    EvtAddHandler(EVENT_QUEUED, EvtTestRecordHandler, 0);
    EvtAddHandler(EVENT_DESTROY, EvtTestRecordHandler, 0);
    const uint32_t a = 1, b = 2;
    EXPECT_EQ(EvtPost(m_context, 9, 100, &a, 4), 1u);
    // Joined before the next post and before the step, so the order 100, 200 is fixed and b
    // outlives its use by the thread.
    std::thread other([this, &b] { EXPECT_EQ(EvtPost(m_context, 9, 200, &b, 4), 1u); });
    other.join();
    // A null context is refused with 0 and does not crash.
    EXPECT_EQ(EvtPost(nullptr, 9, 300, &a, 4), 0u);
    ASSERT_EQ(Step(1), 1u);
    ASSERT_EQ(s_evtTestSeen.size(), 2u);
    EXPECT_EQ(s_evtTestSeen[0].value, 100u);  // the post header's code
    EXPECT_EQ(s_evtTestSeen[1].value, 200u);

    s_evtTestSeen.clear();
    EvtPostClose();
    // Refused as soon as the close is posted, before any step has handled it. The last step
    // therefore sees only the destroy event.
    EXPECT_EQ(EvtPost(m_context, 9, 400, &a, 4), 0u);
    EXPECT_EQ(Step(1), 0u);  // closed and freed
    ASSERT_EQ(s_evtTestSeen.size(), 1u);
    EXPECT_EQ(s_evtTestSeen[0].id, EVENT_DESTROY);
    EXPECT_EQ(PropContextGet(), nullptr);
}

TEST_F(EvtContextTest, CrashNotesJoinWithTildes) {
    EXPECT_EQ(std::u16string(EvtGetCrashNote()), u"");
    EvtAddCrashNote(u"Char", u"a~b");
    EvtAddCrashNote(nullptr, u"plain");
    EvtAddCrashNoteF(u"n=%u~", 5u);
    // The tilde separates notes, so one inside a note becomes '>'. A named note is written as
    // name(text), one with a null name as its text alone.
    EXPECT_EQ(std::u16string(EvtGetCrashNote()), u"Char(a>b)~plain~n=5>");
}

TEST_F(EvtContextTest, TheContextAnswersItsState) {
    EXPECT_EQ(EvtGetContext(), m_context);
    EXPECT_FALSE(EvtIsReplay());
    EvtSetMapId(42);
    EXPECT_EQ(m_context->mapId, 42u);
}

TEST(EvtFrameRate, TheMinimumFrameTimeIsWholeMilliseconds) {
    const uint32_t fps[] = {0, 30, 60, 1000, 2000};
    // 1000 / fps rounded down: 30 gives 33 and 60 gives 16. Above 1000 the result is 0, the same
    // as for no limit.
    const uint32_t ms[] = {0, 33, 16, 1, 0};
    for (unsigned i = 0; i < 5; ++i) {
        EvtSetFrameRateLimit(fps[i]);
        EXPECT_EQ(EvtGetFrameRateLimit(), fps[i]);
        EXPECT_EQ(EvtGetMinFrameMs(), ms[i]) << fps[i];
    }
    // The limit is set without a context and would outlast this test, so it is put back to none.
    EvtSetFrameRateLimit(0);
}

TEST(EvtFrameRate, TheStepsKeepTheLowerOfTheLimitsSet) {
    struct Case {
        uint32_t limit;
        uint32_t idle;
        uint32_t paced;
    };
    // A limit of 0 means none and is left out of the comparison, so 0 with 10 gives 10. With both
    // set the lower one wins, whichever it is.
    const Case cases[] = {{0, 0, 0}, {60, 0, 60}, {0, 10, 10}, {60, 10, 10}, {5, 10, 5}};
    for (const Case& c : cases) {
        EvtSetFrameRateLimit(c.limit);
        EvtSetIdleFrameRateLimit(c.idle);
        EXPECT_EQ(EvtGetPacedFrameRate(), c.paced) << c.limit << " and " << c.idle;
        // The idle limit changes the pacing only, not the limit that the getter returns.
        EXPECT_EQ(EvtGetFrameRateLimit(), c.limit);
    }
    EvtSetFrameRateLimit(0);
    EvtSetIdleFrameRateLimit(0);
}

namespace {

// Runs the body on a thread of its own with an interactive context started
// by its first step at `now`, under a frame-rate cap of 30 set after that
// step; the body's steps are recorded in s_evtTestSeen.
void EvtTestCappedContext(void (*body)(Event::CContext* context, uint32_t now)) {
    // The thread is joined before the function returns, so the caller can use the static lists
    // without a lock.
    std::thread([body] {
        s_evtTestSeen.clear();
        EvtContextDesc desc;
        desc.flags = EVT_CONTEXT_INTERACTIVE;
        Event::CContext* context = EvtCreateContext(desc);
        const uint32_t now = context->lastTick;
        EvtFrame(now, context);
        EvtSetFrameRateLimit(30);
        body(context, now);
        EvtSetFrameRateLimit(0);
        EvtDestroyContext(context);
    }).join();
}

}  // namespace

TEST(EvtFrameRate, ACappedInteractiveStepAdvancesByTheMinimumFrame) {
    EvtTestCappedContext([](Event::CContext* context, uint32_t now) {
        EvtAddHandler(EVENT_ADVANCE_BEGIN, EvtTestRecordHandler, 0);
        EvtAddHandler(EVENT_ADVANCE, EvtTestRecordHandler, 0);
        const uint32_t clock = EvtGetClock();
        EvtFrame(now + 10, context);
        // At 30 frames a second the minimum frame is 33 ms, so the clock moves by 33 although the
        // call came only 10 ms later. The events still report those 10 ms.
        EXPECT_EQ(EvtGetClock() - clock, 33u);
        ASSERT_EQ(s_evtTestSeen.size(), 2u);
        EXPECT_EQ(s_evtTestSeen[0].value, 10u);
        EXPECT_EQ(s_evtTestSeen[1].value, 10u);
    });
}

// The clock follows the cap's grid: at 30 the steps start 33, 66 and 100 ms
// after the one before the cap (a period of 33,334 us), while each step's
// elapsed time counts from the call of the one before, its wait included.
TEST(EvtFrameRate, TheStepAfterACappedOneCountsFromItsStart) {
    EvtTestCappedContext([](Event::CContext* context, uint32_t now) {
        EvtAddHandler(EVENT_ADVANCE_BEGIN, EvtTestRecordHandler, 0);
        const uint32_t clock = EvtGetClock();
        for (const uint32_t step : {10u, 40u, 70u})
            EvtFrame(now + step, context);
        // Three periods of 33,334 us are 100,002 us, or 100 whole milliseconds. Adding a rounded
        // 33 ms per step would give 99 and let the clock drift from the cap.
        EXPECT_EQ(EvtGetClock() - clock, 100u);
        ASSERT_EQ(s_evtTestSeen.size(), 3u);
        EXPECT_EQ(s_evtTestSeen[0].value, 10u);
        EXPECT_EQ(s_evtTestSeen[1].value, 30u);
        EXPECT_EQ(s_evtTestSeen[2].value, 30u);
    });
}

TEST(EvtClientThread, AQuitEndsTheThreadWithOneClosingEvent) {
    // Signalled by the start handler, so the test does not ask to quit before the context has
    // started and registered its destroy handler.
    static CEvent s_started;
    static std::vector<std::string> s_log;
    s_log.clear();
    std::thread([] {
        const char record[] = "record";
        EvtCreateClientContext(
            [](const EvtRecord* record, const void* payload) {
                EXPECT_TRUE(PropContextIsClient());
                EXPECT_STREQ(static_cast<const char*>(payload) + sizeof(EvtStartHeader), "record");
                EvtAddHandler(EVENT_DESTROY, [](const EvtRecord*, const void*) {
                    s_log.push_back("destroy");
                }, 0);
                s_log.push_back("create");
                s_started.Signal();
            },
            sizeof(record), record, [] { s_log.push_back("enter"); },
            [] { s_log.push_back("leave"); });
    }).join();
    ASSERT_TRUE(s_started.Wait(60000));
    EvtQuit();
    EXPECT_TRUE(EvtIsQuitRequested());
    PlatformWaitQuit();
    // s_log has no lock. The client thread must have stopped before the list is read below.
    EvtStopClientThread();
    // Clears the quit request, which would otherwise still be set for later tests in this process.
    EvtQuitReset();
    EXPECT_EQ(s_log, (std::vector<std::string>{"enter", "create", "destroy", "leave"}));
}

namespace {

// Puts the report in a file, the only way it can get from the dying child process back to the
// test.
uint32_t EvtTestCrashLogHandler(const IErrorReportInfo* info) {
    ErrorReportAppendToCrashLog(info, nullptr);
    return 0;
}

// The pointer itself is volatile, so the compiler cannot assume that it is null and drop the write
// as undefined behaviour.
int* volatile s_evtTestNull = nullptr;

// The undefined-behaviour sanitizer is turned off here, because it would report the null write
// itself before the fault could happen.
__attribute__((noinline, no_sanitize("undefined"))) void EvtTestWriteToNull() {
    *s_evtTestNull = 1;
    asm volatile("");
}

}  // namespace

// A fault on the client context thread adds the context to the crash report.
TEST(EvtClientThreadDeathTest, AFaultReportsTheGameContext) {
    // A writable array, since mkdtemp replaces the six X characters in place.
    char pattern[] = "/tmp/EvtCrashXXXXXX";
    const std::string folder = mkdtemp(pattern);
    const std::u16string wide(folder.begin(), folder.end());
    // The statement runs in a child process, so the crash, the report handler and the changed data
    // path do not touch the test process.
    EXPECT_EXIT(
        {
            PlatformSetUserDataPath(wide.c_str());
            ErrorSetReportHandler(EvtTestCrashLogHandler, nullptr, ERROR_ASSERT_BEHAVIOR_RAISE,
                                  ERROR_EXCEPT_BEHAVIOR_TERMINATE);
            std::thread([] {
                EvtCreateClientContext(
                    [](const EvtRecord*, const void*) {
                        // Set before the fault, because these are the values the report has to
                        // show.
                        EvtSetMapId(7);
                        EvtAddCrashNote(u"Loading", u"Map");
                        EvtTestWriteToNull();
                    },
                    0, nullptr, nullptr, nullptr);
            }).join();
            PlatformWaitQuit();
        },
        ::testing::ExitedWithCode(1), "");
    std::ifstream file(folder + "/Corvanth.log", std::ios::binary);
    std::stringstream stream;
    stream << file.rdbuf();
    // Removed before the check, so a failed match leaves no folder behind; the text has already
    // been read.
    std::filesystem::remove_all(folder);
    const std::string text = stream.str();
    // The map id and the note must match exactly, while the flags may be any hexadecimal number.
    EXPECT_TRUE(std::regex_search(
        text, std::regex("\\*--> Game Context <--\\*\r\nMapId: 7\r\nFlags: 0x[0-9a-f]+\r\n"
                         "ElapsedTime: 00:00:00\r\nCurrentEventsString: Loading\\(Map\\)\r\n")))
        << text;
}
