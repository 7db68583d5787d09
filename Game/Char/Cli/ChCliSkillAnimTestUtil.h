/*
 * Turns short lists of steps and triggers into a block of bytes that can be bound like a loaded
 * record. The constructor works out where each section starts, sizes the block once, then links
 * the arrays and fills in the records. Get() hands the root record to a bind, while Step() and
 * Triggers() let a test alter it afterwards. These pointers lead into the block, so the object
 * must outlive whatever is bound to it.
 */
#pragma once
// A skill's animation sequence record built in its packed layout, with its
// charge stages, steps (each with its action or move record) and triggers in
// one image, for the tests of the skill animation data and the skill orders.

#include "Game/Animation/AnimRecords.h"
#include "Game/Char/Cli/ChCliSkillAnimData.h"

#include <cstdint>
#include <vector>

namespace ChCliSkillAnimTest {

struct ChCliSkillAnimTestStep {
    uint8_t type;
    uint32_t flags;
    uint32_t durationMs;
};

// The time counts from the start of the sequence, not of a step. Triggers are stored in the order
// given.
struct ChCliSkillAnimTestTrigger {
    uint8_t type;
    uint32_t timeMs;
};

// A sequence record with its arrays and step records in one image.
class CChCliSkillAnimTestSequence {
public:
    CChCliSkillAnimTestSequence(const std::vector<ChCliSkillAnimTestStep>& steps,
                                const std::vector<ChCliSkillAnimTestTrigger>& triggers, uint32_t chargeStages = 0) {
        using namespace Animation;
        const uint32_t count = uint32_t(steps.size());
        const uint32_t chargeAt = sizeof(PackAnimSequenceData);
        const uint32_t stepsAt = Align(chargeAt + sizeof(PackAnimSequenceChargeStage) * chargeStages);
        const uint32_t triggersAt = Align(stepsAt + sizeof(PackAnimSequenceStep) * count);
        const uint32_t recordsAt = Align(triggersAt + sizeof(PackAnimSequenceTrigger) * uint32_t(triggers.size()));
        // Sized once and zeroed, so fields not set below read as 0. Resizing later would break the
        // pointers taken from here on.
        m_image.assign(recordsAt + sizeof(PackAnimSequenceStepMove) * count, 0);
        auto* record = At<PackAnimSequenceData>(0);
        auto* stages = At<PackAnimSequenceChargeStage>(chargeAt);
        m_steps = At<PackAnimSequenceStep>(stepsAt);
        auto* triggerRecords = At<PackAnimSequenceTrigger>(triggersAt);
        // An empty array gets a null pointer, as its offset would already be that of the next
        // section.
        record->chargeStages.Set(chargeStages ? stages : nullptr, chargeStages);
        record->steps.Set(count ? m_steps : nullptr, count);
        record->triggers.Set(triggers.empty() ? nullptr : triggerRecords, uint32_t(triggers.size()));
        for (uint32_t i = 0; i < chargeStages; ++i) {
            stages[i].duration = uint16_t(100 * (i + 1));
            stages[i].endingChargeLevel = uint8_t(i + 1);
        }
        for (uint32_t i = 0; i < count; ++i) {
            m_steps[i].type = steps[i].type;
            m_steps[i].flags = steps[i].flags;
            auto* move = At<PackAnimSequenceStepMove>(recordsAt + sizeof(PackAnimSequenceStepMove) * i);
            // Written through the move layout for action steps too, so the duration must sit at
            // the same offset in both record types.
            move->duration = steps[i].durationMs;
            if (steps[i].type == CharCommon::SKILL_ANIM_STEP_MOVE)
                m_steps[i].move.Set(move);
            else
                m_steps[i].action.Set(reinterpret_cast<const PackAnimSequenceStepAction*>(move));
        }
        for (size_t i = 0; i < triggers.size(); ++i) {
            triggerRecords[i].trigger = triggers[i].type;
            triggerRecords[i].time = triggers[i].timeMs;
        }
    }
    const Animation::PackAnimSequenceData* Get() const { return At<Animation::PackAnimSequenceData>(0); }
    Animation::PackAnimSequenceStep* Step(uint32_t index) { return m_steps + index; }
    NPackFile::TPackArray<Animation::PackAnimSequenceTrigger>& Triggers() {
        return At<Animation::PackAnimSequenceData>(0)->triggers;
    }

private:
    // Rounds up to a multiple of 4: 5 becomes 8 and 8 stays 8.
    static uint32_t Align(uint32_t offset) { return (offset + 3) & ~3u; }
    template <class T>
    T* At(uint32_t offset) const {
        return reinterpret_cast<T*>(const_cast<uint8_t*>(m_image.data()) + offset);
    }

    std::vector<uint8_t> m_image;
    Animation::PackAnimSequenceStep* m_steps = nullptr;
};

}  // namespace ChCliSkillAnimTest
