// A skill's sequence record bound and measured once, and the order rules.
//
// The record keeps its packed layout: token (8), flags (4), blend in and
// out (4 + 4), then three arrays {u32 count, self-relative offset}: charge
// stages at 20, steps at 28, triggers at 36. A step's action and move
// records are self-relative references at 9 and 13; both begin with their
// duration (u32).

#include "Game/Char/Cli/ChCliSkillAnimData.h"

#include "Core/Basics/RelPtr.h"
#include "Core/Platform/Common/Log.h"
#include "Game/Char/ConstChar.h"
#include "Game/Content/ContentInterfaces.h"

#include <cstring>

namespace CharCommon {

namespace {

enum : uint32_t {
    SKILL_ANIM_CHARGE_STAGES_AT = 20,
    SKILL_ANIM_STEPS_AT = 28,
    SKILL_ANIM_TRIGGERS_AT = 36,
    SKILL_ANIM_STEP_FLAGS_AT = 5,
    SKILL_ANIM_STEP_ACTION_AT = 9,
    SKILL_ANIM_STEP_MOVE_AT = 13,
    SKILL_ANIM_STEP_TABLE_GROWTH = 32,
};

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

const uint8_t* SkillAnimBytes(const PackAnimSequenceData* record) {
    return reinterpret_cast<const uint8_t*>(record);
}

uint32_t SkillAnimU32(const uint8_t* at) {
    uint32_t value;
    std::memcpy(&value, at, sizeof(value));
    return value;
}

// Count of an array field of the record; 0 without a record.
uint32_t SkillAnimCount(const PackAnimSequenceData* record, uint32_t fieldAt) {
    return record ? SkillAnimU32(SkillAnimBytes(record) + fieldAt) : 0;
}

// The element of an array field, or null past its end.
const uint8_t* SkillAnimElement(const PackAnimSequenceData* record, uint32_t fieldAt, uint32_t index,
                                uint32_t stride) {
    if (index >= SkillAnimCount(record, fieldAt))
        return nullptr;
    const uint8_t* first = RelPtrResolve(SkillAnimBytes(record) + fieldAt + sizeof(uint32_t));
    return first ? first + size_t(index) * stride : nullptr;
}

// The duration a step's reference designates; false without a target.
bool SkillAnimReferencedDuration(const uint8_t* step, uint32_t referenceAt, uint32_t* durationMs) {
    const uint8_t* target = RelPtrResolve(step + referenceAt);
    if (!target)
        return false;
    *durationMs = SkillAnimU32(target);
    return true;
}

const Content::ISkillAbility* SkillAnimAbilityOf(const Content::ISkillDef* skillDef) {
    return skillDef ? skillDef->GetAbility() : nullptr;
}

}  // namespace

SkillAnimTrigger SkillAnimReadTrigger(const uint8_t* record) {
    return {record[0], SkillAnimU32(record + 1), SkillAnimU32(record + 5)};
}

SkillAnimChargeStage SkillAnimReadChargeStage(const uint8_t* record) {
    uint16_t duration;
    std::memcpy(&duration, record, sizeof(duration));
    return {duration, record[2]};
}

CSkillAnimationData::CSkillAnimationData() {
    m_steps.SetGrowSize(SKILL_ANIM_STEP_TABLE_GROWTH);
}

bool CSkillAnimationData::Bind(const Content::ISkillDef* skillDef, uint32_t variant,
                               const PackAnimSequenceData* animationData) {
    if (!skillDef || !animationData) {
        LogMsg(LOG_SEVERITY_ERROR, "SkillAnimationData: nothing bound: %s", skillDef ? "m_animationData" : "m_skillDef");
        return false;
    }
    m_skillDef = skillDef;
    m_animationData = animationData;
    m_flags = variant ? uint32_t{SKILL_ANIM_FLAG_UNDERWATER} : 0u;
    FindLastTriggers();
    if (MeasureSteps())
        return true;
    m_animationData = nullptr;
    m_steps.SetCount(0);
    return false;
}

void CSkillAnimationData::FindLastTriggers() {
    m_lastEvent3Trigger = -1;
    m_lastType3Trigger = -1;
    for (uint32_t index = GetTriggerCount(); index-- > 0;) {
        const uint8_t type = GetTrigger(index)[0];
        if (m_lastEvent3Trigger < 0 && type >= SKILL_ANIM_TRIGGER_3 && type <= SKILL_ANIM_TRIGGER_5)
            m_lastEvent3Trigger = int32_t(index);
        if (type == SKILL_ANIM_TRIGGER_3) {
            m_lastType3Trigger = int32_t(index);
            break;
        }
    }
}

bool CSkillAnimationData::MeasureSteps() {
    const uint32_t triggerCount = GetTriggerCount();
    bool hasActivation = false;
    uint32_t activationMs = 0;
    for (uint32_t index = 0; index < triggerCount && !hasActivation; ++index) {
        const SkillAnimTrigger trigger = SkillAnimReadTrigger(GetTrigger(index));
        hasActivation = trigger.type == SKILL_ANIM_TRIGGER_ACTIVATE;
        activationMs = trigger.timeMs;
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
        m_steps.Add({cursor, runningMs});
        const uint8_t* record = GetStepRecord(step);
        uint32_t lengthMs = 0;
        const bool isMove = record[0] == SKILL_ANIM_STEP_MOVE;
        if ((record[0] != SKILL_ANIM_STEP_ACTION && !isMove) ||
            !SkillAnimReferencedDuration(record, isMove ? SKILL_ANIM_STEP_MOVE_AT : SKILL_ANIM_STEP_ACTION_AT,
                                         &lengthMs)) {
            LogMsg(LOG_SEVERITY_ERROR, "SkillAnimationData: step %u of type %u has no valid case", step,
                   uint32_t{record[0]});
            return false;
        }
        if (isMove)
            m_flags |= SKILL_ANIM_FLAG_HAS_MOVE_STEP;
        const uint32_t stepFlags = SkillAnimU32(record + SKILL_ANIM_STEP_FLAGS_AT);
        if (inRepeat)
            m_repeatDuration += lengthMs;
        if (stepFlags & SKILL_ANIM_STEP_FLAG_REPEAT_BEGIN) {
            m_repeatDuration += lengthMs;
            m_repeatFirstStep = step;
            inRepeat = true;
        }
        if (stepFlags & SKILL_ANIM_STEP_FLAG_REPEAT_END) {
            m_repeatEndStep = step + 1;
            repeatEndStartMs = runningMs;
            inRepeat = false;
        }
        runningMs += lengthMs;
        while (cursor < triggerCount && SkillAnimReadTrigger(GetTrigger(cursor)).timeMs < runningMs)
            ++cursor;
        if (cursor > uint32_t(m_lastEvent3Trigger))
            m_lastEvent3Step = int32_t(step);
        if (cursor > uint32_t(m_lastType3Trigger))
            m_lastType3Step = int32_t(step);
    }
    m_duration = runningMs - m_repeatDuration;
    if (hasActivation && activationMs > repeatEndStartMs && activationMs < runningMs)
        m_duration = activationMs - m_repeatDuration;
    return true;
}

const uint8_t* CSkillAnimationData::GetChargeStage(uint32_t chargeStageIndex) const {
    const uint8_t* stage = SkillAnimElement(m_animationData, SKILL_ANIM_CHARGE_STAGES_AT, chargeStageIndex,
                                            SKILL_ANIM_CHARGE_STAGE_BYTES);
    if (!stage)
        LogMsg(LOG_SEVERITY_ERROR, "SkillAnimationData: chargeStageIndex < m_animationData->chargeStageCount (%u)",
               chargeStageIndex);
    return stage;
}

const uint8_t* CSkillAnimationData::GetStepRecord(uint32_t stepIndex) const {
    const uint8_t* step = SkillAnimElement(m_animationData, SKILL_ANIM_STEPS_AT, stepIndex, SKILL_ANIM_STEP_BYTES);
    if (!step)
        LogMsg(LOG_SEVERITY_ERROR, "SkillAnimationData: stepIndex < m_animationData->stepCount (%u)", stepIndex);
    return step;
}

uint32_t CSkillAnimationData::GetStepCount() const {
    return SkillAnimCount(m_animationData, SKILL_ANIM_STEPS_AT);
}

uint32_t CSkillAnimationData::GetStepDuration(uint32_t stepIndex) const {
    const uint8_t* step = GetStepRecord(stepIndex);
    uint32_t durationMs = 0;
    if (step && !SkillAnimReferencedDuration(step, SKILL_ANIM_STEP_ACTION_AT, &durationMs) &&
        !SkillAnimReferencedDuration(step, SKILL_ANIM_STEP_MOVE_AT, &durationMs))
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
    return stepIndex + 1 < m_steps.Count() ? m_steps[stepIndex + 1].firstTrigger : GetTriggerCount();
}

const uint8_t* CSkillAnimationData::GetTrigger(uint32_t index) const {
    return SkillAnimElement(m_animationData, SKILL_ANIM_TRIGGERS_AT, index, SKILL_ANIM_TRIGGER_BYTES);
}

uint32_t CSkillAnimationData::GetTriggerCount() const {
    return SkillAnimCount(m_animationData, SKILL_ANIM_TRIGGERS_AT);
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

bool SkillAllowsMovement(const Content::ISkillDef* skillDef, const ISkillAnimationData* animationData) {
    if (skillDef && (skillDef->GetFlags() & Content::SKILL_FLAG_NOT_CLIENT_CANCELABLE))
        return false;
    return !(animationData && animationData->HasMoveStep());
}

const char16_t* COrderNameGet(uint32_t order) {
    if (order < ORDER_NAME_COUNT)
        return s_orderNames[order];
    LogMsg(LOG_SEVERITY_ERROR, "Orders: order < arrsize(s_orderNames) (%u)", order);
    return u"";
}

bool CharOrderCanUseSkill(const Content::ISkillDef* skillDef, uint32_t slotIndex,
                          const ICharacterCommon* sourceCharacter, const IProfessionCommon* sourceProfession,
                          const ISkillbarCommon* sourceSkillbar, bool checkSkillbar) {
    if (!skillDef || !sourceCharacter || !sourceProfession || !sourceSkillbar) {
        LogMsg(LOG_SEVERITY_ERROR, "Orders: skill-use check without skillDef, sourceCharacter, sourceProfession "
                                   "or sourceSkillbar");
        return false;
    }
    const uint32_t state = sourceCharacter->GetAgentMovementState();
    const bool inAir = sourceCharacter->IsJumpHeld() || state == 1 || state == 3 || state == 4;
    if (inAir && !(skillDef->GetFlags() & Content::SKILL_FLAG_USABLE_AIR))
        return false;
    if (slotIndex >= CHAR_SKILLBAR_SLOT_PROFESSION_1 && slotIndex <= CHAR_SKILLBAR_SLOT_PROFESSION_4 &&
        !sourceProfession->IsProfessionSlotUsable(slotIndex))
        return false;
    if (!checkSkillbar)
        return true;
    if (sourceSkillbar->IsRecharging(skillDef) || !sourceSkillbar->CanPayCost(skillDef) ||
        !sourceSkillbar->HasEnduranceFor(skillDef))
        return false;
    return slotIndex != CHAR_SKILLBAR_SLOT_REACTION || sourceSkillbar->HasQueuedSkill();
}

}  // namespace CharCommon
