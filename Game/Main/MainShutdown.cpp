#include "Game/Main/Main.h"

#include "Game/Main/MainState.h"
#include "Game/Param/Param.h"
#include "Game/Seams/Asset.h"
#include "Game/Seams/LogLines.h"
#include "Game/Seams/LogQueue.h"
#include "Game/Seams/MultiArchive.h"
#include "Game/Seams/View.h"
#include "Services/JobManager/JobManager.h"
#include "Services/Ring/Ring.h"

void ClientShutdown() {
    EvtStopClientThread();
    if (View::CContext* view = ClientGetView()) {
        ViewContextDestroy(view);
        ClientSetView(nullptr);
    }
    AssetDownloadStop();
    AssetHttpStop();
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
    MultiManifestRelease();
    // No parameter, the password least of all, outlives the run.
    ParamReset();
}
