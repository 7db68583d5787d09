/*
 * Draws up to two pictures at an agent's floater, a marker and a selection ring, chosen from the
 * state of the selection and the controlled character. AgentStatusSelectionFactsOf gathers that
 * state into a plain struct, and the ring and marker functions pick a file from the struct alone,
 * so the choice can be made without a frame. The frame gathers the facts afresh in each paint and
 * invalidates itself on each advance, which is how changes in selection, attitude or range reach
 * the screen. Its agent and world come from the shared floater widget state, filled by control
 * messages.
 */
#include "Game/Ui/Widgets/AgentStatus/AsSelectionStatus.h"

#include "Core/Common/Assert.h"
#include "Core/Common/RefLink.h"
#include "Engine/Controls/CtlInstance.h"
#include "Game/Agent/AgAgent.h"
#include "Game/AgentView/AvSelect.h"
#include "Game/Char/Cli/ChCliCharacter.h"
#include "Game/Char/Cli/ChCliContext.h"
#include "Game/Char/Cli/ChCliPlayer.h"
#include "Game/Char/Cli/ChCliSkillbar.h"
#include "Game/Ui/Services/Common/Common.h"
#include "Game/Ui/Widgets/AgentStatus/AsCommon.h"
#include "Game/Ui/Widgets/AgentStatus/AsFloaterDraw.h"
#include "Game/Ui/Widgets/AgentStatus/AsFloaterWidget.h"

namespace {

constexpr uint32_t SELECTION_LAYER_MARKER = 0, SELECTION_LAYER_RING = 1;
constexpr uint32_t SELECTION_COLOR = 0xFFFFFFFF;
// Indexed by visible attitude: 3 is class 2; 2, 4, 5 and 6 are class 1; the rest are class 0,
// whose marker also depends on range.
constexpr uint32_t SELECTION_ATTITUDE_CLASSES[AGENT_STATUS_VISIBLE_ATTITUDES] = {0, 0, 1, 2, 1, 1, 1, 0, 0, 0};

// The agent must not be null. A controlled character without an agent or skillbar counts as out of
// range.
bool SelectionWithinRange(const CharClient::CCharacter* controlled, IAgent* agent) {
    IAgent* own = controlled->GetAgent();
    const CharClient::CSkillbar* skillbar = controlled->GetSkillbar();
    if (!own || !skillbar)
        return false;
    const Vec3 a = own->GetPosition(), b = agent->GetPosition();
    const float dx = a.x - b.x, dy = a.y - b.y, dz = a.z - b.z;
    const float range = skillbar->GetMaxSkillRange();
    // Compares squares to avoid a root, and the limit itself is in range: an offset of (300, 400,
    // 0) with range 500 gives 250000 <= 250000.
    return dx * dx + dy * dy + dz * dz <= range * range;
}

}  // namespace

uint32_t AgentStatusVisibleAttitudeClass(uint32_t visibleAttitude) {
    return visibleAttitude < AGENT_STATUS_VISIBLE_ATTITUDES ? SELECTION_ATTITUDE_CLASSES[visibleAttitude] : 0;
}

// Selection is the gate: a hovered or locked agent that isn't selected gets no ring. Among
// selected agents, locked or skill target picks the ring pair and hover picks within it.
uint32_t AgentStatusSelectionRing(const SelectionStatusFacts& f) {
    if (!f.selected || f.agentTypeExcluded)
        return AGENT_STATUS_SELECTION_NO_FILE;
    if (f.lockedOrSkillTarget)
        return f.hovered ? AGENT_STATUS_RING_LOCKED_HOVER : AGENT_STATUS_RING_LOCKED;
    return f.hovered ? AGENT_STATUS_RING_HOVER : AGENT_STATUS_RING;
}

uint32_t AgentStatusSelectionMarker(const SelectionStatusFacts& f) {
    if (!f.hasControlled)
        return AGENT_STATUS_SELECTION_NO_FILE;
    // Comes before the ring test, so the player's own agent has its marker whether or not it is
    // selected.
    if (f.controlledPlayerAgent)
        return AGENT_STATUS_MARKER_OWN;
    // Asking for the ring reuses its selected and excluded-type tests, so this marker can't appear
    // without a ring. A selected agent that is neither locked nor the skill target has a ring and
    // no marker.
    if (AgentStatusSelectionRing(f) == AGENT_STATUS_SELECTION_NO_FILE || !f.lockedOrSkillTarget)
        return AGENT_STATUS_SELECTION_NO_FILE;
    // Must precede the attitude cases: a gadget's attitude is left at 0 in the facts, which would
    // otherwise read as class 0 and give a range marker.
    if (f.gadget)
        return AGENT_STATUS_MARKER_GADGET;
    // Caught here because AgentStatusVisibleAttitudeClass quietly turns an unknown attitude into
    // class 0.
    if (f.visibleAttitude >= AGENT_STATUS_VISIBLE_ATTITUDES) {
        ASSERT_ALWAYS("No valid case for switch variable 'visibleAttitude'");
        return AGENT_STATUS_MARKER_GADGET;
    }
    switch (AgentStatusVisibleAttitudeClass(f.visibleAttitude)) {
        case 0: return f.withinRange ? AGENT_STATUS_MARKER_IN_RANGE : AGENT_STATUS_MARKER_OUT_OF_RANGE;
        case 1: return AGENT_STATUS_MARKER_CLASS_1;
        default: return AGENT_STATUS_MARKER_CLASS_2;
    }
}

bool AgentStatusIsControlledPlayerAgent(const IAgent* agent) {
    CharClient::CPlayer* player = CharClientContext()->GetControlledPlayer();
    const CharClient::CCharacter* character = player ? player->GetControlledCharacter() : nullptr;
    return agent && character && character->GetAgent() == agent;
}

bool AgentStatusIsLockedOrSkillTarget(const IAgent* agent, IAgentSelection* selection) {
    return agent && selection &&
           (selection->GetLockedSelection() == agent || selection->GetSkillTargetSelection() == agent);
}

SelectionStatusFacts AgentStatusSelectionFactsOf(IAgent* agent, IAgentSelection* selection) {
    // Starts with everything false or zero, so a null agent yields neither ring nor marker, and a
    // missing selection reads as not selected.
    SelectionStatusFacts f = {};
    if (!agent)
        return f;
    if (selection) {
        f.selected = selection->GetSelection() == agent;
        f.hovered = selection->GetHoverSelection() == agent;
    }
    f.lockedOrSkillTarget = AgentStatusIsLockedOrSkillTarget(agent, selection);
    const uint32_t type = agent->GetType();
    f.agentTypeExcluded = type == AGENT_TYPE_ITEM;
    f.gadget = type == AGENT_TYPE_GADGET || type == AGENT_TYPE_GADGET_ATTACK_TARGET;
    const CharClient::CCharacter* controlled = AgentStatusControlledCharacter();
    f.hasControlled = controlled != nullptr;
    f.controlledPlayerAgent = AgentStatusIsControlledPlayerAgent(agent);
    // Attitude and range are relative to the controlled character, so they keep their zero values
    // without one.
    if (controlled && !f.gadget) {
        f.visibleAttitude = controlled->GetVisibleAttitudeToward(agent);
        f.withinRange = SelectionWithinRange(controlled, agent);
    }
    return f;
}

namespace Ui::AgentStatus {

// The frame's public interface: it has no operations of its own.
class ISelectionStatusFrame {
protected:
    // Protected and not virtual: the frame can't be deleted through this interface.
    ~ISelectionStatusFrame() = default;
};

class CSelectionStatusFrame final : public TFrame<CSelectionStatusFrame, ISelectionStatusFrame> {
public:
    void OnCreate(const void*) { FrameRegisterMsg(ThisFrame(), FRAME_MSG_ADVANCE); }

    void OnControlMsg(const FrameMsgHdr& hdr, void* param, void*) {
        // Handled before the shared widget handler, which gets the remaining control messages. A
        // null param puts the offset back to 0.
        if (hdr.msgId == AGENT_STATUS_SELECTION_MSG_BOB) {
            SetBob(param ? *static_cast<const float*>(param) : 0.0f);
            return;
        }
        AgentStatusFloaterWidgetMsg(ThisFrame(), &m_state, hdr, param);
    }

    // The facts are read while painting and nothing here reports their changes, so a repaint is
    // requested on each advance.
    void OnMsg(TCtlMsg<FRAME_MSG_ADVANCE>, const FrameMsgHdr&, void*, void*) { FrameInvalidate(ThisFrame()); }

    void OnMsg(TCtlMsg<FRAME_MSG_GET_NATIVE_SIZE>, const FrameMsgHdr&, void* param, void*) {
        auto* msg = static_cast<FrameNativeSizeMsg*>(param);
        msg->answer[0] = AGENT_STATUS_SELECTION_NATIVE_SIZE.x;
        msg->answer[1] = AGENT_STATUS_SELECTION_NATIVE_SIZE.y;
    }

    void OnMsg(TCtlMsg<FRAME_MSG_PAINT>, const FrameMsgHdr&, void* param, void*) {
        IAgent* agent = m_state.agent.Get();
        const auto* paint = static_cast<const FramePaintMsg*>(param);
        if (!agent || !paint)
            return;
        // The bob is added to both y edges, which moves the picture without stretching it. The
        // rectangle is then widened from the visible part of the picture to the whole picture.
        const FrameRect quad = UiImageRectForSubRect({paint->x0, paint->y0 + m_bob, paint->x1, paint->y1 + m_bob},
                                                     AGENT_STATUS_SELECTION_PICTURE_SIZE,
                                                     AGENT_STATUS_SELECTION_PICTURE_RECT);
        // Gathered once for both draws, so marker and ring agree within a paint.
        const SelectionStatusFacts facts = AgentStatusSelectionFactsOf(agent, AgentSelectionContextGet());
        Draw(SELECTION_LAYER_MARKER, quad, AgentStatusSelectionMarker(facts), agent->GetPosition());
        Draw(SELECTION_LAYER_RING, quad, AgentStatusSelectionRing(facts), agent->GetPosition());
    }

private:
    void SetBob(float bob) {
        if (bob != m_bob) {
            m_bob = bob;
            FrameInvalidate(ThisFrame());
        }
    }
    void Draw(uint32_t layer, const FrameRect& quad, uint32_t fileId, const Vec3& at) const {
        // The choosers return this value for no picture, so it must not reach the draw call as a
        // file id.
        if (fileId != AGENT_STATUS_SELECTION_NO_FILE)
            FloaterDrawQuad(ThisFrame(), layer, quad, SELECTION_COLOR, fileId, AGENT_STATUS_SELECTION_PICTURE_SIZE,
                            at, m_state.world);
    }

    // Written by AgentStatusFloaterWidgetMsg; painting takes the agent and the world from it and
    // draws nothing while the agent is null.
    FloaterWidgetAgent m_state;
    float m_bob = 0;
};

}  // namespace Ui::AgentStatus

void AgentStatusSelectionStatusProc(const FrameMsgHdr* hdr, void* param, void* out) {
    Ui::AgentStatus::CSelectionStatusFrame::FrameProc(hdr, param, out);
}
