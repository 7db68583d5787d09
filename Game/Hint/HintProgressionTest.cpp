// The progression lessons over the thread's hint context: levelling (a
// second after a gain, learned a minute after it showed), trait points
// (five minutes with more than one unspent point, learned when points go)
// and map travel (10000 units from where the watch began, re-armed when
// the tray closes it, learned by a waypoint travel).

#include "Game/Hint/HintWorldTestUtil.h"
#include "Game/Param/Param.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using namespace HintWorldTest;

// Supplies the two inputs these lessons depend on, level and position. A test changes one of them
// and then uses Advance to let the lessons' timers run.
class HintProgressionTest : public CHintWorldTest {
protected:
    void SetLevel(uint32_t level) { m_coreStats->SetLevel(level); }
    // Movement is along x alone, so distances add up plainly: 9999 and then 1 make exactly 10000.
    void MoveBy(float dx) { m_agent.position.x += dx; }
};

TEST_F(HintProgressionTest, ALevelGainShowsTheLessonAfterASecondAndALaterMinuteMarksItDone) {
    // Control comes before the level change, so that the lesson is already watching and sees a
    // gain.
    Control();
    SetLevel(HINT_WORLD_TEST_LEVEL + 1);
    Advance(999);
    // Take returns the lines since its last call for this lesson, so an empty result means that
    // nothing new happened.
    EXPECT_EQ(Take(HINT_WORLD_TEST_LEVEL_UP), HintWorldTestLines{});
    Advance(1);
    EXPECT_EQ(Take(HINT_WORLD_TEST_LEVEL_UP), HintWorldTestLines{"Show 11"});
    Advance(59999);
    EXPECT_EQ(Take(HINT_WORLD_TEST_LEVEL_UP), HintWorldTestLines{});
    EXPECT_FALSE(Done(HINT_WORLD_TEST_LEVEL_UP));
    Advance(1);
    // The final 0 marks a close as learned; a close from the tray ends in 1, as the map travel
    // test shows.
    EXPECT_EQ(Take(HINT_WORLD_TEST_LEVEL_UP), HintWorldTestLines{"Close 11 0"});
    EXPECT_TRUE(Done(HINT_WORLD_TEST_LEVEL_UP));
    SetLevel(HINT_WORLD_TEST_LEVEL + 2);
    // Two minutes cover both the one-second delay and the minute after it, so a lesson that
    // started again would be heard.
    Advance(120000);
    EXPECT_EQ(Take(HINT_WORLD_TEST_LEVEL_UP), HintWorldTestLines{}) << "a learned lesson never shows again";
}

TEST_F(HintProgressionTest, ALevelLostOrALessonDoneBeforehandShowsNothing) {
    Control();
    SetLevel(HINT_WORLD_TEST_LEVEL - 1);
    Advance(5000);
    EXPECT_EQ(Take(HINT_WORLD_TEST_LEVEL_UP), HintWorldTestLines{}) << "a level taken away";
    // The account holds the flag before the record is announced, so the lesson is already done
    // when the level gain arrives.
    m_player->GetAccountMgr()->SetFlagA(HINT_WORLD_TEST_LEVEL_UP);
    HintContextOwn()->OnHintRecordReceived();
    SetLevel(HINT_WORLD_TEST_LEVEL + 1);
    Advance(5000);
    EXPECT_EQ(Take(HINT_WORLD_TEST_LEVEL_UP), HintWorldTestLines{}) << "done for the account";
}

TEST_F(HintProgressionTest, APausedContextPostponesTheLevelLessonSecondBySecond) {
    Control();
    HintContextOwn()->Pause();
    SetLevel(HINT_WORLD_TEST_LEVEL + 1);
    // Each step reaches one due time during the pause, and each puts the lesson off by another
    // second. After Resume the next due time shows it.
    Advance(1000);
    Advance(1000);
    EXPECT_EQ(Take(HINT_WORLD_TEST_LEVEL_UP), HintWorldTestLines{});
    HintContextOwn()->Resume();
    Advance(1000);
    EXPECT_EQ(Take(HINT_WORLD_TEST_LEVEL_UP), HintWorldTestLines{"Show 11"});
}

// At level 20 the character has ten unspent points (the first comes at
// level 11); a level taken away takes one.
TEST_F(HintProgressionTest, UnspentTraitPointsShowTheLessonAfterFiveMinutesAndFewerPointsMarkItDone) {
    Control();
    Advance(299999);
    EXPECT_EQ(Take(HINT_WORLD_TEST_TRAIT_POINTS), HintWorldTestLines{});
    Advance(1);
    EXPECT_EQ(Take(HINT_WORLD_TEST_TRAIT_POINTS), HintWorldTestLines{"Show 12"});
    // Going from level 20 to 19 cuts the points from ten to nine. The lesson sees only that there
    // are fewer, which counts as learned although none was spent.
    SetLevel(HINT_WORLD_TEST_LEVEL - 1);
    EXPECT_EQ(Take(HINT_WORLD_TEST_TRAIT_POINTS), HintWorldTestLines{"Close 12 0"});
    EXPECT_TRUE(Done(HINT_WORLD_TEST_TRAIT_POINTS));
}

TEST_F(HintProgressionTest, OneUnspentTraitPointIsNoLessonUntilASecondComes) {
    // Set before Control, so the watch begins with the single point of level 11. Level 12 brings
    // the second, and 300000 ms more then show the lesson.
    SetLevel(11);
    Control();
    Advance(300000);
    EXPECT_EQ(Take(HINT_WORLD_TEST_TRAIT_POINTS), HintWorldTestLines{});
    SetLevel(12);
    Advance(300000);
    EXPECT_EQ(Take(HINT_WORLD_TEST_TRAIT_POINTS), HintWorldTestLines{"Show 12"});
    EXPECT_FALSE(Done(HINT_WORLD_TEST_TRAIT_POINTS));
}

TEST_F(HintProgressionTest, DemoSessionsLeaveTheTraitLessonIdle) {
    for (const char* flag : {"-demo", "-pvpdemo"}) {
        // The argument array needs writable char pointers, so the texts are copied into strings
        // that live for the whole pass.
        std::string program = "Kx2", option = flag;
        char* args[] = {program.data(), option.data()};
        ParamReset();
        ParamSetProcessArgs(2, args);
        ParamInit();
        Control();
        Advance(300000);
        EXPECT_EQ(Take(HINT_WORLD_TEST_TRAIT_POINTS), HintWorldTestLines{}) << flag;
        // Letting go of the player makes the next Control a fresh start under its own option, and
        // the ParamReset after it keeps the demo option out of later tests.
        CharClientContext()->SetControlledPlayer(nullptr);
        ParamReset();
    }
}

// The lesson needs level 25: below it the core stats are watched, and the
// walk counts from where the character stood when the level came.
TEST_F(HintProgressionTest, MapTravelCountsFromWhereTheLessonBecameAvailableAndTenThousandUnitsAreFarEnough) {
    Control();
    // This is twice the distance needed, so silence here can only come from the level.
    MoveBy(20000.0f);
    Advance(10000);
    EXPECT_EQ(Take(HINT_WORLD_TEST_MAP_TRAVEL), HintWorldTestLines{}) << "not available at level 20";
    SetLevel(HINT_WORLD_TEST_MAP_TRAVEL_LEVEL);
    MoveBy(9999.0f);
    Advance(5000);
    EXPECT_EQ(Take(HINT_WORLD_TEST_MAP_TRAVEL), HintWorldTestLines{}) << "9999 units";
    // The walk since the level came is now 9999 + 1 = 10000, which shows the limit is inclusive
    // and that the earlier 20000 units were not counted.
    MoveBy(1.0f);
    Advance(5000);
    EXPECT_EQ(Take(HINT_WORLD_TEST_MAP_TRAVEL), HintWorldTestLines{"Show 13"}) << "10000 units";
    Advance(60000);
    EXPECT_EQ(Take(HINT_WORLD_TEST_MAP_TRAVEL), HintWorldTestLines{}) << "shown once";
}

TEST_F(HintProgressionTest, MapTravelClosedFromTheTrayReArmsFromTheNewPlaceAndAWaypointTravelMarksItDone) {
    SetLevel(HINT_WORLD_TEST_MAP_TRAVEL_LEVEL);
    Control();
    MoveBy(10000.0f);
    Advance(5000);
    EXPECT_EQ(Take(HINT_WORLD_TEST_MAP_TRAVEL), HintWorldTestLines{"Show 13"});
    HintContextOwn()->CloseHint(HINT_WORLD_TEST_MAP_TRAVEL, true);
    EXPECT_EQ(Take(HINT_WORLD_TEST_MAP_TRAVEL), HintWorldTestLines{"Close 13 1"});
    Advance(5000);
    EXPECT_EQ(Take(HINT_WORLD_TEST_MAP_TRAVEL), HintWorldTestLines{}) << "counted from where it closed";
    // This leads back to where the watch first began. Measured from there the distance would be 0,
    // so the hint proves that counting restarted at the place of the close, and that direction
    // does not matter.
    MoveBy(-10000.0f);
    Advance(5000);
    EXPECT_EQ(Take(HINT_WORLD_TEST_MAP_TRAVEL), HintWorldTestLines{"Show 13"});
    HintContextOwn()->OnWaypointTravelConfirmed();
    EXPECT_EQ(Take(HINT_WORLD_TEST_MAP_TRAVEL), HintWorldTestLines{"Close 13 0"});
    EXPECT_TRUE(Done(HINT_WORLD_TEST_MAP_TRAVEL));
}

TEST_F(HintProgressionTest, MapTravelWaitsWhileTheCharacterIsInCombat) {
    SetLevel(HINT_WORLD_TEST_MAP_TRAVEL_LEVEL);
    Control();
    m_character->UpdateFlag5(1);
    MoveBy(10000.0f);
    // Three times the 5000 ms that is enough out of combat, so the fight alone holds the lesson
    // back.
    Advance(15000);
    EXPECT_EQ(Take(HINT_WORLD_TEST_MAP_TRAVEL), HintWorldTestLines{});
    // No further walking is needed after the fight: the 10000 units covered during it still count.
    m_character->UpdateFlag5(0);
    Advance(5000);
    EXPECT_EQ(Take(HINT_WORLD_TEST_MAP_TRAVEL), HintWorldTestLines{"Show 13"});
}

}  // namespace
