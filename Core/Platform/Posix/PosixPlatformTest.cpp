// Start-up, thread counts and shut-down of the platform, each in a child
// process of its own, so the test process keeps its one platform. A child
// prints what it saw on one line and ends with exit code 0.

#include "Core/Platform/Common/Platform.h"

#include "Core/Basics/Str.h"
#include "Core/Platform/Common/Log.h"
#include "Core/Platform/Common/Perf.h"
#include "Core/Platform/Common/ThreadPool.h"
#include "Tests/AssertCatcher.h"
#include "Tests/LogCatcher.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cstdlib>
#include <dirent.h>
#include <mutex>
#include <sched.h>
#include <set>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

constexpr uint32_t PLATFORM_TEST_TIMEOUT_MS = 10000;

std::string PlatformTestUtf8(const char16_t* text) {
    char utf8[THREAD_NAME_CHARS * 3 + 1024];
    StrUnicodeToUtf8(utf8, text, sizeof(utf8));
    return utf8;
}

std::string PlatformTestCurrentName() {
    char16_t name[THREAD_NAME_CHARS];
    ThreadGetName(ThreadGetCurrentId(), THREAD_NAME_CHARS, name);
    return PlatformTestUtf8(name);
}

void PlatformTestWrite(const std::string& text) {
    [[maybe_unused]] const ssize_t written = write(STDERR_FILENO, text.data(), text.size());
}

// Ends the child with its report.
[[noreturn]] void PlatformTestReport(const std::string& report) {
    PlatformTestWrite(report + "\n");
    _exit(0);
}

// Listed names of every thread of the process, sorted.
std::string PlatformTestListedNames() {
    std::vector<std::string> names;
    if (DIR* tasks = opendir("/proc/self/task")) {
        while (dirent* entry = readdir(tasks)) {
            char16_t name[THREAD_NAME_CHARS];
            ThreadGetName(static_cast<uint32_t>(atoi(entry->d_name)), THREAD_NAME_CHARS, name);
            if (name[0])
                names.push_back(PlatformTestUtf8(name));
        }
        closedir(tasks);
    }
    std::sort(names.begin(), names.end());
    std::string joined;
    for (const std::string& name : names)
        joined += (joined.empty() ? "" : ",") + name;
    return joined;
}

void PlatformTestFork() {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
}

// Posts that go to one pool each.
bool PlatformTestPostTo(unsigned pool, FThreadPoolCallback callback, void* argument) {
    switch (pool) {
        case THREAD_POOL_COMPUTE:
            return ThreadPoolPostCallback(callback, argument);
        case THREAD_POOL_SOCKET:
            return ThreadPoolPostSocketCallback(callback, argument);
        default:
            return ThreadPoolPostCallbackTo(pool, callback, argument);
    }
}

// Calls that note overlap and order.
struct PlatformTestSerial {
    static constexpr unsigned CALLS = 300;

    std::atomic<bool> inFlight{false};
    std::atomic<bool> overlap{false};
    std::mutex mutex;
    std::vector<unsigned> order;
    std::string firstName;
    CEvent done;

    struct Call {
        PlatformTestSerial* serial;
        unsigned index;
    };
    Call calls[CALLS];

    static void Run(void* argument) {
        const Call& call = *static_cast<Call*>(argument);
        PlatformTestSerial& self = *call.serial;
        if (self.inFlight.exchange(true))
            self.overlap.store(true);
        if (!call.index)
            self.firstName = PlatformTestCurrentName();
        sched_yield();
        self.inFlight.store(false);
        std::lock_guard<std::mutex> lock(self.mutex);
        self.order.push_back(call.index);
        if (self.order.size() == CALLS)
            self.done.Signal();
    }

    // "<thread name>:ok" when the calls ran one at a time in post order.
    std::string Check(unsigned pool) {
        for (unsigned i = 0; i < CALLS; ++i) {
            calls[i] = {this, i};
            PlatformTestPostTo(pool, Run, &calls[i]);
        }
        const bool finished = done.Wait(PLATFORM_TEST_TIMEOUT_MS);
        std::lock_guard<std::mutex> lock(mutex);
        bool inOrder = order.size() == CALLS;
        for (unsigned i = 0; inOrder && i < CALLS; ++i)
            inOrder = order[i] == i;
        return firstName + (finished && inOrder && !overlap.load() ? ":ok" : ":bad");
    }
};

void PlatformTestChildOneThreadEach() {
    for (unsigned pool = 0; pool < THREAD_POOLS; ++pool)
        ThreadPoolSetThreadPoolCount(pool, 1);
    std::string report;
    for (unsigned pool = 0; pool < THREAD_POOLS; ++pool) {
        PlatformTestSerial serial;
        report += serial.Check(pool) + " ";
    }
    PlatformTestReport(report + "compute=" + std::to_string(ThreadPoolGetComputeThreadCount()));
}

TEST(Platform, OneThreadPoolsRunCallbacksOneAtATimeInPostOrder) {
    PlatformTestFork();
    EXPECT_EXIT(PlatformTestChildOneThreadEach(), ::testing::ExitedWithCode(0),
        "ThreadPoolCompute01:ok ThreadPoolSocket01:ok ThreadPoolFile01:ok compute=1");
}

// Each call is posted once the one before it is running and held: so the
// four run at the same time, on four threads.
struct PlatformTestMeeting {
    CEvent arrived{false, true};
    CEvent everyone;
    std::atomic<unsigned> count{0};
    std::mutex mutex;
    std::set<std::string> names;

    static void Run(void* argument) {
        PlatformTestMeeting& self = *static_cast<PlatformTestMeeting*>(argument);
        {
            std::lock_guard<std::mutex> lock(self.mutex);
            self.names.insert(PlatformTestCurrentName());
        }
        if (self.count.fetch_add(1) == 3)
            self.everyone.Signal();
        self.arrived.Signal();
        self.everyone.Wait(PLATFORM_TEST_TIMEOUT_MS);
    }
};

// Each call is posted once the one before it is running and held, so four
// that run together run on four threads.
void PlatformTestChildFourAtOnce() {
    ThreadPoolSetThreadPoolCount(THREAD_POOL_COMPUTE, 4);
    PlatformTestMeeting meeting;
    for (unsigned i = 0; i < 4; ++i) {
        ThreadPoolPostCallback(PlatformTestMeeting::Run, &meeting);
        meeting.arrived.Wait(PLATFORM_TEST_TIMEOUT_MS);
    }
    std::string names;
    {
        std::lock_guard<std::mutex> lock(meeting.mutex);
        for (const std::string& name : meeting.names)
            names += name + ",";
    }
    PlatformTestReport("compute=" + std::to_string(ThreadPoolGetComputeThreadCount()) +
                       " together=" + std::to_string(meeting.everyone.Wait(0)) +
                       " names=" + names);
}

TEST(Platform, FourComputeThreadsRunCallbacksAtOnce) {
    PlatformTestFork();
    EXPECT_EXIT(PlatformTestChildFourAtOnce(), ::testing::ExitedWithCode(0),
                "compute=4 together=1 names=ThreadPoolCompute01,ThreadPoolCompute02,"
                "ThreadPoolCompute03,ThreadPoolCompute04,");
}

// Runs on the first four processors it may use, then starts the platform.
void PlatformTestChildFourProcessors() {
    cpu_set_t allowed;
    CPU_ZERO(&allowed);
    sched_getaffinity(0, sizeof(allowed), &allowed);
    cpu_set_t four;
    CPU_ZERO(&four);
    for (unsigned cpu = 0, taken = 0; cpu < CPU_SETSIZE && taken < 4; ++cpu) {
        if (CPU_ISSET(cpu, &allowed)) {
            CPU_SET(cpu, &four);
            ++taken;
        }
    }
    sched_setaffinity(0, sizeof(four), &four);
    PlatformInit();
    PlatformTestReport("names=" + PlatformTestListedNames());
}

TEST(Platform, DefaultCountsFollowTheAffinityMask) {
    cpu_set_t allowed;
    CPU_ZERO(&allowed);
    if (sched_getaffinity(0, sizeof(allowed), &allowed) || CPU_COUNT(&allowed) < 4)
        GTEST_SKIP() << "needs four processors";
    PlatformTestFork();
    EXPECT_EXIT(PlatformTestChildFourProcessors(), ::testing::ExitedWithCode(0),
        "names=ThreadPoolCompute01,ThreadPoolCompute02,ThreadPoolCompute03,ThreadPoolCompute04,"
        "ThreadPoolCompute05,ThreadPoolCompute06,ThreadPoolComputeWakeUpAndAPC,"
        "ThreadPoolFile01,ThreadPoolFile02,ThreadPoolSocket01,ThreadPoolSocket02\n");
}

void PlatformTestChildCounts() {
    CLogCatcher log;
    CAssertCatcher asserts;
    ThreadPoolSetThreadPoolCount(THREAD_POOL_COMPUTE, 100);
    const std::vector<std::u16string> capLog = {
        u"ThreadPoolSetThreadPoolCount: count (100) is larger than "
        u"THREAD_POOL_MAX_THREAD_COUNT (64)"};
    const bool capLogged = log.Texts(LOG_SEVERITY_ERROR) == capLog && !asserts.Count();
    ThreadPoolSetThreadPoolCount(THREAD_POOL_COMPUTE, 64);
    ThreadPoolSetThreadPoolCount(THREAD_POOL_SOCKET, 0);
    ThreadPoolSetThreadPoolCount(THREAD_POOLS, 1);
    const std::vector<std::string> misuse = {"!s_threadPoolCountSpecified[pool]", "count",
                                             "pool < THREAD_POOLS"};
    PlatformTestReport("capLogged=" + std::to_string(capLogged) +
                       " misuse=" + std::to_string(asserts.Texts() == misuse) +
                       " compute=" + std::to_string(ThreadPoolGetComputeThreadCount()) +
                       " logs=" + std::to_string(log.Count()));
}

TEST(Platform, SetThreadPoolCountCapsAndAssertsMisuse) {
    PlatformTestFork();
    EXPECT_EXIT(PlatformTestChildCounts(), ::testing::ExitedWithCode(0),
                "capLogged=1 misuse=1 compute=64 logs=1");
}

// The first post, query or queued call starts the platform.
TEST(Platform, FirstUseStartsThePlatform) {
    // Notes the first thread that runs it.
    struct Ran {
        CEvent done;
        std::atomic<bool> claimed{false};
        std::string name;
        static void Run(void* argument) {
            Ran& self = *static_cast<Ran*>(argument);
            if (self.claimed.exchange(true))
                return;
            self.name = PlatformTestCurrentName();
            self.done.Signal();
        }
    };
    const struct {
        const char* what;
        void (*use)(Ran* ran);
        const char* expected;
    } cases[] = {
        {"post", [](Ran* ran) { ThreadPoolPostCallback(Ran::Run, ran); },
         "before=0 ran=ThreadPoolCompute[0-9][0-9]\n"},
        {"queued call", [](Ran* ran) { ThreadQueueApc(Ran::Run, ran); },
         "before=0 ran=ThreadPoolComputeWakeUpAndAPC\n"},
        {"run on each",
         [](Ran* ran) { ThreadPoolRunOnEachComputeThread(Ran::Run, ran); },
         "before=0 ran=ThreadPoolCompute[0-9][0-9]\n"},
    };
    PlatformTestFork();
    for (const auto& c : cases) {
        EXPECT_EXIT(
            {
                const unsigned before = ThreadGetListedCount();
                Ran ran;
                c.use(&ran);
                ran.done.Wait(PLATFORM_TEST_TIMEOUT_MS);
                PlatformTestReport("before=" + std::to_string(before) + " ran=" + ran.name);
            },
            ::testing::ExitedWithCode(0), c.expected)
            << c.what;
    }
}

// At exit: the registered procedures run in order while the pools still
// run, then every pool thread ends; a post after that runs nothing.
std::atomic<bool> s_platformTestLateRan{false};

void PlatformTestLogToStderr(LogSeverity severity, const char16_t* text) {
    if (severity == LOG_SEVERITY_ERROR)
        PlatformTestWrite("log:" + PlatformTestUtf8(text) + "\n");
}

void PlatformTestProcA() {
    struct Probe {
        CEvent ran;
        static void Run(void* argument) { static_cast<Probe*>(argument)->ran.Signal(); }
    } probe;
    const bool posted = ThreadPoolPostCallback(Probe::Run, &probe);
    PlatformTestWrite(posted && probe.ran.Wait(PLATFORM_TEST_TIMEOUT_MS) ? "A" : "a");
}
void PlatformTestProcB() {
    PlatformTestWrite("B");
}
void PlatformTestProcC() {
    PlatformTestWrite("C\n");
}

void PlatformTestAfterShutdown() {
    const int32_t live = PerfGet(PERF_THREADS_LIVE);
    const std::string pools = std::to_string(PerfGet(PERF_COMPUTE_THREADS_LIVE)) + "," +
                              std::to_string(PerfGet(PERF_SOCKET_THREADS_LIVE)) + "," +
                              std::to_string(PerfGet(PERF_FILE_THREADS_LIVE));
    const unsigned listed = ThreadGetListedCount();
    PlatformShutdown();  // a second call returns at once
    const bool posted =
        ThreadPoolPostCallback([](void*) { s_platformTestLateRan.store(true); }, nullptr);
    PlatformTestWrite("live=" + std::to_string(live) + " pools=" + pools +
                      " listed=" + std::to_string(listed) + " posted=" + std::to_string(posted) +
                      " lateRan=" + std::to_string(s_platformTestLateRan.load()) + "\n");
}

[[noreturn]] void PlatformTestChildExit() {
    // Registered before the platform's own, so it runs after it.
    atexit(PlatformTestAfterShutdown);
    LogAddCallback(PlatformTestLogToStderr);
    ThreadPoolSetThreadPoolCount(THREAD_POOL_COMPUTE, 3);
    PlatformInit();
    PlatformAddShutdownProc(PlatformTestProcA);
    PlatformAddShutdownProc(PlatformTestProcB);
    PlatformAddShutdownProc(PlatformTestProcC);
    exit(0);
}

TEST(Platform, ShutdownAtExitRunsProceduresThenEndsEveryPoolThread) {
    PlatformTestFork();
    EXPECT_EXIT(PlatformTestChildExit(), ::testing::ExitedWithCode(0),
        "ABC\n.*log:PlatformInit: attempt to reinitialize after shutdown\n"
        "live=0 pools=0,0,0 listed=0 posted=0 lateRan=0\n");
}

}  // namespace
