// The view's game flow: characters, the game join and leave, connecting
// and disconnecting the game modules, gameplay, relocation and the
// cinematic views in between.

#include "Game/Char/Cli/ChCliServices.h"
#include "Game/View/ViewInt.h"
#include "Game/View/ViewSessionInt.h"

#include "Core/Basics/Str.h"
#include "Core/Common/Assert.h"
#include "Core/Platform/Common/Log.h"
#include "Engine/Audio/Audio.h"
#include "Engine/Cinema/CinContext.h"
#include "Engine/Event/Evt.h"
#include "Engine/Frame/Frame.h"
#include "Engine/Map/Map.h"
#include "Game/Agent/Agent.h"
#include "Game/Content/Content.h"
#include "Game/DownloadAsset/DownloadAsset.h"
#include "Game/Gameplay/Gameplay.h"
#include "Game/Mission/Mission.h"
#include "Game/Movement/MvContext.h"
#include "Game/Net/GcTrans.h"
#include "Game/Pref/Pref.h"
#include "Game/Social/Social.h"
#include "Game/Ui/Ui.h"
#include "Services/File3/File.h"

#include <cmath>
#include <utility>

namespace {

// Carries the player from the character list or character creation into a map and back, with
// cinematics in between. Requests such as SelectCharacter and JoinMap broadcast a message and pass
// the work on, and OnGameJoinResult and OnGameLeave take the outcome. A successful join connects
// the game modules in the order of one table, and leaving disconnects them in the order of
// another. The current view together with the bits in m_flags decides what an event means, so the
// order in which views and flags change matters throughout.
enum : uint32_t {
    GAME_AUDIO_GAMEPLAY_STATE = 60,
    GAME_ERROR_BAD_MESSAGE = 7,
    GAME_REPORT_DOWNLOAD_VALUE1 = 0xC7B57EDD,
    GAME_REPORT_DOWNLOAD_VALUE2 = 0xC7DA3903,
    GAME_REPORT_DOWNLOAD_VALUE3 = 0x31B9729A,
    GAME_DOWNLOAD_FLAG_NONE = 1,
    GAME_DOWNLOAD_FLAG_SOME = 2,
    GAME_DOWNLOAD_FLAG_B = 4,
    GAME_DOWNLOAD_FLAG_WIDE = 8,
};
// The shortest direction that still counts as a heading; Relocate uses the positive x axis for
// anything shorter.
constexpr float GAME_MIN_DIRECTION = 1e-6f;

// The modules told of a game server's connection, by the interface that
// reaches them.
enum class EGameModule : uint8_t {
    Gameplay,
    Mission,
    Social,
    Ui,
    // This value and the next two all reach the agents interface, but through different calls: the
    // view, the whole set of agents, and the selection.
    AgentView,
    Agents,
    AgentSelect,
    WorldView,
    Character,
    CharacterPrefs,
    Fonts,
};
// One step of a connect or disconnect order. The client number picks a client inside Gameplay,
// Mission or Social; the other modules ignore it and have 0.
struct GameModuleEntry {
    EGameModule module;
    uint32_t client;
};

// After the view script, before the mission client's sender.
const GameModuleEntry s_gameConnectOrder[] = {
    {EGameModule::Gameplay, GAMEPLAY_ACCOUNT},  {EGameModule::Social, SOCIAL_DEBUG_INFO},
    {EGameModule::CharacterPrefs, 0},           {EGameModule::Social, SOCIAL_PORTAL},       {EGameModule::Social, SOCIAL_GUILD},
    {EGameModule::Mission, MISSION_PVP},        {EGameModule::AgentView, 0},
    {EGameModule::Social, SOCIAL_CHAT},         {EGameModule::Gameplay, GAMEPLAY_LOOT},
    {EGameModule::Ui, 0},                       {EGameModule::Mission, MISSION_WVW},
    {EGameModule::Mission, MISSION_MAP_LAYOUT}, {EGameModule::Mission, MISSION_MARKER},
    {EGameModule::Mission, MISSION_TOURNAMENT}, {EGameModule::Gameplay, GAMEPLAY_EFFECT},
};

// Before the view script.
const GameModuleEntry s_gameDisconnectOrder[] = {
    {EGameModule::Social, SOCIAL_DEBUG_INFO},        {EGameModule::Ui, 0},
    {EGameModule::Gameplay, GAMEPLAY_ALERT},         {EGameModule::Mission, MISSION_WORLD_MAP},
    {EGameModule::Agents, 0},                        {EGameModule::AgentSelect, 0},
    {EGameModule::WorldView, 0},                     {EGameModule::Gameplay, GAMEPLAY_ACCOUNT},
    {EGameModule::Character, 0},                     {EGameModule::Social, SOCIAL_GUILD},
    {EGameModule::Social, SOCIAL_PORTAL},            {EGameModule::Gameplay, GAMEPLAY_COMBAT},
    {EGameModule::Gameplay, GAMEPLAY_MISSILE},       {EGameModule::Social, SOCIAL_EMBLEM},
    {EGameModule::Mission, MISSION_ENVIRONMENT},     {EGameModule::Mission, MISSION_EVENT},
    {EGameModule::Gameplay, GAMEPLAY_GADGET},        {EGameModule::Mission, MISSION_INSTANCE},
    {EGameModule::Gameplay, GAMEPLAY_ITEM},          {EGameModule::Gameplay, GAMEPLAY_LOOT},
    {EGameModule::Mission, MISSION_OBJECTIVE},       {EGameModule::Mission, MISSION_CONVERSATION},
    {EGameModule::Mission, MISSION_SCENE},           {EGameModule::Mission, MISSION_HINT},
    {EGameModule::Gameplay, GAMEPLAY_VENDOR},        {EGameModule::Mission, MISSION_TIME_OF_DAY},
    {EGameModule::Gameplay, GAMEPLAY_CHAR_CREATE},   {EGameModule::AgentView, 0},
    {EGameModule::Gameplay, GAMEPLAY_EFFECT},        {EGameModule::Mission, MISSION_MARKER},
    {EGameModule::Mission, MISSION_POINT_OF_INTEREST}, {EGameModule::Mission, MISSION_SCRIPT},
    {EGameModule::Mission, MISSION_SECTOR},          {EGameModule::Social, SOCIAL_CHAT},
    {EGameModule::Mission, MISSION_MOVEMENT},        {EGameModule::Gameplay, GAMEPLAY_PRELOAD},
    {EGameModule::Mission, MISSION_CINEMATIC},       {EGameModule::Mission, MISSION_PVP},
    {EGameModule::Social, SOCIAL_MAIL},              {EGameModule::Mission, MISSION_MAP_LAYOUT},
    {EGameModule::Mission, MISSION_WVW},             {EGameModule::Social, SOCIAL_MINIPET},
    {EGameModule::Fonts, 0},                         {EGameModule::CharacterPrefs, 0},
    {EGameModule::Mission, MISSION_TOURNAMENT},
};

// Agents, AgentSelect, WorldView, Character and Fonts have only a disconnect action and ignore the
// connected argument. Listing one of them in the connect order would therefore run its teardown
// during a join.
void GameTellModule(const View::CNeighbours& modules, const GameModuleEntry& entry, bool connected) {
    switch (entry.module) {
    case EGameModule::Gameplay:
        connected ? modules.gameplay->OnGameConnected(entry.client) : modules.gameplay->OnGameDisconnected(entry.client);
        break;
    case EGameModule::Mission:
        connected ? modules.mission->OnGameConnected(entry.client) : modules.mission->OnGameDisconnected(entry.client);
        break;
    case EGameModule::Social:
        connected ? modules.social->OnGameConnected(entry.client) : modules.social->OnGameDisconnected(entry.client);
        break;
    case EGameModule::Ui:
        // The cast gives both branches of the conditional the type void, which it needs because
        // OnGameConnected returns a value. The result is dropped.
        connected ? (void)modules.ui->OnGameConnected() : modules.ui->LeaveGame();
        break;
    case EGameModule::AgentView:
        connected ? modules.agents->ViewConnect() : modules.agents->ViewDisconnect();
        break;
    case EGameModule::Agents:
        modules.agents->Clear();
        break;
    case EGameModule::AgentSelect:
        modules.agents->SelectDisconnect();
        break;
    case EGameModule::WorldView:
        modules.worldView->OnDisconnected();
        break;
    case EGameModule::Character:
        modules.charClient->CharDisconnect();
        break;
    case EGameModule::CharacterPrefs:
        // The same cast for the same reason; the result of opening the character's preferences is
        // not used.
        connected ? (void)PrefContextGet()->OpenCharacter() : PrefContextGet()->CloseCharacter();
        break;
    case EGameModule::Fonts:
        modules.renderer->FontFreeListRelease();
        break;
    }
}

// N comes from the table itself, so adding a row needs no change here. Rows run from first to last
// in both directions, and the disconnect order is not the connect order reversed: GAMEPLAY_ACCOUNT
// connects first but disconnects eighth.
template <size_t N>
void GameTellModules(const View::CNeighbours& modules, const GameModuleEntry (&order)[N], bool connected) {
    for (const GameModuleEntry& entry : order)
        GameTellModule(modules, entry, connected);
}

// The download's figures at the start of gameplay, each with a word that
// says how the download went.
void GameReportDownloadStatus(Social::IClients* social) {
    DownloadAssetStatus status{};
    DownloadAssetGetStatus(&status);
    // Exactly one of the first two flags is set, and the others are added to it. With a and b both
    // set and a wide second value, the word is 2 + 4 + 8 = 14.
    uint32_t flags = status.a ? GAME_DOWNLOAD_FLAG_SOME : GAME_DOWNLOAD_FLAG_NONE;
    if (status.b)
        flags |= GAME_DOWNLOAD_FLAG_B;
    uint64_t value2 = status.value2;
    // Reports carry 32-bit values. A value2 of 5,000,000,000 exceeds 4,294,967,295, so it becomes
    // 0 and sets the wide flag.
    if (value2 > UINT32_MAX) {
        flags |= GAME_DOWNLOAD_FLAG_WIDE;
        value2 = 0;
    }
    const uint32_t reports[][2] = {
        {GAME_REPORT_DOWNLOAD_VALUE1, status.value1},
        {GAME_REPORT_DOWNLOAD_VALUE2, uint32_t(value2)},
        {GAME_REPORT_DOWNLOAD_VALUE3, status.value3},
    };
    for (const auto& report : reports) {
        // Zero figures are not sent. A value2 that was too wide is therefore missing as a report,
        // and only the flag on the remaining reports shows it.
        if (!report[1])
            continue;
        const uint32_t values[2] = {report[1], flags};
        social->DebugInfoReport(report[0], values, 2);
    }
}

}  // namespace

namespace View {

// The answer comes back as a GC_EVENT_CHARACTER_SELECT record, which on success goes on to join a
// map.
void CContext::SelectCharacter(const char16_t* name) {
    m_modules.frame->BroadcastMsg(VIEW_MSG_SELECT_REQUESTED, nullptr, 0);
    GcSelectCharacter(name);
}

// The answer comes back as a GC_EVENT_CHARACTER_DELETE record and is broadcast as done or failed.
void CContext::DeleteCharacter(const char16_t* name) {
    m_modules.frame->BroadcastMsg(VIEW_MSG_DELETE_REQUESTED, nullptr, 0);
    GcDeleteCharacter(name);
}

// A character made in character creation joins the list the player
// returns to.
void CContext::SelectCreatedCharacter() {
    // During the creation cinematic nothing is done here, because EndCinematic selects the new
    // character once the cinematic is over.
    if (m_view == VIEW_CHAR_CREATE_CINEMA || m_view == VIEW_CHAR_CREATE_CINEMA_LOAD)
        return;
    // The creation has succeeded. If the bit stayed set, OnGameLeave could take a later error for
    // a failed creation.
    m_flags &= ~VIEW_FLAG_CREATE_SENT;
    if (m_view == VIEW_CHAR_CREATE) {
        // The record ends with creation: its name is kept for the list.
        const char16_t* name = m_modules.gameplay->CharCreateGetName();
        // Copied before SetView leaves the creation view. A missing name is kept as empty, which
        // TakeCreatedCharacterName reports as no name.
        m_createdName = name ? name : u"";
        SetView(VIEW_CHAR_SELECT);
        return;
    }
    // From any other view the character is selected directly, without a stop at the list.
    SelectCharacter(m_modules.gameplay->CharCreateGetName());
}

// Hands the name over once; a second call returns false until another character is created.
bool CContext::TakeCreatedCharacterName(std::u16string* name) {
    if (m_createdName.empty())
        return false;
    *name = std::move(m_createdName);
    // A moved-from string has an unspecified value, so it must be cleared for the empty test above
    // to work next time.
    m_createdName.clear();
    return true;
}

// The mission client is told of the redirect before the request goes out, so it already knows when
// the answer arrives.
void CContext::RequestGameRedirect() {
    m_modules.mission->SetRedirecting();
    GcGameRedirectDefault();
}

// Character creation shows once both its load view and its scene are
// ready, whichever comes first.
void CContext::OnCharCreateReady() {
    // The call that comes second makes the switch. If the scene is ready first, the waiting bit is
    // left here and OnCharCreateLoaded sees it; if the load view finishes first, its bit is found
    // here.
    if (m_flags & VIEW_FLAG_LOAD_DONE)
        SetView(VIEW_CHAR_CREATE);
    else
        m_flags |= VIEW_FLAG_CREATE_WAITING;
}

void CContext::OnCharCreateLoaded() {
    if (m_flags & VIEW_FLAG_CREATE_WAITING)
        SetView(VIEW_CHAR_CREATE);
    else
        m_flags |= VIEW_FLAG_LOAD_DONE;
}

void CContext::StartCharCreate() {
    SetView(VIEW_CHAR_SELECT_LOAD);
    RequestGameRedirect();
}

// OnGameLeave reads this bit to tell a refused creation from other ways of leaving the game.
void CContext::OnCharCreateSent() {
    m_flags |= VIEW_FLAG_CREATE_SENT;
}

void CContext::JoinMap(uint32_t mapId) {
    // A map without a type is turned into 0, and the join still goes out with that 0. An id that
    // is already 0 skips the lookup.
    if (mapId && m_modules.content->MapGetType(mapId) == CONTENT_MAP_TYPE_NONE)
        mapId = 0;
    m_modules.frame->BroadcastMsg(VIEW_MSG_JOIN_REQUESTED, nullptr, 0);
    m_modules.mission->JoinMap(mapId);
}

// Does nothing while the current view may not be left.
void CContext::LeaveGame() {
    if (!CanLeaveView())
        return;
    // Once a leave has started, OnGameLeave does the rest; logging out here as well would do it
    // twice.
    if (ViewSessionLeaveMapIfOnOne(m_modules))
        return;
    DisconnectGameModules();
    ViewSessionLogOutToLogin(this);
}

// The UI enters the game before the view changes, and the other modules are told only after the
// gameplay view was requested.
void CContext::EnterGameplay() {
    m_modules.ui->EnterGame();
    SetView(VIEW_GAMEPLAY);
    m_modules.mission->OnGameplay();
    m_modules.agents->OnGameplay();
    m_modules.gameplay->AlertOnGameplay();
    m_modules.gameplay->AudioSetLoadingState(GAME_AUDIO_GAMEPLAY_STATE);
    GameReportDownloadStatus(m_modules.social);
}

// Moves the player within the loaded map: the load message repeats the loader's current map id,
// and no new join is made.
void CContext::Relocate(const Vec3& position, const Vec2& direction) {
    m_modules.frame->FreeModelPreviews();
    SetView(VIEW_GAME_RELOCATE);
    uint32_t mapId = m_session.loader.mapId;
    m_modules.frame->BroadcastMsg(FRAME_MSG_MAP_LOAD, &mapId, sizeof(mapId));
    // A point in time on the scale of the modules' clock, not a duration.
    m_loadHoldTime = m_modules.clock() + VIEW_LOAD_HOLD_MS;
    m_modules.agents->OnRelocate();
    const float length = std::sqrt(direction.x * direction.x + direction.y * direction.y);
    Vec2 facing{1.0f, 0.0f};
    // Guards the division: a zero direction would give NaN. Direction (0, 5) has length 5, faces
    // (0, 1) and gives an angle of about 1.571 radians; a zero direction keeps (1, 0) and gives 0.
    if (length >= GAME_MIN_DIRECTION)
        facing = Vec2{direction.x / length, direction.y / length};
    m_modules.worldView->PlaceCamera(position, std::atan2(facing.y, facing.x), 0,
                                     m_session.loader.usingManifest != 0);
}

void CContext::OnGameJoinResult(const StsErrorPacked& result, const uint32_t* values) {
    // The stored game record is deleted whether the join succeeded or failed, provided there is a
    // default archive.
    if (FileArchiveGetDefault())
        FileArchiveDeleteFile(nullptr, VIEW_LOCAL_FILE_GAME_RECORD);
    if (result.code) {
        // ConnectGameModules has not run for this join, so this matters only when an earlier
        // connection is still up; otherwise it returns at once.
        DisconnectGameModules();
        ViewSessionLogOutToLogin(this);
        // A failed join sends two messages: the general error here, and then the join failure with
        // its values.
        ViewSessionSendError(m_modules.frame, result, 0, u"OnGameJoin");
        ViewJoinFailedMsg msg{result, {}};
        // Without values the payload keeps its eight zeros. When given, the array must hold at
        // least VIEW_JOIN_VALUES entries.
        for (uint32_t i = 0; values && i < VIEW_JOIN_VALUES; ++i)
            msg.values[i] = values[i];
        m_modules.frame->BroadcastMsg(VIEW_MSG_JOIN_FAILED, &msg, sizeof(msg));
        return;
    }
    // The modules connect before the done message, so its listeners find them connected.
    ConnectGameModules();
    m_modules.frame->BroadcastMsg(VIEW_MSG_JOIN_DONE, nullptr, 0);
}

// The tests run from the most specific case to the general one: a refused creation, leaving
// creation, a map change, and last a real return to login. The modules are disconnected in all of
// them.
void CContext::OnGameLeave(const StsErrorPacked& error, uint32_t messageId, const char16_t* text) {
    DisconnectGameModules();
    // Needs the creation view, a request under way and an error. The player stays in creation and
    // a new redirect is requested, since the game server was just left.
    if (m_view == VIEW_CHAR_CREATE && (m_flags & VIEW_FLAG_CREATE_SENT) && error.code) {
        m_flags &= ~VIEW_FLAG_CREATE_SENT;
        m_modules.frame->BroadcastMsg(VIEW_MSG_CREATE_FAILED, &error, sizeof(error));
        RequestGameRedirect();
        return;
    }
    // The demo passes this by and goes on to the tests below, since its sign-in does not use
    // character select.
    if (m_view == VIEW_CHAR_CREATE && !ViewSessionIsDemoMode()) {
        SetView(VIEW_CHAR_SELECT);
        return;
    }
    // A leave is expected in the middle of a map change, so there is no logout. The view should
    // already be a load screen; another view is logged and asserted, and the method returns all
    // the same.
    if (m_modules.mission->IsChangingMaps()) {
        if (!ViewIsLoadScreen(m_view)) {
            LogMsg(LOG_SEVERITY_ERROR, "View: Got game leave from %u", m_view);
            ASSERT_ALWAYS("IsLoadScreen(m_view)");
        }
        return;
    }
    // The message id is logged only for this error code, though it is passed on in the error
    // message for the others too.
    if (error.code == GAME_ERROR_BAD_MESSAGE)
        LogMsg(LOG_SEVERITY_ERROR, u"Disconnect - bad message id = %u '%s'", messageId, text ? text : u"");
    ViewSessionLogOutToLogin(this);
    ViewSessionSendError(m_modules.frame, error, messageId, text);
}

void CContext::ConnectGameModules() {
    const bool connected = m_flags & VIEW_FLAG_CONNECTED;
    ASSERTMSG(!connected, "!m_flags.TestBits(FLAG_CONNECTED)");
    // A second connect must not tell the modules twice, so the call ends here even where the
    // assertion lets execution continue.
    if (connected)
        return;
    if (m_script)
        m_script->OnConnected();
    GameTellModules(m_modules, s_gameConnectOrder, true);
    // The sender connects after the table has run, so the modules in it have been told before the
    // mission client's sender starts.
    m_modules.mission->ConnectSender();
    m_flags |= VIEW_FLAG_CONNECTED;
}

void CContext::DisconnectGameModules() {
    // Makes the call harmless when nothing is connected, so callers need not check first.
    if (!(m_flags & VIEW_FLAG_CONNECTED))
        return;
    // A changed time scale must not outlast the game, so it goes back to normal speed.
    m_timeScale = 1.0f;
    // Leaving the game ends the movement of the controlled character.
    m_modules.movement->DeactivateIfActive();
    GameTellModules(m_modules, s_gameDisconnectOrder, false);
    // The script is told last here but first when connecting, so it is connected for the whole
    // time that the modules are.
    if (m_script)
        m_script->OnDisconnected();
    m_flags &= ~VIEW_FLAG_CONNECTED;
}

void CContext::BeginCinematic() {
    // A repeated begin during a load is ignored. Otherwise the load view would be remembered as
    // the view to return to.
    if (m_view == VIEW_CHAR_CREATE_CINEMA_LOAD || m_view == VIEW_CINEMA_LOAD || m_view == VIEW_GAME_CINEMA_LOAD)
        return;
    m_preCinematicView = m_view;
    // Creation is tested before the standalone case, so a cinematic begun there always takes the
    // creation path. From a view that fits no branch, only the previous view is remembered.
    if (m_view == VIEW_CHAR_CREATE) {
        SetView(VIEW_CHAR_CREATE_CINEMA_LOAD);
        m_render.flags |= VIEW_RENDER_CLEAR;
    } else if (m_modules.cinema->IsStandalone()) {
        SetView(VIEW_CINEMA_LOAD);
    } else if (m_view == VIEW_GAMEPLAY) {
        SetView(VIEW_GAME_CINEMA_LOAD);
    }
}

// Each load view moves on to its playing view. In other views the call changes nothing, though the
// game load view also asserts.
void CContext::OnCinematicLoaded() {
    switch (m_view) {
    case VIEW_CHAR_CREATE_CINEMA_LOAD:
        SetView(VIEW_CHAR_CREATE_CINEMA);
        break;
    case VIEW_CINEMA_LOAD:
        SetView(VIEW_CINEMA);
        break;
    case VIEW_GAME_CINEMA_LOAD:
        SetView(VIEW_GAME_CINEMA);
        break;
    case VIEW_GAME_LOAD:
        ASSERT_ALWAYS("currentView != VIEW_GAME_LOAD");
        break;
    default:
        break;
    }
}

void CContext::EndCinematic() {
    switch (m_view) {
    case VIEW_CHAR_CREATE_CINEMA:
        // The creation cinematic does not return to the creation view; it goes straight on to
        // select the new character.
        SelectCharacter(m_modules.gameplay->CharCreateGetName());
        break;
    case VIEW_CINEMA:
        // The map is destroyed only if one was created.
        if (m_modules.map->IsMapCreated())
            m_modules.map->DestroyMap();
        m_modules.worldView->OnCinemaEnd();
        // A standalone cinematic has no view to go back to, so it ends with a quit.
        EvtQuit();
        break;
    case VIEW_GAME_CINEMA:
        ASSERTMSG(m_preCinematicView != VIEWS, "m_preCinematicView != VIEWS");
        if (m_preCinematicView != VIEWS)
            SetView(m_preCinematicView);
        // VIEWS stands for no remembered view. Resetting it keeps a later end from returning to an
        // old view.
        m_preCinematicView = VIEWS;
        break;
    case VIEW_GAMEPLAY:
        break;
    default:
        // Covers a cinematic that ends before it has loaded. Begun in VIEW_GAMEPLAY and still in
        // VIEW_GAME_CINEMA_LOAD, it goes back to VIEW_GAMEPLAY; with nothing remembered, the view
        // stays.
        if (m_preCinematicView != VIEWS) {
            SetView(m_preCinematicView);
            m_preCinematicView = VIEWS;
        }
        break;
    }
}

}  // namespace View
