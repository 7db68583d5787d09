// The skill timing over sequence records built in their packed layout: the
// loop walk and the execute rules as a table, the records it cannot read,
// and the computation for a skill (once per skill, reset by none).

#include "Game/Ui/Widgets/SkillProgress/SkpSkillTiming.h"

#include "Game/Char/Cli/ChCliSkillAnimTestUtil.h"
#include "Game/Content/ContentClasses.h"
#include "Game/Content/ContentParserFixture.h"
#include "Game/Content/ContentPool.h"
#include "Tests/AssertCatcher.h"
#include "Tests/LogCatcher.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace {

using ChCliSkillAnimTest::CChCliSkillAnimTestSequence;
using ChCliSkillAnimTest::ChCliSkillAnimTestStep;
using ChCliSkillAnimTest::ChCliSkillAnimTestTrigger;
using Ui::SkillProgress::SKILL_TIMING_UNSET;
using Ui::SkillProgress::SkillTiming;

// Short names for the marks in the step tables below; a step that carries both is a loop of length
// one.
constexpr uint32_t LOOP_START = CharCommon::SKILL_ANIM_STEP_FLAG_REPEAT_BEGIN;
constexpr uint32_t LOOP_END = CharCommon::SKILL_ANIM_STEP_FLAG_REPEAT_END;
constexpr uint8_t EXECUTE = Ui::SkillProgress::SKILL_TIMING_TRIGGER_EXECUTE;

}  // namespace

// The loop walk (introduction, minimum and maximum loop, end part) and the
// execute times moved by the loop's extra passes.
TEST(SkpSkillTimingTest, TheLoopWalkAndTheExecutesFollowTheLoopCounts) {
    // Each row is one sequence record, a loop count range and the timing expected from them. A
    // step is written as kind, flags and milliseconds, a trigger as kind and milliseconds, while
    // the expected times are in seconds. Step kinds 0 and 1 are both readable, so both add to the
    // introduction in the first row.
    const struct Case {
        const char* what;
        std::vector<ChCliSkillAnimTestStep> steps;
        std::vector<ChCliSkillAnimTestTrigger> triggers;
        // Given as {min, max} and deliberately also out of order or negative. {7, 3} over two
        // steps of 0.1 s walks three steps both times: one pass of 0.2 s plus one step of 0.1 s.
        CharCommon::SkillAnimLoopRange loopSteps;
        // The term index is one past the loop's last step, and 0, 0 stands for no loop.
        uint32_t loopFirst, loopTerm;
        float intro, loopMin, loopMax, outro;
        uint32_t introSteps, loopStepsMin, loopStepsMax, outroSteps;
        // In the row with counts {1, 4}, a loop step of 0.25 s gives a maximum of 1.0 s and so
        // 0.75 s extra. The execute at 0.3 s lies before the end of the first pass at 0.75 s and
        // stays; the one at 0.6 s lies after the introduction and moves to 1.35 s. In the row with
        // negative counts the extra is 0 - 0.1 s, which takes the last execute from 0.25 s to 0.15
        // s while the first stays.
        float execute1, execute2;
    } cases[] = {
        {"no loop: the whole animation is the introduction",
         {{0, 0, 250}, {1, 0, 250}, {0, 0, 500}}, {{EXECUTE, 400}, {0, 100}, {EXECUTE, 900}}, {2, 5},
         0, 0, 1.0f, 0, 0, 0, 3, 0, 0, 0, 0.4f, 0.9f},
        {"two loop steps of 0.5 s walked {2, 5}: an execute after the loop moves by 1.5 s",
         {{0, 0, 500}, {0, LOOP_START, 500}, {0, LOOP_END, 500}, {0, 0, 500}}, {{EXECUTE, 1600}}, {2, 5},
         1, 3, 0.5f, 1.0f, 2.5f, 0.5f, 1, 2, 5, 1, 3.1f, 3.1f},
        {"an execute in the introduction stays, the last one in the loop moves",
         {{0, 0, 500}, {0, LOOP_START | LOOP_END, 250}, {0, 0, 500}}, {{EXECUTE, 300}, {EXECUTE, 600}}, {1, 4},
         1, 2, 0.5f, 0.25f, 1.0f, 0.5f, 1, 1, 4, 1, 0.3f, 1.35f},
        {"a minimum above the maximum stops at the maximum",
         {{0, LOOP_START, 100}, {0, LOOP_END, 100}}, {}, {7, 3}, 0, 2, 0, 0.3f, 0.3f, 0, 0, 3, 3, 0,
         SKILL_TIMING_UNSET, SKILL_TIMING_UNSET},
        {"negative counts walk no loop step: the pass that does not run comes off the last execute",
         {{0, 0, 200}, {0, LOOP_START | LOOP_END, 100}}, {{EXECUTE, 250}}, {-1, -2}, 1, 2, 0.2f, 0, 0, 0, 1, 0, 0, 0,
         0.25f, 0.15f},
        {"no execute trigger: no execute times",
         {{0, 0, 300}}, {{0, 100}, {5, 200}}, {0, 0}, 0, 0, 0.3f, 0, 0, 0, 1, 0, 0, 0, SKILL_TIMING_UNSET,
         SKILL_TIMING_UNSET},
    };
    for (const Case& c : cases) {
        // Has to live as long as the timing is checked, because the timing keeps a pointer to this
        // record and the last expectation of the loop body compares it.
        const CChCliSkillAnimTestSequence sequence(c.steps, c.triggers);
        const SkillTiming t = Ui::SkillProgress::SkillTimingOfSequence(sequence.Get(), c.loopSteps);
        EXPECT_EQ(t.m_loopFirstStepIndex, c.loopFirst) << c.what;
        EXPECT_EQ(t.m_loopTermStepIndex, c.loopTerm) << c.what;
        EXPECT_EQ(t.HasLoop(), c.loopFirst < c.loopTerm) << c.what;
        // The times are sums of floats, so they are compared with a tolerance of a few units in
        // the last place; the step counts and indices must match exactly.
        EXPECT_FLOAT_EQ(t.introTime, c.intro) << c.what;
        EXPECT_FLOAT_EQ(t.loopTimeMin, c.loopMin) << c.what;
        EXPECT_FLOAT_EQ(t.loopTimeMax, c.loopMax) << c.what;
        EXPECT_FLOAT_EQ(t.outroTime, c.outro) << c.what;
        EXPECT_EQ(t.introSteps, c.introSteps) << c.what;
        EXPECT_EQ(t.loopStepsMin, c.loopStepsMin) << c.what;
        EXPECT_EQ(t.loopStepsMax, c.loopStepsMax) << c.what;
        EXPECT_EQ(t.outroSteps, c.outroSteps) << c.what;
        EXPECT_EQ(t.HasExecute1(), c.execute1 != SKILL_TIMING_UNSET) << c.what;
        // The fields are read directly here, as the getters would assert and answer 0 in place of
        // the unset value.
        if (c.execute1 == SKILL_TIMING_UNSET) {
            EXPECT_EQ(t.execute1, SKILL_TIMING_UNSET) << c.what;
            EXPECT_EQ(t.execute2, SKILL_TIMING_UNSET) << c.what;
        } else {
            EXPECT_FLOAT_EQ(t.GetExecute1(), c.execute1) << c.what;
            EXPECT_FLOAT_EQ(t.GetExecute2(), c.execute2) << c.what;
        }
        EXPECT_EQ(t.m_skillAnimation, sequence.Get()) << c.what;
    }
}

// A step of an unknown kind counts 0 s, a trigger of an unknown kind is
// ignored, a loop whose start lies after its end is no loop: each with an
// Error line and the rest of the record read.
TEST(SkpSkillTimingTest, UnreadablePartsOfARecordAreReportedAndSkipped) {
    CLogCatcher log;
    // Step kind 7 is unknown, so its 900 ms drop out and 0.4 s + 0.1 s remain. Trigger kind 14 is
    // the first one past the known range; its time of 100 ms must not become the first execute.
    CChCliSkillAnimTestSequence sequence({{0, 0, 400}, {7, 0, 900}, {0, 0, 100}}, {{14, 100}, {EXECUTE, 300}});
    SkillTiming t = Ui::SkillProgress::SkillTimingOfSequence(sequence.Get(), {1, 1});
    EXPECT_FLOAT_EQ(t.introTime, 0.5f);
    EXPECT_FLOAT_EQ(t.GetExecute1(), 0.3f);
    // One line for the step and one for the trigger.
    EXPECT_EQ(log.Texts(LOG_SEVERITY_ERROR).size(), 2u);

    // Empties the catcher so that the count below covers the second record alone.
    log.Clear();
    // The end mark on step 0 sets the term index to 1 and the begin mark on step 2 sets the first
    // index to 2. As 2 > 1, both go back to 0 and all three steps count as introduction, 0.3 s.
    const CChCliSkillAnimTestSequence backwards({{0, LOOP_END, 100}, {0, 0, 100}, {0, LOOP_START, 100}}, {});
    t = Ui::SkillProgress::SkillTimingOfSequence(backwards.Get(), {2, 2});
    EXPECT_FALSE(t.HasLoop());
    EXPECT_FLOAT_EQ(t.introTime, 0.3f);
    EXPECT_EQ(log.Texts(LOG_SEVERITY_ERROR).size(), 1u);

    // Without an execute the getters assert and answer 0.
    CAssertCatcher asserts;
    // This timing comes from the record without triggers, so its execute times are still unset.
    EXPECT_EQ(t.GetExecute1(), 0.0f);
    EXPECT_EQ(t.GetExecute2(), 0.0f);
    EXPECT_TRUE(asserts.Saw("HasExecute1()"));
}

namespace {

// Parses three skills for the tests: two abilities with different loop counts and a buff, which
// Compute must turn down.
class SkpSkillTimingComputeTest : public ::testing::Test {
protected:
    void SetUp() override {
        m_documents.Add(u"Test.Timing",
                        ContentFixture::FixtureDoc(
                            "Test.Timing",
                            "<SkillDef Name='Cast' DataId='1' Type='Ability'><Ability Animation='Cast'"
                            " LoopStepCount='1,3' LoopStepCountUnderwater='2,2'/></SkillDef>"
                            "<SkillDef Name='Other' DataId='2' Type='Ability'><Ability Animation='Other'"
                            " LoopStepCount='2,2'/></SkillDef>"
                            "<SkillDef Name='Boon' DataId='3' Type='Buff'><Buff Type='Boon'/></SkillDef>"));
        m_pool = ContentFixture::FixtureParseSchema(m_documents);
        // A fatal failure in SetUp keeps the test body from running, so Skill can dereference the
        // pool without a check.
        ASSERT_NE(m_pool, nullptr);
    }
    // Adds the document's prefix, so tests pass the bare name. The test below relies on the same
    // name giving the same pointer at each call, since Compute tells skills apart by pointer.
    const Content::ISkillDef* Skill(const char16_t* name) const {
        return ContentFixture::FixtureFind<Content::ISkillDef>(*m_pool, 30,
                                                              (std::u16string(u"Test.Timing.") + name).c_str());
    }

    ContentFixture::CDocuments m_documents;
    std::unique_ptr<Content::CPool> m_pool;
};

}  // namespace

// The ability's loop counts apply to the order's record; the same skill is
// not computed again, another one is, a null skill resets everything and a
// skill that is no ability is reported and leaves the timing reset.
TEST_F(SkpSkillTimingComputeTest, ATimingIsComputedOncePerSkill) {
    // The two records differ in step length and in having an execute, so the results show which
    // one was read.
    const CChCliSkillAnimTestSequence first({{0, LOOP_START | LOOP_END, 500}}, {{EXECUTE, 200}});
    const CChCliSkillAnimTestSequence second({{0, LOOP_START | LOOP_END, 100}}, {});
    CharCommon::CSkillAnimationData firstData, secondData;
    ASSERT_TRUE(firstData.Bind(Skill(u"Cast"), 0, first.Get()));
    ASSERT_TRUE(secondData.Bind(Skill(u"Other"), 0, second.Get()));

    // One object goes through all the calls, so each step also shows what is left of the timing
    // before it.
    SkillTiming timing;
    timing.Compute(Skill(u"Cast"), &firstData);
    EXPECT_EQ(timing.m_skillDef, Skill(u"Cast"));
    // The pair 1,3 applies and not the underwater pair 2,2, which would give 1.0 s for both. One
    // step of 0.5 s makes 0.5 s at the minimum and 1.5 s at the maximum.
    EXPECT_FLOAT_EQ(timing.loopTimeMin, 0.5f);
    EXPECT_FLOAT_EQ(timing.loopTimeMax, 1.5f);
    // The execute at 0.2 s lies within the first pass, so the two extra passes do not move it.
    EXPECT_FLOAT_EQ(timing.GetExecute1(), 0.2f);

    // The other record is passed on purpose: the early return must come before the animation data
    // is looked at.
    timing.Compute(Skill(u"Cast"), &secondData);
    EXPECT_EQ(timing.m_skillAnimation, first.Get()) << "the same skill keeps its timing";

    timing.Compute(Skill(u"Other"), &secondData);
    EXPECT_EQ(timing.m_skillAnimation, second.Get());
    // Two walks of the 0.1 s step, by the count 2,2 of the second skill.
    EXPECT_FLOAT_EQ(timing.loopTimeMax, 0.2f);
    // The second record has no trigger, so the execute time of the first skill must be gone.
    EXPECT_FALSE(timing.HasExecute1());

    timing.Compute(nullptr, &secondData);
    EXPECT_EQ(timing.m_skillDef, nullptr);
    EXPECT_EQ(timing.m_skillAnimation, nullptr);
    EXPECT_EQ(timing.loopTimeMax, 0.0f);
    EXPECT_EQ(timing.execute1, SKILL_TIMING_UNSET);

    CLogCatcher log;
    // The type test stops a buff before any animation is looked for, so null animation data will
    // do and exactly one error is logged.
    timing.Compute(Skill(u"Boon"), nullptr);
    EXPECT_EQ(timing.m_skillDef, nullptr);
    EXPECT_EQ(log.Texts(LOG_SEVERITY_ERROR).size(), 1u);
}
