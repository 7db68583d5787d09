// The profession lessons: attunements, adrenaline and life force.

#include "Game/Char/Cli/ChCliCharacter.h"
#include "Game/Char/Cli/ChCliProfession.h"
#include "Game/Char/Cli/ChCliSkillbar.h"
#include "Game/Hint/HintAttunement.h"
#include "Game/Hint/HintKindTestUtil.h"

#include <gtest/gtest.h>

namespace {

using namespace HintClient;
using CharClient::ICharacterNotify;

// Sends a skill start with a null agent, definition and animation, so the slot number is the one
// detail a lesson can act on.
void HintTestSkillStart(CharClient::CCharacter* character, uint32_t slot) {
    character->Notify(&ICharacterNotify::OnSkillStart, static_cast<IAgent*>(nullptr),
                      static_cast<ICharacterNotify::Def>(nullptr), slot,
                      static_cast<const CharCommon::ISkillAnimationData*>(nullptr));
}

// Gives the character an elemental profession already in state 1, so the tests know which state a
// later change leaves.
class HintAttunementTest : public CHintKindTestBase {
protected:
    uint32_t Profession() const override { return 6; }
    void Prepare(CharClient::CCharacter* character) override {
        m_profession = new CharClient::CProfessionElemental(character);
        ASSERT_TRUE(character->AdoptProfession(m_profession));
        m_profession->SetState(1);
    }
    CHintAttunement* Attunement() const { return static_cast<CHintAttunement*>(Kind(HINT_KIND_ATTUNEMENT)); }
    // The attunement slots are in use: the lesson watches the fights.
    void UseAttunementSlot() {
        // The callback is called on the lesson directly, without a skillbar. Slot 13 is enough to
        // make it start counting combat time, even with a null skill.
        static_cast<CharClient::ISkillbarNotify*>(Attunement())->OnSlotSkillChanged(Character(), 13, nullptr);
    }
    // Frame time passes only between the two combat changes, so the whole amount counts as
    // fighting, and the second change is the moment the lesson checks its total.
    void Fight(float seconds) {
        SetCombat(true);
        m_context->AddFrameTime(seconds);
        SetCombat(false);
    }

    // Handed to the character in Prepare; the pointer is kept here so that a test can change the
    // state later.
    CharClient::CProfessionElemental* m_profession = nullptr;
};

// Only time in combat counts, in whole milliseconds; it must pass five
// minutes before a fight's end shows the lesson.
TEST_F(HintAttunementTest, FiveMinutesOfFightingShowItWhenAFightEnds) {
    // 400 seconds is more than the five minutes needed, so a total of 0 proves the time was
    // ignored and not merely too short.
    m_context->AddFrameTime(400.0f);
    EXPECT_EQ(Attunement()->GetCombatMs(), 0u) << "not watching the fights yet";
    UseAttunementSlot();
    m_context->AddFrameTime(400.0f);
    EXPECT_EQ(Attunement()->GetCombatMs(), 0u) << "out of combat";
    // Called for its side effect: Heard returns the lines gathered so far and empties them, so the
    // next check sees only what is new.
    Heard(HINT_KIND_ATTUNEMENT);
    Fight(300.0f);
    EXPECT_EQ(Attunement()->GetCombatMs(), 300000u);
    EXPECT_EQ(Heard(HINT_KIND_ATTUNEMENT), std::vector<std::string>{}) << "exactly five minutes";
    // 0.0009 s is 0.9 ms, which gives no whole millisecond, so the total stays at 300000.
    Fight(0.0009f);
    EXPECT_EQ(Attunement()->GetCombatMs(), 300000u) << "less than a millisecond";
    // 1.5 ms adds at least one whole millisecond, which takes the total past 300000. Showing the
    // lesson then sets the total back to 0.
    Fight(0.0015f);
    EXPECT_EQ(Heard(HINT_KIND_ATTUNEMENT), std::vector<std::string>{Show(HINT_KIND_ATTUNEMENT)});
    EXPECT_EQ(Attunement()->GetCombatMs(), 0u);
}

TEST_F(HintAttunementTest, APausedFightsEndShowsItTenSecondsLater) {
    UseAttunementSlot();
    SetCombat(true);
    m_context->AddFrameTime(301.0f);
    m_context->Pause();
    // The total of 301 s is already enough, but the fight ends during the pause, so the lesson is
    // put off by 10000 ms. No Resume follows, and it shows at that time all the same.
    SetCombat(false);
    Heard(HINT_KIND_ATTUNEMENT);
    Advance(9999);
    EXPECT_EQ(Heard(HINT_KIND_ATTUNEMENT), std::vector<std::string>{});
    Advance(1);
    EXPECT_EQ(Heard(HINT_KIND_ATTUNEMENT), std::vector<std::string>{Show(HINT_KIND_ATTUNEMENT)});
    EXPECT_EQ(Attunement()->GetCombatMs(), 0u);
}

TEST_F(HintAttunementTest, LeavingTheFirstAttunementTeachesIt) {
    UseAttunementSlot();
    // Prepare left the state at 1, so setting 1 again leaves nothing and must not teach. The
    // change to 3 does.
    m_profession->SetState(1);
    EXPECT_FALSE(Done(HINT_KIND_ATTUNEMENT));
    m_profession->SetState(3);
    EXPECT_TRUE(Done(HINT_KIND_ATTUNEMENT));
}

class HintAdrenalineTest : public CHintKindTestBase {
protected:
    void Prepare(CharClient::CCharacter* character) override {
        m_profession = new CharClient::CProfessionWarrior(character);
        ASSERT_TRUE(character->AdoptProfession(m_profession));
    }

    CharClient::CProfessionWarrior* m_profession = nullptr;
};

TEST_F(HintAdrenalineTest, ThirtySecondsAtTheThirdStageShowItABurstTeachesIt) {
    Heard(HINT_KIND_ADRENALINE);
    m_profession->SetState(8);
    // One millisecond short of the 30000 needed, the drop from 8 to 7 closes the lesson. The 10000
    // ms after it show that no timer from the first stay at 8 is left running.
    Advance(29999);
    m_profession->SetState(7);
    Advance(10000);
    EXPECT_EQ(Heard(HINT_KIND_ADRENALINE), std::vector<std::string>{Closed(HINT_KIND_ADRENALINE, true)})
        << "the stage dropped in time";
    m_profession->SetState(8);
    Advance(30000);
    EXPECT_EQ(Heard(HINT_KIND_ADRENALINE), std::vector<std::string>{Show(HINT_KIND_ADRENALINE)});
    // Slot 11 lies right beside the slot that teaches, so it shows that not just any skill start
    // counts; slot 12 does.
    HintTestSkillStart(Character(), 11);
    EXPECT_FALSE(Done(HINT_KIND_ADRENALINE));
    HintTestSkillStart(Character(), 12);
    EXPECT_TRUE(Done(HINT_KIND_ADRENALINE));
}

class HintLifeForceTest : public CHintKindTestBase {
protected:
    uint32_t Profession() const override { return 8; }
    void Prepare(CharClient::CCharacter* character) override {
        m_profession = new CharClient::CProfessionNecro(character);
        ASSERT_TRUE(character->AdoptProfession(m_profession));
        m_profession->SetValues(100, 100);
    }

    CharClient::CProfessionNecro* m_profession = nullptr;
};

TEST_F(HintLifeForceTest, TwoFullMinutesShowItAndTheTrayClosingStartsThePollsAgain) {
    Heard(HINT_KIND_LIFE_FORCE);
    // The first 1000 ms reach the poll that finds the resource full. The two minutes run from
    // there, so 119999 ms more is still one short.
    Advance(1000);
    Advance(119999);
    EXPECT_EQ(Heard(HINT_KIND_LIFE_FORCE), std::vector<std::string>{});
    Advance(1);
    EXPECT_EQ(Heard(HINT_KIND_LIFE_FORCE), std::vector<std::string>{Show(HINT_KIND_LIFE_FORCE)});
    Advance(300000);
    EXPECT_EQ(Heard(HINT_KIND_LIFE_FORCE), std::vector<std::string>{}) << "no polls while it shows";
    // A close with true leaves the lesson unlearned, so it can show again after one more poll and
    // a full wait. The Heard below throws away the lines of the close itself.
    m_context->CloseHint(HintTestIndex(HINT_KIND_LIFE_FORCE), true);
    Heard(HINT_KIND_LIFE_FORCE);
    Advance(1000);
    Advance(120000);
    EXPECT_EQ(Heard(HINT_KIND_LIFE_FORCE), std::vector<std::string>{Show(HINT_KIND_LIFE_FORCE)});
    HintTestSkillStart(Character(), 12);
    EXPECT_TRUE(Done(HINT_KIND_LIFE_FORCE));
}

TEST_F(HintLifeForceTest, ANotFullResourceClosesItAndWaitsAgain) {
    Heard(HINT_KIND_LIFE_FORCE);
    Advance(1000);
    Advance(60000);
    // The drop to 50 goes unnoticed while the wait runs: 60000 + 60000 ms end it without a line,
    // and the poll 1000 ms later closes the lesson.
    m_profession->SetValues(50, 100);
    Advance(60000);
    EXPECT_EQ(Heard(HINT_KIND_LIFE_FORCE), std::vector<std::string>{}) << "the wait ends: polls again";
    Advance(1000);
    EXPECT_EQ(Heard(HINT_KIND_LIFE_FORCE), std::vector<std::string>{Closed(HINT_KIND_LIFE_FORCE, true)});
    m_profession->SetValues(100, 100);
    // Time waited before the drop is not credited: a poll and the full 120000 ms are needed again.
    Advance(1000);
    Advance(119999);
    EXPECT_EQ(Heard(HINT_KIND_LIFE_FORCE), std::vector<std::string>{});
    Advance(1);
    EXPECT_EQ(Heard(HINT_KIND_LIFE_FORCE), std::vector<std::string>{Show(HINT_KIND_LIFE_FORCE)});
}

// Done elsewhere (the journal, another session) while waiting: the next
// entry closes it as done.
TEST_F(HintLifeForceTest, AnEntryDueOnceDoneCompletesIt) {
    Advance(1000);
    // The flag is set on the account without telling the context, so the lesson learns of it only
    // when its waiting timer entry comes due.
    Account()->SetFlagA(HintTestIndex(HINT_KIND_LIFE_FORCE));
    Heard(HINT_KIND_LIFE_FORCE);
    Advance(120000);
    EXPECT_EQ(Heard(HINT_KIND_LIFE_FORCE), std::vector<std::string>{Closed(HINT_KIND_LIFE_FORCE, false)});
    Advance(300000);
    EXPECT_EQ(Heard(HINT_KIND_LIFE_FORCE), std::vector<std::string>{});
}

}  // namespace
