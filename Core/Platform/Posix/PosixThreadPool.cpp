// The three thread pools. Each pool's completion port is a queue of
// operation records under a mutex and condition variable; its threads take
// up to eight records at a time. A wake-up thread ticks the Compute pool,
// refreshes the pool counters every second and runs the calls queued to it
// with ThreadQueueApc.

#include "Core/Platform/Common/ThreadPool.h"

#include "Core/Basics/Str.h"
#include "Core/Collections/Array.h"
#include "Core/Common/Assert.h"
#include "Core/Common/CoreTypes.h"
#include "Core/Platform/Common/IoConn.h"
#include "Core/Platform/Common/Log.h"
#include "Core/Platform/Common/Mem.h"
#include "Core/Platform/Common/Perf.h"
#include "Core/Platform/Common/Platform.h"
#include "Core/Platform/Common/Time.h"

#include <cerrno>
#include <new>
#include <sched.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

enum : uint32_t {
    THREAD_POOL_OP_TICK,        // only wakes a Compute thread, so the worker procedures run
    THREAD_POOL_OP_WAKE_ALL,    // every live thread of the pool takes one at the same time
    THREAD_POOL_OP_CALLBACK,
    THREAD_POOL_OP_COMPLETION,  // a connection's completed operation
};

// Also the size of the batch a thread takes off the queue at once. It runs the whole batch before
// it looks at the queue or its stop flag again, so up to seven records can wait behind one slow
// callback.
constexpr unsigned THREAD_POOL_TAKE_MAX = 8;
// An idle Socket or File thread comes back from its wait after this time and rechecks its stop
// flag.
constexpr uint32_t THREAD_POOL_IO_WAIT_MS = 1000;
constexpr uint32_t THREAD_POOL_WAKE_ALL_WAIT_MS = 1000;
constexpr uint32_t THREAD_POOL_TICK_MS = 40;
// 25 ticks of 40 ms make the one-second refresh period, so a change to either number also changes
// what the completion counters measure.
constexpr unsigned THREAD_POOL_TICKS_PER_REFRESH = 25;
constexpr uint32_t THREAD_POOL_BUSY_RESET_MS = 60000;
constexpr uint32_t THREAD_POOL_SHUTDOWN_WAIT_MS = 10000;
constexpr uint32_t THREAD_POOL_SHUTDOWN_POLL_MS = 10;
// Has to be a power of two: the ring finds its slots with a mask of capacity - 1, and Grow only
// doubles.
constexpr unsigned THREAD_POOL_FIRST_QUEUE_SIZE = 64;

// Indexed by pool number, like s_threadPoolPerfIds and s_threadPools, so the order here must match
// the THREAD_POOL_ constants.
const char16_t* const s_threadPoolNames[THREAD_POOLS] = {u"Compute", u"Socket", u"File"};

// Counters of each pool: live threads, started threads, completions of the
// last second.
struct ThreadPoolPerfIds {
    unsigned live;
    unsigned started;
    unsigned completions;
};
constexpr ThreadPoolPerfIds s_threadPoolPerfIds[THREAD_POOLS] = {
    {PERF_COMPUTE_THREADS_LIVE, PERF_COMPUTE_THREADS_STARTED, PERF_COMPUTE_COMPLETIONS},
    {PERF_SOCKET_THREADS_LIVE, PERF_SOCKET_THREADS_STARTED, PERF_SOCKET_COMPLETIONS},
    {PERF_FILE_THREADS_LIVE, PERF_FILE_THREADS_STARTED, PERF_FILE_COMPLETIONS},
};

// One record of a pool's queue.
struct ThreadPoolOp {
    uint32_t type;
    uint32_t bytes;                 // completion: byte count
    unsigned perf;                  // callback: pending counter, or PERF_COUNTERS
    FThreadPoolCallback callback;
    void* argument;
    Platform::CIoConn* conn;        // completion
    Platform::IoOp* op;             // completion
};

// A completion port: a queue that never makes a poster wait.
class CThreadPoolQueue {
public:
    CThreadPoolQueue() {
        pthread_mutex_init(&m_mutex, nullptr);
        pthread_condattr_t attr;
        pthread_condattr_init(&attr);
        // Timed waits on this condition are measured on the monotonic clock, so a change of the
        // system time does not stretch or cut them. The deadline from SyncDeadline has to be on
        // the same clock.
        pthread_condattr_setclock(&attr, CLOCK_MONOTONIC);
        pthread_cond_init(&m_cond, &attr);
        pthread_condattr_destroy(&attr);
    }
    ~CThreadPoolQueue() {
        MemFree(m_ring);
        pthread_cond_destroy(&m_cond);
        pthread_mutex_destroy(&m_mutex);
    }
    CThreadPoolQueue(const CThreadPoolQueue&) = delete;
    CThreadPoolQueue& operator=(const CThreadPoolQueue&) = delete;

    // Writes behind the newest record, wrapping with the mask: with capacity 64, head 60 and 10
    // records queued, the slot is 70 & 63 = 6. The waiter count changes under the same mutex, so a
    // thread about to wait is either counted here or sees the new record.
    void Post(const ThreadPoolOp& op) {
        pthread_mutex_lock(&m_mutex);
        // Also true for the first post, when both are 0, so the mask below is not used without a
        // ring.
        if (m_count == m_capacity)
            Grow();
        m_ring[(m_head + m_count) & (m_capacity - 1)] = op;
        ++m_count;
        if (m_waiters)
            pthread_cond_signal(&m_cond);
        pthread_mutex_unlock(&m_mutex);
    }

    // Takes up to `max` records, waiting up to ms milliseconds
    // (SYNC_WAIT_INFINITE: no limit) for the first.
    unsigned Take(ThreadPoolOp* ops, unsigned max, uint32_t ms) {
        pthread_mutex_lock(&m_mutex);
        // With ms 0 this is a poll: it takes what is there and returns at once, possibly with 0.
        if (!m_count && ms) {
            const bool infinite = ms == SYNC_WAIT_INFINITE;
            // Computed once before the loop, so wake-ups that find the queue empty do not extend
            // the total wait.
            const timespec deadline = infinite ? timespec{} : SyncDeadline(ms);
            ++m_waiters;
            // Rechecked after each wake-up, because another thread may have taken the record first
            // and a condition variable can also wake without a signal.
            while (!m_count) {
                const int rc = infinite ? pthread_cond_wait(&m_cond, &m_mutex)
                                        : pthread_cond_timedwait(&m_cond, &m_mutex, &deadline);
                // A timeout still goes on to the copy below, which takes a record that arrived at
                // the last moment or returns 0.
                if (rc == ETIMEDOUT)
                    break;
            }
            --m_waiters;
        }
        const unsigned taken = m_count < max ? m_count : max;
        for (unsigned i = 0; i < taken; ++i)
            ops[i] = m_ring[(m_head + i) & (m_capacity - 1)];
        m_head = (m_head + taken) & (m_capacity ? m_capacity - 1 : 0);
        m_count -= taken;
        // Posts wake one waiter each; what this thread left is for another.
        if (m_count && m_waiters)
            pthread_cond_signal(&m_cond);
        pthread_mutex_unlock(&m_mutex);
        return taken;
    }

private:
    // Called with the mutex held and the ring full. Copies the records in queue order to the start
    // of the new ring, which is why the head goes back to 0: from a full ring of 64 with head 60,
    // slots 60 to 63 become 0 to 3 and slots 0 to 59 become 4 to 63.
    void Grow() {
        const unsigned capacity = m_capacity ? m_capacity * 2 : THREAD_POOL_FIRST_QUEUE_SIZE;
        ThreadPoolOp* ring = static_cast<ThreadPoolOp*>(MEM_ALLOC(
            MEM_ARENA_DEFAULT, capacity * sizeof(ThreadPoolOp), MEM_CATEGORY_THREADING));
        for (unsigned i = 0; i < m_count; ++i)
            ring[i] = m_ring[(m_head + i) & (m_capacity - 1)];
        MemFree(m_ring);
        m_ring = ring;
        m_capacity = capacity;
        m_head = 0;
    }

    // Guards all the fields below.
    pthread_mutex_t m_mutex;
    pthread_cond_t m_cond;
    ThreadPoolOp* m_ring = nullptr;
    unsigned m_capacity = 0;  // a power of two
    // Slot of the oldest record.
    unsigned m_head = 0;
    unsigned m_count = 0;
    // Threads inside the wait loop of Take; while it is 0, Post skips the signal.
    unsigned m_waiters = 0;
};

class CThreadPool;

// State of one pool thread, shared between that thread, the refresh on the wake-up thread and
// StopThreads. A number of 0 marks a slot without a thread.
struct ThreadPoolThreadRecord {
    CThreadPool* pool;
    IThread* thread;
    unsigned number;                 // from 1
    volatile uint32_t completions;   // since the last refresh
    volatile uint32_t longestMs;     // longest worker-procedure pass since the last refresh
    // Covers the worker procedures alone; a thread running a queued callback does not show as
    // busy.
    volatile uint32_t busy;          // running worker procedures
    volatile uint32_t stop;
};

// Owns its queue and one reference to each thread. StartThreads comes first, and StopThreads must
// come before the destructor, because the threads work on the queue and the records inside this
// object. They hold its address, so it cannot be copied.
class CThreadPool {
public:
    CThreadPool(unsigned type, unsigned threadCount);
    CThreadPool(const CThreadPool&) = delete;
    CThreadPool& operator=(const CThreadPool&) = delete;

    unsigned GetThreadCount() const { return m_threadCount; }
    // False once the pool is closing.
    bool Post(const ThreadPoolOp& op);
    void StartThreads();
    // Stops and releases every thread; records still queued are dropped.
    void StopThreads();
    void RefreshStats();

private:
    static uint32_t ThreadProc(IThreadContext* context, void* argument);
    void TakeCompletions(ThreadPoolThreadRecord& record, Platform::CThread* thread, uint32_t ms);
    void RunOp(const ThreadPoolOp& op);
    void WakeAll();

    const unsigned m_type;
    const ThreadPoolPerfIds m_perf;
    const unsigned m_threadCount;
    CThreadPoolQueue m_queue;
    CEvent m_wakeAllSignal{false, true};
    // Threads now inside WakeAll.
    volatile int32_t m_wakeAllCount = 0;
    // Set by StopThreads and not cleared again. It stops Post, but not the records that
    // StopThreads and WakeAll put straight into m_queue.
    volatile uint32_t m_closing = 0;
    // Start of the current period for m_busyMax. Both are used by RefreshStats on the wake-up
    // thread, so they have no lock.
    uint32_t m_busyResetTime;
    int32_t m_busyMax = 0;
    ThreadPoolThreadRecord m_threads[THREAD_POOL_MAX_THREAD_COUNT] = {};
};

// A procedure that every Compute thread whose bit is still set runs once.
struct ThreadPoolEachCall {
    FThreadPoolCallback callback;
    void* argument;
    // Bit number - 1 stands for a thread, so 64 bits limit how many threads a pool can have.
    uint64_t threadMask;
};

// Read when the pools start, so a count set later has no effect on running pools. Shutdown does
// not clear it.
unsigned s_threadPoolCountSpecified[THREAD_POOLS];  // 0: the default count
std::atomic<CThreadPool*> s_threadPools[THREAD_POOLS];
std::atomic<uint32_t> s_threadPoolStarted{0};
// Under the thread-list lock: the wake-up thread and the calls that every
// Compute thread is still to run.
Platform::CThread* s_threadPoolWakeUp = nullptr;
// Built before the modules' own static initialisers run.
__attribute__((init_priority(104))) TFArray<ThreadPoolEachCall> s_threadPoolEachCalls;

// The flag is the last thing ThreadPoolStartup sets and the last thing ThreadPoolShutdown clears,
// so a call after a shutdown goes to PlatformInit again.
void ThreadPoolEnsureStarted() {
    if (!s_threadPoolStarted.load())
        PlatformInit();
}

// Posts to a running pool; false when it is not running.
bool ThreadPoolPostOp(unsigned pool, const ThreadPoolOp& op) {
    // The pool number is used as an index unchecked; callers that get it from outside compare it
    // with THREAD_POOLS first.
    CThreadPool* target = s_threadPools[pool].load();
    return target && target->Post(op);
}

bool ThreadPoolPostCallbackCounted(unsigned pool, FThreadPoolCallback callback, void* argument,
                                   unsigned perf) {
    ASSERT(callback);
    if (!callback)
        return false;
    ThreadPoolEnsureStarted();
    // Counted before the post, because a pool thread may run the callback and count it down before
    // Post returns here. A refused post is taken back below.
    if (perf != PERF_COUNTERS)
        PerfIncrement(perf);
    const ThreadPoolOp op{THREAD_POOL_OP_CALLBACK, 0, perf, callback, argument, nullptr, nullptr};
    if (ThreadPoolPostOp(pool, op))
        return true;
    if (perf != PERF_COUNTERS)
        PerfDecrement(perf);
    return false;
}

// For ticks and wake-all records, which carry nothing but their type.
ThreadPoolOp ThreadPoolMakeOp(uint32_t type) {
    return {type, 0, PERF_COUNTERS, nullptr, nullptr, nullptr, nullptr};
}

CThreadPool::CThreadPool(unsigned type, unsigned threadCount)
    : m_type(type),
      m_perf(s_threadPoolPerfIds[type]),
      m_threadCount(threadCount),
      m_busyResetTime(TimeGetMs()) {
    // Slots past threadCount keep number 0, which ends the loop in StartThreads. The count must
    // not exceed the array; ThreadPoolCalcThreadCount caps it.
    for (unsigned i = 0; i < threadCount; ++i) {
        m_threads[i].pool = this;
        m_threads[i].number = i + 1;
    }
}

// True means queued, not run: a record still in the queue when the threads stop is not executed.
bool CThreadPool::Post(const ThreadPoolOp& op) {
    if (m_closing)
        return false;
    m_queue.Post(op);
    return true;
}

void CThreadPool::StartThreads() {
    // One MiB less one page: with 4096-byte pages, 1048576 - 4096 = 1044480 bytes.
    const unsigned computeStack = (1u << 20) - static_cast<unsigned>(sysconf(_SC_PAGESIZE));
    for (ThreadPoolThreadRecord& record : m_threads) {
        if (!record.number)
            break;
        char16_t name[THREAD_NAME_CHARS];
        // Gives names such as ThreadPoolCompute01.
        StrPrintf(name, arrsize(name), u"ThreadPool%s%02u", s_threadPoolNames[m_type],
                  record.number);
        // The new thread may run before record.thread is written; ThreadProc works with its
        // context argument and does not read that field.
        ThreadCreateWithStack(ThreadProc, &record, name,
                              m_type == THREAD_POOL_COMPUTE ? computeStack : 0, &record.thread);
    }
}

void CThreadPool::StopThreads() {
    // Closing comes first so that no more work is accepted, and the stop flags come before the
    // wake-up, so a thread woken by it finds its flag set when it returns to its loop.
    AtomicSet(&m_closing, 1u);
    for (ThreadPoolThreadRecord& record : m_threads)
        AtomicSet(&record.stop, 1u);
    // Goes straight to the queue, since Post refuses records by now.
    m_queue.Post(ThreadPoolMakeOp(THREAD_POOL_OP_WAKE_ALL));
    for (ThreadPoolThreadRecord& record : m_threads) {
        if (!record.thread)
            continue;
        record.thread->Stop();
        record.thread->Release();
        record.thread = nullptr;
    }
}

// Socket and File threads loop over the queue alone. Compute threads run the worker procedures
// after every take, and the result of WorkerProcRun limits the next wait.
uint32_t CThreadPool::ThreadProc(IThreadContext* context, void* argument) {
    ThreadPoolThreadRecord& record = *static_cast<ThreadPoolThreadRecord*>(argument);
    CThreadPool& pool = *record.pool;
    Platform::CThread* thread = static_cast<Platform::CThread*>(context);
    PerfIncrement(pool.m_perf.live);
    PerfIncrement(pool.m_perf.started);
    const bool compute = pool.m_type == THREAD_POOL_COMPUTE;
    // A Compute thread's first take does not wait, so its first pass over the worker procedures
    // comes right after it starts.
    uint32_t limit = compute ? 0 : THREAD_POOL_IO_WAIT_MS;
    while (!record.stop) {
        pool.TakeCompletions(record, thread, limit);
        if (!compute)
            continue;
        AtomicSet(&record.busy, 1u);
        const uint32_t start = TimeGetMs();
        limit = WorkerProcRun(record.number);
        // The unsigned difference stays right when the millisecond clock wraps: from 0xFFFFFFF0 to
        // 0x10 is 32 ms.
        const uint32_t elapsed = TimeGetMs() - start;
        AtomicSet(&record.busy, 0u);
        if (elapsed > record.longestMs)
            AtomicSet(&record.longestMs, elapsed);
    }
    // WakeAll compares its arrivals with this counter, so an ending thread must leave it or the
    // others would go on waiting for it.
    PerfDecrement(pool.m_perf.live);
    return 0;
}

void CThreadPool::TakeCompletions(ThreadPoolThreadRecord& record, Platform::CThread* thread,
                                  uint32_t ms) {
    ThreadPoolOp ops[THREAD_POOL_TAKE_MAX];
    // The wait marks enclose the queue wait alone; the records run after LeaveWait.
    thread->EnterWait();
    const unsigned taken = m_queue.Take(ops, arrsize(ops), ms);
    thread->LeaveWait();
    for (unsigned i = 0; i < taken; ++i)
        RunOp(ops[i]);
    // Counts all records taken, so ticks and wake-all records are part of a pool's completions
    // too.
    AtomicAdd(&record.completions, taken);
}

void CThreadPool::RunOp(const ThreadPoolOp& op) {
    switch (op.type) {
        case THREAD_POOL_OP_TICK:
            break;
        case THREAD_POOL_OP_WAKE_ALL:
            WakeAll();
            break;
        case THREAD_POOL_OP_CALLBACK:
            TelemetryZoneEnter(0, "ThreadPoolOpCallback");
            op.callback(op.argument);
            TelemetryZoneLeave();
            // Counted down after the return, so the pending counter includes callbacks that are
            // still running.
            if (op.perf != PERF_COUNTERS)
                PerfDecrement(op.perf);
            break;
        case THREAD_POOL_OP_COMPLETION:
            // A record without an operation does nothing beyond waking the thread.
            if (op.op)
                op.conn->Complete(op.op, op.bytes);
            break;
        default:
            ASSERT_SWITCH_DEFAULT(op.type);
            break;
    }
}

// A barrier: the last live thread to arrive goes on at once, and each one
// released releases the next.
void CThreadPool::WakeAll() {
    int32_t arrived = AtomicIncrement(&m_wakeAllCount);
    while (arrived < PerfGet(m_perf.live)) {
        // Posted before the wait, since a waiting thread takes no records itself and another one
        // has to be brought in.
        m_queue.Post(ThreadPoolMakeOp(THREAD_POOL_OP_WAKE_ALL));
        if (m_wakeAllSignal.Wait(THREAD_POOL_WAKE_ALL_WAIT_MS))
            break;
        // After a timeout the thread takes itself out and arrives again, then compares with the
        // live count of that moment, which is lower if threads have ended.
        AtomicDecrement(&m_wakeAllCount);
        arrived = AtomicIncrement(&m_wakeAllCount);
    }
    if (AtomicDecrement(&m_wakeAllCount))
        m_wakeAllSignal.Signal();
}

// Runs on the wake-up thread. The exchange with 0 reads and restarts a thread's figures in one
// step, so completions added meanwhile fall into the next period. Unused slots contribute zeros.
void CThreadPool::RefreshStats() {
    int32_t completions = 0;
    int32_t busy = 0;
    uint32_t longest = 0;
    for (ThreadPoolThreadRecord& record : m_threads) {
        completions += static_cast<int32_t>(AtomicSet(&record.completions, 0u));
        busy += record.busy ? 1 : 0;
        const uint32_t pass = AtomicSet(&record.longestMs, 0u);
        if (pass > longest)
            longest = pass;
    }
    PerfSet(m_perf.completions, completions);
    if (m_type != THREAD_POOL_COMPUTE)
        return;
    PerfSet(PERF_COMPUTE_THREADS_BUSY, busy);
    const uint32_t now = TimeGetMs();
    // The signed difference works across a wrap of the clock. The maximum starts anew about once a
    // minute, from the current sample.
    if (static_cast<int32_t>(now - m_busyResetTime) > static_cast<int32_t>(THREAD_POOL_BUSY_RESET_MS)) {
        m_busyResetTime = now;
        m_busyMax = 0;
    }
    if (busy > m_busyMax)
        m_busyMax = busy;
    PerfSet(PERF_COMPUTE_THREADS_BUSY_MAX, m_busyMax);
    // A thread still busy may be in a pass longer than any finished one.
    if (longest || !busy)
        PerfSet(PERF_WORKER_PROC_LONGEST_MS, static_cast<int32_t>(longest));
}

uint32_t ThreadPoolWakeUpProc(IThreadContext* context, void*) {
    for (;;) {
        for (unsigned tick = 0; tick < THREAD_POOL_TICKS_PER_REFRESH; ++tick) {
            // Calls queued meanwhile run inside the wait; those left at the
            // stop request run at the thread's end.
            if (context->WaitAlertable(THREAD_POOL_TICK_MS) == THREAD_WAIT_STOP)
                return 0;
            ThreadPoolPostOp(THREAD_POOL_COMPUTE, ThreadPoolMakeOp(THREAD_POOL_OP_TICK));
        }
        // ThreadPoolShutdown stops this thread before it starts to take the pools down.
        for (std::atomic<CThreadPool*>& slot : s_threadPools) {
            if (CThreadPool* pool = slot.load())
                pool->RefreshStats();
        }
    }
}

uint64_t ThreadPoolAllThreadsMask(unsigned count) {
    // A shift by 64 is undefined in C++, so a full mask is a case of its own. Six threads give
    // 0x3F.
    return count >= 64 ? ~uint64_t(0) : (uint64_t(1) << count) - 1;
}

}  // namespace

unsigned ThreadPoolGetProcessorCount() {
    // Worked out on the first call and then kept, so later changes of the affinity are not seen.
    static const unsigned s_processorCount = [] {
        cpu_set_t set;
        CPU_ZERO(&set);
        // Counts the processors the calling thread may run on: pinned to 4 of 16, it gets 4. The
        // call fails when the kernel's mask is larger than cpu_set_t, and then the online count is
        // used.
        if (!sched_getaffinity(0, sizeof(set), &set) && CPU_COUNT(&set) > 0)
            return static_cast<unsigned>(CPU_COUNT(&set));
        const int64_t online = sysconf(_SC_NPROCESSORS_ONLN);
        // sysconf returns -1 on failure, which becomes 1 here.
        return online > 0 ? static_cast<unsigned>(online) : 1u;
    }();
    return s_processorCount;
}

unsigned ThreadPoolCalcThreadCount(unsigned pool, unsigned requested, unsigned processorCount) {
    unsigned count = requested;
    if (!count)
        count = pool == THREAD_POOL_COMPUTE ? processorCount + 2 : 2;
    // Reached with 0 only if processorCount + 2 wraps.
    if (!count)
        count = 1;
    // Applies to requested and default counts alike: 63 processors give 65, which is logged and
    // cut to 64.
    if (count > THREAD_POOL_MAX_THREAD_COUNT) {
        LogMsg(LOG_SEVERITY_PERF, "Number of cores is capped at %d (requested %u)",
               static_cast<int>(THREAD_POOL_MAX_THREAD_COUNT), count);
        count = THREAD_POOL_MAX_THREAD_COUNT;
    }
    return count;
}

// Call it before the pools start, at most once for a pool. A count of 0 is asserted against
// because 0 stands for the default.
void ThreadPoolSetThreadPoolCount(unsigned pool, unsigned count) {
    ASSERT(count);
    ASSERT(pool < THREAD_POOLS);
    if (pool >= THREAD_POOLS)
        return;
    ASSERT(!s_threadPoolCountSpecified[pool]);
    if (count > THREAD_POOL_MAX_THREAD_COUNT) {
        LogMsg(LOG_SEVERITY_ERROR,
               "ThreadPoolSetThreadPoolCount: count (%u) is larger than "
               "THREAD_POOL_MAX_THREAD_COUNT (%u)",
               count, static_cast<unsigned>(THREAD_POOL_MAX_THREAD_COUNT));
        count = THREAD_POOL_MAX_THREAD_COUNT;
    }
    s_threadPoolCountSpecified[pool] = count;
}

bool ThreadPoolPostCallback(FThreadPoolCallback callback, void* argument) {
    return ThreadPoolPostCallbackCounted(THREAD_POOL_COMPUTE, callback, argument,
                                         PERF_COMPUTE_CALLBACKS_PENDING);
}

bool ThreadPoolPostSocketCallback(FThreadPoolCallback callback, void* argument) {
    return ThreadPoolPostCallbackCounted(THREAD_POOL_SOCKET, callback, argument,
                                         PERF_SOCKET_CALLBACKS_PENDING);
}

// Passes PERF_COUNTERS, so these callbacks do not appear in a pending counter.
bool ThreadPoolPostCallbackTo(unsigned pool, FThreadPoolCallback callback, void* argument) {
    ASSERT(pool < THREAD_POOLS);
    if (pool >= THREAD_POOLS)
        return false;
    return ThreadPoolPostCallbackCounted(pool, callback, argument, PERF_COUNTERS);
}

unsigned ThreadPoolGetComputeThreadCount() {
    ThreadPoolEnsureStarted();
    CThreadPool* compute = s_threadPools[THREAD_POOL_COMPUTE].load();
    return compute ? compute->GetThreadCount() : 0;
}

// Returns without waiting for the calls, so the argument must stay valid until the last Compute
// thread has run the callback.
void ThreadPoolRunOnEachComputeThread(FThreadPoolCallback callback, void* argument) {
    ASSERT(callback);
    if (!callback)
        return;
    ThreadPoolEnsureStarted();
    CThreadPool* compute = s_threadPools[THREAD_POOL_COMPUTE].load();
    if (!compute)
        return;
    {
        CCritSectScope scope(ThreadListGetLock());
        s_threadPoolEachCalls.Add(
            {callback, argument, ThreadPoolAllThreadsMask(compute->GetThreadCount())});
        WorkerProcAdd(ThreadPoolRunEachCallbacks);
    }
    // Posted after the entry is in the list, so the woken threads find it. The barrier makes each
    // live thread take a record, and the worker procedures follow in its loop.
    compute->Post(ThreadPoolMakeOp(THREAD_POOL_OP_WAKE_ALL));
}

uint32_t ThreadPoolRunEachCallbacks(unsigned threadNumber) {
    // For thread number 0 the subtraction wraps to the largest unsigned value, so one comparison
    // rejects both ends and keeps the shift below in range.
    if (threadNumber - 1 >= THREAD_POOL_MAX_THREAD_COUNT)
        return WORKER_PROC_NO_LIMIT;
    const uint64_t bit = uint64_t(1) << (threadNumber - 1);
    TFArray<ThreadPoolEachCall>& calls = s_threadPoolEachCalls;
    for (;;) {
        ThreadPoolEachCall call{};
        {
            CCritSectScope scope(ThreadListGetLock());
            for (unsigned i = 0; i < calls.Count(); ++i) {
                if (!(calls[i].threadMask & bit))
                    continue;
                // Cleared under the lock before the call, so this thread cannot find the same
                // entry again.
                calls[i].threadMask &= ~bit;
                // Copied because the callback runs outside the lock, where another thread may
                // delete or move the entry.
                call = calls[i];
                // The last thread to fetch the call deletes the entry, and an empty list takes
                // this procedure out of the worker procedures.
                if (!call.threadMask) {
                    calls.Delete(i);
                    if (!calls.Count())
                        WorkerProcRemove(ThreadPoolRunEachCallbacks);
                }
                break;
            }
        }
        if (!call.callback)
            return WORKER_PROC_NO_LIMIT;
        call.callback(call.argument);
    }
}

void ThreadQueueApc(FThreadPoolCallback callback, void* argument) {
    ASSERT(callback);
    if (!callback)
        return;
    ThreadPoolEnsureStarted();
    Platform::CThread* wakeUp;
    {
        CCritSectScope scope(ThreadListGetLock());
        wakeUp = s_threadPoolWakeUp;
        // The reference is taken under the lock under which ThreadPoolShutdown removes the
        // pointer, so the thread object outlives the shutdown's Release until the call is queued.
        if (wakeUp)
            wakeUp->AddRef();
    }
    // No wake-up thread, as during a shutdown: the call is dropped without notice.
    if (!wakeUp)
        return;
    wakeUp->QueueApc(callback, argument);
    wakeUp->Release();
}

// Returns 1 when bound, or 0 when the handle cannot be examined or the pool is not running; the
// connection then keeps its pool number.
int ThreadPoolBind(Platform::CIoConn* conn) {
    ThreadPoolEnsureStarted();
    struct stat info;
    if (fstat(conn->GetHandle(), &info))
        return 0;
    // Anything that is not a socket goes to the File pool, pipes included.
    const unsigned pool = S_ISSOCK(info.st_mode) ? THREAD_POOL_SOCKET : THREAD_POOL_FILE;
    if (!s_threadPools[pool].load())
        return 0;
    conn->SetThreadPool(pool);
    return 1;
}

// Unlike the callback posts this does not start the platform. On false nothing was queued, so no
// completion will follow from this call.
bool ThreadPoolPostCompletion(unsigned pool, Platform::CIoConn* conn, Platform::IoOp* op,
                              uint32_t bytes) {
    ASSERT(pool < THREAD_POOLS);
    if (pool >= THREAD_POOLS)
        return false;
    return ThreadPoolPostOp(pool,
                            {THREAD_POOL_OP_COMPLETION, bytes, PERF_COUNTERS, nullptr, nullptr, conn, op});
}

void ThreadPoolStartup() {
    ASSERT(!s_threadPools[0]);
    if (s_threadPools[0])
        return;
    const unsigned processorCount = ThreadPoolGetProcessorCount();
    for (unsigned type = 0; type < THREAD_POOLS; ++type) {
        const unsigned count =
            ThreadPoolCalcThreadCount(type, s_threadPoolCountSpecified[type], processorCount);
        void* memory = MEM_ALLOC(MEM_ARENA_DEFAULT, sizeof(CThreadPool), MEM_CATEGORY_THREADING);
        // Built in memory from MEM_ALLOC, so ThreadPoolShutdown calls the destructor itself and
        // then MemFree.
        CThreadPool* pool = new (memory) CThreadPool(type, count);
        // Stored before the threads start, so code running on them already finds its pool.
        s_threadPools[type].store(pool);
        pool->StartThreads();
    }
    IThread* wakeUp = nullptr;
    ThreadCreate(ThreadPoolWakeUpProc, nullptr, u"ThreadPoolComputeWakeUpAndAPC", &wakeUp);
    {
        CCritSectScope scope(ThreadListGetLock());
        s_threadPoolWakeUp = static_cast<Platform::CThread*>(wakeUp);
    }
    s_threadPoolStarted.store(1);
}

void ThreadPoolShutdown() {
    Platform::CThread* wakeUp;
    {
        CCritSectScope scope(ThreadListGetLock());
        wakeUp = s_threadPoolWakeUp;
        // From here on ThreadQueueApc finds no thread. The reference moves to this function, which
        // releases it below.
        s_threadPoolWakeUp = nullptr;
    }
    if (wakeUp) {
        // The wake-up thread goes first because it posts ticks to the pools and reads their
        // records.
        wakeUp->Stop();
        wakeUp->Release();
    }
    for (std::atomic<CThreadPool*>& slot : s_threadPools) {
        CThreadPool* pool = slot.load();
        if (!pool)
            continue;
        // The threads must be gone before the queue they wait on is destroyed.
        pool->StopThreads();
        slot.store(nullptr);
        pool->~CThreadPool();
        MemFree(pool);
    }
    const uint32_t start = TimeGetMs();
    // Waits for the other counted threads too, polling every 10 ms for at most about 10 seconds.
    while (PerfGet(PERF_THREADS_LIVE) > 0 && TimeGetMs() - start < THREAD_POOL_SHUTDOWN_WAIT_MS)
        ThreadSleep(THREAD_POOL_SHUTDOWN_POLL_MS);
    // The thread report of a deadlock belongs to the watchdog.
    if (ThreadGetListedCount())
        LogMsg(LOG_SEVERITY_ERROR, "Deadlock on shutdown");
    s_threadPoolStarted.store(0);
}
