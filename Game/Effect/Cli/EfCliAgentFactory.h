#pragma once
// The factory of effect agents (agent type 5): the server creates an effect
// in the world by creating a keyframed agent with a 13-byte block, and the
// factory turns that agent into an effect bound to it. The client object
// it hands the agent layer forwards the agent's moves and its removal to
// the effect while the effect lives, and releases itself when the agent
// lets it go. Client context thread only.

#include "Game/Agent/AgAgent.h"

namespace EffectClient {

class CEffectAgentFactory final : public IAgentFactoryNotify {
public:
    // Null for an agent that is not keyframed, a block of the wrong size or
    // an unknown definition (each an Error line: the server sent it), and
    // without an effect context (asserted).
    IAgentNotify* Create(IAgent* agent, const AgentBehavior& behavior) override;
};

}  // namespace EffectClient
