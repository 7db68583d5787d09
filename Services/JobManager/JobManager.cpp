#include "Services/JobManager/JobManager.h"

#include "Core/Basics/Str.h"
#include "Core/Collections/Allocator.h"
#include "Core/Common/Assert.h"
#include "Core/Common/CoreTypes.h"
#include "Core/Platform/Common/Log.h"
#include "Core/Platform/Common/Mem.h"
#include "Core/Platform/Common/Perf.h"
#include "Core/Platform/Common/Sync.h"

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <new>
#include <pthread.h>
#include <sched.h>
#include <unistd.h>
#include <vector>

// A group's pending count holds one unit for each job added and not yet
// finished, one for the group's own hold (released by a barrier after it or
// by the sync) and, for a group chained by a barrier, one until the groups
// before it have finished. Whoever brings the count to 0 finishes the group:
// it starts the next group of the chain, or sets the event of the last one.
struct JmGroup {
    std::atomic<int32_t> pending{1};
    std::atomic<JmJob*> jobs{nullptr};  // newest first
    std::atomic<uint32_t> started{0};
    CEvent event{false, false};
    std::atomic<JmGroup*> next{nullptr};
};

namespace {

// Fixed ring of pointers under its own lock: the free lists and the run queue.
template <class T>
class TJmRing {
public:
    void Init(unsigned capacity) {
        m_slots = capacity ? static_cast<T**>(MEM_ALLOC(MEM_ARENA_DEFAULT,
                                                        ArrayBytes(capacity, sizeof(T*)),
                                                        MEM_CATEGORY_JOBS))
                           : nullptr;
        m_capacity = capacity;
        m_head = 0;
        m_count = 0;
    }
    void Free() {
        MemFree(m_slots);
        m_slots = nullptr;
        m_capacity = 0;
        m_count = 0;
    }
    // False when full.
    bool Push(T* item) {
        CCritSectScope scope(m_lock);
        if (m_count == m_capacity)
            return false;
        m_slots[(m_head + m_count++) % m_capacity] = item;
        return true;
    }
    // The oldest item; null when empty.
    T* Pop() {
        CCritSectScope scope(m_lock);
        if (!m_count)
            return nullptr;
        T* item = m_slots[m_head];
        m_head = (m_head + 1) % m_capacity;
        --m_count;
        return item;
    }

private:
    CCritSect m_lock;
    T** m_slots = nullptr;
    unsigned m_capacity = 0;
    unsigned m_head = 0;
    unsigned m_count = 0;
};

struct JmWorker {
    pthread_t thread;
    std::atomic<uint32_t> ended{0};
};

constexpr unsigned JM_WAIT_FAILED = 0xFFFFFFFF;

JmJob* s_jobPool;
unsigned s_jobPoolSize;
TJmRing<JmJob> s_jobFree;
// Records of the pool handed out and not yet freed.
std::atomic<unsigned> s_jobPoolOut{0};

// A pool whose manager shut down while some of its records were still out:
// their owners free them later, and the last one frees the pool.
struct JmRetiredJobPool {
    JmJob* jobs;
    unsigned size;
    unsigned out;
};
CCritSect s_retiredJobPoolsLock;
std::vector<JmRetiredJobPool> s_retiredJobPools;
JmGroup* s_groupPool;
unsigned s_groupPoolSize;
// Jobs and groups taken from the heap beyond the pools, still live.
std::atomic<unsigned> s_heapRecords{0};
TJmRing<JmGroup> s_groupFree;
TJmRing<JmJob> s_runQueue;

CEvent s_wakeEvent(false, true);
CEvent s_workerEndedEvent(false, true);
std::atomic<bool> s_quit;
bool s_disableWakeEvent;
JmWorker* s_workers;
JmWorker** s_threads;  // the workers not yet ended and joined
unsigned s_threadsCount;

thread_local bool t_jmWorkerThread;

void JmExecJob(JmJob* job);

// ---------------------------------------------------------------------------
// Processor counts

// A number from a small sysfs file; false when it cannot be read.
bool JmReadSysNumber(const char* path, unsigned* value) {
    FILE* file = fopen(path, "r");
    if (!file)
        return false;
    const bool read = fscanf(file, "%u", value) == 1;
    fclose(file);
    return read;
}

// Distinct (package, core) pairs among the processors of set; 0 when the
// topology cannot be read.
unsigned JmCountCores(const cpu_set_t& set) {
    uint64_t cores[CPU_SETSIZE];
    unsigned count = 0;
    for (unsigned cpu = 0; cpu < CPU_SETSIZE; ++cpu) {
        if (!CPU_ISSET(cpu, &set))
            continue;
        char path[96];
        unsigned package;
        unsigned core;
        StrPrintf(path, arrsize(path), "/sys/devices/system/cpu/cpu%u/topology/physical_package_id",
                  cpu);
        if (!JmReadSysNumber(path, &package))
            return 0;
        StrPrintf(path, arrsize(path), "/sys/devices/system/cpu/cpu%u/topology/core_id", cpu);
        if (!JmReadSysNumber(path, &core))
            return 0;
        cores[count++] = (uint64_t(package) << 32) | core;
    }
    std::sort(cores, cores + count);
    return static_cast<unsigned>(std::unique(cores, cores + count) - cores);
}

// ---------------------------------------------------------------------------
// Jobs and the run queue

bool JmInJobPool(const JmJob* job) {
    return s_jobPool && job >= s_jobPool && job < s_jobPool + s_jobPoolSize;
}

// Keeps the pool while records are still out, else frees it.
void JmRetireJobPool() {
    const unsigned out = s_jobPoolOut.exchange(0);
    if (!out) {
        MemFree(s_jobPool);
        return;
    }
    CCritSectScope scope(s_retiredJobPoolsLock);
    s_retiredJobPools.push_back({s_jobPool, s_jobPoolSize, out});
}

// True when the job belongs to a retired pool; the last record out frees it.
bool JmFreeRetiredJob(const JmJob* job) {
    CCritSectScope scope(s_retiredJobPoolsLock);
    for (auto pool = s_retiredJobPools.begin(); pool != s_retiredJobPools.end(); ++pool) {
        if (job < pool->jobs || job >= pool->jobs + pool->size)
            continue;
        if (--pool->out == 0) {
            MemFree(pool->jobs);
            s_retiredJobPools.erase(pool);
        }
        return true;
    }
    return false;
}

// Queues a job once. With the run queue full, a worker runs the oldest
// queued job itself (the queue could otherwise fill up with every worker
// waiting for room); any other thread waits for a worker to make room.
void JmQueueJob(JmJob* job) {
    if (!AtomicCompareExchange(&job->queued, 0u, 1u))
        return;
    while (!s_runQueue.Push(job)) {
        JmJob* oldest = t_jmWorkerThread ? s_runQueue.Pop() : nullptr;
        if (oldest)
            JmExecJob(oldest);
        else
            sched_yield();
    }
    if (!s_disableWakeEvent)
        s_wakeEvent.Signal();
}

// ---------------------------------------------------------------------------
// Groups

bool JmInGroupPool(const JmGroup* group) {
    return s_groupPool && group >= s_groupPool && group < s_groupPool + s_groupPoolSize;
}

JmGroup* JmGroupAlloc(int32_t pending, uint32_t started) {
    JmGroup* group = s_groupFree.Pop();
    if (!group) {
        group = static_cast<JmGroup*>(MemAlloc(MEM_ARENA_DEFAULT, sizeof(JmGroup), alignof(JmGroup),
                                               false, __FILE__, __LINE__, MEM_CATEGORY_JOBS, 0));
        new (group) JmGroup;
        ++s_heapRecords;
    }
    group->event.Reset();
    group->jobs = nullptr;
    group->next = nullptr;
    group->started = started;
    group->pending = pending;
    return group;
}

void JmGroupRelease(JmGroup* group) {
    if (JmInGroupPool(group) && s_groupFree.Push(group))
        return;
    group->~JmGroup();
    --s_heapRecords;
    MemFree(group);
}

JmGroup* JmLastGroup(JmGroup* group) {
    while (JmGroup* next = group->next)
        group = next;
    return group;
}

void JmQueueGroupJobs(JmGroup* group) {
    for (JmJob* job = group->jobs; job; job = job->next)
        JmQueueJob(job);
}

// Called by whoever brought the group's pending count to 0: starts the
// groups after it, or sets the event of the last group when the whole
// chain has finished.
void JmGroupFinished(JmGroup* group) {
    while (JmGroup* nextGroup = group->next) {
        uint32_t notStarted = 0;
        const bool success = nextGroup->started.compare_exchange_strong(notStarted, 1);
        ASSERT(success);
        JmQueueGroupJobs(nextGroup);
        // The group's jobs are queued: drop the unit that held them back.
        if (--nextGroup->pending != 0)
            return;
        group = nextGroup;
    }
    group->event.Signal();
}

void JmExecJob(JmJob* job) {
    JmGroup* group = job->group;
    TelemetryZoneEnter(0, "JobManagerExecJob");
    job->proc(job);
    TelemetryZoneLeave();
    if (--group->pending == 0)
        JmGroupFinished(group);
}

// ---------------------------------------------------------------------------
// Workers

void* JmWorkerProc(void* argument) {
    auto* worker = static_cast<JmWorker*>(argument);
    t_jmWorkerThread = true;
    while (!s_quit) {
        if (JmJob* job = s_runQueue.Pop())
            JmExecJob(job);
        else if (!s_disableWakeEvent)
            s_wakeEvent.Wait();
        else
            sched_yield();
    }
    worker->ended = 1;
    s_workerEndedEvent.Signal();
    return nullptr;
}

void JmStartWorker(unsigned index) {
    char name[32];
    StrPrintf(name, arrsize(name), "%s_%d", "JobWorker", static_cast<int>(index));
    JmWorker* worker = &s_workers[index];
    const int error = pthread_create(&worker->thread, nullptr, JmWorkerProc, worker);
    if (error) {
        LogMsg(LOG_SEVERITY_ERROR, "Failed to create thread %s: (%d)", name, error);
        ASSERT_ALWAYS("JmStartup");
        return;
    }
    // The kernel keeps 15 characters; the names here are shorter.
    pthread_setname_np(worker->thread, name);
    // Thread priorities other than normal need privileges here: the setup's
    // priority is kept but not applied.
    s_threads[s_threadsCount++] = worker;
}

// Position in s_threads of a worker that has ended; JM_WAIT_FAILED when the
// wait itself failed.
unsigned JmWaitAnyWorker() {
    for (;;) {
        for (unsigned i = 0; i < s_threadsCount; ++i) {
            if (s_threads[i]->ended)
                return i;
        }
        if (!s_workerEndedEvent.Wait())
            return JM_WAIT_FAILED;
    }
}

void JmFreePools() {
    MemFree(s_threads);
    s_threads = nullptr;
    MemFree(s_workers);
    s_workers = nullptr;
    s_runQueue.Free();
    s_jobFree.Free();
    JmRetireJobPool();
    s_jobPool = nullptr;
    s_jobPoolSize = 0;
    s_groupFree.Free();
    for (unsigned i = 0; i < s_groupPoolSize; ++i)
        s_groupPool[i].~JmGroup();
    MemFree(s_groupPool);
    s_groupPool = nullptr;
    s_groupPoolSize = 0;
}

}  // namespace

// ---------------------------------------------------------------------------
// Set-up

unsigned JmCalcWorkerCount(unsigned logical, unsigned cores) {
    unsigned workers;
    if (logical > cores && logical > 2)
        workers = logical - 2;
    else
        workers = cores ? cores - 1 : 0;
    return workers ? workers : 1;
}

void JmGetProcessorCounts(unsigned* logical, unsigned* cores) {
    cpu_set_t set;
    CPU_ZERO(&set);
    unsigned count = 0;
    unsigned coreCount = 0;
    if (!sched_getaffinity(0, sizeof(set), &set)) {
        count = static_cast<unsigned>(CPU_COUNT(&set));
        coreCount = JmCountCores(set);
    }
    if (!count) {
        const auto online = sysconf(_SC_NPROCESSORS_ONLN);
        count = online > 0 ? static_cast<unsigned>(online) : 1;
    }
    *logical = count;
    *cores = coreCount && coreCount <= count ? coreCount : count;
}

void JmSetupDefaults(JmSetupData* setup) {
    ASSERT(setup);
    if (!setup)
        return;
    unsigned hardwareThreads;
    unsigned cores;
    JmGetProcessorCounts(&hardwareThreads, &cores);
    const unsigned jobThreads = JmCalcWorkerCount(hardwareThreads, cores);
    ASSERT(jobThreads && (jobThreads <= hardwareThreads));
    setup->size = sizeof(JmSetupData);
    setup->jobPoolSize = JM_DEFAULT_JOB_POOL_SIZE;
    setup->groupPoolSize = JM_DEFAULT_GROUP_POOL_SIZE;
    setup->threadCount = jobThreads;
    setup->reserved = JM_DEFAULT_RESERVED;
    setup->threadPriority = THREAD_PRIORITY_NORMAL;
    setup->disableWakeEvent = 0;
}

void JmStartup(const JmSetupData* setup) {
    JmSetupData defaults;
    if (!setup) {
        JmSetupDefaults(&defaults);
        setup = &defaults;
    }
    ASSERT(setup->size == sizeof(JmSetupData));
    if (setup->size != sizeof(JmSetupData))
        return;

    s_quit = false;
    s_disableWakeEvent = setup->disableWakeEvent != 0;

    s_jobPoolSize = setup->jobPoolSize;
    s_jobPool = s_jobPoolSize ? static_cast<JmJob*>(MemAlloc(
                                    MEM_ARENA_DEFAULT, ArrayBytes(s_jobPoolSize, JM_JOB_BYTES),
                                    alignof(JmJob), false, __FILE__, __LINE__, MEM_CATEGORY_JOBS, 0))
                              : nullptr;
    s_jobFree.Init(s_jobPoolSize);
    for (unsigned i = 0; i < s_jobPoolSize; ++i)
        s_jobFree.Push(&s_jobPool[i]);

    s_groupPoolSize = setup->groupPoolSize;
    s_groupPool = s_groupPoolSize
                      ? static_cast<JmGroup*>(MemAlloc(MEM_ARENA_DEFAULT,
                                                       ArrayBytes(s_groupPoolSize, sizeof(JmGroup)),
                                                       alignof(JmGroup), false, __FILE__, __LINE__,
                                                       MEM_CATEGORY_JOBS, 0))
                      : nullptr;
    s_groupFree.Init(s_groupPoolSize);
    for (unsigned i = 0; i < s_groupPoolSize; ++i)
        s_groupFree.Push(new (&s_groupPool[i]) JmGroup);

    s_runQueue.Init(s_jobPoolSize);

    const unsigned threadCount = setup->threadCount;
    const unsigned records = threadCount ? threadCount : 1;
    s_workers = static_cast<JmWorker*>(
        MEM_ALLOC(MEM_ARENA_DEFAULT, ArrayBytes(records, sizeof(JmWorker)), MEM_CATEGORY_JOBS));
    s_threads = static_cast<JmWorker**>(
        MEM_ALLOC(MEM_ARENA_DEFAULT, ArrayBytes(records, sizeof(JmWorker*)), MEM_CATEGORY_JOBS));
    s_threadsCount = 0;
    for (unsigned i = 0; i < threadCount; ++i) {
        new (&s_workers[i]) JmWorker;
        JmStartWorker(i);
    }
}

void JmShutdown() {
    s_quit = true;
    for (unsigned remaining = s_threadsCount; remaining; --remaining) {
        if (!s_disableWakeEvent)
            s_wakeEvent.Signal();
        const unsigned result = JmWaitAnyWorker();
        ASSERTMSG(result != JM_WAIT_FAILED, "result != WAIT_FAILED");
        ASSERTMSG(result < s_threadsCount,
                  "(result >= WAIT_OBJECT_0) && (result < WAIT_OBJECT_0 + s_threadsCount)");
        if (result >= s_threadsCount)
            return;  // a worker may still run: keep everything it uses
        pthread_join(s_threads[result]->thread, nullptr);
        s_threads[result] = s_threads[--s_threadsCount];
    }
    JmFreePools();
}

bool JmIsStopping() {
    return s_quit;
}

unsigned JmGetWorkerCount() {
    return s_threadsCount;
}

// ---------------------------------------------------------------------------
// Jobs

JmJob* JobManagerJobCreate() {
    if (JmJob* job = s_jobFree.Pop()) {
        ++s_jobPoolOut;
        return job;
    }
    ++s_heapRecords;
    return static_cast<JmJob*>(MemAlloc(MEM_ARENA_DEFAULT, JM_JOB_BYTES, alignof(JmJob), false,
                                        __FILE__, __LINE__, MEM_CATEGORY_JOBS, 0));
}

void JobManagerJobSetProc(JmJob* job, FJmJobProc proc) {
    job->proc = proc;
    job->group = nullptr;
    job->next = nullptr;
    job->queued = 0;
    MemZero(job->reserved, sizeof(job->reserved));
}

void JobManagerJobFree(JmJob* job) {
    if (JmInJobPool(job) && s_jobFree.Push(job)) {
        --s_jobPoolOut;
        return;
    }
    if (JmFreeRetiredJob(job))
        return;
    --s_heapRecords;
    MemFree(job);
}

unsigned JobManagerGetHeapRecordCount() {
    return s_heapRecords;
}

// ---------------------------------------------------------------------------
// Groups

JmGroup* JobManagerGroupCreate() {
    ASSERT(s_threadsCount != 0);
    if (!s_threadsCount)
        return nullptr;  // nothing would ever run its jobs
    return JmGroupAlloc(1, 1);
}

void JobManagerGroupAddJob(JmGroup* group, JmJob* job) {
    ASSERT(group);
    if (!group)
        return;
    JmGroup* last = JmLastGroup(group);
    // Counted before it is listed: a worker may queue it from the list.
    ++last->pending;
    job->group = last;
    job->next = last->jobs;
    last->jobs = job;
    if (last->started)
        JmQueueJob(job);
}

void JobManagerGroupBarrier(JmGroup* group) {
    ASSERT(group);
    if (!group)
        return;
    JmGroup* last = JmLastGroup(group);
    if (!last->jobs)
        return;
    // Held back by its own hold and by the unfinished groups before it.
    last->next = JmGroupAlloc(2, 0);
    if (--last->pending == 0)
        JmGroupFinished(last);
}

void JobManagerGroupSync(JmGroup* group) {
    ASSERT(group);
    if (!group)
        return;
    TelemetryZoneEnter(0, "JobManagerGroupSync");
    JmGroup* last = JmLastGroup(group);
    // Releasing the last hold: at 0 the chain is done, else the one who
    // finishes it sets the event.
    if (--last->pending != 0) {
        TelemetryZoneEnter(0, "JobManagerGroupSyncWait");
        last->event.Wait();
        TelemetryZoneLeave();
        last->event.Reset();
    }
    JmGroup* chained = group->next;
    group->jobs = nullptr;
    group->next = nullptr;
    group->pending = 1;
    while (chained) {
        JmGroup* next = chained->next;
        JmGroupRelease(chained);
        chained = next;
    }
    TelemetryZoneLeave();
}

void JobManagerGroupDestroy(JmGroup* group) {
    ASSERT(group);
    if (!group)
        return;
    JobManagerGroupSync(group);
    --group->pending;
    JmGroupRelease(group);
}
