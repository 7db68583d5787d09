// The pools of the test process itself, with their default thread counts.
// Tests that need other counts or a fresh platform are in
// PosixPlatformTest.cpp.

#include "Core/Platform/Common/ThreadPool.h"

#include "Core/Basics/Str.h"
#include "Core/Common/CoreTypes.h"
#include "Core/Platform/Common/IoConn.h"
#include "Core/Platform/Common/Mem.h"
#include "Core/Platform/Common/Perf.h"
#include "Core/Platform/Common/Time.h"
#include "Tests/AssertCatcher.h"
#include "Tests/LogCatcher.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstdio>
#include <functional>
#include <mutex>
#include <new>
#include <sched.h>
#include <set>
#include <string>
#include <sys/socket.h>
#include <unistd.h>
#include <utility>
#include <vector>

namespace {

// A limit for hung tests; a passing test goes on as soon as its condition holds.
constexpr uint32_t POOL_TEST_TIMEOUT_MS = 10000;

// Names the thread it is called on, so callbacks call it themselves.
std::u16string PoolTestCurrentName() {
    char16_t name[THREAD_NAME_CHARS];
    ThreadGetName(ThreadGetCurrentId(), THREAD_NAME_CHARS, name);
    return name;
}

// Repeats the format of CThreadPool::StartThreads: pool Compute and number 3 give
// ThreadPoolCompute03.
std::u16string PoolTestThreadName(const char16_t* pool, unsigned number) {
    char16_t name[THREAD_NAME_CHARS];
    StrPrintf(name, THREAD_NAME_CHARS, u"ThreadPool%s%02u", pool, number);
    return name;
}

// Spins until ready answers true; false only for a hung test.
bool PoolTestAwait(const std::function<bool()>& ready) {
    const uint32_t start = TimeGetMs();
    while (!ready()) {
        if (TimeGetMs() - start > POOL_TEST_TIMEOUT_MS)
            return false;
        sched_yield();
    }
    return true;
}

// Calls that record the names of the threads they ran on; the last sets done.
struct PoolTestCalls {
    // The count must equal the number of runs to come. With fewer runs done is not signalled.
    explicit PoolTestCalls(unsigned count) : remaining(count) {}

    CEvent done;
    std::mutex mutex;
    std::vector<std::u16string> names;
    std::atomic<unsigned> remaining;

    // The name is stored before the count goes down, so the list is complete when done is
    // signalled. The object must outlive all its calls.
    static void Run(void* argument) {
        PoolTestCalls& self = *static_cast<PoolTestCalls*>(argument);
        {
            std::lock_guard<std::mutex> lock(self.mutex);
            self.names.push_back(PoolTestCurrentName());
        }
        // fetch_sub returns the value before the subtraction, so the call that sees 1 is the last
        // and signals.
        if (self.remaining.fetch_sub(1) == 1)
            self.done.Signal();
    }
};

// Asks for the prefix and exactly two digits. ThreadPoolComputeWakeUpAndAPC also starts with
// ThreadPoolCompute, and the length check keeps it from passing as a pool thread.
bool PoolTestNameIsOf(const std::u16string& name, const std::u16string& prefix) {
    return name.size() == prefix.size() + 2 && name.compare(0, prefix.size(), prefix) == 0 &&
           name[prefix.size()] >= u'0' && name[prefix.size()] <= u'9' &&
           name[prefix.size() + 1] >= u'0' && name[prefix.size() + 1] <= u'9';
}

TEST(ThreadPool, CallbacksRunOnTheThreadsOfTheirPool) {
    const struct {
        const char* what;
        std::function<bool(FThreadPoolCallback, void*)> post;
        std::u16string prefix;
    } cases[] = {
        {"PostCallback", ThreadPoolPostCallback, u"ThreadPoolCompute"},
        {"PostSocketCallback", ThreadPoolPostSocketCallback, u"ThreadPoolSocket"},
        {"PostCallbackTo Compute",
         [](FThreadPoolCallback c, void* a) { return ThreadPoolPostCallbackTo(THREAD_POOL_COMPUTE, c, a); },
         u"ThreadPoolCompute"},
        {"PostCallbackTo Socket",
         [](FThreadPoolCallback c, void* a) { return ThreadPoolPostCallbackTo(THREAD_POOL_SOCKET, c, a); },
         u"ThreadPoolSocket"},
        {"PostCallbackTo File",
         [](FThreadPoolCallback c, void* a) { return ThreadPoolPostCallbackTo(THREAD_POOL_FILE, c, a); },
         u"ThreadPoolFile"},
    };
    // More than one thread takes in a batch, so the queue is visited several times.
    constexpr unsigned calls = 50;
    for (const auto& c : cases) {
        PoolTestCalls record(calls);
        for (unsigned i = 0; i < calls; ++i)
            EXPECT_TRUE(c.post(PoolTestCalls::Run, &record)) << c.what;
        ASSERT_TRUE(record.done.Wait(POOL_TEST_TIMEOUT_MS)) << c.what;
        std::lock_guard<std::mutex> lock(record.mutex);
        EXPECT_EQ(record.names.size(), calls);
        for (const std::u16string& name : record.names)
            EXPECT_TRUE(PoolTestNameIsOf(name, c.prefix)) << c.what;
    }
}

// Every pool thread counts itself live; completions show in the counter of
// their pool at the next refresh, every second.
TEST(ThreadPool, CountersFollowThreadsAndCompletions) {
    // Besides giving the count, this call starts the platform, so the live counters have something
    // to reach.
    const unsigned compute = ThreadPoolGetComputeThreadCount();
    const struct {
        unsigned live;
        int32_t count;
    } pools[] = {
        {PERF_COMPUTE_THREADS_LIVE, static_cast<int32_t>(compute)},
        {PERF_SOCKET_THREADS_LIVE, 2},
        {PERF_FILE_THREADS_LIVE, 2},
    };
    // Polled because a thread counts itself when it begins to run, which may be after the startup
    // has returned.
    for (const auto& pool : pools)
        EXPECT_TRUE(PoolTestAwait([&] { return PerfGet(pool.live) == pool.count; })) << pool.live;
    // At least, not equal: ThreadProc raises this counter and does not lower it when a thread
    // ends, so pools started earlier in the process stay in it.
    EXPECT_GE(PerfGet(PERF_COMPUTE_THREADS_STARTED), static_cast<int32_t>(compute));

    constexpr unsigned calls = 100;
    PoolTestCalls record(calls);
    for (unsigned i = 0; i < calls; ++i)
        ThreadPoolPostCallbackTo(THREAD_POOL_FILE, PoolTestCalls::Run, &record);
    ASSERT_TRUE(record.done.Wait(POOL_TEST_TIMEOUT_MS));
    // The File pool gets no ticks, so its count comes from posted records. The 100 calls may fall
    // on both sides of a refresh, so the test asks for more than 0 and not for 100.
    EXPECT_TRUE(PoolTestAwait([] { return PerfGet(PERF_FILE_COMPLETIONS) > 0; }));
}

// The pending counters count a callback until it has returned; a call
// posted to a pool by number is not counted.
TEST(ThreadPool, PendingCountersHoldWhileACallbackRuns) {
    // Holds a pool thread inside a callback: entered tells the test that the callback runs, and
    // release lets it return.
    struct Blocker {
        CEvent entered;
        CEvent release;
        static void Run(void* argument) {
            Blocker& self = *static_cast<Blocker*>(argument);
            self.entered.Signal();
            // Limited, so a test that fails before the release does not hold the pool thread for
            // good.
            self.release.Wait(POOL_TEST_TIMEOUT_MS);
        }
    };
    const struct {
        std::function<bool(FThreadPoolCallback, void*)> post;
        unsigned counter;
        int32_t counted;
    } cases[] = {
        {ThreadPoolPostCallback, PERF_COMPUTE_CALLBACKS_PENDING, 1},
        {ThreadPoolPostSocketCallback, PERF_SOCKET_CALLBACKS_PENDING, 1},
        {[](FThreadPoolCallback c, void* a) { return ThreadPoolPostCallbackTo(THREAD_POOL_COMPUTE, c, a); },
         PERF_COMPUTE_CALLBACKS_PENDING, 0},
    };
    // An uncounted call may still be leaving its wait when the test goes on,
    // so the blockers outlive the test.
    static Blocker s_blockers[arrsize(cases)];
    for (unsigned i = 0; i < arrsize(cases); ++i) {
        const auto& c = cases[i];
        Blocker& blocker = s_blockers[i];
        // The blockers are static, so their events may still carry the state of an earlier run of
        // this test.
        blocker.entered.Reset();
        blocker.release.Reset();
        ThreadPoolGetComputeThreadCount();  // starts the platform
        // The test compares with this value instead of 0, as the counter belongs to the whole
        // process.
        const int32_t before = PerfGet(c.counter);
        ASSERT_TRUE(c.post(Blocker::Run, &blocker));
        ASSERT_TRUE(blocker.entered.Wait(POOL_TEST_TIMEOUT_MS));
        // The callback has begun and cannot return yet, so a counted post shows as exactly one
        // more and an uncounted one as no change.
        EXPECT_EQ(PerfGet(c.counter), before + c.counted);
        blocker.release.Signal();
        // The pool thread counts down after the callback returns, slightly later than the release,
        // so the value is awaited.
        EXPECT_TRUE(PoolTestAwait([&] { return PerfGet(c.counter) == before; }));
    }
}

// Three calls in a row: every Compute thread runs each of them once, and
// afterwards the runner has left the worker procedures.
TEST(ThreadPool, RunOnEachComputeThreadRunsOncePerThread) {
    const unsigned threads = ThreadPoolGetComputeThreadCount();
    ASSERT_GE(threads, 1u);
    constexpr unsigned rounds = 3;
    struct Round {
        PoolTestCalls* calls;
        std::mutex* mutex;
        std::multiset<uint32_t>* ids;
    };
    // One counter for all rounds: six Compute threads make 3 * 6 = 18 runs before done is
    // signalled.
    PoolTestCalls calls(rounds * threads);
    std::mutex mutex;
    // A multiset keeps repeated thread ids, so a thread that ran a round twice would show in its
    // size.
    std::multiset<uint32_t> ids[rounds];
    Round round[rounds];
    for (unsigned r = 0; r < rounds; ++r) {
        // The records stay in this array until the wait below is over, because the posted calls
        // hold their addresses.
        round[r] = {&calls, &mutex, &ids[r]};
        ThreadPoolRunOnEachComputeThread(
            [](void* argument) {
                Round& self = *static_cast<Round*>(argument);
                {
                    std::lock_guard<std::mutex> lock(*self.mutex);
                    self.ids->insert(ThreadGetCurrentId());
                }
                // Comes after the insert, so all ids are in place when the last run signals done.
                PoolTestCalls::Run(self.calls);
            },
            &round[r]);
    }
    ASSERT_TRUE(calls.done.Wait(POOL_TEST_TIMEOUT_MS));
    std::lock_guard<std::mutex> lock(mutex);
    for (unsigned r = 0; r < rounds; ++r) {
        EXPECT_EQ(ids[r].size(), threads);
        // Together with the size check above this proves one run per thread: as many runs as
        // threads, and as many different ids.
        EXPECT_EQ(std::set<uint32_t>(ids[r].begin(), ids[r].end()).size(), threads) << r;
    }
    std::set<std::u16string> names(calls.names.begin(), calls.names.end());
    EXPECT_EQ(names.size(), threads);
    // Thread numbers run from 1 without gaps, so the names do too.
    for (unsigned number = 1; number <= threads; ++number)
        EXPECT_EQ(names.count(PoolTestThreadName(u"Compute", number)), 1u) << number;
    // The thread that takes the last open call removes the runner before it makes that call. So
    // once done is signalled there is nothing left to remove, and the result is 0.
    EXPECT_EQ(WorkerProcRemove(ThreadPoolRunEachCallbacks), 0u);
}

// 0 means that no thread has reported yet; pool threads are numbered from 1.
std::atomic<unsigned> s_poolTestWorkerNumber{0};
std::u16string s_poolTestWorkerName;
CEvent s_poolTestWorkerCalled(false, true);

uint32_t PoolTestWorkerProc(unsigned threadNumber) {
    unsigned none = 0;
    // The exchange from 0 succeeds for the first caller alone, so the name has one writer even
    // when several Compute threads run the procedure at once.
    if (s_poolTestWorkerNumber.compare_exchange_strong(none, threadNumber)) {
        // Written before the signal, since the test reads the name after its wait.
        s_poolTestWorkerName = PoolTestCurrentName();
        s_poolTestWorkerCalled.Signal();
    }
    return WORKER_PROC_NO_LIMIT;
}

TEST(ThreadPool, WorkerProceduresRunOnComputeThreadsWithTheirNumbers) {
    const unsigned threads = ThreadPoolGetComputeThreadCount();
    // Clears the number of an earlier run, which would keep the procedure from reporting again.
    s_poolTestWorkerNumber.store(0);
    ASSERT_EQ(WorkerProcAdd(PoolTestWorkerProc), 1u);
    // The next tick wakes a Compute thread, which runs the procedures.
    const bool called = s_poolTestWorkerCalled.Wait(POOL_TEST_TIMEOUT_MS);
    // Removed before the result of the wait is asserted, so a failure does not leave the procedure
    // registered for later tests.
    EXPECT_EQ(WorkerProcRemove(PoolTestWorkerProc), 1u);
    ASSERT_TRUE(called);
    const unsigned number = s_poolTestWorkerNumber.load();
    EXPECT_GE(number, 1u);
    EXPECT_LE(number, threads);
    // Ties the number passed to the procedure to the one in the thread's name: number 3 must come
    // from ThreadPoolCompute03.
    EXPECT_EQ(s_poolTestWorkerName, PoolTestThreadName(u"Compute", number));
}

TEST(ThreadPool, QueuedApcRunsOnTheWakeUpThread) {
    PoolTestCalls calls(2);
    ThreadQueueApc(PoolTestCalls::Run, &calls);
    ThreadQueueApc(PoolTestCalls::Run, &calls);
    ASSERT_TRUE(calls.done.Wait(POOL_TEST_TIMEOUT_MS));
    std::lock_guard<std::mutex> lock(calls.mutex);
    // Both calls must report the wake-up thread, which runs them inside its alertable wait and not
    // on a pool thread.
    EXPECT_EQ(calls.names, (std::vector<std::u16string>(2, u"ThreadPoolComputeWakeUpAndAPC")));
}

TEST(ThreadPool, MissingCallbacksAndBadPoolsAssert) {
    // Collects the assert texts and lets the calls go on, so the early returns behind the asserts
    // are tested as well.
    CAssertCatcher catcher;
    EXPECT_FALSE(ThreadPoolPostCallback(nullptr, nullptr));
    EXPECT_FALSE(ThreadPoolPostSocketCallback(nullptr, nullptr));
    EXPECT_FALSE(ThreadPoolPostCallbackTo(THREAD_POOL_FILE, nullptr, nullptr));
    ThreadPoolRunOnEachComputeThread(nullptr, nullptr);
    ThreadQueueApc(nullptr, nullptr);
    // One text for each of the five calls above, holding the asserted expression.
    EXPECT_EQ(catcher.Texts(), std::vector<std::string>(5, "callback"));
    catcher.Clear();
    // The pool number is checked before anything is posted, so the null arguments here are not
    // used.
    EXPECT_FALSE(ThreadPoolPostCallbackTo(THREAD_POOLS, PoolTestCalls::Run, nullptr));
    EXPECT_FALSE(ThreadPoolPostCompletion(THREAD_POOLS, nullptr, nullptr, 0));
    EXPECT_EQ(catcher.Texts(), std::vector<std::string>(2, "pool < THREAD_POOLS"));
    // Numbers just outside the range on both sides: 0, which wraps in the check, and one past the
    // maximum. They return without an assert.
    EXPECT_EQ(ThreadPoolRunEachCallbacks(0), WORKER_PROC_NO_LIMIT);
    EXPECT_EQ(ThreadPoolRunEachCallbacks(THREAD_POOL_MAX_THREAD_COUNT + 1), WORKER_PROC_NO_LIMIT);
}

TEST(ThreadPool, ThreadCountIsRequestedOrFromTheProcessorCount) {
    const struct {
        unsigned pool;
        unsigned requested;
        unsigned processors;
        unsigned count;
        // Null when no message is expected.
        const char16_t* log;
    } cases[] = {
        {THREAD_POOL_COMPUTE, 0, 4, 6, nullptr},
        {THREAD_POOL_SOCKET, 0, 4, 2, nullptr},
        {THREAD_POOL_FILE, 0, 4, 2, nullptr},
        {THREAD_POOL_COMPUTE, 0, 1, 3, nullptr},
        {THREAD_POOL_COMPUTE, 0, 62, 64, nullptr},
        {THREAD_POOL_COMPUTE, 0, 63, 64, u"Number of cores is capped at 64 (requested 65)"},
        {THREAD_POOL_SOCKET, 0, 200, 2, nullptr},
        {THREAD_POOL_COMPUTE, 1, 16, 1, nullptr},
        {THREAD_POOL_FILE, 64, 4, 64, nullptr},
    };
    // The rows around the cap matter most: 62 processors give exactly 64 and no message, 63 give
    // 65, which is cut to 64 and logged. With 200 processors the Socket pool still gets 2, as its
    // default does not depend on them.
    for (const auto& c : cases) {
        // A new catcher for each row, so a message from one row is not counted for the next.
        CLogCatcher log;
        EXPECT_EQ(ThreadPoolCalcThreadCount(c.pool, c.requested, c.processors), c.count);
        const std::vector<std::u16string> expected =
            c.log ? std::vector<std::u16string>{c.log} : std::vector<std::u16string>{};
        EXPECT_EQ(log.Texts(LOG_SEVERITY_PERF), expected);
    }
    EXPECT_GE(ThreadPoolGetProcessorCount(), 1u);
}

// A connection whose completions record where they ran.
class CPoolTestConn final : public Platform::CIoConn {
public:
    explicit CPoolTestConn(int handle) : CIoConn(handle) {}
    ~CPoolTestConn() override = default;

    CEvent completed;
    std::u16string threadName;
    uint32_t bytes = 0;
    Platform::IoOp* op = nullptr;

protected:
    // Called on the pool thread that took the completion. The signal comes last because the test
    // reads the other fields after its wait.
    uint32_t OnComplete(Platform::IoOp* completedOp, uint32_t completedBytes) override {
        threadName = PoolTestCurrentName();
        bytes = completedBytes;
        op = completedOp;
        completed.Signal();
        return 0;  // the test frees the operation
    }
    void OnIoIdle() override {}
};

// A pipe and a regular file must go to the File pool and a socket to the Socket pool, and the
// completion must arrive there with its operation and byte count unchanged.
TEST(ThreadPool, BindChoosesThePoolAndCompletionsRunThere) {
    int pipeEnds[2];
    ASSERT_EQ(pipe(pipeEnds), 0);
    int socketEnds[2];
    ASSERT_EQ(socketpair(AF_UNIX, SOCK_STREAM, 0, socketEnds), 0);
    FILE* file = tmpfile();
    ASSERT_TRUE(file);
    const struct {
        const char* what;
        int handle;
        unsigned pool;
        const char16_t* prefix;
    } cases[] = {
        {"pipe", pipeEnds[0], THREAD_POOL_FILE, u"ThreadPoolFile"},
        {"file", fileno(file), THREAD_POOL_FILE, u"ThreadPoolFile"},
        {"socket", socketEnds[0], THREAD_POOL_SOCKET, u"ThreadPoolSocket"},
    };
    for (const auto& c : cases) {
        CPoolTestConn conn(c.handle);
        ASSERT_NE(ThreadPoolBind(&conn), 0) << c.what;
        EXPECT_EQ(conn.GetThreadPool(), c.pool) << c.what;
        void* block = MEM_ALLOC(MEM_ARENA_DEFAULT, sizeof(Platform::IoOp), MEM_CATEGORY_IO);
        // Built in memory from MEM_ALLOC and given back with IoOpFree.
        Platform::IoOp* op = new (block) Platform::IoOp(0, Platform::IO_OP_KIND_IO);
        // The byte count is made up: no input or output takes place, the number just has to come
        // out again in OnComplete.
        conn.Post(op, 1234);
        ASSERT_TRUE(conn.completed.Wait(POOL_TEST_TIMEOUT_MS)) << c.what;
        EXPECT_TRUE(PoolTestNameIsOf(conn.threadName, c.prefix)) << c.what;
        EXPECT_EQ(conn.bytes, 1234u);
        EXPECT_EQ(conn.op, op);
        Platform::IoOpFree(op);
    }
    // fstat fails on -1, so the bind returns 0 before it sets a pool, and the connection still
    // shows THREAD_POOLS for none.
    CPoolTestConn closed(-1);
    EXPECT_EQ(ThreadPoolBind(&closed), 0);
    EXPECT_EQ(closed.GetThreadPool(), THREAD_POOLS);
    // Also closes the descriptor that fileno returned, so the loop below has just the pipe and
    // socket ends to close.
    fclose(file);
    for (int end : {pipeEnds[0], pipeEnds[1], socketEnds[0], socketEnds[1]})
        close(end);
}

}  // namespace
