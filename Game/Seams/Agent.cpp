/*
 * Supplies the world view and the agent access as two shared objects, each built on the first call
 * of its getter. The view keeps one camera placement: PlaceCamera sets it, and CameraStep and
 * Render do nothing until it is set and a map exists. The agent side passes its calls on to the
 * agent world.
 */
#include "Game/Seams/Agent.h"

#include "Game/Agent/AgWorld.h"
#include "Engine/Gr/GrTrans.h"
#include "Engine/Map/MapObject.h"
#include "Engine/PostProc/PostProc.h"

#include <algorithm>
#include <cmath>

namespace {

// Up is smaller z.
constexpr Vec3 kSeamStageUp = {0.0f, 0.0f, -1.0f};
// Both the projection and the map's RenderBegin take this value, so they work with the same field
// of view.
constexpr float kSeamStageFov = 2.0f;
// The far plane never comes nearer than this (a map may answer 0).
constexpr float kSeamStageMinFar = 1024.0f;

}  // namespace

Agent::IWorldView* WorldViewGet() {
    static CSeamWorldView s_worldView;
    return &s_worldView;
}

Agent::IAgents* AgentsGet() {
    static CSeamAgents s_agents;
    return &s_agents;
}

// Puts the eye behind the facing direction and above the target. With facing 0 the eye is
// SEAM_STAGE_BEHIND lower in x and SEAM_STAGE_ABOVE lower in z, which is higher up.
SeamStageView SeamStageViewPlace(const Vec3& position, float facing) {
    const Vec3 back = {-std::cos(facing) * SEAM_STAGE_BEHIND, -std::sin(facing) * SEAM_STAGE_BEHIND,
                       -SEAM_STAGE_ABOVE};
    return {position + back, position};
}

void CSeamWorldView::PlaceCamera(const Vec3& position, float facing, uint32_t flags, bool usingManifest) {
    m_view = SeamStageViewPlace(position, facing);
    m_placed = true;
}

// Answers false before the first placement and leaves both outputs as they were.
bool CSeamWorldView::GetCamera(Vec3* position, Vec3* target) {
    if (!m_placed)
        return false;
    *position = m_view.eye;
    *target = m_view.target;
    return true;
}

void CSeamWorldView::CameraStep(float frameTime) {
    if (NMap::IMap* map = m_placed ? MapThunkGetMap() : nullptr)
        map->Update(frameTime, m_view.eye, m_view.target, kSeamStageUp);
}

void CSeamWorldView::Render(float frameTime, uint32_t pass) {
    NMap::IMap* map = m_placed ? MapThunkGetMap() : nullptr;
    CIGrCamera* camera = map ? map->GetCamera() : nullptr;
    if (!camera)
        return;
    // The near plane is this divided by 1024, so the minimum also keeps it at 1 or more: an answer
    // of 0 gives planes 1 and 1024, and 4096 gives 4 and 4096.
    const float farPlane = std::max(map->GetFarDistance(m_view.eye, false), kSeamStageMinFar);
    // The scene clears its own colour (no sky is drawn yet).
    PostProcBeginFrame(false, 0);
    // Both matrices are pushed before they are overwritten and popped in reverse order after the
    // scene, so the caller's transforms survive.
    GrTransPush(GR_TRANSFORM_PROJECTION);
    GrTransPush(GR_TRANSFORM_VIEW);
    GrTransLoadIdentity(GR_TRANSFORM_VIEW);
    GrTransLookAt(GR_TRANSFORM_VIEW, m_view.eye, m_view.target, kSeamStageUp);
    GrTransLoadIdentity(GR_TRANSFORM_PROJECTION);
    GrTransPerspective(GR_TRANSFORM_PROJECTION, kSeamStageFov, farPlane / 1024.0f, farPlane);
    map->RenderBegin(kSeamStageFov, farPlane, false);
    PostProcRenderScene(camera, nullptr, POST_SURFACE_COUNT, POST_SCENE_SURFACE);
    map->RenderEnd(false);
    GrTransPop(GR_TRANSFORM_VIEW, 1);
    GrTransPop(GR_TRANSFORM_PROJECTION, 1);
    PostProcEnd();
}

void CSeamAgents::Clear() {
    AgentWorldStop();
}

void CSeamAgents::Start() {
    AgentWorldStart();
}

// The outputs are written only when the controlled id leads to an agent; on false they keep their
// old values.
bool CSeamAgents::GetControlled(Vec3* facing, Vec3* position, Vec3* velocity) {
    IAgent* agent = AgentGetById(AgentGetControlledId());
    if (!agent)
        return false;
    *facing = agent->GetFacing();
    *position = agent->GetPosition();
    *velocity = agent->GetVelocity();
    return true;
}
