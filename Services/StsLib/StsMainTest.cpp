/*
 * Drives start-up, shut-down, task posting and the shut-down time-out through the library's public
 * functions and checks what callers and hosted services see. A recording service notes its calls
 * with the clock's time in a shared list; a mutex guards the list because the phases run on
 * another thread than the test. Where exact times matter, a test clock is moved by hand, and the
 * test waits for the expected calls before the next step. The library's state is process-wide, so
 * a test that starts it must shut it down again, while the time-out cases run in a child process
 * because they end it.
 */
#include "Services/StsLib/StsMain.h"
#include "Services/StsLib/StsTimerTestUtil.h"

#include "Core/Platform/Common/Thread.h"
#include "Core/Platform/Common/Time.h"
#include "Tests/AssertCatcher.h"
#include "Tests/ErrorReportPrinter.h"
#include "Tests/TestWait.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <unistd.h>
#include <vector>

namespace {

// Every call of every test service, in order, with the clock at the call.
struct StsMainTestCall {
    // Service name and method joined by a dot, such as "first.Start".
    std::string what;
    uint32_t time;
    bool operator==(const StsMainTestCall&) const = default;
};

class CStsMainTestService : public IStsService {
public:
    // The list and its mutex are borrowed and must outlive the service. Several services share one
    // list, which is how the order between them can be compared.
    CStsMainTestService(std::string name, std::vector<StsMainTestCall>* calls, std::mutex* mutex)
        : m_name(std::move(name)), m_calls(calls), m_mutex(mutex) {}

    // Answers of ClientQueryDestroy, in order; true once they run out.
    std::vector<bool> clientAnswers;
    // Runs inside each ClientQueryDestroy before it answers.
    std::function<void()> duringClientQuery;

    void Start() override { Note("Start"); }
    void ClientStartCleanup() override { Note("ClientStartCleanup"); }
    // The call's number picks the answer: with {false, false, true} calls 0 and 1 refuse and call
    // 2 agrees. The hook runs after Note has released the mutex, so the call is already in the
    // list if the hook ends the process.
    bool ClientQueryDestroy() override {
        const size_t call = Note("ClientQueryDestroy");
        if (duringClientQuery)
            duringClientQuery();
        return call >= clientAnswers.size() || clientAnswers[call];
    }
    void ServerStartCleanup() override { Note("ServerStartCleanup"); }
    bool ServerQueryDestroy() override {
        Note("ServerQueryDestroy");
        return true;
    }

private:
    // Answers how often this service was called so before.
    size_t Note(const char* what) {
        std::lock_guard<std::mutex> hold(*m_mutex);
        const std::string entry = m_name + "." + what;
        size_t before = 0;
        // Adds 1 for each equal entry. The new call is appended afterwards, so the first call of a
        // kind gets 0.
        for (const StsMainTestCall& call : *m_calls)
            before += call.what == entry;
        m_calls->push_back({entry, StsTimeNow()});
        return before;
    }

    std::string m_name;
    std::vector<StsMainTestCall>* m_calls;
    std::mutex* m_mutex;
};

class StsMainTest : public ::testing::Test {
protected:
    // Returns a copy made under the lock, so that a comparison does not race with a service that
    // is still adding calls.
    std::vector<StsMainTestCall> Calls() {
        std::lock_guard<std::mutex> hold(m_mutex);
        return m_calls;
    }
    size_t CountCalls(const std::string& what) {
        size_t count = 0;
        for (const StsMainTestCall& call : Calls())
            count += call.what == what;
        return count;
    }

    std::mutex m_mutex;
    std::vector<StsMainTestCall> m_calls;
};

struct StsMainTestGetter {
    const char* text;
    std::function<void()> read;
};

// Needs a process state that is not started, or was reset by an earlier shut-down. Each getter
// must raise exactly one assertion; StsAppAddress has two, and its second is written to hold while
// there are no addresses.
TEST_F(StsMainTest, IdentityReadBeforeStartAsserts) {
    const StsMainTestGetter getters[] = {
        {"s_stackIndex", [] { StsAppStackIndex(); }},
        {"s_appName[0]", [] { StsAppName(); }},
        {"s_appIndex", [] { StsAppIndex(); }},
        {"s_productName[0]", [] { StsAppProductName(); }},
        {"s_processId", [] { StsAppProcessId(); }},
        {"s_addresses.Count()", [] { StsAppAddress(0); }},
    };
    for (const StsMainTestGetter& getter : getters) {
        // A fresh catcher for each getter keeps the texts of the earlier ones out of the
        // comparison.
        CAssertCatcher asserts;
        getter.read();
        EXPECT_EQ(asserts.Texts(), std::vector<std::string>{getter.text});
    }
    EXPECT_EQ(StsAppMode(), uint32_t{APPMODE_UNINITIALIZED});
}

// Two full rounds in one process: the second shows that the reset allows a new start. The catcher
// spans both, so an assertion anywhere on the way fails the last check.
TEST_F(StsMainTest, ConsoleStartAndStopWithNoServices) {
    CAssertCatcher asserts;
    StsMainInitializeConsole("StsMainTestApp");
    // Taken after the start, so it is an upper bound for the epoch stored during it.
    const uint32_t after = TimeGetSeconds();

    EXPECT_EQ(StsAppMode(), uint32_t{APPMODE_CONSOLE_APPLICATION});
    EXPECT_EQ(StsAppStackIndex(), 1u);
    EXPECT_EQ(StsAppIndex(), 1u);
    EXPECT_STREQ(StsAppName(), "StsMainTestApp");
    // This is the test program's own file name, so renaming the program breaks the check.
    EXPECT_STREQ(StsAppProductName(), "ServicesTests");
    EXPECT_EQ(StsAppProcessId(), static_cast<uint32_t>(getpid()));
    const uint32_t epoch = StsAppEpoch();
    EXPECT_GT(epoch, 0u);
    EXPECT_LE(epoch, after);
    // Console mode does not read the folder's name, so the deployment stays 0.
    EXPECT_EQ(StsAppDeployment(), 0u);
    // Reads 0 without an assertion, because console mode has no ports.
    EXPECT_EQ(StsAppPortNumber(), 0u);
    ASSERT_GE(StsAppAddressCount(), 1u);
    EXPECT_FALSE(AddressIsEmpty(StsAppAddress(0)));
    EXPECT_FALSE(StsAppWithConfigFiles());
    EXPECT_FALSE(StsAppWithListeners());
    EXPECT_FALSE(StsAppWithPorts());
    EXPECT_FALSE(StsMainIsShuttingDown());

    StsMainShutdownConsole();
    EXPECT_EQ(StsAppMode(), uint32_t{APPMODE_UNINITIALIZED});
    EXPECT_FALSE(StsMainIsShuttingDown());

    // A second start keeps the process's epoch.
    StsMainInitializeConsole("StsMainTestAgain");
    EXPECT_STREQ(StsAppName(), "StsMainTestAgain");
    EXPECT_EQ(StsAppEpoch(), epoch);
    StsMainShutdownConsole();
    EXPECT_TRUE(asserts.Texts().empty());
}

// Checks the order of the calls and their exact times. Only the first service refuses, so the list
// also shows that a service that has agreed is not asked again.
TEST_F(StsMainTest, ShutdownAsksAServiceAgain10MsAfterEachRefusal) {
    CStsTestClock clock;
    CStsMainTestService first("first", &m_calls, &m_mutex);
    CStsMainTestService second("second", &m_calls, &m_mutex);
    // Refuses at 10 and 20 ms and agrees at 30. The second service has no answers listed and so
    // agrees at once.
    first.clientAnswers = {false, false, true};
    IStsService* const services[] = {&first, &second};
    StsMainInitialize(1, "StsMainTestApp", 1, APPMODE_CONSOLE_APPLICATION, 2, services);
    StsMainStart();
    EXPECT_EQ(Calls(), (std::vector<StsMainTestCall>{{"first.Start", clock.Start()},
                                                     {"second.Start", clock.Start()}}));

    // The shut-down blocks its caller until the phases have finished, so it has to run beside the
    // test, which moves the clock.
    CTestCall shutdown("StsMainShutdownConsole", [] { StsMainShutdownConsole(); });
    ASSERT_TRUE(TestWaitUntil("the first phase", [] { return StsMainIsShuttingDown(); }));
    ASSERT_TRUE(clock.Settle());
    // The first phase asks for a pause of 10 ms, so at 9 ms the list still holds just the two
    // Start calls.
    ASSERT_TRUE(clock.RunUntil(9));
    EXPECT_EQ(Calls().size(), 2u);
    for (uint32_t time : {10u, 20u, 30u}) {
        const size_t asked = CountCalls("first.ClientQueryDestroy");
        // One millisecond before each due time nothing new may have been asked; this rules out a
        // retry that comes too early.
        ASSERT_TRUE(clock.RunUntil(time - 1));
        EXPECT_EQ(CountCalls("first.ClientQueryDestroy"), asked);
        clock.Set(time);
        if (time == 30)
            break;  // the service lets go: the shut-down runs to its end
        // Waits for the question itself before the clock moves on, or the next time could be set
        // before this call was recorded.
        ASSERT_TRUE(TestWaitUntil("the next question", [&] {
            return CountCalls("first.ClientQueryDestroy") > asked;
        }));
        ASSERT_TRUE(clock.Settle());
    }
    shutdown.Finish();

    const uint32_t t0 = clock.Start();
    // Only the pause after the first phase and the two refusals take time. The phases after the
    // last agreement follow with delay 0, so the server calls carry the same time, t0 + 30.
    EXPECT_EQ(Calls(), (std::vector<StsMainTestCall>{
                           {"first.Start", t0},
                           {"second.Start", t0},
                           {"second.ClientStartCleanup", t0 + 10},
                           {"first.ClientStartCleanup", t0 + 10},
                           {"second.ClientQueryDestroy", t0 + 10},
                           {"first.ClientQueryDestroy", t0 + 10},
                           {"first.ClientQueryDestroy", t0 + 20},
                           {"first.ClientQueryDestroy", t0 + 30},
                           {"second.ServerStartCleanup", t0 + 30},
                           {"first.ServerStartCleanup", t0 + 30},
                           {"second.ServerQueryDestroy", t0 + 30},
                           {"first.ServerQueryDestroy", t0 + 30},
                       }));
    EXPECT_EQ(StsAppMode(), uint32_t{APPMODE_UNINITIALIZED});
}

// The task lives on the test's stack, which works because posting does not hand it over for
// deletion and the test waits for it.
TEST_F(StsMainTest, PostedTasksRunOnASocketPoolThread) {
    struct CTask : IStsTaskNotify {
        std::atomic<bool> ran{false};
        std::u16string thread;
        void Run() override {
            char16_t name[THREAD_NAME_CHARS];
            ThreadGetName(ThreadGetCurrentId(), THREAD_NAME_CHARS, name);
            thread = name;
            // Set last, so that the test reads the thread's name only after it has been written.
            ran = true;
        }
    } task;
    StsMainPostTask(&task);
    ASSERT_TRUE(TestWaitUntil("the task", [&] { return task.ran.load(); }));
    // Finding the prefix at position 0 means that the name starts with it; what follows may
    // differ.
    EXPECT_EQ(task.thread.rfind(u"ThreadPoolSocket", 0), 0u);
}

struct StsMainTimeoutCase {
    bool askedByService;  // the service runs the check without grace
    // One ordinary question, one exactly at the limit, which must still pass, and one 10 ms beyond
    // it, which must be fatal.
    uint32_t times[3];    // the clock at the service's questions
    // A regular expression for the child's error output, hence the escaped brackets and dots.
    const char* report;
};

// In a child process: a service that never lets go ends the process once
// the shut-down has run longer than the time-out (plus the grace of the
// phase timer's own check); at exactly that time it may still go on.
int StsMainTestTimeoutChild(const StsMainTimeoutCase& test) {
    TestPrintErrorReports();
    // These are static because the detached thread and the phases keep using them until the
    // process ends.
    static std::vector<StsMainTestCall> calls;
    static std::mutex mutex;
    static CStsTestClock clock;
    static CStsMainTestService stuck("stuck", &calls, &mutex);
    // Far more refusals than the three questions asked, since the service would agree once its
    // answers ran out.
    stuck.clientAnswers.assign(100, false);
    if (test.askedByService)
        stuck.duringClientQuery = [] { StsMainCheckShutdownTimeout(); };
    IStsService* const services[] = {&stuck};
    StsMainInitialize(1, "StsMainTestApp", 1, APPMODE_CONSOLE_APPLICATION, 1, services);
    StsMainStart();
    auto asked = [] {
        std::lock_guard<std::mutex> hold(mutex);
        size_t count = 0;
        for (const StsMainTestCall& call : calls)
            count += call.what == "stuck.ClientQueryDestroy";
        return count;
    };
    // Moves the clock while the main thread is blocked in the shut-down. The exit codes tell where
    // a failed case stopped: 2 before the first phase, 3 at a missing question, 4 when the process
    // outlived the last time, 5 when the shut-down returned. A fatal report gives 1.
    std::thread mover([&] {
        if (!TestWaitUntil("the first phase", [] { return StsMainIsShuttingDown(); }) ||
            !clock.Settle())
            std::_Exit(2);
        for (uint32_t time : test.times) {
            const size_t before = asked();
            clock.Set(time);
            if (!TestWaitUntil("a question", [&] { return asked() > before; }) || !clock.Settle())
                std::_Exit(3);
        }
        std::_Exit(4);
    });
    mover.detach();
    StsMainShutdownConsole();
    return 5;
}

TEST_F(StsMainTest, ShutdownTimeoutEndsTheProcess) {
    // In this style the child runs the test program afresh up to the death test, rather than going
    // on from a fork of a process that may already have threads.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // The phase timer allows 120000 + 5000 ms, so 125010 is the first fatal time. The service's
    // own check has no grace and ends at 120010. A process that ended at the limit itself would
    // report ".000s" and not match.
    const StsMainTimeoutCase cases[] = {
        {false, {10, 125000, 125010},
         "Fatal report: Shutdown timeout \\(ClientQueryDestroy\\), after 125\\.010s\n"},
        {true, {10, 120000, 120010},
         "Fatal report: Shutdown timeout \\(ClientQueryDestroy\\), after 120\\.010s\n"},
    };
    for (const StsMainTimeoutCase& test : cases) {
        SCOPED_TRACE(test.askedByService ? "asked by the service" : "the phase timer");
        EXPECT_EXIT(std::_Exit(StsMainTestTimeoutChild(test)), ::testing::ExitedWithCode(1),
                    test.report);
    }
}

}  // namespace
