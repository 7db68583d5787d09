#include "Game/WorldView/WvAgentWorldView.h"

#include "Core/Platform/Common/Log.h"
#include "Core/Platform/Common/Time.h"
#include "Game/WorldView/WvContext.h"

Agent::IWorldView* WorldViewGet() {
    static CWvAgentWorldView s_agentWorldView;
    return &s_agentWorldView;
}

namespace {

WorldViewInt::CContext* WvAgentContext() {
    return WorldViewInt::s_context;
}

WorldViewInt::FrameClocks WvAgentClocks() {
    uint64_t cpuNs = 0;
    TimeGetThreadCpuNs(&cpuNs);
    return {TimePerfTicksToUs(TimeGetPerfCounter()), cpuNs / 1000};
}

}  // namespace

CWvAgentWorldView::CWvAgentWorldView() : CWvAgentWorldView(WorldViewInt::WorldViewFilesPending, WvAgentClocks) {}

CWvAgentWorldView::CWvAgentWorldView(FFilesPending filesPending, FClocks clocks)
    : m_filesPending(filesPending), m_clocks(clocks) {}

void CWvAgentWorldView::Create() {
    if (!WorldViewExists())
        WorldViewCreate();
}

void CWvAgentWorldView::Destroy() {
    if (WorldViewExists())
        WorldViewDestroy();
}

void CWvAgentWorldView::Advance(float gameStep, float unscaledStep) {
    if (WorldViewInt::CContext* context = WvAgentContext())
        context->Advance(gameStep, unscaledStep);
}

// The view clears its own frame while no world renderer is current. A
// game frame drawn while a file it draws is pending is not whole.
void CWvAgentWorldView::Render(float frameTime, uint32_t pass) {
    WorldViewInt::CContext* context = WvAgentContext();
    if (context && context->GetRenderer()) {
        context->Render(frameTime, WORLD_VIEW_EYE_SINGLE);
        if (context->GetRenderState() == WORLD_VIEW_RENDER_GAME)
            m_wholeFrames.OnFrameDrawn(m_filesPending());
    }
    WatchFrame();
}

void CWvAgentWorldView::WatchFrame() {
    m_lastFrame = m_clocks();
    WorldViewInt::FrameClocks longest = {};
    if (m_frameWatch.OnFrame(m_lastFrame, &longest))
        LogMsg(LOG_SEVERITY_DEBUG,
               "World: longest frame of the first %u s after the load: %u ms, %u ms of the thread's processor time",
               unsigned(WorldViewInt::WORLD_VIEW_FRAME_WATCH_SECONDS), unsigned((longest.wallUs + 999) / 1000),
               unsigned((longest.cpuUs + 999) / 1000));
}

void CWvAgentWorldView::SetProjectionWindow(float x0, float y0, float x1, float y1) {
    if (WorldViewInt::CContext* context = WvAgentContext()) {
        const WorldViewRect rect = {x0, y0, x1, y1};
        context->SetViewport(&rect);
    }
}

// A new placement replaces the game renderer; it becomes current at once
// while the game camera is in use, else when it next is.
void CWvAgentWorldView::PlaceCamera(const Vec3& position, float facing, uint32_t flags, bool usingManifest) {
    WorldViewInt::CContext* context = WvAgentContext();
    if (!context)
        return;
    if (context->GetRenderState() == WORLD_VIEW_RENDER_GAME)
        context->EndRender();
    context->PrepareGameRenderer(&position, facing, static_cast<int>(flags), usingManifest ? 1.0f : 0.0f);
    m_wholeFrames.Reset();
    if (m_cameraMode == WORLD_VIEW_CAMERA_GAME || m_underLoadScene)
        context->BeginGameRender();
}

bool CWvAgentWorldView::GetCamera(Vec3* position, Vec3* target) {
    WorldViewInt::CContext* context = WvAgentContext();
    if (!context || !context->IsCameraAvailable())
        return false;
    float fov = 0.0f;
    context->GetCameraView(1, position, target, &fov);
    return true;
}

// The game camera begins with gameplay. The front end has no world: its
// scenes (login, character select and creation) draw their backgrounds
// through the cut-scene renderer.
// The gameplay that ends a map's loading scene has its first frames
// watched.
void CWvAgentWorldView::SetCameraMode(uint32_t mode) {
    m_cameraMode = mode;
    if (mode == WORLD_VIEW_CAMERA_GAME && m_underLoadScene) {
        LogMsg(LOG_SEVERITY_DEBUG, "World: the loading scene ends, the world %s",
               m_wholeFrames.IsWhole() ? "whole" : "not yet whole");
        m_frameWatch.Begin(m_lastFrame.wallUs ? m_lastFrame : m_clocks());
    } else if (mode == WORLD_VIEW_CAMERA_FRONTEND)
        m_frameWatch.Stop();
    if (mode != WORLD_VIEW_CAMERA_OTHER)
        m_underLoadScene = false;
    WorldViewInt::CContext* context = WvAgentContext();
    if (!context)
        return;
    if (mode == WORLD_VIEW_CAMERA_GAME && context->GetPreparedGameRenderer()) {
        context->BeginGameRender();
    } else if (mode == WORLD_VIEW_CAMERA_FRONTEND) {
        context->EndRender();
        context->BeginCinemaRender();
    }
}

void CWvAgentWorldView::OnDisconnected() {
    m_underLoadScene = false;
    m_frameWatch.Stop();
    if (WorldViewInt::CContext* context = WvAgentContext())
        context->EndRender();
}

// The prepared game renderer becomes current under the loading scene, which
// the interface draws over it.
void CWvAgentWorldView::DrawUnderLoadScene() {
    WorldViewInt::CContext* context = WvAgentContext();
    if (!context || !context->GetPreparedGameRenderer())
        return;
    m_underLoadScene = true;
    m_wholeFrames.Reset();
    context->BeginGameRender();
}

// Without a game renderer, current or prepared, there is no world to wait
// for.
bool CWvAgentWorldView::HasDrawnWholeFrame() {
    WorldViewInt::CContext* context = WvAgentContext();
    if (!context)
        return true;
    if (context->GetRenderState() != WORLD_VIEW_RENDER_GAME)
        return !context->GetPreparedGameRenderer();
    return m_wholeFrames.IsWhole();
}
