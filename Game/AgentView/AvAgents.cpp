/*
 * Passes the view's calls on to the agent view context, the agent selection and the agent world,
 * and keeps no state of its own. A relocation zeroes the model counts and begins a load phase,
 * which lasts until gameplay begins.
 */
#include "Game/AgentView/AvAgents.h"

#include "Game/Agent/AgWorld.h"
#include "Game/AgentView/AvContext.h"
#include "Game/AgentView/AvSelect.h"

namespace AgentView {

void CAgents::ViewInit() {
    AgentViewContextGet()->ResetModelCounts();
}

void CAgents::ViewAdvance(float gameStep) {
    AgentViewContextGet()->Advance(gameStep);
}

void CAgents::ViewConnect() {
    AgentViewContextGet()->Start();
}

void CAgents::ViewDisconnect() {
    AgentViewContextGet()->Stop();
}

void CAgents::GetAssetCounts(uint32_t* loaded, uint32_t* total) {
    IAvContext* context = AgentViewContextGet();
    // Either pointer may be null; that count is then skipped.
    if (loaded)
        *loaded = context->GetModelsLoaded();
    if (total)
        *total = context->GetModelsRequested();
}

void CAgents::OnRelocate() {
    IAvContext* context = AgentViewContextGet();
    context->ResetModelCounts();
    context->BeginLoadPhase();
}

void CAgents::OnGameplay() {
    AgentViewContextGet()->EndLoadPhase();
}

void CAgents::SelectAdvance(float gameStep) {
    AgentSelectAdvance(gameStep);
}

void CAgents::SelectSetGameplay(bool on) {
    AgentSelectSetGameplay(on);
}

void CAgents::SelectDisconnect() {
    AgentSelectDisconnect();
}

void CAgents::Clear() {
    AgentWorldStop();
}

void CAgents::Start() {
    AgentWorldStart();
}

// The pointers must not be null. Without a controlled agent nothing is written, so the caller's
// values stay as they were.
bool CAgents::GetControlled(Vec3* facing, Vec3* position, Vec3* velocity) {
    IAgent* agent = AgentGetById(AgentGetControlledId());
    if (!agent)
        return false;
    *facing = agent->GetFacing();
    *position = agent->GetPosition();
    *velocity = agent->GetVelocity();
    return true;
}

}  // namespace AgentView

Agent::IAgents* AgentsGet() {
    // Made on the first call and shared by every caller after it.
    static AgentView::CAgents s_agents;
    return &s_agents;
}
