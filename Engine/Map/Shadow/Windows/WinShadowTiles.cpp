/*
 * Stores each tile's compressed payload and decodes it when the texture window asks for a page.
 * FillPage either decodes at once or queues a job holding raw pointers to the tile's record, its
 * range entry and the page. Jobs outlive the call that made them, so two lists take turns holding
 * them until RetireJobs may free them. Tiles may be set or cleared only while no job is running.
 */
#include "Engine/Map/Shadow/Windows/WinShadowTiles.h"

#include "Core/Platform/Common/Mem.h"
#include "Engine/Map/Shadow/ShadowFormat.h"
#include "Services/JobManager/JobManager.h"

#include <cstring>

namespace {

enum : unsigned {
    SHADOW_JOB_GROWTH = 64,
    SHADOW_MEM_CATEGORY_PAYLOAD = 45,
};

// What a decode job carries in its record; addresses are 64-bit.
struct ShadowTileJob {
    uint32_t compressionMode;
    uint32_t bytes;
    const uint8_t* payload;
    uint8_t* dest;
    ShadowTileRange* range;
    uint32_t* faultLogged;
    uint32_t pitch;
};
static_assert(sizeof(ShadowTileJob) <= JM_JOB_DATA_BYTES, "a decode job's parameters fit its 256-byte job");

// The parameters are copied out bytewise, as FillPage copied them in, so the job's data needs no
// particular alignment.
void ShadowTileJobProc(JmJob* job) {
    ShadowTileJob work;
    std::memcpy(&work, job->data, sizeof(work));
    ShadowTileDecode(work.compressionMode, work.payload, work.bytes, work.dest, work.pitch, work.range,
                     work.faultLogged);
}

}  // namespace

CShadowTileCache::CShadowTileCache() {
    m_jobs[0].SetGrowSize(SHADOW_JOB_GROWTH);
    m_jobs[1].SetGrowSize(SHADOW_JOB_GROWTH);
}

CShadowTileCache::~CShadowTileCache() {
    Clear();
}

void CShadowTileCache::Init(uint32_t tilesX, uint32_t tilesY) {
    Clear();
    const uint32_t count = tilesX * tilesY;
    m_tilesX = tilesX;
    m_tilesY = tilesY;
    m_tiles.SetCount(count);
    m_ranges.SetCount(count);
    if (count) {
        // Null payloads matter here: SetTile frees whatever the record points to before storing
        // the new one.
        std::memset(m_tiles.Ptr(), 0, count * sizeof(ShadowTileRecord));
        std::memset(m_ranges.Ptr(), 0, count * sizeof(ShadowTileRange));
    }
}

void CShadowTileCache::SetTile(uint32_t x, uint32_t y, uint32_t compressionMode, const uint8_t* payload,
                               uint32_t bytes) {
    ShadowTileRecord& tile = m_tiles[y * m_tilesX + x];
    // The old copy goes before the new one is made, so the payload passed in must not be the
    // tile's own.
    MemFree(tile.payload);
    tile = {compressionMode, bytes, nullptr, 0};
    if (!bytes)
        return;
    tile.payload = static_cast<uint8_t*>(MEM_ALLOC(MEM_ARENA_ENVIRONMENT, bytes, SHADOW_MEM_CATEGORY_PAYLOAD));
    // If the allocation fails the size drops to 0, so the decoder is never given a length for a
    // null payload.
    if (tile.payload)
        std::memcpy(tile.payload, payload, bytes);
    else
        tile.bytes = 0;
}

void CShadowTileCache::FillPage(JmGroup* group, int32_t x, int32_t y, uint8_t* dest, uint32_t pitch) {
    // After Clear the grid is 0 x 0, so every page ends here.
    if (x < 0 || y < 0 || uint32_t(x) >= m_tilesX || uint32_t(y) >= m_tilesY) {
        ShadowTileFillConstant(0.0f, dest, pitch);
        return;
    }
    const uint32_t index = uint32_t(y) * m_tilesX + uint32_t(x);
    ShadowTileRecord& tile = m_tiles[index];
    if (!group) {
        ShadowTileDecode(tile.compressionMode, tile.payload, tile.bytes, dest, pitch, &m_ranges[index],
                         &tile.faultLogged);
        return;
    }
    const ShadowTileJob work = {tile.compressionMode, tile.bytes, tile.payload, dest, &m_ranges[index],
                                &tile.faultLogged, pitch};
    JmJob* job = JobManagerJobCreate();
    JobManagerJobSetProc(job, ShadowTileJobProc);
    std::memcpy(job->data, &work, sizeof(work));
    // Remembered before it joins the group, which does not give it back; RetireJobs frees it from
    // this list.
    m_jobs[m_currentJobs].Add(job);
    JobManagerGroupAddJob(group, job);
}

void CShadowTileCache::FreeJobs(TFArray<JmJob*>* jobs) {
    while (jobs->Count())
        JobManagerJobFree(jobs->Pop());
}

void CShadowTileCache::RetireJobs() {
    // Jobs queued in list 0 survive the first call, which frees list 1 and switches to it; the
    // second call frees list 0.
    const uint32_t other = m_currentJobs ^ 1;
    FreeJobs(&m_jobs[other]);
    m_currentJobs = other;
}

void CShadowTileCache::Clear() {
    for (ShadowTileRecord& tile : m_tiles)
        MemFree(tile.payload);
    m_tiles.SetCount(0);
    m_ranges.SetCount(0);
    m_tilesX = 0;
    m_tilesY = 0;
    // Each call frees one list, so two empty both, whichever was current.
    RetireJobs();
    RetireJobs();
}
