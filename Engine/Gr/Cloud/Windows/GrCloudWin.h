#pragma once
// A cloud's data block and its advance job: the one allocation of header,
// shared record and per-emitter records, the cloud id pool, the job group
// every cloud's advance goes to, and the list of blocks of destroyed
// clouds that wait for the next sync. Client context thread only, but for
// the job procedure.

#include "Engine/Gr/Cloud/GrCloudData.h"

#include "Core/Basics/Math.h"
#include "Services/JobManager/JobManager.h"

#include <cstdint>

// What a cloud's job record carries besides the manager's fields.
struct CloudAdvanceJobData {
    CloudData* cloud;
    CloudObstacleBuffer obstacles;
    CloudBoneBuffer bones;
    Vec3 windDir;
    float windSpeed;
    float dt;
};
static_assert(sizeof(CloudAdvanceJobData) <= JM_JOB_DATA_BYTES, "the advance fits the job record");

inline constexpr uint32_t CLOUD_DATA_MEM_CATEGORY = 36;
inline constexpr uint32_t CLOUD_OBJECT_MEM_CATEGORY = 1;

// The zeroed block of emitterCapacity slots, each emitter pointing at its
// records, with an id and a job record.
CloudData* CloudDataCreate(uint32_t emitterCapacity, uint32_t fvf);
// The block of a destroyed cloud: freed at the next CloudAdvanceSync while
// advances may be queued, else at once.
void CloudDataRelease(CloudData* cloud);
// The byte size of a block of that many slots.
uint32_t CloudDataSize(uint32_t emitterCapacity);

// Fills the job record and adds it to the cloud job group; without a group
// (no device, no workers) the advance runs here and now.
void CloudAdvanceQueue(CloudData* cloud, float dt, const Vec3& windDir, float windSpeed,
                       const CloudObstacleBuffer& obstacles, const CloudBoneBuffer& bones);
// Whether the cloud has an advance queued since the last sync.
bool CloudAdvanceQueued(const CloudData* cloud);
// Waits for the cloud's queued advance, if any (a sync of all clouds).
void CloudAdvanceWait(const CloudData* cloud);
void CloudAdvanceJobProc(JmJob* job);
// The generator of the calling thread's advances, seeded 4919 when the
// thread first asks.
CRandom* CloudAdvanceRandom();

// Frees what every slot points at: flip-book, tables, particles.
void CloudEmitterFreeArrays(CloudEmitter* emitter);

// The global switch of clouds.
void CloudSetEnabled(bool enabled);
bool CloudIsEnabled();

// Blocks waiting for the next sync, and ids in use (for the tests).
uint32_t CloudPendingCount();
uint32_t CloudIdsInUse();
