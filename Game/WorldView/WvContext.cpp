/*
 * Implements the world view as one global context that forwards camera calls to the camera manager
 * and drawing to the current renderer. The renderer goes through three states, none, cinema and
 * game, and a game renderer is prepared beside the current one before BeginGameRender takes it
 * over. The context owns both renderers, the settings and the listener list, and creates and
 * destroys the camera manager. WorldViewCreate must run before the camera calls are used, since
 * they reach the manager through a global pointer without a null test.
 */
#include "Game/WorldView/WvContext.h"

#include "Core/Common/Assert.h"
#include "Engine/Gr/Dev/GrDev.h"
#include "Game/AgentView/AvContext.h"
#include "Game/AgentView/AvVisual.h"
#include "Game/Pref/Pref.h"
#include "Game/Pref/PrefKeys.h"
#include "Game/WorldView/WvCamera.h"
#include "Game/WorldView/WvCinemaRenderer.h"
#include "Game/WorldView/WvControlBase.h"
#include "Game/WorldView/WvGameRenderer.h"
#include "Game/WorldView/WvManager.h"
#include "Game/WorldView/WvTweaker.h"

// Callers of GetCameraKeys receive a pointer to this table itself, so its entries are shared and
// must not be freed.
const int WORLD_VIEW_CAMERA_KEYS[WORLD_VIEW_CAMERA_KEY_COUNT] = {49, 50, 51, 65, 67, 68, 69, 70, 75, 81, 82,
                                                                 83, 85, 87, 86, 88, 90, 0,  7,  8,  21, 1};
const int WORLD_VIEW_CAMERA_BUTTONS[WORLD_VIEW_CAMERA_BUTTON_COUNT] = {129};

namespace WorldViewInt {

CContext* s_context = nullptr;

namespace {

// The preference that turns the mouse's vertical look upside down.
constexpr uint32_t kWvInvertMouseLook = PREF_FLAG_ACCOUNT_25;
constexpr uint32_t kWvOpaqueBlack = 0xFF000000;

// Valid only between the context's constructor, which creates the manager, and its destructor,
// which destroys it.
Camera::CManager& WvManager() {
    return *Camera::s_manager;
}

Camera::CCamera& WvRig() {
    return Camera::s_manager->GetCamera();
}

// A null agent gives a null visual, which is how a caller passes on that there is no focus or
// dueling agent.
IAvAgent* WvVisualOf(IAgent* agent) {
    return agent ? AgentViewFindAvAgent(agent) : nullptr;
}

}  // namespace

CContext::CContext() : m_notifier(MEM_ARENA_DEFAULT) {
    Camera::CameraManagerCreate();
    m_settings.Start();
}

CContext::~CContext() {
    ASSERTMSG(m_notifier.IsEmpty(), "m_notifier.IsEmpty()");
    // The renderers are deleted while the camera manager still exists, so they go first.
    EndRender();
    Camera::CameraManagerDestroy();
    // A listener left behind is dropped with the list (it was reported).
    m_notifier.ForEach([this](IWorldViewNotify* notify) { m_notifier.RemoveTag(notify); });
}

// Only reports: the callers carry on after it, so it does not stop a call made without a camera.
void CContext::AssertAvailable() {
    ASSERTMSG(IsCameraAvailable(), "IsCameraAvailable()");
}

void CContext::Advance(float gameSeconds, float realSeconds) {
    if (m_renderer)
        m_renderer->Advance(gameSeconds, realSeconds);
    // The settings advance on game time even when there is no renderer.
    m_settings.Advance(gameSeconds);
}

void CContext::RotateCamera(float radians) {
    WvManager().RotateCamera(radians);
}

// Requests nest: after two calls here and one to EnableWorldRender the count is 1 and the world
// stays off. Render passes on whether the count is above 0.
void CContext::DisableWorldRender() {
    ++m_disableWorldRender;
}

void CContext::EnableWorldRender() {
    ASSERTMSG(m_disableWorldRender, "m_disableWorldRender");
    // An unmatched call is reported and leaves the count at 0 instead of driving it negative.
    if (m_disableWorldRender > 0)
        --m_disableWorldRender;
}

void CContext::BeginCameraPath() {
    WvManager().BeginCameraPath();
}

void CContext::EndCameraPath() {
    WvManager().EndCameraPath();
}

void CContext::GetCameraKeys(int* keyCount, const int** keyArray) {
    ASSERTMSG(keyCount, "keyCount");
    ASSERTMSG(keyArray, "keyArray");
    AssertAvailable();
    if (!keyCount || !keyArray)
        return;
    *keyCount = WORLD_VIEW_CAMERA_KEY_COUNT;
    *keyArray = WORLD_VIEW_CAMERA_KEYS;
}

int CContext::IsCameraInputActive() {
    AssertAvailable();
    // The hold flag counts as active input by itself, whatever the controller says.
    if (WvRig().TestFlags(Camera::CAMERA_FLAG_INPUT_HOLD))
        return 1;
    Camera::CControlBase* controller = WvManager().GetController();
    return controller && controller->IsInputActive() ? 1 : 0;
}

Vec3* CContext::GetCameraForward(Vec3* out) {
    AssertAvailable();
    if (out)
        *out = WvManager().GetCameraForward();
    return out;
}

void CContext::GetCameraButtons(int* buttonCount, const int** buttonArray) {
    ASSERTMSG(buttonCount, "buttonCount");
    ASSERTMSG(buttonArray, "buttonArray");
    AssertAvailable();
    if (!buttonCount || !buttonArray)
        return;
    *buttonCount = WORLD_VIEW_CAMERA_BUTTON_COUNT;
    *buttonArray = WORLD_VIEW_CAMERA_BUTTONS;
}

float CContext::GetCameraPitch() {
    AssertAvailable();
    return WvRig().GetPitch();
}

void CContext::GetCameraView(int useReverse, Vec3* eye, Vec3* center, float* fov) {
    AssertAvailable();
    // The manager also returns the up vector, which this call does not hand on.
    Vec3 up;
    WvManager().GetView(useReverse, eye, center, &up, fov);
}

void CContext::GetCameraTargetView(int useReverse, Vec3* eye, Vec3* center, float* fov) {
    AssertAvailable();
    Vec3 up;
    WvManager().GetTargetView(useReverse, eye, center, &up, fov);
}

// Without a renderer it answers 1 to 2, so near stays above 0 and below far for callers that
// divide by them.
void CContext::GetDepthRange(float* depthZNear, float* depthZFar) {
    ASSERTMSG(depthZNear, "depthZNear");
    ASSERTMSG(depthZFar, "depthZFar");
    if (!depthZNear || !depthZFar)
        return;
    if (m_renderer) {
        m_renderer->GetDepthRange(depthZNear, depthZFar);
        return;
    }
    *depthZNear = 1.0f;
    *depthZFar = 2.0f;
}

// The current renderer decides whenever there is one; a prepared game renderer is asked only when
// there is none. During a cut-scene the answer is therefore 0, even with a game renderer prepared.
int CContext::IsCameraAvailable() {
    if (m_renderer)
        return m_renderer->IsCameraAvailable();
    return m_preparedGameRenderer ? m_preparedGameRenderer->IsCameraAvailable() : 0;
}

void CContext::RegisterNotify(IWorldViewNotify* notify) {
    m_notifier.AddUnique(notify);
}

void CContext::UnregisterNotify(IWorldViewNotify* notify) {
    m_notifier.RemoveTag(notify);
}

void CContext::NotifyCameraModeChanged(int mode, int on) {
    m_notifier.NotifyAll(&IWorldViewNotify::OnCameraModeChanged, mode, on);
}

void CContext::OnCameraCommand(int command) {
    if (Camera::CControlBase* controller = WvManager().GetController())
        controller->OnCameraCommand(command);
}

void CContext::OnCameraKeyDown(int control, int* handled) {
    // Stands in for a null handled, so the manager always gets a place to write.
    int ignored = 0;
    WvManager().OnCameraKeyDown(control, handled ? handled : &ignored);
}

void CContext::OnCameraKeyUp(int control) {
    WvManager().OnCameraKeyUp(control);
}

void CContext::OnMouseLook(int buttons, const Vec2* delta) {
    if (!delta)
        return;
    // Works on a copy, so inverting y leaves the caller's delta alone.
    Vec2 look = *delta;
    if (PrefGetFlag(kWvInvertMouseLook))
        look.y = -look.y;
    WvManager().OnMouseLook(buttons, look);
    WvRig().SetTimeSinceInput(0.0f);
}

void CContext::OnMouseWheel(int notches) {
    WvManager().OnMouseWheel(notches);
}

// Replaces any renderer prepared earlier, while the current one keeps drawing until
// BeginGameRender. The new renderer gets the viewport before Prepare runs, and it is kept whatever
// Prepare returns.
int CContext::PrepareGameRenderer(const Vec3* startPoint, float yaw, int flag, float value) {
    DeletePrepared();
    m_preparedGameRenderer = new CGameRenderer;
    m_preparedGameRenderer->SetViewport(&m_viewport);
    return m_preparedGameRenderer->Prepare(startPoint, yaw, flag, value);
}

int CContext::Render(float value, int eye) {
    if (m_renderer)
        return m_renderer->Render(value, eye, m_disableWorldRender != 0);
    // With no renderer the frame is still cleared and flushed.
    GrDevClear(GR_CLEAR_COLOR, &kWvOpaqueBlack);
    return GrDevFlush() ? 1 : 0;
}

void CContext::SetFocusAgent(IAgent* agent) {
    AssertAvailable();
    WvManager().SetFocusAgent(WvVisualOf(agent));
}

void CContext::SetCameraAngles(float yaw, float pitch) {
    AssertAvailable();
    WvManager().SetCameraAngles(yaw, pitch);
}

void CContext::SetCameraInputHold(int on) {
    AssertAvailable();
    if (on)
        WvRig().SetFlags(Camera::CAMERA_FLAG_INPUT_HOLD);
    else
        WvRig().ClearFlags(Camera::CAMERA_FLAG_INPUT_HOLD);
}

void CContext::SetDuelingAgent(IAgent* agent) {
    AssertAvailable();
    WvManager().SetDuelingAgent(WvVisualOf(agent));
}

void CContext::SetReverseCamera(int on) {
    AssertAvailable();
    WvManager().SetReverseCamera(on);
}

void CContext::SetCameraMode(int mode, int on) {
    AssertAvailable();
    WvManager().SetCameraMode(static_cast<uint32_t>(mode), on);
}

void CContext::SetCameraDef(const Content::ICameraDef* def) {
    AssertAvailable();
    m_settings.SetCameraDef(def);
}

void CContext::StartCameraShake(int method, float amplitude, float a, float b, float c) {
    AssertAvailable();
    WvManager().StartShake(method, amplitude, a, b, c);
}

void CContext::StartCameraKick(float velocity, const Vec2* direction, float stiffness, float damping) {
    AssertAvailable();
    if (direction)
        WvManager().StartKick(velocity, *direction, stiffness, damping);
}

void CContext::SetCameraFocusToken(uint32_t tokenLow, uint32_t tokenHigh) {
    // Without a controller the token is dropped, not stored for a later one.
    if (Camera::CControlBase* controller = WvManager().GetController())
        controller->SetFocusToken(tokenLow, tokenHigh);
}

void CContext::SetCameraTransition(float t) {
    if (Camera::CControlBase* controller = WvManager().GetController())
        controller->OnTransition(t);
}

// Returns 1 only when the rectangle changed; null or an equal one gives 0 and reaches no renderer.
int CContext::SetViewport(const WorldViewRect* rect) {
    if (!rect)
        return 0;
    if (rect->x0 == m_viewport.x0 && rect->y0 == m_viewport.y0 && rect->x1 == m_viewport.x1 &&
        rect->y1 == m_viewport.y1)
        return 0;
    // Kept here as well, because renderers created later take their viewport from it.
    m_viewport = *rect;
    if (m_renderer)
        m_renderer->SetViewport(&m_viewport);
    if (m_preparedGameRenderer)
        m_preparedGameRenderer->SetViewport(&m_viewport);
    return 1;
}

void CContext::DeleteRenderer() {
    delete m_renderer;
    m_renderer = nullptr;
}

void CContext::DeletePrepared() {
    delete m_preparedGameRenderer;
    m_preparedGameRenderer = nullptr;
}

// Does nothing while the game renders, so going from game to cut-scene needs EndRender first. If a
// cut-scene is already rendering, its renderer stays but a prepared game renderer is still
// discarded.
void CContext::BeginCinemaRender() {
    if (m_renderState == WORLD_VIEW_RENDER_GAME)
        return;
    DeletePrepared();
    if (m_renderState == WORLD_VIEW_RENDER_CINEMA)
        return;
    DeleteRenderer();
    m_renderer = new CCinemaRenderer;
    m_renderer->SetViewport(&m_viewport);
    m_renderState = WORLD_VIEW_RENDER_CINEMA;
}

// Moves the prepared renderer into the current slot, so PrepareGameRenderer must have been called
// since the last discard.
void CContext::BeginGameRender() {
    if (m_renderState == WORLD_VIEW_RENDER_GAME)
        return;
    ASSERTMSG(m_preparedGameRenderer, "m_preparedGameRenderer");
    // Without a prepared renderer the current one stays.
    if (!m_preparedGameRenderer)
        return;
    // The old renderer is gone before the new one is activated, so the two are never active
    // together.
    DeleteRenderer();
    m_preparedGameRenderer->Activate();
    m_renderer = m_preparedGameRenderer;
    // Ownership has moved to m_renderer; if this pointer stayed, the next DeletePrepared would
    // delete the renderer in use.
    m_preparedGameRenderer = nullptr;
    m_renderer->SetViewport(&m_viewport);
    m_renderState = WORLD_VIEW_RENDER_GAME;
}

void CContext::EndRender() {
    // Comes before the state test because a prepared renderer can exist while nothing renders.
    DeletePrepared();
    if (m_renderState == WORLD_VIEW_RENDER_NONE)
        return;
    DeleteRenderer();
    m_renderState = WORLD_VIEW_RENDER_NONE;
}

void CContext::GetWorldRay(const Vec2* screenPoint, Vec3* worldRayOrigin, Vec3* worldRayDirection) {
    ASSERTMSG(worldRayOrigin, "worldRayOrigin");
    ASSERTMSG(worldRayDirection, "worldRayDirection");
    if (!worldRayOrigin || !worldRayDirection)
        return;
    if (m_renderer) {
        m_renderer->GetWorldRay(screenPoint, worldRayOrigin, worldRayDirection);
        return;
    }
    *worldRayOrigin = {};
    *worldRayDirection = {};
}

Vec2* CContext::WorldToScreen(const Vec3* point, Vec2* screenPoint, float* distanceFromViewPlane) {
    // Backs the result when the caller passes no screenPoint. It is shared, so the next such call
    // overwrites the value behind the returned pointer.
    static Vec2 s_screenPoint;
    float distance = 0.0f;
    Vec2* screen = screenPoint ? screenPoint : &s_screenPoint;
    float* viewPlane = distanceFromViewPlane ? distanceFromViewPlane : &distance;
    if (m_renderer)
        return m_renderer->WorldToScreen(point, screen, viewPlane);
    *screen = {};
    *viewPlane = 0.0f;
    return screen;
}

}  // namespace WorldViewInt

// Returns null without an assert when there is no context, so callers can ask early or late and
// must test the result.
WorldViewInt::CCameraSettings* CCameraSettingsOfWorldView() {
    return WorldViewInt::s_context ? WorldViewInt::s_context->GetSettings() : nullptr;
}

// Reports a missing context and then returns null; WorldViewExists is the way to ask without a
// report.
IWorldView* WorldView() {
    ASSERTMSG(WorldViewInt::s_context, "WorldViewInt::s_context");
    return WorldViewInt::s_context;
}

bool WorldViewExists() {
    return WorldViewInt::s_context != nullptr;
}

void WorldViewCreate() {
    ASSERTMSG(!WorldViewInt::s_context, "!WorldViewInt::s_context");
    if (WorldViewInt::s_context)
        return;
    // The tweaker comes first because the context's constructor starts the settings, which
    // register with it.
    CameraTweakerCreate();
    WorldViewInt::s_context = new WorldViewInt::CContext;
}

void WorldViewDestroy() {
    ASSERTMSG(WorldViewInt::s_context, "WorldViewInt::s_context");
    if (!WorldViewInt::s_context)
        return;
    // The settings unregister from the tweaker as the context goes, so the
    // tweaker goes last.
    delete WorldViewInt::s_context;
    // Cleared only after the delete, so the global still holds the pointer while the destructor
    // runs.
    WorldViewInt::s_context = nullptr;
    CameraTweakerDestroy();
}

// A mode change with no context is dropped, since there are no listeners to tell.
void WorldViewNotifyCameraModeChanged(int mode, int on) {
    if (WorldViewInt::s_context)
        WorldViewInt::s_context->NotifyCameraModeChanged(mode, on);
}
