/*
 * Takes the process from entry to a running client and back out to its exit code. ClientWinMain
 * installs the crash handler, pools and signals, calls ClientStart, waits for the quit and then
 * runs ClientShutdown. The start-up is a chain of stages that return false to end it, and a false
 * becomes a quit request, so planned ends and failures leave by the same teardown. The stages
 * depend on their order: parameters are set up before the stages that test their flags, and the
 * view exists before the client context is made.
 */
#include "Game/Main/Main.h"

#include "Core/Basics/Str.h"
#include "Core/Common/Build.h"
#include "Core/Common/CoreTypes.h"
#include "Core/Platform/Common/CrashHandler.h"
#include "Core/Platform/Common/Env.h"
#include "Core/Platform/Common/Log.h"
#include "Core/Platform/Common/Path.h"
#include "Core/Platform/Common/Platform.h"
#include "Core/Platform/Common/ThreadPool.h"
#include "Core/Platform/Common/Watchdog.h"
#include "Game/Const/ConstProduct.h"
#include "Game/Const/ConstTxtEmb.h"
#include "Game/DownloadAsset/DownloadAsset.h"
#include "Game/Main/LoginRecord.h"
#include "Game/Main/MainArchive.h"
#include "Game/Main/MainState.h"
#include "Game/Net/GcConn.h"
#include "Engine/Dialog/DialogErrorShow.h"
#include "Engine/Gr/GrTexture.h"
#include "Engine/Install/Install.h"
#include "Engine/Map/Collide/CollideSceneCreate.h"
#include "Engine/Map/Water/Water.h"
#include "Engine/Map/MapModule.h"
#include "Engine/Patch/SelfPatch.h"
#include "Engine/Text/Text.h"
#include "Game/Param/Param.h"
#include "Game/Pref/Pref.h"
#include "Game/Seams/Diag.h"
#include "Game/Seams/LogQueue.h"
#include "Game/View/ViewContext.h"
#include "Services/ArchiveAsync/ArchiveAsync.h"
#include "Services/Asset/Asset.h"
#include "Services/Asset/AssetHttp.h"
#include "Services/Asset/MultiArchive.h"
#include "Services/DnsName/DnsName.h"
#include "Services/File3/File.h"
#include "Services/JobManager/JobManager.h"
#include "Services/Path/Path.h"
#include "Services/Ring/Ring.h"
#include "Services/Url/Url.h"

#include <cmath>
#include <vector>

namespace {

enum : unsigned {
    // The dialog texts follow straight after the installer's run from 27 to 41.
    START_DIALOG_TEXT_FIRST = 42,
    START_ASSET_SERVER_CHARS = 100,
    START_NO_TEXLOD_DIM = 4096,
};

// The crash-report dialog's texts, as the error reporter keeps them.
const char* s_startDialogTextPtrs[ERROR_DIALOG_TEXTS];

// The product's game-explorer identifier.
const uint8_t s_startGameExplorerGuid[16] = {0x6B, 0x32, 0x9E, 0x51, 0xC4, 0x07, 0x4A, 0x8D,
                                             0x9F, 0x12, 0x3B, 0x70, 0xE5, 0xA1, 0x56, 0x0C};
// The installer's texts, as the installer keeps them.
const char* s_startInstallTextPtrs[INSTALL_STRINGS];

void StartSetDialogTexts() {
    for (unsigned i = 0; i < ERROR_DIALOG_TEXTS; ++i)
        s_startDialogTextPtrs[i] = ConstTxtEmbGet(START_DIALOG_TEXT_FIRST + i);
    ErrorSetDialogTexts(ERROR_DIALOG_TEXTS, s_startDialogTextPtrs);
}

// Fills the array by position, so the order of these statements is the order the installer reads.
// Texts 27 to 41 take places 0 to 14, text 41 is repeated in 15 and 16, the product name is 17,
// the tail takes 18 to 27 and the two file names 28 and 29. That makes 30 entries, which
// INSTALL_STRINGS must have room for.
void StartSetInstallTexts() {
    static const uint32_t s_tail[] = {12, 13, 9, 0, 2, 1, 6, 3, 4, 5};
    const char** texts = s_startInstallTextPtrs;
    unsigned count = 0;
    for (uint32_t text = 27; text <= 41; ++text)
        texts[count++] = ConstTxtEmbGet(text);
    texts[count++] = ConstTxtEmbGet(41);
    texts[count++] = ConstTxtEmbGet(41);
    texts[count++] = "Vessari 2";
    for (uint32_t text : s_tail)
        texts[count++] = ConstTxtEmbGet(text);
    texts[count++] = "Kx2Setup.exe";
    texts[count++] = "Kx2.dat";
    InstallInit(s_startInstallTextPtrs, s_startGameExplorerGuid,
                ParamGetFlag(PARAM_FLAG_UNINSTALL) != 0, ConstGetProductShortName());
}

void StartSetUpLogs() {
    ClientSetLogQueue(LogQueueCreate(nullptr));
    LogQueueSetValidationProc(TextValidateLiteral);
    char16_t folder[ENV_MAX_PATH];
    InstallGetUserDataPath(folder, ENV_MAX_PATH);
    if (folder[0])
        PlatformSetUserDataPath(folder);
    // Zero means no extra log file; ClientShutdown closes one just when the value is not zero.
    ClientSetExtraLogFile(0);
}

void StartRunDiagnostics() {
    char16_t folder[ENV_MAX_PATH];
    PlatformGetUserDataPath(ENV_MAX_PATH, folder);
    // A failed create is logged and the diagnostics run all the same.
    if (const unsigned error = PathCreateDirectory(folder, PATH_CREATE_TREE))
        LogMsg(LOG_SEVERITY_ERROR, "PathCreateDirectory() failed: %u", error);
    char16_t path[ENV_MAX_PATH];
    PathCombine(path, folder, u"NetworkDiag.log", ENV_MAX_PATH);
    DiagRun(path);
}

void StartSetTextureLimits() {
    GrTex2dSetOption(1);
    if (ParamGetFlag(PARAM_FLAG_NOTEXLOD))
        GrTextureSetMinDimension(START_NO_TEXLOD_DIM, INFINITY);
}

// Opens Local.dat in the user data folder and sets up the archive layer
// over it; false (logged, dialog shown) when it cannot be opened.
bool StartOpenLocalArchive() {
    char16_t folder[ENV_MAX_PATH];
    PlatformGetUserDataPath(ENV_MAX_PATH, folder);
    char16_t path[ENV_MAX_PATH];
    PathCombine(path, folder, u"Local.dat", ENV_MAX_PATH);
    const uint32_t flags = ArchiveGetOpenFlags();
    IArchive* local = OpenLocalArchive(flags, path);
    if (!local) {
        LogMsg(LOG_SEVERITY_ERROR, u"Failed to open '%s'.", path);
        ArchiveShowOpenError(path);
        return false;
    }
    // File-id paths name files of Local.dat; the asynchronous view of it
    // keeps the archive alive for the rest of the run.
    FileArchiveSetDefault(local);
    IArchiveAsync* localAsync = ArchiveAsyncCreate(local);
    local->Release();
    MultiArchiveLocalInitialize(localAsync, MULTI_ARCHIVE_HIGHEST_LOCAL_ID);
    localAsync->Release();
    // An archive opened with the share flag also has writes disabled on the file layer; without
    // the flag that setting is left alone.
    if (flags & ARCHIVE_OPEN_SHARE)
        FileArchiveSetWriteDisabled(true);
    return true;
}

void StartClientContext() {
    LoginRecord record;
    LoginRecordFill(&record);
    EvtCreateClientContext(ClientCreateHandler, sizeof(record), &record, ClientThreadEnter,
                           ClientThreadLeave);
    // The wipe comes after the call because the context is created from this record; wiped
    // earlier, the record would hand over no password.
    if (record.password[0])
        LoginRecordWipePassword(&record);
}

// Steps up to the build line; false when the start-up ends there.
bool StartEarly() {
    // ParamInit has to come before the password protection, the installer texts and the exit test,
    // which work on the parameters. InstallInit, called from StartSetInstallTexts, comes before
    // StartSetUpLogs asks the installer for the user data folder.
    PathSetCurrentToExeFolder();
    UrlSetLanguage(static_cast<int>(ConstGetUserLanguage()));
    StartSetDialogTexts();
    JmStartup(nullptr);
    RingInit(nullptr);
    ParamInit();
    ParamProtectPassword();
    StartSetInstallTexts();
    StartSetUpLogs();
    LogLinesHookInstall();
    ThreadWatchdogEnable(THREAD_WATCHDOG_KEY_CHORD);
    return !ParamGetFlag(PARAM_FLAG_EXIT);
}

// The system, installer, patch and instance checks; false to end.
bool StartChecks() {
    StartSetTextureLimits();
    // True ends the start-up here, the reverse of InstallCheckSystem and PatchComplete below,
    // where false does.
    if (InstallRunStartSteps())
        return false;
    if (!InstallCheckSystem())
        return false;
    if (!ParamIsStringEmpty(PARAM_STRING_AUTHSRV))
        GcConnSetAuthServer(ParamGetString(PARAM_STRING_AUTHSRV));
    EvtSetFrameRateLimit(ParamGetValue(PARAM_VALUE_FPS));
    if (!PatchComplete())
        return false;
    // With the multi flag the instance check is not called at all. Otherwise a true from it ends
    // the start-up, and the exit code is changed just when there is no display.
    if (ParamGetFlag(PARAM_FLAG_MULTI) || !SplashCheckSingleInstance())
        return true;
    if (!DlgHasDisplay())
        ClientSetExitCode(CLIENT_EXIT_NO_DISPLAY);
    return false;
}

bool StartRun() {
    if (!StartEarly())
        return false;
    LogMsg(LOG_SEVERITY_PERF, "Build %u", BuildGetId());
    // Diagnostics end the run before the installer, patch and archive stages, so they run even
    // where one of those would stop the start-up.
    if (ParamGetFlag(PARAM_FLAG_DIAG)) {
        StartRunDiagnostics();
        return false;
    }
    if (!StartChecks())
        return false;
    ClientSelectAssetServer();
    if (!StartOpenLocalArchive())
        return false;
    ClientRegisterMapModules();
    ClientSetView(ViewContextCreate(VIEW_CONTEXT_DEFAULT));
    PrefInit();
    PrefContextGet()->LoadLocal();
    StartClientContext();
    return true;
}

}  // namespace

// The map's module table, with the collision scene's and the water's
// records, which get their create and destroy procedures here, so that
// every map has its module 2 and every client map its module 25.
void ClientRegisterMapModules() {
    unsigned extraCount = 0;
    const MapModuleInfo* extras = MapModulesStartupExtras(&extraCount);
    // The start-up table is const, so the procedures are set in a copy; records with other ids
    // pass through unchanged. The copy is static so that the pointer given to MapModulesInit stays
    // valid after the return, until another call assigns the vector anew.
    static std::vector<MapModuleInfo> s_extras;
    s_extras.assign(extras, extras + extraCount);
    for (MapModuleInfo& info : s_extras) {
        if (info.id == MAP_MODULE_COLLIDE) {
            info.create = MapCollide::CollideSceneCreate;
            info.destroy = MapCollide::CollideSceneDestroy;
        }
        if (info.id == MAP_MODULE_WATER) {
            info.create = NWater::WaterCreate;
            info.destroy = NWater::WaterDestroy;
        }
    }
    MapModulesInit(unsigned(s_extras.size()), s_extras.data());
}

void ClientGetAssetServer(char16_t* server, unsigned chars) {
    const char16_t* assetsrv = ParamGetString(PARAM_STRING_ASSETSRV);
    // StrCmpI gives zero on a match and ignores case, so "Default" also leads to the name built
    // from the product id. Any other value is taken as the server name itself. chars is the room
    // in server, counted in char16_t.
    if (!StrCmpI(assetsrv, u"default"))
        DnsNameBuild(DNS_BASE_GAME, u"assetcdn", 0, static_cast<int32_t>(ConstGetProductId()),
                     chars, server);
    else
        StrCopy(server, assetsrv, chars);
}

void ClientSelectAssetServer() {
    char16_t server[START_ASSET_SERVER_CHARS];
    ClientGetAssetServer(server, START_ASSET_SERVER_CHARS);
    AssetHttpSetServer(server, ConstGetProductId());
    AssetPcInitialize();
}

void ClientStart() {
    if (!StartRun())
        EvtQuit();
}

int ClientWinMain() {
    ErrorCrashHandlerInstall();
    ThreadPoolSetThreadPoolCount(THREAD_POOL_COMPUTE, 1);
    ThreadPoolSetThreadPoolCount(THREAD_POOL_SOCKET, 1);
    ThreadPoolSetThreadPoolCount(THREAD_POOL_FILE, 1);
    // The handlers go in before the start-up, so an interrupt during a long start step becomes a
    // quit request and still reaches ClientShutdown.
    ClientInstallSignals();
    ClientStart();
    PlatformWaitQuit();
    ClientShutdown();
    return ClientGetExitCode();
}
