#pragma once
// The gameplay scene's agent debug manager, as far as it goes: it hands an
// agent debug floater to an agent only when asked (the tests now, the
// panel kit's diagnostics later), one floater per agent under the scene
// frame at a code of its block, on its own layer, and each advance stands
// every floater's button on its agent's head on the screen, taking the
// floaters of agents that went. The scene answers
// GAMEPLAY_MSG_AGENT_DEBUG_MANAGER with it. Client context thread only.

#include "Engine/Frame/FrameCore.h"
#include "Game/Ui/Widgets/AgentStatus/AsFloaterCodes.h"

#include <cstdint>
#include <vector>

class IAgent;

enum : uint32_t {
    // The scene's message: out CAgentDebugManager**.
    GAMEPLAY_MSG_AGENT_DEBUG_MANAGER = 0x10000020,
    GAMEPLAY_AGENT_DEBUG_CHILD_FIRST = 1100037,
    GAMEPLAY_AGENT_DEBUG_CHILD_TERM = 1130037,
    GAMEPLAY_AGENT_DEBUG_LAYER = 700040,
};

namespace Ui::Gameplay {

class CAgentDebugManager {
public:
    // The frame the floaters go under, and its block of codes.
    void OnCreate(uint32_t sceneFrameId, uint32_t firstCode, uint32_t termCode, int32_t layer);
    // Answers the scene's message for it.
    bool OnControlMsg(const FrameMsgHdr& hdr, void* param, void* out);
    // The agent's floater, made when it has none; 0 when the block is full
    // (with an Error line) or without an agent.
    uint32_t Show(IAgent* agent);
    void Hide(const IAgent* agent);
    uint32_t FindFloater(const IAgent* agent) const;
    // Places the floaters over their agents; drops those whose agents went.
    void Advance();

private:
    void Place(uint32_t floater, IAgent* agent);
    void Forget(uint32_t agentId);

    uint32_t m_sceneFrameId = 0;
    int32_t m_layer = 0;
    AgentStatus::CFloaterCodeTable m_codes;
    std::vector<uint32_t> m_shown;  // the agents with floaters, by id
};

}  // namespace Ui::Gameplay
