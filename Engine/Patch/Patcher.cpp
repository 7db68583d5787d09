/*
 * Holds what the patchers share: starting and joining the worker thread, the published progress,
 * and the waits for a download batch or a local file. Progress and phase are written and read
 * under m_progressLock, so a reader gets a matching set of numbers. The waits poll, which lets
 * them notice a cancel between steps. They record a failure with SetFailed, and Finish later turns
 * the flags into the final state.
 */
#include "Engine/Patch/PatcherInt.h"

#include "Core/Platform/Common/Log.h"
#include "Core/Platform/Common/Mem.h"
#include "Services/Asset/MultiArchive.h"
#include "Services/SerialLoader/SerialLoader.h"

namespace Download {

void CPatcherCore::Join() {
    // The flag goes first so that a polling loop in the worker can leave before Stop is called.
    SetCancelled();
    if (!m_thread)
        return;
    m_thread->Stop();
    m_thread->Release();
    m_thread = nullptr;
}

void CPatcherCore::StartThread(FThreadProc proc, void* patcher, const char16_t* name) {
    // Without a thread no job would reach Finish, so the final state is set here; an owner polling
    // for one would otherwise wait forever.
    if (!ThreadCreate(proc, patcher, name, &m_thread))
        SetState(PATCH_STATE_FAILED);
}

// Must be the job's last step, since a final state tells the owner that the patcher may be
// deleted. A cancel outranks a failure.
void CPatcherCore::Finish() {
    if (IsCancelled())
        SetState(PATCH_STATE_CANCELLED);
    else
        SetState(IsFailed() ? PATCH_STATE_FAILED : PATCH_STATE_DONE);
}

void CPatcherCore::SetPhase(uint32_t phase) {
    CCritSectScope scope(m_progressLock);
    m_phase = phase;
}

void CPatcherCore::PublishProgress(uint64_t bytes, uint32_t filesDone, uint32_t filesTotal) {
    CCritSectScope scope(m_progressLock);
    m_progress = {bytes, filesDone, filesTotal};
}

void CPatcherCore::ReadProgress(PatchProgress* progress, uint32_t* phase) {
    CCritSectScope scope(m_progressLock);
    *progress = m_progress;
    *phase = m_phase;
}

// Uses up the caller's reference: the batch is released on every outcome.
EPatchWait CPatcherCore::AwaitBatch(IAssetDownloadBatch* batch, uint32_t pollMs,
                                    const char* failMessage) {
    const EPatchWait result = PollBatch(batch, pollMs, failMessage);
    batch->Release();
    return result;
}

EPatchWait CPatcherCore::PollBatch(IAssetDownloadBatch* batch, uint32_t pollMs,
                                   const char* failMessage) {
    CTelemetryZone zone("WaitingForHttpRequest");
    auto publish = [&] {
        AssetDownloadProgress progress{};
        batch->GetProgress(&progress);
        PublishProgress(progress.bytes, progress.filesDone, progress.filesTotal);
    };
    while (!batch->IsComplete()) {
        AssetDownloadAdvance();
        if (batch->IsFailed()) {
            LogMsg(LOG_SEVERITY_ERROR, "%s", failMessage);
            AssetDownloadRemoveBatch(batch);
            SetFailed();
            return EPatchWait::FAILED;
        }
        publish();
        // Woken by the end of a download or a step; a cancel is seen within pollMs.
        AssetDownloadWait(pollMs);
        if (IsCancelled()) {
            AssetDownloadRemoveBatch(batch);
            return EPatchWait::CANCELLED;
        }
    }
    // The batch may complete after the loop's last publish, so the closing totals are published
    // once more.
    publish();
    return EPatchWait::DONE;
}

EPatchWait CPatcherCore::LoadLocal(uint32_t baseId, void* buffer, uint32_t size,
                                   uint32_t pollMs) {
    IArchiveAsync* local = MultiArchiveGetLocalArchive();
    if (!local || !buffer) {
        SetFailed();
        return EPatchWait::FAILED;
    }
    CLoadRecordFailable* record = new CLoadRecordFailable(buffer, size, nullptr);
    record->AddRef();
    local->LoadFile(baseId, 0, record);
    {
        CTelemetryZone zone("WaitingForLoad");
        bool cancelSent = false;
        // A cancel is only requested, once; the loop then keeps waiting until the record settles,
        // so the caller does not get its buffer back while the load is pending.
        while (!record->IsReady() && !record->HasFailed() &&
               record->GetState() != LOAD_STATE_CANCELLED) {
            if (!cancelSent && IsCancelled()) {
                cancelSent = true;
                record->Cancel();
                continue;
            }
            ThreadSleep(pollMs);
        }
    }
    // CANCELLED is what remains when the record is neither ready nor failed. A load that became
    // ready despite a cancel request still returns DONE.
    EPatchWait result = EPatchWait::CANCELLED;
    if (record->IsReady()) {
        result = EPatchWait::DONE;
    } else if (record->HasFailed()) {
        SetFailed();
        result = EPatchWait::FAILED;
    }
    record->Release();
    return result;
}

CPatchBuffer::CPatchBuffer(uint32_t bytes)
    : m_data(bytes ? MemAlloc(MEM_ARENA_DEFAULT, bytes, 0, false, __FILE__, __LINE__,
                              MEM_CATEGORY_ASSET_SERVICE, MEM_FLAG_MAY_FAIL)
                   : nullptr) {}

CPatchBuffer::~CPatchBuffer() {
    if (m_data)
        MemFree(m_data);
}

// Ownership passes to the caller; the destructor then finds null and frees nothing.
void* CPatchBuffer::Take() {
    void* data = m_data;
    m_data = nullptr;
    return data;
}

}  // namespace Download
