/*
 * Allocates cloud records, advances them through worker jobs and frees them once no job can still
 * use them. One module-wide state holds the job group, the id pool, the released clouds and a sync
 * epoch. Queueing stamps a cloud with the current epoch, and a sync waits for the group, moves the
 * epoch on and then frees the released clouds. With no group, advances run inside the queue call
 * and releases free at once.
 */
#include "Engine/Gr/Cloud/Windows/GrCloudWin.h"

#include "Engine/Gr/Cloud/GrCloud.h"

#include "Engine/Gr/Cloud/JobCommon/GrCloudJobAdvance.h"

#include "Core/Collections/Array.h"
#include "Core/Common/Assert.h"
#include "Core/Platform/Common/Mem.h"
#include "Core/Platform/Common/Perf.h"
#include "Services/Ring/Ring.h"

#include <cstring>

namespace {

constexpr uint32_t CLOUD_RANDOM_SEED = 4919;

// Ids: the last freed first, else the next new one.
struct CloudIdPool {
    TFArray<uint16_t> freed;
    // One past the highest id handed out so far, so a valid id is below it. After taking 0, 1 and
    // 2 and giving back 1 and then 0, the next takes return 0, 1 and 3.
    uint32_t allocRange = 0;
    uint32_t inUse = 0;
};

struct CloudModule {
    bool started = false;
    JmGroup* group = nullptr;
    // Released clouds whose job may still be queued or running; the next sync frees them.
    TFArray<CloudData*> pending;
    CloudIdPool ids;
    // Advances queued since the last sync carry this number.
    uint32_t syncEpoch = 1;
    bool enabled = true;
};

CloudModule& CloudGetModule() {
    static CloudModule s_module;
    return s_module;
}

// Byte offsets of the parts of a block.
struct CloudDataLayout {
    uint32_t shared;
    uint32_t emitters;
    uint32_t advance;
    uint32_t render;
    uint32_t size;
};

// Works only for an alignment that is a power of two. With alignment 16, offset 20 becomes 35 &
// ~15 = 32, while 32 stays 32.
uint32_t CloudAlignUp(uint32_t offset, uint32_t alignment) {
    return (offset + alignment - 1) & ~(alignment - 1);
}

CloudDataLayout CloudDataGetLayout(uint32_t capacity) {
    CloudDataLayout layout;
    layout.shared = CloudAlignUp(sizeof(CloudData), alignof(CloudShared));
    layout.emitters = CloudAlignUp(layout.shared + sizeof(CloudShared), alignof(CloudEmitter));
    layout.advance = CloudAlignUp(layout.emitters + capacity * uint32_t(sizeof(CloudEmitter)),
                                  alignof(CloudEmitterAdvance));
    layout.render = CloudAlignUp(layout.advance + capacity * uint32_t(sizeof(CloudEmitterAdvance)),
                                 alignof(CloudEmitterRender));
    layout.size = layout.render + capacity * uint32_t(sizeof(CloudEmitterRender));
    return layout;
}

uint16_t CloudIdTake() {
    CloudIdPool& ids = CloudGetModule().ids;
    ++ids.inUse;
    if (ids.freed.Count()) {
        const uint16_t id = ids.freed[ids.freed.Count() - 1];
        ids.freed.SetCount(ids.freed.Count() - 1);
        return id;
    }
    return uint16_t(ids.allocRange++);
}

void CloudIdGive(uint16_t id) {
    CloudIdPool& ids = CloudGetModule().ids;
    ASSERTMSG(id < ids.allocRange, "index < m_allocRange");
    if (id >= ids.allocRange)
        return;
    --ids.inUse;
    ids.freed.Add(&id, 1);
}

void CloudDataFree(CloudData* cloud) {
    // The emitters lie inside the cloud's own block, so their arrays must go before the block
    // does.
    for (uint32_t i = 0; i < cloud->emitterCapacity; ++i)
        CloudEmitterFreeArrays(&cloud->emitters[i]);
    JobManagerJobFree(cloud->job);
    CloudIdGive(cloud->id);
    MemFree(cloud);
}

// Returns null until startup has run and while there are no workers. It tries again on each call,
// so a group can still appear at a later queue call.
JmGroup* CloudJobGroup() {
    CloudModule& module = CloudGetModule();
    if (!module.group && module.started && JmGetWorkerCount())
        module.group = JobManagerGroupCreate();
    return module.group;
}

void CloudBlockFree(volatile uint32_t* allocHandle) {
    if (allocHandle)
        RingBlockFree(allocHandle);
}

}  // namespace

uint32_t CloudDataSize(uint32_t emitterCapacity) {
    return CloudDataGetLayout(emitterCapacity).size;
}

CloudData* CloudDataCreate(uint32_t emitterCapacity, uint32_t fvf) {
    ASSERTMSG(fvf != 0, "fvf != 0");
    const CloudDataLayout layout = CloudDataGetLayout(emitterCapacity);
    auto* bytes = static_cast<uint8_t*>(MemAlloc(MEM_ARENA_DEFAULT, layout.size, 16, true, __FILE__, __LINE__,
                                                 CLOUD_DATA_MEM_CATEGORY, 0));
    auto* cloud = reinterpret_cast<CloudData*>(bytes);
    cloud->shared = reinterpret_cast<CloudShared*>(bytes + layout.shared);
    cloud->emitters = reinterpret_cast<CloudEmitter*>(bytes + layout.emitters);
    auto* advance = reinterpret_cast<CloudEmitterAdvance*>(bytes + layout.advance);
    auto* render = reinterpret_cast<CloudEmitterRender*>(bytes + layout.render);
    // The block ends exactly at the last render entry, with no padding after it. A new part must
    // be added to the layout as well as to the pointers set here.
    ASSERTMSG(bytes + layout.size == reinterpret_cast<uint8_t*>(render + emitterCapacity),
              "(byte *)cloud + cloudSize == (byte *)(render + emitterCapacity)");
    for (uint32_t i = 0; i < emitterCapacity; ++i) {
        cloud->emitters[i].advance = &advance[i];
        cloud->emitters[i].render = &render[i];
    }
    cloud->id = CloudIdTake();
    cloud->emitterCapacity = uint16_t(emitterCapacity);
    cloud->fvf = fvf;
    cloud->job = JobManagerJobCreate();
    JobManagerJobSetProc(cloud->job, CloudAdvanceJobProc);
    return cloud;
}

// The caller must drop its pointer either way. While a group exists the free is put off to the
// next sync, even if this cloud has nothing queued.
void CloudDataRelease(CloudData* cloud) {
    CloudModule& module = CloudGetModule();
    if (module.group)
        module.pending.Add(&cloud, 1);
    else
        CloudDataFree(cloud);
}

// Leaves the emitter itself in place with null pointers and zero counts, so it holds no stale
// array.
void CloudEmitterFreeArrays(CloudEmitter* emitter) {
    CloudEmitterRender& render = *emitter->render;
    MemFree(render.flipbook);
    render.flipbook = nullptr;
    MemFree(render.opacityTable);
    render.opacityTable = nullptr;
    render.opacityEntries = 0;
    MemFree(render.sizeTable);
    render.sizeTable = nullptr;
    render.sizeEntries = 0;
    MemFree(emitter->particles);
    emitter->particles = nullptr;
    emitter->particleCount = 0;
    emitter->advance->maxParticleCount = 0;
}

// Each thread owns a generator, so jobs draw numbers without a lock. All start from the same seed,
// and what a cloud draws depends on the thread that runs it and on that thread's earlier draws.
CRandom* CloudAdvanceRandom() {
    thread_local CRandom t_random{CLOUD_RANDOM_SEED};
    return &t_random;
}

void CloudAdvanceJobProc(JmJob* job) {
    CTelemetryZone zone("GrCloudAdvance");
    CloudAdvanceJobData data;
    std::memcpy(&data, job->data, sizeof(data));
    GrCloudJobAdvance(data.cloud, data.dt, data.windDir, data.windSpeed, data.obstacles, data.bones,
                      CloudAdvanceRandom());
    // The job owns the obstacle and bone blocks and gives them back only after the advance has
    // read them. A null handle means there is no block to free.
    CloudBlockFree(data.obstacles.allocHandle);
    CloudBlockFree(data.bones.allocHandle);
    data.cloud->state |= CLOUD_STATE_ADVANCED;
}

void CloudAdvanceQueue(CloudData* cloud, float dt, const Vec3& windDir, float windSpeed,
                       const CloudObstacleBuffer& obstacles, const CloudBoneBuffer& bones) {
    // A cloud has a single job record, so an advance still queued from this epoch must finish
    // before the record is overwritten. This syncs the whole group, not just this cloud.
    CloudAdvanceWait(cloud);
    const CloudAdvanceJobData data = {cloud, obstacles, bones, windDir, windSpeed, dt};
    // The manager's fields of the reused record start clear for every add.
    JobManagerJobSetProc(cloud->job, CloudAdvanceJobProc);
    std::memcpy(cloud->job->data, &data, sizeof(data));
    JmGroup* group = CloudJobGroup();
    if (!group) {
        // The epoch stamp is left alone here, because the advance is finished on return and nobody
        // needs to wait for it.
        CloudAdvanceJobProc(cloud->job);
        return;
    }
    cloud->queuedEpoch = CloudGetModule().syncEpoch;
    JobManagerGroupAddJob(group, cloud->job);
}

bool CloudAdvanceQueued(const CloudData* cloud) {
    return cloud->queuedEpoch == CloudGetModule().syncEpoch;
}

void CloudAdvanceWait(const CloudData* cloud) {
    if (CloudAdvanceQueued(cloud))
        CloudAdvanceSync();
}

void CloudAdvanceSync() {
    CloudModule& module = CloudGetModule();
    CTelemetryZone zone("CloudAdvanceSync");
    if (module.group)
        JobManagerGroupSync(module.group);
    // Moving the epoch on makes every stamped cloud read as not queued without visiting it. Zero
    // is skipped on wrap, so 0xFFFFFFFF is followed by 1 and a stamp of 0 never matches.
    if (!++module.syncEpoch)
        ++module.syncEpoch;
    for (CloudData* cloud : module.pending)
        CloudDataFree(cloud);
    module.pending.SetCount(0);
}

void GrCloudStartup() {
    CloudModule& module = CloudGetModule();
    module.started = true;
    CloudJobGroup();
}

void GrCloudShutdown() {
    CloudModule& module = CloudGetModule();
    // Must come before the group is destroyed, as it finishes the queued jobs and frees the
    // pending clouds. Later releases find no group and free directly.
    CloudAdvanceSync();
    if (module.group)
        JobManagerGroupDestroy(module.group);
    module.group = nullptr;
    module.started = false;
}

void CloudSetEnabled(bool enabled) {
    CloudGetModule().enabled = enabled;
}

bool CloudIsEnabled() {
    return CloudGetModule().enabled;
}

uint32_t CloudPendingCount() {
    return CloudGetModule().pending.Count();
}

// Counts released clouds too until a sync frees them, since an id returns to the pool only with
// its cloud's memory.
uint32_t CloudIdsInUse() {
    return CloudGetModule().ids.inUse;
}
