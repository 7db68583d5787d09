/*
 * Keeps one floating marker frame per attack-target agent and draws it while that target's flag is
 * set. The manager fills its set from the agent view in Init, then follows the created and
 * destroyed notifications; each marker is filed under its agent's id, and the frame itself holds
 * the agent, which the manager reads back by message. PositionChild projects the agent's anchor,
 * turns the depth into scale, place and visibility through the free layout functions, and applies
 * them to the frame. Painting is separate: the frame looks up its attack target again on each
 * paint. Init has to succeed before AddMarker can make anything.
 */
#include "Game/Ui/Widgets/AgentStatus/AsPropBossTarget.h"

#include "Core/Collections/Array.h"
#include "Core/Common/Assert.h"
#include "Core/Common/RefLink.h"
#include "Engine/Controls/CtlInstance.h"
#include "Game/Agent/AgAgent.h"
#include "Game/AgentView/AvSelect.h"
#include "Game/AgentView/AvVisual.h"
#include "Game/Gadget/Cli/GdCliContext.h"
#include "Game/Ui/Widgets/AgentStatus/AsCommon.h"
#include "Game/Ui/Widgets/AgentStatus/AsFloater.h"
#include "Game/Ui/Widgets/AgentStatus/AsFloaterDraw.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr float PROP_BOSS_TARGET_FULL_DEPTH = 1000.0f;
constexpr float PROP_BOSS_TARGET_LIFT = 32.0f;
constexpr uint32_t PROP_BOSS_TARGET_LAYER = 0;
constexpr uint32_t PROP_BOSS_TARGET_COLOR = 0xFFFFFFFF;

// Compares raw pointers, so a null agent would match an empty selection; the paint handler returns
// on a null agent before it gets here. Without a selection context nothing is focused.
bool PropBossTargetIsFocus(const IAgent* agent) {
    IAgentSelection* selection = AgentSelectionContextGet();
    return selection && (selection->GetSelection() == agent || selection->GetHoverSelection() == agent);
}

// Where the agent view shows the attack target.
Vec3 PropBossTargetPoint(GadgetClient::IGadgetAttackTarget* attackTarget) {
    Vec3 at = {0, 0, 0};
    attackTarget->GetVisualPosition(&at);
    return at;
}

// The manager keeps no agent pointer of its own, so it asks the frame, which writes through the
// out pointer. The result stays null when the frame has no agent, and callers must handle that
// after the assert.
IAgent* PropBossTargetAgentOf(uint32_t marker) {
    IAgent* agent = nullptr;
    FrameSendMsg(marker, PROP_BOSS_TARGET_MSG_GET_AGENT, nullptr, &agent);
    ASSERTMSG(agent, "agent");
    return agent;
}

}  // namespace

// The clamp keeps the result between 1 and 2: depth 250 gives 2 - 0.25 = 1.75, and a negative
// depth behind the view plane counts as 0 and gives 2.
float AgentStatusPropBossTargetScale(float depth) {
    return 2 - std::clamp(depth / PROP_BOSS_TARGET_FULL_DEPTH, 0.0f, 1.0f);
}

PropBossTargetLayout AgentStatusPropBossTargetLayout(Vec2 unitScreen, float depth, const FrameRect& screenRect,
                                                     Vec2 nativeSize) {
    PropBossTargetLayout layout = {};
    // The absolute value hides markers far behind the view plane as well as far in front; exactly
    // 5000 is already hidden. Position and size are still computed for a hidden marker.
    layout.shown = std::fabs(depth) < PROP_BOSS_TARGET_HIDE_DEPTH;
    const Vec2 point = AgentStatusFloaterToRect(AgentStatusFloaterPin(unitScreen, depth), screenRect);
    const float scale = AgentStatusPropBossTargetScale(depth);
    layout.size = {nativeSize.x * scale, nativeSize.y * scale};
    // Position is the lower left corner and y grows upwards. At depth 500 the scale is 1.5, so a
    // 128 marker becomes 192 wide, starts 96 left of the point and sits 48 above it.
    layout.position = {point.x - layout.size.x / 2, point.y + PROP_BOSS_TARGET_LIFT * scale};
    return layout;
}

uint32_t AgentStatusPropBossTargetArt(bool focused) {
    return focused ? PROP_BOSS_TARGET_ART_FOCUSED : PROP_BOSS_TARGET_ART;
}

bool AgentShouldHavePropBossTarget(const IAgent* agent) {
    return agent && agent->GetType() == AGENT_TYPE_GADGET_ATTACK_TARGET;
}

namespace Ui::AgentStatus {

// --- One marker ---

class CPropBossTargetFrame final : public TCtlInstance<CPropBossTargetFrame> {
public:
    void OnControlMsg(const FrameMsgHdr& hdr, void* param, void* out) {
        switch (hdr.msgId) {
            case PROP_BOSS_TARGET_MSG_SET_AGENT: SetAgent(static_cast<IAgent*>(param)); return;
            case PROP_BOSS_TARGET_MSG_GET_AGENT:
                ASSERTMSG(out, "agent");
                // The check repeats the assert's condition because execution can go on after a
                // failed assert.
                if (out)
                    *static_cast<IAgent**>(out) = m_agent.Get();
                return;
            default:
                AgentStatusAssertUnknownMsg(hdr);
        }
    }

    void OnMsg(TCtlMsg<FRAME_MSG_GET_NATIVE_SIZE>, const FrameMsgHdr&, void* param, void*) {
        auto* msg = static_cast<FrameNativeSizeMsg*>(param);
        msg->answer[0] = msg->answer[1] = PROP_BOSS_TARGET_SIZE;
    }

    void OnMsg(TCtlMsg<FRAME_MSG_PAINT>, const FrameMsgHdr&, void* param, void*) {
        const auto* paint = static_cast<const FramePaintMsg*>(param);
        IAgent* agent = m_agent.Get();
        if (!paint || !agent)
            return;
        // Looked up at each paint and not stored, so a target that has gone or changed its flag is
        // noticed the next time the frame paints.
        GadgetClient::IGadgetAttackTarget* attackTarget = GdCliAttackTargetOf(agent);
        ASSERTMSG(attackTarget, "attackTarget");
        if (!attackTarget || !attackTarget->IsFlagSet())
            return;
        FloaterDrawDepthQuad(ThisFrame(), PROP_BOSS_TARGET_LAYER, {paint->x0, paint->y0, paint->x1, paint->y1},
                             PROP_BOSS_TARGET_COLOR, AgentStatusPropBossTargetArt(PropBossTargetIsFocus(agent)),
                             {PROP_BOSS_TARGET_SIZE, PROP_BOSS_TARGET_SIZE},
                             PropBossTargetPoint(attackTarget), 0);
    }

private:
    // Setting the same agent again is a no-op, which spares a needless layout and repaint.
    void SetAgent(IAgent* agent) {
        if (agent == m_agent.Get())
            return;
        m_agent.Set(agent);
        FrameInvalidateNativeSize(ThisFrame());
        FrameInvalidate(ThisFrame());
    }

    TAgentRef m_agent;
};

// --- The manager ---

CPropBossTargetManager::~CPropBossTargetManager() {
    // Null when Init never ran or returned early; then this object was not registered and there is
    // nothing to take back.
    if (m_agentView)
        m_agentView->RemoveNotify(this);
}

void CPropBossTargetManager::Init(uint32_t frameId, uint32_t firstCode, uint32_t termCode) {
    // Start comes first because AddMarker refuses to work without a manager frame. When it returns
    // false, Init leaves before touching the agent view, so no second registration is made.
    if (!m_markers.Start(frameId, firstCode, termCode))
        return;
    IAvContext* agentView = AgentViewContextGet();
    TFArray<AgentView::IAvBase*> visuals;
    agentView->GetAvAgents(&visuals);
    for (AgentView::IAvBase* visual : visuals) {
        ASSERTMSG(visual, "*curr");
        IAgent* agent = visual ? visual->GetAgent() : nullptr;
        ASSERTMSG(!visual || agent, "agent");
        // Filtered here because the view lists agents of other types too, and AddMarker asserts on
        // those.
        if (AgentShouldHavePropBossTarget(agent))
            AddMarker(agent);
    }
    ASSERTMSG(!m_agentView, "!m_agentView");
    m_agentView = agentView;
    // Targets already in view were handled by the loop above; from here on, new ones arrive
    // through OnAvAttackTargetCreated.
    m_agentView->AddNotify(this);
}

uint32_t CPropBossTargetManager::FindMarker(const IAgent* agent) const {
    return agent ? m_markers.Find(agent->GetAgentId()) : 0;
}

bool CPropBossTargetManager::AddMarker(IAgent* agent) {
    ASSERTMSG(agent, "agent");
    ASSERTMSG(AgentShouldHavePropBossTarget(agent), "AgentShouldHavePropBossTarget(agent)");
    // Refuses before Init, for a null or wrong agent, and for an agent that already has a marker.
    // A duplicate is refused without an assert, so an agent met twice is harmless.
    if (!m_markers.ManagerFrame() || !AgentShouldHavePropBossTarget(agent) || FindMarker(agent))
        return false;
    // Gives 0 when the code range is used up, which is an ordinary refusal here and raises no
    // assert in this method.
    const uint32_t marker = m_markers.Make(agent->GetAgentId(), AgentStatusPropBossTargetProc, "Prop-boss targets");
    if (!marker)
        return false;
    // The new frame knows no agent until this message arrives; without it the frame would paint
    // nothing and PositionChild would skip it.
    FrameSendMsg(marker, PROP_BOSS_TARGET_MSG_SET_AGENT, agent, nullptr);
    return true;
}

void CPropBossTargetManager::RemoveMarker(const IAgent* agent) {
    ASSERTMSG(agent, "agent");
    if (agent)
        m_markers.Remove(agent->GetAgentId());
}

void CPropBossTargetManager::OnAvAttackTargetCreated(IAvGadgetAttackTarget* attackTarget) {
    IAgent* agent = attackTarget ? attackTarget->GetAgent() : nullptr;
    ASSERTMSG(agent, "agent");
    if (AgentShouldHavePropBossTarget(agent))
        AddMarker(agent);
}

void CPropBossTargetManager::OnAvAttackTargetDestroyed(IAvGadgetAttackTarget* attackTarget) {
    if (IAgent* agent = attackTarget ? attackTarget->GetAgent() : nullptr)
        RemoveMarker(agent);
}

bool CPropBossTargetManager::OwnsChild(uint32_t childFrameId) const { return m_markers.Owns(childFrameId); }

Vec3 CPropBossTargetManager::GetChildAnchor(uint32_t childFrameId) const {
    ASSERTMSG(childFrameId, "childFrameId");
    ASSERTMSG(OwnsChild(childFrameId), "OwnsChild(childFrameId)");
    // Ownership is tested before the message goes out, since the message number only has this
    // meaning for marker frames.
    IAgent* attackTarget = OwnsChild(childFrameId) ? PropBossTargetAgentOf(childFrameId) : nullptr;
    ASSERTMSG(attackTarget, "attackTarget");
    if (!attackTarget)
        return {0, 0, 0};
    ASSERTMSG(attackTarget->GetType() == AGENT_TYPE_GADGET_ATTACK_TARGET,
              "attackTarget->GetType() == AGENT_TYPE_GADGET_ATTACK_TARGET");
    // The visual's marker point; the agent's place while it has no visual.
    AgentView::IAvBase* visual = AgentViewFindAvAgent(attackTarget);
    return visual ? visual->GetTargetPoint() : attackTarget->GetPosition();
}

void CPropBossTargetManager::PositionChild(uint32_t childFrameId, const FrameRect& screenRect, const FrameRect&) {
    ASSERTMSG(OwnsChild(childFrameId), "OwnsChild(childFrameId)");
    // Checked before projecting, because GetChildAnchor falls back to the world origin without an
    // agent and the marker would be placed there.
    if (!OwnsChild(childFrameId) || !PropBossTargetAgentOf(childFrameId))
        return;
    Vec2 unit;
    float depth = 0;
    // When the point can't be projected, the marker keeps its present visibility, place and size.
    if (!m_world || !m_world->Project(GetChildAnchor(childFrameId), &unit, &depth))
        return;
    // Scaling starts from the native size and not the current one, so repeated calls don't
    // compound the scale.
    const PropBossTargetLayout layout =
        AgentStatusPropBossTargetLayout(unit, depth, screenRect, FrameGetNativeSize(childFrameId));
    FrameShow(childFrameId, layout.shown);
    if (layout.shown)
        FrameSetPosAndSize(childFrameId, layout.position, layout.size);
}

}  // namespace Ui::AgentStatus

void AgentStatusPropBossTargetProc(const FrameMsgHdr* hdr, void* param, void* out) {
    Ui::AgentStatus::CPropBossTargetFrame::FrameProc(hdr, param, out);
}
