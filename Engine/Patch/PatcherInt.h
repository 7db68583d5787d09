#pragma once
// What the three patchers share: the thread, the state, the cancel and
// failed flags, the progress and phase under a critical section, and the
// waits on the downloader and on loads from Local.dat.

#include "Engine/Patch/Patcher.h"

#include "Core/Platform/Common/Perf.h"
#include "Core/Platform/Common/Sync.h"
#include "Core/Platform/Common/Thread.h"
#include "Services/AssetPatcher/AssetDownload.h"

#include <cstdint>

namespace Download {

enum : uint32_t {
    PATCH_POLL_MS      = 10,
    PATCH_POLL_FAST_MS = 1,
};

// How a wait ended.
enum class EPatchWait { DONE, FAILED, CANCELLED };

class CPatcherCore {
public:
    CPatcherCore() = default;
    CPatcherCore(const CPatcherCore&) = delete;
    CPatcherCore& operator=(const CPatcherCore&) = delete;

protected:
    ~CPatcherCore() { Join(); }

    // Sets the cancel flag and waits for the thread to end; a patcher whose
    // destructor frees what the thread uses calls it first.
    void Join();

    // Runs patcher->Run() on a thread named name; the state becomes
    // PATCH_STATE_FAILED when the thread cannot be made.
    template <class TPatcherClass>
    void Start(TPatcherClass* patcher, const char16_t* name) {
        StartThread(
            [](IThreadContext*, void* self) -> uint32_t {
                static_cast<TPatcherClass*>(self)->Run();
                return 0;
            },
            patcher, name);
    }

    void SetState(uint32_t state) { AtomicSet(&m_state, state); }
    uint32_t ReadState() { return AtomicAdd(&m_state, 0u); }
    void SetCancelled() { AtomicSet(&m_cancelled, 1u); }
    bool IsCancelled() { return AtomicAdd(&m_cancelled, 0u) != 0; }
    void SetFailed() { AtomicSet(&m_failed, 1u); }
    // Before a step is tried again.
    void ClearFailed() { AtomicSet(&m_failed, 0u); }
    bool IsFailed() { return AtomicAdd(&m_failed, 0u) != 0; }
    // Cancelled or failed: the job goes no further.
    bool IsStopped() { return IsCancelled() || IsFailed(); }
    // The final state from the flags; the last the thread does with the
    // patcher.
    void Finish();

    void SetPhase(uint32_t phase);
    void PublishProgress(uint64_t bytes, uint32_t filesDone, uint32_t filesTotal);
    void ReadProgress(PatchProgress* progress, uint32_t* phase);

    // Until the batch is complete, advances the downloader every pollMs and
    // publishes the batch's progress. A failed batch logs failMessage and a
    // cancel removes the batch; either sets its flag. Releases the caller's
    // reference to the batch.
    EPatchWait AwaitBatch(IAssetDownloadBatch* batch, uint32_t pollMs, const char* failMessage);
    // Loads (baseId, stream 0) of Local.dat into buffer, polling every
    // pollMs; the first poll that sees the cancel flag cancels the load. A
    // failed load sets the failed flag and is left to the caller to report.
    EPatchWait LoadLocal(uint32_t baseId, void* buffer, uint32_t size, uint32_t pollMs);

private:
    void StartThread(FThreadProc proc, void* patcher, const char16_t* name);
    EPatchWait PollBatch(IAssetDownloadBatch* batch, uint32_t pollMs, const char* failMessage);

    IThread* m_thread = nullptr;
    volatile uint32_t m_state = PATCH_STATE_NOT_STARTED;
    volatile uint32_t m_cancelled = 0;
    volatile uint32_t m_failed = 0;
    CCritSect m_progressLock;
    PatchProgress m_progress{};
    uint32_t m_phase = 0;
};

// The IPatcher slots over the shared core.
template <class TInterface>
class TPatcher : public TInterface, protected CPatcherCore {
public:
    void Cancel() override { SetCancelled(); }
    uint32_t GetState() override { return ReadState(); }
    void GetProgress(PatchProgress* progress, uint32_t* phase) override {
        ReadProgress(progress, phase);
    }
};

// A buffer of MemAlloc that may fail, freed with the object.
class CPatchBuffer {
public:
    explicit CPatchBuffer(uint32_t bytes);
    ~CPatchBuffer();
    CPatchBuffer(const CPatchBuffer&) = delete;
    CPatchBuffer& operator=(const CPatchBuffer&) = delete;

    void* Get() const { return m_data; }
    // Hands the block over (MemFree is then the taker's).
    void* Take();

private:
    void* m_data;
};

}  // namespace Download
