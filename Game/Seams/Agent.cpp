#include "Game/Seams/Agent.h"

#include "Game/Agent/AgWorld.h"

Agent::IWorldView* WorldViewGet() {
    static CSeamWorldView s_worldView;
    return &s_worldView;
}

Agent::IAgents* AgentsGet() {
    static CSeamAgents s_agents;
    return &s_agents;
}

void CSeamAgents::Clear() {
    AgentWorldStop();
}

void CSeamAgents::Start() {
    AgentWorldStart();
}

bool CSeamAgents::GetControlled(Vec3* facing, Vec3* position, Vec3* velocity) {
    IAgent* agent = AgentGetById(AgentGetControlledId());
    if (!agent)
        return false;
    *facing = agent->GetFacing();
    *position = agent->GetPosition();
    *velocity = agent->GetVelocity();
    return true;
}
