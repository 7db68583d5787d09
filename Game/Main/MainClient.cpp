#include "Game/Main/Main.h"

#include "Core/Collections/Array.h"
#include "Core/Collections/Hash.h"
#include "Core/Common/Assert.h"
#include "Core/Common/Random.h"
#include "Core/Platform/Common/Perf.h"
#include "Core/Platform/Common/Time.h"
#include "Engine/Dialog/DialogErrorShow.h"
#include "Engine/Install/Install.h"
#include "Engine/Patch/Patcher.h"
#include "Engine/Patch/SelfPatch.h"
#include "Game/DownloadAsset/DownloadAsset.h"
#include "Game/Main/LoginRecord.h"
#include "Game/Main/MainArchive.h"
#include "Game/Main/MainState.h"
#include "Game/Param/Param.h"
#include "Game/Pref/Pref.h"
#include "Game/View/ViewContext.h"
#include "Services/Asset/AssetManifest.h"
#include "Services/Asset/MultiArchive.h"
#include "Services/AssetPatcher/AssetDownload.h"
#include "Services/File3/File.h"
#include "Services/TlsResource/TlsResource.h"

#include <cstring>
#include <sys/mman.h>

namespace {

enum : uint32_t {
    CLIENT_TRIM_POLL_MS = 10,
    CLIENT_TERRITORY_MIN = 1,
    CLIENT_TERRITORY_MAX = 7,
};

// The client thread's copy of the login record, in a page that stays out of
// core dumps; wiped once the view has taken it.
class CClientLoginCopy {
public:
    explicit CClientLoginCopy(const LoginRecord& source) {
        void* page = mmap(nullptr, sizeof(LoginRecord), PROT_READ | PROT_WRITE,
                          MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
        if (page == MAP_FAILED) {
            m_record = &m_fallback;
        } else {
            madvise(page, sizeof(LoginRecord), MADV_DONTDUMP);
            m_record = static_cast<LoginRecord*>(page);
        }
        *m_record = source;
    }
    ~CClientLoginCopy() {
        LoginRecordWipePassword(m_record);
        if (m_record != &m_fallback)
            munmap(m_record, sizeof(LoginRecord));
    }
    CClientLoginCopy(const CClientLoginCopy&) = delete;
    CClientLoginCopy& operator=(const CClientLoginCopy&) = delete;

    const LoginRecord& Get() const { return *m_record; }

private:
    LoginRecord* m_record;
    LoginRecord m_fallback;
};

// The executable patcher's replacement: the new copy starts with this
// process's arguments, from which the password option is removed first.
bool ClientReplaceExe(const void* data, uint32_t size, const uint8_t* signature) {
    ParamUnprotectPassword(true);
    if (PatchWriteAndRun(data, size, signature))
        return true;
    ParamProtectPassword();
    return false;
}

// Runs a patcher under a profiler zone; 0 when it succeeded. A patcher that
// failed (not one cancelled by a quit) makes the exit code non-zero.
uint32_t ClientRunStep(const char* zone, uint32_t step, IPatcher* patcher, IPatcher* secondaryJob) {
    TelemetryZoneEnter(0, "%s", zone);
    SplashBeginStep(step);
    const uint32_t result = SplashRunPatcher(patcher, secondaryJob);
    if (SplashHasFailed(patcher) || SplashHasFailed(secondaryJob))
        ClientSetExitCode(CLIENT_EXIT_PATCH_FAILED);
    TelemetryZoneLeave();
    return result;
}

// The executable's patch; false when it failed or replaced the executable.
bool ClientPatchExe(uint32_t* rootFileId, uint32_t* rootSize) {
    IExePatcher* patcher = ExePatcherCreate(ClientReplaceExe);
    const uint32_t result = ClientRunStep("PatchingExe", SPLASH_STEP_EXE, patcher, nullptr);
    const bool ok = !patcher->WasReplaced() && !result;
    if (ok)
        patcher->GetRootManifest(rootFileId, rootSize);
    delete patcher;
    return ok;
}

bool ClientPatchManifests(uint32_t rootFileId, uint32_t rootSize) {
    IPatcher* patcher = ManifestPatcherCreate(ASSET_BASE_ID_ROOT_MANIFEST, rootFileId, rootSize);
    const uint32_t result = ClientRunStep("PatchingManifests", SPLASH_STEP_MANIFESTS, patcher, nullptr);
    delete patcher;
    return !result;
}

// Removes from the game archive what no sub-manifest lists. A shared
// archive is not written.
void ClientTrimDeleted() {
    if (FileWritesDisallowed())
        return;
    TelemetryZoneEnter(0, "%s", "TrimmingDeleted");
    TFArray<uint32_t> manifestIds;
    RootManifestGetIds(&manifestIds);
    IArchiveTrimmer* trimmer = MultiArchiveTrim(manifestIds);
    while (!trimmer->IsComplete())
        MainSleep(CLIENT_TRIM_POLL_MS);
    delete trimmer;
    TelemetryZoneLeave();
}

// Patch steps; false when one failed or the executable was replaced.
bool ClientPatch() {
    uint32_t rootFileId = 0;
    uint32_t rootSize = 0;
    if (!ClientPatchExe(&rootFileId, &rootSize))
        return false;
    if (!OpenGameArchive())
        return false;
    if (!ClientPatchManifests(rootFileId, rootSize))
        return false;
    IPatcher* secondaryJob = nullptr;
    SplashGetSecondaryJob(&secondaryJob);
    ClientTrimDeleted();
    uint32_t result = 0;
    if (!ParamGetFlag(PARAM_FLAG_NOPATCH)) {
        IPatcher* archivePatcher = ArchivePatcherCreate(true);
        result = ClientRunStep("PatchingArchive", SPLASH_STEP_ARCHIVE, archivePatcher, secondaryJob);
        delete archivePatcher;
    }
    delete secondaryJob;
    return !result;
}

// Patches and waits for play under the splash; false when the client must
// close.
bool ClientPatchAndWait(const LoginRecord& record) {
    bool failed = ParamGetFlag(PARAM_FLAG_IMAGE) != 0;
    if (ParamGetFlag(PARAM_FLAG_NODELTA))
        AssetDownloadSetNoDelta();
    AssetDownloadConfigure(false);
    if (!ParamGetFlag(PARAM_FLAG_NOPATCHUI))
        SplashCreate(&record);
    if (!ClientPatch())
        failed = true;
    if (!failed && SplashWaitForPlay() != SPLASH_RESULT_DONE)
        failed = true;
    if (!ParamGetFlag(PARAM_FLAG_NOPATCHUI))
        SplashDestroy();
    AssetDownloadConfigure(true);
    return !failed;
}

// The game window needs a display; without one (logged by the window
// layer) the client ends with CLIENT_EXIT_NO_DISPLAY.
bool ClientStartView(const LoginRecord& record) {
    if (!DlgHasDisplay()) {
        ClientSetExitCode(CLIENT_EXIT_NO_DISPLAY);
        return false;
    }
    View::IContext* view = ClientGetView();
    return view && view->CreateDevice(record.safeMode) &&
           view->Initialize(ClientGetLogQueue(), &record) != 0;
}

}  // namespace

uint32_t ClientRandomSeed(uint32_t tick) {
    const uint32_t value = (tick << 16) ^ ~tick;
    return HashBytes(&value, sizeof(value));
}

void ClientCreateHandler(const EvtRecord* record, const void* payload) {
    ASSERT(record->bytes >= sizeof(EvtStartHeader) + sizeof(LoginRecord));
    if (record->bytes < sizeof(EvtStartHeader) + sizeof(LoginRecord)) {
        EvtPostClose();
        return;
    }
    // The start event's copy of the password goes at once; ours is wiped
    // when the view has taken it.
    auto* start = static_cast<uint8_t*>(const_cast<void*>(payload)) + sizeof(EvtStartHeader);
    LoginRecord source;
    memcpy(&source, start, sizeof(source));
    LoginRecordWipePassword(reinterpret_cast<LoginRecord*>(start));
    CClientLoginCopy login(source);
    LoginRecordWipePassword(&source);

    EvtAddHandler(EVENT_DESTROY, ClientCloseHandler, 0);
    RandomSeed(ClientRandomSeed(TimeGetMs()));
    const uint32_t territory = InstallGetTerritory();
    if (territory < CLIENT_TERRITORY_MIN || territory > CLIENT_TERRITORY_MAX)
        InstallSetTerritory(static_cast<uint32_t>(PrefGetValue(PREF_VALUE_TERRITORY)));

    if (!ClientPatchAndWait(login.Get()) || !ClientStartView(login.Get()))
        EvtPostClose();
}

void ClientCloseHandler(const EvtRecord*, const void*) {
    if (View::IContext* view = ClientGetView())
        view->Shutdown();
}

void ClientThreadEnter() {
    TlsResourceCreateAll(1);
}

void ClientThreadLeave() {
    TlsResourceDestroyAll(1);
}
