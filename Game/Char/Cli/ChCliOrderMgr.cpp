// The order manager: server behaviours on two tracks, and the controlled
// character's predicted orders and requests.

#include "Game/Char/Cli/ChCliOrderMgr.h"

#include "Core/Platform/Common/Log.h"
#include "Game/Agent/AgChar.h"
#include "Game/Char/Cli/ChCliCharacter.h"
#include "Game/Char/Cli/ChCliOrder.h"
#include "Game/Char/Cli/ChCliOrderSkill.h"
#include "Game/Char/Cli/ChCliSkillbar.h"
#include "Game/Char/ConstChar.h"

#include <cstring>

namespace CharClient {

namespace {

// Holds at most one running order on each of two tracks and one queued local order, and owns all
// three. A request builds a local order, queues it and tries it at once; when it runs it takes its
// track, and the agent's echo reaches OnBehaviorBegin, which begins it. Server behaviours enter
// through the same OnBehavior methods, where they create, update, complete or abort orders by
// track and behaviour id. Requests meant for the server leave as signals of a code byte followed
// by packed data. A track is emptied before its order is aborted or deleted, so callbacks do not
// find a dying order there.
bool OrderMgrIsMoveKind(uint32_t kind) {
    return kind == ORDER_MOVE_DIR || kind == ORDER_MOVE_EVADE || kind == ORDER_MOVE_FOLLOW ||
           kind == ORDER_MOVE_ROTATE || kind == ORDER_MOVE_TO_POSITION;
}

// Codes whose signal is the code byte alone, with no agent or slot behind it; RequestPlain refuses
// every other code.
bool OrderMgrIsPlainCode(uint8_t code) {
    return code == 40 || code == 41 || code == 42 || code == ORDER_SIGNAL_ENTER_WALK_MODE || code == 49 ||
           code == ORDER_SIGNAL_LEAVE_WALK_MODE || code == 52 || code == 56;
}

// Ends an order that leaves its track before its end.
void OrderMgrAbort(COrder* order) {
    order->Abort();
    order->SetFlags(ORDER_BASE_FLAG_BEGUN, false);
    delete order;
}

}  // namespace

COrderMgr::COrderMgr(CCharacter* owner) : m_owner(owner) {}

// Deletes the orders without Abort and without telling the owner; AbortAll is the way to end them
// with their callbacks.
COrderMgr::~COrderMgr() {
    delete m_active[0];
    delete m_active[1];
    delete m_queued;
}

// Matches on track and behaviour id together, so a late message for an order that has since been
// replaced finds nothing and is ignored.
COrder* COrderMgr::FindMatching(uint32_t commandFlags, const AgentBehavior& behavior) const {
    COrder* order = m_active[OrderTrackOf(commandFlags)];
    return order && order->GetBehaviorId() == behavior.id ? order : nullptr;
}

// Overwrites the slot without deleting what was there, so the track must be empty. Listeners are
// told after the change and receive the new order.
void COrderMgr::SetActive(uint32_t track, COrder* order) {
    m_active[track] = order;
    m_owner->Notify(&ICharacterNotify::OnActiveOrderChanged, order);
}

// A behaviour that cannot be read as an order changes nothing: it is
// dropped before it could abort the running orders. A command without
// behaviour data (the movement the client raises itself) is no order.
void COrderMgr::OnBehaviorBegin(uint32_t commandFlags, const AgentBehavior& behavior) {
    if (!behavior.bytes)
        return;
    // Instant orders never occupy a track, so their echo has nothing to begin. The size is tested
    // first because the flags are the second byte.
    if (behavior.bytes >= ORDER_HEADER_BYTES && (behavior.Data()[1] & ORDER_BASE_FLAG_INSTANT))
        return;
    // The client's own behaviour (the client bit in the id the agent gave
    // it) of the local order running on its track comes back to that order,
    // which begins with it.
    COrder* raiser = m_active[OrderTrackOf(commandFlags)];
    // Matches by kind rather than id, for example an id of 0x80000005 whose first byte equals the
    // running order's kind. Begin is called for the first echo only; a repeated one returns
    // without effect.
    if ((behavior.id & 0x80000000u) && raiser && raiser->HasFlag(ORDER_BASE_FLAG_LOCAL) &&
        behavior.bytes >= ORDER_HEADER_BYTES && behavior.Data()[0] == raiser->GetKind()) {
        if (!raiser->HasFlag(ORDER_BASE_FLAG_BEGUN)) {
            raiser->SetFlags(ORDER_BASE_FLAG_BEGUN, true);
            raiser->Begin();
        }
        return;
    }
    if (!OrderCheckBehavior(behavior))
        return;
    const uint32_t kind = behavior.Data()[0];
    const uint32_t headerFlags = behavior.Data()[1];
    const uint32_t track = OrderTrackOf(commandFlags);
    const bool update = (headerFlags & ORDER_BASE_FLAG_UPDATE) != 0;
    // Another id on the track ends the running order, even if the newcomer is only an update. With
    // id 7 running, a full behaviour of id 9 aborts 7 and creates 9, while an update of id 9
    // aborts 7 and starts nothing. The same id with a different kind is logged and dropped, and 7
    // keeps running.
    if (COrder* running = m_active[track]) {
        if (running->GetBehaviorId() != behavior.id) {
            m_active[track] = nullptr;
            OrderMgrAbort(running);
            if (update)
                return;
        } else if (running->GetKind() != kind) {
            LogMsg(LOG_SEVERITY_ERROR, "Orders: behaviour %u of kind %u dropped: m_order == behaviorData.id (%u)",
                   behavior.id, kind, running->GetKind());
            return;
        }
    } else if (update) {
        // An update carries no full order, so on an empty track there is nothing to apply it to.
        return;
    }
    // A server behaviour also ends a server order on the other track, leaving one of them at a
    // time; a local order there survives. Since tracks are 0 and 1, 1 - track names the other one.
    if (!(behavior.id & 0x80000000u)) {
        COrder* other = m_active[1 - track];
        if (other && !other->HasFlag(ORDER_BASE_FLAG_LOCAL)) {
            m_active[1 - track] = nullptr;
            OrderMgrAbort(other);
        }
    } else if (m_owner->IsControlled() && !m_active[track]) {
        // A client behaviour of the controlled character should belong to a local order. If its
        // track is empty that order is already gone, and it must not be created again from the
        // echo.
        return;
    }
    // A repeated behaviour with the running id and no update flag neither creates nor updates, but
    // it still reaches Begin below.
    if (!m_active[track]) {
        COrder* created = OrderCreate(commandFlags, behavior, m_owner);
        if (!created)
            return;
        SetActive(track, created);
    } else if (update) {
        m_active[track]->Update(behavior);
    }
    m_active[track]->SetFlags(ORDER_BASE_FLAG_BEGUN, true);
    m_active[track]->Begin();
}

// Complete decides whether the order leaves. If it returns false the order stays on its track with
// the begun flag cleared, and a later message such as OnSkillResult can remove it.
void COrderMgr::OnBehaviorComplete(uint32_t commandFlags, const AgentBehavior& behavior) {
    COrder* order = FindMatching(commandFlags, behavior);
    if (!order)
        return;
    const bool ends = order->Complete();
    order->SetFlags(ORDER_BASE_FLAG_BEGUN, false);
    if (ends)
        RemoveActive(OrderTrackOf(commandFlags));
}

// The normal end of an order, without Abort. The flag is read before the order is deleted, and the
// queue is tried last because a queued order may take the track just freed.
void COrderMgr::RemoveActive(uint32_t track) {
    COrder* order = m_active[track];
    if (!order)
        return;
    m_active[track] = nullptr;
    const bool dequeue = !order->HasFlag(ORDER_BASE_FLAG_NO_DEQUEUE);
    m_owner->Notify(&ICharacterNotify::OnActiveOrderChanged, order);
    delete order;
    if (dequeue && m_queued)
        TryExecuteQueued();
}

// Like an abort, but listeners also get OnOrderAborted, sent before the delete so that the order
// they receive is still alive. A queued order is not started.
void COrderMgr::OnBehaviorEnd(uint32_t commandFlags, const AgentBehavior& behavior) {
    COrder* order = FindMatching(commandFlags, behavior);
    if (!order)
        return;
    m_active[OrderTrackOf(commandFlags)] = nullptr;
    order->Abort();
    order->SetFlags(ORDER_BASE_FLAG_BEGUN, false);
    m_owner->Notify(&ICharacterNotify::OnOrderAborted, order);
    delete order;
}

void COrderMgr::OnBehaviorAbort(uint32_t commandFlags, const AgentBehavior& behavior) {
    COrder* order = FindMatching(commandFlags, behavior);
    if (!order)
        return;
    m_active[OrderTrackOf(commandFlags)] = nullptr;
    OrderMgrAbort(order);
}

// Indexes the array directly, so the track must be 0 or 1. An empty track is left as it is.
void COrderMgr::AbortTrack(uint32_t track) {
    COrder* order = m_active[track];
    if (!order)
        return;
    m_active[track] = nullptr;
    OrderMgrAbort(order);
}

// The queue is dropped first, so no waiting order is left that could start on a track being
// emptied.
void COrderMgr::AbortAll() {
    CancelQueued();
    AbortTrack(0);
    AbortTrack(1);
}

// A queued order has not executed, so it is deleted without Abort. Calling this with an empty
// queue does nothing.
void COrderMgr::CancelQueued() {
    COrder* queued = m_queued;
    if (!queued)
        return;
    m_queued = nullptr;
    queued->SetFlags(ORDER_BASE_FLAG_BEGUN, false);
    delete queued;
}

// Requires a queued order. The order's own CanExecute comes last because it may have an effect,
// such as the evade's chat line, which should not appear when the agent could not act anyway.
bool COrderMgr::CanExecuteQueued() const {
    IAgent* agent = m_owner->GetAgent();
    const IAgentChar* agentChar = agent ? agent->AsChar() : nullptr;
    return agentChar && agentChar->IsControlled() && m_owner->GetLifeState() != CHAR_LIFE_DEAD &&
           agentChar->HasClientControl(m_queued->GetLocalTrack()) && m_queued->CanExecute();
}

// Returns true when the order has left the queue, even if its Execute failed, and false when
// nothing was queued or the order may not run yet. In the second case the order stays queued and
// the caller decides its fate.
bool COrderMgr::TryExecuteQueued() {
    if (!m_queued || !CanExecuteQueued())
        return false;
    COrder* order = m_queued;
    // An instant order takes no track and its result is not looked at. The queue is emptied before
    // Execute, so the order cannot be found there while it runs.
    if (order->HasFlag(ORDER_BASE_FLAG_INSTANT)) {
        m_queued = nullptr;
        order->Execute();
        delete order;
        return true;
    }
    // Applies to an order for track 0, such as an evade, that may interrupt a movable order on
    // track 1. The signal goes out before the order itself executes.
    if (!order->HasFlag(ORDER_BASE_FLAG_TRACK_1) && order->HasFlag(ORDER_BASE_FLAG_INTERRUPT_TRACK_1) &&
        IsTrackMovable(1))
        SignalTrackInterrupt(1, 0);
    const uint32_t track = order->GetLocalTrack();
    // The old order must go first, since SetActive overwrites the slot without deleting it.
    AbortTrack(track);
    m_queued = nullptr;
    // The order is on its track before Execute, so an echo that arrives during the agent call
    // already finds it in OnBehaviorBegin.
    SetActive(track, order);
    if (!order->Execute()) {
        m_active[track] = nullptr;
        delete order;
    }
    return true;
}

// Takes ownership of the order in every case. An earlier queued order is replaced, and an order
// that cannot run now is cancelled instead of waiting. The result is false only when the character
// is not controlled; true does not mean that the order ran.
bool COrderMgr::RequestLocal(COrder* order) {
    if (!CheckControlled("local order")) {
        delete order;
        return false;
    }
    CancelQueued();
    m_queued = order;
    if (!TryExecuteQueued())
        CancelQueued();
    return true;
}

// Tests the manager's own flag, while SendSignal and CanExecuteQueued ask the agent. The name
// passed in serves only the log line.
bool COrderMgr::CheckControlled(const char* request) const {
    if (m_isControlled)
        return true;
    LogMsg(LOG_SEVERITY_ERROR, "Orders: %s of character %u refused: m_isControlled", request, m_owner->GetAgentId());
    return false;
}

bool COrderMgr::AssertControlled() const {
    return CheckControlled("AssertControlled");
}

// Only the controlled agent raises signals; until the agent world names it
// so, a request is reported and not sent.
void COrderMgr::SendSignal(const uint8_t* bytes, uint32_t byteCount, uint32_t mode) {
    IAgent* agent = m_owner->GetAgent();
    const IAgentChar* agentChar = agent ? agent->AsChar() : nullptr;
    if (!agentChar || !agentChar->IsControlled()) {
        LogMsg(LOG_SEVERITY_ERROR, "Orders: signal %u of character %u not sent: the agent is not the controlled one",
               uint32_t{bytes[0]}, m_owner->GetAgentId());
        return;
    }
    AgentBehavior signal;
    AgentBehaviorInit(&signal);
    AgentBehaviorSet(&signal, bytes, byteCount);
    agent->Signal(mode, &signal);
}

// Agent id 0 stands for no target, so a null agent and an agent with id 0 are refused alike.
void COrderMgr::SendAgentSignal(uint8_t code, IAgent* targetAgent) {
    if (!CheckControlled("agent request"))
        return;
    const uint32_t agentId = targetAgent ? targetAgent->GetAgentId() : 0;
    if (!agentId) {
        LogMsg(LOG_SEVERITY_ERROR, "Orders: request %u without a target: targetAgent && targetAgent->GetAgentId()",
               uint32_t{code});
        return;
    }
    // One code byte, then the four bytes of the id. The copy uses memcpy because the id starts at
    // offset 1, which is not aligned for a 32-bit value.
    uint8_t bytes[5] = {code};
    std::memcpy(bytes + 1, &agentId, sizeof(agentId));
    SendSignal(bytes, sizeof(bytes), ORDER_SIGNAL_MODE_QUEUED);
}

void COrderMgr::SignalTrackInterrupt(uint32_t track, uint8_t value) {
    if (!CheckControlled("SignalTrackInterrupt"))
        return;
    // Any nonzero track is sent as 1. The signal uses the immediate mode, unlike the queued
    // requests, so that it precedes the order that caused it.
    const uint8_t bytes[3] = {ORDER_SIGNAL_TRACK_INTERRUPT, uint8_t(track ? 1 : 0), value};
    SendSignal(bytes, sizeof(bytes), ORDER_SIGNAL_MODE_NOW);
}

void COrderMgr::RequestPlain(uint8_t code) {
    if (!CheckControlled("RequestPlain"))
        return;
    if (!OrderMgrIsPlainCode(code)) {
        LogMsg(LOG_SEVERITY_ERROR, "Orders: request %u is not a plain request", uint32_t{code});
        return;
    }
    SendSignal(&code, 1, ORDER_SIGNAL_MODE_QUEUED);
}

void COrderMgr::RequestEnterWalkMode() {
    RequestPlain(ORDER_SIGNAL_ENTER_WALK_MODE);
}

void COrderMgr::RequestLeaveWalkMode() {
    RequestPlain(ORDER_SIGNAL_LEAVE_WALK_MODE);
}

void COrderMgr::RequestInteractCharacter(IAgent* targetAgent) {
    SendAgentSignal(ORDER_SIGNAL_INTERACT_CHARACTER, targetAgent);
}

void COrderMgr::RequestFinishTarget(IAgent* targetAgent) {
    SendAgentSignal(ORDER_SIGNAL_FINISH_TARGET, targetAgent);
}

void COrderMgr::RequestInteract(IAgent* targetAgent) {
    SendAgentSignal(ORDER_SIGNAL_INTERACT, targetAgent);
}

void COrderMgr::RequestReviveTarget(IAgent* targetAgent) {
    SendAgentSignal(ORDER_SIGNAL_REVIVE_TARGET, targetAgent);
}

void COrderMgr::RequestEvade(uint32_t direction) {
    // Checked before the order is created, so a bad direction allocates nothing.
    if (direction >= ORDER_EVADE_DIRECTIONS) {
        LogMsg(LOG_SEVERITY_ERROR, "Orders: evade in direction %u refused", direction);
        return;
    }
    RequestLocal(OrderCreateEvade(direction, m_owner));
}

void COrderMgr::RequestFace(const Vec3& localFacing) {
    RequestLocal(OrderCreateFace(localFacing, m_owner));
}

void COrderMgr::RequestJump() {
    RequestLocal(OrderCreateJump(m_owner));
}

void COrderMgr::RequestMoveDir(const Vec3& direction, const Vec3& localFacing) {
    RequestLocal(OrderCreateMoveDir(direction, localFacing, m_owner));
}

void COrderMgr::RequestFollow(IAgent* targetAgent, float distance) {
    RequestLocal(OrderCreateFollow(targetAgent, distance, m_owner));
}

void COrderMgr::RequestRotate(float rate) {
    // A rate of exactly zero, negative zero included, becomes a stop order; any other rate starts
    // a rotation.
    RequestLocal(rate == 0.0f ? OrderCreateStop(m_owner) : OrderCreateRotate(rate, m_owner));
}

void COrderMgr::RequestStop() {
    RequestLocal(OrderCreateStop(m_owner));
}

void COrderMgr::RequestLandSplat() {
    RequestLocal(OrderCreateLandSplat(m_owner));
}

void COrderMgr::RequestPickup(IAgent* itemAgent) {
    if (!itemAgent) {
        LogMsg(LOG_SEVERITY_ERROR, "Orders: pickup without an item: itemAgent");
        return;
    }
    // RequestLocal returns true even if the predicted pickup could not run, so the server is still
    // asked. It returns false only for a character that is not controlled, and then no signal
    // follows.
    if (RequestLocal(OrderCreatePickup(itemAgent, m_owner)))
        SendAgentSignal(ORDER_SIGNAL_PICKUP, itemAgent);
}

// The skill of the bar slot is predicted as a local order first; a slot
// without a skill or a skill without a sequence goes to the server alone.
void COrderMgr::PredictSkill(uint32_t skillbarSlot, IAgent* targetAgent) {
    // A missing skillbar or a slot past its end leaves the skill null. When no order comes back
    // nothing is predicted, and the caller still sends its signal.
    const CSkillbar* skillbar = m_owner->GetSkillbar();
    const Content::ISkillDef* skillDef =
        skillbar && skillbarSlot < CHAR_SKILLBAR_SLOTS ? skillbar->GetSlotSkill(skillbarSlot) : nullptr;
    if (COrder* predicted = OrderCreateSkillClient(skillDef, skillbarSlot, targetAgent, m_owner))
        RequestLocal(predicted);
}

void COrderMgr::RequestUseSkill(IAgent* targetAgent, uint32_t skillbarSlot) {
    if (!CheckControlled("RequestUseSkill"))
        return;
    // The prediction comes before the signal. Its outcome is not checked, so the server gets the
    // request even when the local order was refused.
    PredictSkill(skillbarSlot, targetAgent);
    // Unlike SendAgentSignal, this accepts a missing target and sends it as id 0.
    const uint32_t agentId = targetAgent ? targetAgent->GetAgentId() : 0;
    // Six bytes: the code, the agent id in bytes 1 to 4 and the slot in byte 5.
    uint8_t bytes[6] = {ORDER_SIGNAL_USE_SKILL};
    std::memcpy(bytes + 1, &agentId, sizeof(agentId));
    bytes[5] = uint8_t(skillbarSlot);
    SendSignal(bytes, sizeof(bytes), ORDER_SIGNAL_MODE_QUEUED);
}

void COrderMgr::RequestUseSkillAt(const Point3f& position, uint32_t skillbarSlot) {
    if (!CheckControlled("RequestUseSkillAt"))
        return;
    // A skill aimed at a position is predicted without a target agent.
    PredictSkill(skillbarSlot, nullptr);
    const float xyz[3] = {position.x, position.y, position.z};
    // Fourteen bytes: the code, three floats in bytes 1 to 12 and the slot in byte 13.
    uint8_t bytes[14] = {ORDER_SIGNAL_USE_SKILL_AT};
    std::memcpy(bytes + 1, xyz, sizeof(xyz));
    bytes[13] = uint8_t(skillbarSlot);
    SendSignal(bytes, sizeof(bytes), ORDER_SIGNAL_MODE_QUEUED);
}

// The cast relies on each order of kind ORDER_SKILL being a COrderSkill, so a new class must not
// reuse that kind.
COrderSkill* COrderMgr::FindSkillOrder(uint32_t commandFlags, const AgentBehavior& signal) const {
    COrder* order = FindMatching(commandFlags, signal);
    return order && order->GetKind() == ORDER_SKILL ? static_cast<COrderSkill*>(order) : nullptr;
}

void COrderMgr::OnSkillResultByte(uint32_t commandFlags, const AgentBehavior& signal) {
    // The exact size is required before the second byte is read.
    if (signal.bytes != ORDER_SKILL_RESULT_BYTE_SIGNAL_BYTES) {
        LogMsg(LOG_SEVERITY_ERROR, "Orders: skill result byte %u ignored: m_dataBytes == sizeof(T) (%u bytes)",
               signal.id, signal.bytes);
        return;
    }
    if (COrderSkill* order = FindSkillOrder(commandFlags, signal))
        order->SetResultByte(signal.Data()[1]);
}

// Reads no data from the signal, so its size does not matter. When TakeResult returns true the
// order leaves its track the normal way, which may start a queued order.
void COrderMgr::OnSkillResult(uint32_t commandFlags, const AgentBehavior& signal) {
    COrderSkill* order = FindSkillOrder(commandFlags, signal);
    if (order && order->TakeResult())
        RemoveActive(OrderTrackOf(commandFlags));
}

void COrderMgr::OnSkillStage(uint32_t commandFlags, const AgentBehavior& signal) {
    if (signal.bytes != ORDER_SKILL_STAGE_SIGNAL_BYTES) {
        LogMsg(LOG_SEVERITY_ERROR, "Orders: skill stage %u ignored: behaviorData, m_dataBytes == sizeof(T) (%u bytes)",
               signal.id, signal.bytes);
        return;
    }
    // Bytes 1 and 2 are both covered by the size test above.
    if (COrderSkill* order = FindSkillOrder(commandFlags, signal))
        order->SetStage(signal.Data()[1], signal.Data()[2]);
}

// An aftercast that aborts a skill order on track 1 starts no second one.
void COrderMgr::StartAftercast(uint32_t durationMs) {
    if (!m_isControlled || m_startingAftercast)
        return;
    m_startingAftercast = true;
    // The aftercast borrows the queue slot to go through the usual execution path. Whether it runs
    // or is cancelled, the slot is empty afterwards, so putting the earlier order back loses
    // nothing.
    COrder* aside = m_queued;
    m_queued = OrderCreateSkillAftercast(durationMs, m_owner);
    if (!TryExecuteQueued())
        CancelQueued();
    m_queued = aside;
    m_startingAftercast = false;
}

bool COrderMgr::HoldsSkills() const {
    return OrderSkillHoldsSkills(m_active[0]) || OrderSkillHoldsSkills(m_active[1]);
}

// Track 0 is searched first, so its skill order wins when both tracks hold one.
const COrderSkill* COrderMgr::FirstSkillOrder() const {
    for (const COrder* order : m_active)
        if (order && order->GetKind() == ORDER_SKILL)
            return static_cast<const COrderSkill*>(order);
    return nullptr;
}

// SKILLBAR_SLOT_NONE tells the caller that no skill order is active, as 0 could be a real slot.
uint32_t COrderMgr::GetActiveSkillbarSlot() const {
    const COrderSkill* order = FirstSkillOrder();
    return order ? order->GetSkillbarSlot() : uint32_t{SKILLBAR_SLOT_NONE};
}

const CharCommon::ISkillAnimationData* COrderMgr::GetActiveSkillAnimation() const {
    for (const COrder* order : m_active)
        if (const CharCommon::ISkillAnimationData* animation = OrderSkillAnimationOf(order))
            return animation;
    return nullptr;
}

// The first order that reports a timing wins, track 0 before track 1. Without one both outputs are
// set to 0, so they hold a value even when the result is false.
bool COrderMgr::GetControlTiming(uint32_t* startMs, uint32_t* durationMs) const {
    for (const COrder* order : m_active)
        if (order && order->GetTiming(startMs, durationMs))
            return true;
    *startMs = 0;
    *durationMs = 0;
    return false;
}

bool COrderMgr::IsSkillOrderedAt(const IAgent* agent, const Content::ISkillDef* skillDef) const {
    // Without this test a null agent would match a skill order that has no target.
    if (!agent || !skillDef)
        return false;
    for (const COrder* order : m_active) {
        if (!order || order->GetKind() != ORDER_SKILL)
            continue;
        const auto* skillOrder = static_cast<const COrderSkill*>(order);
        if (skillOrder->GetTarget() == agent && skillOrder->GetSkillDef() == skillDef)
            return true;
    }
    return false;
}

bool COrderMgr::IsFinishingTarget(const IAgent* agent) const {
    return IsSkillOrderedAt(agent, ConstCharGetFinisherSkill());
}

// Two different skills count as reviving; an active order for either one on this agent is enough.
bool COrderMgr::IsRevivingTarget(const IAgent* agent) const {
    return IsSkillOrderedAt(agent, ConstCharGetResurrectSkill()) || IsSkillOrderedAt(agent, ConstCharGetReviveSkill());
}

// Any nonzero track means track 1, here and in HasActiveOrder, so the index stays within the
// array.
bool COrderMgr::IsTrackMovable(uint32_t track) const {
    const COrder* order = m_active[track ? 1 : 0];
    return order && order->HasFlag(ORDER_BASE_FLAG_MOVABLE);
}

bool COrderMgr::IsEmoting() const {
    return m_active[0] && m_active[0]->GetKind() == ORDER_EMOTE;
}

// Only track 0 is looked at; a movement on track 1 does not count.
bool COrderMgr::IsMoving() const {
    return m_active[0] && OrderMgrIsMoveKind(m_active[0]->GetKind());
}

bool COrderMgr::HasActiveOrder(uint32_t track) const {
    return m_active[track ? 1 : 0] != nullptr;
}

// Stopping a timer that is not scheduled is logged and otherwise changes nothing.
void COrderMgr::StopTimer() {
    if (!IsScheduled()) {
        LogMsg(LOG_SEVERITY_ERROR, "Orders: the timer of character %u stops unscheduled: TimerIsLinked()",
               m_owner->GetAgentId());
        return;
    }
    Unschedule();
}

// Makes the agent jump directly, with a hand-built behaviour of kind ORDER_JUMP and header flags
// 0. No order is created, so the queue, the tracks and the tests in COrderJump::CanExecute play no
// part.
void COrderMgr::OnTimer() {
    IAgent* agent = m_owner->GetAgent();
    IAgentChar* agentChar = agent ? agent->AsChar() : nullptr;
    if (!agentChar)
        return;
    const uint8_t jump[ORDER_HEADER_BYTES] = {uint8_t(ORDER_JUMP), 0};
    AgentBehavior behavior;
    AgentBehaviorInit(&behavior);
    AgentBehaviorSet(&behavior, jump, sizeof(jump));
    agentChar->Jump(ORDER_TIMER_JUMP_COMMAND_FLAGS, &behavior);
}

}  // namespace CharClient
