#pragma once
// The view context: the client's top-level driver on the client context
// thread. It owns the current view (login, character selection and
// creation, cinematics, loading, gameplay), advances every game, world and
// interface module once a frame in a fixed order, renders, and starts and
// stops those modules with the thread.
//
// Threads: everything here runs on the client context thread, except
// ViewContextCreate and ViewContextDestroy (main thread, before the thread
// starts and after it ended).

#include "Core/Basics/Math.h"
#include "Core/Collections/Array.h"
#include "Game/Main/LoginRecord.h"
#include "Game/MapLayout/Cli/MlCliContext.h"
#include "Game/Mission/Mission.h"
#include "Game/View/ViewNeighbours.h"
#include "Game/View/ViewSession.h"
#include "Services/StsLib/StsError.h"
#include "Services/WorldState/WorldState.h"

#include <cstdint>
#include <string>

class CIGrDevice;
class ILogQueue;
struct GcShardResult;

// Kinds of view context.
enum : uint32_t {
    VIEW_CONTEXT_DEFAULT = 0,
    VIEW_CONTEXT_HEADLESS = 1,
};

// Views; VIEWS means none.
enum : uint32_t {
    VIEW_PERSISTENT = 0,
    VIEW_CHAR_CREATE = 1,
    VIEW_CHAR_CREATE_CINEMA = 2,
    VIEW_CHAR_CREATE_CINEMA_LOAD = 3,
    VIEW_CHAR_SELECT_LOAD = 4,
    VIEW_CHAR_SELECT = 5,
    VIEW_LOGIN_WAIT = 6,
    VIEW_CINEMA = 7,
    VIEW_CINEMA_LOAD = 8,
    VIEW_SCENE_EDITOR = 9,
    VIEW_GAME_CINEMA = 10,
    VIEW_GAME_CINEMA_LOAD = 11,
    VIEW_BLANK = 12,
    VIEW_GAME_LOAD = 13,
    VIEW_MAP_CINEMATIC = 14,
    VIEW_GAME_RELOCATE = 15,
    VIEW_GAMEPLAY = 16,
    VIEW_LOGIN = 17,
    VIEWS = 18,
};

// State flags of the view context.
enum : uint32_t {
    VIEW_FLAG_CONNECTED = 1u << 0,     // the game modules are connected to a game server
    VIEW_FLAG_DEVICE = 1u << 1,        // the graphics device exists
    VIEW_FLAG_INITIALIZED = 1u << 2,
    VIEW_FLAG_LOAD_DONE = 1u << 3,     // the current load view has finished
    VIEW_FLAG_CREATE_WAITING = 1u << 4,  // character creation waits for its load view
    VIEW_FLAG_CREATE_SENT = 1u << 5,     // a creation request waits for the server's answer
};

// Flags of the render part.
enum : uint32_t {
    VIEW_RENDER_ENABLED = 1u << 0,
    VIEW_RENDER_CLEAR = 1u << 1,         // clear render target 2 before the next frame
    VIEW_RENDER_NO_CACHE = 1u << 2,      // capture with the frame system's cache off
    VIEW_RENDER_TWO_PASS = 1u << 3,      // capture two passes
    VIEW_RENDER_TILED = 1u << 4,         // capture in tiles
};

// Capture option bits of SetRenderCallback.
enum : uint32_t {
    VIEW_CAPTURE_NO_CACHE = 1u << 0,
    VIEW_CAPTURE_TWO_PASS = 1u << 1,
    VIEW_CAPTURE_TILED = 1u << 2,
};

enum : uint32_t {
    VIEW_LOAD_FPS = 25,                    // frame-rate cap while a load view shows
    VIEW_FRAME_LOG_MS = 1000,              // between the lines of the frame count
    VIEW_FRAME_LOG_SETTING_CHARS = 64,     // of KX_FRAME_LOG's value, read to see it is set
    VIEW_HIDDEN_FPS = 10,                  // steps a second while the window shows nothing
    VIEW_STILL_FPS = 30,                   // frames a second of a still screen without input
    VIEW_STILL_AFTER_MS = 5000,            // without input before a still screen slows down
    VIEW_SESSION_WINDOW_MS = 2400000,      // the session timer's 40 minutes
    VIEW_LOAD_HOLD_MS = 1000,
    VIEW_WORLD_FRAME_WAIT_MS = 30000,      // the longest wait for the world's first whole frame
    VIEW_MAP_LOAD_STATE_CHARS = 1024,
};

// Whether the view is a loading view.
bool ViewIsLoadScreen(uint32_t view);
// Whether the view is a front-end screen that changes little but on the
// user's input (login, character select and creation).
bool ViewIsStillScreen(uint32_t view);

// Called once per captured image: (pass, index, count).
using FViewRendered = void (*)(uint32_t pass, uint32_t index, uint32_t count);
// Told when a map file finished loading (success) or failed.
using FViewMapLoaded = void (*)(const char16_t* fileName, bool success);

// The graphics fields of the login record.
struct ViewLoginGraphics {
    uint32_t soundFlags;
    int32_t reflections;
    int32_t shadowQuality;
    int32_t terrainQuality;
    int32_t decalQuality;
    uint32_t propQuality;
    uint32_t textureLod;
    uint32_t cinemaQuality;
};

namespace View {

// Listeners of the view context; every operation has an empty default.
class IViewContextNotify {
public:
    virtual void OnViewChanged(uint32_t oldView, uint32_t newView) {}
    virtual void OnCharacterSelectDone() {}
    virtual void OnShardChanged(const GcShardResult& result) {}
    // The view context was reset.
    virtual void OnViewReset() {}

protected:
    ~IViewContextNotify() = default;
};

// The view script: reference counted, its hooks do nothing in this build.
class IViewScript {
public:
    virtual void Release() = 0;
    virtual void AddRef() = 0;
    virtual uint32_t GetRefCount() const = 0;
    virtual void OnConnected() = 0;
    virtual void OnDisconnected() = 0;
    virtual void OnScriptHook() = 0;
    virtual void OnCharacterSelected(const char16_t* name) = 0;
    virtual void OnViewChanged(uint32_t view) = 0;
    virtual void OnAdvance(uint32_t ms) = 0;

protected:
    virtual ~IViewScript() = default;
};

// One reference.
IViewScript* ViewScriptCreate();

class IContext {
public:
    virtual ~IContext() = default;
    // Creates the display; non-zero on success.
    virtual uint32_t CreateDevice(uint32_t safeMode) = 0;
    // Starts the modules and the login (or login-wait) view; 1.
    virtual uint32_t Initialize(ILogQueue* logQueue, const LoginRecord* loginRecord) = 0;
    virtual void Shutdown() = 0;
    virtual void AcceptTerms() = 0;
    virtual void ShowPersistent() = 0;
    virtual void ShowCharacterSelect() = 0;
    virtual void ChangePassword(const char16_t* oldPassword, const char16_t* newPassword) = 0;
    virtual void Login(const char16_t* accountName, const char16_t* password, uint32_t status) = 0;
    virtual void LoginWithSession(const char16_t* accountName, uint32_t hashVersion,
                                  const char16_t* sessionText, uint32_t status) = 0;
    virtual void SetLoginPending() = 0;
    virtual void LoginWithToken(const char16_t* userId, const char16_t* token,
                                const char16_t* tokenPassword, uint32_t kind) = 0;
    virtual void AbortLogin() = 0;
    virtual void DemoLogin() = 0;
    virtual void OnInitialized() = 0;
    virtual void SelectCreatedCharacter() = 0;
    virtual void RequestGameRedirect() = 0;
    virtual void LeaveMap() = 0;
    virtual void DeleteCharacter(const char16_t* name) = 0;
    virtual void SelectCharacter(const char16_t* name) = 0;
    virtual void WorldViewPassA() = 0;
    virtual void WorldViewPassB() = 0;
    virtual void AddNotify(IViewContextNotify* handler) = 0;
    virtual void RemoveNotify(IViewContextNotify* handler) = 0;
    virtual void SetRenderCallback(FViewRendered onRendered, uint32_t options) = 0;
    virtual void JoinMap(uint32_t mapId) = 0;
    virtual void ResetSessionTimer() = 0;
    virtual void SetSessionTimeLeft(uint32_t ms) = 0;
    virtual void SetView(uint32_t view) = 0;
    virtual void LeaveGame() = 0;
    virtual void OnWorldState(const WorldState* record) = 0;
    virtual void PostWorldState() = 0;
    virtual uint32_t CanLeaveView() const = 0;
    virtual const LoginRecord* GetLoginRecord() const = 0;
    virtual float GetIdleSeconds() const = 0;
    virtual uint32_t GetSessionTimeLeft() const = 0;
    virtual ViewLoginGraphics GetLoginGraphics() const = 0;
    virtual ILogQueue* GetLogQueue() const = 0;
    virtual uint32_t GetFrameCount() const = 0;
    virtual uint32_t GetView() const = 0;
    virtual uint32_t IsTermsAccepted() const = 0;
    virtual uint32_t IsPrefSaveBlocked() const = 0;
    virtual uint32_t GetType() const = 0;
    // Writes the map loader's state for the debug display.
    virtual void FormatMapLoadState(char16_t* text, uint32_t chars) const = 0;
    virtual void OnCharCreateReady() = 0;
    virtual void ShowCharacterSelectLoad() = 0;
    virtual void OnCharCreateLoaded() = 0;
    virtual void BeginCinematic() = 0;
    virtual void OnCinematicLoaded() = 0;
    virtual void EndCinematic() = 0;
    virtual void EnterGameplay() = 0;
    // values: the eight join values.
    virtual void OnGameJoinResult(const StsErrorPacked& result, const uint32_t* values) = 0;
    virtual void OnGameLeave(const StsErrorPacked& error, uint32_t messageId,
                             const char16_t* text) = 0;
    virtual void BeginMapLoad(uint32_t mapId) = 0;
    virtual void SetMapLoadTarget(const char16_t* fileName, uint32_t mapId, uint32_t value,
                                  const Vec3& position, float facing,
                                  FViewMapLoaded callback) = 0;
    virtual void HoldLoadScreen() = 0;
    virtual void Relocate(const Vec3& position, const Vec2& direction) = 0;
    virtual void ResumeGameplay() = 0;
    virtual void SetTimeScale(float scale) = 0;
};

// Smooths the game step over frames.
struct CStepSmoother {
    float error = 0.0f;         // accumulated error
    float remainder = 0.0f;     // seconds not yet given out as whole milliseconds
    float average = 0.03f;      // average step
    float smoothed = 0.0f;      // the game step, seconds
    uint32_t wholeMs = 0;       // whole milliseconds of the step
};

// Takes the scaled step s (seconds); afterwards smoother->smoothed is the
// game step.
void ViewSmoothStep(CStepSmoother* smoother, float s);

// What rendering keeps between frames.
struct CRenderPart {
    float accumulated = 0.0f;   // seconds not yet rendered
    float frameTime = 0.0f;     // the time given to the frame being rendered
    uint32_t flags = VIEW_RENDER_ENABLED | VIEW_RENDER_CLEAR;
    uint32_t savedFps = 0;      // frame-rate cap saved while a load view shows
    FViewRendered callback = nullptr;
    uint32_t presented = 0;     // frames presented since the view was made
    bool logFrames = false;     // the setting KX_FRAME_LOG: a count line each second
    uint32_t frameLogDue = 0;   // the clock of the next count line
    uint32_t inputsSeen = 0;    // the event loop's input count at the last frame
    uint32_t lastInput = 0;     // the clock when it last changed
};

class CContext final : public IContext, public MapLayoutClient::IContextNotify {
public:
    explicit CContext(const CNeighbours& neighbours);
    ~CContext() override;

    uint32_t CreateDevice(uint32_t safeMode) override;
    uint32_t Initialize(ILogQueue* logQueue, const LoginRecord* loginRecord) override;
    void Shutdown() override;
    void AcceptTerms() override;
    void ShowPersistent() override;
    void ShowCharacterSelect() override;
    void ChangePassword(const char16_t* oldPassword, const char16_t* newPassword) override;
    void Login(const char16_t* accountName, const char16_t* password, uint32_t status) override;
    void LoginWithSession(const char16_t* accountName, uint32_t hashVersion,
                          const char16_t* sessionText, uint32_t status) override;
    void SetLoginPending() override;
    void LoginWithToken(const char16_t* userId, const char16_t* token, const char16_t* tokenPassword,
                        uint32_t kind) override;
    void AbortLogin() override;
    void DemoLogin() override;
    void OnInitialized() override;
    void SelectCreatedCharacter() override;
    // The name of the character just created, once: character select
    // selects it when it shows; false when none waits.
    bool TakeCreatedCharacterName(std::u16string* name);
    void RequestGameRedirect() override;
    void LeaveMap() override;
    void DeleteCharacter(const char16_t* name) override;
    void SelectCharacter(const char16_t* name) override;
    void WorldViewPassA() override;
    void WorldViewPassB() override;
    void AddNotify(IViewContextNotify* handler) override;
    void RemoveNotify(IViewContextNotify* handler) override;
    void SetRenderCallback(FViewRendered onRendered, uint32_t options) override;
    void JoinMap(uint32_t mapId) override;
    void ResetSessionTimer() override;
    void SetSessionTimeLeft(uint32_t ms) override;
    void SetView(uint32_t view) override;
    void LeaveGame() override;
    void OnWorldState(const WorldState* record) override;
    void PostWorldState() override;
    uint32_t CanLeaveView() const override;
    const LoginRecord* GetLoginRecord() const override;
    float GetIdleSeconds() const override;
    uint32_t GetSessionTimeLeft() const override;
    ViewLoginGraphics GetLoginGraphics() const override;
    ILogQueue* GetLogQueue() const override;
    uint32_t GetFrameCount() const override;
    uint32_t GetView() const override;
    uint32_t IsTermsAccepted() const override;
    uint32_t IsPrefSaveBlocked() const override;
    uint32_t GetType() const override;
    void FormatMapLoadState(char16_t* text, uint32_t chars) const override;
    void OnCharCreateReady() override;
    void ShowCharacterSelectLoad() override;
    void OnCharCreateLoaded() override;
    void BeginCinematic() override;
    void OnCinematicLoaded() override;
    void EndCinematic() override;
    void EnterGameplay() override;
    void OnGameJoinResult(const StsErrorPacked& result, const uint32_t* values) override;
    void OnGameLeave(const StsErrorPacked& error, uint32_t messageId,
                     const char16_t* text) override;
    void BeginMapLoad(uint32_t mapId) override;
    void SetMapLoadTarget(const char16_t* fileName, uint32_t mapId, uint32_t value,
                          const Vec3& position, float facing, FViewMapLoaded callback) override;
    void HoldLoadScreen() override;
    // Character creation's road: its load view while the game server of
    // character creation is joined, and the request sent from it. A game
    // leave with an error while the request waits is the server's refusal:
    // the creation scene hears it (VIEW_MSG_CREATE_FAILED) and creation is
    // joined again for the next request.
    void StartCharCreate();
    void OnCharCreateSent();
    void Relocate(const Vec3& position, const Vec2& direction) override;
    void ResumeGameplay() override;
    void SetTimeScale(float scale) override;

    // MapLayoutClient::IContextNotify
    void OnMapCinematic(MapLayoutClient::IMapCinematic* cinematic, uint32_t state) override;

    // Event handlers, called through the context's event system.
    void OnFrame(uint32_t elapsedMs);
    void OnDriverFailed();
    void OnWindowMoved();
    void OnDisplayChanged(uint32_t word0, uint32_t word1);
    // Records posted by the connection layer (event 30).
    void OnPostedRecord(uint32_t code, const void* data, uint32_t bytes);

    // The modules the view drives.
    const CNeighbours& Modules() const { return m_modules; }
    uint32_t GetFlags() const { return m_flags; }
    const CRenderPart& GetRenderPart() const { return m_render; }
    const CStepSmoother& GetSmoother() const { return m_smoother; }

private:
    // Display and rendering.
    bool CreateDisplay(uint32_t safeMode);
    bool SetUpDisplay(uint32_t safeMode);
    // The post-processing's capabilities, depth effect level and
    // anti-aliasing; the capabilities are the device's, so only once a
    // display mode is applied.
    void SetUpPostProcessing();
    bool AcceptDevice();
    void ShowDeviceMessage(uint32_t textEmb, unsigned urlId);
    void ApplyGraphicsQuality();
    void ApplyLoginGraphics();
    void PrepareFrame(float gameStep);
    void RenderFrame();
    void LogFrameCount();
    void UpdateIdleRate();
    void RenderCapture();
    void RenderTiles(FViewRendered callback);
    void ClearTarget();
    void RenderScene(float frameTime, uint32_t pass);
    void ReleaseDevice();

    // The frame step.
    void AdvanceModules(uint32_t ms, float raw, float scaled, uint32_t scaledMs);
    void AdvanceGameModules(float raw);
    // The texture update, the map loader and the load-view completion.
    void AdvanceLoaders();
    void AdvanceSelfTest();
    void ProbeMapPerformance();
    void RefreshWorldState(uint32_t mask);

    // Initialize and Shutdown.
    void RegisterHandlers();
    void UnregisterHandlers();
    void StartAudio();
    void LoadFontSet();
    void StartFirstView();
    void ReleaseScript();

    // SetView steps.
    void LeaveLoadScreen();
    void ChangeFrameRateCap(uint32_t oldView, uint32_t newView);
    void ChangeViewModules(uint32_t oldView, uint32_t newView);
    void NotifyViewChanged(uint32_t oldView, uint32_t newView);
    unsigned FindNotify(const IViewContextNotify* handler) const;

    // Runs work inside a profiler zone of the renderer.
    template <typename F>
    void InZone(const char* name, F work);

    // Session flow and map loading (ViewSession.cpp, ViewMapLoad.cpp).
    void ConnectGameModules();
    void DisconnectGameModules();
    void StartLoginNotification();
    void ResetMapLoader();
    void AdvanceMapLoader();
    void AdvanceLoadView();
    // The map's load view ends in gameplay once its load is done, the
    // server let the player in, the hold time has passed and the world has
    // drawn a whole frame under it.
    void EnterGameplayWhenLoaded();
    bool IsWorldFrameWhole();
    void ReportLoadMetrics();

    CRenderPart m_render;
    uint32_t m_flags = 0;
    LoginRecord m_loginRecord{};
    uint32_t m_termsVersion = 0;
    uint32_t m_loadHoldTime = 0;
    uint32_t m_loadFinishTime = 0;
    uint32_t m_worldFrameWaitStart = 0;
    ILogQueue* m_logQueue = nullptr;
    uint32_t m_preCinematicView = VIEWS;
    uint32_t m_view = VIEWS;
    std::u16string m_createdName;
    CStepSmoother m_smoother;
    uint32_t m_frameCount = 0;
    float m_timeScale = 1.0f;
    TFArray<IViewContextNotify*> m_notify;
    WorldState m_worldState{};
    uint32_t m_lastActivity = 0;
    uint32_t m_loginPending = 0;
    CSessionState m_session;
    uint32_t m_sessionTimerBase = 0;
    IViewScript* m_script = nullptr;
    bool m_selfTestFailed = false;
    // The view's own reference to the device it created.
    CIGrDevice* m_device = nullptr;
    CNeighbours m_modules;
};

}  // namespace View

// Creates the process's view context of the kind; the headless kind is not
// supported here and yields none.
View::IContext* ViewContextCreate(uint32_t kind);
// The same with the given modules (tests).
View::IContext* ViewContextCreateWith(uint32_t kind, const View::CNeighbours& modules);
void ViewContextDestroy();
View::IContext* ViewContextGet();
// Whether the view presents nothing (the headless kind): the server's
// presentation requests are then skipped.
bool ViewContextIsHeadless();
// Asserts that the context is the default kind.
View::CContext* ViewContextGetDefault();

// The UI's view of the view context; without one the scene kind is VIEWS,
// leaving is refused and a log-out does nothing.
uint32_t ViewGetSceneKind();
// 0 in the views that refuse to be left, else 1.
uint32_t ViewCanLogout();
// Leaves the game when ViewCanLogout allows it.
void ViewLogout();
// The character select scene's requests; without a view context they do
// nothing and the licence counts as accepted.
void ViewSetSceneKind(uint32_t kind);
void ViewPlayCharacter(const char16_t* name);
void ViewDeleteCharacter(const char16_t* name);
// Character creation's: started from character select, its load view
// finished, its request sent, and back to character select.
void ViewStartCharCreate();
void ViewOnCharCreateLoaded();
void ViewOnCharCreateSent();
void ViewLeaveCharCreate();
// The default context's TakeCreatedCharacterName.
bool ViewTakeCreatedCharacterName(std::u16string* name);
void ViewAcceptEula();
uint32_t ViewIsEulaAccepted();
