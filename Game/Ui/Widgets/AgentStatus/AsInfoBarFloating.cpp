#include "Game/Ui/Widgets/AgentStatus/AsInfoBarFloating.h"

#include "Core/Collections/Array.h"
#include "Core/Common/Assert.h"
#include "Core/Common/RefLink.h"
#include "Engine/Controls/CtlInstance.h"
#include "Game/Agent/AgAgent.h"
#include "Game/AgentView/AvSelect.h"
#include "Game/AgentView/AvVisual.h"
#include "Game/Char/Cli/ChCliCharacter.h"
#include "Game/Char/Cli/ChCliHealth.h"
#include "Game/Pref/Pref.h"
#include "Game/Ui/Widgets/AgentStatus/AsCommon.h"
#include "Game/Ui/Widgets/AgentStatus/AsFloater.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr float INFO_BAR_FAR_PLATE = 3500, INFO_BAR_NEAR_PLATE = 3200;
constexpr float INFO_BAR_FAR_ITEM = 575, INFO_BAR_NEAR_ITEM = 500;
constexpr float INFO_BAR_UNFOCUSED = 0.7f;
constexpr float INFO_BAR_DAMAGED_OPPOSED = 0.9f;
constexpr float INFO_BAR_BAR_SMOOTH = 0.05f;
constexpr float INFO_BAR_PLATE_SMOOTH = 0.025f;
constexpr uint32_t INFO_BAR_PREF_SHOW_OPPOSED = 41, INFO_BAR_PREF_SHOW_PLAYERS = 42, INFO_BAR_PREF_SHOW_FRIENDLY = 43;

float InfoBarDistance(const Vec3& a, const Vec3& b) {
    const float dx = a.x - b.x, dy = a.y - b.y, dz = a.z - b.z;
    return std::sqrt(dx * dx + dy * dy + dz * dz);
}

// The distance from the controlled character's agent, when there is one.
bool InfoBarDistanceFromControlled(IAgent* agent, float* distance) {
    const CharClient::CCharacter* controlled = AgentStatusControlledCharacter();
    IAgent* own = controlled ? controlled->GetAgent() : nullptr;
    if (!own || !agent)
        return false;
    *distance = InfoBarDistance(own->GetPosition(), agent->GetPosition());
    return true;
}

// The fade of plates, and of the bars of our own, by distance.
float InfoBarFarFade(float distance) {
    return AgentStatusInfoBarDistanceFade(distance, INFO_BAR_FAR_PLATE, INFO_BAR_NEAR_PLATE);
}

bool InfoBarIsFocus(const IAgent* agent) {
    IAgentSelection* selection = AgentSelectionContextGet();
    return selection && agent && (selection->GetSelection() == agent || selection->GetHoverSelection() == agent);
}

bool InfoBarIsInteraction(const IAgent* agent) {
    IAgentSelection* selection = AgentSelectionContextGet();
    return selection && agent && selection->GetInteractionSelection() == agent;
}

}  // namespace

float AgentStatusInfoBarDistanceFade(float distance, float farDistance, float nearDistance) {
    if (farDistance == nearDistance)
        return distance >= nearDistance ? 1.0f : 0.0f;
    return std::clamp((distance - farDistance) / (nearDistance - farDistance), 0.0f, 1.0f);
}

InfoBarTargets AgentStatusInfoBarCharacterTargets(const InfoBarCharacterFacts& f) {
    if (f.downedBar)
        return {0, INFO_BAR_BAR_SMOOTH, 0, INFO_BAR_PLATE_SMOOTH, false, false};
    if (f.controlledPlayerAgent)
        return {1, INFO_BAR_BAR_SMOOTH, 1, INFO_BAR_PLATE_SMOOTH, false, false};
    if (f.controlledCharacterAgent)
        return {0, INFO_BAR_BAR_SMOOTH, 0, INFO_BAR_PLATE_SMOOTH, true, false};
    const bool opposed = f.attitude == 1 || f.attitude == 2;
    const bool calm = f.attitude == 0 || f.attitude == 3;
    const bool close = f.hasDistance && f.distance <= INFO_BAR_CLOSE_DISTANCE;
    const bool damagedOpposed = opposed && f.healthBelowMax && close;
    const bool friendlyNpc = !f.playerCharacter && calm;
    const bool plateWanted = f.ours || (opposed && f.showOpposed) || (friendlyNpc && f.showFriendly) ||
                             (f.playerCharacter && f.showPlayers);
    const float plateFade = f.hasDistance ? InfoBarFarFade(f.distance) : 0;
    float plate = std::max(f.focus ? 1.0f : 0.0f, plateWanted ? plateFade : 0.0f);
    if (!f.focus)
        plate *= INFO_BAR_UNFOCUSED;
    float bar = 0;
    if (f.focus || f.ours || damagedOpposed) {
        bar = f.ours && f.hasDistance ? InfoBarFarFade(f.distance) : 1.0f;
        if (!f.focus) {
            bar *= INFO_BAR_UNFOCUSED;
            if (damagedOpposed)
                bar *= INFO_BAR_DAMAGED_OPPOSED;
        }
    }
    return {bar, INFO_BAR_BAR_SMOOTH, plate, INFO_BAR_PLATE_SMOOTH, false, false};
}

float AgentStatusInfoBarItemPlateTarget(bool focus, bool hasDistance, float distance) {
    if (focus)
        return 1;
    if (!hasDistance)
        return 0;
    return AgentStatusInfoBarDistanceFade(distance, INFO_BAR_FAR_ITEM, INFO_BAR_NEAR_ITEM) * INFO_BAR_UNFOCUSED;
}

namespace Ui::AgentStatus {

// --- One bar ---

class IInfoBarFloatingFrame {
protected:
    ~IInfoBarFloatingFrame() = default;
};

class CInfoBarFloatingFrame final : public TFrame<CInfoBarFloatingFrame, IInfoBarFloatingFrame> {
public:
    void OnControlMsg(const FrameMsgHdr& hdr, void* param, void* out) {
        switch (hdr.msgId) {
            case INFO_BAR_MSG_GET_AGENT:
                ASSERTMSG(out, "agent");
                if (out)
                    *static_cast<IAgent**>(out) = m_agent.Get();
                return;
            case INFO_BAR_MSG_SHOULD_BE_SHOWN:
                ASSERTMSG(out, "shouldBeShown");
                if (out)
                    *static_cast<bool*>(out) = ShouldBeShown();
                return;
            case INFO_BAR_MSG_SET_AGENT:
                SetAgent(static_cast<IAgent*>(param));
                return;
            default:
                if (hdr.msgId >= FRAME_MSG_EX)
                    ASSERT_ALWAYS("No valid case for switch variable 'hdr.msgId'");
        }
    }

    void OnMsg(TCtlMsg<FRAME_MSG_ADVANCE>, const FrameMsgHdr&, void* param, void*) {
        const auto* advance = static_cast<const FrameAdvanceMsg*>(param);
        if (!advance)
            return;
        ApplyTargets();
        MathSmoothDamp(&m_bar, advance->elapsed);
        MathSmoothDamp(&m_plate, advance->elapsed);
        if (std::fabs(m_plate.value - m_plate.target) > PLATE_SETTLED)
            FrameInvalidateLayout(ThisFrame());
    }

    const MathSmoothDampState& Bar() const { return m_bar; }
    const MathSmoothDampState& Plate() const { return m_plate; }

private:
    void SetAgent(IAgent* agent) {
        if (agent == m_agent.Get())
            return;
        m_agent.Set(agent);
        FrameInvalidateNativeSize(ThisFrame());
        FrameInvalidateLayout(ThisFrame());
    }
    bool ShouldBeShown() const {
        return m_bar.value >= INFO_BAR_VISIBLE_OPACITY || m_plate.value >= INFO_BAR_VISIBLE_OPACITY ||
               InfoBarIsFocus(m_agent.Get());
    }

    void ApplyTargets() {
        IAgent* agent = m_agent.Get();
        if (!agent)
            return;
        float distance = 0;
        const bool hasDistance = InfoBarDistanceFromControlled(agent, &distance);
        const bool focus = InfoBarIsFocus(agent);
        switch (agent->GetType()) {
            case AGENT_TYPE_CHAR: ApplyCharacter(agent, hasDistance, distance, focus); return;
            case AGENT_TYPE_ITEM:
                m_plate.target =
                    AgentStatusInfoBarItemPlateTarget(focus || InfoBarIsInteraction(agent), hasDistance, distance);
                return;
            default:
                // Gadgets: shown while in focus (their kinds and flags come
                // with the gadget client).
                m_bar.target = m_plate.target = focus ? 1.0f : 0.0f;
                return;
        }
    }
    void ApplyCharacter(IAgent* agent, bool hasDistance, float distance, bool focus) {
        const CharClient::CCharacter* character = AgentStatusCharacterOf(agent);
        if (!character)
            return;
        const CharClient::CHealth* health = character->GetHealth();
        const bool controlled = AgentStatusIsControlledAgent(agent);
        InfoBarCharacterFacts facts = {};
        facts.attitude = character->GetAttitudeTowardControlled();
        facts.healthBelowMax = health && health->GetHealth() < health->GetHealthMax();
        facts.hasDistance = hasDistance;
        facts.distance = distance;
        facts.playerCharacter = character->IsPlayer();
        // Another player counts as ours through the party, which comes later.
        facts.ours = (controlled || !facts.playerCharacter) && AgentStatusIsControlledOrOwnedAgent(agent);
        facts.focus = focus;
        facts.controlledPlayerAgent = controlled;
        facts.controlledCharacterAgent = controlled;
        facts.showOpposed = PrefGetFlag(INFO_BAR_PREF_SHOW_OPPOSED) != 0;
        facts.showPlayers = PrefGetFlag(INFO_BAR_PREF_SHOW_PLAYERS) != 0;
        facts.showFriendly = PrefGetFlag(INFO_BAR_PREF_SHOW_FRIENDLY) != 0;
        const InfoBarTargets targets = AgentStatusInfoBarCharacterTargets(facts);
        if (targets.keep)
            return;
        m_bar.target = targets.bar;
        m_bar.smoothTime = targets.barSmooth;
        m_plate.target = targets.plate;
        m_plate.smoothTime = targets.plateSmooth;
        if (targets.stopBar)
            m_bar.value = m_bar.velocity = 0;
    }

    static constexpr float PLATE_SETTLED = 0.06f;

    TAgentRef m_agent;
    MathSmoothDampState m_bar = {INFO_BAR_BAR_SMOOTH, 0, 0, 0};
    MathSmoothDampState m_plate = {INFO_BAR_PLATE_SMOOTH, 0, 0, 0};
};

// --- The manager ---

CInfoBarFloatingManager::~CInfoBarFloatingManager() {
    if (m_agentView)
        m_agentView->RemoveNotify(this);
}

void CInfoBarFloatingManager::Init(uint32_t floaterFrameId, uint32_t firstCode, uint32_t termCode, uint32_t timerId) {
    ASSERTMSG(!m_floaterManagerFrameId, "!m_floaterManagerFrameId");
    ASSERTMSG(floaterFrameId, "floaterManagerFrameId");
    if (m_floaterManagerFrameId || !floaterFrameId)
        return;
    m_floaterManagerFrameId = floaterFrameId;
    m_codes.Init(firstCode, termCode);
    m_timerId = timerId;
    Scan();
    ASSERTMSG(!m_agentView, "!m_agentView");
    m_agentView = AgentViewContextGet();
    if (m_agentView)
        m_agentView->AddNotify(this);
    FrameSetTimer(m_floaterManagerFrameId, m_timerId, INFO_BAR_RESCAN_SECONDS);
}

bool CInfoBarFloatingManager::AgentShouldHaveInfoBar(const IAgent* agent) {
    ASSERTMSG(agent, "agent");
    if (!agent)
        return false;
    const uint32_t type = agent->GetType();
    return type == AGENT_TYPE_CHAR || type == AGENT_TYPE_ITEM || type == AGENT_TYPE_GADGET;
}

bool CInfoBarFloatingManager::GetChildCode(const IAgent* agent, uint32_t* code) const {
    return agent && m_codes.Find(agent->GetAgentId(), code);
}

bool CInfoBarFloatingManager::AddInfoBar(IAgent* agent) {
    ASSERTMSG(agent, "agent");
    uint32_t code = 0;
    if (!agent || !m_floaterManagerFrameId || !AgentShouldHaveInfoBar(agent) || GetChildCode(agent, &code))
        return false;
    AgentView::IAvBase* visual = AgentViewFindAvAgent(agent);
    ASSERTMSG(visual, "avAgent");
    const CharClient::CCharacter* controlled = AgentStatusControlledCharacter();
    IAgent* own = controlled ? controlled->GetAgent() : nullptr;
    if (!visual || !own || InfoBarDistance(visual->GetPosition(), own->GetPosition()) > INFO_BAR_CREATE_DISTANCE)
        return false;
    if (!m_codes.Acquire(agent->GetAgentId(), &code, "CInfoBarFloatingManager::AddInfoBar"))
        return false;
    const uint32_t bar = FrameCreate(m_floaterManagerFrameId, 0, code, AgentStatusInfoBarFloatingProc, nullptr);
    if (!bar) {
        m_codes.Release(agent->GetAgentId());
        return false;
    }
    FrameSendMsg(bar, INFO_BAR_MSG_SET_AGENT, agent, nullptr);
    return true;
}

void CInfoBarFloatingManager::RemoveInfoBar(const IAgent* agent) {
    ASSERTMSG(agent, "agent");
    uint32_t code = 0;
    if (!agent || !m_floaterManagerFrameId || !GetChildCode(agent, &code))
        return;
    m_codes.Release(agent->GetAgentId());
    if (const uint32_t bar = FrameGetChild(m_floaterManagerFrameId, code))
        FrameDestroy(bar);
}

void CInfoBarFloatingManager::Created(IAgent* agent) {
    if (agent && AgentShouldHaveInfoBar(agent))
        AddInfoBar(agent);
}

void CInfoBarFloatingManager::OnAvCharacterCreated(IAvCharacter* character) { Created(character->GetAgent()); }
void CInfoBarFloatingManager::OnAvCharacterDestroyed(IAvCharacter* character) { RemoveInfoBar(character->GetAgent()); }
void CInfoBarFloatingManager::OnAvGadgetCreated(IAvGadget* gadget) { Created(gadget->GetAgent()); }
void CInfoBarFloatingManager::OnAvGadgetDestroyed(IAvGadget* gadget) { RemoveInfoBar(gadget->GetAgent()); }
void CInfoBarFloatingManager::OnAvItemCreated(IAvItem* item) { Created(item->GetAgent()); }
void CInfoBarFloatingManager::OnAvItemDestroyed(IAvItem* item) { RemoveInfoBar(item->GetAgent()); }

void CInfoBarFloatingManager::Scan() {
    IAvContext* agentView = AgentViewContextGet();
    if (!agentView)
        return;
    TFArray<AgentView::IAvBase*> visuals;
    agentView->GetAvAgents(&visuals);
    for (AgentView::IAvBase* visual : visuals) {
        ASSERTMSG(visual, "*curr");
        if (visual)
            Created(visual->GetAgent());
    }
}

bool CInfoBarFloatingManager::OnTimer(uint32_t timerId) {
    if (!m_floaterManagerFrameId || timerId != m_timerId)
        return false;
    Scan();
    FrameSetTimer(m_floaterManagerFrameId, m_timerId, INFO_BAR_RESCAN_SECONDS);
    return true;
}

bool CInfoBarFloatingManager::OwnsChild(uint32_t childFrameId) const {
    if (!childFrameId || FrameGetParent(childFrameId) != m_floaterManagerFrameId)
        return false;
    return m_codes.Owns(FrameGetChildCode(childFrameId));
}

Vec3 CInfoBarFloatingManager::GetChildAnchor(uint32_t childFrameId) const {
    ASSERTMSG(childFrameId, "childFrameId");
    ASSERTMSG(OwnsChild(childFrameId), "OwnsChild(childFrameId)");
    IAgent* agent = nullptr;
    if (OwnsChild(childFrameId))
        FrameSendMsg(childFrameId, INFO_BAR_MSG_GET_AGENT, nullptr, &agent);
    ASSERTMSG(agent, "agent");
    return agent ? agent->GetPosition() : Vec3{0, 0, 0};
}

void CInfoBarFloatingManager::PositionChild(uint32_t childFrameId, const FrameRect& screenRect, const FrameRect&) {
    ASSERTMSG(OwnsChild(childFrameId), "OwnsChild(childFrameId)");
    if (!OwnsChild(childFrameId))
        return;
    bool shown = false;
    FrameSendMsg(childFrameId, INFO_BAR_MSG_SHOULD_BE_SHOWN, nullptr, &shown);
    FrameShow(childFrameId, shown);
    if (!shown)
        return;
    IAgent* agent = nullptr;
    FrameSendMsg(childFrameId, INFO_BAR_MSG_GET_AGENT, nullptr, &agent);
    AgentView::IAvBase* visual = agent ? AgentViewFindAvAgent(agent) : nullptr;
    ASSERTMSG(agent, "agent");
    ASSERTMSG(visual, "avAgent");
    if (!visual)
        return;
    const Vec3 at = visual->GetPosition();
    Vec2 unit;
    float depth = 0;
    if (!m_world->Project({at.x, at.y, at.z - agent->GetHeight()}, &unit, &depth))
        return;
    const Vec2 point = AgentStatusFloaterToRect(AgentStatusFloaterPin(unit, depth), screenRect);
    const Vec2 native = FrameGetNativeSize(childFrameId);
    const Vec2 size = {native.x * INFO_BAR_SCALE, native.y * INFO_BAR_SCALE};
    FrameSetPosAndSize(childFrameId, {point.x - size.x / 2, point.y + INFO_BAR_LIFT}, size);
}

}  // namespace Ui::AgentStatus

void AgentStatusInfoBarFloatingProc(const FrameMsgHdr* hdr, void* param, void* out) {
    Ui::AgentStatus::CInfoBarFloatingFrame::FrameProc(hdr, param, out);
}
