#pragma once
// What the small widgets over an agent share (the health bar, the
// selection ring): the agent they show, held weakly, and the world-mode
// flag, set by their two messages; and their listening to the combat
// tracker from their construction until it shuts down. Client context
// thread only.

#include "Core/Common/RefLink.h"
#include "Engine/Frame/FrameCore.h"
#include "Game/Agent/AgAgent.h"
#include "Game/Ui/Services/CombatTracker/CombatTracker.h"

#include <cstdint>

enum : uint32_t {
    AGENT_STATUS_FLOATER_WIDGET_MSG_SET_AGENT = 72,   // IAgent*, null for none
    AGENT_STATUS_FLOATER_WIDGET_MSG_WORLD_MODE = 73,  // the flag as the pointer value (null: off)
};

struct FloaterWidgetAgent {
    TAgentRef agent;
    bool world = false;
};

// Answers the two messages (a change redraws the frame; another agent
// also makes its natural size again); any other own message asserts.
void AgentStatusFloaterWidgetMsg(uint32_t frameId, FloaterWidgetAgent* state, const FrameMsgHdr& hdr, void* param);

namespace Ui::AgentStatus {

// Listens to the combat tracker from its construction until the tracker
// shuts down or the object goes.
class CAgentStatusTrackerListener : public ICombatTrackerNotify {
public:
    CAgentStatusTrackerListener();
    ~CAgentStatusTrackerListener();
    CAgentStatusTrackerListener(const CAgentStatusTrackerListener&) = delete;
    CAgentStatusTrackerListener& operator=(const CAgentStatusTrackerListener&) = delete;

    // Leaves the tracker; the object stays.
    void OnTrackerShutdown() override;
    bool IsTrackerRegistered() const { return m_combatTrackerIsRegistered; }

private:
    bool m_combatTrackerIsRegistered = false;
};

}  // namespace Ui::AgentStatus
