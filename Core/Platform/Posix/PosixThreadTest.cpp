/*
 * Drives threads from the calling side: a test starts a procedure with ThreadCreate, and that
 * procedure records what it sees in a struct on the test's stack. CEvent signals order the
 * exchange, so the thread writes its fields first, then signals, and the test reads after its wait
 * returns. Where the test holds a reference it calls Stop, which waits for the procedure to end,
 * and then Release. Without a reference it can only watch the listed count shrink. Two tests also
 * need a second process, one for a fatal assertion and one for the thread id after a fork.
 */
#include "Core/Platform/Common/Thread.h"

#include "Core/Basics/Str.h"
#include "Core/Platform/Common/Error.h"
#include "Core/Platform/Common/Perf.h"
#include "Core/Platform/Common/Time.h"
#include "Tests/AssertCatcher.h"

#include <gtest/gtest.h>

#include <atomic>
#include <csignal>
#include <pthread.h>
#include <sched.h>
#include <string>
#include <sys/wait.h>
#include <unistd.h>

namespace {

// Bounds each wait on an event, so a thread that never signals fails the test instead of hanging
// it.
constexpr uint32_t THREAD_TEST_TIMEOUT_MS = 10000;

// An id that is no longer listed gives an empty string, which the tests use to see that a thread
// has left the list.
std::u16string ThreadTestName(uint32_t threadId) {
    char16_t name[THREAD_NAME_CHARS];
    ThreadGetName(threadId, THREAD_NAME_CHARS, name);
    return name;
}

// A thread that records what its waits answer, one step per signal.
struct ThreadTestWaits {
    CEvent step;           // the test's go-ahead for the next wait
    CEvent waited{false, true};  // set after every wait
    uint32_t results[3] = {};
    // Index of the next result to fill. When it reads n, results[0] to results[n - 1] have been
    // written.
    std::atomic<unsigned> count{0};

    // The zero limit runs out at once, while the two endless waits can end only through the test's
    // Wake and Stop.
    static uint32_t Proc(IThreadContext* context, void* argument) {
        ThreadTestWaits& self = *static_cast<ThreadTestWaits*>(argument);
        const uint32_t limits[] = {0, SYNC_WAIT_INFINITE, SYNC_WAIT_INFINITE};
        for (uint32_t limit : limits) {
            // The result is stored before the count rises, and the count rises before the signal,
            // so a test woken by the signal finds the entry complete.
            self.results[self.count.load()] = context->Wait(limit);
            self.count.fetch_add(1);
            self.waited.Signal();
        }
        return 7;
    }
};

TEST(Thread, WaitAnswersTimeoutWokenAndStop) {
    ThreadTestWaits waits;
    IThread* thread = nullptr;
    ASSERT_TRUE(ThreadCreate(ThreadTestWaits::Proc, &waits, u"ThreadTestWaits", &thread));
    ASSERT_TRUE(thread);
    EXPECT_EQ(thread->GetRefCount(), 3u);  // the list's, the thread's own and ours
    // The zero-limit wait must be over before Wake is called. A wake is kept for a later wait, so
    // an early one could be taken by the first wait and change results[0].
    ASSERT_TRUE(waits.waited.Wait(THREAD_TEST_TIMEOUT_MS));
    thread->Wake();
    // Holds Stop back until the second wait has taken the wake; otherwise that wait could answer
    // with the stop.
    ASSERT_TRUE(waits.waited.Wait(THREAD_TEST_TIMEOUT_MS));
    const uint32_t id = thread->GetThreadId();
    EXPECT_EQ(ThreadTestName(id), u"ThreadTestWaits");
    thread->Stop();
    // Stop has waited for the end: the thread is off the list.
    EXPECT_EQ(waits.count.load(), 3u);
    EXPECT_EQ(waits.results[0], THREAD_WAIT_TIMEOUT);
    EXPECT_EQ(waits.results[1], THREAD_WAIT_WOKEN);
    EXPECT_EQ(waits.results[2], THREAD_WAIT_STOP);
    EXPECT_EQ(ThreadTestName(id), u"");
    // The references of the list and of the thread itself are gone, which leaves the one dropped
    // by Release below.
    EXPECT_EQ(thread->GetRefCount(), 1u);
    thread->Release();
}

TEST(Thread, WakeBeforeWaitIsKept) {
    struct Waiter {
        CEvent go;
        CEvent waited;
        uint32_t result = 99;
        static uint32_t Proc(IThreadContext* context, void* argument) {
            Waiter& self = *static_cast<Waiter*>(argument);
            // Blocks on an event rather than on the thread's own wait, so the Wake is sent while
            // no context wait is running.
            self.go.Wait();
            self.result = context->Wait(SYNC_WAIT_INFINITE);
            self.waited.Signal();
            // Keeps the thread alive until Stop, whatever other answers the wait gives.
            while (context->Wait(SYNC_WAIT_INFINITE) != THREAD_WAIT_STOP) {
            }
            return 0;
        }
    } waiter;
    IThread* thread = nullptr;
    ASSERT_TRUE(ThreadCreate(Waiter::Proc, &waiter, u"ThreadTestWake", &thread));
    thread->Wake();
    waiter.go.Signal();
    EXPECT_TRUE(waiter.waited.Wait(THREAD_TEST_TIMEOUT_MS));
    thread->Stop();
    EXPECT_EQ(waiter.result, THREAD_WAIT_WOKEN);
    thread->Release();
}

// What a thread sees of itself while it runs.
struct ThreadTestSelf {
    // Signalled last, after the other fields are written.
    CEvent done;
    std::u16string listedName;
    char systemName[32] = {};
    bool altStack = false;
    uint32_t id = 0;

    static uint32_t Proc(IThreadContext*, void* argument) {
        ThreadTestSelf& self = *static_cast<ThreadTestSelf*>(argument);
        self.id = ThreadGetCurrentId();
        // The lookup uses the thread's own id, so the thread must be listed under its name before
        // its procedure runs.
        self.listedName = ThreadTestName(self.id);
        // Linux keeps at most 16 bytes of a thread name, terminator included, so 32 bytes hold it
        // whole.
        pthread_getname_np(pthread_self(), self.systemName, sizeof(self.systemName));
        stack_t stack{};
        // With a null first argument sigaltstack only reports the current setting. The alternate
        // stack belongs to one thread, so the query has to run on the new thread. Such a stack
        // lets a signal handler run even after the normal stack has overflowed.
        self.altStack = !sigaltstack(nullptr, &stack) && !(stack.ss_flags & SS_DISABLE) &&
                        stack.ss_size >= 16 * 1024;
        self.done.Signal();
        return 0;
    }
};

// The two names are cut separately: 80 characters are listed as 63, while the system gets 15.
TEST(Thread, KeepsTheFullNameAndGivesTheSystemFifteenCharacters) {
    const std::u16string longName(80, u'x');
    const struct {
        std::u16string name;
        std::u16string listed;
        std::string system;
    } cases[] = {
        {u"ThreadPoolComputeWakeUpAndAPC", u"ThreadPoolComputeWakeUpAndAPC", "ThreadPoolCompu"},
        {u"Short", u"Short", "Short"},
        {longName, std::u16string(63, u'x'), std::string(15, 'x')},
        {u"", u"", ""},
    };
    for (const auto& c : cases) {
        ThreadTestSelf self;
        IThread* thread = nullptr;
        ASSERT_TRUE(ThreadCreate(ThreadTestSelf::Proc, &self, c.name.c_str(), &thread));
        ASSERT_TRUE(self.done.Wait(THREAD_TEST_TIMEOUT_MS));
        EXPECT_EQ(self.id, thread->GetThreadId());
        EXPECT_EQ(self.listedName, c.listed);
        EXPECT_STREQ(self.systemName, c.system.c_str());
        EXPECT_TRUE(self.altStack);
        thread->Stop();
        thread->Release();
    }
}

TEST(Thread, NameOfAnUnknownIdIsEmpty) {
    char16_t name[8] = u"garbage";
    ThreadGetName(0xFFFFFFF0u, arrsize(name), name);
    EXPECT_EQ(std::u16string(name), u"");
    ThreadGetName(0, arrsize(name), name);
    EXPECT_EQ(std::u16string(name), u"");
    // The calling thread of the test is not one of the program's threads.
    name[0] = u'x';
    ThreadGetName(ThreadGetCurrentId(), arrsize(name), name);
    EXPECT_EQ(std::u16string(name), u"");
    name[0] = u'x';
    // With no room even for a terminator, the buffer must stay untouched, so the x survives.
    ThreadGetName(0xFFFFFFF0u, 0, name);
    EXPECT_EQ(name[0], u'x');
}

// Waits until asked to stop.
uint32_t ThreadTestUntilStop(IThreadContext* context, void*) {
    // Other answers, such as a wake, only start the next wait.
    while (context->Wait(SYNC_WAIT_INFINITE) != THREAD_WAIT_STOP) {
    }
    return 0;
}

TEST(Thread, CountersAndListFollowStartAndEnd) {
    const int32_t started = PerfGet(PERF_THREADS_STARTED);
    const unsigned listed = ThreadGetListedCount();
    IThread* thread = nullptr;
    ASSERT_TRUE(ThreadCreate(ThreadTestUntilStop, nullptr, u"ThreadTestCount", &thread));
    // The counters are compared with lower bounds, but the listed count below is compared exactly,
    // so no other listed thread may start or end during this test.
    EXPECT_GE(PerfGet(PERF_THREADS_STARTED), started + 1);
    EXPECT_GE(PerfGet(PERF_THREADS_LIVE), 1);
    EXPECT_EQ(ThreadGetListedCount(), listed + 1);
    thread->Stop();
    EXPECT_EQ(ThreadGetListedCount(), listed);
    thread->Release();
}

// A thread made without a reference for the caller cleans up by itself.
TEST(Thread, WithoutACallerReferenceTheThreadFreesItself) {
    const unsigned listed = ThreadGetListedCount();
    ThreadTestSelf self;
    // The null out pointer means the caller gets no reference, so there is nothing to stop or
    // release here.
    ASSERT_TRUE(ThreadCreate(ThreadTestSelf::Proc, &self, u"ThreadTestAlone", nullptr));
    ASSERT_TRUE(self.done.Wait(THREAD_TEST_TIMEOUT_MS));
    // Its end follows the signal; wait for the list to shrink.
    const uint32_t start = TimeGetMs();
    // The unsigned difference stays right when the millisecond count wraps: from 4294967290 to 10
    // is 16.
    while (ThreadGetListedCount() != listed && TimeGetMs() - start < THREAD_TEST_TIMEOUT_MS)
        sched_yield();
    EXPECT_EQ(ThreadGetListedCount(), listed);
}

// Calls queued to a thread run in its alertable wait, which then goes on.
TEST(Thread, AlertableWaitRunsQueuedCallsOnTheThread) {
    struct Waiter {
        CEvent ran;
        CEvent waited;
        uint32_t result = 99;
        uint32_t ranOn = 0;
        static uint32_t Proc(IThreadContext* context, void* argument) {
            Waiter& self = *static_cast<Waiter*>(argument);
            // The queued call must run inside this wait without ending it, so the recorded result
            // is the answer to the later Wake.
            self.result = context->WaitAlertable(SYNC_WAIT_INFINITE);
            self.waited.Signal();
            return ThreadTestUntilStop(context, nullptr);
        }
        static void Apc(void* argument) {
            Waiter& self = *static_cast<Waiter*>(argument);
            self.ranOn = ThreadGetCurrentId();
            self.ran.Signal();
        }
    } waiter;
    IThread* thread = nullptr;
    ASSERT_TRUE(ThreadCreate(Waiter::Proc, &waiter, u"ThreadTestApc", &thread));
    Platform::CThread* object = static_cast<Platform::CThread*>(thread);
    EXPECT_TRUE(object->QueueApc(Waiter::Apc, &waiter));
    EXPECT_TRUE(waiter.ran.Wait(THREAD_TEST_TIMEOUT_MS));
    EXPECT_EQ(waiter.ranOn, thread->GetThreadId());
    // Sent only after the call has run, which shows that the wait outlived it.
    thread->Wake();
    EXPECT_TRUE(waiter.waited.Wait(THREAD_TEST_TIMEOUT_MS));
    thread->Stop();
    EXPECT_EQ(waiter.result, THREAD_WAIT_WOKEN);
    // An ended thread refuses calls.
    EXPECT_FALSE(object->QueueApc(Waiter::Apc, &waiter));
    thread->Release();
}

TEST(Thread, SleepMessagesEndsEarlyWhenWoken) {
    // Zero and negative durations must simply return.
    ThreadSleepMessages(0);
    ThreadSleepMessages(-5);
    struct Sleeper {
        CEvent done;
        static uint32_t Proc(IThreadContext*, void* argument) {
            ThreadSleepMessages(200000);
            static_cast<Sleeper*>(argument)->done.Signal();
            return 0;
        }
    } sleeper;
    IThread* thread = nullptr;
    ASSERT_TRUE(ThreadCreate(Sleeper::Proc, &sleeper, u"ThreadTestSleep", &thread));
    // This may run before the new thread reaches its sleep, so a wake has to count for a sleep
    // that begins later.
    ThreadWakeMessages();
    EXPECT_TRUE(sleeper.done.Wait(THREAD_TEST_TIMEOUT_MS));
    thread->Stop();
    thread->Release();
}

// The error reporter names the failing thread by its listed name.
uint32_t ThreadTestReportHandler(const IErrorReportInfo* info) {
    // UTF-8 needs at most three bytes for one UTF-16 unit, since a surrogate pair takes four bytes
    // for two units.
    char name[THREAD_NAME_CHARS * 3];
    StrUnicodeToUtf8(name, info->GetThreadName(0), sizeof(name));
    char line[256];
    const unsigned length = StrPrintf(line, sizeof(line), "thread=%s message=%s\n", name,
                                      info->GetMessageText());
    // Writes straight to the descriptor, so no stdio buffer can lose the line when the process
    // ends.
    [[maybe_unused]] const ssize_t written = write(STDERR_FILENO, line, length);
    return 0;
}

uint32_t ThreadTestAssertingProc(IThreadContext*, void*) {
    // Installed on the failing thread inside the death test's child process, so the parent keeps
    // its own handler.
    ErrorSetReportHandler(ThreadTestReportHandler, nullptr, ERROR_ASSERT_BEHAVIOR_TERMINATE,
                          ERROR_EXCEPT_BEHAVIOR_TERMINATE);
    ASSERT_ALWAYS("ThreadTestFailure");
    return 0;
}

TEST(Thread, AssertionReportCarriesTheThreadName) {
    // This style runs the test program anew for the child instead of continuing from a bare fork,
    // which matters when threads are involved.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // Stop keeps the child's main thread waiting while the other thread asserts. If the assertion
    // did not end the process, the exit code would be 0 and the test would fail.
    EXPECT_EXIT(
        {
            IThread* thread = nullptr;
            ThreadCreate(ThreadTestAssertingProc, nullptr, u"ThreadTestReportsItsOwnFullName",
                         &thread);
            thread->Stop();
            _exit(0);
        },
        ::testing::ExitedWithCode(1),
        "thread=ThreadTestReportsItsOwnFullName message=ThreadTestFailure");
}

}  // namespace

// The id is kept per thread; a forked child, whose only thread has the
// process's id, answers its own id and not the forking thread's.
TEST(Thread, CurrentIdIsTheSystemsIdAlsoInAForkedChild) {
    ASSERT_EQ(ThreadGetCurrentId(), uint32_t(gettid()));
    ThreadTestSelf self;
    IThread* thread = nullptr;
    ASSERT_TRUE(ThreadCreate(ThreadTestSelf::Proc, &self, u"ThreadTestId", &thread));
    ASSERT_TRUE(self.done.Wait(THREAD_TEST_TIMEOUT_MS));
    EXPECT_EQ(self.id, thread->GetThreadId());
    EXPECT_NE(self.id, ThreadGetCurrentId());
    thread->Stop();
    thread->Release();
    // The id was already asked for in this thread, so a value kept from before the fork would show
    // up as wrong in the child. The child leaves through _exit, so it does not run the rest of the
    // test program.
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (!child)
        _exit(ThreadGetCurrentId() == uint32_t(getpid()) ? 0 : 1);
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
}
