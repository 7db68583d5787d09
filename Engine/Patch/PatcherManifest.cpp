// The manifest patcher: brings the root manifest and every changed
// sub-manifest into Local.dat and installs the root manifest.

#include "Engine/Patch/PatcherInt.h"

#include "Core/Platform/Common/Log.h"
#include "Services/Asset/AssetManifest.h"
#include "Services/Asset/MultiArchive.h"
#include "Services/Packfile/PackFile.h"

namespace Download {

namespace {

// The value reaches callers through GetProgress together with the byte and file counts; the cancel
// test waits on the sub-manifest request and expects phase 2.
enum : uint32_t {
    MANIFEST_PATCHER_PHASE_ROOT      = 0,
    MANIFEST_PATCHER_PHASE_LOAD      = 1,
    MANIFEST_PATCHER_PHASE_MANIFESTS = 2,
};

// Installs the root manifest from its bytes (taking them); false when they
// are not a pack file with a readable 'ARMF' chunk.
bool ManifestPatcherInstallRoot(CPatchBuffer* bytes, uint32_t size) {
    // Checked before Take, so that on a refusal the block still belongs to the CPatchBuffer and is
    // freed with it.
    if (!PackFileGetType(size, bytes->Get()))
        return false;
    // Take empties the buffer object, and the ownership flag passes the block on to the pack file,
    // so the block has one owner at a time.
    IPackFile* packFile = PackFileCreate(PACKFILE_CREATE_TRANSFER_OWNERSHIP, size, bytes->Take(),
                                         MEM_ARENA_DEFAULT, MEM_CATEGORY_ASSET_SERVICE);
    if (!packFile)
        return false;
    const bool installed = RootManifestSet(packFile);
    packFile->Release();
    return installed;
}

}  // namespace

class CManifestPatcher final : public TPatcher<IPatcher> {
public:
    CManifestPatcher(uint32_t rootBaseId, uint32_t rootFileId, uint32_t rootSize)
        : m_rootBaseId(rootBaseId), m_rootFileId(rootFileId), m_rootSize(rootSize) {
        // Set before Launch: a caller polling right after creation sees a running patch, and a
        // failed thread start can still overwrite it with the failed state.
        SetState(PATCH_STATE_DOWNLOADING);
    }

    void Launch() { Start(this, u"PatchManifestThread"); }

private:
    friend class CPatcherCore;

    void Run();
    bool DownloadRoot();
    bool LoadRoot();
    bool DownloadManifests();

    uint32_t m_rootBaseId;
    uint32_t m_rootFileId;
    uint32_t m_rootSize;
};

void CManifestPatcher::Run() {
    {
        CTelemetryZone zone("Download::CManifestPatcher::Run");
        MultiArchiveLocalSetExpected(m_rootBaseId, m_rootFileId, m_rootSize);
        // The results only decide whether the next step runs. Finish works from the failed and
        // cancel flags, so a step that returns false must have set one of them.
        if (DownloadRoot() && LoadRoot())
            DownloadManifests();
    }
    // Stands outside the block so that the telemetry zone has closed before the final state shows.
    Finish();
}

bool CManifestPatcher::DownloadRoot() {
    CTelemetryZone zone("Downloading Root Manifest");
    SetState(PATCH_STATE_DOWNLOADING);
    SetPhase(MANIFEST_PATCHER_PHASE_ROOT);
    PublishProgress(0, 0, 0);
    IAssetDownloadBatch* batch = nullptr;
    // A false answer from the download call means there is no batch to wait for, which counts as
    // success; AwaitBatch is then skipped and the null batch is not touched.
    return !MultiManifestDownloadRoot(m_rootBaseId, m_rootFileId, m_rootSize, &batch) ||
           AwaitBatch(batch, PATCH_POLL_FAST_MS, "Failed to download root manifest.") ==
               EPatchWait::DONE;
}

bool CManifestPatcher::LoadRoot() {
    CTelemetryZone zone("Loading Root Manifest");
    SetState(PATCH_STATE_LOADING);
    SetPhase(MANIFEST_PATCHER_PHASE_LOAD);
    CPatchBuffer bytes(m_rootSize);
    const EPatchWait loaded = LoadLocal(m_rootBaseId, bytes.Get(), m_rootSize, PATCH_POLL_MS);
    if (loaded == EPatchWait::FAILED)
        LogMsg(LOG_SEVERITY_ERROR, "Failed to load root manifest.");
    // The cancel flag is read again because a cancel can arrive after the load has finished; the
    // root manifest is then not installed.
    if (loaded != EPatchWait::DONE || IsCancelled())
        return false;
    if (ManifestPatcherInstallRoot(&bytes, m_rootSize))
        return true;
    LogMsg(LOG_SEVERITY_ERROR, "Root manifest 0x%08x is not a pack file with an 'ARMF' chunk.",
           m_rootFileId);
    // The load itself succeeded, so no flag is set yet; without this, Finish would see no failure.
    SetFailed();
    return false;
}

bool CManifestPatcher::DownloadManifests() {
    CTelemetryZone zone("Downloading Manifests");
    SetState(PATCH_STATE_DOWNLOADING);
    SetPhase(MANIFEST_PATCHER_PHASE_MANIFESTS);
    IAssetDownloadBatch* batch = nullptr;
    return !MultiManifestDownloadManifests(&batch) ||
           AwaitBatch(batch, PATCH_POLL_FAST_MS, "Failed to download submanifests.") ==
               EPatchWait::DONE;
}

}  // namespace Download

// The thread is already running on return. The caller owns the patcher, and deleting it cancels
// and joins that thread.
IPatcher* ManifestPatcherCreate(uint32_t rootBaseId, uint32_t rootFileId, uint32_t rootSize) {
    auto* patcher = new Download::CManifestPatcher(rootBaseId, rootFileId, rootSize);
    patcher->Launch();
    return patcher;
}
