/*
 * Keeps the client's current view and moves the rest of the game along when it changes. SetView is
 * the centre: it tears down or keeps the map, adjusts the frame rate cap, switches the gameplay,
 * movement, agent and camera modules, and then tells frames, listeners and the script. Bit masks
 * over the view numbers decide which of these steps apply. The free functions at the end own the
 * single context and forward to it, falling back to a fixed answer or doing nothing while none
 * exists, so they can be called before creation and after destruction.
 */
#include "Game/View/ViewInt.h"

#include "Core/Common/Assert.h"
#include "Core/Platform/Common/Env.h"
#include "Engine/Audio/Audio.h"
#include "Engine/Cinema/CinContext.h"
#include "Engine/Event/Evt.h"
#include "Engine/Frame/Frame.h"
#include "Engine/Map/Map.h"
#include "Game/Net/GcPortal.h"
#include "Game/Net/GcTrans.h"
#include "Game/Agent/Agent.h"
#include "Game/Char/Cli/ChCliServices.h"
#include "Game/Content/Content.h"
#include "Game/Gameplay/Gameplay.h"
#include "Game/Mission/Mission.h"
#include "Game/Movement/MvContext.h"
#include "Game/Pref/Pref.h"
#include "Game/Social/Social.h"

namespace {

// Set by ViewContextCreateWith, deleted and cleared by ViewContextDestroy, and null outside that
// span.
View::CContext* s_viewContext;

// A plain function, so it can be handed to the preference module as a callback; it answers false
// while there is no context.
bool ViewIsPrefSaveBlocked() {
    return s_viewContext && s_viewContext->IsPrefSaveBlocked();
}

// The view must be below 32, the width of the mask. View 3, for example, gives 8.
constexpr uint32_t ViewBit(uint32_t view) {
    return 1u << view;
}

// Membership matters twice in SetView: going from gameplay to one of these keeps the map, and
// going from one of these to any other view runs LeaveLoadScreen.
constexpr uint32_t kViewLoadScreens = ViewBit(VIEW_CHAR_CREATE_CINEMA_LOAD) |
                                      ViewBit(VIEW_CHAR_SELECT_LOAD) | ViewBit(VIEW_LOGIN_WAIT) |
                                      ViewBit(VIEW_GAME_CINEMA_LOAD) | ViewBit(VIEW_GAME_LOAD) |
                                      ViewBit(VIEW_GAME_RELOCATE);
// Views that refuse to be left.
constexpr uint32_t kViewStay = ViewBit(VIEW_CHAR_SELECT_LOAD) | ViewBit(VIEW_LOGIN_WAIT) |
                               ViewBit(VIEW_CINEMA_LOAD) | ViewBit(VIEW_GAME_CINEMA_LOAD) |
                               ViewBit(VIEW_BLANK) | ViewBit(VIEW_GAME_LOAD) |
                               ViewBit(VIEW_GAME_RELOCATE) | ViewBit(VIEW_LOGIN);
// Views in neither this mask nor the next one get WORLD_VIEW_CAMERA_OTHER.
constexpr uint32_t kViewFrontEndCamera = ViewBit(VIEW_CHAR_CREATE) |
                                         ViewBit(VIEW_CHAR_CREATE_CINEMA) |
                                         ViewBit(VIEW_CHAR_SELECT) | ViewBit(VIEW_CINEMA) |
                                         ViewBit(VIEW_LOGIN);
constexpr uint32_t kViewGameCamera = ViewBit(VIEW_SCENE_EDITOR) | ViewBit(VIEW_GAME_CINEMA) |
                                     ViewBit(VIEW_GAME_CINEMA_LOAD) |
                                     ViewBit(VIEW_MAP_CINEMATIC) | ViewBit(VIEW_GAMEPLAY);

constexpr uint32_t kViewStillScreens = ViewBit(VIEW_LOGIN) | ViewBit(VIEW_CHAR_SELECT) | ViewBit(VIEW_CHAR_CREATE);

// The range test comes first because VIEWS is also used to mean no view. It belongs to no mask and
// must not reach the shift.
bool ViewIn(uint32_t view, uint32_t mask) {
    return view < VIEWS && (mask & ViewBit(view));
}

// A narrower group than the load screens: only these two touch the frame rate cap and forget the
// view saved before a cinematic.
bool ViewIsMapLoad(uint32_t view) {
    return view == VIEW_GAME_LOAD || view == VIEW_GAME_RELOCATE;
}

// A range test, so it depends on the order of the view numbers. A view inserted between the two
// ends joins the group without any change here.
bool ViewIsCharCreate(uint32_t view) {
    return view >= VIEW_CHAR_CREATE && view <= VIEW_CHAR_SELECT_LOAD;
}

uint32_t ViewCameraMode(uint32_t view) {
    if (ViewIn(view, kViewFrontEndCamera))
        return WORLD_VIEW_CAMERA_FRONTEND;
    if (ViewIn(view, kViewGameCamera))
        return WORLD_VIEW_CAMERA_GAME;
    return WORLD_VIEW_CAMERA_OTHER;
}

// Always yields null, so creating a headless context reports an assertion and leaves no context.
View::CContext* ViewHeadlessCreate() {
    ASSERT_ALWAYS("Not supported in this configuration!");
    return nullptr;
}

}  // namespace

bool ViewIsLoadScreen(uint32_t view) {
    return ViewIn(view, kViewLoadScreens);
}

bool ViewIsStillScreen(uint32_t view) {
    return ViewIn(view, kViewStillScreens);
}

namespace View {

CContext::CContext(const CNeighbours& neighbours) : m_modules(neighbours) {
    m_lastActivity = m_modules.clock();
    // Only the first character is examined, so any non-empty value turns frame logging on, even
    // "0". The buffer starts zeroed and therefore reads as off.
    char16_t frameLog[VIEW_FRAME_LOG_SETTING_CHARS] = {};
    EnvGetVariable(u"KX_FRAME_LOG", VIEW_FRAME_LOG_SETTING_CHARS, frameLog);
    m_render.logFrames = frameLog[0] != 0;
    m_render.frameLogDue = m_lastActivity + VIEW_FRAME_LOG_MS;
    m_render.inputsSeen = EvtGetInputCount();
    m_render.lastInput = m_lastActivity;
}

CContext::~CContext() {
    // The map loader is reset while the device is still held.
    ResetMapLoader();
    GrDevRelease(m_device);
}

void CContext::ShowPersistent() {
    SetView(VIEW_PERSISTENT);
}

void CContext::ShowCharacterSelect() {
    SetView(VIEW_CHAR_SELECT);
}

void CContext::ShowCharacterSelectLoad() {
    SetView(VIEW_CHAR_SELECT_LOAD);
}

void CContext::SetLoginPending() {
    m_loginPending = 1;
}

void CContext::AbortLogin() {
    // The portal's part first: a sign-in cancelled there goes no further.
    GcPortalCancelLogin();
    GcCancelKind(GC_KIND_ACCOUNT_LOGIN);
}

void CContext::OnInitialized() {
}

void CContext::LeaveMap() {
    m_modules.mission->LeaveMap();
}

void CContext::WorldViewPassA() {
    m_modules.worldView->PassA();
}

void CContext::WorldViewPassB() {
    m_modules.worldView->PassB();
}

// The assertions report a null or repeated handler, and the test below them also keeps the list
// unchanged if execution goes on. A handler is thus listed at most once, which is why RemoveNotify
// deletes a single entry.
void CContext::AddNotify(IViewContextNotify* handler) {
    ASSERT(handler);
    const bool listed = FindNotify(handler) < m_notify.Count();
    ASSERTMSG(!listed, "!iterator.IsValid()");
    if (handler && !listed)
        m_notify.Add(handler);
}

void CContext::RemoveNotify(IViewContextNotify* handler) {
    ASSERT(handler);
    const unsigned index = FindNotify(handler);
    ASSERTMSG(index < m_notify.Count(), "iterator.IsValid()");
    if (index < m_notify.Count())
        m_notify.Delete(index);
}

// Returns the list's count when the handler is absent, so callers test the index against the
// count. With three handlers listed, a missing one gives 3.
unsigned CContext::FindNotify(const IViewContextNotify* handler) const {
    unsigned index = 0;
    while (index < m_notify.Count() && m_notify[index] != handler)
        ++index;
    return index;
}

// The countdown is stored as a start time, not as a remaining amount; starting it now gives the
// full window.
void CContext::ResetSessionTimer() {
    m_sessionTimerBase = m_modules.clock();
}

// Places the start in the past so that exactly ms remain. With a window of W and a clock of 5000,
// asking for 2000 stores 7000 - W; GetSessionTimeLeft then finds W - 2000 elapsed and returns
// 2000. Wrapping below zero does no harm, as the later subtraction wraps back. Keep ms within the
// window: a larger value puts the start ahead of the clock, and the time left reads 0.
void CContext::SetSessionTimeLeft(uint32_t ms) {
    m_sessionTimerBase = m_modules.clock() + ms - VIEW_SESSION_WINDOW_MS;
}

uint32_t CContext::GetSessionTimeLeft() const {
    const uint32_t elapsed = m_modules.clock() - m_sessionTimerBase;
    // Once the window has passed the answer stays at 0 instead of wrapping to a huge number.
    return elapsed < VIEW_SESSION_WINDOW_MS ? VIEW_SESSION_WINDOW_MS - elapsed : 0;
}

void CContext::OnWorldState(const WorldState*) {
}

void CContext::PostWorldState() {
    // Zero flags mean there is nothing to report, and the handler is not called.
    if (m_worldState.flags)
        OnWorldState(&m_worldState);
}

// Advice for callers only: SetView does not consult it and will leave any view.
uint32_t CContext::CanLeaveView() const {
    return ViewIn(m_view, kViewStay) ? 0 : 1;
}

const LoginRecord* CContext::GetLoginRecord() const {
    return &m_loginRecord;
}

float CContext::GetIdleSeconds() const {
    // The difference is taken in whole milliseconds before the conversion, so a large clock value
    // costs no precision. 2500 ms gives 2.5.
    return static_cast<float>(m_modules.clock() - m_lastActivity) / 1000.0f;
}

ViewLoginGraphics CContext::GetLoginGraphics() const {
    ViewLoginGraphics graphics;
    graphics.soundFlags = m_loginRecord.soundFlags;
    graphics.reflections = m_loginRecord.enums[LOGIN_ENUM_REFLECTIONS];
    graphics.shadowQuality = m_loginRecord.enums[LOGIN_ENUM_SHADOW_QUALITY];
    graphics.terrainQuality = m_loginRecord.enums[LOGIN_ENUM_TERRAIN_QUALITY];
    graphics.decalQuality = m_loginRecord.enums[LOGIN_ENUM_DECAL_QUALITY];
    graphics.propQuality = m_loginRecord.values[LOGIN_VALUE_PROP_QUALITY];
    graphics.textureLod = m_loginRecord.values[LOGIN_VALUE_TEXTURE_LOD];
    graphics.cinemaQuality = m_loginRecord.values[LOGIN_VALUE_CINEMA_QUALITY];
    return graphics;
}

ILogQueue* CContext::GetLogQueue() const {
    return m_logQueue;
}

uint32_t CContext::GetFrameCount() const {
    return m_frameCount;
}

uint32_t CContext::GetView() const {
    return m_view;
}

uint32_t CContext::IsPrefSaveBlocked() const {
    return 0;
}

uint32_t CContext::GetType() const {
    return VIEW_CONTEXT_DEFAULT;
}

void CContext::HoldLoadScreen() {
    // Stores the moment the hold ends, not its length. LeaveLoadScreen clears it.
    m_loadHoldTime = m_modules.clock() + VIEW_LOAD_HOLD_MS;
}

// The view changes first, so agents resume with gameplay already current. If it was current
// before, SetView returns at once and the agents are still resumed.
void CContext::ResumeGameplay() {
    SetView(VIEW_GAMEPLAY);
    m_modules.agents->OnResume();
}

void CContext::SetTimeScale(float scale) {
    m_timeScale = scale;
}

// The cinematic is only checked for null; what happens here is the view change, which keeps the
// map when it comes from gameplay.
void CContext::OnMapCinematic(MapLayoutClient::IMapCinematic* cinematic, uint32_t) {
    ASSERT(cinematic);
    SetView(VIEW_MAP_CINEMATIC);
}

void CContext::SetView(uint32_t view) {
    // Setting the same view does nothing, except for VIEW_GAME_LOAD: a second map load may
    // directly follow the first, and its steps and notifications have to run again.
    if (view == m_view && view != VIEW_GAME_LOAD)
        return;
    const uint32_t oldView = m_view;
    // Stored before any module is called, so code that asks for the view during the change gets
    // the new one. The old one lives on only in the local.
    m_view = view;
    // Gameplay to character select destroys the map, while gameplay to a load screen, a map
    // cinematic or the scene editor leaves it in place.
    if (oldView == VIEW_GAMEPLAY && !ViewIsLoadScreen(view) && view != VIEW_MAP_CINEMATIC &&
        view != VIEW_SCENE_EDITOR) {
        if (m_modules.map->IsMapCreated())
            m_modules.map->DestroyMap();
        m_modules.cinema->SetInWorld(0);
    }
    // VIEWS stands for none: a view remembered before a cinematic does not outlive the start of a
    // map load.
    if (ViewIsMapLoad(view))
        m_preCinematicView = VIEWS;
    if (ViewIsLoadScreen(oldView) && !ViewIsLoadScreen(view))
        LeaveLoadScreen();
    // The controlled character has to exist before the switch to gameplay, not after it.
    ASSERTMSG(!(m_view == VIEW_GAMEPLAY && !m_modules.charClient->HasControlledCharacter()),
              "!((m_view == VIEW_GAMEPLAY) && !CharClientContext()->GetControlledCharacter())");
    ChangeFrameRateCap(oldView, view);
    ChangeViewModules(oldView, view);
    // Announced only after the modules have switched, so those who react find movement, agents and
    // camera already set for the new view. Listeners follow the frames, and the script, if there
    // is one, comes last.
    m_modules.frame->BroadcastMsg(FRAME_MSG_VIEW_CHANGED, &view, sizeof(view));
    NotifyViewChanged(oldView, view);
    if (m_script)
        m_script->OnViewChanged(view);
}

void CContext::LeaveLoadScreen() {
    // The report goes out before the load times and the done flag are cleared below.
    if (m_flags & VIEW_FLAG_CONNECTED)
        ReportLoadMetrics();
    m_loadHoldTime = 0;
    m_loadFinishTime = 0;
    m_flags &= ~VIEW_FLAG_LOAD_DONE;
}

void CContext::ChangeFrameRateCap(uint32_t oldView, uint32_t newView) {
    if (ViewIsMapLoad(oldView)) {
        EvtSetFrameRateLimit(m_render.savedFps);
    } else if (ViewIsMapLoad(newView)) {
        // The limit is saved before it is overwritten. Entering a map load from gameplay at 60
        // stores 60 and applies VIEW_LOAD_FPS; returning to gameplay puts 60 back.
        m_render.savedFps = EvtGetFrameRateLimit();
        EvtSetFrameRateLimit(VIEW_LOAD_FPS);
    }
}

// Character creation and movement are told only when their group is entered or left. Going from
// VIEW_CHAR_CREATE to VIEW_CHAR_SELECT_LOAD stays inside the group and calls neither enter nor
// leave.
void CContext::ChangeViewModules(uint32_t oldView, uint32_t newView) {
    if (ViewIsCharCreate(newView) && !ViewIsCharCreate(oldView))
        m_modules.gameplay->CharCreateEnter();
    else if (!ViewIsCharCreate(newView) && ViewIsCharCreate(oldView))
        m_modules.gameplay->CharCreateLeave();
    if (newView == VIEW_GAMEPLAY && oldView != VIEW_GAMEPLAY)
        m_modules.movement->Activate();
    else if (oldView == VIEW_GAMEPLAY && newView != VIEW_GAMEPLAY)
        m_modules.movement->DeactivateIfActive();
    // Agents and camera are set on every change, without comparing against the old view.
    m_modules.agents->SelectSetGameplay(newView == VIEW_GAMEPLAY);
    m_modules.worldView->SetCameraMode(ViewCameraMode(newView));
}

void CContext::NotifyViewChanged(uint32_t oldView, uint32_t newView) {
    ViewNotifyAll(m_notify, [=](IViewContextNotify* notify) { notify->OnViewChanged(oldView, newView); });
}

}  // namespace View

// If a context already exists it is returned as it is, and both kind and modules are ignored. The
// result can be null, so callers have to allow for that.
View::IContext* ViewContextCreateWith(uint32_t kind, const View::CNeighbours& modules) {
    ASSERT(!s_viewContext);
    if (s_viewContext)
        return s_viewContext;
    switch (kind) {
    case VIEW_CONTEXT_DEFAULT:
        s_viewContext = new View::CContext(modules);
        break;
    // An unknown kind is reported and then handled as headless.
    default:
        ASSERT_SWITCH_DEFAULT(context);
        [[fallthrough]];
    case VIEW_CONTEXT_HEADLESS:
        s_viewContext = ViewHeadlessCreate();
        break;
    }
    ASSERTMSG(s_viewContext, "s_context");
    // Installed even if creation gave null, which the callback allows for.
    PrefSetSaveBlockedQuery(ViewIsPrefSaveBlocked);
    return s_viewContext;
}

View::IContext* ViewContextCreate(uint32_t kind) {
    return ViewContextCreateWith(kind, View::ViewNeighboursGet());
}

// The callback is withdrawn first, so the preference module cannot ask a context that is being
// deleted. Calling this with no context is allowed.
void ViewContextDestroy() {
    PrefSetSaveBlockedQuery(nullptr);
    delete s_viewContext;
    s_viewContext = nullptr;
}

View::IContext* ViewContextGet() {
    return s_viewContext;
}

bool ViewContextIsHeadless() {
    return s_viewContext && s_viewContext->GetType() == VIEW_CONTEXT_HEADLESS;
}

// Null is a normal result here; only a context of another type trips the assertion.
View::CContext* ViewContextGetDefault() {
    ASSERTMSG(!s_viewContext || s_viewContext->GetType() == VIEW_CONTEXT_DEFAULT,
              "context->GetType() == VIEW_CONTEXT_DEFAULT");
    return s_viewContext;
}

uint32_t ViewGetSceneKind() {
    const View::CContext* view = ViewContextGetDefault();
    // VIEWS matches no view mask, so callers may pass it to ViewIsLoadScreen or ViewIsStillScreen
    // and get false.
    return view ? view->GetView() : VIEWS;
}

uint32_t ViewCanLogout() {
    const View::CContext* view = ViewContextGetDefault();
    // With no context, logging out is refused.
    return view ? view->CanLeaveView() : 0;
}

void ViewLogout() {
    if (View::CContext* view = ViewContextGetDefault())
        view->LeaveGame();
}

void ViewSetSceneKind(uint32_t kind) {
    if (View::CContext* view = ViewContextGetDefault())
        view->SetView(kind);
}

void ViewStartCharCreate() {
    if (View::CContext* view = ViewContextGetDefault())
        view->StartCharCreate();
}

void ViewOnCharCreateLoaded() {
    if (View::CContext* view = ViewContextGetDefault())
        view->OnCharCreateLoaded();
}

void ViewOnCharCreateSent() {
    if (View::CContext* view = ViewContextGetDefault())
        view->OnCharCreateSent();
}

void ViewLeaveCharCreate() {
    ViewSetSceneKind(VIEW_CHAR_SELECT);
}

bool ViewTakeCreatedCharacterName(std::u16string* name) {
    View::CContext* view = ViewContextGetDefault();
    // Without a context the result is false and name is left untouched.
    return view && view->TakeCreatedCharacterName(name);
}

void ViewPlayCharacter(const char16_t* name) {
    if (View::CContext* view = ViewContextGetDefault())
        view->SelectCharacter(name);
}

void ViewDeleteCharacter(const char16_t* name) {
    if (View::CContext* view = ViewContextGetDefault())
        view->DeleteCharacter(name);
}

void ViewAcceptEula() {
    if (View::CContext* view = ViewContextGetDefault())
        view->AcceptTerms();
}

uint32_t ViewIsEulaAccepted() {
    const View::CContext* view = ViewContextGetDefault();
    // With no context the terms count as accepted, unlike ViewCanLogout, which answers 0 in that
    // case.
    return view ? view->IsTermsAccepted() : 1;
}
