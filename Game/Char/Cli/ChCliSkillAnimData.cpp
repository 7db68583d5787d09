// A skill's sequence record bound and measured once, and the order rules.
// The record's fields are read by member access (the packed records have
// alignment 1); the arrays and references resolve on access.

#include "Game/Char/Cli/ChCliSkillAnimData.h"

#include "Core/Platform/Common/Log.h"
#include "Game/Animation/Anim.h"
#include "Game/Char/ConstChar.h"
#include "Game/Content/ContentInterfaces.h"
#include "Services/Token/Token.h"

namespace CharCommon {

namespace {

enum : uint32_t {
    SKILL_ANIM_STEP_TABLE_GROWTH = 32,
};

// Indexed by the order number, 0 being Blowout and 4 CycleActiveWeaponSet, so a name put in the
// middle renames every order after it. With fewer names than ORDER_NAME_COUNT the rest would be
// null pointers.
const char16_t* const s_orderNames[ORDER_NAME_COUNT] = {
    u"Blowout",
    u"ClientOnlyLandSplat",
    u"ClientOnlyPickup",
    u"ClientOnlySkill",
    u"CycleActiveWeaponSet",
    u"Emote",
    u"EnterCombatStance",
    u"EnterJogMode",
    u"EnterWalkMode",
    u"Face",
    u"Float",
    u"Interact",
    u"Interrupt",
    u"Jump",
    u"JumpCustom",
    u"Knockback",
    u"Knockdown",
    u"LandSplat",
    u"LeaveCombatStance",
    u"LeaveJogMode",
    u"LeaveWalkMode",
    u"Lurk",
    u"MoveDir",
    u"MoveEvade",
    u"MoveFollow",
    u"MoveOnPath",
    u"MoveRotate",
    u"MoveRotateToFace",
    u"MoveStop",
    u"MoveTeleport",
    u"MoveToPosition",
    u"MoveToPositionPrecomputed",
    u"Pickup",
    u"Sink",
    u"Skill",
    u"SkillAftercast",
    u"Stun",
    u"Unlurk",
};

// The element of a packed array, or null past its end.
template <class T>
const T* SkillAnimElement(const PackAnimSequenceData* record,
                          const NPackFile::TPackArray<T> PackAnimSequenceData::*array, uint32_t index) {
    // No record counts as an empty array, so the accessors built on this answer null while nothing
    // is bound.
    if (!record || index >= (record->*array).Count())
        return nullptr;
    const T* first = (record->*array).Data();
    return first ? first + index : nullptr;
}

template <class T>
uint32_t SkillAnimCount(const PackAnimSequenceData* record,
                        const NPackFile::TPackArray<T> PackAnimSequenceData::*array) {
    return record ? (record->*array).Count() : 0;
}

// Whether an array's records are there for its count.
template <class T>
bool SkillAnimResolves(const NPackFile::TPackArray<T>& array) {
    return !array.Count() || array.Data();
}

// The duration of the step's action record when it has one, else of its
// move record; false with neither.
bool SkillAnimReferencedDuration(const PackAnimSequenceStep* step, bool move, uint32_t* durationMs) {
    // Only the reference that move selects is read, with no fallback to the other. When it is
    // absent, *durationMs keeps its value.
    if (move) {
        const Animation::PackAnimSequenceStepMove* record = step->move.Get();
        if (record)
            *durationMs = record->duration;
        return record != nullptr;
    }
    const Animation::PackAnimSequenceStepAction* record = step->action.Get();
    if (record)
        *durationMs = record->duration;
    return record != nullptr;
}

const Content::ISkillAbility* SkillAnimAbilityOf(const Content::ISkillDef* skillDef) {
    return skillDef ? skillDef->GetAbility() : nullptr;
}

}  // namespace

CSkillAnimationData::CSkillAnimationData() {
    m_steps.SetGrowSize(SKILL_ANIM_STEP_TABLE_GROWTH);
}

// A failed lookup returns before Bind and leaves an earlier binding as it was; a failure inside
// Bind leaves no record bound.
bool CSkillAnimationData::Init(const Content::ISkillDef* skillDef, uint32_t variant) {
    const PackAnimSequenceData* animationData = GetSkillAbilityAnimationData(skillDef, variant);
    return animationData && Bind(skillDef, variant, animationData);
}

bool CSkillAnimationData::Bind(const Content::ISkillDef* skillDef, uint32_t variant,
                               const PackAnimSequenceData* animationData) {
    // Cleared before any check, so after a failed bind the counts are 0 and the record accessors
    // give null instead of the previous skill's data.
    m_animationData = nullptr;
    m_steps.SetCount(0);
    if (!skillDef || !animationData) {
        LogMsg(LOG_SEVERITY_ERROR, "SkillAnimationData: nothing bound: %s",
               skillDef ? "m_animationData" : "m_skillDef");
        return false;
    }
    // FindLastTriggers and MeasureSteps use the records without null checks, so an array with a
    // count but no data must be refused here.
    if (!SkillAnimResolves(animationData->chargeStages) || !SkillAnimResolves(animationData->steps) ||
        !SkillAnimResolves(animationData->triggers)) {
        LogMsg(LOG_SEVERITY_ERROR, "SkillAnimationData: nothing bound: an array of the sequence has no records");
        return false;
    }
    m_skillDef = skillDef;
    m_animationData = animationData;
    // The plain assignment drops the flags of the last bind, so it has to come before
    // MeasureSteps, which adds the move flag.
    m_flags = variant ? uint32_t{SKILL_ANIM_FLAG_UNDERWATER} : 0u;
    // Needs m_animationData set, and must run before MeasureSteps, which compares its trigger
    // cursor with the two indices found here.
    FindLastTriggers();
    if (MeasureSteps())
        return true;
    // A bad step stops the measuring midway, with entries already in m_steps; both are dropped so
    // that no half-measured record is used.
    m_animationData = nullptr;
    m_steps.SetCount(0);
    return false;
}

void CSkillAnimationData::FindLastTriggers() {
    m_lastEvent3Trigger = -1;
    m_lastType3Trigger = -1;
    // Walks from the last trigger to the first, so the first match met is the last one in the
    // record. A trigger of type SKILL_ANIM_TRIGGER_3 followed by one of SKILL_ANIM_TRIGGER_5 gives
    // m_lastEvent3Trigger 1 and m_lastType3Trigger 0. Without a match an index stays -1.
    for (uint32_t index = GetTriggerCount(); index-- > 0;) {
        const uint8_t type = GetTrigger(index)->trigger;
        if (m_lastEvent3Trigger < 0 && type >= SKILL_ANIM_TRIGGER_3 && type <= SKILL_ANIM_TRIGGER_5)
            m_lastEvent3Trigger = int32_t(index);
        if (type == SKILL_ANIM_TRIGGER_3) {
            m_lastType3Trigger = int32_t(index);
            // SKILL_ANIM_TRIGGER_3 lies in the range tested above too, so both indices are set by
            // now.
            break;
        }
    }
}

bool CSkillAnimationData::MeasureSteps() {
    const uint32_t triggerCount = GetTriggerCount();
    bool hasActivation = false;
    uint32_t activationMs = 0;
    for (uint32_t index = 0; index < triggerCount && !hasActivation; ++index) {
        const PackAnimSequenceTrigger* trigger = GetTrigger(index);
        hasActivation = trigger->trigger == SKILL_ANIM_TRIGGER_ACTIVATE;
        activationMs = trigger->time;
    }
    const uint32_t stepCount = GetStepCount();
    m_steps.SetAlloc(stepCount, 0);
    m_repeatDuration = 0;
    m_repeatFirstStep = 0;
    m_repeatEndStep = 0;
    m_lastEvent3Step = -1;
    m_lastType3Step = -1;
    uint32_t runningMs = 0;
    uint32_t cursor = 0;
    uint32_t repeatEndStartMs = 0;
    bool inRepeat = false;
    for (uint32_t step = 0; step < stepCount; ++step) {
        // Added before the step is measured: the entry holds the first trigger not taken by
        // earlier steps and the sum of their lengths. Steps of 100 and 200 ms start at 0 and 100.
        m_steps.Add({cursor, runningMs});
        const PackAnimSequenceStep* record = GetStepRecord(step);
        const uint32_t type = record->type;
        uint32_t lengthMs = 0;
        const bool isMove = type == SKILL_ANIM_STEP_MOVE;
        // The type decides which reference must be there; an action step with only a move record
        // fails like a step of unknown type.
        if ((type != SKILL_ANIM_STEP_ACTION && !isMove) || !SkillAnimReferencedDuration(record, isMove, &lengthMs)) {
            LogMsg(LOG_SEVERITY_ERROR, "SkillAnimationData: step %u of type %u has no valid case", step, type);
            return false;
        }
        if (isMove)
            m_flags |= SKILL_ANIM_FLAG_HAS_MOVE_STEP;
        const uint32_t stepFlags = record->flags;
        // Tested before the begin flag sets inRepeat, so the step that opens the repeat is counted
        // by the block below and not here as well. The closing step is still counted, as inRepeat
        // falls only afterwards.
        if (inRepeat)
            m_repeatDuration += lengthMs;
        if (stepFlags & SKILL_ANIM_STEP_FLAG_REPEAT_BEGIN) {
            m_repeatDuration += lengthMs;
            m_repeatFirstStep = step;
            inRepeat = true;
        }
        if (stepFlags & SKILL_ANIM_STEP_FLAG_REPEAT_END) {
            // The end is exclusive. With steps of 100, 200, 300 and 400 ms, the second opening the
            // repeat and the third closing it, the first step is 1, the end 3, the repeat 500 ms
            // and repeatEndStartMs 300.
            m_repeatEndStep = step + 1;
            repeatEndStartMs = runningMs;
            inRepeat = false;
        }
        runningMs += lengthMs;
        // A trigger exactly at a step's end belongs to the next step: with steps of 100 and 200 ms
        // and triggers at 50, 100 and 250, the first step takes one and the second two. The
        // triggers must be in order of time, as the cursor stops at the first later one and never
        // goes back.
        while (cursor < triggerCount && GetTrigger(cursor)->time < runningMs)
            ++cursor;
        // As uint32_t, -1 is the largest value, so without such a trigger the test never holds and
        // the step stays -1.
        if (cursor > uint32_t(m_lastEvent3Trigger))
            m_lastEvent3Step = int32_t(step);
        if (cursor > uint32_t(m_lastType3Trigger))
            m_lastType3Step = int32_t(step);
    }
    // The repeated part is left out: the four steps of the example above give 1000 - 500 = 500 ms.
    m_duration = runningMs - m_repeatDuration;
    // An activation that comes later than the start of the closing step and before the end of the
    // sequence cuts the duration: at 800 ms the same steps give 300. Without a repeat the lower
    // bound is 0, so an activation at 0 leaves the full length.
    if (hasActivation && activationMs > repeatEndStartMs && activationMs < runningMs)
        m_duration = activationMs - m_repeatDuration;
    return true;
}

const PackAnimSequenceChargeStage* CSkillAnimationData::GetChargeStage(uint32_t chargeStageIndex) const {
    const PackAnimSequenceChargeStage* stage =
        SkillAnimElement(m_animationData, &PackAnimSequenceData::chargeStages, chargeStageIndex);
    if (!stage)
        LogMsg(LOG_SEVERITY_ERROR, "SkillAnimationData: chargeStageIndex < m_animationData->chargeStageCount (%u)",
               chargeStageIndex);
    return stage;
}

const PackAnimSequenceStep* CSkillAnimationData::GetStepRecord(uint32_t stepIndex) const {
    const PackAnimSequenceStep* step = SkillAnimElement(m_animationData, &PackAnimSequenceData::steps, stepIndex);
    if (!step)
        LogMsg(LOG_SEVERITY_ERROR, "SkillAnimationData: stepIndex < m_animationData->stepCount (%u)", stepIndex);
    return step;
}

uint32_t CSkillAnimationData::GetStepCount() const {
    return SkillAnimCount(m_animationData, &PackAnimSequenceData::steps);
}

uint32_t CSkillAnimationData::GetStepDuration(uint32_t stepIndex) const {
    const PackAnimSequenceStep* step = GetStepRecord(stepIndex);
    uint32_t durationMs = 0;
    // Tries the action record, then the move record, whatever the step's type. A bad index was
    // already logged by GetStepRecord and gives 0.
    if (step && !SkillAnimReferencedDuration(step, false, &durationMs) &&
        !SkillAnimReferencedDuration(step, true, &durationMs))
        LogMsg(LOG_SEVERITY_ERROR, "SkillAnimationData: Unknown step type in GetStepDuration (step %u)", stepIndex);
    return durationMs;
}

uint32_t CSkillAnimationData::GetStepStartTime(uint32_t stepIndex) const {
    if (stepIndex >= m_steps.Count()) {
        LogMsg(LOG_SEVERITY_ERROR, "SkillAnimationData: index < m_count (step %u)", stepIndex);
        return 0;
    }
    return m_steps[stepIndex].startTimeMs;
}

uint32_t CSkillAnimationData::GetStepFirstTrigger(uint32_t stepIndex) const {
    if (stepIndex >= m_steps.Count()) {
        LogMsg(LOG_SEVERITY_ERROR, "SkillAnimationData: index < m_count (step %u)", stepIndex);
        return 0;
    }
    return m_steps[stepIndex].firstTrigger;
}

uint32_t CSkillAnimationData::GetStepEndTrigger(uint32_t stepIndex) const {
    // The end is exclusive. The last step has no follower and takes all that remain, also triggers
    // at or past the end of the sequence.
    return stepIndex + 1 < m_steps.Count() ? m_steps[stepIndex + 1].firstTrigger : GetTriggerCount();
}

const PackAnimSequenceTrigger* CSkillAnimationData::GetTrigger(uint32_t index) const {
    // Past the end is null without a log line, unlike steps and charge stages.
    return SkillAnimElement(m_animationData, &PackAnimSequenceData::triggers, index);
}

uint32_t CSkillAnimationData::GetTriggerCount() const {
    return SkillAnimCount(m_animationData, &PackAnimSequenceData::triggers);
}

uint64_t CSkillAnimationData::GetAnimationToken() const {
    const Content::ISkillAbility* ability = SkillAnimAbilityOf(m_skillDef);
    return ability ? ability->GetAnimation(IsUnderwater()) : 0;
}

uint64_t CSkillAnimationData::GetAnimationVariant() const {
    const Content::ISkillAbility* ability = SkillAnimAbilityOf(m_skillDef);
    return ability ? ability->GetAnimationVariant(IsUnderwater()) : 0;
}

SkillAnimLoopRange CSkillAnimationData::GetLoopStepCount() const {
    const Content::ISkillAbility* ability = SkillAnimAbilityOf(m_skillDef);
    if (!ability)
        return {0, 0};
    const Content::ContentInt2 range = ability->GetLoopStepCount(IsUnderwater());
    return {range.v[0], range.v[1]};
}

const PackAnimSequenceData* GetSkillAbilityAnimationData(const Content::ISkillDef* skillDef, uint32_t variant) {
    const Content::ISkillAbility* ability = SkillAnimAbilityOf(skillDef);
    // A null skillDef has a null ability, so the first test keeps GetType from being called on it.
    if (!ability || skillDef->GetType() != Content::SKILL_TYPE_ABILITY) {
        LogMsg(LOG_SEVERITY_ERROR, "SkillAnimationData: skillDef->GetType() == Content::SKILL_TYPE_ABILITY");
        return nullptr;
    }
    const uint64_t animation = ability->GetAnimation(variant != 0);
    const uint64_t animationVariant = ability->GetAnimationVariant(variant != 0);
    Animation::CContext* context = Animation::AnimContextGet();
    const PackAnimSequenceData* found = context ? context->FindSequenceData(animation, animationVariant) : nullptr;
    if (!found) {
        char animationText[32];
        char variantText[32] = "";
        Token64ToStr(animation, animationText, sizeof(animationText));
        if (animationVariant)
            Token64ToStr(animationVariant, variantText, sizeof(variantText));
        const char16_t* name = skillDef->GetName().GetStr();
        LogMsg(LOG_SEVERITY_DEBUG,
               "GetSkillAbilityAnimationData could not find animation with token '%s' variant '%s' for skill '%S'",
               animationText, variantText, name ? name : u"");
    }
    return found;
}

bool SkillAllowsMovement(const Content::ISkillDef* skillDef, const ISkillAnimationData* animationData) {
    if (skillDef && (skillDef->GetFlags() & Content::SKILL_FLAG_NOT_CLIENT_CANCELABLE))
        return false;
    return !(animationData && animationData->HasMoveStep());
}

const char16_t* COrderNameGet(uint32_t order) {
    if (order < ORDER_NAME_COUNT)
        return s_orderNames[order];
    // A number past the table gives an empty string, never null.
    LogMsg(LOG_SEVERITY_ERROR, "Orders: order < arrsize(s_orderNames) (%u)", order);
    return u"";
}

bool CharOrderCanUseSkill(const Content::ISkillDef* skillDef, uint32_t slotIndex,
                          const ICharacterCommon* sourceCharacter, const IProfessionCommon* sourceProfession,
                          const ISkillbarCommon* sourceSkillbar, bool checkSkillbar) {
    // A check that skips the skill bar needs none.
    if (!skillDef || !sourceCharacter || !sourceProfession || (checkSkillbar && !sourceSkillbar)) {
        LogMsg(LOG_SEVERITY_ERROR,
               "Orders: skill-use check without skillDef, sourceCharacter, sourceProfession "
               "or sourceSkillbar");
        return false;
    }
    const uint32_t state = sourceCharacter->GetAgentMovementState();
    const bool inAir = sourceCharacter->IsJumpHeld() || state == 1 || state == 3 || state == 4;
    if (inAir && !(skillDef->GetFlags() & Content::SKILL_FLAG_USABLE_AIR))
        return false;
    // Slots outside this range skip the profession's test.
    if (slotIndex >= CHAR_SKILLBAR_SLOT_PROFESSION_1 && slotIndex <= CHAR_SKILLBAR_SLOT_PROFESSION_4 &&
        !sourceProfession->IsProfessionSlotUsable(slotIndex))
        return false;
    // Must come before the lines below, as sourceSkillbar may be null here.
    if (!checkSkillbar)
        return true;
    if (sourceSkillbar->IsRecharging(skillDef) || !sourceSkillbar->CanPayCost(skillDef) ||
        !sourceSkillbar->HasEnduranceFor(skillDef))
        return false;
    // Only the reaction slot asks for a queued skill; any other slot that got this far passes.
    return slotIndex != CHAR_SKILLBAR_SLOT_REACTION || sourceSkillbar->HasQueuedSkill();
}

}  // namespace CharCommon
