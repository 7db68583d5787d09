// The step records keep their packed 17-byte layout: the kind byte and the
// flag word are copied out of the record's bytes; the duration lies in the
// action or move record the step refers to.

#include "Game/Ui/Widgets/SkillProgress/SkpSkillTiming.h"

#include "Core/Common/Assert.h"
#include "Core/Platform/Common/Log.h"
#include "Game/Content/ContentClasses.h"

#include <algorithm>
#include <cstring>
#include <vector>

namespace Ui::SkillProgress {

namespace {

// Byte offsets into a step record. The flag word starts at byte 5, which is no multiple of four,
// so it has to be copied out with memcpy and not read through a uint32_t pointer.
enum : uint32_t {
    SKP_STEP_AT_KIND = 0,
    SKP_STEP_AT_FLAGS = 5,
};

struct SkpStep {
    uint32_t flags;
    float seconds;
};

// The first four bytes of the action or move record are its duration in milliseconds. A step of
// unknown kind, or one whose reference is null, yields 0 s but keeps its flags, so a loop mark on
// it still counts. The index serves the log line alone.
SkpStep SkpReadStep(const Animation::PackAnimSequenceStep* step, uint32_t index) {
    const auto* bytes = reinterpret_cast<const uint8_t*>(step);
    uint8_t kind = 0;
    uint32_t flags = 0;
    std::memcpy(&kind, bytes + SKP_STEP_AT_KIND, sizeof(kind));
    std::memcpy(&flags, bytes + SKP_STEP_AT_FLAGS, sizeof(flags));
    const void* record = nullptr;
    if (kind == CharCommon::SKILL_ANIM_STEP_ACTION)
        record = step->action.Get();
    else if (kind == CharCommon::SKILL_ANIM_STEP_MOVE)
        record = step->move.Get();
    else
        LogMsg(LOG_SEVERITY_ERROR, "Skill timing: step %u of unknown kind %u counts as 0 s", index, kind);
    uint32_t durationMs = 0;
    if (record)
        std::memcpy(&durationMs, record, sizeof(durationMs));
    return {flags, SkillTimingSeconds(durationMs)};
}

// The time of the first count steps of the loop walked round and round.
float SkpLoopTime(const std::vector<SkpStep>& steps, uint32_t first, uint32_t term, uint32_t count) {
    const uint32_t length = term - first;
    float onePass = 0;
    for (uint32_t i = first; i < term; ++i)
        onePass += steps[i].seconds;
    float time = float(count / length) * onePass;
    for (uint32_t i = 0; i < count % length; ++i)
        time += steps[first + i].seconds;
    return time;
}

// Adds to the times already in t, so t must come in reset. Afterwards the steps are split into
// those before the loop, the loop itself and those after it; without a loop they all count as
// introduction.
void SkpMeasureSteps(const std::vector<SkpStep>& steps, CharCommon::SkillAnimLoopRange loopSteps, SkillTiming* t) {
    const uint32_t count = uint32_t(steps.size());
    for (uint32_t i = 0; i < count; ++i) {
        // The last mark of each sort wins. The term index is one past the end step, so a single
        // step with both marks is a loop of length one. An end mark without a begin mark loops
        // from step 0, the default of the first index.
        if (steps[i].flags & CharCommon::SKILL_ANIM_STEP_FLAG_REPEAT_BEGIN)
            t->m_loopFirstStepIndex = i;
        if (steps[i].flags & CharCommon::SKILL_ANIM_STEP_FLAG_REPEAT_END)
            t->m_loopTermStepIndex = i + 1;
    }
    if (t->m_loopFirstStepIndex > t->m_loopTermStepIndex) {
        LogMsg(LOG_SEVERITY_ERROR, "Skill timing: the loop starts at step %u after its end at %u; taken as no loop",
               t->m_loopFirstStepIndex, t->m_loopTermStepIndex);
        t->m_loopFirstStepIndex = t->m_loopTermStepIndex = 0;
    }
    const uint32_t first = t->m_loopFirstStepIndex, term = t->m_loopTermStepIndex;
    if (!t->HasLoop()) {
        for (const SkpStep& step : steps)
            t->introTime += step.seconds;
        t->introSteps = count;
        return;
    }
    for (uint32_t i = 0; i < first; ++i)
        t->introTime += steps[i].seconds;
    t->introSteps = first;
    for (uint32_t i = term; i < count; ++i)
        t->outroTime += steps[i].seconds;
    t->outroSteps = count - term;
    // The walk round the loop ends at the maximum count; the minimum
    // count stops there too.
    t->loopStepsMax = uint32_t(std::max(loopSteps.max, 0));
    // Negative counts are raised to 0 before the cast, which would otherwise turn them into huge
    // unsigned numbers. A range of {7, 3} gives 3 for both counts.
    t->loopStepsMin = std::min(uint32_t(std::max(loopSteps.min, 0)), t->loopStepsMax);
    t->loopTimeMax = SkpLoopTime(steps, first, term, t->loopStepsMax);
    t->loopTimeMin = SkpLoopTime(steps, first, term, t->loopStepsMin);
}

// Both outputs must come in as SKILL_TIMING_UNSET and stay so if no execute trigger is found; one
// trigger sets both. Triggers may lie in any order, as the smallest and largest times are kept.
// The explicit test for unset matters for the last time: a maximum taken against +infinity would
// never leave it.
void SkpFindExecutes(const CharCommon::PackAnimSequenceData* sequence, float* first, float* last) {
    const uint32_t count = sequence->triggers.Count();
    const Animation::PackAnimSequenceTrigger* triggers = sequence->triggers.Data();
    for (uint32_t i = 0; triggers && i < count; ++i) {
        const auto* bytes = reinterpret_cast<const uint8_t*>(triggers + i);
        uint8_t kind = 0;
        uint32_t timeMs = 0;
        std::memcpy(&kind, bytes, sizeof(kind));
        // The time follows the one-byte kind directly, at byte 1, so it is copied out for the same
        // alignment reason as the step flags.
        std::memcpy(&timeMs, bytes + sizeof(kind), sizeof(timeMs));
        if (kind >= SKILL_TIMING_TRIGGER_KINDS) {
            LogMsg(LOG_SEVERITY_ERROR, "Skill timing: trigger %u of unknown kind %u ignored", i, kind);
            continue;
        }
        // Known kinds other than execute are passed over without a log line.
        if (kind != SKILL_TIMING_TRIGGER_EXECUTE)
            continue;
        const float seconds = SkillTimingSeconds(timeMs);
        *first = *first == SKILL_TIMING_UNSET ? seconds : std::min(*first, seconds);
        *last = *last == SKILL_TIMING_UNSET ? seconds : std::max(*last, seconds);
    }
}

}  // namespace

SkillTiming SkillTimingOfSequence(const CharCommon::PackAnimSequenceData* sequence,
                                  CharCommon::SkillAnimLoopRange loopSteps) {
    SkillTiming t;
    if (!sequence)
        return t;
    t.m_skillAnimation = sequence;
    std::vector<SkpStep> steps;
    const uint32_t count = sequence->steps.Count();
    const Animation::PackAnimSequenceStep* records = sequence->steps.Data();
    // Every record yields one entry, even an unreadable one, so the loop indices found in the
    // vector match the record's own step indices.
    for (uint32_t i = 0; records && i < count; ++i)
        steps.push_back(SkpReadStep(records + i, i));
    SkpMeasureSteps(steps, loopSteps, &t);
    float e1 = SKILL_TIMING_UNSET, e2 = SKILL_TIMING_UNSET;
    SkpFindExecutes(sequence, &e1, &e2);
    float onePass = 0;
    for (uint32_t i = t.m_loopFirstStepIndex; i < t.m_loopTermStepIndex; ++i)
        onePass += steps[i].seconds;
    // An execute after the loop's first pass comes later by the extra
    // passes.
    const float extra = t.loopTimeMax - onePass;
    // The first execute moves only if it lies past the end of the first pass. With 0.5 s of
    // introduction, a pass of 1.0 s and a maximum loop of 2.5 s, extra is 1.5 s and an execute at
    // 1.6 s lands at 3.1 s. Without a loop, extra is 0 and nothing moves.
    t.execute1 = e1 != SKILL_TIMING_UNSET && t.introTime + onePass < e1 ? e1 + extra : e1;
    // The last execute already moves when it lies inside the loop, because it then counts as the
    // one in the final pass.
    t.execute2 = e2 != SKILL_TIMING_UNSET && e2 >= t.introTime ? e2 + extra : e2;
    return t;
}

void SkillTiming::Compute(const Content::ISkillDef* skillDef, const CharCommon::ISkillAnimationData* animationData) {
    // Only the skill pointer is compared, so other animation data for the same skill changes
    // nothing until Reset or another skill comes between. A null skill must get past this test to
    // reach the reset.
    if (skillDef && skillDef == m_skillDef)
        return;
    Reset();
    if (!skillDef)
        return;
    // This also guarantees the ability that is dereferenced further down for its loop counts. On
    // this and the next error return m_skillDef stays null, so another call with the same skill
    // tries and reports again.
    if (skillDef->GetType() != Content::SKILL_TYPE_ABILITY || !skillDef->GetAbility()) {
        LogMsg(LOG_SEVERITY_ERROR, "Skill timing: skill %u is no ability", skillDef->GetDataId());
        return;
    }
    const bool underwater = animationData && animationData->IsUnderwater();
    // The order's animation data holds the record it looked up; without
    // one the thread's animation context is asked.
    const CharCommon::PackAnimSequenceData* sequence = animationData ? animationData->GetAnimationData() : nullptr;
    if (!sequence)
        sequence = CharCommon::GetSkillAbilityAnimationData(skillDef, underwater ? 1u : 0u);
    if (!sequence) {
        LogMsg(LOG_SEVERITY_ERROR, "Skill timing: skill %u has no animation", skillDef->GetDataId());
        return;
    }
    const Content::ContentInt2 loop = skillDef->GetAbility()->GetLoopStepCount(underwater);
    *this = SkillTimingOfSequence(sequence, {loop.v[0], loop.v[1]});
    // Has to follow the assignment of the whole struct, which sets m_skillDef to null.
    m_skillDef = skillDef;
}

float SkillTiming::GetExecute1() const {
    ASSERTMSG(HasExecute1(), "HasExecute1()");
    return HasExecute1() ? execute1 : 0.0f;
}

// Testing the first execute covers the second too, since SkpFindExecutes sets both or neither.
float SkillTiming::GetExecute2() const {
    ASSERTMSG(HasExecute1(), "HasExecute1()");
    return HasExecute1() ? execute2 : 0.0f;
}

}  // namespace Ui::SkillProgress
