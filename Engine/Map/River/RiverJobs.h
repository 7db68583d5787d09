#pragma once
// The process-wide river job group (docs/terrain.md, "Rivers"): every
// reach's vertex, index and material jobs join it; the map's thread syncs
// it once per frame. The pending counter counts jobs pushed and not yet
// ended; a frame that pushed jobs ends with a barrier and a sync job, so
// that later jobs run after the earlier ones. Without job workers a pushed
// job runs at once on the calling thread.

#include "Services/JobManager/JobManager.h"

#include <cstdint>

// Makes the group when there is none and there are workers.
void RiverJobsAcquire();
// A job whose data hold one pointer, the record the procedure works on.
JmJob* RiverJobCreate(FJmJobProc proc, void* record);
// The record RiverJobCreate stored.
void* RiverJobRecord(const JmJob* job);
void RiverJobFree(JmJob* job);
// Counts the job pending and queues it (or runs it at once).
void RiverJobPush(JmJob* job);
// What a job's procedure calls last.
void RiverJobDone();
// The sync frame value stamped into jobs as they start.
uint32_t RiverJobsFrame();
int32_t RiverJobsPending();

// Once per frame: true when no river job is pending (the group is synced
// and the finished sync jobs freed); else, when jobs were pushed since the
// last call, a barrier and a sync job are added. True without a group.
bool RiverPushSync(uint32_t frame);

// Waits until no job is pending, at most timeoutMs (jobs of a stopped job
// manager never run and are not waited for), then syncs and frees the
// group. False, with an Error line, when jobs are still running: the group
// is kept and the caller must not free what they use.
bool RiverJobsStop(uint32_t timeoutMs);
