// The archive patcher: prepares every sub-manifest against the main
// archive, downloads every outdated file into it and mounts the
// sub-manifests.

#include "Engine/Patch/PatcherInt.h"

#include "Core/Basics/Str.h"
#include "Core/Collections/Array.h"
#include "Core/Platform/Common/Log.h"
#include "Services/Asset/AssetManifest.h"
#include "Services/Asset/ManifestPreparer.h"

namespace Download {

// Runs Prepare, Begin, Wait, MountAll, CleanUp and Finish in that order on its own thread; a
// failure or cancel skips ahead to CleanUp. The constructor fills m_preparers before the thread
// starts, and afterwards only the thread uses it until Join returns, so the array needs no lock.
class CArchivePrePatcher final : public TPatcher<IPatcher> {
public:
    explicit CArchivePrePatcher(bool mount) : m_mount(mount) {
        TFArray<uint32_t> baseIds;
        RootManifestGetIds(&baseIds);
        ManifestPreparersCreate(baseIds, &m_preparers);
        SetState(PATCH_STATE_LOADING);
    }
    ~CArchivePrePatcher() override {
        // Join comes first because the thread walks m_preparers. The release after it matters when
        // the thread never ran; otherwise CleanUp has already emptied the array.
        Join();
        ReleasePreparers();
    }

    // Kept out of the constructor so that the thread starts on a fully built object.
    void Launch() { Start(this, u"PatchArchiveThread"); }

private:
    friend class CPatcherCore;

    void Run();
    bool Prepare();
    void Begin();
    bool Wait();
    void MountAll();
    void CleanUp();
    // Whether every preparer has reached at least the state.
    bool AllReached(uint32_t state);
    void ReleasePreparers();

    TFArray<IManifestPreparer*> m_preparers;
    bool m_mount;
};

void CArchivePrePatcher::Run() {
    {
        CTelemetryZone zone("Download::CArchivePrePatcher::Run");
        if (Prepare()) {
            Begin();
            // Without m_mount the files are still downloaded and the job can still end as done.
            if (Wait() && m_mount)
                MountAll();
        }
        CleanUp();
    }
    // Follows the clean-up because the final state allows the owner to delete the patcher.
    Finish();
}

// Relies on the numeric order of the mount states: a state above the given one counts as reached.
// With no preparers the answer is true, so Prepare does not wait.
bool CArchivePrePatcher::AllReached(uint32_t state) {
    for (IManifestPreparer* preparer : m_preparers) {
        if (preparer->GetState() < state)
            return false;
    }
    return true;
}

bool CArchivePrePatcher::Prepare() {
    CTelemetryZone zone("Download::CArchivePrePatcher::DownloadPrepare");
    SetState(PATCH_STATE_LOADING);
    for (;;) {
        for (IManifestPreparer* preparer : m_preparers)
            preparer->Advance();
        if (AllReached(MOUNT_STATE_NEEDS_UPDATE))
            break;
        if (IsCancelled())
            return false;
        ThreadSleep(PATCH_POLL_FAST_MS);
    }
    // Goes on after a failure so that each failed manifest gets its own log line.
    for (IManifestPreparer* preparer : m_preparers) {
        if (preparer->GetState() == MOUNT_STATE_FAILED) {
            char name[128];
            StrEscapeText(name, preparer->GetName(), sizeof(name));
            LogMsg(LOG_SEVERITY_ERROR, "Failed to prepare manifest '%s'.", name);
            SetFailed();
        }
    }
    return !IsStopped();
}

void CArchivePrePatcher::Begin() {
    CTelemetryZone zone("Download::CArchivePrePatcher::DownloadBegin");
    SetState(PATCH_STATE_DOWNLOADING);
    for (IManifestPreparer* preparer : m_preparers) {
        // Only preparers that stopped at this state start a download; the others still count in
        // the sums and the completion test of Wait.
        if (preparer->GetState() == MOUNT_STATE_NEEDS_UPDATE)
            preparer->StartDownload();
    }
}

bool CArchivePrePatcher::Wait() {
    CTelemetryZone zone("Download::CArchivePrePatcher::DownloadWait");
    for (;;) {
        AssetDownloadAdvance();
        // Rebuilt from zero on each pass, since the preparers report running totals: two at 3 of
        // 10 and 5 of 6 files publish 8 of 16.
        AssetDownloadProgress sum{};
        bool complete = true;
        for (IManifestPreparer* preparer : m_preparers) {
            if (preparer->IsFailed()) {
                SetFailed();
                return false;
            }
            AssetDownloadProgress progress{};
            preparer->GetProgress(&progress);
            sum.bytes += progress.bytes;
            sum.filesDone += progress.filesDone;
            sum.filesTotal += progress.filesTotal;
            complete = complete && preparer->IsComplete();
        }
        // Published before the completion test so that the last pass leaves the full totals
        // visible.
        PublishProgress(sum.bytes, sum.filesDone, sum.filesTotal);
        if (complete)
            return true;
        AssetDownloadWait(PATCH_POLL_FAST_MS);
        if (IsCancelled())
            return false;
    }
}

void CArchivePrePatcher::MountAll() {
    CTelemetryZone zone("Download::CArchivePrePatcher::MountAll");
    for (IManifestPreparer* preparer : m_preparers)
        preparer->Mount();
}

void CArchivePrePatcher::CleanUp() {
    CTelemetryZone zone("Download::CArchivePrePatcher::CleanUp");
    // All are cancelled before any is waited for, so that they can wind down together. The wait
    // below does not test IsCancelled, because it also has to run to its end after a cancel: each
    // preparer must reach at least MOUNT_STATE_READY before it is released.
    for (IManifestPreparer* preparer : m_preparers)
        preparer->Cancel();
    for (IManifestPreparer* preparer : m_preparers) {
        while (preparer->GetState() < MOUNT_STATE_READY) {
            preparer->Advance();
            ThreadSleep(PATCH_POLL_FAST_MS);
        }
    }
    ReleasePreparers();
}

void CArchivePrePatcher::ReleasePreparers() {
    for (IManifestPreparer* preparer : m_preparers)
        preparer->Release();
    // Emptying the array keeps the destructor's later call from releasing the same preparers
    // twice.
    m_preparers.SetCount(0);
}

}  // namespace Download

IPatcher* ArchivePatcherCreate(bool mount) {
    auto* patcher = new Download::CArchivePrePatcher(mount);
    patcher->Launch();
    return patcher;
}
