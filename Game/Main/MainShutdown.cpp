/*
 * Tears the client down in one fixed order after the quit: the client thread and the view first,
 * then graphics, downloads and logs, and the archives and parameters last. It also runs when the
 * start-up ended early, so the view, log queue and extra log file are tested before they are
 * released.
 */
#include "Game/Main/Main.h"

#include "Core/Platform/Common/Log.h"
#include "Engine/Gr/Dx9/DxBinding.h"
#include "Game/Main/MainState.h"
#include "Game/Param/Param.h"
#include "Game/Seams/LogQueue.h"
#include "Game/View/ViewContext.h"
#include "Services/Asset/AssetHttp.h"
#include "Services/Asset/AssetManifest.h"
#include "Services/Asset/MultiArchive.h"
#include "Services/AssetPatcher/AssetDownload.h"
#include "Services/File3/File.h"
#include "Services/JobManager/JobManager.h"
#include "Services/Ring/Ring.h"

namespace {

enum : uint32_t { CLIENT_SHUTDOWN_WRITES_WAIT_MS = 30000 };

}  // namespace

void ClientShutdown() {
    EvtStopClientThread();
    if (ClientGetView()) {
        ViewContextDestroy();
        ClientSetView(nullptr);
    }
    DxBindShutdown();
    AssetDownloadStop();
    AssetHttpShutdown();
    LogLinesHookRemove();
    if (ILogQueue* logQueue = ClientGetLogQueue()) {
        logQueue->Release();
        ClientSetLogQueue(nullptr);
    }
    if (const uint32_t extraLogFile = ClientGetExtraLogFile()) {
        LogQueueCloseExtraFile(extraLogFile);
        ClientSetExtraLogFile(0);
    }
    RingFinalize();
    // The view's last writes (the local preferences) still run on the
    // serial loader and on jobs.
    if (!MultiArchiveWaitForWrites(CLIENT_SHUTDOWN_WRITES_WAIT_MS))
        LogMsg(LOG_SEVERITY_ERROR, "Archive writes still in flight at shut-down.");
    // The jobs stop after the wait above, and the archives are unmounted after the jobs. When the
    // 30 seconds run out, the error is logged and the teardown goes on.
    JmShutdown();
    MultiArchiveUnmountAll();
    MultiArchiveShutdown();
    ArchiveReleaseOpen();
    RootManifestRelease();
    // No parameter, the password least of all, outlives the run.
    ParamReset();
}
