// Floating info bars: the distance fade, the targets of a character's (in
// mode 1 too) and an item's faders, the bar frame's faders and showing,
// and the manager's refusals.

#include "Game/Ui/Widgets/AgentStatus/AsInfoBarFloating.h"

#include "Game/AgentView/AvVisualTestUtil.h"
#include "Game/Char/Cli/ChCliHealth.h"
#include "Game/Ui/Widgets/AgentStatus/AsFloaterTestUtil.h"
#include "Game/Ui/Widgets/AgentStatus/AsTestUtil.h"
#include "Tests/AssertCatcher.h"
#include "Tests/LogCatcher.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <utility>
#include <vector>

using namespace Ui::AgentStatus;

namespace {

// Between two distinct ends the expected fade is (far - distance) / (far - near), held to 0..1. At
// 3350 in 3200..3500 that is 150 / 300 = 0.5, and at 537.5 in 500..575 it is 37.5 / 75 = 0.5.
TEST(AsInfoBarFadeTest, OneAtNearZeroAtFarLinearBetween) {
    struct Case {
        float distance, farDistance, nearDistance, expected;
    };
    const Case cases[] = {
        {3000, 3500, 3200, 1}, {3200, 3500, 3200, 1}, {3350, 3500, 3200, 0.5f},
        {3500, 3500, 3200, 0}, {6000, 3500, 3200, 0}, {537.5f, 575, 500, 0.5f},
        {500, 500, 500, 1},    {499, 500, 500, 0},  // far = near: a step at near
    };
    // The cases share one assertion line, so the message carries the distance and range to tell
    // which case failed.
    for (const Case& c : cases)
        EXPECT_FLOAT_EQ(AgentStatusInfoBarDistanceFade(c.distance, c.farDistance, c.nearDistance), c.expected)
            << c.distance << " in " << c.nearDistance << ".." << c.farDistance;
}

// A character at a distance from the controlled character.
InfoBarCharacterFacts CharacterFacts(uint32_t attitude, float distance, bool player, bool focus) {
    // Value-initialised, so a fact that a case leaves alone is false or zero and can't sway the
    // targets.
    InfoBarCharacterFacts f = {};
    f.attitude = attitude;
    // Set together with the distance, so that the distance counts as known.
    f.hasDistance = true;
    f.distance = distance;
    f.playerCharacter = player;
    f.focus = focus;
    return f;
}

// One row of a target table: a label printed on failure, the facts that go in, and the two targets
// that must come out.
struct CharacterTargetsCase {
    const char* what;
    InfoBarCharacterFacts facts;
    float bar, plate;
};

// Each case's bar and plate targets, with the smoothing all of them share.
template <size_t N>
void ExpectCharacterTargets(const CharacterTargetsCase (&cases)[N], float barSmooth, float plateSmooth) {
    // Taking the array by reference lets N be deduced from the table; a plain pointer would lose
    // its length and this loop would not compile.
    for (const CharacterTargetsCase& c : cases) {
        const InfoBarTargets targets = AgentStatusInfoBarCharacterTargets(c.facts);
        EXPECT_FLOAT_EQ(targets.bar, c.bar) << c.what;
        EXPECT_FLOAT_EQ(targets.plate, c.plate) << c.what;
        EXPECT_FLOAT_EQ(targets.barSmooth, barSmooth) << c.what;
        EXPECT_FLOAT_EQ(targets.plateSmooth, plateSmooth) << c.what;
    }
}

// Outside focus the expected values are fractions of full: 0.63 for a damaged character's bar, and
// 0.7 times the 3200..3500 distance fade for an owned player. Focus lifts both bar and plate to 1.
TEST(AsInfoBarTargetsTest, ACharactersBarAndPlateFollowDistanceFocusAndAttitude) {
    // attitude 0 friendly, 1 hostile, 2 indifferent, 3 neutral.
    auto facts = [](uint32_t attitude, bool damaged, float distance, bool ours, bool player, bool focus) {
        InfoBarCharacterFacts f = CharacterFacts(attitude, distance, player, focus);
        f.healthBelowMax = damaged;
        f.ours = ours;
        return f;
    };
    // In focus, damaged and close, which would otherwise show both parts, so the zeros in its row
    // prove that the downed bar wins over focus.
    InfoBarCharacterFacts downed = facts(1, true, 100, false, false, true);
    downed.downedBar = true;
    // At 3350 the distance fade is 0.5, so the plate target is 0.7 * 0.5 = 0.35. The bar stays at
    // 0 because the health is not below its maximum.
    InfoBarCharacterFacts opposedShown = facts(1, false, 3350, false, false, false);
    opposedShown.showOpposed = true;
    // The damaged rows sit right at the bar's cut-off: 1800 still gives 0.63, 1801 gives 0. The
    // owned player rows walk through the fade: 0.7 in full, 0.35 halfway at 3350, 0 at 3500.
    const CharacterTargetsCase cases[] = {
        {"an opposed NPC at full health", facts(1, false, 1000, false, false, false), 0, 0},
        {"damaged and close", facts(1, true, 1800, false, false, false), 0.63f, 0},
        {"damaged but far", facts(2, true, 1801, false, false, false), 0, 0},
        {"selected", facts(1, false, 1000, false, false, true), 1, 1},
        {"an owned player near", facts(0, false, 1000, true, true, false), 0.7f, 0.7f},
        {"an owned player fading", facts(0, false, 3350, true, true, false), 0.35f, 0.35f},
        {"an owned player gone", facts(0, false, 3500, true, true, false), 0, 0},
        {"the preference shows opposed plates", opposedShown, 0, 0.35f},
        {"a downed bar hides both", downed, 0, 0},
    };
    // The smoothing must be the same for hidden and shown targets, so one pair of values serves
    // the whole table.
    ExpectCharacterTargets(cases, 0.05f, 0.025f);
    // The two flags add up: the controlled character's agent alone asks for the bar to stop, and
    // with the controlled player's agent flag on top the bar target is 1.
    InfoBarCharacterFacts self = facts(0, false, 0, true, true, false);
    self.controlledCharacterAgent = true;
    EXPECT_TRUE(AgentStatusInfoBarCharacterTargets(self).stopBar);
    self.controlledPlayerAgent = true;
    EXPECT_FLOAT_EQ(AgentStatusInfoBarCharacterTargets(self).bar, 1);
}

// In mode 1 a character shows slowly, when it counts as active and is
// close, or its plate while in focus.
TEST(AsInfoBarTargetsTest, ACharacterInMode1ShowsWhenActiveAndClose) {
    auto facts = [](uint32_t attitude, bool player, bool stateBit1, bool statusFlags, float distance, bool focus) {
        InfoBarCharacterFacts f = CharacterFacts(attitude, distance, player, focus);
        f.mode1 = true;
        f.stateBit1 = stateBit1;
        f.statusFlags = statusFlags;
        // True in each row, so health is never what separates a shown case from a hidden one here.
        f.healthAboveZero = true;
        return f;
    };
    // The rows change one condition at a time. From 1000 to 2000 units the calm NPC loses both
    // parts, and focus then brings back the plate alone. State bit 1 is enough for attitude 0,
    // while attitude 1 needs the status flags as well; a player character needs neither.
    const CharacterTargetsCase cases[] = {
        {"a calm NPC with state bit 1, close", facts(0, false, true, false, 1000, false), 0.75f, 0.85f},
        {"the same far off", facts(0, false, true, false, 2000, false), 0, 0},
        {"the same far off in focus", facts(0, false, true, false, 2000, true), 0, 0.85f},
        {"a player character, close", facts(1, true, false, false, 1000, false), 0.75f, 0.85f},
        {"an opposed NPC with state bit 1 and status flags", facts(1, false, true, true, 1000, false), 0.75f, 0.85f},
        {"an opposed NPC with state bit 1 only", facts(1, false, true, false, 1000, false), 0, 0},
        {"a calm NPC without state bit 1", facts(3, false, false, false, 1000, false), 0, 0},
    };
    // Both smoothing values are 1 in this mode, against 0.05 and 0.025 in the test above.
    ExpectCharacterTargets(cases, 1, 1);
}

// Focus gives 1 outright. Otherwise the second argument must be true, and the result is 0.7 times
// a fade over 500..575: 537.5 is halfway and gives 0.35, while 600 is past the end and gives 0.
TEST(AsInfoBarTargetsTest, AnItemsPlateShowsInFocusOrNear) {
    EXPECT_FLOAT_EQ(AgentStatusInfoBarItemPlateTarget(true, false, 0), 1);
    EXPECT_FLOAT_EQ(AgentStatusInfoBarItemPlateTarget(false, true, 400), 0.7f);
    EXPECT_FLOAT_EQ(AgentStatusInfoBarItemPlateTarget(false, true, 537.5f), 0.35f);
    EXPECT_FLOAT_EQ(AgentStatusInfoBarItemPlateTarget(false, true, 600), 0);
    EXPECT_FLOAT_EQ(AgentStatusInfoBarItemPlateTarget(false, false, 0), 0);
}

// Holds one creature at a time: Bar overwrites m_creature without removing the previous one, so a
// test that calls Bar again must remove the character first.
class AsInfoBarFrameTest : public CAsFloaterTest {
protected:
    void TearDown() override {
        // Runs before the base fixture's teardown. A test that has already removed its creature
        // left null here, so nothing is removed twice.
        if (m_creature)
            CharClientContext()->RemoveCharacter(std::exchange(m_creature, nullptr));
        CAsFloaterTest::TearDown();
    }
    // A hostile creature of the health at the distance, and its bar.
    uint32_t Bar(CAsFloaterTestAgent* agent, float health) {
        m_creature = CharClientContext()->CreateCharacter(agent);
        // The maximum is 1000, so a health of 1000 is full and 700 counts as damaged.
        m_creature->CreateHealth(health, 1000, 0, CharClient::CHAR_LIFE_ALIVE);
        m_creature->Finalize();
        m_creature->SetAttitudeTowardControlled(1);
        // Created directly under the parent with a fixed code and no manager, so the bar's own
        // behaviour is tested alone. The agent arrives by message right after.
        const uint32_t bar = FrameCreate(m_parent, 0, 60009, AgentStatusInfoBarFloatingProc, nullptr);
        FrameSendMsg(bar, INFO_BAR_MSG_SET_AGENT, agent, nullptr);
        return bar;
    }
    static bool Shown(uint32_t bar) {
        // Starts as false, so a bar that leaves the answer untouched reads as hidden.
        bool shown = false;
        FrameSendMsg(bar, INFO_BAR_MSG_SHOULD_BE_SHOWN, nullptr, &shown);
        return shown;
    }
    static void Advance(uint32_t frame, float seconds) {
        // The same time goes into the three fields of the message, which is delivered to this
        // frame directly.
        FrameAdvanceMsg advance = {seconds, seconds, seconds};
        AgentStatusTestDeliver(frame, FRAME_MSG_ADVANCE, &advance);
    }

    // Owned by the character context: it goes through RemoveCharacter, never through delete, and
    // is null when there is none.
    CharClient::CCharacter* m_creature = nullptr;
};

// A damaged hostile creature close by fades its bar in; one at full health
// stays hidden.
TEST_F(AsInfoBarFrameTest, ADamagedOpposedCreatureCloseByShowsItsBar) {
    struct Case {
        float health, distance;
        bool shown;
    };
    // Each hidden case fails for one reason: the first has full health, the last is damaged but,
    // at 2500, too far away.
    const Case cases[] = {{1000, 500, false}, {700, 500, true}, {700, 2500, false}};
    for (const Case& c : cases) {
        // Declared before the bar and the character and destroyed after both, since each of them
        // refers to it.
        CAsFloaterTestAgent agent(9, AGENT_TYPE_CHAR, {c.distance, 0, 0});
        const uint32_t bar = Bar(&agent, c.health);
        IAgent* told = nullptr;
        FrameSendMsg(bar, INFO_BAR_MSG_GET_AGENT, nullptr, &told);
        EXPECT_EQ(told, &agent);
        EXPECT_FALSE(Shown(bar)) << "nothing before the first advance";
        // Twenty steps of 0.05 make one second in all, which gives the smoothed fade time to move
        // before the check.
        for (int i = 0; i < 20; ++i)
            Advance(bar, 0.05f);
        EXPECT_EQ(Shown(bar), c.shown) << c.health << " at " << c.distance;
        // Bar and creature both go before the next round, which uses the same child code and the
        // same m_creature again.
        FrameDestroy(bar);
        CharClientContext()->RemoveCharacter(std::exchange(m_creature, nullptr));
    }
}

// An agent without a bar has no code (whatever its id); a second Init and
// a strange message are reported.
TEST_F(AsInfoBarFrameTest, TheManagerReportsASecondInitAndAStrangeMessage) {
    // The id is larger than the 30,000 codes of the range 60002..90002, so it could not serve as a
    // plain offset into it. The lookup must still just answer false, with no assertion.
    CAsFloaterTestAgent agent(40000, AGENT_TYPE_CHAR, {0, 0, 0});
    CInfoBarFloatingManager manager(nullptr);
    const uint32_t floater = FrameCreate(m_parent, 0, 1, FrameDefProc, nullptr);
    manager.Init(floater, 60002, 90002, 0);
    // Made after the first Init, so it sees only what the following calls report.
    CAssertCatcher asserts;
    uint32_t code = 0;
    EXPECT_FALSE(manager.GetChildCode(&agent, &code));
    EXPECT_EQ(asserts.Count(), 0u);
    manager.Init(floater, 60002, 90002, 0);
    EXPECT_TRUE(asserts.Saw("!m_floaterManagerFrameId"));
    CAsFloaterTestAgent near(9, AGENT_TYPE_CHAR, {0, 0, 0});
    m_creature = CharClientContext()->CreateCharacter(&near);
    const uint32_t bar = FrameCreate(floater, 0, 60011, AgentStatusInfoBarFloatingProc, nullptr);
    // Drops the assertion of the second Init, so that the next check can only be met by the
    // strange message.
    asserts.Clear();
    FrameSendMsg(bar, INFO_BAR_MSG_SET_AGENT + 1, nullptr, nullptr);
    EXPECT_TRUE(asserts.Saw("No valid case for switch variable 'hdr.msgId'"));
    // The manager did not add this bar itself. It was created by hand under the floater with a
    // code inside the range, and still counts as owned.
    EXPECT_TRUE(manager.OwnsChild(bar));
    FrameDestroy(floater);
    // The character reads its agent as it goes: before the agent leaves scope.
    CharClientContext()->RemoveCharacter(std::exchange(m_creature, nullptr));
}

// The agent view of the thread, started with visuals of characters.
class AsInfoBarManagerTest : public AsInfoBarFrameTest {
protected:
    void SetUp() override {
        AsInfoBarFrameTest::SetUp();
        // A skip in the base SetUp only returns from that function, so the rest of this one has to
        // be left by hand.
        if (IsSkipped())
            return;
        // The factory is in place before the view starts, so the characters made by the tests get
        // their visuals from it.
        AgentViewContextGet()->SetFactory(AGENT_TYPE_CHAR, &m_factory);
        AgentViewContextGet()->Start();
        m_floater = FrameCreate(m_parent, 0, 1, FrameDefProc, nullptr);
    }
    void TearDown() override {
        // The order matters: floater, manager and creature go while the agent view still runs,
        // then the view stops, and only then is the factory taken out.
        if (m_floater)
            FrameDestroy(std::exchange(m_floater, 0));
        m_manager.reset();
        if (m_creature)
            CharClientContext()->RemoveCharacter(std::exchange(m_creature, nullptr));
        AgentViewContextGet()->Stop();
        AgentViewContextGet()->SetFactory(AGENT_TYPE_CHAR, nullptr);
        AsInfoBarFrameTest::TearDown();
    }

    CAvTestCharacterFactory m_factory;
    // Held by pointer so that TearDown can destroy it at a chosen point, before the agent view
    // stops.
    std::unique_ptr<CInfoBarFloatingManager> m_manager = std::make_unique<CInfoBarFloatingManager>(nullptr);
};

// An agent created 6,000 units away gets no bar until a re-scan finds it
// within 5,000; its visual's end takes the bar.
TEST_F(AsInfoBarManagerTest, AFarAgentGetsItsBarAtTheRescanThatFindsItNear) {
    m_manager->Init(m_floater, 60002, 90002, 0);
    CAsFloaterTestAgent agent(9, AGENT_TYPE_CHAR, {6000, 0, 0});
    m_creature = CharClientContext()->CreateCharacter(&agent);
    m_creature->Finalize();
    // Proves that the visual exists, so the missing bar below is down to distance and not to a
    // missing visual.
    ASSERT_NE(AgentViewFindAvAgent(&agent), nullptr);
    uint32_t code = 0;
    EXPECT_FALSE(m_manager->GetChildCode(&agent, &code)) << "too far";
    EXPECT_TRUE(m_manager->OnTimer(0));
    EXPECT_FALSE(m_manager->GetChildCode(&agent, &code)) << "still too far";
    // Moving the agent is not enough: the bar is still missing after a foreign timer id, and
    // appears only once timer 0 fires.
    agent.m_position.x = 4000;
    EXPECT_FALSE(m_manager->OnTimer(1)) << "not the manager's timer";
    EXPECT_FALSE(m_manager->GetChildCode(&agent, &code));
    EXPECT_TRUE(m_manager->OnTimer(0));
    ASSERT_TRUE(m_manager->GetChildCode(&agent, &code));
    const uint32_t bar = FrameGetChild(m_floater, code);
    ASSERT_NE(bar, 0u);
    EXPECT_TRUE(m_manager->OwnsChild(bar));
    EXPECT_FALSE(m_manager->AddInfoBar(&agent)) << "one bar an agent";
    // Nothing is told to the manager directly; removing the character ends the visual, and that
    // must destroy the bar and free its code.
    CharClientContext()->RemoveCharacter(std::exchange(m_creature, nullptr));
    EXPECT_FALSE(FrameIsValid(bar));
    EXPECT_FALSE(m_manager->GetChildCode(&agent, &code)) << "the code went back";
}

// Codes come from the range by agent id through a table: agents of any id
// get a bar of the range, a full range refuses the next with one Error
// line, and a bar's code comes back when its agent's visual goes.
TEST_F(AsInfoBarManagerTest, AgentsOfAnyIdGetBarsOfTheRangeAndAFullRangeRefusesTheNext) {
    // The end of the range is exclusive, so it holds just two codes, 60002 and 60003.
    m_manager->Init(m_floater, 60002, 60004, 0);
    struct Case {
        uint32_t agentId;
        bool gets;
    };
    // Order decides, not the size of the id: 30000 and 65000 take the two codes, and the small id
    // 12 comes too late.
    const Case cases[] = {{30000, true}, {65000, true}, {12, false}};
    // Each agent is allocated on its own, so its address stays the same when the vector grows; the
    // characters keep referring to it.
    std::vector<std::unique_ptr<CAsFloaterTestAgent>> agents;
    std::vector<CharClient::CCharacter*> characters;
    CLogCatcher log;
    for (const Case& c : cases) {
        agents.push_back(std::make_unique<CAsFloaterTestAgent>(c.agentId, AGENT_TYPE_CHAR, Vec3{100, 0, 0}));
        characters.push_back(CharClientContext()->CreateCharacter(agents.back().get()));
        characters.back()->Finalize();
        uint32_t code = 0;
        EXPECT_EQ(m_manager->GetChildCode(agents.back().get(), &code), c.gets) << c.agentId;
        if (c.gets) {
            EXPECT_GE(code, 60002u) << c.agentId;
            EXPECT_LT(code, 60004u) << c.agentId;
            EXPECT_NE(FrameGetChild(m_floater, code), 0u) << c.agentId;
        }
    }
    // The bars' name plates may report the test's missing material pack.
    const auto errors = log.Texts(LOG_SEVERITY_ERROR);
    // Counts only the lines with this phrase, so other errors in the log do not disturb the
    // result.
    EXPECT_EQ(std::count_if(errors.begin(), errors.end(),
                            [](const std::u16string& line) { return line.find(u"every child code") != line.npos; }),
              1)
        << "the full range, once";
    // Read before the character goes, because the lookup fails once the bar is gone.
    uint32_t freed = 0;
    ASSERT_TRUE(m_manager->GetChildCode(agents[0].get(), &freed));
    CharClientContext()->RemoveCharacter(characters[0]);
    EXPECT_TRUE(m_manager->AddInfoBar(agents[2].get())) << "the code that came back";
    uint32_t code = 0;
    ASSERT_TRUE(m_manager->GetChildCode(agents[2].get(), &code));
    // The other code is still held by the second agent, so the freed one is the only one that can
    // be given out.
    EXPECT_EQ(code, freed);
    // These characters are not in m_creature, so TearDown would not remove them, and they must go
    // before the local agents do.
    CharClientContext()->RemoveCharacter(characters[1]);
    CharClientContext()->RemoveCharacter(characters[2]);
}

}  // namespace
