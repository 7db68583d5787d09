#include "Game/Main/Main.h"

#include "Game/Main/MainState.h"
#include "Game/Param/Param.h"
#include "Game/Seams/LogLines.h"
#include "Game/Seams/LogQueue.h"
#include "Game/View/ViewContext.h"
#include "Services/Asset/AssetHttp.h"
#include "Services/Asset/AssetManifest.h"
#include "Services/Asset/MultiArchive.h"
#include "Services/AssetPatcher/AssetDownload.h"
#include "Services/File3/File.h"
#include "Services/JobManager/JobManager.h"
#include "Services/Ring/Ring.h"

void ClientShutdown() {
    EvtStopClientThread();
    if (ClientGetView()) {
        ViewContextDestroy();
        ClientSetView(nullptr);
    }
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
    JmShutdown();
    MultiArchiveUnmountAll();
    MultiArchiveShutdown();
    ArchiveReleaseOpen();
    RootManifestRelease();
    // No parameter, the password least of all, outlives the run.
    ParamReset();
}
