/*
 * Keeps one process-wide job group and a counter of the jobs pushed but not ended. RiverJobPush
 * counts a job up, the job's procedure counts it down through RiverJobDone, and RiverPushSync
 * either syncs the drained group or closes the frame's batch with a barrier and a sync job.
 * Workers touch only the atomics of this state; the group pointer, dirty and the list of records
 * have no lock and belong to the thread that pushes and syncs.
 */
#include "Engine/Map/River/RiverJobs.h"

#include "Core/Common/Assert.h"
#include "Core/Platform/Common/Log.h"
#include "Core/Platform/Common/Perf.h"

#include <atomic>
#include <chrono>
#include <cstring>
#include <deque>
#include <thread>

namespace {

// A sync job's record: in flight from its push until its job ends.
struct RiSyncRecord {
    // Cleared as the job's last access to the record; the job may be freed only after that.
    std::atomic<bool> inFlight{false};
    JmJob* job = nullptr;
};

constexpr size_t RIVER_SYNC_RECORDS_FIRST = 100;

struct RiJobState {
    JmGroup* group = nullptr;
    std::atomic<int32_t> pending{0};
    std::atomic<uint32_t> frame{0};
    bool dirty = false;
    // A deque, because queued jobs hold the addresses of records and growth at the end must not
    // move them.
    std::deque<RiSyncRecord> syncRecords;
};

RiJobState& RiJobs() {
    static RiJobState s_state;
    return s_state;
}

void RiSyncJobProc(JmJob* job) {
    TelemetryZoneEnter(0, "River push sync");
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
    auto* record = static_cast<RiSyncRecord*>(RiverJobRecord(job));
    // The countdown comes before the flag: pending may reach 0 while this job still runs, and
    // inFlight then keeps RiFreeFinishedSyncRecords from freeing it.
    RiverJobDone();
    record->inFlight.store(false, std::memory_order_release);
    TelemetryZoneLeave();
}

RiSyncRecord* RiFreeSyncRecord() {
    RiJobState& state = RiJobs();
    if (state.syncRecords.empty())
        state.syncRecords.resize(RIVER_SYNC_RECORDS_FIRST);
    for (RiSyncRecord& record : state.syncRecords) {
        // A finished record still holds its job, so it is not free again until a sync has released
        // that job.
        if (!record.job)
            return &record;
    }
    return &state.syncRecords.emplace_back();
}

void RiFreeFinishedSyncRecords() {
    for (RiSyncRecord& record : RiJobs().syncRecords) {
        if (record.job && !record.inFlight.load(std::memory_order_acquire)) {
            JobManagerJobFree(record.job);
            record.job = nullptr;
        }
    }
}

}  // namespace

void RiverJobsAcquire() {
    RiJobState& state = RiJobs();
    if (!state.group && JmGetWorkerCount())
        state.group = JobManagerGroupCreate();
}

JmJob* RiverJobCreate(FJmJobProc proc, void* record) {
    JmJob* job = JobManagerJobCreate();
    JobManagerJobSetProc(job, proc);
    // Stores the pointer itself, not what it points to, so the record must outlive the job.
    std::memcpy(job->data, &record, sizeof(record));
    return job;
}

void* RiverJobRecord(const JmJob* job) {
    void* record = nullptr;
    std::memcpy(&record, job->data, sizeof(record));
    return record;
}

void RiverJobFree(JmJob* job) {
    if (job)
        JobManagerJobFree(job);
}

void RiverJobPush(JmJob* job) {
    RiJobState& state = RiJobs();
    // Counted before the job can run; otherwise its RiverJobDone could take the counter below 0.
    state.pending.fetch_add(1, std::memory_order_acq_rel);
    if (!state.group || !JmGetWorkerCount()) {
        job->proc(job);
        return;
    }
    state.dirty = true;
    JobManagerGroupAddJob(state.group, job);
}

void RiverJobDone() {
    RiJobs().pending.fetch_sub(1, std::memory_order_acq_rel);
}

uint32_t RiverJobsFrame() {
    return RiJobs().frame.load(std::memory_order_acquire);
}

int32_t RiverJobsPending() {
    return RiJobs().pending.load(std::memory_order_acquire);
}

bool RiverPushSync(uint32_t frame) {
    RiJobState& state = RiJobs();
    // Stored before anything else, so that jobs starting from here on stamp the new frame.
    state.frame.store(frame, std::memory_order_release);
    if (!state.group)
        return state.pending.load(std::memory_order_acquire) == 0;
    CTelemetryZone zone("River push sync");
    if (state.pending.load(std::memory_order_acquire) == 0) {
        JobManagerGroupSync(state.group);
        RiFreeFinishedSyncRecords();
        state.dirty = false;
        return true;
    }
    // The sync job counts as pending but does not set dirty, so frames without pushes add no
    // further ones while the group drains.
    if (state.dirty) {
        JobManagerGroupBarrier(state.group);
        RiSyncRecord* record = RiFreeSyncRecord();
        record->inFlight.store(true, std::memory_order_release);
        record->job = RiverJobCreate(RiSyncJobProc, record);
        state.pending.fetch_add(1, std::memory_order_acq_rel);
        JobManagerGroupAddJob(state.group, record->job);
    }
    state.dirty = false;
    return false;
}

bool RiverJobsStop(uint32_t timeoutMs) {
    RiJobState& state = RiJobs();
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    while (state.pending.load(std::memory_order_acquire) > 0 && JmGetWorkerCount() && !JmIsStopping()) {
        if (std::chrono::steady_clock::now() >= deadline) {
            LogMsg(LOG_SEVERITY_ERROR, "River: %d jobs still run after %u ms; their memory is kept",
                   int(state.pending.load()), timeoutMs);
            return false;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    // Workers that are stopping finish the job they run; queued ones never
    // start.
    while (JmIsStopping() && JmGetWorkerCount() && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    if (state.group && JmGetWorkerCount())
        JobManagerGroupDestroy(state.group);
    state.group = nullptr;
    for (RiSyncRecord& record : state.syncRecords) {
        if (record.job)
            JobManagerJobFree(record.job);
        record.job = nullptr;
        record.inFlight.store(false);
    }
    // Jobs that were queued and never ran have not counted themselves down, so the counter is
    // reset here.
    state.pending.store(0, std::memory_order_release);
    state.dirty = false;
    return true;
}
