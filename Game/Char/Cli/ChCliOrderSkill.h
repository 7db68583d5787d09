#pragma once
// The skill orders. The server's skill (kind 34) plays the skill's animation
// timeline: each timed event of the current stage is raised on the owner as
// its time comes (scaled by the owner's animation rate), the server moves
// the order from stage to stage and finally reports its result. For the
// controlled character the manager also predicts a skill the moment the
// player uses it (kind 3) and, when a skill is aborted before its
// activation, keeps track 1 busy for the rest of the skill's time with an
// aftercast (kind 35). Client context thread only.

#include "Game/Agent/AgAgent.h"
#include "Game/Agent/AgTimer.h"
#include "Game/Char/Cli/ChCliOrder.h"
#include "Game/Char/Cli/ChCliSkillAnimData.h"

#include <cstdint>

namespace Content {
class ISkillDef;
}

namespace CharClient {

// Skill order flags beside the base's.
enum : uint32_t {
    ORDER_SKILL_FLAG_ACTIVATED = 0x200,
    ORDER_SKILL_FLAG_FIRST_BEGIN = 0x400,
    ORDER_SKILL_FLAG_STARTED = 0x800,
    ORDER_SKILL_FLAG_RESULT_PENDING = 0x1000,
    ORDER_SKILL_FLAG_TIMELINE = 0x2000,
    ORDER_SKILL_FLAG_FLUSH = 0x4000,
};

enum : uint32_t {
    // The server's behaviour, its update and the stage signal, code included.
    ORDER_SKILL_DATA_BYTES = 13,
    ORDER_SKILL_UPDATE_BYTES = 4,
    ORDER_SKILL_STAGE_SIGNAL_BYTES = 3,
    // Stage flags of an update or a stage signal.
    ORDER_SKILL_STAGE_FLAG_FLUSH = 0x1,
    ORDER_SKILL_STAGE_FLAG_TIMELINE = 0x2,
    // Bits of the behaviour's last byte.
    ORDER_SKILL_BITS_FLUSH = 0x1,
    ORDER_SKILL_BITS_VARIANT = 0x2,
    // An abort leaves an aftercast only for at least this much of the skill.
    ORDER_SKILL_AFTERCAST_MIN_MS = 40,
    // The predicted skill's action on the agent.
    ORDER_SKILL_CLIENT_ACTION_MS = 1000,
    // The skill definition flags the orders read.
    ORDER_SKILL_DEF_FLAG_TRACK_1 = 0x2,
};

// Where the skill orders find a skill by its id and its animation sequence:
// the content and animation contexts, unless a test installs its own.
class IOrderSkillSource {
public:
    virtual const Content::ISkillDef* FindSkill(uint32_t skillId) const = 0;
    virtual const CharCommon::PackAnimSequenceData* FindSequence(const Content::ISkillDef* skillDef,
                                                                 uint32_t variant) const = 0;

protected:
    ~IOrderSkillSource() = default;
};
const IOrderSkillSource* OrderSkillSourceGet();
// Null puts the contexts back.
void OrderSkillSourceSet(const IOrderSkillSource* source);

// The animation time in agent milliseconds at the rate: round(ms / rate).
// A rate that is not a positive finite number plays unscaled.
uint32_t OrderSkillScaleTime(uint32_t animationMs, float rate);

class COrderSkill final : public COrder, public Agent::CAgentTimer {
public:
    // The skill must be an ability with its sequence bound in animationData's
    // place (OrderCreateSkill checks both).
    COrderSkill(uint32_t commandFlags, const AgentBehavior& behavior, CCharacter* owner,
                const Content::ISkillDef* skillDef, const CharCommon::PackAnimSequenceData* sequence);
    // Frees the slot on the skill bar; unfired events never fire.
    ~COrderSkill() override;

    void Begin() override;
    bool Complete() override;
    void Abort() override;
    // A 4-byte update {34, flags, stage, stage flags}; another size is
    // reported and ignored.
    void Update(const AgentBehavior& behavior) override;
    // The timeline's next event fell due.
    void OnTimer() override;

    // Signal 54: the server's result byte.
    void SetResultByte(uint8_t result);
    // Signal 55: the result. True when the order ends now (it was not
    // begun); otherwise it ends at its completion.
    bool TakeResult();
    // Signal 57 and updates: the new stage and its flags.
    void SetStage(uint32_t stage, uint32_t stageFlags);

    const Content::ISkillDef* GetSkillDef() const { return m_skillDef; }
    uint32_t GetSkillbarSlot() const { return m_skillbarSlot; }
    const CharCommon::ISkillAnimationData* GetAnimationData() const { return &m_animationData; }
    IAgent* GetTarget() const { return m_target.Get(); }
    uint32_t GetResultByte() const { return m_resultByte; }
    uint32_t GetLoopCount() const { return m_loopCount; }
    uint32_t GetEndTime() const { return m_endTime; }
    uint32_t GetStage() const { return m_stage; }

private:
    uint32_t Scaled(uint32_t animationMs) const;
    // Raises every event of the stage that is due (all of them when
    // flushing) and schedules the timer for the next.
    void ProcessEvents(bool flush);
    void RaiseEvent(uint32_t type, uint32_t index);
    bool IsFinalHit(uint32_t index) const;
    bool IsInRepeatRange(uint32_t stage) const;

    TAgentRef m_target;
    const Content::ISkillDef* m_skillDef;
    uint32_t m_skillbarSlot;
    CharCommon::CSkillAnimationData m_animationData;
    uint32_t m_resultByte = 0;
    uint32_t m_loopCount = 0;
    uint32_t m_endTime = 0;
    uint32_t m_stage = 0;
    uint32_t m_timelineOrigin = 0;
    uint32_t m_nextEvent = 0;
    uint32_t m_endEvent = 0;
};

// The server's skill order from a checked 13-byte behaviour; null (reported)
// for a skill that is unknown or no ability, or one without a sequence for
// the variant.
COrder* OrderCreateSkill(uint32_t commandFlags, const AgentBehavior& behavior, CCharacter* owner);
// The predicted skill of a bar slot; null when the slot holds no skill or
// the skill has no sequence for the normal variant.
COrder* OrderCreateSkillClient(const Content::ISkillDef* skillDef, uint32_t skillbarSlot, IAgent* target,
                               CCharacter* owner);
COrder* OrderCreateSkillAftercast(uint32_t durationMs, CCharacter* owner);

// Whether the running order keeps a new skill back: an aftercast, or a
// server skill not yet activated.
bool OrderSkillHoldsSkills(const COrder* order);

// The skill order's or the predicted skill's animation data; null for
// another order or none.
const CharCommon::ISkillAnimationData* OrderSkillAnimationOf(const COrder* order);

}  // namespace CharClient
