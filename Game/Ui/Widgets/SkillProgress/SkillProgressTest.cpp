// The skill progress bars: the kind rule and the charge stage rule as
// tables, then the root and its bars on the controlled character's skill
// events, with the frame system's advance running the clocks, timers and
// fades: warm-up, channel (with and without a cast part, ended), charge
// (stages passed at once, a value going back, the release), gather, and
// the root's character changes.

#include "Game/Ui/Widgets/SkillProgress/SkillProgress.h"

#include "Engine/Frame/FrameContent.h"
#include "Engine/Frame/FrameCore.h"
#include "Engine/Frame/FrameInt.h"
#include "Game/Char/ConstChar.h"
#include "Game/Char/Cli/ChCliCharacter.h"
#include "Game/Char/Cli/ChCliSkillAnimTestUtil.h"
#include "Game/Char/Cli/ChCliTestUtil.h"
#include "Game/Content/ContentClasses.h"
#include "Game/Content/ContentParserFixture.h"
#include "Game/Content/ContentPool.h"
#include "Game/Ui/Widgets/SkillProgress/SkpSegment.h"
#include "Tests/LogCatcher.h"
#include "Tests/TestPropContext.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace {

using ChCliSkillAnimTest::CChCliSkillAnimTestSequence;
using Ui::SkillProgress::SKILL_TIMING_UNSET;
using Ui::SkillProgress::SkillTiming;

constexpr uint32_t SKP_TEST_LOOP_START = CharCommon::SKILL_ANIM_STEP_FLAG_REPEAT_BEGIN;
constexpr uint32_t SKP_TEST_LOOP_END = CharCommon::SKILL_ANIM_STEP_FLAG_REPEAT_END;
constexpr uint8_t SKP_TEST_EXECUTE = Ui::SkillProgress::SKILL_TIMING_TRIGGER_EXECUTE;

SkillTiming SkpTestTiming(float loopMin, float loopMax, float execute1, float execute2) {
    SkillTiming timing;
    timing.loopTimeMin = loopMin;
    timing.loopTimeMax = loopMax;
    timing.execute1 = execute1;
    timing.execute2 = execute2;
    return timing;
}

// Sets the charge stages of a test sequence: durations and thresholds.
void SkpTestSetStages(const CChCliSkillAnimTestSequence& sequence, const std::vector<uint16_t>& durations,
                      const std::vector<uint8_t>& thresholds) {
    auto* stages = const_cast<Animation::PackAnimSequenceChargeStage*>(sequence.Get()->chargeStages.Data());
    for (size_t i = 0; i < durations.size(); ++i) {
        stages[i].duration = durations[i];
        stages[i].endingChargeLevel = thresholds[i];
    }
}

}  // namespace

// The gathering slot always gathers; a loop longer than its minimum
// charges only with charge stages; a window of 1.0 s channels and 0.9 s
// warms up (times of whole milliseconds meet the limits exactly); a loop
// over 15 s keeps the channel off; warm-ups start at 0.3 s.
TEST(SkillProgressKindTest, TheTimingChoosesTheBar) {
    const struct {
        const char* what;
        uint32_t slot;
        SkillTiming timing;
        uint32_t stages, bar;
    } cases[] = {
        {"gathering without a timing", CHAR_SKILLBAR_SLOT_GATHERING, SkpTestTiming(0, 0, SKILL_TIMING_UNSET, SKILL_TIMING_UNSET), 0,
         SKILL_PROGRESS_BAR_GATHER},
        {"a charge", 5, SkpTestTiming(0.5f, 1.5f, 0.2f, 0.2f), 3, SKILL_PROGRESS_BAR_CHARGE},
        {"a loop without stages", 5, SkpTestTiming(0.5f, 1.5f, 0.2f, 0.2f), 0, SKILL_PROGRESS_BAR_NONE},
        {"a fixed loop with stages", 5, SkpTestTiming(1.5f, 1.5f, 0.5f, 0.5f), 3, SKILL_PROGRESS_BAR_WARMUP},
        {"execute at 0.2 s", 5, SkpTestTiming(0, 0, 0.2f, 0.2f), 0, SKILL_PROGRESS_BAR_NONE},
        {"execute at 0.3 s", 5, SkpTestTiming(0, 0, 0.3f, 0.3f), 0, SKILL_PROGRESS_BAR_WARMUP},
        {"a window of 0.9 s", 5, SkpTestTiming(0, 0, 0.3f, 1.2f), 0, SKILL_PROGRESS_BAR_WARMUP},
        {"a window of 1.0 s", 5, SkpTestTiming(0, 0, 0.3f, 1.3f), 0, SKILL_PROGRESS_BAR_CHANNEL},
        {"a window from 0 s", 5, SkpTestTiming(0, 0, 0, 2), 0, SKILL_PROGRESS_BAR_CHANNEL},
        {"a window with a loop of 15 s", 5, SkpTestTiming(15, 15, 0.3f, 1.3f), 0, SKILL_PROGRESS_BAR_CHANNEL},
        {"a window with a loop of 15.5 s", 5, SkpTestTiming(15.5f, 15.5f, 0.3f, 1.3f), 0, SKILL_PROGRESS_BAR_WARMUP},
        {"no execute", 5, SkpTestTiming(0, 0, SKILL_TIMING_UNSET, SKILL_TIMING_UNSET), 0, SKILL_PROGRESS_BAR_NONE},
    };
    for (const auto& c : cases)
        EXPECT_EQ(SkillProgressChooseBar(c.slot, c.timing, c.stages), c.bar) << c.what;
}

// The stage a value reaches: the leading stages whose threshold it meets.
TEST(SkillProgressKindTest, AChargeValueReachesTheStagesItPasses) {
    const CChCliSkillAnimTestSequence sequence({{0, 0, 100}}, {}, 3);
    SkpTestSetStages(sequence, {500, 500, 500}, {85, 170, 255});
    const struct {
        uint8_t value;
        uint32_t stage;
    } cases[] = {{0, 0}, {84, 0}, {85, 1}, {169, 1}, {170, 2}, {254, 2}, {255, 3}};
    for (const auto& c : cases)
        EXPECT_EQ(SkillProgressChargeStageIndex(sequence.Get(), c.value), c.stage) << int(c.value);
    SkpTestSetStages(sequence, {500, 500, 500}, {85, 0, 0});
    EXPECT_EQ(SkillProgressChargeStageIndex(sequence.Get(), 10), 0u) << "counting stops at the first stage above";
    EXPECT_EQ(SkillProgressChargeStageIndex(nullptr, 255), 0u);
}

namespace {

// The root over a 400 x 400 screen, bound to the controlled character; the
// skills' animations are the test's records.
class SkillProgressTest : public CTestPropContext {
protected:
    void SetUp() override {
        CTestPropContext::SetUp();
        m_documents.Add(u"Test.Progress",
                        ContentFixture::FixtureDoc(
                            "Test.Progress",
                            "<SkillDef Name='Warm' DataId='1' Type='Ability'><Ability/></SkillDef>"
                            "<SkillDef Name='Channel' DataId='2' Type='Ability'><Ability/></SkillDef>"
                            "<SkillDef Name='Charge' DataId='3' Type='Ability'><Ability LoopStepCount='1,3'/>"
                            "</SkillDef><SkillDef Name='Gather' DataId='4' Type='Ability'><Ability/></SkillDef>"));
        m_pool = ContentFixture::FixtureParseSchema(m_documents);
        ASSERT_NE(m_pool, nullptr);
        FrameSystemStart(3);
        m_controlled = std::make_unique<ChCliTest::CChCliTestControlled>();
        m_root = FrameCreate(0, SKILL_PROGRESS_FRAME_STYLE, 1, SkillProgressRootProc, nullptr);
        FrameSetRect(m_root, {0, 0, 400, 400});
        FrameSendMsg(m_root, SKILL_PROGRESS_MSG_SET_CHARACTER, Character(), nullptr);
    }
    void TearDown() override {
        FrameSystemStop();
        m_controlled.reset();
        CTestPropContext::TearDown();
    }
    CharClient::CCharacter* Character() const { return m_controlled ? m_controlled->Get() : nullptr; }
    const Content::ISkillDef* Skill(const char16_t* name) const {
        return ContentFixture::FixtureFind<Content::ISkillDef>(*m_pool, 30,
                                                              (std::u16string(u"Test.Progress.") + name).c_str());
    }
    // Binds the skill's animation data to the record.
    void Bind(const char16_t* skill, const CChCliSkillAnimTestSequence& sequence) {
        ASSERT_TRUE(m_animation.Bind(Skill(skill), 0, sequence.Get()));
    }
    void Start(const char16_t* skill, uint32_t slot = 5) const {
        Character()->Notify(&CharClient::ICharacterNotify::OnSkillStart, static_cast<IAgent*>(nullptr), Def(skill),
                            slot, static_cast<const CharCommon::ISkillAnimationData*>(&m_animation));
    }
    void Execute(const char16_t* skill, uint32_t index) const {
        Character()->Notify(&CharClient::ICharacterNotify::OnSkillAnimHit, Def(skill), index, false);
    }
    void Finish(const char16_t* skill) const {
        Character()->Notify(&CharClient::ICharacterNotify::OnSkillEnd, static_cast<IAgent*>(nullptr), Def(skill),
                            0u, static_cast<const CharCommon::ISkillAnimationData*>(&m_animation));
    }
    void End(const char16_t* skill) const {
        Character()->Notify(&CharClient::ICharacterNotify::OnSkillBegin, static_cast<IAgent*>(nullptr), Def(skill));
    }
    void Charge(const char16_t* skill, uint32_t value) const {
        Character()->Notify(&CharClient::ICharacterNotify::OnSkillOrderEvent, 0u, Skill(skill)->GetUid(), value);
    }
    void Step(const char16_t* skill, uint32_t step) const {
        Character()->Notify(&CharClient::ICharacterNotify::OnSkillStep, static_cast<IAgent*>(nullptr), Def(skill), 5u,
                            step, static_cast<const CharCommon::ISkillAnimationData*>(&m_animation));
    }
    const Content::IContentDef* Def(const char16_t* skill) const { return Skill(skill); }

    uint32_t Bar(uint32_t code) const { return FrameGetChild(m_root, code); }
    const Ui::SkillProgress::ISkillProgressBar* BarOf(uint32_t code) const {
        const uint32_t bar = Bar(code);
        return bar ? CtlInstanceFromFrame<Ui::SkillProgress::ISkillProgressBar>(bar) : nullptr;
    }
    static SkillProgressSegmentState Segment(uint32_t bar, uint32_t code) {
        SkillProgressSegmentState state = {};
        EXPECT_TRUE(SkillProgressSegmentGetState(FrameGetChild(bar, code), &state)) << code;
        return state;
    }
    static void Advance(float seconds, uint32_t frames = 1) {
        for (uint32_t i = 0; i < frames; ++i)
            FrameSystemAdvance(seconds, seconds, seconds);
    }

    ContentFixture::CDocuments m_documents;
    std::unique_ptr<Content::CPool> m_pool;
    std::unique_ptr<ChCliTest::CChCliTestControlled> m_controlled;
    CharCommon::CSkillAnimationData m_animation;
    uint32_t m_root = 0;
};

}  // namespace

// A warm-up bar fades in over its skill's start, fills to the execute and
// finishes there; then it stops following, fades out after 0.15 s and
// goes. A later skill use gets a bar of its own, above the first.
TEST_F(SkillProgressTest, AWarmupBarFillsToTheExecuteAndFadesOut) {
    const CChCliSkillAnimTestSequence sequence({{0, 0, 800}}, {{0, 100}, {SKP_TEST_EXECUTE, 500}});
    Bind(u"Warm", sequence);
    Start(u"Warm");
    const uint32_t bar = Bar(0);
    ASSERT_NE(bar, 0u);
    EXPECT_TRUE(FrameHasClass(bar, SkillProgressWarmupProc));
    EXPECT_TRUE(BarOf(0)->IsTracking());
    EXPECT_EQ(BarOf(0)->GetSkill(), Skill(u"Warm"));
    EXPECT_EQ(FrameGetSize(bar).x, SKILL_PROGRESS_BAR_NATIVE_SIZE.x);
    EXPECT_EQ(FrameGetPosition(bar).x, 100.0f) << "centred in the root";
    SkillProgressSegmentState segment = Segment(bar, SKILL_PROGRESS_SEGMENT_MAIN);
    EXPECT_EQ(segment.mode, uint32_t{SEGMENT_MODE_RUNNING});
    EXPECT_EQ(segment.style, 5u);
    EXPECT_FLOAT_EQ(segment.range.end, 0.5f);
    EXPECT_FLOAT_EQ(segment.range.total, 0.5f);
    EXPECT_LT(FrameGetOpacity(bar), 1.0f) << "fading in";
    Advance(0.1f, 3);
    EXPECT_EQ(FrameGetOpacity(bar), 1.0f);

    Bind(u"Channel", sequence);
    Start(u"Channel");
    ASSERT_NE(Bar(1), 0u) << "the next use";
    EXPECT_GT(FrameGetLayer(Bar(1)), FrameGetLayer(bar));

    Execute(u"Warm", 1);
    EXPECT_TRUE(BarOf(0)->IsTracking()) << "only the first execute counts";
    Execute(u"Warm", 0);
    EXPECT_EQ(Segment(bar, SKILL_PROGRESS_SEGMENT_MAIN).mode, uint32_t{SEGMENT_MODE_FINISHED});
    EXPECT_FALSE(BarOf(0)->IsTracking());
    Finish(u"Warm");
    EXPECT_EQ(Segment(bar, SKILL_PROGRESS_SEGMENT_MAIN).mode, uint32_t{SEGMENT_MODE_FINISHED}) << "no longer followed";
    Advance(0.1f);
    EXPECT_EQ(FrameGetOpacity(bar), 1.0f) << "the pause before the fade";
    Advance(0.1f, 7);
    EXPECT_FALSE(FrameIsValid(bar)) << "faded out and gone";
    EXPECT_NE(Bar(1), 0u) << "the other skill's bar stays";
    EXPECT_TRUE(BarOf(1)->IsTracking());
}

// A skill whose execute comes at 0.2 s without a channel window gets no
// bar; an order that ends interrupts a warm-up.
TEST_F(SkillProgressTest, AShortCastShowsNothingAndAnEndInterrupts) {
    const CChCliSkillAnimTestSequence quick({{0, 0, 800}}, {{SKP_TEST_EXECUTE, 200}});
    Bind(u"Warm", quick);
    Start(u"Warm");
    EXPECT_EQ(Bar(0), 0u);

    const CChCliSkillAnimTestSequence slow({{0, 0, 800}}, {{SKP_TEST_EXECUTE, 600}});
    Bind(u"Channel", slow);
    Start(u"Channel");
    ASSERT_NE(Bar(0), 0u);
    Advance(0.2f);
    End(u"Channel");
    const SkillProgressSegmentState segment = Segment(Bar(0), SKILL_PROGRESS_SEGMENT_MAIN);
    EXPECT_EQ(segment.mode, uint32_t{SEGMENT_MODE_INTERRUPTED});
    EXPECT_FLOAT_EQ(segment.runningTime, 0.2f);
    EXPECT_FALSE(BarOf(0)->IsTracking());
}

// A channel: the cast part runs to the first execute, then the channelled
// part runs for the window and finishes; the parts share the width by
// their times.
TEST_F(SkillProgressTest, AChannelBarRunsItsCastThenItsChannel) {
    const CChCliSkillAnimTestSequence sequence({{0, 0, 2000}}, {{SKP_TEST_EXECUTE, 500}, {SKP_TEST_EXECUTE, 2000}});
    Bind(u"Channel", sequence);
    Start(u"Channel");
    const uint32_t bar = Bar(0);
    ASSERT_NE(bar, 0u);
    EXPECT_TRUE(FrameHasClass(bar, SkillProgressChannelProc));
    SkillProgressSegmentState cast = Segment(bar, SKILL_PROGRESS_SEGMENT_CAST);
    SkillProgressSegmentState channel = Segment(bar, SKILL_PROGRESS_SEGMENT_MAIN);
    EXPECT_EQ(cast.mode, uint32_t{SEGMENT_MODE_RUNNING});
    EXPECT_EQ(cast.style, 5u);
    EXPECT_FLOAT_EQ(cast.range.end, 0.5f);
    EXPECT_FLOAT_EQ(cast.range.total, 2.0f);
    EXPECT_EQ(channel.mode, uint32_t{SEGMENT_MODE_WAITING});
    EXPECT_EQ(channel.style, 0u);
    EXPECT_FLOAT_EQ(channel.range.start, 0.5f);
    EXPECT_EQ(FrameGetSize(FrameGetChild(bar, SKILL_PROGRESS_SEGMENT_CAST)).x, 50.0f);
    EXPECT_EQ(FrameGetPosition(FrameGetChild(bar, SKILL_PROGRESS_SEGMENT_MAIN)).x, 50.0f);

    Execute(u"Channel", 0);
    EXPECT_EQ(Segment(bar, SKILL_PROGRESS_SEGMENT_CAST).mode, uint32_t{SEGMENT_MODE_FINISHED});
    EXPECT_EQ(Segment(bar, SKILL_PROGRESS_SEGMENT_MAIN).mode, uint32_t{SEGMENT_MODE_RUNNING});
    Execute(u"Channel", 0);
    Advance(0.5f, 2);
    EXPECT_EQ(Segment(bar, SKILL_PROGRESS_SEGMENT_MAIN).mode, uint32_t{SEGMENT_MODE_RUNNING});
    Advance(0.5f, 2);
    EXPECT_EQ(Segment(bar, SKILL_PROGRESS_SEGMENT_MAIN).mode, uint32_t{SEGMENT_MODE_FINISHED}) << "after 1.5 s";
    EXPECT_TRUE(BarOf(0)->IsTracking());
    Finish(u"Channel");
    EXPECT_FALSE(BarOf(0)->IsTracking());
}

// A channel from 0 s has only its channelled part, running at once; an
// end interrupts it.
TEST_F(SkillProgressTest, AChannelFromTheStartEndsInterrupted) {
    const CChCliSkillAnimTestSequence sequence({{0, 0, 1500}}, {{SKP_TEST_EXECUTE, 0}, {SKP_TEST_EXECUTE, 1500}});
    Bind(u"Channel", sequence);
    Start(u"Channel");
    const uint32_t bar = Bar(0);
    ASSERT_NE(bar, 0u);
    EXPECT_EQ(FrameGetChild(bar, SKILL_PROGRESS_SEGMENT_CAST), 0u);
    EXPECT_EQ(Segment(bar, SKILL_PROGRESS_SEGMENT_MAIN).mode, uint32_t{SEGMENT_MODE_RUNNING});
    EXPECT_EQ(FrameGetSize(FrameGetChild(bar, SKILL_PROGRESS_SEGMENT_MAIN)).x, 200.0f);
    Advance(0.3f);
    End(u"Channel");
    EXPECT_EQ(Segment(bar, SKILL_PROGRESS_SEGMENT_MAIN).mode, uint32_t{SEGMENT_MODE_INTERRUPTED});
    EXPECT_FALSE(BarOf(0)->IsTracking());
}

// A charge: one segment per stage, styled 1, 2, 3, 4..., sized by their
// durations; a value passing two thresholds finishes both stages in order
// and starts the next; a value going back is refused; the loop's end step
// releases the charge and interrupts the running stage.
TEST_F(SkillProgressTest, AChargeBarMovesThroughItsStages) {
    const CChCliSkillAnimTestSequence sequence(
        {{0, 0, 250}, {0, SKP_TEST_LOOP_START | SKP_TEST_LOOP_END, 500}, {0, 0, 250}}, {}, 4);
    SkpTestSetStages(sequence, {500, 500, 500, 500}, {85, 170, 200, 255});
    Bind(u"Charge", sequence);
    Start(u"Charge");
    const uint32_t bar = Bar(0);
    ASSERT_NE(bar, 0u);
    EXPECT_TRUE(FrameHasClass(bar, SkillProgressChargeProc));
    const uint32_t styles[] = {1, 2, 3, 4};
    for (uint32_t i = 0; i < 4; ++i) {
        const SkillProgressSegmentState stage = Segment(bar, SKILL_PROGRESS_SEGMENT_CHARGE_FIRST + i);
        EXPECT_EQ(stage.style, styles[i]) << i;
        EXPECT_FLOAT_EQ(stage.range.start, 0.5f * float(i)) << i;
        EXPECT_FLOAT_EQ(stage.range.total, 2.0f) << i;
        EXPECT_EQ(stage.mode, i ? uint32_t{SEGMENT_MODE_WAITING} : uint32_t{SEGMENT_MODE_RUNNING}) << i;
        EXPECT_EQ(FrameGetPosition(FrameGetChild(bar, SKILL_PROGRESS_SEGMENT_CHARGE_FIRST + i)).x, 50.0f * float(i));
    }
    Charge(u"Charge", 180);
    EXPECT_EQ(Segment(bar, SKILL_PROGRESS_SEGMENT_CHARGE_FIRST).mode, uint32_t{SEGMENT_MODE_FINISHED});
    EXPECT_EQ(Segment(bar, SKILL_PROGRESS_SEGMENT_CHARGE_FIRST + 1).mode, uint32_t{SEGMENT_MODE_FINISHED});
    EXPECT_EQ(Segment(bar, SKILL_PROGRESS_SEGMENT_CHARGE_FIRST + 2).mode, uint32_t{SEGMENT_MODE_RUNNING});

    CLogCatcher log;
    Charge(u"Charge", 90);
    EXPECT_EQ(log.Texts(LOG_SEVERITY_ERROR).size(), 1u);
    EXPECT_EQ(Segment(bar, SKILL_PROGRESS_SEGMENT_CHARGE_FIRST + 2).mode, uint32_t{SEGMENT_MODE_RUNNING});

    Step(u"Charge", 1);
    EXPECT_TRUE(BarOf(0)->IsTracking()) << "not the loop's end step";
    Step(u"Charge", 2);
    EXPECT_EQ(Segment(bar, SKILL_PROGRESS_SEGMENT_CHARGE_FIRST + 2).mode, uint32_t{SEGMENT_MODE_INTERRUPTED});
    EXPECT_EQ(Segment(bar, SKILL_PROGRESS_SEGMENT_CHARGE_FIRST + 3).mode, uint32_t{SEGMENT_MODE_WAITING});
    EXPECT_FALSE(BarOf(0)->IsTracking());
}

// A full charge finishes every stage and leaves none running; the order's
// finish then only stops following.
TEST_F(SkillProgressTest, AFullChargeFinishesEveryStage) {
    const CChCliSkillAnimTestSequence sequence({{0, SKP_TEST_LOOP_START | SKP_TEST_LOOP_END, 500}}, {}, 2);
    SkpTestSetStages(sequence, {300, 700}, {100, 255});
    Bind(u"Charge", sequence);
    Start(u"Charge");
    const uint32_t bar = Bar(0);
    ASSERT_NE(bar, 0u);
    EXPECT_FLOAT_EQ(FrameGetSize(FrameGetChild(bar, SKILL_PROGRESS_SEGMENT_CHARGE_FIRST)).x, 60.0f);
    Charge(u"Charge", 255);
    EXPECT_EQ(Segment(bar, SKILL_PROGRESS_SEGMENT_CHARGE_FIRST).mode, uint32_t{SEGMENT_MODE_FINISHED});
    EXPECT_EQ(Segment(bar, SKILL_PROGRESS_SEGMENT_CHARGE_FIRST + 1).mode, uint32_t{SEGMENT_MODE_FINISHED});
    Finish(u"Charge");
    EXPECT_FALSE(BarOf(0)->IsTracking());
    EXPECT_EQ(Segment(bar, SKILL_PROGRESS_SEGMENT_CHARGE_FIRST + 1).mode, uint32_t{SEGMENT_MODE_FINISHED});
}

// The gathering slot gets a gather bar whatever its timing; the order's
// finish interrupts it and lets the character go.
TEST_F(SkillProgressTest, AGatherBarLetsTheCharacterGoAtTheEnd) {
    const CChCliSkillAnimTestSequence sequence({{0, 0, 1200}}, {});
    Bind(u"Gather", sequence);
    Start(u"Gather", CHAR_SKILLBAR_SLOT_GATHERING);
    const uint32_t bar = Bar(0);
    ASSERT_NE(bar, 0u);
    EXPECT_TRUE(FrameHasClass(bar, SkillProgressGatherProc));
    EXPECT_FLOAT_EQ(Segment(bar, SKILL_PROGRESS_SEGMENT_MAIN).range.end, 1.2f) << "the whole animation";
    EXPECT_EQ(Segment(bar, SKILL_PROGRESS_SEGMENT_MAIN).mode, uint32_t{SEGMENT_MODE_RUNNING});
    Finish(u"Gather");
    EXPECT_EQ(Segment(bar, SKILL_PROGRESS_SEGMENT_MAIN).mode, uint32_t{SEGMENT_MODE_INTERRUPTED});
    const auto* gather = CtlInstanceFromFrame<Ui::SkillProgress::ISkillProgressGatherFrame>(bar);
    EXPECT_EQ(gather->GetCharacter(), nullptr);
    EXPECT_EQ(gather->GetSkill(), nullptr);
    EXPECT_FALSE(Character()->HasNotify(dynamic_cast<const CharClient::ICharacterNotify*>(gather)));
    Advance(0.1f, 8);
    EXPECT_FALSE(FrameIsValid(bar));
}

// Another character takes the bars away; the character's end leaves the
// root with none.
TEST_F(SkillProgressTest, TheRootFollowsOneCharacter) {
    const CChCliSkillAnimTestSequence sequence({{0, 0, 800}}, {{SKP_TEST_EXECUTE, 500}});
    Bind(u"Warm", sequence);
    Start(u"Warm");
    const uint32_t bar = Bar(0);
    ASSERT_NE(bar, 0u);
    FrameSendMsg(m_root, SKILL_PROGRESS_MSG_SET_CHARACTER, nullptr, nullptr);
    Advance(0.016f);
    EXPECT_FALSE(FrameIsValid(bar));
    Start(u"Warm");
    EXPECT_EQ(Bar(1), 0u) << "no character, no bars";

    FrameSendMsg(m_root, SKILL_PROGRESS_MSG_SET_CHARACTER, Character(), nullptr);
    Start(u"Warm");
    ASSERT_NE(Bar(1), 0u) << "child codes go on";
    const uint32_t second = Bar(1);
    m_controlled.reset();
    Advance(0.016f);
    EXPECT_FALSE(FrameIsValid(second));
}
