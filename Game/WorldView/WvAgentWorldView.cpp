#include "Game/WorldView/WvAgentWorldView.h"

#include "Game/WorldView/WvContext.h"

Agent::IWorldView* WorldViewGet() {
    static CWvAgentWorldView s_agentWorldView;
    return &s_agentWorldView;
}

namespace {

WorldViewInt::CContext* WvAgentContext() {
    return WorldViewInt::s_context;
}

}  // namespace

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

// The view clears its own frame while no world renderer is current.
void CWvAgentWorldView::Render(float frameTime, uint32_t pass) {
    WorldViewInt::CContext* context = WvAgentContext();
    if (context && context->GetRenderer())
        context->Render(frameTime, WORLD_VIEW_EYE_SINGLE);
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
    if (m_cameraMode == WORLD_VIEW_CAMERA_GAME)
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
void CWvAgentWorldView::SetCameraMode(uint32_t mode) {
    m_cameraMode = mode;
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
    if (WorldViewInt::CContext* context = WvAgentContext())
        context->EndRender();
}
