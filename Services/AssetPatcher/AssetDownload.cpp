// The downloader: registered batches, the pending queue, the running patches
// and the statistics block. One thread at a time calls it; no lock.

#include "Services/AssetPatcher/AssetDownload.h"

#include "Services/Asset/MultiArchive.h"
#include "Services/AssetPatcher/AssetPatch.h"

#include "Core/Common/Assert.h"
#include "Core/Platform/Common/Log.h"
#include "Core/Platform/Common/Perf.h"
#include "Core/Platform/Common/Thread.h"
#include "Core/Platform/Common/Time.h"

#include <cstddef>

namespace {

using Asset::CPatchBase;
using Asset::PatchActiveLink;

// 134,217,728 bytes, shared by the running patches according to what PatchCost says of each item.
constexpr uint64_t kAssetDownloadMemoryCapacity = 128ull << 20;
constexpr uint64_t kAssetDownloadPatchesStartUp = 32;
constexpr uint64_t kAssetDownloadPatchesInPlay = 1;
constexpr unsigned kAssetDownloadBatchGrowth = 64;
constexpr unsigned kAssetDownloadNoIndex = ~0u;
// An upper bound on each wait in Stop, because some patch steps end without signalling the wake
// event.
constexpr uint32_t kAssetDownloadStopPollMs = 10;

// An item waiting for its patch, with references to its archive and sink.
struct AssetPendingItem {
    TLink<AssetPendingItem> link;
    AssetDownloadItem item;
    // This reference and the one on notify belong to the item; FreePending gives both back.
    IArchiveAsync* archive;
    IAssetDownloadNotify* notify;
    // An oversized item can stay at the head for many passes; this keeps its log line to one.
    bool oversizeLogged;
};

// Moves items through three stages: registered batches hand them to m_pending, StartPending turns
// them into patches on m_active, and AdvanceRunning deletes the patches that are finished. A
// pending item holds its own reference to its batch, so it stays valid after the batch has left
// m_batches.
class CAssetDownloader {
public:
    CAssetDownloader();
    ~CAssetDownloader();
    CAssetDownloader(const CAssetDownloader&) = delete;
    CAssetDownloader& operator=(const CAssetDownloader&) = delete;

    void Configure(bool inPlay);
    void AddBatch(IAssetDownloadBatch* batch);
    void RemoveBatch(IAssetDownloadBatch* batch);
    // Advances the running patches, then feeds the queue; true when idle.
    bool Pass();
    void Stop();

    // Both the published counters and the scheduler's working state: Reserve decides by the
    // running and memory figures here. PatchStart receives a pointer to the block, so it must
    // outlive the patches.
    uint64_t m_stats[ASSET_STATS] = {};
    bool m_noDelta = false;

private:
    unsigned IndexOf(const IAssetDownloadBatch* batch) const;
    void AdvanceRunning();
    void QueueFallback(CPatchBase* patch);
    void PullFromBatches();
    void StartPending();
    // Reserves memory and a running slot for the item; *reserved receives
    // the memory taken.
    bool Reserve(AssetPendingItem* pending, uint64_t* reserved);
    void AddPending(const AssetDownloadItem& item, IArchiveAsync* archive,
                    IAssetDownloadNotify* notify, bool atFront);
    void FreePending(AssetPendingItem* pending);
    void FreeAllPending();
    void ReleaseBatches();

    // Intrusive list: the link sits inside the patch, so deleting a patch also destroys its link.
    TList<PatchActiveLink> m_active{offsetof(PatchActiveLink, link)};
    TList<AssetPendingItem> m_pending{offsetof(AssetPendingItem, link)};
    TFArray<IAssetDownloadBatch*> m_batches;
};

CAssetDownloader::CAssetDownloader() {
    m_batches.SetGrowSize(kAssetDownloadBatchGrowth);
    // The start-up limits hold until AssetDownloadConfigure is called with true.
    Configure(false);
}

CAssetDownloader::~CAssetDownloader() {
    FreeAllPending();
    ReleaseBatches();
}

// Only the limits change. Going from 32 to 1 with five patches running stops none of them; Reserve
// refuses new ones until the count has fallen below 1.
void CAssetDownloader::Configure(bool inPlay) {
    m_stats[METRIC_MEMORY_CAPACITY] = kAssetDownloadMemoryCapacity;
    m_stats[ASSET_STAT_RUNNING_CAPACITY] =
        inPlay ? kAssetDownloadPatchesInPlay : kAssetDownloadPatchesStartUp;
}

unsigned CAssetDownloader::IndexOf(const IAssetDownloadBatch* batch) const {
    for (unsigned i = 0; i < m_batches.Count(); ++i) {
        if (m_batches[i] == batch)
            return i;
    }
    return kAssetDownloadNoIndex;
}

// A batch registered twice would be asked for two items per round and hold a second reference, so
// a repeat asserts and is ignored.
void CAssetDownloader::AddBatch(IAssetDownloadBatch* batch) {
    const bool known = IndexOf(batch) != kAssetDownloadNoIndex;
    ASSERTMSG(!known, "m_batches.IndexOf(batch) == MAX_UNSIGNED");
    if (known)
        return;
    batch->AddRef();
    m_batches.Add(batch);
}

// An unknown batch is no error, since PullFromBatches drops a batch by itself once it has nothing
// left. Items already queued or running are not withdrawn.
void CAssetDownloader::RemoveBatch(IAssetDownloadBatch* batch) {
    const unsigned index = IndexOf(batch);
    if (index == kAssetDownloadNoIndex)
        return;
    m_batches.Delete(index);
    // May destroy the batch, so it comes after the array has let go of the pointer.
    batch->Release();
}

bool CAssetDownloader::Pass() {
    // Goes first so that slots and memory given back by finished patches can be used by
    // StartPending in the same pass.
    AdvanceRunning();
    // Batches are asked only when the queue is empty, which keeps it short: at most one item per
    // batch, plus fallbacks.
    if (m_pending.IsEmpty())
        PullFromBatches();
    StartPending();
    // Idle also means that the batches are exhausted: with an empty queue they were just asked,
    // and an item they gave would now be pending or active.
    return m_active.IsEmpty() && m_pending.IsEmpty();
}

void CAssetDownloader::AdvanceRunning() {
    for (PatchActiveLink* link = m_active.Head(); link;) {
        // Read before the patch is advanced, because the delete below destroys the link.
        PatchActiveLink* next = link->link.Next();
        CPatchBase* patch = link->patch;
        if (Asset::PatchAdvance(patch)) {
            // A cancelled patch gets no second try; otherwise Stop would keep finding new work.
            // The fallback is taken from the patch, so this must precede the delete.
            if (patch->m_state == Asset::PATCH_STATE_FAILED && !patch->m_cancelled)
                QueueFallback(patch);
            delete patch;
        }
        link = next;
    }
}

void CAssetDownloader::QueueFallback(CPatchBase* patch) {
    AssetDownloadItem item;
    IAssetDownloadNotify* notify = nullptr;
    IArchiveAsync* archive = nullptr;
    if (!Asset::PatchFallback(patch, &item, &notify, &archive))
        return;
    // Goes to the head of the queue, so the retry starts before items that are still waiting. The
    // pending item takes over the references PatchFallback handed out.
    AddPending(item, archive, notify, true);
}

// Takes one item from each batch per call, so batches take turns. With A holding two items and B
// one, the first call queues A1 and B1, the second queues A2 and drops B, and the third drops A.
void CAssetDownloader::PullFromBatches() {
    for (unsigned i = 0; i < m_batches.Count();) {
        IAssetDownloadBatch* batch = m_batches[i];
        AssetDownloadItem item;
        IArchiveAsync* archive = nullptr;
        if (batch->GetNext(&item, &archive)) {
            // For the pending item, which uses the batch as its sink. The archive already came
            // with a reference from GetNext.
            batch->AddRef();
            AddPending(item, archive, batch, false);
            ++i;
        } else {
            // The index stays put, because the deletion brings another batch to this position or
            // ends the loop.
            m_batches.Delete(i);
            batch->Release();
        }
    }
}

// Stops at the first item that does not fit, even if a smaller one behind it would. This keeps the
// order and lets a large item get its turn.
void CAssetDownloader::StartPending() {
    while (AssetPendingItem* pending = m_pending.Head()) {
        uint64_t reserved = 0;
        if (!Reserve(pending, &reserved))
            return;
        // A source version selects a delta patch; 0 selects a whole download.
        CPatchBase* patch = Asset::PatchCreate(pending->item.srcFileId != 0);
        Asset::PatchStart(patch, pending->item, pending->archive, pending->notify, m_stats,
                          reserved);
        m_active.InsertTail(&patch->m_activeLink);
        // Only after PatchStart has been given the archive and sink, as the releases in here may
        // drop the last references to them.
        FreePending(pending);
        --m_stats[ASSET_STAT_PENDING];
    }
}

// Changes the counters only when it succeeds, so a refused item can simply be tried again in the
// next pass.
bool CAssetDownloader::Reserve(AssetPendingItem* pending, uint64_t* reserved) {
    uint64_t* stats = m_stats;
    if (stats[ASSET_STAT_RUNNING] >= stats[ASSET_STAT_RUNNING_CAPACITY])
        return false;
    const uint64_t capacity = stats[METRIC_MEMORY_CAPACITY];
    uint64_t cost = Asset::PatchCost(pending->item);
    if (cost > capacity) {
        // Too big for the budget: it waits until nothing else runs, then
        // takes the whole budget so that it runs alone.
        if (!pending->oversizeLogged) {
            const AssetDownloadItem& item = pending->item;
            LogMsg(LOG_SEVERITY_ERROR,
                   "Download 0x%08x:0x%08x->0x%08x of %u bytes exceeds the patch memory "
                   "budget; it runs alone",
                   item.baseId, item.srcFileId, item.fileId, item.size);
            pending->oversizeLogged = true;
        }
        // An item costing 200 MiB waits here until no patch runs, then is charged 128 MiB. While
        // it holds that, any other item with a cost fails the check below.
        if (stats[ASSET_STAT_RUNNING])
            return false;
        cost = capacity;
    }
    if (stats[ASSET_STAT_MEMORY_RESERVED] + cost > capacity)
        return false;
    ++stats[ASSET_STAT_RUNNING];
    stats[ASSET_STAT_MEMORY_RESERVED] += cost;
    if (stats[ASSET_STAT_MEMORY_PEAK] < stats[ASSET_STAT_MEMORY_RESERVED])
        stats[ASSET_STAT_MEMORY_PEAK] = stats[ASSET_STAT_MEMORY_RESERVED];
    if (stats[ASSET_STAT_RUNNING_PEAK] < stats[ASSET_STAT_RUNNING])
        stats[ASSET_STAT_RUNNING_PEAK] = stats[ASSET_STAT_RUNNING];
    *reserved = cost;
    return true;
}

// Takes over the caller's references to archive and notify without adding its own.
void CAssetDownloader::AddPending(const AssetDownloadItem& item, IArchiveAsync* archive,
                                  IAssetDownloadNotify* notify, bool atFront) {
    auto* pending = new AssetPendingItem{{}, item, archive, notify, false};
    if (atFront)
        m_pending.InsertHead(pending);
    else
        m_pending.InsertTail(pending);
    ++m_stats[ASSET_STAT_PENDING];
}

// Leaves the pending counter alone; StartPending lowers it by one and FreeAllPending sets it to
// zero.
void CAssetDownloader::FreePending(AssetPendingItem* pending) {
    if (pending->archive)
        pending->archive->Release();
    if (pending->notify)
        pending->notify->Release();
    delete pending;
}

void CAssetDownloader::FreeAllPending() {
    while (AssetPendingItem* pending = m_pending.Head())
        FreePending(pending);
    m_stats[ASSET_STAT_PENDING] = 0;
}

void CAssetDownloader::ReleaseBatches() {
    for (IAssetDownloadBatch* batch : m_batches)
        batch->Release();
    m_batches.Trim(0);
}

// The order matters: the queue and the batches must be emptied before the loop, or Pass would
// start new items instead of running dry. Queued items are only released, without a call to their
// sink. Cancelled patches still need passes to wind down, so this blocks until the last one is
// deleted.
void CAssetDownloader::Stop() {
    FreeAllPending();
    for (PatchActiveLink* link = m_active.Head(); link; link = link->link.Next())
        Asset::PatchCancel(link->patch);
    ReleaseBatches();
    m_stats[ASSET_STAT_STOP_TIME] = TimeGetMs();
    while (!Pass())
        Asset::PatchWakeEvent().Wait(kAssetDownloadStopPollMs);
}

CAssetDownloader s_assetDownloader;

}  // namespace

void AssetDownloadConfigure(bool inPlay) {
    s_assetDownloader.Configure(inPlay);
}

void AssetDownloadSetNoDelta() {
    s_assetDownloader.m_noDelta = true;
}

bool AssetDownloadGetNoDelta() {
    return s_assetDownloader.m_noDelta;
}

uint32_t AssetDownloadDeltaSource(uint32_t baseId, uint32_t storedId, uint32_t fileId) {
    // With 0x9001 stored and 0x9007 wanted the source is 0x9001; with 0x9007 stored it is 0. A
    // storedId of 0 needs no test of its own, as it comes out as 0 either way.
    if (AssetDownloadGetNoDelta() || storedId == baseId || storedId >= fileId)
        return 0;
    return storedId;
}

void AssetDownloadAddBatch(IAssetDownloadBatch* batch) {
    s_assetDownloader.AddBatch(batch);
}

void AssetDownloadRemoveBatch(IAssetDownloadBatch* batch) {
    s_assetDownloader.RemoveBatch(batch);
}

bool AssetDownloadAdvance() {
    CTelemetryZone zone("AssetDownloadAdvance");
    return s_assetDownloader.Pass();
}

bool AssetDownloadWait(uint32_t ms) {
    return Asset::PatchWakeEvent().Wait(ms);
}

void AssetDownloadStop() {
    CTelemetryZone zone("AssetDownloadStop");
    s_assetDownloader.Stop();
}

void AssetDownloadGetStats(uint64_t stats[ASSET_STATS]) {
    for (unsigned i = 0; i < ASSET_STATS; ++i)
        stats[i] = s_assetDownloader.m_stats[i];
}

namespace {

void AssetDownloadDeleteLocal(IArchiveAsync* local, uint32_t fileId) {
    // There may be no local archive, in which case there is nothing to delete.
    if (local)
        local->DeleteFile(fileId, nullptr, nullptr);
}

// The stored older version to patch the executable from, or 0 for a whole
// download.
uint32_t AssetDownloadExeSource(uint32_t baseId, uint32_t fileId) {
    uint32_t cached = 0;
    // A failed lookup counts as nothing stored, whatever it left in the variable.
    if (!MultiArchiveLocalGetCachedFileId(baseId, &cached))
        cached = 0;
    return AssetDownloadDeltaSource(baseId, cached, fileId);
}

}  // namespace

bool AssetDownloadExe(uint32_t baseId, uint32_t fileId, uint32_t size,
                      IAssetDownloadBatch** outBatch) {
    CTelemetryZone zone("AssetDownloadExe");
    ASSERT(outBatch);
    if (!outBatch)
        return false;
    *outBatch = nullptr;
    IArchiveAsync* local = MultiArchiveGetLocalArchive();
    // Local.dat names the stored executable by its base id, linked to the
    // version it holds.
    uint32_t cachedFileId = 0;
    uint32_t cachedSize = 0;
    bool current = false;
    // The stored executable counts only if it is linked to the wanted version, can be found and is
    // marked current. Otherwise nothing is deleted and the older version may serve as a delta
    // source.
    if (MultiArchiveLocalGetCachedFileId(baseId, &cachedFileId) && cachedFileId == fileId &&
        MultiArchiveLocalFind(baseId, 0, &cachedSize, &current) && current) {
        // False with a null *outBatch tells the caller that no download is needed.
        if (cachedSize == size)
            return false;
        LogMsg(LOG_SEVERITY_ERROR, "[0x%08x] Existing exe in archive has size %u (expected %u).",
               fileId, cachedSize, size);
        // The content is reachable under the base id and under its version id, so both go.
        AssetDownloadDeleteLocal(local, baseId);
        AssetDownloadDeleteLocal(local, fileId);
        // Deleted, so no longer the source of a delta.
        MultiArchiveLocalMarkCached(baseId, false);
    }
    // The source is looked up only now, after a stored copy of the wrong size has been removed.
    const AssetDownloadItem item{baseId, AssetDownloadExeSource(baseId, fileId), fileId, size};
    auto* batch = new Asset::CSingleFileBatch(item, local);
    // The downloader takes its own reference. The one the batch was created with goes to the
    // caller through *outBatch, who must release it.
    AssetDownloadAddBatch(batch);
    *outBatch = batch;
    return true;
}
