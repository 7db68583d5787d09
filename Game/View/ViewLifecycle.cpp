// Starting and stopping the modules with the client context thread, and
// the view's event handlers.

#include "Game/Char/Cli/ChCliServices.h"
#include "Game/View/ViewInt.h"

#include "Core/Common/Assert.h"
#include "Core/Platform/Common/Log.h"
#include "Engine/Audio/AuSettings.h"
#include "Engine/Audio/Audio.h"
#include "Engine/Cinema/CinContext.h"
#include "Engine/Event/Evt.h"
#include "Engine/FileCli/FcServer.h"
#include "Engine/Font/FontFile.h"
#include "Engine/Font/FontMgr.h"
#include "Engine/Frame/Frame.h"
#include "Engine/Map/Map.h"
#include "Engine/Model/Model.h"
#include "Game/Agent/Agent.h"
#include "Game/Content/Content.h"
#include "Game/Gameplay/Gameplay.h"
#include "Game/Language/Language.h"
#include "Game/Mission/Mission.h"
#include "Game/Net/GcConn.h"
#include "Game/Param/Param.h"
#include "Game/Pref/Pref.h"
#include "Game/Social/Social.h"
#include "Game/Ui/Ui.h"
#include "Services/File3/File.h"
#include "Services/Stress/Stress.h"

#include <cstring>

namespace {

// Connects the view context to the event system and takes its modules through start and stop.
// Events arrive as a record and a payload at small free functions, which look up the default
// context and pass the values on to its methods. Initialize registers those functions, opens the
// preferences, starts the modules in a fixed order and picks the first view last. Shutdown takes
// the modules down and ends by clearing VIEW_FLAG_INITIALIZED, the flag both methods check at
// entry. The copied login record supplies the volumes.
enum : uint32_t {
    EVENT_DRIVER_FAILED = 8,
    EVENT_VIEW_IGNORED_A = 22,
    EVENT_VIEW_IGNORED_B = 31,
};

// Volumes in the login record are percentages while the audio calls get fractions, so a stored 75
// is passed on as 0.75.
constexpr float kViewPercent = 100.0f;

// Reads one 32-bit word of an event payload, or 0 when the record is too short to hold it. With a
// 4-byte record, index 0 is read and index 1, which needs 8 bytes, gives 0. Copying with memcpy
// puts no alignment demand on the payload.
uint32_t ViewPayloadWord(const EvtRecord* record, const void* payload, unsigned index) {
    uint32_t word = 0;
    if (record->bytes >= (index + 1) * sizeof(word))
        memcpy(&word, static_cast<const uint8_t*>(payload) + index * sizeof(word), sizeof(word));
    return word;
}

// Like the other forwarding handlers, this drops the event when there is no default context.
void ViewFrameHandler(const EvtRecord* record, const void* payload) {
    if (View::CContext* view = ViewContextGetDefault())
        view->OnFrame(ViewPayloadWord(record, payload, 0));
}

void ViewDriverFailedHandler(const EvtRecord*, const void*) {
    if (View::CContext* view = ViewContextGetDefault())
        view->OnDriverFailed();
}

void ViewIgnoredHandler(const EvtRecord*, const void*) {
}

void ViewWindowMovedHandler(const EvtRecord*, const void*) {
    if (View::CContext* view = ViewContextGetDefault())
        view->OnWindowMoved();
}

void ViewPostedHandler(const EvtRecord* record, const void* payload) {
    EvtPostHeader header;
    if (record->bytes < sizeof(header))
        return;
    memcpy(&header, payload, sizeof(header));
    // The header states its own length, which is cut to what really follows it: a header saying
    // 100 with 40 bytes behind it passes on 40. The subtraction cannot wrap, because records
    // shorter than the header have already returned.
    const uint32_t bytes = std::min<uint32_t>(header.bytes, record->bytes - sizeof(header));
    if (View::CContext* view = ViewContextGetDefault())
        view->OnPostedRecord(header.code, static_cast<const uint8_t*>(payload) + sizeof(header),
                             bytes);
}

void ViewDisplayChangedHandler(const EvtRecord* record, const void* payload) {
    if (View::CContext* view = ViewContextGetDefault())
        view->OnDisplayChanged(ViewPayloadWord(record, payload, 0),
                               ViewPayloadWord(record, payload, 1));
}

struct ViewHandler {
    uint32_t id;
    FEvtHandler handler;
};

// Registration and removal both walk this table, so a handler added here is also removed at
// shutdown.
constexpr ViewHandler kViewHandlers[] = {
    {EVENT_ADVANCE, ViewFrameHandler},
    {EVENT_DRIVER_FAILED, ViewDriverFailedHandler},
    {EVENT_VIEW_IGNORED_A, ViewIgnoredHandler},
    {EVENT_WINDOW_MOVED, ViewWindowMovedHandler},
    {EVENT_QUEUED, ViewPostedHandler},
    {EVENT_VIEW_IGNORED_B, ViewIgnoredHandler},
    {EVENT_WINDOW_SIZED, ViewDisplayChangedHandler},
};

// The game audio's volume channels and the login record's values.
struct ViewVolume {
    uint32_t channel;
    // Index into the login record's values, not a volume itself.
    unsigned value;
};
constexpr ViewVolume kViewVolumes[] = {
    {GAME_AUDIO_MASTER, LOGIN_VALUE_VOL_MASTER},
    {GAME_AUDIO_ENVIRONMENT, LOGIN_VALUE_VOL_ENVIRONMENT},
    {GAME_AUDIO_EFFECT, LOGIN_VALUE_VOL_EFFECT},
    {GAME_AUDIO_DIALOG, LOGIN_VALUE_VOL_DIALOG},
    {GAME_AUDIO_UI, LOGIN_VALUE_VOL_UI},
    {GAME_AUDIO_MUSIC, LOGIN_VALUE_VOL_MUSIC},
};

}  // namespace

namespace View {

// Must not be called again before Shutdown. A module that fails to start is not reported to the
// caller: the result is 1 whenever the method returns.
uint32_t CContext::Initialize(ILogQueue* logQueue, const LoginRecord* loginRecord) {
    ASSERTMSG(!(m_flags & VIEW_FLAG_INITIALIZED), "!m_flags.TestBits(FLAG_INITIALIZED)");
    m_flags |= VIEW_FLAG_INITIALIZED;
    m_logQueue = logQueue;
    // Kept as a copy because StartAudio reads the volumes from the member later in the start.
    m_loginRecord = *loginRecord;
    const CNeighbours& m = m_modules;

    RegisterHandlers();
    // The preferences have to be open before the language is loaded from them on the next step.
    PrefContextGet()->OpenLocal();

    LanguageLoadFromPrefs();
    m.charClient->CharInit();
    m.social->PortalInit();
    m.mission->MapLayoutSubscribe(this);
    m.social->ChatInit();

    ApplyLoginGraphics();
    m.map->ConfigureCollision();
    m.renderer->PostProcInit(m_device, ParamGetFlag(PARAM_FLAG_CUDA) != 0);
    m.ui->Init();
    m.gameplay->EffectInit();

    StressSetup(VIEW_PRODUCT_NAME, true);
    m.model->WindInit();
    m.gameplay->CompositeInit();
    GcApiInitialize(FcGetServerPort());
    m.model->AnimationInit();
    m.gameplay->AnimationLoad();
    m.agents->ViewInit();
    m.gameplay->EmoteInit();

    StartAudio();

    LoadFontSet();
    m.worldView->Create();
    m.mission->PortalLoaderCreate();
    m.cinema->Init();
    m.mission->RegisterHandler();
    m.gameplay->AlertInit();

    // Comes last because the first view may at once play a cinematic through the mission and
    // cinema modules started above.
    StartFirstView();
    return 1;
}

void CContext::StartAudio() {
    const CNeighbours& m = m_modules;
    // The no-sound parameter skips only the engine's audio start and the music mute; the game
    // audio below is set up either way.
    if (!ParamGetFlag(PARAM_FLAG_NOSOUND)) {
        char16_t settings[ARCHIVE_FILE_ID_PATH_CHARS];
        MakeArchiveFileIdPath(AUDIO_SETTINGS_FILE_ID, settings);
        m.audio->Init(ParamGetString(PARAM_STRING_AUDIO), settings, nullptr);
        if (ParamGetFlag(PARAM_FLAG_NOMUSIC))
            m.audio->SetCategoryMute(true, Audio::AUDIO_CATEGORY_MUSIC);
    }
    m.gameplay->AudioInit();
    // A demo takes its levels from AudioSetDemo, and the login record's channel volumes are not
    // applied. The voice chat volume further down is set in both cases.
    if (ParamGetFlag(PARAM_FLAG_DEMO)) {
        m.gameplay->AudioSetDemo();
    } else {
        for (const ViewVolume& volume : kViewVolumes)
            m.gameplay->AudioSetVolume(
                volume.channel, static_cast<float>(m_loginRecord.values[volume.value]) / kViewPercent);
    }
    m.audio->SetVoiceChatVolume(static_cast<float>(m_loginRecord.values[LOGIN_VALUE_SOUND_VOIP_DUCK]) /
                           kViewPercent);
}

void CContext::StartFirstView() {
    const CNeighbours& m = m_modules;
    // A cinematic named by parameter replaces the whole login path: the early return also skips
    // the web browser and OnInitialized.
    if (!ParamIsStringEmpty(PARAM_STRING_CINEMA)) {
        SetView(VIEW_CINEMA_LOAD);
        m.cinema->SetStandalone();
        m.mission->CinematicPlay(ParamGetString(PARAM_STRING_CINEMA));
        return;
    }
    m.social->WebBrowserStart();
    m.social->QualityAssuranceStart();
    if (ParamGetFlag(PARAM_FLAG_ENABLEDEVICE))
        m.social->ExternalDeviceStart();
    // The pending mark has to be set before Initialize, since it is read only here to choose
    // between the waiting view and the plain login view.
    if (m_loginPending) {
        SetView(VIEW_LOGIN_WAIT);
        StartLoginNotification();
    } else {
        SetView(VIEW_LOGIN);
    }
    OnInitialized();
}

void CContext::Shutdown() {
    // A device can exist although Initialize never ran; then it is the only thing to release. With
    // neither flag set the call does nothing.
    if (!(m_flags & VIEW_FLAG_INITIALIZED)) {
        if (m_flags & VIEW_FLAG_DEVICE)
            ReleaseDevice();
        return;
    }
    const CNeighbours& m = m_modules;
    // The map is left first, while the modules it involves are still running.
    if (m.mission->IsPlayerConnected())
        m.mission->LeaveMap();
    m.charClient->CharStop();
    m.mission->MapLayoutUnsubscribe(this);
    m.social->QualityAssuranceStop();
    m.gameplay->EffectStop();
    m.ui->Shutdown();
    m.social->PortalStop();

    DisconnectGameModules();

    m.social->EmblemStop();
    m.social->GuildStop();
    m.social->ChatStop();
    ReleaseDevice();
    m.mission->Stop();
    m.cinema->Shutdown();
    m.worldView->Destroy();
    m.fonts->Shutdown();
    m.social->WebBrowserStop();
    if (ParamGetFlag(PARAM_FLAG_ENABLEDEVICE))
        m.social->ExternalDeviceStop();

    ReleaseScript();
    GcApiShutdown();
    m.gameplay->CompositeShutdown();
    m.model->Shutdown();
    m.renderer->PostProcShutdown();
    m.gameplay->AudioStop();
    m.audio->Shutdown();
    m.gameplay->AlertStop();

    UnregisterHandlers();
    m.mission->PortalLoaderDestroy();
    if (m.map->IsMapCreated())
        m.map->DestroyMap();
    PrefContextGet()->CloseLocal();
    // Clearing the flag last lets a later Initialize pass its assertion and makes a repeated
    // Shutdown return early.
    m_flags &= ~VIEW_FLAG_INITIALIZED;
}

// The content set's font file; without it every text uses the built-in
// font.
void CContext::LoadFontSet() {
    char16_t path[VIEW_FILE_ID_PATH_CHARS];
    MakeArchiveFileIdPath(FONT_FILE_ID, path);
    // A failed load is logged and the start goes on.
    if (!m_modules.fonts->Load(path))
        LogMsg(LOG_SEVERITY_ERROR, "The font file (file id %u) failed to load: texts use the built-in font.",
               FONT_FILE_ID);
}

// The frame module gives up its device resources before the device itself goes. Pointer and flag
// are reset together, so neither claims a device that is gone.
void CContext::ReleaseDevice() {
    m_modules.frame->ReleaseDevice();
    GrDevRelease(m_device);
    m_device = nullptr;
    m_flags &= ~VIEW_FLAG_DEVICE;
}

void CContext::ReleaseScript() {
    if (m_script)
        m_script->Release();
    // Nulling the pointer makes a second call harmless.
    m_script = nullptr;
}

void CContext::RegisterHandlers() {
    for (const ViewHandler& entry : kViewHandlers)
        EvtAddHandler(entry.id, entry.handler, 0);
}

void CContext::UnregisterHandlers() {
    for (const ViewHandler& entry : kViewHandlers)
        EvtRemoveHandler(entry.id, entry.handler);
}

void CContext::OnDriverFailed() {
    ShowDeviceMessage(VIEW_TEXT_DRIVER_FAILED, URL_ID_SUPPORT_GRAPHICS_DRIVER_FAILURE);
    LogMsg(LOG_SEVERITY_ERROR, "Driver internal error encountered.");
    // The close is posted as an event, after the message and the log entry.
    EvtPostClose();
}

}  // namespace View
