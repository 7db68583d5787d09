// The lessons of the character's own state: downed, defeated, health,
// jumping, swimming and moving.

#include "Game/Char/Cli/ChCliCharacter.h"
#include "Game/Char/Cli/ChCliHealth.h"
#include "Game/Hint/HintHeal.h"
#include "Game/Hint/HintKindTestUtil.h"
#include "Game/Hint/HintMovement.h"
#include "Tests/AssertCatcher.h"

#include <gtest/gtest.h>

#include <functional>

namespace {

using namespace HintClient;
using CharClient::ICharacterNotify;

// Drives the lessons by sending notifications straight to the character's listeners. The helpers
// do not set life state or health, so a test that depends on those sets them itself.
class HintCharacterKindsTest : public CHintKindTestBase {
protected:
    void Downed() { Character()->Notify(&ICharacterNotify::OnDowned, CharClient::CharacterLifeEvent{}); }
    void Defeated() { Character()->Notify(&ICharacterNotify::OnDeath, CharClient::CharacterLifeEvent{}); }
    void Rally(uint8_t kind) { Character()->Notify(&ICharacterNotify::OnRally, uint32_t(2), kind); }
    void SkillStart(uint32_t slot) {
        Character()->Notify(&ICharacterNotify::OnSkillStart, static_cast<IAgent*>(nullptr),
                            static_cast<ICharacterNotify::Def>(nullptr), slot,
                            static_cast<const CharCommon::ISkillAnimationData*>(nullptr));
    }
    // The arguments are the old state and medium, then the new ones. Land and LeaveWater are Jump
    // and EnterWater with the two pairs swapped.
    void Movement(uint32_t oldState, uint32_t oldMedium, uint32_t newState, uint32_t newMedium) {
        Character()->Notify(&ICharacterNotify::OnMovementRecord,
                            AgentCharStateChange{oldState, oldMedium, newState, newMedium});
    }
    void Jump() { Movement(0, 0, 4, 1); }
    void Land() { Movement(4, 1, 0, 0); }
    void EnterWater() { Movement(0, 0, 5, 2); }
    void LeaveWater() { Movement(5, 2, 0, 0); }
};

// A step of a lesson's table: what happens, then how much time passes.
struct HintKindStep {
    const char* what;
    std::function<void()> act;
    // Time advanced after the act; 0 checks the immediate effect.
    uint32_t ms;
};

// The rows at 1999 and 2000 ms fix the delay. In the expected events Closed carries false when the
// lesson was learnt and true when it may show again.
TEST_F(HintCharacterKindsTest, DownedShowsAfterTwoSecondsAndOnlyARallyTeachesIt) {
    const struct {
        const char* title;
        std::vector<HintKindStep> steps;
        std::vector<std::string> heard;
        bool done;
    } cases[] = {
        {"shown, then rallied", {{"downed", [&] { Downed(); }, 2000}, {"rally", [&] { Rally(1); }, 0}},
         {Show(HINT_KIND_DOWNED), Closed(HINT_KIND_DOWNED, false)}, true},
        {"not yet", {{"downed", [&] { Downed(); }, 1999}}, {}, false},
        {"defeated closes it, so it shows again",
         {{"downed", [&] { Downed(); }, 2000}, {"defeated", [&] { Defeated(); }, 0}, {"downed", [&] { Downed(); }, 2000}},
         {Show(HINT_KIND_DOWNED), Closed(HINT_KIND_DOWNED, true), Show(HINT_KIND_DOWNED)}, false},
        {"another revival closes it", {{"downed", [&] { Downed(); }, 2000}, {"revived", [&] { Rally(3); }, 0}},
         {Show(HINT_KIND_DOWNED), Closed(HINT_KIND_DOWNED, true)}, false},
        {"paused when due", {{"downed", [&] { Downed(); }, 0}, {"pause", [&] { m_context->Pause(); }, 5000}}, {}, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.title);
        DestroyContext();
        // A learnt lesson is recorded in the account flags, so they are cleared between destroying
        // the old context and making the new one. Otherwise the first row would leave the lesson
        // done for the others.
        Account()->ClearFlagsA();
        MakeContext();
        // Drops whatever was heard while the context was being built.
        m_listener.Take();
        for (const HintKindStep& step : c.steps) {
            step.act();
            Advance(step.ms);
        }
        EXPECT_EQ(Heard(HINT_KIND_DOWNED), c.heard);
        EXPECT_EQ(Done(HINT_KIND_DOWNED), c.done);
    }
}

TEST_F(HintCharacterKindsTest, DefeatShowsAfterTwentySecondsUntilRevivedAtAWaypoint) {
    Heard(HINT_KIND_DEATH);
    Defeated();
    m_context->Pause();
    // The wait falls due during the pause, so nothing is shown, but the lesson must not be lost:
    // the next twenty seconds after resuming bring it.
    Advance(20000);
    EXPECT_EQ(Heard(HINT_KIND_DEATH), std::vector<std::string>{}) << "paused: asked again later";
    m_context->Resume();
    Advance(20000);
    EXPECT_EQ(Heard(HINT_KIND_DEATH), std::vector<std::string>{Show(HINT_KIND_DEATH)});
    Rally(1);
    EXPECT_EQ(Heard(HINT_KIND_DEATH), std::vector<std::string>{Closed(HINT_KIND_DEATH, true)});
    Defeated();
    Advance(10000);
    // Revived halfway through the wait. The 20 seconds that follow run past the original due time,
    // so a timer left behind would add a Show to the list.
    Rally(2);
    Advance(20000);
    EXPECT_EQ(Heard(HINT_KIND_DEATH), std::vector<std::string>{Closed(HINT_KIND_DEATH, true)}) << "the wait is cancelled";
    Defeated();
    // Of the rally kinds sent here, 1 and 2 merely close the lesson; 4 teaches it.
    Rally(4);
    EXPECT_TRUE(Done(HINT_KIND_DEATH));
    // Once learnt, another defeat starts no wait, and the only event left is the Closed from the
    // rally.
    Defeated();
    Advance(20000);
    EXPECT_EQ(Heard(HINT_KIND_DEATH), std::vector<std::string>{Closed(HINT_KIND_DEATH, false)});
}

TEST_F(HintCharacterKindsTest, HealingShowsBelowHalfHealthAfterDamage) {
    // A maximum of 100 lets the health values in the table be read as percentages.
    ASSERT_TRUE(Character()->CreateHealth(100, 100, 0, CharClient::CHAR_LIFE_ALIVE));
    // The cast gives the listener interface, so each row can pass its own change value without
    // altering the health by it.
    auto* heal = dynamic_cast<CharClient::IHealthNotify*>(Kind(HINT_KIND_HEAL));
    ASSERT_NE(heal, nullptr);
    // The limit is strict: 40 of 100 shows, 50 does not. A change of 0 counts as damage; only a
    // positive one is taken as a heal.
    const struct {
        const char* title;
        float health, change;
        bool downed, paused, shows;
    } cases[] = {
        {"damage below half", 40, -10, false, false, true},
        {"a change of exactly 0", 40, 0, false, false, true},
        {"a heal", 40, 5, false, false, false},
        {"exactly half", 50, -10, false, false, false},
        {"downed", 40, -10, true, false, false},
        {"paused", 40, -10, false, true, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.title);
        Character()->GetHealth()->SetHealth(c.health);
        Character()->SetLifeState(c.downed ? CharClient::CHAR_LIFE_DOWNED : CharClient::CHAR_LIFE_ALIVE);
        // Set in both directions for each row, so that a pause does not carry over into the next.
        c.paused ? m_context->Pause() : m_context->Resume();
        m_listener.Take();
        heal->OnHealthChanged(Character(), c.change, 0, nullptr, nullptr, 0);
        EXPECT_EQ(m_listener.Take(), c.shows ? std::vector<std::string>{Show(HINT_KIND_HEAL)} : std::vector<std::string>{});
    }
    Character()->SetLifeState(CharClient::CHAR_LIFE_ALIVE);
    m_context->Resume();
    // Through the health itself.
    Character()->GetHealth()->SetHealth(45);
    // The direct calls above skip the registration; this one proves that the lesson really listens
    // to the character's health.
    Character()->GetHealth()->ApplyHealthChange(-5, 0, nullptr, nullptr, 0);
    EXPECT_EQ(m_listener.Take(), std::vector<std::string>{Show(HINT_KIND_HEAL)});
    SetCombat(true);
    // The end of the fight closes the lesson without teaching it.
    SetCombat(false);
    EXPECT_EQ(m_listener.Take(), std::vector<std::string>{Closed(HINT_KIND_HEAL, true)});
    // Slot 3 must leave the lesson open; slot 0 is the one that completes it.
    SkillStart(3);
    EXPECT_FALSE(Done(HINT_KIND_HEAL));
    SkillStart(0);
    EXPECT_TRUE(Done(HINT_KIND_HEAL));
}

// A health without a maximum never divides.
TEST_F(HintCharacterKindsTest, HealingIgnoresAHealthWithoutMaximum) {
    // With health and maximum both 0 the share would be 0 / 0, so the lesson has to stay silent.
    ASSERT_TRUE(Character()->CreateHealth(0, 0, 0, CharClient::CHAR_LIFE_ALIVE));
    m_listener.Take();
    dynamic_cast<CharClient::IHealthNotify*>(Kind(HINT_KIND_HEAL))->OnHealthChanged(Character(), -1, 0, nullptr, nullptr, 0);
    EXPECT_EQ(m_listener.Take(), std::vector<std::string>{});
}

TEST_F(HintCharacterKindsTest, TwoJumpsTeachJumpingUnshownOneAfterItShowed) {
    m_listener.Take();
    Jump();
    Land();
    EXPECT_FALSE(Done(HINT_KIND_JUMPING));
    // Unshown, the first jump was not enough and the second completes the lesson. Closed is heard
    // even though no Show came before it.
    Jump();
    EXPECT_TRUE(Done(HINT_KIND_JUMPING));
    EXPECT_EQ(m_listener.Take(), std::vector<std::string>{Closed(HINT_KIND_JUMPING, false)}) << "never shown";

    Account()->ClearFlagsA();
    // Returns the same context to an unlearnt state after the account flags were cleared, so the
    // second half can start over.
    m_context->OnHintRecordCleared();
    Character()->Notify(&ICharacterNotify::OnLandSplat);
    EXPECT_EQ(m_listener.Take(), std::vector<std::string>{Show(HINT_KIND_JUMPING)});
    // After the lesson has been shown a single jump is enough.
    Jump();
    EXPECT_TRUE(Done(HINT_KIND_JUMPING));
    EXPECT_EQ(m_listener.Take(), std::vector<std::string>{Closed(HINT_KIND_JUMPING, false)});
}

TEST_F(HintCharacterKindsTest, JumpingShowsWhenTheCharacterSlidesUnlessPaused) {
    m_listener.Take();
    m_context->Pause();
    // A landing during the pause is dropped, not postponed: resuming alone shows nothing, and it
    // takes the slide below.
    Character()->Notify(&ICharacterNotify::OnLandSplat);
    EXPECT_EQ(m_listener.Take(), std::vector<std::string>{});
    m_context->Resume();
    // Goes through the character instead of Notify, so its own movement state changes too, as the
    // next check confirms.
    Character()->OnMovementStateChanged(AgentCharStateChange{0, 0, 1, 0});
    EXPECT_EQ(Character()->GetMovementState(), 1u);
    EXPECT_EQ(m_listener.Take(), std::vector<std::string>{Show(HINT_KIND_JUMPING)});
}

TEST_F(HintCharacterKindsTest, UnderwaterShowsAfterFifteenSecondsInTheWater) {
    m_listener.Take();
    EnterWater();
    // One millisecond short of the fifteen seconds. The 20000 ms after leaving would reveal a wait
    // that was not cancelled.
    Advance(14999);
    LeaveWater();
    Advance(20000);
    EXPECT_EQ(m_listener.Take(), std::vector<std::string>{Closed(HINT_KIND_UNDERWATER, true)}) << "left in time";
    EnterWater();
    m_context->Pause();
    // Falls due while paused; the lesson asks again five seconds later.
    Advance(15000);
    EXPECT_EQ(m_listener.Take(), std::vector<std::string>{});
    m_context->Resume();
    Advance(5000);
    EXPECT_EQ(m_listener.Take(), std::vector<std::string>{Show(HINT_KIND_UNDERWATER)}) << "asked again";
    // Time alone does not repeat the lesson, while a fight starting under water shows it at once.
    Advance(30000);
    EXPECT_EQ(m_listener.Take(), std::vector<std::string>{});
    SetCombat(true);
    EXPECT_EQ(m_listener.Take(), std::vector<std::string>{Show(HINT_KIND_UNDERWATER)}) << "a fight under water";
    SkillStart(5);
    EXPECT_TRUE(Done(HINT_KIND_UNDERWATER));
}

TEST_F(HintCharacterKindsTest, UnderwaterStopsOnItsFirstEventOnceDone) {
    m_context->CompleteHint(HintTestIndex(HINT_KIND_UNDERWATER));
    m_context->OnHintRecordReceived();
    // Completing the lesson does not unregister it yet; the listener goes when the next event
    // finds it done.
    EXPECT_TRUE(Character()->HasNotify(dynamic_cast<ICharacterNotify*>(Kind(HINT_KIND_UNDERWATER))));
    m_listener.Take();
    EnterWater();
    EXPECT_FALSE(Character()->HasNotify(dynamic_cast<ICharacterNotify*>(Kind(HINT_KIND_UNDERWATER))));
    Advance(15000);
    EXPECT_EQ(m_listener.Take(), std::vector<std::string>{});
}

TEST_F(HintCharacterKindsTest, MovementShowsAfterTwoIdleMinutesAndMovingTeachesIt) {
    auto* movement = dynamic_cast<Movement::IMovementNotify*>(Kind(HINT_KIND_MOVEMENT));
    ASSERT_NE(movement, nullptr);
    m_listener.Take();
    Advance(119999);
    EXPECT_EQ(m_listener.Take(), std::vector<std::string>{});
    m_context->Pause();
    // 119999 + 1 reaches the two minutes exactly during the pause. The retry is then pinned to
    // 20000 ms by the steps of 19999 and 1.
    Advance(1);
    m_context->Resume();
    Advance(19999);
    EXPECT_EQ(m_listener.Take(), std::vector<std::string>{}) << "paused: twenty seconds more";
    Advance(1);
    EXPECT_EQ(m_listener.Take(), std::vector<std::string>{Show(HINT_KIND_MOVEMENT)});
    movement->OnIdleChanged(true);
    // Going from idle to not idle is what counts as having moved.
    movement->OnIdleChanged(false);
    EXPECT_TRUE(Done(HINT_KIND_MOVEMENT));
    EXPECT_EQ(m_listener.Take(), std::vector<std::string>{Closed(HINT_KIND_MOVEMENT, false)});
    Advance(200000);
    EXPECT_EQ(m_listener.Take(), std::vector<std::string>{});
}

TEST_F(HintCharacterKindsTest, IdleAgainStartsTheWaitOnlyWhenNoneRuns) {
    auto* movement = dynamic_cast<Movement::IMovementNotify*>(Kind(HINT_KIND_MOVEMENT));
    m_listener.Take();
    Advance(100000);
    // 100000 ms have passed, and 20000 more complete the first two minutes. Had this call
    // restarted the wait, the Show would come 100000 ms later.
    movement->OnIdleChanged(true);
    Advance(20000);
    EXPECT_EQ(m_listener.Take(), std::vector<std::string>{Show(HINT_KIND_MOVEMENT)}) << "the first wait ran on";
    // No wait is running now, so this one starts a full two minutes.
    movement->OnIdleChanged(true);
    Advance(120000);
    EXPECT_EQ(m_listener.Take(), std::vector<std::string>{Show(HINT_KIND_MOVEMENT)});
}

// The character goes before the hints: the kinds that watch it stop.
TEST_F(HintCharacterKindsTest, TheCharactersEndStopsTheKindsThatWatchIt) {
    CAssertCatcher asserts;
    m_listener.Take();
    Downed();
    // The character is destroyed while the two second wait from Downed is pending. Advancing 5000
    // ms passes its due time, and nothing may be shown.
    m_player.reset();
    Advance(5000);
    EXPECT_EQ(m_listener.Take(), std::vector<std::string>{});
    EXPECT_FALSE(asserts.Saw("character == m_character"));
    // Gives the fixture a character again before the test ends.
    m_player.emplace(HINT_TEST_AGENT);
}

}  // namespace
