/*
 * Runs the cut-scene sequencer for the client: creates scenes, steps them each frame, draws the
 * playing ones and answers camera queries from them. Init builds the screen, script context, file
 * queue and log; the create methods then add scenes to one shared list, Update steps that list and
 * drops finished scenes, and Shutdown takes it all down again. Camera queries walk the same list
 * and take the first playing scene that can answer. The angle conversions use no state and work
 * before Init.
 */
#include "Engine/Cinema/CinContext.h"

#include "Core/Basics/MathTransform.h"
#include "Core/Common/Assert.h"
#include "Engine/Cinema/CinCamera.h"
#include "Engine/Cinema/CinScene.h"
#include "Engine/Cinema/CinScreen.h"
#include "Engine/Cinema/CinSequence.h"
#include "Engine/Gr/Dev/GrDevModes.h"
#include "Engine/Map/MapPerf/MapPerf.h"
#include "Services/QueuedFile/QueuedFile.h"
#include "Services/Script/Script.h"

#include <cmath>

namespace Cinema {

namespace {

// The display-mode metric the cut-scene draw clears in modes 0 and 2.
constexpr uint32_t CIN_RENDER_METRIC = GR_METRIC_OCCLUSION;
constexpr float CIN_DIRECTION_EPSILON = 1e-6f;
// Floor for the horizontal length of a unit direction; it keeps a pitch within about 89.43 degrees
// either way.
constexpr float CIN_MIN_HORIZONTAL = 0.01f;

void CinFlushDevice() {
    if (GrDeviceIsAvailable())
        GrDevFlush();
}

// Null when the scene has no current sequence. The manager is reached through the sequence, so
// callers use the pointer at once and do not keep it.
CCameraManager* CinCameraOf(CScene* scene) {
    CSequence* sequence = scene->GetCurrentSequence();
    return sequence ? &sequence->GetCameraManager() : nullptr;
}

}  // namespace

CContext::~CContext() {
    // Shutdown does the freeing; this only checks that it ran, which for the static context means
    // before statics are destroyed.
    ASSERTMSG(m_sceneList.empty() && !m_screen, "!m_sceneList.Head() && !m_screen");
    m_sceneList.clear();
}

void CContext::Init() {
    CinLogOpen(0);
    m_screen = new CScreen;
    m_screen->Init();
    m_scriptContext = ScriptContextCreate();
    m_fileQueue = new CFileQueue;
    m_initialized = 1;
}

void CContext::Shutdown() {
    if (!m_initialized)
        return;
    // Scenes go first, while the screen, file queue, script context and log still exist. Teardown
    // precedes Release because a caller's own reference can keep the object alive past this point.
    for (CScene* scene : m_sceneList) {
        scene->Teardown();
        scene->Release();
    }
    m_sceneList.clear();
    delete m_screen;
    m_screen = nullptr;
    delete m_fileQueue;
    m_fileQueue = nullptr;
    if (m_scriptContext)
        m_scriptContext->Release();
    m_scriptContext = nullptr;
    CinLogClose();
    m_initialized = 0;
    ASSERTMSG(m_sceneList.empty(), "!m_sceneList.Head()");
}

// ---- Scenes ----

IScene* CContext::AddScene(CScene* scene) {
    // The list takes over one of the two references the create methods add; DropScene or Shutdown
    // gives it back.
    m_sceneList.push_back(scene);
    return scene;
}

IScene* CContext::CreateSceneFromFile(const char16_t* path, INotify* notify) {
    if (!m_initialized)
        return nullptr;
    auto* scene = new CScene;
    // One reference is for the list, one for the caller. A count of 1 therefore means the caller
    // has let go, which Update tests before it drops a scene.
    scene->AddRef();
    scene->AddRef();
    scene->LoadFromFile(path, notify);
    return AddScene(scene);
}

IScene* CContext::CreateSceneFromData(const void* bytes, uint32_t size, INotify* notify) {
    if (!m_initialized)
        return nullptr;
    auto* scene = new CScene;
    scene->AddRef();
    scene->AddRef();
    scene->LoadFromData(bytes, size, notify);
    return AddScene(scene);
}

CScene* CContext::GetSceneAt(uint32_t index) const {
    return index < m_sceneList.size() ? m_sceneList[index] : nullptr;
}

CScene* CContext::GetActiveScene() const {
    for (CScene* scene : m_sceneList) {
        if (scene->IsPlaying())
            return scene;
    }
    return nullptr;
}

void CContext::SetSceneText(uint32_t index, const char16_t* text) {
    // The text is not stored here, so a scene created later does not receive it.
    for (CScene* scene : m_sceneList)
        scene->SetSceneText(index, text);
}

void CContext::DropScene(size_t index) {
    CScene* scene = m_sceneList[index];
    // Taken off the list before Teardown, so code that runs during the teardown no longer finds
    // the scene there.
    m_sceneList.erase(m_sceneList.begin() + ptrdiff_t(index));
    scene->Teardown();
    scene->Release();
}

void CContext::Update(float elapsed) {
    if (!m_initialized)
        return;
    CinLogFrame();
    if (m_sceneList.empty())
        return;
    // Set before the scenes step, so GetElapsed gives this frame's time during FrameStep. With no
    // scenes the old value stays.
    m_elapsed = elapsed;
    m_screen->Advance(elapsed);
    // The index moves on only when nothing was dropped: with A, B, C and B dropped at 1, C slides
    // to 1 and is stepped next.
    for (size_t i = 0; i < m_sceneList.size();) {
        CScene* scene = m_sceneList[i];
        scene->FrameStep();
        if (scene->IsFinished() && scene->GetRefCount() == 1)
            DropScene(i);
        else
            ++i;
    }
    CinFlushDevice();
}

void CContext::Render(uint32_t pass) {
    if (!m_initialized || !GetActiveScene())
        return;
    const bool device = GrDeviceIsAvailable();
    const uint32_t saved = device ? GrDevGetMetric(CIN_RENDER_METRIC) : 0;
    // The metric is zeroed when the screen is overridden or not in the world; an in-world draw
    // without an override keeps it.
    if (device && (m_screen->GetOverride() || !m_screen->GetInWorld())) {
        GrDevSetModeMetric(GR_MODE_FULLSCREEN, CIN_RENDER_METRIC, 0);
        GrDevSetModeMetric(GR_MODE_WINDOWED, CIN_RENDER_METRIC, 0);
    }
    m_screen->PreparePass(pass);
    for (CScene* scene : m_sceneList) {
        if (scene->IsPlaying())
            scene->Draw(pass);
    }
    if (device) {
        GrDevSetModeMetric(GR_MODE_FULLSCREEN, CIN_RENDER_METRIC, saved);
        GrDevSetModeMetric(GR_MODE_WINDOWED, CIN_RENDER_METRIC, saved);
        GrDevFlush();
    }
}

// ---- Camera ----

bool CContext::IsScreenOverridden() {
    return !m_sceneList.empty() && m_screen && m_screen->GetOverride();
}

bool CContext::GetCameraFrame(Vec3* position, Vec3* lookAt, Vec3* up, float* fov) {
    if (!m_initialized)
        return false;
    for (CScene* scene : m_sceneList) {
        // A playing scene without a current sequence, or whose camera gives no frame, is passed
        // over, so the answer can come from a later scene than GetActiveScene returns.
        CCameraManager* camera = scene->IsPlaying() ? CinCameraOf(scene) : nullptr;
        if (camera && camera->GetFrame(position, lookAt, up, fov))
            return true;
    }
    return false;
}

bool CContext::GetCameraPose(Vec3* position, float* yaw, float* pitch, float* roll, float* fov) {
    if (!m_initialized)
        return false;
    for (CScene* scene : m_sceneList) {
        CCameraManager* camera = scene->IsPlaying() ? CinCameraOf(scene) : nullptr;
        if (camera && camera->GetPose(position, yaw, pitch, roll, fov))
            return true;
    }
    return false;
}

// A pose with a negative field of view asserts and loads nothing; without a
// pose the transforms stay as they are.
void CContext::ApplyCamera(float nearPlane, float farPlane) {
    if (!m_initialized || !m_screen)
        return;
    float fov = 0.0f;
    // Serves as a check that a camera exists: only the field of view is asked for, and the pose is
    // not handed on to the screen.
    if (!GetCameraPose(nullptr, nullptr, nullptr, nullptr, &fov))
        return;
    ASSERTMSG(fov >= 0.0f, "fov >= 0.0f");
    if (fov >= 0.0f)
        m_screen->ApplyCamera(nearPlane, farPlane);
}

void CContext::DrawFraming(float opacity) {
    if (!m_initialized || m_sceneList.empty())
        return;
    // An opacity outside 0..1 (or not a number) is held to the bounds.
    const float bounded = opacity > 0.0f ? (opacity < 1.0f ? opacity : 1.0f) : 0.0f;
    // The fraction is cut off: 0.5 gives 127.5, then 127, and the colour 0x7F000000. The lower
    // three bytes stay zero.
    const uint32_t alpha = uint32_t(bounded * 255.0f);
    m_screen->DrawFraming(alpha << 24);
}

void CContext::SetViewport(float left, float top, float right, float bottom) {
    if (m_initialized && m_screen)
        m_screen->SetViewport(left, top, right, bottom);
}

void CContext::SetInWorld(uint32_t inWorld) {
    // Without a screen the value is dropped, not kept for a later Init.
    if (m_screen)
        m_screen->SetInWorld(inWorld != 0);
}

void CContext::SetLogLevel(int32_t level) {
    CinLogSetLevel(level);
}

void CContext::SetLogCallback(FCinLogCallback callback) {
    CinLogSetCallback(callback);
}

// ---- Angles ----

void CContext::AnglesToAxes(float yaw, float pitch, float roll, Vec3* forward, Vec3* up, Vec3* right) {
    // The unturned frame: forward +x, right +y, up -z. Each rotation turns the other two axes
    // about the third as it then stands, so the order yaw, pitch, roll matters.
    Vec3 f = {1.0f, 0.0f, 0.0f};
    Vec3 r = {0.0f, 1.0f, 0.0f};
    Vec3 u = {0.0f, 0.0f, -1.0f};
    Transform turn;
    MathTransformRotation(&turn, u, yaw);
    f = MathTransformVector(turn, f);
    r = MathTransformVector(turn, r);
    MathTransformRotation(&turn, r, -pitch);
    f = MathTransformVector(turn, f);
    u = MathTransformVector(turn, u);
    MathTransformRotation(&turn, f, -roll);
    r = MathTransformVector(turn, r);
    u = MathTransformVector(turn, u);
    if (forward)
        *forward = f;
    if (up)
        *up = u;
    if (right)
        *right = r;
}

void CContext::DirectionToAngles(const Vec3& from, const Vec3& to, float* yaw, float* pitch) {
    const Vec3 d = MathNormalizeCopy(to - from, CIN_DIRECTION_EPSILON);
    // Length of the unit direction's xy part: 1 when level, 0 when straight up or down.
    const float horizontal = std::sqrt(d.x * d.x + d.y * d.y);
    if (pitch)
        *pitch = -std::atan2(d.z, horizontal > CIN_MIN_HORIZONTAL ? horizontal : CIN_MIN_HORIZONTAL);
    if (yaw)
        *yaw = std::atan2(d.y, d.x);
}

}  // namespace Cinema

Cinema::CContext* CinemaContextGet() {
    // Built on the first call and shared from then on, so its state carries over from one Init and
    // Shutdown pair to the next.
    static Cinema::CContext s_context;
    return &s_context;
}

void CinPerfCaptureStart(const char16_t* path) {
    MapPerfCaptureStart(path);
}
