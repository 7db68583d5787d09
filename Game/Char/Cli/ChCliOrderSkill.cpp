// The skill orders: the server's skill with its animation timeline, the
// predicted skill and the aftercast.

#include "Game/Char/Cli/ChCliOrderSkill.h"

#include "Core/Platform/Common/Log.h"
#include "Game/Agent/AgChar.h"
#include "Game/Agent/AgWorld.h"
#include "Game/Char/ConstChar.h"
#include "Game/Char/Cli/ChCliCharacter.h"
#include "Game/Char/Cli/ChCliOrderKinds.h"
#include "Game/Char/Cli/ChCliOrderMgr.h"
#include "Game/Char/Common/CharSkillRecharge.h"
#include "Game/Char/Cli/ChCliSkillbar.h"
#include "Game/Content/ContentContext.h"

#include <cmath>

namespace CharClient {

namespace {

// Offsets in the server's behaviour and its update.
enum : uint32_t {
    // The data opens with the order code and a flags byte, so the fields start at 2: a four-byte
    // skill id, slot, stage, a four-byte target id and the bits, which add up to 13 bytes.
    ORDER_SKILL_AT_SKILL_ID = 2,
    ORDER_SKILL_AT_SLOT = 6,
    ORDER_SKILL_AT_STAGE = 7,
    ORDER_SKILL_AT_TARGET = 8,
    ORDER_SKILL_AT_BITS = 12,
    ORDER_SKILL_UPDATE_AT_STAGE = 2,
    ORDER_SKILL_UPDATE_AT_FLAGS = 3,
    // Timeline event types.
    ORDER_SKILL_EVENT_ACTIVATE = 0,
    // The types have gaps: RaiseEvent has no branch for 6, 11 or anything above 13, so such a
    // trigger is passed over without a notice.
    ORDER_SKILL_EVENT_1 = 1,
    ORDER_SKILL_EVENT_2 = 2,
    ORDER_SKILL_EVENT_HIT_FIRST = 3,
    ORDER_SKILL_EVENT_HIT_LAST = 5,
    ORDER_SKILL_EVENT_PAIR_FIRST = 7,
    ORDER_SKILL_EVENT_PAIR_LAST = 8,
    ORDER_SKILL_EVENT_TRIPLE_FIRST = 9,
    ORDER_SKILL_EVENT_TRIPLE_LAST = 10,
    ORDER_SKILL_EVENT_12 = 12,
    ORDER_SKILL_EVENT_13 = 13,
    // The predicted skill's header byte and command flags.
    ORDER_SKILL_CLIENT_HEADER_EXTRA = 2,
    ORDER_SKILL_CLIENT_COMMAND_FLAGS = 0x06,
    // Holds the 0x10 that a track 1 order otherwise gets from GetTrackCommandFlag, because the
    // aftercast runs on track 1 alone.
    ORDER_SKILL_AFTERCAST_COMMAND_FLAGS = 0x14,
};

class COrderSkillContextSource final : public IOrderSkillSource {
public:
    const Content::ISkillDef* FindSkill(uint32_t skillId) const override {
        const Content::CContext* content = CnContextGet();
        // Without a content context every skill is unknown, and the create functions then make no
        // order.
        return content ? content->GetSkill(skillId) : nullptr;
    }
    const CharCommon::PackAnimSequenceData* FindSequence(const Content::ISkillDef* skillDef,
                                                         uint32_t variant) const override {
        return CharCommon::GetSkillAbilityAnimationData(skillDef, variant);
    }
};

const COrderSkillContextSource s_orderSkillContextSource;
// Never null, since OrderSkillSourceSet swaps a null for the context source. An installed source
// is not owned and must stay alive until it is replaced.
const IOrderSkillSource* s_orderSkillSource = &s_orderSkillContextSource;

// Whether the due time lies after now (by signed difference, so the
// comparison survives the wrap of the clock).
bool OrderSkillIsLater(uint32_t dueMs, uint32_t nowMs) {
    // With now at 0xFFFFFFF6 and a due time of 10, the unsigned difference is 20, so the event is
    // still to come although its number is smaller. A due time equal to now counts as due.
    return int32_t(dueMs - nowMs) > 0;
}

bool OrderSkillIsAbility(const Content::ISkillDef* skillDef) {
    return skillDef && skillDef->GetType() == Content::SKILL_TYPE_ABILITY;
}

// Null also for an owner without a bar, which is the case when a dying character has already
// deleted its bar and its orders go after it.
CSkillbar* OrderSkillSkillbar(const CCharacter* owner) {
    return owner ? owner->GetSkillbar() : nullptr;
}

}  // namespace

const IOrderSkillSource* OrderSkillSourceGet() {
    return s_orderSkillSource;
}

void OrderSkillSourceSet(const IOrderSkillSource* source) {
    s_orderSkillSource = source ? source : &s_orderSkillContextSource;
}

uint32_t OrderSkillScaleTime(uint32_t animationMs, float rate) {
    // The test for a finite rate comes first because a NaN would pass the comparison with zero,
    // both being false for it.
    if (!std::isfinite(rate) || rate <= 0.0f)
        return animationMs;
    // At rate 0.7 an event at 300 ms comes to 428.57 and is rounded to 429. The division is done
    // in double because a float cannot hold every 32-bit millisecond count.
    const double scaled = std::round(double(animationMs) / double(rate));
    // A slow rate can push the result past 32 bits, and converting such a double would be
    // undefined, so the value is clamped before the cast.
    return scaled >= double(UINT32_MAX) ? UINT32_MAX : uint32_t(scaled);
}

COrderSkill::COrderSkill(uint32_t commandFlags, const AgentBehavior& behavior, CCharacter* owner,
                         const Content::ISkillDef* skillDef, const CharCommon::PackAnimSequenceData* sequence)
    : COrder(commandFlags, behavior, owner), m_skillDef(skillDef) {
    // The target may be missing, so GetTarget can return null and its users have to allow for
    // that.
    m_target.Set(AgentGetById(OrderRead<uint32_t>(behavior, ORDER_SKILL_AT_TARGET)));
    m_skillbarSlot = behavior.Data()[ORDER_SKILL_AT_SLOT];
    // This must come before the slot is marked on the bar. A slot taken as none leaves the skill
    // playing as usual but keeps both the constructor and the destructor away from the bar.
    if (m_skillbarSlot >= CHAR_SKILLBAR_SLOTS && m_skillbarSlot != SKILLBAR_SLOT_NONE) {
        LogMsg(LOG_SEVERITY_ERROR, "Orders: skill order %u names bar slot %u: taken as none", behavior.id,
               m_skillbarSlot);
        m_skillbarSlot = SKILLBAR_SLOT_NONE;
    }
    m_stage = behavior.Data()[ORDER_SKILL_AT_STAGE];
    const uint8_t bits = behavior.Data()[ORDER_SKILL_AT_BITS];
    // The behaviour carries no timeline bit, so a new order starts with its timeline running; only
    // a later SetStage can stop it.
    SetFlags(ORDER_SKILL_FLAG_TIMELINE | ORDER_SKILL_FLAG_FIRST_BEGIN, true);
    SetFlags(ORDER_SKILL_FLAG_FLUSH, (bits & ORDER_SKILL_BITS_FLUSH) != 0);
    // The variant is taken from the same bit that OrderCreateSkill used to look up the sequence;
    // the two must agree.
    m_animationData.Bind(skillDef, (bits & ORDER_SKILL_BITS_VARIANT) ? 1u : 0u, sequence);
    if (m_skillbarSlot != SKILLBAR_SLOT_NONE)
        if (CSkillbar* skillbar = OrderSkillSkillbar(owner))
            skillbar->SetSlotOrdered(m_skillbarSlot, true);
}

COrderSkill::~COrderSkill() {
    // Undoes the constructor's mark. The slot does not change during the order's life, so the one
    // freed is the one that was marked.
    if (m_skillbarSlot != SKILLBAR_SLOT_NONE)
        if (CSkillbar* skillbar = OrderSkillSkillbar(GetOwner()))
            skillbar->SetSlotOrdered(m_skillbarSlot, false);
}

uint32_t COrderSkill::Scaled(uint32_t animationMs) const {
    // The owner's rate is read on every call and not kept, so a changed rate applies from the next
    // time the events are processed.
    return OrderSkillScaleTime(animationMs, GetOwner()->GetRealValue());
}

void COrderSkill::Begin() {
    const uint32_t now = CharAgentTimeMs();
    // Begin runs again for each stage, but the end is estimated only at the first one. The
    // duration leaves out the repeat range: steps of 100, 200, 300 and 400 ms with the middle two
    // repeating give 500 ms, and SetStage adds the range when it is entered.
    if (!HasFlag(ORDER_SKILL_FLAG_STARTED)) {
        SetFlags(ORDER_SKILL_FLAG_STARTED, true);
        m_endTime = now + m_animationData.GetDuration();
    }
    // A stopped timeline fires nothing more, not even the events it had
    // scheduled.
    if (!HasFlag(ORDER_SKILL_FLAG_TIMELINE)) {
        Unschedule();
        return;
    }
    CCharacter* owner = GetOwner();
    // OnSkillStart goes out once per order, OnSkillStep at every begin with a running timeline. If
    // the timeline is already stopped at the first begin, the start notice waits for a begin that
    // has it running.
    if (HasFlag(ORDER_SKILL_FLAG_FIRST_BEGIN)) {
        owner->Notify(&ICharacterNotify::OnSkillStart, GetTarget(), m_skillDef, m_skillbarSlot, GetAnimationData());
        SetFlags(ORDER_SKILL_FLAG_FIRST_BEGIN, false);
    }
    owner->Notify(&ICharacterNotify::OnSkillStep, GetTarget(), m_skillDef, m_skillbarSlot, m_stage,
                  GetAnimationData());
    // A stage past the sequence has no events.
    const bool known = m_stage < m_animationData.GetStepCount();
    // Trigger times count from the start of the whole animation, not of the stage, so the origin
    // is set back by the stage's start. A stage starting at 600 ms and begun at 1600 gets the
    // origin 1000, and its trigger at 700 falls due at 1700. At rate 2 the origin is 1300 and the
    // trigger is due at 1650.
    m_timelineOrigin = now - (known ? Scaled(m_animationData.GetStepStartTime(m_stage)) : 0);
    // The stage's events are the triggers from m_nextEvent up to, but not including, m_endEvent,
    // as indexes into the whole sequence. An unknown stage gets an empty range, so ProcessEvents
    // only clears the timer.
    m_nextEvent = known ? m_animationData.GetStepFirstTrigger(m_stage) : 0;
    m_endEvent = known ? m_animationData.GetStepEndTrigger(m_stage) : 0;
    // Triggers at the very start of the stage are already due and fire here, without waiting for
    // the timer.
    ProcessEvents(false);
}

void COrderSkill::OnTimer() {
    ProcessEvents(false);
}

void COrderSkill::ProcessEvents(bool flush) {
    const uint32_t now = CharAgentTimeMs();
    while (m_nextEvent < m_endEvent) {
        const CharCommon::PackAnimSequenceTrigger* event = m_animationData.GetTrigger(m_nextEvent);
        if (!event) {
            // A missing trigger gives up the rest of the stage, so the code after the loop does
            // not look it up again.
            m_nextEvent = m_endEvent;
            break;
        }
        if (!flush && OrderSkillIsLater(m_timelineOrigin + Scaled(event->time), now))
            break;
        // The cursor moves on before the event is raised, so a listener whose reaction leads back
        // into ProcessEvents does not get the same event twice.
        const uint32_t index = m_nextEvent++;
        RaiseEvent(event->trigger, index);
    }
    // The loop stops short of the end only at a trigger it found and that is not yet due, so the
    // lookup here succeeds. A flush always reaches the end and so clears the timer.
    if (m_nextEvent < m_endEvent)
        ScheduleAt(m_timelineOrigin + Scaled(m_animationData.GetTrigger(m_nextEvent)->time));
    else
        Unschedule();
}

bool COrderSkill::IsFinalHit(uint32_t index) const {
    // While the range can still repeat, the last hit may come again, so it counts as final only
    // from the range's end step on. The index is that of the trigger in the whole sequence, and
    // the last hit may be of any of the types 3 to 5.
    return m_stage >= m_animationData.GetRepeatEndStep() &&
           int32_t(index) == m_animationData.GetLastEvent3Trigger();
}

bool COrderSkill::IsInRepeatRange(uint32_t stage) const {
    // The end step is exclusive: with steps 1 and 2 repeating, the range runs from 1 up to 3, and
    // stage 3 is past it.
    return stage >= m_animationData.GetRepeatFirstStep() && stage < m_animationData.GetRepeatEndStep();
}

void COrderSkill::RaiseEvent(uint32_t type, uint32_t index) {
    CCharacter* owner = GetOwner();
    if (type == ORDER_SKILL_EVENT_ACTIVATE) {
        SetFlags(ORDER_SKILL_FLAG_ACTIVATED, true);
        owner->Notify(&ICharacterNotify::OnSkillAnim0, m_skillDef);
    } else if (type == ORDER_SKILL_EVENT_1) {
        owner->Notify(&ICharacterNotify::OnSkillAnim1, m_skillDef);
    } else if (type == ORDER_SKILL_EVENT_2) {
        owner->Notify(&ICharacterNotify::OnSkillAnim2, m_skillDef);
    } else if (type >= ORDER_SKILL_EVENT_HIT_FIRST && type <= ORDER_SKILL_EVENT_HIT_LAST) {
        const bool final = IsFinalHit(index);
        // The flag is cleared before the notice, so a listener already sees the order as not
        // movable. It also counts in Abort, which leaves an aftercast only for an order that is
        // not movable.
        if (final)
            SetFlags(ORDER_BASE_FLAG_MOVABLE, false);
        owner->Notify(&ICharacterNotify::OnSkillAnimHit, m_skillDef, type - ORDER_SKILL_EVENT_HIT_FIRST, final);
    } else if (type >= ORDER_SKILL_EVENT_PAIR_FIRST && type <= ORDER_SKILL_EVENT_PAIR_LAST) {
        owner->Notify(&ICharacterNotify::OnSkillAnimPair, m_skillDef, type - ORDER_SKILL_EVENT_PAIR_FIRST);
    } else if (type >= ORDER_SKILL_EVENT_TRIPLE_FIRST && type <= ORDER_SKILL_EVENT_TRIPLE_LAST) {
        owner->Notify(&ICharacterNotify::OnSkillAnimTriple, m_skillDef, type - ORDER_SKILL_EVENT_TRIPLE_FIRST);
    } else if (type == ORDER_SKILL_EVENT_12) {
        owner->Notify(&ICharacterNotify::OnSkillAnim12);
    } else if (type == ORDER_SKILL_EVENT_13) {
        owner->Notify(&ICharacterNotify::OnSkillAnim13);
    }
}

// Only the state changes here; the events move to the new stage at the next Begin. Both flags are
// replaced, so stage flags of 0 stop the timeline and drop a pending flush.
void COrderSkill::SetStage(uint32_t stage, uint32_t stageFlags) {
    m_stage = stage;
    // Entering the range lengthens the estimate by one pass. In the example of 100, 200, 300 and
    // 400 ms steps, an order begun at 1000 is expected to end at 1500, and at 2000 once stage 1 is
    // set.
    if (stage == m_animationData.GetRepeatFirstStep())
        m_endTime += m_animationData.GetRepeatDuration();
    SetFlags(ORDER_SKILL_FLAG_FLUSH, (stageFlags & ORDER_SKILL_STAGE_FLAG_FLUSH) != 0);
    SetFlags(ORDER_SKILL_FLAG_TIMELINE, (stageFlags & ORDER_SKILL_STAGE_FLAG_TIMELINE) != 0);
}

void COrderSkill::Update(const AgentBehavior& behavior) {
    if (behavior.bytes != ORDER_SKILL_UPDATE_BYTES) {
        LogMsg(LOG_SEVERITY_ERROR, "Orders: skill update %u ignored: m_dataBytes == sizeof(T) (%u bytes)",
               behavior.id, behavior.bytes);
        return;
    }
    SetStage(behavior.Data()[ORDER_SKILL_UPDATE_AT_STAGE], behavior.Data()[ORDER_SKILL_UPDATE_AT_FLAGS]);
}

bool COrderSkill::Complete() {
    CCharacter* owner = GetOwner();
    // The remaining events go out before OnSkillFinish, so listeners hear the stage's hits before
    // its end.
    if (HasFlag(ORDER_SKILL_FLAG_FLUSH)) {
        ProcessEvents(true);
        owner->Notify(&ICharacterNotify::OnSkillFinish, GetTarget(), m_skillDef, m_skillbarSlot, m_stage);
    }
    if (IsInRepeatRange(m_stage))
        ++m_loopCount;
    // Without a result the order stays active after its completion, either for another stage or
    // until TakeResult ends it.
    if (!HasFlag(ORDER_SKILL_FLAG_RESULT_PENDING))
        return false;
    owner->Notify(&ICharacterNotify::OnSkillEnd, GetTarget(), m_skillDef, m_resultByte, GetAnimationData());
    return true;
}

void COrderSkill::Abort() {
    const uint32_t now = CharAgentTimeMs();
    // Once activated, or while movable, a skill leaves nothing to wait for.
    const bool early = HasFlag(ORDER_SKILL_FLAG_STARTED) && !HasFlag(ORDER_BASE_FLAG_MOVABLE) &&
                       !HasFlag(ORDER_SKILL_FLAG_ACTIVATED);
    // The signed difference turns negative once the estimate has passed, which rules out an
    // aftercast. With the end at 2000, an abort at 1500 leaves 500 ms and one at 1970 leaves 30,
    // too little. The request is made for any owner; the manager starts none for a remote
    // character.
    if (early && int32_t(m_endTime - now) >= int32_t{ORDER_SKILL_AFTERCAST_MIN_MS})
        GetOwner()->GetOrderMgr()->StartAftercast(m_endTime - now);
    GetOwner()->Notify(&ICharacterNotify::OnSkillBegin, GetTarget(), m_skillDef);
}

void COrderSkill::SetResultByte(uint8_t result) {
    // Kept because OnSkillEnd reports it later; if no result byte arrives, that notice carries 0.
    m_resultByte = result;
    const IAgent* target = GetTarget();
    GetOwner()->Notify(&ICharacterNotify::OnSkillOrderEvent, target ? target->GetAgentId() : 0u,
                       m_skillDef->GetUid(), uint32_t{result});
}

bool COrderSkill::TakeResult() {
    // The result and the completion can come in either order, and whichever is second sends
    // OnSkillEnd, so it goes out once. Here a begun order leaves the notice to Complete.
    if (HasFlag(ORDER_BASE_FLAG_BEGUN)) {
        SetFlags(ORDER_SKILL_FLAG_RESULT_PENDING, true);
        return false;
    }
    GetOwner()->Notify(&ICharacterNotify::OnSkillEnd, GetTarget(), m_skillDef, m_resultByte, GetAnimationData());
    return true;
}

COrder* OrderCreateSkill(uint32_t commandFlags, const AgentBehavior& behavior, CCharacter* owner) {
    const uint32_t skillId = OrderRead<uint32_t>(behavior, ORDER_SKILL_AT_SKILL_ID);
    const Content::ISkillDef* skillDef = s_orderSkillSource->FindSkill(skillId);
    // Also catches an unknown skill, since a null definition is no ability. Both checks come
    // before the constructor, which tests neither the skill nor the sequence.
    if (!OrderSkillIsAbility(skillDef)) {
        LogMsg(LOG_SEVERITY_ERROR, "Orders: skill order %u of skill %u dropped: m_skillDef->GetType() == "
               "Content::SKILL_TYPE_ABILITY", behavior.id, skillId);
        return nullptr;
    }
    const uint32_t variant = (behavior.Data()[ORDER_SKILL_AT_BITS] & ORDER_SKILL_BITS_VARIANT) ? 1u : 0u;
    const CharCommon::PackAnimSequenceData* sequence = s_orderSkillSource->FindSequence(skillDef, variant);
    if (!sequence) {
        LogMsg(LOG_SEVERITY_ERROR, "Orders: skill order %u of skill %u dropped: animationData", behavior.id, skillId);
        return nullptr;
    }
    return new COrderSkill(commandFlags, behavior, owner, skillDef, sequence);
}

namespace {

// What the skill-use check asks of the owner and its profession, as far
// as the client knows them; the owner's skill bar answers for itself.
class COrderSkillUseSources final : public CharCommon::ICharacterCommon, public CharCommon::IProfessionCommon {
public:
    explicit COrderSkillUseSources(const CCharacter* owner) : m_owner(owner) {}

    bool IsJumpHeld() const override { return m_owner->HasFlag(CHAR_FLAG_10); }
    uint32_t GetAgentMovementState() const override { return m_owner->GetMovementState(); }
    // The profession's slot rules are the profession's; every slot is
    // usable as far as the order knows.
    bool IsProfessionSlotUsable(uint32_t) const override { return true; }

private:
    const CCharacter* m_owner;
};

// The skill predicted on the client: Execute puts an action on the agent, and Complete or Abort
// ends it. It has no timeline and raises none of the skill's events.
class COrderSkillClient final : public COrder {
public:
    COrderSkillClient(const Content::ISkillDef* skillDef, uint32_t skillbarSlot, IAgent* target,
                      const CharCommon::PackAnimSequenceData* sequence, CCharacter* owner)
        : COrder(ORDER_CLIENT_ONLY_SKILL, ORDER_BASE_FLAG_LOCAL | ORDER_BASE_FLAG_NO_DEQUEUE, owner),
          m_skillDef(skillDef),
          m_skillbarSlot(skillbarSlot) {
        m_animationData.Bind(skillDef, 0, sequence);
        m_target.Set(target);
        // Has to follow the Bind above, because the movement check reads the bound animation data.
        SetFlags(ORDER_BASE_FLAG_MOVABLE, CharCommon::SkillAllowsMovement(skillDef, &m_animationData));
        SetFlags(ORDER_BASE_FLAG_TRACK_1, (skillDef->GetFlags() & ORDER_SKILL_DEF_FLAG_TRACK_1) != 0);
    }

    bool CanExecute() override {
        // Refuses while an aftercast runs or a server skill has yet to activate; with an
        // activation trigger at 300 ms, a new skill can start from then on.
        if (GetOwner()->GetOrderMgr()->HoldsSkills())
            return false;
        // Without a bar only the character's own checks apply.
        const CSkillbar* skillbar = OrderSkillSkillbar(GetOwner());
        const COrderSkillUseSources sources(GetOwner());
        return CharCommon::CharOrderCanUseSkill(m_skillDef, m_skillbarSlot, &sources, &sources, skillbar,
                                                skillbar != nullptr);
    }
    bool Execute() override {
        IAgentChar* agent = GetAgentChar();
        if (!agent)
            return false;
        const uint8_t extra = ORDER_SKILL_CLIENT_HEADER_EXTRA;
        WriteHeader(&extra, 1);
        AddCommandFlags(ORDER_SKILL_CLIENT_COMMAND_FLAGS | GetTrackCommandFlag());
        agent->Action(GetCommandFlags(), ORDER_SKILL_CLIENT_ACTION_MS, &GetBehavior());
        // ReleaseTrack tests the same flag, so it must not change between here and the order's
        // end, or the track's control would not be returned as it was taken.
        if (!HasFlag(ORDER_BASE_FLAG_MOVABLE))
            agent->SetClientControl(GetLocalTrack(), false);
        return true;
    }
    void Begin() override { GetOwner()->Notify(&ICharacterNotify::OnSkillClient, m_skillDef->GetUid()); }
    // An abort gives the track back as a completion does: a predicted skill
    // that the server's order replaced must not keep the track from the
    // player.
    void Abort() override {
        ReleaseTrack();
        GetOwner()->Notify(&ICharacterNotify::OnSkillClientStartOrEnd);
    }
    bool Complete() override {
        ReleaseTrack();
        GetOwner()->Notify(&ICharacterNotify::OnSkillClientStartOrEnd);
        return true;
    }

    const CharCommon::ISkillAnimationData* GetAnimationData() const { return &m_animationData; }

private:
    void ReleaseTrack() {
        IAgentChar* agent = GetAgentChar();
        if (agent && !HasFlag(ORDER_BASE_FLAG_MOVABLE))
            agent->SetClientControl(GetLocalTrack(), true);
    }

    const Content::ISkillDef* m_skillDef;
    uint32_t m_skillbarSlot;
    TAgentRef m_target;
    CharCommon::CSkillAnimationData m_animationData;
};

class COrderSkillAftercast final : public COrder {
public:
    COrderSkillAftercast(uint32_t durationMs, CCharacter* owner)
        : COrder(ORDER_SKILL_AFTERCAST, ORDER_BASE_FLAG_LOCAL | ORDER_BASE_FLAG_TRACK_1, owner),
          m_durationMs(durationMs) {}

    bool Execute() override {
        IAgentChar* agent = GetAgentChar();
        if (!agent)
            return false;
        WriteHeader(nullptr, 0);
        AddCommandFlags(ORDER_SKILL_AFTERCAST_COMMAND_FLAGS);
        agent->Action(GetCommandFlags(), m_durationMs, &GetBehavior());
        return true;
    }

private:
    uint32_t m_durationMs;
};

}  // namespace

COrder* OrderCreateSkillClient(const Content::ISkillDef* skillDef, uint32_t skillbarSlot, IAgent* target,
                               CCharacter* owner) {
    // A slot without a skill is an ordinary case here, so nothing is logged, unlike for a server
    // order; the use is then signalled without a prediction.
    if (!OrderSkillIsAbility(skillDef))
        return nullptr;
    const CharCommon::PackAnimSequenceData* sequence = s_orderSkillSource->FindSequence(skillDef, 0);
    return sequence ? new COrderSkillClient(skillDef, skillbarSlot, target, sequence, owner) : nullptr;
}

COrder* OrderCreateSkillAftercast(uint32_t durationMs, CCharacter* owner) {
    return new COrderSkillAftercast(durationMs, owner);
}

bool OrderSkillHoldsSkills(const COrder* order) {
    if (!order)
        return false;
    // The kind is tested before the flag because 0x200 has its activated meaning only on a skill
    // order.
    return order->GetKind() == ORDER_SKILL_AFTERCAST ||
           (order->GetKind() == ORDER_SKILL && !order->HasFlag(ORDER_SKILL_FLAG_ACTIVATED));
}

const CharCommon::ISkillAnimationData* OrderSkillAnimationOf(const COrder* order) {
    if (!order)
        return nullptr;
    // The casts rely on each kind belonging to one class. The returned pointer leads into the
    // order itself and is valid only as long as the order lives.
    if (order->GetKind() == ORDER_SKILL)
        return static_cast<const COrderSkill*>(order)->GetAnimationData();
    if (order->GetKind() == ORDER_CLIENT_ONLY_SKILL)
        return static_cast<const COrderSkillClient*>(order)->GetAnimationData();
    return nullptr;
}

}  // namespace CharClient
