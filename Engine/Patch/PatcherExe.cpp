// The executable patcher: asks for the latest build and, when the running
// executable is not that build, fetches the new executable into Local.dat
// and hands it, with its signature, to the replacement routine.

#include "Engine/Patch/PatcherInt.h"

#include "Core/Common/Assert.h"
#include "Core/Common/Build.h"
#include "Core/Platform/Common/Log.h"
#include "Core/Platform/Common/Mem.h"
#include "Services/Asset/AssetHttp.h"
#include "Services/Asset/AssetManifest.h"
#include "Services/Asset/MultiArchive.h"

namespace Download {

namespace {

// Phase: the downloads started.
enum : uint32_t {
    EXE_PATCHER_PHASE_LATEST   = 0,
    EXE_PATCHER_PHASE_DOWNLOAD = 1,
};

// The latest-build request is tried this often, this far apart, before the
// patch fails: a cut, a time-out or a server's error status (5xx) may pass.
enum : uint32_t {
    EXE_PATCHER_LATEST_TRIES    = 3,
    EXE_PATCHER_LATEST_RETRY_MS = 1000,
    EXE_PATCHER_CAUSE_CHARS     = 64,
};

// Takes the request's reference; releases it when done.
class CPatchRequestRef {
public:
    explicit CPatchRequestRef(IAssetHttpRequest* request) : m_request(request) {}
    ~CPatchRequestRef() {
        if (m_request)
            m_request->Release();
    }
    CPatchRequestRef(const CPatchRequestRef&) = delete;
    CPatchRequestRef& operator=(const CPatchRequestRef&) = delete;

    IAssetHttpRequest* operator->() const { return m_request; }
    explicit operator bool() const { return m_request != nullptr; }

private:
    IAssetHttpRequest* m_request;
};

}  // namespace

class CExePatcher final : public TPatcher<IExePatcher> {
public:
    explicit CExePatcher(FPatchReplace callback) : m_callback(callback) {}

    void Launch() { Start(this, u"PatchExeThread"); }

    void GetRootManifest(uint32_t* fileId, uint32_t* size) override {
        ASSERTMSG(GetState() == PATCH_STATE_DONE, "Done()");
        *fileId = m_rootFileId;
        *size = m_rootSize;
    }
    bool WasReplaced() override { return AtomicAdd(&m_shouldExit, 0u) != 0; }

private:
    friend class CPatcherCore;

    void Run();
    bool RequestLatest(AssetLatestBuild* latest);
    // One try of the latest-build request; what AwaitRequest gives, and
    // whether a failure may pass when tried again.
    void* TryLatest(uint32_t* bytes, bool* transient);
    // Sleeps up to ms, in polls of the cancel flag; false once cancelled.
    bool PauseUnlessCancelled(uint32_t ms);
    // Waits for the request until it ends or the patcher is cancelled: the
    // body (MemFree) when it completed with one; null otherwise, with the
    // failed or cancel flag set when it did not complete. A failure is
    // logged with the content service and its cause; what names the
    // request.
    void* AwaitRequest(IAssetHttpRequest* request, const char* what, bool reportProgress,
                       uint32_t* bytes);
    // A build's file must have a file id and a size; false (logged, failed)
    // when the reply lacks either.
    bool RequireFile(const char* what, uint32_t buildId, uint32_t fileId, uint32_t size);
    void ReplaceExe(const AssetLatestBuild& latest);
    bool RequestSignature(uint32_t fileId, uint8_t signature[ASSET_HTTP_SIGNATURE_BYTES]);
    void HandOver(const void* exe, const AssetLatestBuild& latest);
    void DropStoredExe(uint32_t fileId);

    FPatchReplace m_callback;
    volatile uint32_t m_shouldExit = 0;
    uint32_t m_rootFileId = 0;
    uint32_t m_rootSize = 0;
};

void CExePatcher::Run() {
    {
        CTelemetryZone zone("Download::CExePatcher::Run");
        SetState(PATCH_STATE_DOWNLOADING);
        AssetLatestBuild latest{};
        if (RequestLatest(&latest)) {
            if (latest.buildId == BuildGetId()) {
                if (RequireFile("root manifest", latest.buildId, latest.manifestFileId,
                                latest.manifestSize)) {
                    m_rootFileId = latest.manifestFileId;
                    m_rootSize = latest.manifestSize;
                }
            } else if (RequireFile("executable", latest.buildId, latest.exeFileId,
                                   latest.exeSize)) {
                ReplaceExe(latest);
            }
        }
    }
    Finish();
}

void* CExePatcher::TryLatest(uint32_t* bytes, bool* transient) {
    IAssetHttpRequest* sent = nullptr;
    AssetHttpRequestLatest(nullptr, &sent);
    CPatchRequestRef request(sent);
    void* body = AwaitRequest(sent, "latest build", true, bytes);
    const uint32_t status = sent ? sent->GetStatusCode() : 0;
    *transient = status < 400 || status >= 500;
    return body;
}

bool CExePatcher::PauseUnlessCancelled(uint32_t ms) {
    for (uint32_t slept = 0; slept < ms && !IsCancelled(); slept += PATCH_POLL_MS)
        ThreadSleep(PATCH_POLL_MS);
    return !IsCancelled();
}

bool CExePatcher::RequestLatest(AssetLatestBuild* latest) {
    uint32_t bytes = 0;
    bool transient = false;
    void* body = TryLatest(&bytes, &transient);
    for (uint32_t tries = 1; IsFailed() && transient && tries < EXE_PATCHER_LATEST_TRIES; ++tries) {
        if (!PauseUnlessCancelled(EXE_PATCHER_LATEST_RETRY_MS))
            break;
        LogMsg(LOG_SEVERITY_DEBUG, "Retrying the latest-build request (%u / %u).", tries + 1,
               unsigned(EXE_PATCHER_LATEST_TRIES));
        ClearFailed();
        body = TryLatest(&bytes, &transient);
    }
    if (IsStopped())
        return false;
    const bool parsed = AssetParseLatest(body, bytes, latest);
    if (body)
        MemFree(body);
    if (!parsed)
        SetFailed();
    return parsed;
}

void* CExePatcher::AwaitRequest(IAssetHttpRequest* request, const char* what,
                                bool reportProgress, uint32_t* bytes) {
    *bytes = 0;
    if (!request) {
        SetFailed();
        return nullptr;
    }
    {
        CTelemetryZone zone("WaitingForHttpRequest");
        // A request already being read cannot be cancelled; the patcher
        // stops waiting for it all the same.
        while (!request->IsComplete() && !request->IsFailed() && !IsCancelled()) {
            if (reportProgress)
                PublishProgress(request->GetBytesReceived(), 0, 1);
            ThreadSleep(PATCH_POLL_MS);
        }
    }
    if (IsCancelled()) {
        request->Cancel();
        return nullptr;
    }
    if (request->IsFailed()) {
        char cause[EXE_PATCHER_CAUSE_CHARS];
        AssetHttpDescribeFailure(request, cause, sizeof(cause));
        LogMsg(LOG_SEVERITY_ERROR, "Request for the %s to content service %s failed: %s.", what,
               AssetHttpGetServer(), cause);
        SetFailed();
        return nullptr;
    }
    return request->TakeData(bytes);
}

bool CExePatcher::RequireFile(const char* what, uint32_t buildId, uint32_t fileId,
                              uint32_t size) {
    if (fileId && size)
        return true;
    LogMsg(LOG_SEVERITY_ERROR, "Latest build %u names no %s (file id %u, size %u).", buildId,
           what, fileId, size);
    SetFailed();
    return false;
}

void CExePatcher::ReplaceExe(const AssetLatestBuild& latest) {
    AtomicSet(&m_shouldExit, 0u);
    SetPhase(EXE_PATCHER_PHASE_DOWNLOAD);
    SetState(PATCH_STATE_DOWNLOADING);
    IAssetDownloadBatch* batch = nullptr;
    if (AssetDownloadExe(ASSET_BASE_ID_EXE, latest.exeFileId, latest.exeSize, &batch))
        AwaitBatch(batch, PATCH_POLL_MS, "Failed to download exe.");
    if (IsStopped())
        return;
    SetState(PATCH_STATE_LOADING);
    CPatchBuffer exe(latest.exeSize);
    if (LoadLocal(ASSET_BASE_ID_EXE, exe.Get(), latest.exeSize, PATCH_POLL_FAST_MS) ==
        EPatchWait::FAILED) {
        LogMsg(LOG_SEVERITY_ERROR, "Failed to load exe from disk (0x%08x)", latest.exeFileId);
        return;
    }
    if (!IsStopped())
        HandOver(exe.Get(), latest);
}

bool CExePatcher::RequestSignature(uint32_t fileId,
                                   uint8_t signature[ASSET_HTTP_SIGNATURE_BYTES]) {
    IAssetHttpRequest* sent = nullptr;
    AssetHttpRequestSignature(fileId, &sent);
    CPatchRequestRef request(sent);
    uint32_t bytes = 0;
    void* body = AwaitRequest(sent, "executable's signature", false, &bytes);
    // The request accepts exactly ASSET_HTTP_SIGNATURE_BYTES.
    const bool fits = body != nullptr;
    if (fits)
        MemCopy(signature, body, ASSET_HTTP_SIGNATURE_BYTES);
    if (body)
        MemFree(body);
    if (IsCancelled())
        return false;
    if (!fits) {
        LogMsg(LOG_SEVERITY_ERROR, "Failed to fetch the signature of exe 0x%08x.", fileId);
        SetFailed();
    }
    return fits;
}

// A refused executable is no source of a later patch: both of its names go
// from Local.dat.
void CExePatcher::DropStoredExe(uint32_t fileId) {
    MultiArchiveLocalRemove(ASSET_BASE_ID_EXE);
    if (IArchiveAsync* local = MultiArchiveGetLocalArchive())
        local->DeleteFile(fileId, nullptr, nullptr);
}

void CExePatcher::HandOver(const void* exe, const AssetLatestBuild& latest) {
    uint8_t signature[ASSET_HTTP_SIGNATURE_BYTES];
    if (!RequestSignature(latest.exeFileId, signature))
        return;
    if (!m_callback || !m_callback(exe, latest.exeSize, signature)) {
        DropStoredExe(latest.exeFileId);
        SetFailed();
        return;
    }
    AtomicSet(&m_shouldExit, 1u);
}

}  // namespace Download

IExePatcher* ExePatcherCreate(FPatchReplace callback) {
    ASSERTMSG(callback, "m_callback");
    auto* patcher = new Download::CExePatcher(callback);
    patcher->Launch();
    return patcher;
}
