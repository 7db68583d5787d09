#pragma once
// Job manager: short CPU jobs on a fixed set of worker threads
// ("JobWorker_0", ...). Jobs are gathered in groups; a barrier chains a new
// group after the last one so that a chain runs stage after stage, and one
// sync waits for the whole chain.

#include <cstdint>

// Start-up record: seven 32-bit fields.
struct JmSetupData {
    uint32_t size;              // sizeof(JmSetupData)
    uint32_t jobPoolSize;       // preallocated jobs (and run-queue entries)
    uint32_t groupPoolSize;     // preallocated groups
    uint32_t threadCount;       // worker threads
    uint32_t reserved;          // not read by start-up
    int32_t threadPriority;     // kept; only the normal priority exists here
    uint32_t disableWakeEvent;  // nonzero: idle workers spin instead of sleeping
};
static_assert(sizeof(JmSetupData) == 28, "the start-up record has seven 32-bit fields");

// Worker priority; only the normal one can be had without privileges here.
enum : int32_t { THREAD_PRIORITY_NORMAL = 0 };

enum : uint32_t {
    JM_DEFAULT_JOB_POOL_SIZE   = 1280,
    JM_DEFAULT_GROUP_POOL_SIZE = 1024,
    JM_DEFAULT_RESERVED        = 8192,
};

struct JmJob;
struct JmGroup;

using FJmJobProc = void (*)(JmJob* job);

enum : unsigned {
    JM_JOB_BYTES        = 256,
    JM_JOB_HEADER_BYTES = 2 * sizeof(void*) + sizeof(FJmJobProc) + 4 + 12,
    JM_JOB_DATA_BYTES   = JM_JOB_BYTES - JM_JOB_HEADER_BYTES,
};

// A job record: the procedure, the links the manager keeps, then the
// procedure's own data.
struct alignas(16) JmJob {
    FJmJobProc proc;
    JmGroup* group;            // set when added to a group
    JmJob* next;               // next job of the same group
    volatile uint32_t queued;  // set once when queued
    uint8_t reserved[12];
    uint8_t data[JM_JOB_DATA_BYTES];
};
static_assert(sizeof(JmJob) == JM_JOB_BYTES, "a job record is 256 bytes");

// Worker count for a machine with `logical` processors on `cores` cores:
// the logical count less 2 when there are more logical processors than
// cores and more than 2 of them, else the cores less 1; at least 1.
unsigned JmCalcWorkerCount(unsigned logical, unsigned cores);
// Logical processors this process may run on, and the distinct cores among
// them (the logical count when the topology cannot be read).
void JmGetProcessorCounts(unsigned* logical, unsigned* cores);

void JmSetupDefaults(JmSetupData* setup);
// Null: the defaults.
void JmStartup(const JmSetupData* setup);
// Ends every worker; jobs still queued are not run. Job records still held
// stay valid until JobManagerJobFree (the pool goes with the last of them).
void JmShutdown();
// True from the start of JmShutdown until the next JmStartup; a long job
// may end early.
bool JmIsStopping();
// Worker threads running (0 before JmStartup and after JmShutdown); groups
// can only be made while there are some.
unsigned JmGetWorkerCount();

// A job from the pool, or a heap record when the pool is empty.
JmJob* JobManagerJobCreate();
// Sets the procedure and clears the manager's fields (group, next, queued
// flag, reserved bytes) so that the record can be added to a group.
void JobManagerJobSetProc(JmJob* job, FJmJobProc proc);
void JobManagerJobFree(JmJob* job);
// Jobs and groups currently taken from the heap because their pool was empty.
unsigned JobManagerGetHeapRecordCount();

// A started group with no jobs; null without workers.
JmGroup* JobManagerGroupCreate();
// Adds the job to the last group of the chain; a started group queues it at once.
void JobManagerGroupAddJob(JmGroup* group, JmJob* job);
// Jobs added after the barrier run only after every job added before it.
void JobManagerGroupBarrier(JmGroup* group);
// Waits for every job of the chain, then makes the group reusable.
void JobManagerGroupSync(JmGroup* group);
void JobManagerGroupDestroy(JmGroup* group);
