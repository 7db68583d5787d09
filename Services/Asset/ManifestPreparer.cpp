/*
 * Takes sub-manifests from loading through comparing and downloading to being mounted on the main
 * archive. The owner calls Advance repeatedly; a finished load is turned into a manifest, whose
 * records are compared with the archive's stored ids, and what is outdated becomes a list of
 * download items. The preparer is itself the batch that hands these items out and counts them, and
 * Mount then passes the manifest on. The worker's result and the end of the downloads come back
 * through atomic states, and a cancel that cannot stop running work is noticed by a later step.
 */
#include "Services/Asset/ManifestPreparer.h"

#include "Services/Asset/AssetManifest.h"
#include "Services/Asset/AssetWork.h"
#include "Services/Asset/ManifestPreparerLoad.h"
#include "Services/Asset/MultiArchive.h"

#include "Core/Common/Assert.h"
#include "Core/Platform/Common/Log.h"
#include "Core/Platform/Common/Perf.h"

#include <atomic>

namespace Asset::MultiArchive {

// Compares a manifest's records with the highest file id the archive stores
// for each base id: the archive operation first, then the comparison on the
// asset CPU worker.
class CManifestInitializer {
public:
    // A manifest with records goes from idle through waiting and comparing to complete; one
    // without records completes in Start. Complete and cancelled are final.
    enum : uint32_t {
        STATE_IDLE      = 0,
        STATE_WAITING   = 1,  // for the archive's highest ids
        STATE_COMPARING = 2,
        STATE_COMPLETE  = 3,
        STATE_CANCELLED = 4,
    };
    enum : uint32_t { SLICE_RECORDS = 512 };

    CManifestInitializer() = default;
    CManifestInitializer(const CManifestInitializer&) = delete;
    CManifestInitializer& operator=(const CManifestInitializer&) = delete;
    ~CManifestInitializer() {
        if (m_highIdsRequest)
            m_highIdsRequest->Release();
    }

    void Start(IManifest* manifest, IArchiveAsync* archive);
    void Advance();
    void Cancel();
    uint32_t GetState() const { return m_state; }
    bool Done() const { return m_state == STATE_COMPLETE; }
    // The outdated records as download items (after completion).
    void TakeItems(TFArray<AssetDownloadItem>* items) { items->Swap(m_items); }

private:
    static void ProcessFiles(void* data);
    // One record against the highest id stored with its base id.
    void Compare(const PackAssetManifestRecordV0& record, uint32_t storedId);

    AssetWorkNode m_node;
    std::atomic<uint32_t> m_state{STATE_IDLE};
    IManifest* m_manifest = nullptr;
    IArchiveAsync* m_archive = nullptr;
    // m_baseIds[i], m_highIds[i] and record i of the manifest belong together. Neither array may
    // be resized while the request runs, as it works on their memory.
    TFArray<uint32_t> m_baseIds;
    TFArray<uint32_t> m_highIds;
    IArchiveOperation* m_highIdsRequest = nullptr;
    TFArray<AssetDownloadItem> m_items;
    std::atomic<bool> m_cancel{false};
};

void CManifestInitializer::Start(IManifest* manifest, IArchiveAsync* archive) {
    if (m_cancel) {
        m_state = STATE_CANCELLED;
        return;
    }
    m_manifest = manifest;
    m_archive = archive;
    const uint32_t count = manifest->GetRecordCount();
    if (!count) {
        m_state = STATE_COMPLETE;
        return;
    }
    m_state = STATE_WAITING;
    const PackAssetManifestRecordV0* records = manifest->GetRecords();
    m_baseIds.SetCount(count);
    m_highIds.SetCount(count);
    for (uint32_t i = 0; i < count; ++i)
        m_baseIds[i] = records[i].baseId;
    archive->FindHighIds(m_baseIds.Ptr(), m_highIds.Ptr(), count, &m_highIdsRequest, nullptr);
}

void CManifestInitializer::Advance() {
    if (m_state != STATE_WAITING)
        return;
    // A failed request ends as cancelled. CManifestPreparer::AdvanceComparing tells it from a real
    // cancel by its own flag and turns it into a failure.
    if (m_highIdsRequest->Failed()) {
        ASSERT_ALWAYS("!m_highIdsRequest->Failed()");
        m_state = STATE_CANCELLED;
        return;
    }
    if (!m_highIdsRequest->Success())
        return;
    if (m_cancel) {
        m_state = STATE_CANCELLED;
        return;
    }
    // Set before the node is queued: the worker may finish at once, and a later store here would
    // overwrite its result.
    m_state = STATE_COMPARING;
    m_node.callback = ProcessFiles;
    m_node.data = this;
    AssetWorkQueue(&m_node);
}

void CManifestInitializer::Cancel() {
    // Set before the attempts below. If the request or the queued work can no longer be stopped,
    // the state is left alone, and Advance or ProcessFiles can still see the flag and end as
    // cancelled.
    m_cancel = true;
    const uint32_t state = m_state;
    if ((state == STATE_WAITING && m_highIdsRequest->Cancel()) ||
        (state == STATE_COMPARING && AssetWorkCancel(&m_node)))
        m_state = STATE_CANCELLED;
}

void CManifestInitializer::Compare(const PackAssetManifestRecordV0& record, uint32_t storedId) {
    if (storedId == record.fileId) {
        m_manifest->SetCurrent(record.baseId, true);
        return;
    }
    // With 0x7002 in the manifest and 0x7001 stored the ids differ, so the record becomes an item
    // that asks for 0x7002 from the source chosen here.
    const uint32_t source = AssetDownloadDeltaSource(record.baseId, storedId, record.fileId);
    m_items.Add({record.baseId, source, record.fileId, record.size});
}

void CManifestInitializer::ProcessFiles(void* data) {
    auto* self = static_cast<CManifestInitializer*>(data);
    TelemetryZoneEnter(0, "Asset::MultiArchive::CManifestInitializer::ProcessFiles");
    const PackAssetManifestRecordV0* records = self->m_manifest->GetRecords();
    const uint32_t count = self->m_baseIds.Count();
    uint32_t state = STATE_COMPLETE;
    for (uint32_t start = 0; start < count; start += SLICE_RECORDS) {
        // For 1200 records the slices are 0 to 511, 512 to 1023 and 1024 to 1199. start is below
        // count here, so the subtraction cannot wrap around.
        const uint32_t end = count - start > SLICE_RECORDS ? start + SLICE_RECORDS : count;
        for (uint32_t i = start; i < end; ++i)
            self->Compare(records[i], self->m_highIds[i]);
        if (self->m_cancel) {
            state = STATE_CANCELLED;
            break;
        }
    }
    TelemetryZoneLeave();
    // Must come last: once the owner sees the final state it may take m_items, so the worker
    // touches nothing of the object afterwards.
    self->m_state.exchange(state);
}

// One sub-manifest on its way from Local.dat to being mounted on the main
// archive.
class CManifestPreparer final : public IManifestPreparer {
public:
    // The name is kept as a pointer and must outlive the preparer.
    CManifestPreparer(uint32_t baseId, const char* name) : m_baseId(baseId), m_name(name) {}
    CManifestPreparer(const CManifestPreparer&) = delete;
    CManifestPreparer& operator=(const CManifestPreparer&) = delete;

    void Release() override {
        if (m_refCount.fetch_sub(1) == 1)
            delete this;
    }
    void AddRef() override { ++m_refCount; }
    uint32_t GetRefCount() const override { return m_refCount; }

    void OnBytesReceived(const AssetDownloadItem&, uint32_t bytes) override { m_bytes += bytes; }
    void OnFileDone(const AssetDownloadItem& item) override;
    void OnFileFailed(const AssetDownloadItem& item) override;
    void OnFileCancelled(const AssetDownloadItem&) override { EndDownload(MOUNT_STATE_FAILED); }
    bool IsComplete() override { return m_filesDone == m_items.Count(); }
    bool IsFailed() override { return m_state == MOUNT_STATE_FAILED; }
    void GetProgress(AssetDownloadProgress* progress) override {
        *progress = {m_bytes, m_filesDone, m_items.Count()};
    }
    bool GetNext(AssetDownloadItem* item, IArchiveAsync** archive) override;

    uint32_t GetState() override { return m_state; }
    void StartDownload() override;
    const char* GetName() override { return m_name; }
    void Advance() override;
    void Cancel() override;
    void Mount() override;

private:
    ~CManifestPreparer() override;

    void AdvanceNew();
    void AdvanceLoading();
    void AdvanceComparing();
    // The downloads ended: the state becomes `state` unless the preparer
    // left the download state meanwhile (cancelled).
    void EndDownload(uint32_t state);

    std::atomic<uint32_t> m_refCount{1};
    uint32_t m_baseId;
    const char* m_name;
    CManifestLoadRecord* m_handle = nullptr;
    std::atomic<uint32_t> m_state{MOUNT_STATE_NEW};
    bool m_cancel = false;
    CManifestInitializer m_initializer;
    IManifest* m_manifest = nullptr;
    IArchiveAsync* m_archive = nullptr;
    TFArray<AssetDownloadItem> m_items;
    unsigned m_cursor = 0;
    uint32_t m_filesDone = 0;
    uint64_t m_bytes = 0;
};

CManifestPreparer::~CManifestPreparer() {
    // Mount clears m_manifest and m_archive, so after mounting neither is freed here again.
    if (m_handle)
        m_handle->Release();
    delete m_manifest;
    if (m_archive)
        m_archive->Release();
}

void CManifestPreparer::Advance() {
    switch (m_state) {
    case MOUNT_STATE_NEW:
        AdvanceNew();
        break;
    case MOUNT_STATE_LOADING:
        AdvanceLoading();
        break;
    case MOUNT_STATE_COMPARING:
        AdvanceComparing();
        break;
    default:
        break;
    }
}

void CManifestPreparer::AdvanceNew() {
    m_archive = MultiArchiveGetMainArchive();
    ASSERTMSG(m_archive, "m_archive");
    ASSERTMSG(!m_handle, "!m_handle");
    if (!m_archive) {
        m_state = MOUNT_STATE_FAILED;
        return;
    }
    m_archive->AddRef();
    m_state = MOUNT_STATE_LOADING;
    m_handle = CManifestLoadRecord::Start(m_baseId);
    if (!m_handle)
        m_state = MOUNT_STATE_FAILED;
}

void CManifestPreparer::AdvanceLoading() {
    if (!m_handle->IsReady()) {
        if (m_handle->HasFailed())
            m_state = m_cancel ? MOUNT_STATE_CANCELLED : MOUNT_STATE_FAILED;
        return;
    }
    // Reached when the cancel came before loading started or could not stop the load.
    if (m_cancel) {
        m_state = MOUNT_STATE_CANCELLED;
        return;
    }
    ASSERTMSG(!m_manifest, "!m_manifest");
    m_manifest = m_handle->CreateManifest();
    m_handle->Release();
    m_handle = nullptr;
    if (!m_manifest) {
        m_state = MOUNT_STATE_FAILED;
        return;
    }
    m_initializer.Start(m_manifest, m_archive);
    m_state = MOUNT_STATE_COMPARING;
}

void CManifestPreparer::AdvanceComparing() {
    // A manifest without records completed in Start already, so the first call goes on to
    // MOUNT_STATE_READY with no items.
    m_initializer.Advance();
    const uint32_t state = m_initializer.GetState();
    if (state != CManifestInitializer::STATE_COMPLETE &&
        state != CManifestInitializer::STATE_CANCELLED)
        return;
    // Checked before the result, so a cancel wins even over a completed comparison.
    if (m_cancel) {
        m_state = MOUNT_STATE_CANCELLED;
        return;
    }
    ASSERTMSG(m_initializer.Done(), "m_initializer.Done()");
    if (!m_initializer.Done()) {
        m_state = MOUNT_STATE_FAILED;
        return;
    }
    m_initializer.TakeItems(&m_items);
    m_state = m_items.Count() ? MOUNT_STATE_NEEDS_UPDATE : MOUNT_STATE_READY;
}

void CManifestPreparer::Cancel() {
    m_cancel = true;
    switch (m_state) {
    case MOUNT_STATE_NEW:
        // Nothing runs yet; m_cancel is seen by AdvanceLoading once the load has ended.
        break;
    case MOUNT_STATE_LOADING:
        if (m_handle->Cancel())
            m_state = MOUNT_STATE_CANCELLED;
        break;
    case MOUNT_STATE_COMPARING:
        m_initializer.Cancel();
        break;
    case MOUNT_STATE_NEEDS_UPDATE:
        AssetDownloadRemoveBatch(this);
        // Download callbacks that still arrive find the state changed, and EndDownload leaves it
        // alone.
        m_state = MOUNT_STATE_CANCELLED;
        break;
    case MOUNT_STATE_READY:
    case MOUNT_STATE_FAILED:
    case MOUNT_STATE_CANCELLED:
    case MOUNT_STATE_MOUNTED:
        break;
    default:
        ASSERT_SWITCH_DEFAULT(m_state);
        break;
    }
}

void CManifestPreparer::StartDownload() {
    ASSERTMSG(m_state == MOUNT_STATE_NEEDS_UPDATE, "m_state == MOUNT_STATE_NEEDS_UPDATE");
    if (m_state == MOUNT_STATE_NEEDS_UPDATE)
        AssetDownloadAddBatch(this);
}

void CManifestPreparer::Mount() {
    // Mounting with updates outstanding is allowed. Files that finish later are counted, but
    // m_manifest is null by then, and EndDownload finds MOUNT_STATE_MOUNTED and keeps it.
    const bool mountable = m_state == MOUNT_STATE_READY || m_state == MOUNT_STATE_NEEDS_UPDATE;
    ASSERTMSG(mountable, "(m_state == MOUNT_STATE_READY) || (m_state == MOUNT_STATE_NEEDS_UPDATE)");
    if (!mountable)
        return;
    MultiArchiveMount(m_baseId, m_manifest, m_archive);
    // The mount now holds the manifest; clearing the pointer keeps the destructor from deleting
    // it.
    m_manifest = nullptr;
    m_archive->Release();
    m_archive = nullptr;
    m_state = MOUNT_STATE_MOUNTED;
}

// Gives out the items in order, one per call, and returns false at the end or once mounted. On
// true the caller gets a reference to the archive.
bool CManifestPreparer::GetNext(AssetDownloadItem* item, IArchiveAsync** archive) {
    if (!m_archive || m_cursor >= m_items.Count())
        return false;
    *item = m_items[m_cursor++];
    m_archive->AddRef();
    *archive = m_archive;
    return true;
}

void CManifestPreparer::OnFileDone(const AssetDownloadItem& item) {
    if (m_manifest)
        m_manifest->SetCurrent(item.baseId, true);
    ++m_filesDone;
    if (IsComplete())
        EndDownload(MOUNT_STATE_READY);
}

void CManifestPreparer::OnFileFailed(const AssetDownloadItem& item) {
    LogMsg(LOG_SEVERITY_ERROR, "%s [0x%08x:0x%08x->0x%08x; size: %u]", "Download failed",
           item.baseId, item.srcFileId, item.fileId, item.size);
    LogMsg(LOG_SEVERITY_ERROR, "Download failed for manifest 0x%08x", m_baseId);
    // One failed file fails the whole manifest. Files that finish afterwards are still counted but
    // cannot make it ready, as the state has left MOUNT_STATE_NEEDS_UPDATE.
    EndDownload(MOUNT_STATE_FAILED);
}

void CManifestPreparer::EndDownload(uint32_t state) {
    // The exchange stores only if the state is still this one, in a single atomic step. A plain
    // check and store could overwrite a cancel that comes in between.
    uint32_t expected = MOUNT_STATE_NEEDS_UPDATE;
    m_state.compare_exchange_strong(expected, state);
}

}  // namespace Asset::MultiArchive

void ManifestPreparersCreate(const TFArray<uint32_t>& manifestBaseIds,
                             TFArray<IManifestPreparer*>* preparers) {
    for (uint32_t baseId : manifestBaseIds) {
        RootManifestEntry entry{};
        // Ids missing from the root manifest are skipped, so fewer preparers than ids may result.
        // Those added start with one reference, which passes to the caller.
        if (RootManifestFind(baseId, &entry))
            preparers->Add(new Asset::MultiArchive::CManifestPreparer(baseId, entry.name));
    }
}
