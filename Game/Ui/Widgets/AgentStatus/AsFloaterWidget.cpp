/*
 * Handles the state that small agent widgets share. The message handler stores the agent or the
 * world flag and invalidates the frame when the value differs, while the listener class ties an
 * object's life to its combat tracker registration.
 */
#include "Game/Ui/Widgets/AgentStatus/AsFloaterWidget.h"

#include "Core/Common/Assert.h"
#include "Engine/Frame/FrameContent.h"
#include "Engine/Frame/FrameMsg.h"
#include "Game/Ui/Widgets/AgentStatus/AsCommon.h"

void AgentStatusFloaterWidgetMsg(uint32_t frameId, FloaterWidgetAgent* state, const FrameMsgHdr& hdr, void* param) {
    switch (hdr.msgId) {
        case AGENT_STATUS_FLOATER_WIDGET_MSG_SET_AGENT:
            // The pointer arrives untyped, so a sender must pass an IAgent* itself; setting the
            // same agent again costs no layout or redraw.
            if (state->agent.Get() != param) {
                state->agent.Set(static_cast<IAgent*>(param));
                FrameInvalidateNativeSize(frameId);
                FrameInvalidate(frameId);
            }
            return;
        case AGENT_STATUS_FLOATER_WIDGET_MSG_WORLD_MODE: {
            const bool world = param != nullptr;
            if (world != state->world) {
                state->world = world;
                FrameInvalidate(frameId);
            }
            return;
        }
        default:
            AgentStatusAssertUnknownMsg(hdr);
    }
}

namespace Ui::AgentStatus {

CAgentStatusTrackerListener::CAgentStatusTrackerListener() {
    UiCombatTracker()->AddNotify(this);
    m_combatTrackerIsRegistered = true;
}

CAgentStatusTrackerListener::~CAgentStatusTrackerListener() {
    // After a tracker shutdown the flag is false, so destruction does not remove the listener a
    // second time.
    if (m_combatTrackerIsRegistered)
        UiCombatTracker()->RemoveNotify(this);
}

void CAgentStatusTrackerListener::OnTrackerShutdown() {
    ASSERTMSG(m_combatTrackerIsRegistered, "m_combatTrackerIsRegistered");
    if (!m_combatTrackerIsRegistered)
        return;
    UiCombatTracker()->RemoveNotify(this);
    m_combatTrackerIsRegistered = false;
}

}  // namespace Ui::AgentStatus
