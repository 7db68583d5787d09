// The skill animation data over sequence records built in their packed
// layout: step start times and trigger ranges, the repeat range, the timed
// length and the last triggers; the variant choice; the order names; the
// skill-use check and the movement rule.

#include "Game/Char/Cli/ChCliSkillAnimData.h"

#include "Game/Char/Common/CharSkillbarTestUtil.h"

#include "Game/Char/Cli/ChCliSkillAnimTestUtil.h"
#include "Game/Content/ContentClasses.h"
#include "Game/Content/ContentParserFixture.h"
#include "Game/Content/ContentPool.h"
#include "Services/Token/Token.h"
#include "Tests/LogCatcher.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {

using ChCliSkillAnimTest::CChCliSkillAnimTestSequence;
using ChCliSkillAnimTest::ChCliSkillAnimTestStep;
using ChCliSkillAnimTest::ChCliSkillAnimTestTrigger;

// Gives each test its own content pool, parsed anew from one document, and finds skills in it by
// name. The sequence records come from CChCliSkillAnimTestSequence instead, so a test may pair a
// skill with a sequence that its definition does not name.
class ChCliSkillAnimDataTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The five skills differ in the one thing a test turns on. Land has no underwater
        // animation and Both has one; Air is usable in the air; Fixed may not be cancelled by the
        // client; Boon is a buff and so not an ability.
        m_documents.Add(u"Test.Orders",
                        ContentFixture::FixtureDoc(
                            "Test.Orders",
                            "<SkillDef Name='Land' DataId='1' Type='Ability'><Ability Animation='Swing'"
                            " AnimationVariant='SwingB' LoopStepCount='1,2'/></SkillDef>"
                            "<SkillDef Name='Both' DataId='2' Type='Ability'><Ability Animation='Swing'"
                            " AnimationUnderwater='Swim' AnimationVariant='SwingB' AnimationUnderwaterVariant='SwimB'"
                            " LoopStepCount='1,2' LoopStepCountUnderwater='3,4'/></SkillDef>"
                            "<SkillDef Name='Air' DataId='3' Type='Ability' Flags='UsableAir'><Ability/></SkillDef>"
                            "<SkillDef Name='Fixed' DataId='4' Type='Ability' Flags='NotClientCancelable'>"
                            "<Ability/></SkillDef>"
                            "<SkillDef Name='Boon' DataId='5' Type='Buff'><Buff Type='Boon'/></SkillDef>"));
        m_pool = ContentFixture::FixtureParseSchema(m_documents);
        // A fatal failure in SetUp keeps the test body from running, which matters because Skill()
        // dereferences the pool without a check.
        ASSERT_NE(m_pool, nullptr);
    }
    // Looks up the full name, such as Test.Orders.Land for Land. A missing skill fails the test
    // but does not stop it, and the null goes on to the caller.
    const Content::ISkillDef* Skill(const char16_t* name) const {
        const Content::ISkillDef* skill = ContentFixture::FixtureFind<Content::ISkillDef>(
            *m_pool, 30, (std::u16string(u"Test.Orders.") + name).c_str());
        EXPECT_NE(skill, nullptr);
        return skill;
    }

    ContentFixture::CDocuments m_documents;
    std::unique_ptr<Content::CPool> m_pool;
};

}  // namespace

// Each sequence's measures: the repeat range, the timed length, the last
// activation triggers, and every step's start time and trigger range.
TEST_F(ChCliSkillAnimDataTest, SequencesAreMeasuredOnce) {
    using CharCommon::SKILL_ANIM_STEP_FLAG_REPEAT_BEGIN;
    using CharCommon::SKILL_ANIM_STEP_FLAG_REPEAT_END;
    // The steps are {type, flags, milliseconds}. They start at 0, 100, 300 and 600 and last 1000
    // in total, and the move step in third place is what makes HasMoveStep true.
    const std::vector<ChCliSkillAnimTestStep> fourSteps = {
        {0, 0, 100}, {0, SKILL_ANIM_STEP_FLAG_REPEAT_BEGIN, 200}, {1, SKILL_ANIM_STEP_FLAG_REPEAT_END, 300}, {0, 0, 400}};
    const std::vector<ChCliSkillAnimTestStep> plainSteps = {{0, 0, 250}, {0, 0, 250}, {0, 0, 500}};
    // Repeat first step, end step and duration, then the timed length.
    struct Measures {
        // The end step is exclusive: a range over steps 1 and 2 is given as 1 and 3 and lasts 200
        // + 300 = 500. The timed length leaves that range out, so 1000 becomes 500, and an
        // activation at 700 gives 700 - 500 = 200. Without a repeat range, an activation at 250
        // gives 250, while one at 0 leaves the full 1000.
        uint32_t repeatFirst, repeatEnd, repeatDuration, duration;
    };
    // Last type-3..5 trigger's step and index, last type-3 trigger's step and index.
    struct LastTriggers {
        // The step is not the one whose trigger range holds the trigger. With steps starting at 0,
        // 250 and 500, the type-3 trigger at 300 lies in the range of step 1 but expects step 2,
        // and the type-5 trigger at 1000, later than the last start, expects step -1 with trigger
        // index 2.
        int32_t event3Step, event3Trigger, type3Step, type3Trigger;
    };
    // Per step: start time, first trigger, end trigger.
    struct PerStep {
        // A step's triggers are the indexes from first up to but not including end, so equal
        // values mean none. For triggers at 250, 300 and 1000 over steps of 250, 250 and 500, step
        // 0 has none, step 1 has 0 and 1, and step 2 has 2. Triggers are listed by rising time.
        std::vector<uint32_t> startTimes, firstTriggers, endTriggers;
    };
    struct Case {
        const char* name;
        std::vector<ChCliSkillAnimTestStep> steps;
        std::vector<ChCliSkillAnimTestTrigger> triggers;
        Measures measures;
        LastTriggers last;
        PerStep perStep;
        bool hasMoveStep;
    };
    // -1 marks an absent trigger. Type 0 activations do not count here, so the cases that hold
    // only those expect this value too.
    const LastTriggers none = {-1, -1, -1, -1};
    const Case cases[] = {
        {"no triggers", plainSteps, {}, {0, 0, 0, 1000}, none, {{0, 250, 500}, {0, 0, 0}, {0, 0, 0}}, false},
        {"a repeat range over steps 1 and 2", fourSteps, {}, {1, 3, 500, 500}, none,
         {{0, 100, 300, 600}, {0, 0, 0, 0}, {0, 0, 0, 0}}, true},
        {"an activation after the repeat range", fourSteps, {{0, 700}}, {1, 3, 500, 200}, none,
         {{0, 100, 300, 600}, {0, 0, 0, 0}, {0, 0, 0, 1}}, true},
        {"an activation at the start", plainSteps, {{0, 0}}, {0, 0, 0, 1000}, none,
         {{0, 250, 500}, {0, 1, 1}, {1, 1, 1}}, false},
        {"an activation inside", plainSteps, {{0, 250}}, {0, 0, 0, 250}, none,
         {{0, 250, 500}, {0, 0, 1}, {0, 1, 1}}, false},
        {"a trigger at a step's end belongs to the next step, one at the end to the last", plainSteps,
         {{4, 250}, {3, 300}, {5, 1000}}, {0, 0, 0, 1000}, {-1, 2, 2, 1}, {{0, 250, 500}, {0, 0, 2}, {0, 2, 3}}, false},
        {"a step flagged both ways repeats alone", {{0, 0, 100}, {0, 0x30, 200}, {0, 0, 300}}, {}, {1, 2, 200, 400},
         none, {{0, 100, 300}, {0, 0, 0}, {0, 0, 0}}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Binding keeps a pointer to the record and copies nothing, so the sequence is declared
        // before the data and outlives it.
        const CChCliSkillAnimTestSequence sequence(c.steps, c.triggers);
        CharCommon::CSkillAnimationData data;
        // A failed bind leaves nothing to measure. The assertion returns from the whole test, so
        // the remaining cases are not run either.
        ASSERT_TRUE(data.Bind(Skill(u"Land"), 0, sequence.Get()));
        EXPECT_EQ(data.GetRepeatFirstStep(), c.measures.repeatFirst);
        EXPECT_EQ(data.GetRepeatEndStep(), c.measures.repeatEnd);
        EXPECT_EQ(data.GetRepeatDuration(), c.measures.repeatDuration);
        EXPECT_EQ(data.GetDuration(), c.measures.duration);
        EXPECT_EQ(data.GetLastEvent3Step(), c.last.event3Step);
        EXPECT_EQ(data.GetLastEvent3Trigger(), c.last.event3Trigger);
        EXPECT_EQ(data.GetLastType3Step(), c.last.type3Step);
        EXPECT_EQ(data.GetLastType3Trigger(), c.last.type3Trigger);
        EXPECT_EQ(data.HasMoveStep(), c.hasMoveStep);
        // Must hold before the loop below, which uses the reported step count to index the
        // expected vectors.
        ASSERT_EQ(data.GetStepCount(), c.steps.size());
        EXPECT_EQ(data.GetSequenceStepCount(), c.steps.size());
        EXPECT_EQ(data.GetTriggerCount(), c.triggers.size());
        for (uint32_t step = 0; step < data.GetStepCount(); ++step) {
            SCOPED_TRACE(step);
            EXPECT_EQ(data.GetStepStartTime(step), c.perStep.startTimes[step]);
            EXPECT_EQ(data.GetStepFirstTrigger(step), c.perStep.firstTriggers[step]);
            EXPECT_EQ(data.GetStepEndTrigger(step), c.perStep.endTriggers[step]);
            // Covers both kinds of step: the duration comes from the action record for type 0 and
            // from the move record for type 1.
            EXPECT_EQ(data.GetStepDuration(step), c.steps[step].durationMs);
        }
    }
}

// Indexes past the records answer null or 0 with an Error line instead of
// reading past the record; a step of an unknown type binds nothing.
TEST_F(ChCliSkillAnimDataTest, IndexesPastTheRecordsAreRefused) {
    // Two steps, one trigger and two charge stages make 2, 2 and 1 the first invalid indexes. The
    // object is not const because its records are altered further down.
    CChCliSkillAnimTestSequence sequence({{0, 0, 100}, {1, 0, 200}}, {{3, 50}}, 2);
    CharCommon::CSkillAnimationData data;
    ASSERT_TRUE(data.Bind(Skill(u"Land"), 0, sequence.Get()));
    const Animation::PackAnimSequenceChargeStage* stage = data.GetChargeStage(1);
    ASSERT_NE(stage, nullptr);
    // The test sequence gives stage i a duration of 100 * (i + 1) and an ending level of i + 1, so
    // stage 1 has 200 and 2.
    EXPECT_EQ(uint32_t(stage->duration), 200u);
    EXPECT_EQ(uint32_t(stage->endingChargeLevel), 2u);
    EXPECT_EQ(uint32_t(data.GetTrigger(0)->time), 50u);
    EXPECT_EQ(uint32_t(data.GetStepRecord(1)->type), CharCommon::SKILL_ANIM_STEP_MOVE);
    {
        // The inner scope closes this catcher before the next one opens, so the two Error counts
        // stay apart.
        CLogCatcher log;
        EXPECT_EQ(data.GetChargeStage(2), nullptr);
        EXPECT_EQ(data.GetStepRecord(2), nullptr);
        EXPECT_EQ(data.GetStepDuration(2), 0u);
        EXPECT_EQ(data.GetStepStartTime(2), 0u);
        EXPECT_EQ(data.GetStepFirstTrigger(2), 0u);
        EXPECT_EQ(data.GetTrigger(1), nullptr);
        // Six lookups give five lines: GetTrigger answers null past the end without a report, as
        // callers may run up to the end with it.
        EXPECT_EQ(log.Texts(LOG_SEVERITY_ERROR).size(), 5u);
    }
    // 7 is neither an action nor a move. The change is made in the image that data is still bound
    // to, so data is not asked again after this.
    sequence.Step(1)->type = 7;
    CharCommon::CSkillAnimationData broken;
    CLogCatcher log;
    EXPECT_FALSE(broken.Bind(Skill(u"Land"), 0, sequence.Get()));
    EXPECT_EQ(broken.GetAnimationData(), nullptr);
    // An object with nothing bound must still answer, with a count of 0 rather than a read through
    // the null record.
    EXPECT_EQ(broken.GetStepCount(), 0u);
    EXPECT_FALSE(broken.Bind(nullptr, 0, sequence.Get()));
    EXPECT_FALSE(broken.Bind(Skill(u"Land"), 0, nullptr));
    // One line for each refused bind: the unknown step type, the null skill and the null record.
    EXPECT_EQ(log.Texts(LOG_SEVERITY_ERROR).size(), 3u);
    sequence.Step(1)->type = CharCommon::SKILL_ANIM_STEP_MOVE;
    // Binding succeeds first, so that the failure below has to clear a live binding and not merely
    // leave an empty object empty.
    ASSERT_TRUE(broken.Bind(Skill(u"Land"), 0, sequence.Get()));
    // The array was built with one trigger and now has no records behind it. A null pointer alone
    // is no error: sequences built without triggers have one too, and they bind.
    sequence.Triggers().Pointer().Set(nullptr);
    log.Clear();
    EXPECT_FALSE(broken.Bind(Skill(u"Land"), 0, sequence.Get()));
    EXPECT_TRUE(log.Saw(LOG_SEVERITY_ERROR, u"SkillAnimationData: nothing bound: an array of the sequence has no records"));
    EXPECT_EQ(broken.GetAnimationData(), nullptr);
    EXPECT_EQ(broken.GetStepCount(), 0u);
}

// The variant flag picks the underwater animation where the ability has one
// and is kept as asked either way.
TEST_F(ChCliSkillAnimDataTest, TheVariantPicksTheAnimation) {
    // One record serves all the cases, because the tokens and loop counts come from the skill's
    // definition and the variant, not from the record.
    const CChCliSkillAnimTestSequence sequence({{0, 0, 100}}, {});
    struct Case {
        const char16_t* skill;
        uint32_t variant;
        const char* animation;
        const char* animationVariant;
        int32_t loopMin, loopMax;
    };
    // Land asked for variant 1 falls back to its normal animation and loop counts, yet
    // IsUnderwater still answers true.
    const Case cases[] = {
        {u"Both", 0, "Swing", "SwingB", 1, 2},
        {u"Both", 1, "Swim", "SwimB", 3, 4},
        {u"Land", 1, "Swing", "SwingB", 1, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.animation);
        CharCommon::CSkillAnimationData data;
        ASSERT_TRUE(data.Bind(Skill(c.skill), c.variant, sequence.Get()));
        EXPECT_EQ(data.IsUnderwater(), c.variant != 0);
        EXPECT_EQ(data.GetAnimationToken(), Token64FromStr(c.animation));
        EXPECT_EQ(data.GetAnimationVariant(), Token64FromStr(c.animationVariant));
        EXPECT_EQ(data.GetLoopStepCount().min, c.loopMin);
        EXPECT_EQ(data.GetLoopStepCount().max, c.loopMax);
    }
}

TEST(ChCliOrderNamesTest, EveryKindHasItsName) {
    // Samples the table at both ends, 0 and 37, and at points between, so that an entry added or
    // dropped in the middle shifts a later name and shows up.
    const std::pair<uint32_t, const char16_t*> cases[] = {
        {0, u"Blowout"},  {3, u"ClientOnlySkill"}, {13, u"Jump"},
        {22, u"MoveDir"}, {28, u"MoveStop"},       {31, u"MoveToPositionPrecomputed"},
        {34, u"Skill"},   {37, u"Unlurk"},
    };
    for (const auto& [kind, name] : cases)
        EXPECT_EQ(std::u16string(CharCommon::COrderNameGet(kind)), name) << kind;
    CLogCatcher log;
    // 38 is the first kind past the table. The answer must be an empty text and not null, since
    // building a string from null is undefined.
    EXPECT_EQ(std::u16string(CharCommon::COrderNameGet(38)), u"");
    EXPECT_EQ(log.Texts(LOG_SEVERITY_ERROR).size(), 1u);
}

namespace {

// Plays the character, the profession and the skill bar in one object, so the same address is
// passed for all three. The initial values let a skill start, and each case changes just what it
// tests.
class CChCliSkillUseTestSources final : public CharCommon::ICharacterCommon,
                                        public CharCommon::IProfessionCommon,
                                        public CharCommonTest::CTestSkillbar {
public:
    bool IsJumpHeld() const override { return jumpHeld; }
    uint32_t GetAgentMovementState() const override { return movementState; }
    // Ignores the slot, so the cases for slots 11 and 12 show which slot makes the check ask the
    // profession at all.
    bool IsProfessionSlotUsable(uint32_t) const override { return professionSlot; }
    bool HasEnduranceFor(const Content::ISkillDef*) const override { return endurance; }
    bool CanPayCost(const Content::ISkillDef*) const override { return cost; }
    bool HasQueuedSkill() const override { return queued; }
    bool IsRecharging(const Content::ISkillDef*) const override { return recharging; }

    bool jumpHeld = false;
    uint32_t movementState = 0;
    bool professionSlot = true;
    bool endurance = true;
    bool cost = true;
    bool queued = true;
    bool recharging = false;
};

}  // namespace

// The checks in their order: in the air only a skill usable there, the
// profession slots, then the skill bar's recharge, cost and endurance, and
// the reaction slot's queued skill.
TEST_F(ChCliSkillAnimDataTest, TheSkillUseCheckTakesItsRulesInOrder) {
    struct Case {
        const char* name;
        const char16_t* skill;
        uint32_t slot;
        // The lambdas capture nothing, which lets them convert to a plain function pointer.
        void (*setup)(CChCliSkillUseTestSources&);
        bool checkSkillbar;
        bool expected;
    };
    // Slot 5 stands for an ordinary slot, 10 is the reaction slot that needs a queued skill, and
    // 12 is a profession slot.
    const Case cases[] = {
        {"on the ground", u"Land", 5, [](CChCliSkillUseTestSources&) {}, true, true},
        {"falling", u"Land", 5, [](CChCliSkillUseTestSources& s) { s.movementState = 3; }, true, false},
        {"sliding", u"Land", 5, [](CChCliSkillUseTestSources& s) { s.movementState = 1; }, true, false},
        {"jump held", u"Land", 5, [](CChCliSkillUseTestSources& s) { s.jumpHeld = true; }, true, false},
        {"usable in the air, falling", u"Air", 5, [](CChCliSkillUseTestSources& s) { s.movementState = 3; }, true,
         true},
        {"air refuses before the skill bar", u"Land", 5,
         [](CChCliSkillUseTestSources& s) {
             // The skill bar check is off in this case, so the refusal can come only from the
             // movement state and not from the recharge.
             s.movementState = 4;
             s.recharging = true;
         },
         false, false},
        {"a profession slot not usable", u"Land", 12, [](CChCliSkillUseTestSources& s) { s.professionSlot = false; },
         true, false},
        {"another slot ignores the profession", u"Land", 11,
         [](CChCliSkillUseTestSources& s) { s.professionSlot = false; }, true, true},
        {"without the skill bar check", u"Land", 5, [](CChCliSkillUseTestSources& s) { s.recharging = true; }, false,
         true},
        {"recharging", u"Land", 5, [](CChCliSkillUseTestSources& s) { s.recharging = true; }, true, false},
        {"cost", u"Land", 5, [](CChCliSkillUseTestSources& s) { s.cost = false; }, true, false},
        {"endurance", u"Land", 5, [](CChCliSkillUseTestSources& s) { s.endurance = false; }, true, false},
        {"reaction without a queued skill", u"Land", 10, [](CChCliSkillUseTestSources& s) { s.queued = false; }, true,
         false},
        {"reaction with a queued skill", u"Land", 10, [](CChCliSkillUseTestSources&) {}, true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Made anew for each case, so that one case's setup does not carry over into the next.
        CChCliSkillUseTestSources sources;
        c.setup(sources);
        EXPECT_EQ(
            CharCommon::CharOrderCanUseSkill(Skill(c.skill), c.slot, &sources, &sources, &sources, c.checkSkillbar),
            c.expected);
    }
    CChCliSkillUseTestSources sources;
    CLogCatcher log;
    EXPECT_FALSE(CharCommon::CharOrderCanUseSkill(nullptr, 5, &sources, &sources, &sources, true));
    // The null profession is refused up front, although a skill in slot 5 is not a matter for the
    // profession.
    EXPECT_FALSE(CharCommon::CharOrderCanUseSkill(Skill(u"Land"), 5, &sources, nullptr, &sources, true));
    EXPECT_EQ(log.Texts(LOG_SEVERITY_ERROR).size(), 2u);
}

// A skill leaves its track free for movement unless the client may not
// cancel it or its sequence moves the character.
TEST_F(ChCliSkillAnimDataTest, MovementIsFreeUnlessTheSkillHoldsIt) {
    const CChCliSkillAnimTestSequence still({{0, 0, 100}}, {});
    const CChCliSkillAnimTestSequence moving({{1, 0, 100}}, {});
    CharCommon::CSkillAnimationData stillData;
    CharCommon::CSkillAnimationData movingData;
    ASSERT_TRUE(stillData.Bind(Skill(u"Land"), 0, still.Get()));
    ASSERT_TRUE(movingData.Bind(Skill(u"Land"), 0, moving.Get()));
    EXPECT_TRUE(CharCommon::SkillAllowsMovement(Skill(u"Land"), &stillData));
    EXPECT_FALSE(CharCommon::SkillAllowsMovement(Skill(u"Land"), &movingData));
    // Uses the sequence without a move step, so only the skill's own flag can refuse. The flag is
    // read from the skill passed in, not from the one the data was bound to, which is Land.
    EXPECT_FALSE(CharCommon::SkillAllowsMovement(Skill(u"Fixed"), &stillData));
}

// A skill whose sequence the animation context lacks binds nothing and says
// which tokens it looked for; a skill that is not an ability is refused.
TEST_F(ChCliSkillAnimDataTest, SkillsWithoutASequenceBindNothing) {
    CharCommon::CSkillAnimationData data;
    CLogCatcher log;
    EXPECT_FALSE(data.Init(Skill(u"Both"), 1));
    // Variant 1 of Both asks for the underwater pair of tokens. They are written in lower case
    // here, while the skill's name keeps its case.
    EXPECT_TRUE(log.Saw(LOG_SEVERITY_DEBUG,
                        u"GetSkillAbilityAnimationData could not find animation with token "
                        u"'swim' variant 'swimb' for skill 'Both'"));
    EXPECT_EQ(data.GetAnimationData(), nullptr);
    EXPECT_EQ(CharCommon::GetSkillAbilityAnimationData(Skill(u"Boon"), 0), nullptr);
    // The catcher was opened before Init, so this single Error is the total for the missing
    // sequence and the refused buff together.
    EXPECT_EQ(log.Texts(LOG_SEVERITY_ERROR).size(), 1u);
}
