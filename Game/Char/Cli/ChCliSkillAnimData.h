#pragma once
// What a skill's animation sequence tells the skill orders, computed once:
// every step's start time and trigger range, the repeatable range of steps
// and its length, the skill's timed length and the last triggers of the
// activation types. Also the order rules shared by the orders and the skill
// bar: the order kinds' names, whether a character may start a skill from a
// bar slot now, and whether a skill leaves its track free for movement.
//
// The sequence record lives in the animation context's loaded pack and keeps
// its packed 32-bit layout; it is read on access and never copied.
// Client context thread only.

#include "Core/Collections/Array.h"
#include "Game/Animation/AnimRecords.h"
#include "Game/Char/Common/CharSkillbarCommon.h"

#include <cstdint>

namespace Content {
class ISkillDef;
}

namespace CharCommon {

using Animation::PackAnimSequenceChargeStage;
using Animation::PackAnimSequenceData;
using Animation::PackAnimSequenceStep;
using Animation::PackAnimSequenceTrigger;

enum : uint32_t {
    // Step types.
    SKILL_ANIM_STEP_ACTION = 0,
    SKILL_ANIM_STEP_MOVE = 1,
    // Step flags.
    SKILL_ANIM_STEP_FLAG_REPEAT_BEGIN = 0x10,
    SKILL_ANIM_STEP_FLAG_REPEAT_END = 0x20,
    // Trigger types the orders look for.
    SKILL_ANIM_TRIGGER_ACTIVATE = 0,
    SKILL_ANIM_TRIGGER_3 = 3,
    SKILL_ANIM_TRIGGER_5 = 5,
    // The object's flags.
    SKILL_ANIM_FLAG_HAS_MOVE_STEP = 0x1,
    SKILL_ANIM_FLAG_UNDERWATER = 0x2,
    // Order kinds with a name.
    ORDER_NAME_COUNT = 38,
};

// A loop step count range {min, max}.
struct SkillAnimLoopRange {
    int32_t min;
    int32_t max;
};

class ISkillAnimationData {
public:
    virtual uint32_t GetDuration() const = 0;
    // Null (reported) for an index past the charge stages.
    virtual const PackAnimSequenceChargeStage* GetChargeStage(uint32_t chargeStageIndex) const = 0;
    virtual uint32_t GetSequenceStepCount() const = 0;
    virtual int32_t GetLastEvent3Step() const = 0;
    virtual int32_t GetLastEvent3Trigger() const = 0;
    virtual int32_t GetLastType3Step() const = 0;
    virtual int32_t GetLastType3Trigger() const = 0;
    virtual uint32_t GetRepeatDuration() const = 0;
    virtual uint32_t GetRepeatFirstStep() const = 0;
    virtual uint32_t GetRepeatEndStep() const = 0;
    virtual uint64_t GetAnimationToken() const = 0;
    virtual const PackAnimSequenceData* GetAnimationData() const = 0;
    // Null (reported) for an index past the steps.
    virtual const PackAnimSequenceStep* GetStepRecord(uint32_t stepIndex) const = 0;
    virtual uint32_t GetStepCount() const = 0;
    // 0 (reported) for a step with neither an action nor a move record.
    virtual uint32_t GetStepDuration(uint32_t stepIndex) const = 0;
    // 0 (reported) for an index past the steps.
    virtual uint32_t GetStepStartTime(uint32_t stepIndex) const = 0;
    virtual uint32_t GetStepFirstTrigger(uint32_t stepIndex) const = 0;
    virtual uint32_t GetStepEndTrigger(uint32_t stepIndex) const = 0;
    virtual SkillAnimLoopRange GetLoopStepCount() const = 0;
    // Null past the triggers.
    virtual const PackAnimSequenceTrigger* GetTrigger(uint32_t index) const = 0;
    virtual uint32_t GetTriggerCount() const = 0;
    virtual uint64_t GetAnimationVariant() const = 0;
    virtual bool HasMoveStep() const = 0;
    virtual bool IsUnderwater() const = 0;

protected:
    ~ISkillAnimationData() = default;
};

class CSkillAnimationData final : public ISkillAnimationData {
public:
    CSkillAnimationData();
    CSkillAnimationData(const CSkillAnimationData&) = delete;
    CSkillAnimationData& operator=(const CSkillAnimationData&) = delete;

    // Looks the skill's sequence up in the thread's animation context and
    // binds it. False (reported, nothing bound) for a null skill, a skill
    // that is not an ability or one without a sequence.
    bool Init(const Content::ISkillDef* skillDef, uint32_t variant);
    // Binds a sequence record that the caller found. False (reported) for
    // a null skill or record, or a step of an unknown type.
    bool Bind(const Content::ISkillDef* skillDef, uint32_t variant, const PackAnimSequenceData* animationData);

    // ISkillAnimationData.
    uint32_t GetDuration() const override { return m_duration; }
    const PackAnimSequenceChargeStage* GetChargeStage(uint32_t chargeStageIndex) const override;
    uint32_t GetSequenceStepCount() const override { return GetStepCount(); }
    int32_t GetLastEvent3Step() const override { return m_lastEvent3Step; }
    int32_t GetLastEvent3Trigger() const override { return m_lastEvent3Trigger; }
    int32_t GetLastType3Step() const override { return m_lastType3Step; }
    int32_t GetLastType3Trigger() const override { return m_lastType3Trigger; }
    uint32_t GetRepeatDuration() const override { return m_repeatDuration; }
    uint32_t GetRepeatFirstStep() const override { return m_repeatFirstStep; }
    uint32_t GetRepeatEndStep() const override { return m_repeatEndStep; }
    uint64_t GetAnimationToken() const override;
    const PackAnimSequenceData* GetAnimationData() const override { return m_animationData; }
    const PackAnimSequenceStep* GetStepRecord(uint32_t stepIndex) const override;
    uint32_t GetStepCount() const override;
    uint32_t GetStepDuration(uint32_t stepIndex) const override;
    uint32_t GetStepStartTime(uint32_t stepIndex) const override;
    uint32_t GetStepFirstTrigger(uint32_t stepIndex) const override;
    uint32_t GetStepEndTrigger(uint32_t stepIndex) const override;
    SkillAnimLoopRange GetLoopStepCount() const override;
    const PackAnimSequenceTrigger* GetTrigger(uint32_t index) const override;
    uint32_t GetTriggerCount() const override;
    uint64_t GetAnimationVariant() const override;
    bool HasMoveStep() const override { return (m_flags & SKILL_ANIM_FLAG_HAS_MOVE_STEP) != 0; }
    bool IsUnderwater() const override { return (m_flags & SKILL_ANIM_FLAG_UNDERWATER) != 0; }

    const Content::ISkillDef* GetSkillDef() const { return m_skillDef; }

private:
    struct StepEntry {
        uint32_t firstTrigger;
        uint32_t startTimeMs;
    };

    void FindLastTriggers();
    bool MeasureSteps();

    const PackAnimSequenceData* m_animationData = nullptr;
    uint32_t m_duration = 0xFFFFFFFF;
    int32_t m_lastEvent3Step = -1;
    int32_t m_lastEvent3Trigger = -1;
    int32_t m_lastType3Step = -1;
    int32_t m_lastType3Trigger = -1;
    uint32_t m_flags = 0;
    uint32_t m_repeatDuration = 0xFFFFFFFF;
    uint32_t m_repeatFirstStep = 0xFFFFFFFF;
    uint32_t m_repeatEndStep = 0xFFFFFFFF;
    const Content::ISkillDef* m_skillDef = nullptr;
    TFArray<StepEntry> m_steps;
};

// The skill's sequence record for the variant (0 normal, else underwater
// when the ability has one) from the thread's animation context; null, with
// a line at severity 0, when there is none. A skill that is not an ability
// is reported and answers null.
const PackAnimSequenceData* GetSkillAbilityAnimationData(const Content::ISkillDef* skillDef, uint32_t variant);

// False when the skill may not be cancelled by the client or its sequence
// has a move step.
bool SkillAllowsMovement(const Content::ISkillDef* skillDef, const ISkillAnimationData* animationData);

// The name of an order kind; an empty text (reported) past the last kind.
const char16_t* COrderNameGet(uint32_t order);

// What the skill-use check asks of the character and its profession (and of
// its skill bar, CharCommon::ISkillbarCommon).
class ICharacterCommon {
public:
    virtual bool IsJumpHeld() const = 0;
    // The movement state of the character's agent (0..8).
    virtual uint32_t GetAgentMovementState() const = 0;

protected:
    ~ICharacterCommon() = default;
};

class IProfessionCommon {
public:
    virtual bool IsProfessionSlotUsable(uint32_t slotIndex) const = 0;

protected:
    ~IProfessionCommon() = default;
};

// Whether the character may start the skill from the bar slot now. Null
// arguments are reported and answer false.
bool CharOrderCanUseSkill(const Content::ISkillDef* skillDef, uint32_t slotIndex,
                          const ICharacterCommon* sourceCharacter, const IProfessionCommon* sourceProfession,
                          const ISkillbarCommon* sourceSkillbar, bool checkSkillbar);

}  // namespace CharCommon
