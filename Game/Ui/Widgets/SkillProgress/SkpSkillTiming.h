#pragma once
// The timing of an ability's animation as the skill progress bars read it:
// when the skill executes (its first and last execute triggers, moved by
// the extra passes of its loop), how long its looping part lasts at the
// ability's minimum and maximum loop step counts, and how long the parts
// before and after the loop last. All times are in seconds; an execute
// time that is not there is +infinity. Client context thread only.

#include "Game/Char/Cli/ChCliSkillAnimData.h"

#include <cmath>
#include <cstdint>
#include <limits>

namespace Content {
class ISkillDef;
}

namespace Ui::SkillProgress {

inline constexpr float SKILL_TIMING_UNSET = std::numeric_limits<float>::infinity();

// The animation's trigger kind that executes the skill; kinds from
// SKILL_TIMING_TRIGGER_KINDS on are unknown.
inline constexpr uint8_t SKILL_TIMING_TRIGGER_EXECUTE = 3;
inline constexpr uint8_t SKILL_TIMING_TRIGGER_KINDS = 14;

// Milliseconds of the animation records as seconds, and seconds rounded to
// whole milliseconds (for comparisons with limits).
inline float SkillTimingSeconds(uint32_t milliseconds) {
    return float(milliseconds) / 1000.0f;
}
inline int64_t SkillTimingWholeMs(float seconds) {
    return int64_t(std::llround(double(seconds) * 1000.0));
}

struct SkillTiming {
    uint32_t m_loopFirstStepIndex = 0;
    float loopTimeMax = 0;
    uint32_t loopStepsMax = 0;
    float loopTimeMin = 0;
    uint32_t loopStepsMin = 0;
    uint32_t m_loopTermStepIndex = 0;
    float outroTime = 0;
    uint32_t outroSteps = 0;
    float execute1 = SKILL_TIMING_UNSET;
    float execute2 = SKILL_TIMING_UNSET;
    float introTime = 0;
    uint32_t introSteps = 0;
    const CharCommon::PackAnimSequenceData* m_skillAnimation = nullptr;
    const Content::ISkillDef* m_skillDef = nullptr;

    // The timing of the ability for the animation data (its underwater
    // flag and loop step counts); nothing happens for the skill computed
    // last. A null skill resets every field; a skill that is not an ability
    // or has no animation is reported and leaves the timing reset.
    void Compute(const Content::ISkillDef* skillDef, const CharCommon::ISkillAnimationData* animationData);
    bool HasExecute1() const { return execute1 != SKILL_TIMING_UNSET; }
    // Both assert HasExecute1 and answer 0 without it.
    float GetExecute1() const;
    float GetExecute2() const;
    bool HasLoop() const { return m_loopFirstStepIndex < m_loopTermStepIndex; }
    void Reset() { *this = SkillTiming{}; }
};

// The timing of one sequence record for a loop step count range {min,
// max} (negative counts as 0), without the skill: what Compute derives
// once it has found the record. A null record is the reset timing.
SkillTiming SkillTimingOfSequence(const CharCommon::PackAnimSequenceData* sequence,
                                  CharCommon::SkillAnimLoopRange loopSteps);

}  // namespace Ui::SkillProgress
