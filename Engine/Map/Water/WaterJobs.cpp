// The water's job pool and the jobs of a frame.

#include "Engine/Map/Water/WaterJobs.h"

#include "Core/Common/Assert.h"
#include "Core/Platform/Common/Perf.h"
#include "Services/JobManager/JobManager.h"

#include <cstring>

namespace NWater {

namespace {

struct WaterJobPool {
    JmJob* jobs[WATER_JOB_POOL_SIZE] = {};
    // Stays 0 until the pool is created and again once it is destroyed, so a job queued then
    // asserts and is dropped.
    unsigned m_count = 0;
    // Counts the records handed out since the last sync, and so also tells whether jobs are in
    // use.
    unsigned next = 0;
    JmGroup* group = nullptr;
    unsigned users = 0;
};

WaterJobPool s_pool;

// The job manager that gave the group has shut down: its records and
// groups went with it, and queued jobs never run.
bool WaterJobManagerGone() {
    // The group is made only when there are workers, so a group without workers means the manager
    // stopped afterwards.
    return s_pool.group && !JmGetWorkerCount();
}

// The records the jobs carry in their data; all addresses are 64-bit.
struct WaterArrayJob {
    WaterComplex* array;
    const WaterComplex* twiddles;
};
struct WaterParamsJob {
    // Only the pointer is copied into the job, so the parameters must stay alive and unchanged
    // until the sync.
    const WaterJobParams* params;
    uint32_t first;  // first row or block
    uint32_t count;  // rows, or the displacement flag of a scale job
};
static_assert(sizeof(WaterArrayJob) <= JM_JOB_DATA_BYTES, "a water job's record fits its job");
static_assert(sizeof(WaterParamsJob) <= JM_JOB_DATA_BYTES, "a water job's record fits its job");

template <class T>
T WaterJobRecord(const JmJob* job) {
    // Copied out because the job's data is plain bytes, which need not be aligned for the record.
    T record;
    std::memcpy(&record, job->data, sizeof(record));
    return record;
}

void WaterJobZeroProc(JmJob* job) {
    WaterWorksZeroTable(WaterJobRecord<WaterArrayJob>(job).array);
}
void WaterJobFftProc(JmJob* job) {
    const auto record = WaterJobRecord<WaterArrayJob>(job);
    WaterWorksFft(record.array, record.twiddles);
}
void WaterJobH0Proc(JmJob* job) {
    const auto record = WaterJobRecord<WaterParamsJob>(job);
    WaterWorksCalcH0(*record.params, record.params->h0);
}
void WaterJobDisplacementProc(JmJob* job) {
    const auto record = WaterJobRecord<WaterParamsJob>(job);
    WaterWorksDisplacement(*record.params, record.first, record.count);
}
// first: the array (0 h, 1 dx, 2 dy); count: the quarter.
void WaterJobScaleProc(JmJob* job) {
    const auto record = WaterJobRecord<WaterParamsJob>(job);
    const WaterJobParams& params = *record.params;
    WaterComplex* arrays[3] = {params.h, params.dx, params.dy};
    // Heights keep factor 1, while the sideways arrays take the negated choppiness, which is 0 for
    // water without sideways motion.
    WaterWorksScale(arrays[record.first], record.count, record.first ? -params.choppiness : 1.0f);
}
void WaterJobOuterProc(JmJob* job) {
    const auto record = WaterJobRecord<WaterParamsJob>(job);
    // The outer ring's vertices follow the grid's in the same array.
    WaterWorksOuterVert(*record.params, record.params->vertices + WATER_TILE_VALUES);
}
void WaterJobInnerProc(JmJob* job) {
    const auto record = WaterJobRecord<WaterParamsJob>(job);
    WaterWorksInnerVerts(*record.params, record.first);
}
void WaterJobNormProc(JmJob* job) {
    const auto record = WaterJobRecord<WaterParamsJob>(job);
    WaterWorksNorm(*record.params, record.first);
}

template <class T>
void WaterJobQueue(FJmJobProc proc, const T& record) {
    WaterJobPool& pool = s_pool;
    const unsigned index = pool.next;
    ASSERTMSG(index < pool.m_count, "index < m_count");
    if (index >= pool.m_count)
        return;
    // Counted even when the job runs at once below, so WaterJobsInUse stays true until the next
    // sync in each mode.
    ++pool.next;
    // The pool's records went with the manager, so the job runs on a local one.
    if (WaterJobManagerGone()) {
        JmJob local = {};
        std::memcpy(local.data, &record, sizeof(record));
        proc(&local);
        return;
    }
    JmJob* job = pool.jobs[index];
    // Procedure and data are set before the job joins the group, since a worker may start it from
    // then on.
    JobManagerJobSetProc(job, proc);
    std::memcpy(job->data, &record, sizeof(record));
    if (pool.group)
        JobManagerGroupAddJob(pool.group, job);
    else
        proc(job);
}

void WaterJobBarrier() {
    // Without a group each job has finished before the next is queued, so there is nothing to
    // order.
    if (s_pool.group && !WaterJobManagerGone())
        JobManagerGroupBarrier(s_pool.group);
}

void WaterJobQueueParams(FJmJobProc proc, const WaterJobParams& params, uint32_t first, uint32_t count) {
    WaterJobQueue(proc, WaterParamsJob{&params, first, count});
}

}  // namespace

void WaterJobPoolCreate() {
    WaterJobPool& pool = s_pool;
    ASSERTMSG(!pool.users, "one water module at a time");
    if (pool.users++)
        return;
    for (JmJob*& job : pool.jobs)
        job = JobManagerJobCreate();
    pool.m_count = WATER_JOB_POOL_SIZE;
    pool.next = 0;
    // A null group makes WaterJobQueue run each job on the calling thread.
    pool.group = JmGetWorkerCount() ? JobManagerGroupCreate() : nullptr;
}

void WaterJobPoolDestroy() {
    WaterJobPool& pool = s_pool;
    ASSERT(pool.users);
    if (!pool.users || --pool.users)
        return;
    // Workers may still be reading the records, so the wait comes before the group and the records
    // are freed.
    WaterJobSync();
    // A job manager that shut down took the group with it; its records stay
    // the holder's to free (the last one frees the retired pool).
    if (pool.group && !WaterJobManagerGone())
        JobManagerGroupDestroy(pool.group);
    for (unsigned i = 0; i < pool.m_count; ++i)
        JobManagerJobFree(pool.jobs[i]);
    pool = WaterJobPool{};
}

bool WaterJobsInUse() {
    return s_pool.next != 0;
}

void WaterJobSync() {
    WaterJobPool& pool = s_pool;
    if (!pool.next)
        return;
    CTelemetryZone zone("WaterJobSync");
    if (pool.group && !WaterJobManagerGone())
        JobManagerGroupSync(pool.group);
    // Records may be handed out again only after the wait, or a running job's data would be
    // overwritten.
    pool.next = 0;
}

void WaterJobsQueueSpectrum(const WaterJobParams& params) {
    if (params.wind.x == 0.0f && params.wind.y == 0.0f)
        WaterJobQueue(WaterJobZeroProc, WaterArrayJob{params.h0, nullptr});
    else
        WaterJobQueueParams(WaterJobH0Proc, params, 0, 0);
    // The displacement jobs queued next must see a finished h0.
    WaterJobBarrier();
}

void WaterJobsQueueTransforms(const WaterJobParams& params) {
    for (unsigned row = 0; row < WATER_HALF_ROWS; row += WATER_DISPLACEMENT_ROWS)
        WaterJobQueueParams(WaterJobDisplacementProc, params, row, WATER_DISPLACEMENT_ROWS);
    // Each transform works on a whole array, so all rows must be written first.
    WaterJobBarrier();
    // At choppiness 0 the scale factor of dx and dy is 0, so their transforms are left out, but
    // their scale jobs still run.
    const bool choppy = params.choppiness > 0.0f;
    WaterJobQueue(WaterJobFftProc, WaterArrayJob{params.h, params.twiddles});
    if (choppy) {
        WaterJobQueue(WaterJobFftProc, WaterArrayJob{params.dx, params.twiddles});
        WaterJobQueue(WaterJobFftProc, WaterArrayJob{params.dy, params.twiddles});
    }
    WaterJobBarrier();
    for (uint32_t array = 0; array < 3; ++array)
        for (uint32_t quarter = 0; quarter < WATER_N / WATER_SCALE_ROWS; ++quarter)
            WaterJobQueueParams(WaterJobScaleProc, params, array, quarter);
    WaterJobBarrier();
}

void WaterJobsQueueVertices(const WaterJobParams& params) {
    WaterJobQueueParams(WaterJobOuterProc, params, 0, 0);
    for (uint32_t block = 0; block < WATER_N / WATER_INNER_ROWS; ++block)
        WaterJobQueueParams(WaterJobInnerProc, params, block, 0);
    // Blocks 0, 2, 4 and so on run first, then 1, 3, 5, so two neighbouring blocks are never
    // worked on at once. The first barrier also waits for the outer and inner vertices. None
    // follows the odd blocks, so the vertices are complete only after WaterJobSync.
    for (uint32_t parity = 0; parity < 2; ++parity) {
        WaterJobBarrier();
        for (uint32_t block = parity; block < WATER_N / WATER_NORM_ROWS; block += 2)
            WaterJobQueueParams(WaterJobNormProc, params, block, 0);
    }
}

void WaterJobsQueueFlatten(const WaterJobParams& params) {
    // The arrays are separate, so the four jobs need no order among themselves; a sync must follow
    // before the zeros are relied on.
    for (WaterComplex* array : {params.h0, params.h, params.dx, params.dy})
        WaterJobQueue(WaterJobZeroProc, WaterArrayJob{array, nullptr});
}

}  // namespace NWater
