#include "Game/Main/Main.h"

#include "Core/Collections/Array.h"
#include "Core/Collections/Hash.h"
#include "Core/Common/Assert.h"
#include "Core/Common/Random.h"
#include "Core/Platform/Common/Perf.h"
#include "Core/Platform/Common/Time.h"
#include "Game/Main/LoginRecord.h"
#include "Game/Main/MainArchive.h"
#include "Game/Param/Param.h"
#include "Game/Seams/Asset.h"
#include "Game/Seams/Install.h"
#include "Game/Seams/MultiArchive.h"
#include "Game/Seams/Patch.h"
#include "Game/Seams/Pref.h"
#include "Game/Seams/Splash.h"
#include "Game/Seams/View.h"
#include "Services/TlsResource/TlsResource.h"

#include <cstring>
#include <sys/mman.h>

namespace {

enum : uint32_t {
    CLIENT_STEP_EXE = 2,
    CLIENT_STEP_MANIFESTS = 4,
    CLIENT_STEP_ARCHIVE = 5,
    CLIENT_MANIFEST_VERSION = 0x1005,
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

void ClientRestart() {
    PatchRunNewExecutable(u"");
}

// Runs a patcher under a profiler zone; 0 when it succeeded.
uint32_t ClientRunStep(const char* zone, ISplash* splash, uint32_t step, IPatcher* patcher,
                       IPatcher* secondaryJob) {
    TelemetryZoneEnter(0, "%s", zone);
    SplashBeginStep(splash, step);
    const uint32_t result = SplashRunPatcher(splash, patcher, secondaryJob);
    TelemetryZoneLeave();
    return result;
}

// The executable's patch; false when it failed or replaced the executable.
bool ClientPatchExe(ISplash* splash, uint32_t manifests[2]) {
    IExePatcher* patcher = ExePatcherCreate(ClientRestart);
    const uint32_t result = ClientRunStep("PatchingExe", splash, CLIENT_STEP_EXE, patcher, nullptr);
    const bool ok = !patcher->WasExeReplaced() && !result;
    if (ok)
        patcher->GetManifests(manifests);
    delete patcher;
    return ok;
}

bool ClientPatchManifests(ISplash* splash, const uint32_t manifests[2]) {
    IPatcher* patcher = ManifestPatcherCreate(CLIENT_MANIFEST_VERSION, manifests);
    const uint32_t result =
        ClientRunStep("PatchingManifests", splash, CLIENT_STEP_MANIFESTS, patcher, nullptr);
    delete patcher;
    return !result;
}

void ClientTrimDeleted(IPatcher* secondaryJob) {
    TelemetryZoneEnter(0, "%s", "TrimmingDeleted");
    TFArray<uint32_t> deleted;
    MultiManifestGetDeleted(&deleted);
    IArchiveTrimmer* trimmer = MultiArchiveTrim(&deleted, secondaryJob);
    while (!trimmer->IsDone())
        MainSleep(CLIENT_TRIM_POLL_MS);
    delete trimmer;
    TelemetryZoneLeave();
}

// Patch steps; false when one failed or the executable was replaced.
bool ClientPatch(ISplash* splash) {
    uint32_t manifests[2] = {};
    if (!ClientPatchExe(splash, manifests))
        return false;
    if (!OpenGameArchive())
        return false;
    if (!ClientPatchManifests(splash, manifests))
        return false;
    IPatcher* secondaryJob = nullptr;
    SplashGetSecondaryJob(splash, &secondaryJob);
    ClientTrimDeleted(secondaryJob);
    uint32_t result = 0;
    if (!ParamGetFlag(PARAM_FLAG_NOPATCH)) {
        IPatcher* prePatcher = ArchivePrePatcherCreate(1);
        result = ClientRunStep("PatchingArchive", splash, CLIENT_STEP_ARCHIVE, prePatcher,
                               secondaryJob);
        delete prePatcher;
    }
    delete secondaryJob;
    return !result;
}

// Patches and waits for play under the splash; false when the client must
// close.
bool ClientPatchAndWait(const LoginRecord& record) {
    bool failed = ParamGetFlag(PARAM_FLAG_IMAGE) != 0;
    if (ParamGetFlag(PARAM_FLAG_NODELTA))
        AssetSetDeltaEnabled(false);
    AssetSetDownloadSetting(ASSET_SETTING_PATCHING);
    ISplash* splash = ParamGetFlag(PARAM_FLAG_NOPATCHUI) ? nullptr : SplashCreate(&record);
    if (!ClientPatch(splash))
        failed = true;
    if (!failed && !SplashWaitForPlay(splash))
        failed = true;
    if (splash)
        SplashDestroy(splash);
    AssetSetDownloadSetting(ASSET_SETTING_IN_GAME);
    return !failed;
}

bool ClientStartView(const LoginRecord& record) {
    View::CContext* view = ClientGetView();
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
    if (View::CContext* view = ClientGetView())
        view->Shutdown();
}

void ClientThreadEnter() {
    TlsResourceCreateAll(1);
}

void ClientThreadLeave() {
    TlsResourceDestroyAll(1);
}
