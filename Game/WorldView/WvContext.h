#pragma once
// The world view: the one door to the game camera, its tuning and the
// world renderer. The view context advances it once a frame and switches
// between the game renderer and the cut-scene renderer; the UI, the agent
// selection and the movement contexts ask it for the camera's view, world
// rays and screen points, and hand it the camera input.
// Client context thread only.

#include "Core/Basics/Math.h"
#include "Core/Collections/TagList.h"
#include "Game/WorldView/WvSettings.h"

#include <cstdint>

class IAgent;
namespace Content {
class ICameraDef;
}

// A rectangle of the screen in normalised device coordinates.
struct WorldViewRect {
    float x0;
    float y0;
    float x1;
    float y1;
};
inline constexpr WorldViewRect WORLD_VIEW_FULL_RECT = {-1.0f, -1.0f, 1.0f, 1.0f};

// Eye kinds of a rendered frame.
enum : int {
    WORLD_VIEW_EYE_SINGLE = 0,
    WORLD_VIEW_EYE_LEFT = 1,
    WORLD_VIEW_EYE_RIGHT = 2,
};

// Which renderer is current.
enum : int {
    WORLD_VIEW_RENDER_CINEMA = 0,
    WORLD_VIEW_RENDER_GAME = 1,
    WORLD_VIEW_RENDER_NONE = 2,
};

inline constexpr int WORLD_VIEW_CAMERA_KEY_COUNT = 22;
inline constexpr int WORLD_VIEW_CAMERA_BUTTON_COUNT = 1;
// The controls the input layer routes to the camera.
extern const int WORLD_VIEW_CAMERA_KEYS[WORLD_VIEW_CAMERA_KEY_COUNT];
extern const int WORLD_VIEW_CAMERA_BUTTONS[WORLD_VIEW_CAMERA_BUTTON_COUNT];

// Listener of camera-mode changes: sent only when a mode flag (0..12)
// changes between off and on.
class IWorldViewNotify {
public:
    virtual void OnCameraModeChanged(int mode, int on) = 0;

protected:
    ~IWorldViewNotify() = default;
};

class IWorldView {
public:
    virtual void Advance(float gameSeconds, float realSeconds) = 0;
    virtual void RotateCamera(float radians) = 0;
    virtual void DisableWorldRender() = 0;
    virtual void EnableWorldRender() = 0;
    virtual void BeginCameraPath() = 0;
    virtual void EndCameraPath() = 0;
    virtual void GetCameraKeys(int* keyCount, const int** keyArray) = 0;
    virtual int IsCameraInputActive() = 0;
    virtual Vec3* GetCameraForward(Vec3* out) = 0;
    virtual void GetCameraButtons(int* buttonCount, const int** buttonArray) = 0;
    virtual float GetCameraPitch() = 0;
    virtual void GetCameraView(int useReverse, Vec3* eye, Vec3* center, float* fov) = 0;
    virtual void GetCameraTargetView(int useReverse, Vec3* eye, Vec3* center, float* fov) = 0;
    virtual void GetDepthRange(float* depthZNear, float* depthZFar) = 0;
    virtual int IsCameraAvailable() = 0;
    virtual void RegisterNotify(IWorldViewNotify* notify) = 0;
    virtual void UnregisterNotify(IWorldViewNotify* notify) = 0;
    virtual void OnCameraCommand(int command) = 0;
    virtual void OnCameraKeyDown(int control, int* handled) = 0;
    virtual void OnCameraKeyUp(int control) = 0;
    virtual void OnMouseLook(int buttons, const Vec2* delta) = 0;
    virtual void OnMouseWheel(int notches) = 0;
    // The last two arguments go unchanged to the map's view loading.
    virtual int PrepareGameRenderer(const Vec3* startPoint, float yaw, int flag, float value) = 0;
    // value goes unchanged to the map's frame view.
    virtual int Render(float value, int eye) = 0;
    virtual void SetFocusAgent(IAgent* agent) = 0;
    virtual void SetCameraAngles(float yaw, float pitch) = 0;
    virtual void SetCameraInputHold(int on) = 0;
    virtual void SetDuelingAgent(IAgent* agent) = 0;
    virtual void SetReverseCamera(int on) = 0;
    virtual void SetCameraMode(int mode, int on) = 0;
    virtual void SetCameraDef(const Content::ICameraDef* def) = 0;
    virtual void StartCameraShake(int method, float amplitude, float a, float b, float c) = 0;
    virtual void StartCameraKick(float velocity, const Vec2* direction, float stiffness, float damping) = 0;
    virtual void SetCameraFocusToken(uint32_t tokenLow, uint32_t tokenHigh) = 0;
    virtual void SetCameraTransition(float t) = 0;
    // 0 when the rectangle was unchanged.
    virtual int SetViewport(const WorldViewRect* rect) = 0;
    virtual void BeginCinemaRender() = 0;
    virtual void BeginGameRender() = 0;
    virtual void EndRender() = 0;
    virtual void GetWorldRay(const Vec2* screenPoint, Vec3* worldRayOrigin, Vec3* worldRayDirection) = 0;
    // Null outputs are replaced by locals; returns the screen point.
    virtual Vec2* WorldToScreen(const Vec3* point, Vec2* screenPoint, float* distanceFromViewPlane) = 0;
    virtual ~IWorldView() = default;
};

namespace WorldViewInt {

class IRenderer;
class CGameRenderer;

class CContext final : public ::IWorldView {
public:
    CContext();
    ~CContext() override;
    CContext(const CContext&) = delete;
    CContext& operator=(const CContext&) = delete;

    void Advance(float gameSeconds, float realSeconds) override;
    void RotateCamera(float radians) override;
    void DisableWorldRender() override;
    void EnableWorldRender() override;
    void BeginCameraPath() override;
    void EndCameraPath() override;
    void GetCameraKeys(int* keyCount, const int** keyArray) override;
    int IsCameraInputActive() override;
    Vec3* GetCameraForward(Vec3* out) override;
    void GetCameraButtons(int* buttonCount, const int** buttonArray) override;
    float GetCameraPitch() override;
    void GetCameraView(int useReverse, Vec3* eye, Vec3* center, float* fov) override;
    void GetCameraTargetView(int useReverse, Vec3* eye, Vec3* center, float* fov) override;
    void GetDepthRange(float* depthZNear, float* depthZFar) override;
    int IsCameraAvailable() override;
    void RegisterNotify(IWorldViewNotify* notify) override;
    void UnregisterNotify(IWorldViewNotify* notify) override;
    void OnCameraCommand(int command) override;
    void OnCameraKeyDown(int control, int* handled) override;
    void OnCameraKeyUp(int control) override;
    void OnMouseLook(int buttons, const Vec2* delta) override;
    void OnMouseWheel(int notches) override;
    int PrepareGameRenderer(const Vec3* startPoint, float yaw, int flag, float value) override;
    int Render(float value, int eye) override;
    void SetFocusAgent(IAgent* agent) override;
    void SetCameraAngles(float yaw, float pitch) override;
    void SetCameraInputHold(int on) override;
    void SetDuelingAgent(IAgent* agent) override;
    void SetReverseCamera(int on) override;
    void SetCameraMode(int mode, int on) override;
    void SetCameraDef(const Content::ICameraDef* def) override;
    void StartCameraShake(int method, float amplitude, float a, float b, float c) override;
    void StartCameraKick(float velocity, const Vec2* direction, float stiffness, float damping) override;
    void SetCameraFocusToken(uint32_t tokenLow, uint32_t tokenHigh) override;
    void SetCameraTransition(float t) override;
    int SetViewport(const WorldViewRect* rect) override;
    void BeginCinemaRender() override;
    void BeginGameRender() override;
    void EndRender() override;
    void GetWorldRay(const Vec2* screenPoint, Vec3* worldRayOrigin, Vec3* worldRayDirection) override;
    Vec2* WorldToScreen(const Vec3* point, Vec2* screenPoint, float* distanceFromViewPlane) override;

    // The camera-mode broadcast of the camera manager.
    void NotifyCameraModeChanged(int mode, int on);
    CCameraSettings* GetSettings() { return &m_settings; }
    // WORLD_VIEW_RENDER_*.
    int GetRenderState() const { return m_renderState; }
    int GetDisableWorldRender() const { return m_disableWorldRender; }
    IRenderer* GetRenderer() const { return m_renderer; }
    CGameRenderer* GetPreparedGameRenderer() const { return m_preparedGameRenderer; }

private:
    // Reports a camera use without a game renderer (and goes on).
    void AssertAvailable();
    void DeleteRenderer();
    void DeletePrepared();

    CCameraSettings m_settings;
    int m_renderState = WORLD_VIEW_RENDER_NONE;
    int m_disableWorldRender = 0;
    CGameRenderer* m_preparedGameRenderer = nullptr;
    IRenderer* m_renderer = nullptr;
    WorldViewRect m_viewport = WORLD_VIEW_FULL_RECT;
    TTagList<IWorldViewNotify> m_notifier;
};

extern CContext* s_context;

}  // namespace WorldViewInt

// The settings of the world view's camera (null without a world view).
WorldViewInt::CCameraSettings* CCameraSettingsOfWorldView();

// The context, null (after an assertion) when it does not exist.
::IWorldView* WorldView();
bool WorldViewExists();
// Creates the camera tweaker, then the context.
void WorldViewCreate();
// Destroys the context, then the camera tweaker.
void WorldViewDestroy();
// Tells the context's listeners that a camera mode flag changed between off
// and on (nothing without a context).
void WorldViewNotifyCameraModeChanged(int mode, int on);
