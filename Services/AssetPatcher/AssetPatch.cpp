// Patch objects: chain set-up, advancing, fallback, cancel and the outcome
// reported when a patch is destroyed.

#include "Services/AssetPatcher/AssetPatch.h"

#include "Core/Common/Assert.h"
#include "Core/Common/Immortal.h"
#include "Core/Platform/Common/Log.h"
#include "Core/Platform/Common/Mem.h"

namespace Asset {

namespace {

// Takes one patch from its first step to its reported result. PatchStart fills the shared context
// and starts the head of m_work; repeated PatchAdvance calls poll that head, unlink it on success
// and start the next, until the chain is empty or a step fails. The destructor tells the sink and
// moves the counters, so m_state must be settled before a patch is deleted. PatchFallback
// therefore has to run before the deletion: it reads the context and changes the state that gets
// reported.
void AssetPatchFreeBuffer(PatchBuffer* buffer) {
    if (buffer->data)
        MemFree(buffer->data);
    *buffer = {};
}

// Never destroyed: archive operations and jobs may end while the process
// exits.
class CPatchWake final : public IArchiveNotify {
public:
    void OnSucceeded() override { m_event.Signal(); }
    void OnFailed() override { m_event.Signal(); }
    CEvent& Event() { return m_event; }

private:
    CEvent m_event{false, true};
};

CPatchWake& AssetPatchWake() {
    static TImmortal<CPatchWake> s_wake;
    return s_wake.Get();
}

}  // namespace

CEvent& PatchWakeEvent() {
    return AssetPatchWake().Event();
}

IArchiveNotify* PatchWakeNotify() {
    return &AssetPatchWake();
}

// Widened before multiplying: a delta of 1,500,000,000 bytes costs 6,000,000,000, more than 32
// bits hold.
uint64_t PatchCost(const AssetDownloadItem& item) {
    return uint64_t(item.size) * (item.srcFileId ? 4 : 3);
}

CPatchBase::CPatchBase(bool delta) : m_activeLink{{}, this}, m_delta(delta) {}

void CPatchBase::Chain(CWorkBase* const* works, unsigned count, CWorkDownload* download) {
    ASSERT(count <= CHAIN_MAX);
    for (unsigned i = 0; i < count && i < CHAIN_MAX; ++i) {
        // Finished steps leave m_work, so this array keeps the full order for RetryRejected to
        // rebuild from.
        m_chain[i] = works[i];
        m_work.InsertTail(&works[i]->m_chainLink);
    }
    m_chainCount = count < CHAIN_MAX ? count : CHAIN_MAX;
    m_download = download;
}

bool CPatchBase::RetryRejected() {
    if (!m_download->RetryRejected(&m_context))
        return false;
    AssetPatchFreeBuffer(&m_context.dst);
    // The rejected step is still linked, as steps leave the list on success. If a delta fails in
    // m_verify, the list goes from verify, compress, commit to download, apply, verify, compress,
    // commit; the loaded source stays in src and is not read again.
    m_work.UnlinkAll();
    bool fromDownload = false;
    for (unsigned i = 0; i < m_chainCount; ++i) {
        fromDownload = fromDownload || m_chain[i] == m_download;
        if (!fromDownload)
            continue;
        // Without this a step would still show its earlier end, and AssetPatchStep would act on
        // that old result.
        m_chain[i]->Rearm();
        m_work.InsertTail(&m_chain[i]->m_chainLink);
    }
    return true;
}

// The derived class's work items are already destroyed here, so m_chain and m_download must not be
// followed.
CPatchBase::~CPatchBase() {
    NotifyOutcome();
    // Has to precede the freeing below, which zeroes the final.size it reads.
    CountOutcome();
    ReturnReservation();
    AssetPatchFreeBuffer(&m_context.src);
    AssetPatchFreeBuffer(&m_context.dst);
    AssetPatchFreeBuffer(&m_context.patch);
    AssetPatchFreeBuffer(&m_context.final);
    if (m_context.archive)
        m_context.archive->Release();
    if (m_context.notify)
        m_context.notify->Release();
}

void CPatchBase::NotifyOutcome() {
    IAssetDownloadNotify* notify = m_context.notify;
    switch (m_state) {
        case PATCH_STATE_SUCCEEDED:
            if (notify)
                notify->OnFileDone(m_context.item);
            break;
        case PATCH_STATE_FAILED:
            // Cancellation is reported only for a failed patch; one whose last step still
            // succeeded is reported as done.
            if (notify && m_cancelled)
                notify->OnFileCancelled(m_context.item);
            else if (notify)
                notify->OnFileFailed(m_context.item);
            break;
        // Silent, because the whole-file download that took over holds its own reference to the
        // sink.
        case PATCH_STATE_REPLACED:
            break;
        default:
            ASSERT_SWITCH_DEFAULT(m_state);
            break;
    }
}

void CPatchBase::CountOutcome() {
    uint64_t* stats = m_context.stats;
    if (!stats)
        return;
    if (m_state == PATCH_STATE_SUCCEEDED) {
        const uint32_t stored = m_context.final.size;
        // With a final buffer of 300 bytes for an item of 1000, the two compressed counters gain
        // 300 and the other two 1000.
        stats[ASSET_STAT_COMMITTED_COMPRESSED] += stored;
        stats[m_delta ? ASSET_STAT_COMMITTED_COMPRESSED_DELTA : ASSET_STAT_COMMITTED_COMPRESSED_FULL] +=
            stored;
        stats[ASSET_STAT_COMMITTED] += m_context.item.size;
        stats[m_delta ? ASSET_STAT_COMMITTED_DELTA : ASSET_STAT_COMMITTED_FULL] += m_context.item.size;
        ++stats[ASSET_STAT_SUCCEEDED];
    } else {
        // A replaced delta lands here too, so it counts as failed and finished.
        ++stats[ASSET_STAT_FAILED];
    }
    ++stats[ASSET_STAT_FINISHED];
}

void CPatchBase::ReturnReservation() {
    uint64_t* stats = m_context.stats;
    if (!stats)
        return;
    const uint64_t size = m_reserved;
    ASSERTMSG(stats[METRIC_MEMORY_CAPACITY] >= size, "Get(METRIC_MEMORY_CAPACITY) >= size");
    uint64_t& reserved = stats[ASSET_STAT_MEMORY_RESERVED];
    // Clamped so the unsigned counter cannot wrap: 100 reserved less a size of 150 leaves 0.
    reserved -= reserved < size ? reserved : size;
    if (stats[ASSET_STAT_RUNNING])
        --stats[ASSET_STAT_RUNNING];
}

CPatchFile::CPatchFile() : CPatchBase(false) {
    CWorkBase* const chain[] = {&m_download, &m_decompress, &m_verify, &m_frame, &m_commit};
    // Called from the body because the work items are constructed after the base class.
    Chain(chain, sizeof(chain) / sizeof(chain[0]), &m_download);
}

CPatchDelta::CPatchDelta() : CPatchBase(true) {
    CWorkBase* const chain[] = {&m_readSize, &m_load,     &m_download, &m_apply,
                                &m_verify,   &m_compress, &m_commit};
    Chain(chain, sizeof(chain) / sizeof(chain[0]), &m_download);
}

CPatchBase* PatchCreate(bool delta) {
    if (delta)
        return new CPatchDelta;
    return new CPatchFile;
}

void PatchStart(CPatchBase* patch, const AssetDownloadItem& item, IArchiveAsync* archive,
                IAssetDownloadNotify* notify, uint64_t* stats, uint64_t reserved) {
    PatchContext& context = patch->m_context;
    // Overwrites pointers without freeing them, so the patch must not have been started before.
    context = {};
    context.item = item;
    context.archive = archive;
    if (archive)
        archive->AddRef();
    context.notify = notify;
    if (notify)
        notify->AddRef();
    context.stats = stats;
    patch->m_reserved = reserved;
    patch->m_state = PATCH_STATE_RUNNING;
    PatchWorkLink* head = patch->m_work.Head();
    ASSERTMSG(head, "m_work.Head()");
    if (!head) {
        patch->m_state = PATCH_STATE_FAILED;
        return;
    }
    // A step that fails right here is noticed by the first PatchAdvance.
    head->work->Start(&context);
}

namespace {

enum class EPatchStep { WAITING, NEXT, FINISHED };

// Advances the chain's head once; NEXT when it ended and the next step
// started.
EPatchStep AssetPatchStep(CPatchBase* patch) {
    PatchWorkLink* head = patch->m_work.Head();
    if (!head) {
        patch->m_state = PATCH_STATE_FAILED;
        return EPatchStep::FINISHED;
    }
    CWorkBase* work = head->work;
    work->Advance(&patch->m_context);
    if (work->Failed()) {
        // After a successful retry the head is the download again, to be polled by later advances.
        if (work->Rejected() && !patch->m_cancelled && patch->RetryRejected())
            return EPatchStep::WAITING;
        patch->m_state = PATCH_STATE_FAILED;
        return EPatchStep::FINISHED;
    }
    if (!work->Succeeded())
        return EPatchStep::WAITING;
    head->link.Unlink();
    PatchWorkLink* next = patch->m_work.Head();
    // Tested before the cancel flag: once the last step has succeeded, a late cancel no longer
    // changes the result.
    if (!next) {
        patch->m_state = PATCH_STATE_SUCCEEDED;
        return EPatchStep::FINISHED;
    }
    // A cancel that could not stop the running step takes effect here, before another starts.
    if (patch->m_cancelled) {
        patch->m_state = PATCH_STATE_FAILED;
        return EPatchStep::FINISHED;
    }
    next->work->Start(&patch->m_context);
    return EPatchStep::NEXT;
}

}  // namespace

bool PatchAdvance(CPatchBase* patch) {
    if (patch->m_state == PATCH_STATE_SUCCEEDED || patch->m_state == PATCH_STATE_FAILED)
        return true;
    // A step that ended at once (or failed to start) is seen in the same
    // advance.
    EPatchStep step;
    do {
        step = AssetPatchStep(patch);
    } while (step == EPatchStep::NEXT);
    return step == EPatchStep::FINISHED;
}

bool PatchFallback(CPatchBase* patch, AssetDownloadItem* item, IAssetDownloadNotify** notify,
                   IArchiveAsync** archive) {
    ASSERTMSG(item, "info");
    ASSERT(notify);
    ASSERT(archive);
    if (!item || !notify || !archive)
        return false;
    *notify = nullptr;
    *archive = nullptr;
    if (!patch->m_delta)
        return false;
    const PatchContext& context = patch->m_context;
    LogMsg(LOG_SEVERITY_ERROR, "Falling back to full file-download for 0x%08x:0x%08x",
           context.item.baseId, context.item.fileId);
    *item = context.item;
    // Zero marks a whole file, which also lowers PatchCost from four times the size to three.
    item->srcFileId = 0;
    *notify = context.notify;
    if (context.notify)
        context.notify->AddRef();
    *archive = context.archive;
    if (context.archive)
        context.archive->AddRef();
    patch->m_state = PATCH_STATE_REPLACED;
    return true;
}

// Fails the patch at once only if the head step was stopped before it ran; otherwise that step is
// left to end and PatchAdvance settles the state. A succeeded patch has an empty chain and keeps
// its state.
void PatchCancel(CPatchBase* patch) {
    patch->m_cancelled = true;
    PatchWorkLink* head = patch->m_work.Head();
    if (head && head->work->Cancel())
        patch->m_state = PATCH_STATE_FAILED;
}

}  // namespace Asset
