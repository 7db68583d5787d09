#include "Game/Seams/Agent.h"

Agent::IWorldView* WorldViewGet() {
    static CSeamWorldView s_worldView;
    return &s_worldView;
}

Agent::IAgents* AgentsGet() {
    static CSeamAgents s_agents;
    return &s_agents;
}
