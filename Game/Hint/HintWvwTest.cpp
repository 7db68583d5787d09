// The world-versus-world lessons over the thread's hint context: the score
// timer (shown while its widget is visible out of combat, withdrawn when it
// hides or combat begins, learned by using it) and supply (shown with the
// supply counter, withdrawn when combat ends, learned by carrying supply);
// and the two competitive-match lessons, idle until the competitive-play
// client reports matches.

#include "Game/Char/Cli/ChCliTestUtil.h"
#include "Game/Hint/HintWorldTestUtil.h"

#include <gtest/gtest.h>

namespace {

using namespace HintWorldTest;

class HintWvwTest : public CHintWorldTest {
protected:
    static HintClient::CContext* Hints() { return HintContextOwn(); }
};

TEST_F(HintWvwTest, TheScoreTimerLessonShowsWhileTheWidgetIsVisibleAndWithdrawsWhenItHides) {
    Control();
    Hints()->OnWvwScoreTimerVisible(true);
    EXPECT_EQ(Take(HINT_WORLD_TEST_WVW_SCORE), HintWorldTestLines{"Show 23"});
    Hints()->OnWvwScoreTimerVisible(false);
    // Take returns the lines added since the previous Take, so the Show is not repeated here. A
    // withdrawal closes with 1, a learned hint with 0.
    EXPECT_EQ(Take(HINT_WORLD_TEST_WVW_SCORE), HintWorldTestLines{"Close 23 1"});
    EXPECT_FALSE(Done(HINT_WORLD_TEST_WVW_SCORE));
    Hints()->Pause();
    Hints()->OnWvwScoreTimerVisible(true);
    EXPECT_EQ(Take(HINT_WORLD_TEST_WVW_SCORE), HintWorldTestLines{}) << "paused";
}

TEST_F(HintWvwTest, CombatWithdrawsTheScoreTimerLessonAndKeepsItHidden) {
    Control();
    Hints()->OnWvwScoreTimerVisible(true);
    // Both lines are taken together below, which also checks that the Close follows the Show.
    m_character->UpdateFlag5(1);
    EXPECT_EQ(Take(HINT_WORLD_TEST_WVW_SCORE), (HintWorldTestLines{"Show 23", "Close 23 1"}));
    // The widget reports itself visible again while the flag is still 1, so the handler returns
    // before Show.
    Hints()->OnWvwScoreTimerVisible(true);
    EXPECT_EQ(Take(HINT_WORLD_TEST_WVW_SCORE), HintWorldTestLines{}) << "in combat";
}

TEST_F(HintWvwTest, UsingTheScoreTimerMarksItsLessonDone) {
    Control();
    // The lesson is learned without having been shown: a Close line comes with no Show before it.
    Hints()->OnWvwScoreTimerUsed();
    EXPECT_EQ(Take(HINT_WORLD_TEST_WVW_SCORE), HintWorldTestLines{"Close 23 0"});
    EXPECT_TRUE(Done(HINT_WORLD_TEST_WVW_SCORE));
    // Once the lesson is done, neither a visible widget nor a second use may add a line.
    Hints()->OnWvwScoreTimerVisible(true);
    Hints()->OnWvwScoreTimerUsed();
    EXPECT_EQ(Take(HINT_WORLD_TEST_WVW_SCORE), HintWorldTestLines{}) << "learned once";
}

TEST_F(HintWvwTest, TheSupplyCounterShowsTheSupplyLessonAndLeavingCombatWithdrawsIt) {
    Control();
    Hints()->OnWvwSupplyCounterShown();
    EXPECT_EQ(Take(HINT_WORLD_TEST_WVW_SUPPLY), HintWorldTestLines{"Show 24"});
    // Entering combat leaves this hint up, unlike the score timer's; only the change back to 0
    // closes it.
    m_character->UpdateFlag5(1);
    EXPECT_EQ(Take(HINT_WORLD_TEST_WVW_SUPPLY), HintWorldTestLines{});
    m_character->UpdateFlag5(0);
    EXPECT_EQ(Take(HINT_WORLD_TEST_WVW_SUPPLY), HintWorldTestLines{"Close 24 1"});
    EXPECT_FALSE(Done(HINT_WORLD_TEST_WVW_SUPPLY));
}

TEST_F(HintWvwTest, CarryingSupplyMarksTheSupplyLessonDone) {
    // The hint fetches the inventory when it starts watching the character, so the inventory has
    // to be in place before Control.
    CharClient::CInventory& inventory = ChCliTest::ChCliTestAdoptInventory(m_character);
    Control();
    // A report of zero supply must not count as carrying any; the 5 below does.
    inventory.SetSupply(0);
    EXPECT_FALSE(Done(HINT_WORLD_TEST_WVW_SUPPLY)) << "no supply carried";
    inventory.SetSupply(5);
    EXPECT_EQ(Take(HINT_WORLD_TEST_WVW_SUPPLY), HintWorldTestLines{"Close 24 0"});
    EXPECT_TRUE(Done(HINT_WORLD_TEST_WVW_SUPPLY));
}

// The character going away stops both lessons: nothing is left listening.
TEST_F(HintWvwTest, TheCharacterGoingAwayStopsTheWvwLessons) {
    ChCliTest::ChCliTestAdoptInventory(m_character);
    Control();
    // Control is given up before the character is removed, and the member is then pointed at a new
    // character that nobody controls.
    CharClientContext()->SetControlledCharacter(nullptr);
    CharClientContext()->RemoveCharacter(m_character);
    m_character = CharClientContext()->CreateCharacter(&m_agent);
    Hints()->OnWvwScoreTimerVisible(true);
    Hints()->OnWvwSupplyCounterShown();
    EXPECT_EQ(Take(HINT_WORLD_TEST_WVW_SCORE), HintWorldTestLines{}) << "no character watched";
    // The score handler needs a character and stays silent, while the supply counter's handler
    // does not ask for one.
    EXPECT_EQ(Take(HINT_WORLD_TEST_WVW_SUPPLY), HintWorldTestLines{"Show 24"}) << "the counter alone shows it";
}

TEST_F(HintWvwTest, TheCompetitiveMatchLessonsAreListedInTheJournalAndStayIdle) {
    Control();
    std::vector<uint32_t> listed;
    uint32_t iterator = 0;
    // The iterator starts at 0 and is moved on by each call; a null definition ends the walk.
    while (const Content::IHintDef* def = Hints()->FindNextHint(HintClient::HINT_CATEGORY_ALL, &iterator))
        listed.push_back(def->GetDataId());
    for (uint32_t index : {uint32_t(HINT_WORLD_TEST_PVP_CATAPULT), uint32_t(HINT_WORLD_TEST_PVP_FINISHER)})
        EXPECT_NE(std::find(listed.begin(), listed.end(), index), listed.end()) << index;
    // Neither a full turn of the combat flag nor a long wait may wake these lessons.
    m_character->UpdateFlag5(1);
    m_character->UpdateFlag5(0);
    Advance(600000);
    EXPECT_EQ(Take(HINT_WORLD_TEST_PVP_CATAPULT), HintWorldTestLines{});
    EXPECT_EQ(Take(HINT_WORLD_TEST_PVP_FINISHER), HintWorldTestLines{});
}

}  // namespace
