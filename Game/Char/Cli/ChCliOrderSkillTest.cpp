// The skill orders: the timeline's events at the owner's animation rate,
// the event kinds, results before and after the completion, stages and the
// repeat range, aftercasts after an early abort, the stopped timeline, and
// the predicted skill's action on the agent.

#include "Game/Char/Cli/ChCliOrderSkill.h"

#include "Game/Agent/AgTimer.h"
#include "Game/Char/Cli/ChCliOrderMgr.h"
#include "Game/Char/Cli/ChCliOrderTestUtil.h"
#include "Game/Char/Cli/ChCliSkillAnimTestUtil.h"
#include "Game/Char/Cli/ChCliSkillbar.h"
#include "Game/Char/Cli/ChCliSkillbarTestUtil.h"
#include "Game/Content/ContentClasses.h"
#include "Game/Content/ContentParserFixture.h"
#include "Game/Content/ContentPool.h"
#include "Tests/LogCatcher.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace CharClient {
namespace {

using ChCliOrderTest::CChCliOrderTestCharacter;
using ChCliOrderTest::CChCliOrderTestData;
using ChCliOrderTest::Lines;
using ChCliSkillAnimTest::CChCliSkillAnimTestSequence;
using ChCliSkillAnimTest::ChCliSkillAnimTestStep;
using ChCliSkillAnimTest::ChCliSkillAnimTestTrigger;

constexpr uint32_t SKILL_TEST_STRIKE = 7;
constexpr uint32_t SKILL_TEST_BOON = 8;
constexpr uint32_t SKILL_TEST_BEHAVIOR = 5;
constexpr uint32_t SKILL_TEST_START_MS = 1000;

// The skills by id and one sequence for all of them.
class CSkillTestSource final : public IOrderSkillSource {
public:
    const Content::ISkillDef* FindSkill(uint32_t skillId) const override {
        const auto found = skills.find(skillId);
        return found == skills.end() ? nullptr : found->second;
    }
    const CharCommon::PackAnimSequenceData* FindSequence(const Content::ISkillDef*, uint32_t) const override {
        return sequence ? sequence->Get() : nullptr;
    }
    std::map<uint32_t, const Content::ISkillDef*> skills;
    const CChCliSkillAnimTestSequence* sequence = nullptr;
};

// The clock, a controlled character and its orders; the clock outlives the
// character's timers.
class CSkillTestRig {
public:
    CSkillTestRig() : character(true) {
        Agent::AgentTimerHeapSet(&m_heap);
        m_heap.FireUntil(SKILL_TEST_START_MS);
    }
    ~CSkillTestRig() { Agent::AgentTimerHeapSet(nullptr); }
    void At(uint32_t nowMs) { m_heap.FireUntil(nowMs); }
    COrderMgr* Orders() { return character.Orders(); }
    Lines Heard() { return character.listener.Take(); }
    COrderSkill* Skill(uint32_t track = 0) { return static_cast<COrderSkill*>(Orders()->GetActive(track)); }

private:
    Agent::CAgentTimerHeap m_heap;

public:
    CChCliOrderTestCharacter character;
};

AgentBehavior SkillBehavior(uint32_t skillId, uint32_t orderFlags = 0, uint8_t bits = 0, uint8_t slot = 17,
                            uint32_t id = SKILL_TEST_BEHAVIOR) {
    return CChCliOrderTestData(ORDER_SKILL, orderFlags)
        .Put<uint32_t>(skillId)
        .Put<uint8_t>(slot)
        .Put<uint8_t>(0)
        .Put<uint32_t>(0)
        .Put<uint8_t>(bits)
        .Behavior(id);
}

AgentBehavior SkillUpdate(uint32_t stage, uint32_t stageFlags) {
    return CChCliOrderTestData(ORDER_SKILL, ORDER_BASE_FLAG_UPDATE)
        .Put<uint8_t>(uint8_t(stage))
        .Put<uint8_t>(uint8_t(stageFlags))
        .Behavior(SKILL_TEST_BEHAVIOR);
}

AgentBehavior SkillSignal(std::vector<uint8_t> bytes, uint32_t id = SKILL_TEST_BEHAVIOR) {
    return ChCliOrderTest::ChCliOrderTestBehavior(id, bytes);
}

class ChCliOrderSkillTest : public ::testing::Test {
protected:
    void SetUp() override {
        m_documents.Add(u"Test.Skills",
                        ContentFixture::FixtureDoc(
                            "Test.Skills",
                            "<SkillDef Name='Strike' DataId='7' Type='Ability'><Ability Animation='Swing'/></SkillDef>"
                            "<SkillDef Name='Boon' DataId='8' Type='Buff'><Buff Type='Boon'/></SkillDef>"
                            "<SkillDef Name='Fixed' DataId='9' Type='Ability' Flags='NotClientCancelable'>"
                            "<Ability Animation='Swing'/></SkillDef>"
                            "<SkillDef Name='Upper' DataId='10' Type='Ability' Flags='AllowPlayerControl'>"
                            "<Ability Animation='Swing'/></SkillDef>"));
        m_pool = ContentFixture::FixtureParseSchema(m_documents);
        ASSERT_NE(m_pool, nullptr);
        for (const auto& [id, name] : {std::pair<uint32_t, const char16_t*>{SKILL_TEST_STRIKE, u"Strike"},
                                       {SKILL_TEST_BOON, u"Boon"}, {9, u"Fixed"}, {10, u"Upper"}})
            m_source.skills[id] = Skill(name);
        OrderSkillSourceSet(&m_source);
    }
    void TearDown() override { OrderSkillSourceSet(nullptr); }
    const Content::ISkillDef* Skill(const char16_t* name) const {
        return ContentFixture::FixtureFind<Content::ISkillDef>(*m_pool, 30,
                                                               (std::u16string(u"Test.Skills.") + name).c_str());
    }
    void Use(const CChCliSkillAnimTestSequence& sequence) { m_source.sequence = &sequence; }

    ContentFixture::CDocuments m_documents;
    std::unique_ptr<Content::CPool> m_pool;
    CSkillTestSource m_source;
};

}  // namespace

// An event's time in the animation is divided by the owner's animation
// rate; a rate that is not a positive finite number plays unscaled.
TEST_F(ChCliOrderSkillTest, EventsFireAtTheAnimationRate) {
    const CChCliSkillAnimTestSequence sequence({{0, 0, 1000}}, {{1, 300}});
    Use(sequence);
    struct Case {
        float rate;
        uint32_t firesAfterMs;
    };
    const Case cases[] = {
        {2.0f, 150}, {0.5f, 600}, {1.0f, 300}, {0.7f, 429}, {0.0f, 300},
        {-1.0f, 300}, {std::numeric_limits<float>::quiet_NaN(), 300}, {std::numeric_limits<float>::infinity(), 300},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.rate);
        CSkillTestRig rig;
        rig.character.character.SetRealValue(c.rate);
        rig.Orders()->OnBehaviorBegin(0, SkillBehavior(SKILL_TEST_STRIKE));
        EXPECT_EQ(rig.Heard(), (Lines{"Active 34", "SkillBegin none 17", "StageBegin 0"}));
        rig.At(SKILL_TEST_START_MS + c.firesAfterMs - 1);
        EXPECT_EQ(rig.Heard(), Lines{});
        rig.At(SKILL_TEST_START_MS + c.firesAfterMs);
        EXPECT_EQ(rig.Heard(), Lines{"Event1"});
    }
}

TEST(ChCliOrderSkillScaleTest, TimesAreRoundedToTheNearestMillisecond) {
    const std::pair<float, uint32_t> cases[] = {{3.0f, 100}, {1.5f, 200}, {0.8f, 375}, {4.0f, 75}};
    for (const auto& [rate, expected] : cases)
        EXPECT_EQ(OrderSkillScaleTime(300, rate), expected) << rate;
    EXPECT_EQ(OrderSkillScaleTime(UINT32_MAX, 0.5f), UINT32_MAX) << "no wrap";
}

// Each event type raises its event; types 6 and 11 raise nothing; the last
// hit of the animation is final and frees the track for no movement.
TEST_F(ChCliOrderSkillTest, EveryEventTypeRaisesItsEvent) {
    std::vector<ChCliSkillAnimTestTrigger> triggers;
    for (uint8_t type = 0; type <= 13; ++type)
        triggers.push_back({type, 10u + 10u * type});
    const CChCliSkillAnimTestSequence sequence({{0, 0, 1000}}, triggers);
    Use(sequence);
    CSkillTestRig rig;
    rig.Orders()->OnBehaviorBegin(0, SkillBehavior(SKILL_TEST_STRIKE, ORDER_BASE_FLAG_MOVABLE));
    rig.Heard();
    rig.At(SKILL_TEST_START_MS + 45);
    EXPECT_EQ(rig.Heard(), (Lines{"Activate", "Event1", "Event2", "Event3 0"}));
    EXPECT_TRUE(rig.Skill()->HasFlag(ORDER_SKILL_FLAG_ACTIVATED));
    EXPECT_TRUE(rig.Skill()->HasFlag(ORDER_BASE_FLAG_MOVABLE));
    rig.At(SKILL_TEST_START_MS + 200);
    EXPECT_EQ(rig.Heard(), (Lines{"Event3 1", "Event3 2 final", "Event7 0", "Event7 1", "Event9 0", "Event9 1",
                                  "Event12", "Event13"}));
    EXPECT_FALSE(rig.Skill()->HasFlag(ORDER_BASE_FLAG_MOVABLE));
}

// The order ends only with its result: a result after the completion ends
// it at once, one while it is begun waits for the completion; signals of
// another behaviour id change nothing.
TEST_F(ChCliOrderSkillTest, TheResultEndsTheOrder) {
    const CChCliSkillAnimTestSequence sequence({{0, 0, 1000}}, {{1, 300}});
    Use(sequence);
    using Step = std::function<void(CSkillTestRig&)>;
    const Step complete = [](CSkillTestRig& r) { r.Orders()->OnBehaviorComplete(0, SkillBehavior(7)); };
    const Step result = [](CSkillTestRig& r) { r.Orders()->OnSkillResult(0, SkillSignal({55})); };
    const Step byte9 = [](CSkillTestRig& r) { r.Orders()->OnSkillResultByte(0, SkillSignal({54, 9})); };
    const Step otherResult = [](CSkillTestRig& r) { r.Orders()->OnSkillResult(0, SkillSignal({55}, 6)); };
    const Step otherTrack = [](CSkillTestRig& r) { r.Orders()->OnSkillResult(0x10, SkillSignal({55})); };
    struct Action {
        Step step;
        Lines heard;
        uint32_t track0;
    };
    struct Case {
        const char* name;
        std::vector<Action> actions;
    };
    const Case cases[] = {
        {"completion first", {{complete, {}, 34}, {result, {"Result 0", "Active 34"}, 99}}},
        {"result while begun", {{byte9, {"ResultByte 0 9"}, 34}, {result, {}, 34}, {complete, {"Result 9", "Active 34"}, 99}}},
        {"another id", {{complete, {}, 34}, {otherResult, {}, 34}, {otherTrack, {}, 34}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CSkillTestRig rig;
        rig.Orders()->OnBehaviorBegin(0, SkillBehavior(SKILL_TEST_STRIKE));
        rig.Heard();
        for (const Action& action : c.actions) {
            action.step(rig);
            EXPECT_EQ(rig.Heard(), action.heard);
            EXPECT_EQ(rig.character.Tracks().first, action.track0);
        }
    }
}

// A flushing completion fires the stage's remaining events at once; the
// stages of the repeat range lengthen the estimate and count their loops;
// only after the range is the last hit final.
TEST_F(ChCliOrderSkillTest, StagesMoveTheTimeline) {
    using CharCommon::SKILL_ANIM_STEP_FLAG_REPEAT_BEGIN;
    using CharCommon::SKILL_ANIM_STEP_FLAG_REPEAT_END;
    const CChCliSkillAnimTestSequence sequence(
        {{0, 0, 100}, {0, SKILL_ANIM_STEP_FLAG_REPEAT_BEGIN, 200}, {0, SKILL_ANIM_STEP_FLAG_REPEAT_END, 300}, {0, 0, 400}},
        {{1, 50}, {3, 150}, {3, 350}, {3, 700}, {2, 900}});
    Use(sequence);
    CSkillTestRig rig;
    rig.Orders()->OnBehaviorBegin(0, SkillBehavior(SKILL_TEST_STRIKE));
    EXPECT_EQ(rig.Skill()->GetEndTime(), SKILL_TEST_START_MS + 500);
    rig.At(SKILL_TEST_START_MS + 60);
    EXPECT_EQ(rig.Heard(), (Lines{"Active 34", "SkillBegin none 17", "StageBegin 0", "Event1"}));

    rig.Orders()->OnBehaviorBegin(0, SkillUpdate(1, ORDER_SKILL_STAGE_FLAG_TIMELINE | ORDER_SKILL_STAGE_FLAG_FLUSH));
    EXPECT_EQ(rig.Skill()->GetEndTime(), SKILL_TEST_START_MS + 1000) << "the repeat range's 500 ms";
    EXPECT_EQ(rig.Heard(), Lines{"StageBegin 1"});
    rig.Orders()->OnBehaviorComplete(0, SkillBehavior(SKILL_TEST_STRIKE));
    EXPECT_EQ(rig.Heard(), (Lines{"Event3 0", "StageEnd 1"})) << "flushed before its time";
    EXPECT_EQ(rig.Skill()->GetLoopCount(), 1u);

    rig.At(SKILL_TEST_START_MS + 600);
    rig.Orders()->OnSkillStage(0, SkillSignal({57, 3, ORDER_SKILL_STAGE_FLAG_TIMELINE}));
    EXPECT_EQ(rig.Heard(), Lines{}) << "a stage signal does not begin the order";
    rig.Orders()->OnBehaviorBegin(0, SkillBehavior(SKILL_TEST_STRIKE));
    EXPECT_EQ(rig.Heard(), Lines{"StageBegin 3"});
    rig.At(SKILL_TEST_START_MS + 700);
    EXPECT_EQ(rig.Heard(), Lines{"Event3 0 final"});
    rig.Orders()->OnBehaviorComplete(0, SkillBehavior(SKILL_TEST_STRIKE));
    EXPECT_EQ(rig.Heard(), Lines{}) << "no flush: the event at 900 stays unfired";
    EXPECT_EQ(rig.Skill()->GetLoopCount(), 1u);
}

// An update that clears the timeline flag stops it: the next begin raises
// nothing and the scheduled event never fires.
TEST_F(ChCliOrderSkillTest, AStoppedTimelineRaisesNothing) {
    const CChCliSkillAnimTestSequence sequence({{0, 0, 1000}}, {{1, 300}});
    Use(sequence);
    CSkillTestRig rig;
    rig.Orders()->OnBehaviorBegin(0, SkillBehavior(SKILL_TEST_STRIKE));
    rig.Heard();
    rig.At(SKILL_TEST_START_MS + 100);
    rig.Orders()->OnBehaviorBegin(0, SkillUpdate(0, 0));
    rig.At(SKILL_TEST_START_MS + 900);
    EXPECT_EQ(rig.Heard(), Lines{});
}

// An abort before the activation hands the rest of the skill to an
// aftercast on track 1, unless less than 40 ms remain, the estimate has
// passed, the skill was activated or is movable.
TEST_F(ChCliOrderSkillTest, AnEarlyAbortLeavesAnAftercast) {
    const CChCliSkillAnimTestSequence plain({{0, 0, 1000}}, {{1, 600}});
    // Activated at 100 ms, before the repeat range: the estimate is 700 ms.
    const CChCliSkillAnimTestSequence activating(
        {{0, 0, 200},
         {0, CharCommon::SKILL_ANIM_STEP_FLAG_REPEAT_BEGIN | CharCommon::SKILL_ANIM_STEP_FLAG_REPEAT_END, 300},
         {0, 0, 500}},
        {{0, 100}});
    struct Case {
        const char* name;
        const CChCliSkillAnimTestSequence* sequence;
        uint32_t orderFlags;
        uint32_t abortAtMs;
        bool aftercast;
    };
    const Case cases[] = {
        {"500 ms before the end", &plain, 0, 1500, true},
        {"40 ms before", &plain, 0, 1960, true},
        {"30 ms before", &plain, 0, 1970, false},
        {"after the end", &plain, 0, 2100, false},
        {"movable", &plain, ORDER_BASE_FLAG_MOVABLE, 1500, false},
        {"activated", &activating, 0, 1200, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Use(*c.sequence);
        CSkillTestRig rig;
        rig.Orders()->OnBehaviorBegin(0, SkillBehavior(SKILL_TEST_STRIKE, c.orderFlags));
        rig.At(c.abortAtMs);
        rig.Heard();
        rig.character.agent.Take();
        rig.Orders()->OnBehaviorEnd(0, SkillBehavior(SKILL_TEST_STRIKE));
        const Lines heard = rig.Heard();
        if (c.aftercast) {
            const uint32_t remaining = SKILL_TEST_START_MS + 1000 - c.abortAtMs;
            EXPECT_EQ(heard, (Lines{"Active 35", "SkillAbort", "OrderAborted 34"}));
            EXPECT_EQ(rig.character.agent.Take(), Lines{"Action 20 " + std::to_string(remaining) + " [35 32]"});
            EXPECT_EQ(rig.character.Tracks(), std::make_pair(99u, 35u));
        } else {
            EXPECT_EQ(heard, (Lines{"SkillAbort", "OrderAborted 34"}));
            EXPECT_EQ(rig.character.Tracks(), std::make_pair(99u, 99u));
        }
    }
}

// A remote character's early abort leaves no aftercast: only the
// controlled character predicts.
TEST_F(ChCliOrderSkillTest, ARemoteCharacterStartsNoAftercast) {
    const CChCliSkillAnimTestSequence plain({{0, 0, 1000}}, {{1, 600}});
    Use(plain);
    Agent::CAgentTimerHeap heap;
    Agent::AgentTimerHeapSet(&heap);
    {
        CChCliOrderTestCharacter remote(false);
        remote.Orders()->OnBehaviorBegin(0, SkillBehavior(SKILL_TEST_STRIKE));
        CLogCatcher log;
        remote.Orders()->OnBehaviorEnd(0, SkillBehavior(SKILL_TEST_STRIKE));
        EXPECT_EQ(remote.Tracks(), std::make_pair(99u, 99u));
        EXPECT_EQ(log.Texts(LOG_SEVERITY_ERROR), std::vector<std::u16string>{});
    }
    Agent::AgentTimerHeapSet(nullptr);
}

// A skill that is no ability, an unknown skill or one without a sequence
// makes no order; a bar slot past the bar is taken as none; the order
// marks its slot on the owner's queries while it runs.
TEST_F(ChCliOrderSkillTest, BadSkillsMakeNoOrder) {
    const CChCliSkillAnimTestSequence sequence({{0, 0, 1000}}, {{1, 300}});
    struct Case {
        const char* name;
        uint32_t skillId;
        bool hasSequence;
        const char16_t* error;
    };
    const Case cases[] = {
        {"buff", SKILL_TEST_BOON, true, u"m_skillDef->GetType() == Content::SKILL_TYPE_ABILITY"},
        {"unknown", 99, true, u"m_skillDef->GetType() == Content::SKILL_TYPE_ABILITY"},
        {"no sequence", SKILL_TEST_STRIKE, false, u"animationData"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        m_source.sequence = c.hasSequence ? &sequence : nullptr;
        CSkillTestRig rig;
        CLogCatcher log;
        rig.Orders()->OnBehaviorBegin(0, SkillBehavior(c.skillId));
        EXPECT_EQ(rig.character.Tracks(), std::make_pair(99u, 99u));
        const auto errors = log.Texts(LOG_SEVERITY_ERROR);
        ASSERT_EQ(errors.size(), 1u);
        EXPECT_NE(errors[0].find(c.error), std::u16string::npos);
    }
    Use(sequence);
    CSkillTestRig rig;
    {
        CLogCatcher log;
        rig.Orders()->OnBehaviorBegin(0, SkillBehavior(SKILL_TEST_STRIKE, 0, 0, 200));
        EXPECT_EQ(log.Texts(LOG_SEVERITY_ERROR).size(), 1u);
    }
    EXPECT_EQ(rig.Orders()->GetActiveSkillbarSlot(), uint32_t{SKILLBAR_SLOT_NONE});
    rig.Orders()->OnBehaviorAbort(0, SkillBehavior(SKILL_TEST_STRIKE));
    rig.Orders()->OnBehaviorBegin(0x10, SkillBehavior(SKILL_TEST_STRIKE, 0, 0, 6));
    EXPECT_EQ(rig.Orders()->GetActiveSkillbarSlot(), 6u);
    EXPECT_EQ(rig.Orders()->GetActiveSkillAnimation(), rig.Skill(1)->GetAnimationData());
}

// The predicted skill acts on the agent for 1000 ms on its track, takes a
// track it does not leave movable away until it completes or is aborted,
// and waits while a server skill has not activated yet.
TEST_F(ChCliOrderSkillTest, ThePredictedSkillActsOnTheAgent) {
    const CChCliSkillAnimTestSequence sequence({{0, 0, 1000}}, {{0, 300}});
    Use(sequence);
    struct Case {
        const char16_t* skill;
        Lines executed;
        Lines ended;
    };
    const Case cases[] = {
        {u"Strike", {"Action 6 1000 [3 3 2]"}, {}},
        {u"Fixed", {"Action 6 1000 [3 2 2]", "SetClientControl 0 0"}, {"SetClientControl 0 1"}},
        {u"Upper", {"Action 22 1000 [3 35 2]"}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(&c - cases);
        for (const bool abort : {false, true}) {
            CSkillTestRig rig;
            std::unique_ptr<COrder> order(OrderCreateSkillClient(Skill(c.skill), 5, nullptr, &rig.character.character));
            ASSERT_NE(order, nullptr);
            EXPECT_TRUE(order->CanExecute());
            EXPECT_TRUE(order->Execute());
            EXPECT_EQ(rig.character.agent.Take(), c.executed);
            order->Begin();
            EXPECT_EQ(rig.Heard(), Lines{"ClientBegin"});
            if (abort)
                order->Abort();
            else
                EXPECT_TRUE(order->Complete());
            EXPECT_EQ(rig.character.agent.Take(), c.ended);
            EXPECT_EQ(rig.Heard(), Lines{"ClientEnd"});
        }
    }
    CSkillTestRig rig;
    rig.Orders()->OnBehaviorBegin(0, SkillBehavior(SKILL_TEST_STRIKE));
    std::unique_ptr<COrder> order(OrderCreateSkillClient(Skill(u"Strike"), 5, nullptr, &rig.character.character));
    EXPECT_FALSE(order->CanExecute()) << "the server's skill has not activated";
    rig.At(SKILL_TEST_START_MS + 300);
    EXPECT_TRUE(order->CanExecute());
    EXPECT_EQ(OrderCreateSkillClient(Skill(u"Boon"), 5, nullptr, &rig.character.character), nullptr);
}

}  // namespace CharClient

namespace CharClient {

// The character hands the skill signals 54, 55 and 57 of its agent to its
// orders; a stage signal of another size is reported and changes nothing.
TEST_F(ChCliOrderSkillTest, TheCharacterHandsItsSkillSignalsOn) {
    const CChCliSkillAnimTestSequence sequence({{0, 0, 1000}}, {{1, 300}});
    Use(sequence);
    CSkillTestRig rig;
    rig.Orders()->OnBehaviorBegin(0, SkillBehavior(SKILL_TEST_STRIKE));
    rig.Heard();
    {
        CLogCatcher log;
        rig.character.character.OnSignal(0, SkillSignal({57, 1}));
        EXPECT_EQ(log.Texts(LOG_SEVERITY_ERROR).size(), 1u);
        EXPECT_EQ(rig.Skill()->GetStage(), 0u);
    }
    rig.character.character.OnSignal(0, SkillSignal({57, 2, ORDER_SKILL_STAGE_FLAG_TIMELINE}));
    EXPECT_EQ(rig.Skill()->GetStage(), 2u);
    rig.character.character.OnSignal(0, SkillSignal({54, 4}));
    rig.Orders()->OnBehaviorComplete(0, SkillBehavior(SKILL_TEST_STRIKE));
    rig.character.character.OnSignal(0, SkillSignal({55}));
    EXPECT_EQ(rig.Heard(), (Lines{"ResultByte 0 4", "Result 4", "Active 34"}));
    EXPECT_EQ(rig.character.Tracks(), std::make_pair(99u, 99u));
}

}  // namespace CharClient

namespace CharClient {

// A skill use predicts the bar slot's skill before its signal; a slot
// without a skill, or with one that is no ability, sends the signal alone.
// The server's skill order marks its slot ordered on the bar while it runs.
TEST_F(ChCliOrderSkillTest, AUseFromTheBarIsPredicted) {
    const CChCliSkillAnimTestSequence sequence({{0, 0, 1000}}, {{0, 300}});
    Use(sequence);
    CSkillTestRig rig;
    ChCliSkillbarTestUtil::CTestWorld world;
    world.Choose(1, Skill(u"Strike"));
    world.Choose(2, Skill(u"Boon"));
    CSkillbar* skillbar = new CSkillbar(&rig.character.character, &world);
    ASSERT_TRUE(rig.character.character.AdoptSkillbar(skillbar));
    // The rig's character is not finalized: its bar registers by hand.
    skillbar->Register();
    ASSERT_EQ(skillbar->GetSlotSkill(1), Skill(u"Strike"));
    struct Case {
        uint32_t slot;
        Lines agent;
        uint32_t track0;
    };
    const Case cases[] = {
        {1, {"Action 6 1000 [3 3 2]", "Signal 3 [54 0 0 0 0 1]"}, ORDER_CLIENT_ONLY_SKILL},
        {2, {"Signal 3 [54 0 0 0 0 2]"}, 99},
        {4, {"Signal 3 [54 0 0 0 0 4]"}, 99},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.slot);
        rig.Orders()->AbortAll();
        rig.character.agent.Take();
        rig.Orders()->RequestUseSkill(nullptr, c.slot);
        EXPECT_EQ(rig.character.agent.Take(), c.agent);
        EXPECT_EQ(rig.character.Tracks().first, c.track0);
    }
    // The predicted skill's own action comes back from the agent, under the
    // id the agent gave it, to the order that raised it, which begins once
    // and without a word.
    rig.Orders()->AbortAll();
    rig.Heard();
    rig.Orders()->RequestUseSkill(nullptr, 1);
    const COrder* predicted = rig.Orders()->GetActive(0);
    ASSERT_NE(predicted, nullptr);
    AgentBehavior echoed = predicted->GetBehavior();
    echoed.id = 0x80000041u;
    {
        CLogCatcher log;
        rig.Orders()->OnBehaviorBegin(0, echoed);
        rig.Orders()->OnBehaviorBegin(0, echoed);
        EXPECT_EQ(log.Texts(LOG_SEVERITY_ERROR), std::vector<std::u16string>{});
    }
    EXPECT_EQ(rig.Orders()->GetActive(0), predicted);
    EXPECT_EQ(rig.Heard(), (Lines{"Active 3", "ClientBegin"}));
    rig.Orders()->AbortAll();
    rig.Orders()->OnBehaviorBegin(0, SkillBehavior(SKILL_TEST_STRIKE, 0, 0, 1));
    EXPECT_TRUE(skillbar->IsSlotOrdered(1));
    EXPECT_TRUE(rig.Orders()->HoldsSkills()) << "not activated yet";
    rig.At(SKILL_TEST_START_MS + 300);
    EXPECT_FALSE(rig.Orders()->HoldsSkills());
    rig.Orders()->OnSkillResult(0, SkillSignal({55}));
    rig.Orders()->OnBehaviorComplete(0, SkillBehavior(SKILL_TEST_STRIKE));
    EXPECT_EQ(rig.character.Tracks().first, 99u);
    EXPECT_FALSE(skillbar->IsSlotOrdered(1));
}

}  // namespace CharClient

namespace CharClient {

// A character that goes with a skill order running on a bar slot deletes
// its bar first; the order, deleted after it, finds no bar to tell.
TEST_F(ChCliOrderSkillTest, ACharacterGoesWithItsSkillOrderRunning) {
    const CChCliSkillAnimTestSequence sequence({{0, 0, 1000}}, {{0, 300}});
    Use(sequence);
    ChCliSkillbarTestUtil::CTestWorld world;
    auto rig = std::make_unique<CSkillTestRig>();
    ASSERT_TRUE(rig->character.character.AdoptSkillbar(new CSkillbar(&rig->character.character, &world)));
    rig->Orders()->OnBehaviorBegin(0, SkillBehavior(SKILL_TEST_STRIKE, 0, 0, 5));
    ASSERT_TRUE(rig->character.character.GetSkillbar()->IsSlotOrdered(5));
    rig.reset();
    EXPECT_EQ(world.calls, std::vector<std::string>{});
}

}  // namespace CharClient
