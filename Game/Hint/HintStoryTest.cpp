// The story lessons over the thread's hint context: the story journal (two
// minutes after a quest change or an event credit while a quest marker is
// on the world map; learned by hovering the tracker's story entry or by a
// step done while the marker is there), the personal story (two seconds
// after a new goal; learned when that goal is done) and leaving story maps
// (twenty seconds after the story work on an instance map ended).

#include "Game/Content/ContentContext.h"
#include "Game/Hint/HintStory.h"
#include "Game/Hint/HintWorldTestUtil.h"
#include "Game/Marker/Cli/MkrCliMarker.h"
#include "Game/Mission/MsnState.h"
#include "Game/WorldMapModel/WmmContext.h"
#include "Game/WorldMapModel/WmmMarker.h"
#include "Tests/AssertCatcher.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {

using namespace HintWorldTest;

// The first two are map ids for MsCliSetMapId, the last two quest ids that MakeQuest looks up in
// the content context.
enum : uint32_t {
    HINT_STORY_TEST_CRYPT = 30,
    HINT_STORY_TEST_VILLAGE = 31,
    HINT_STORY_TEST_DESCENT = 41,
    HINT_STORY_TEST_VAULT = 42,
};

// Only the flags differ between instances; the other getters give empty, zero or null answers, so
// a test can vary bit 23 alone.
class CHintStoryTestMarkerDef final : public MarkerClient::IMarkerDef {
public:
    explicit CHintStoryTestMarkerDef(uint32_t flags) : m_flags(flags) {}
    uint32_t GetFlags() const override { return m_flags; }
    const char16_t* GetNameText() const override { return u""; }
    const char16_t* GetFileBang() const override { return u""; }
    uint32_t GetNamePlateRef() const override { return 0; }
    bool GetLinkedValue(uint32_t*) const override { return false; }
    float GetRange() const override { return 0; }
    const char16_t* GetIconFile() const override { return u""; }
    const Content::IContentDef* GetContentDef() const override { return nullptr; }

private:
    uint32_t m_flags;
};

class HintStoryTest : public CHintWorldTest {
protected:
    // The world map's entries were built on raw pointers into m_markers, so they are taken off the
    // map here, before the fixture's members are destroyed.
    void TearDown() override {
        for (WorldMapModel::IWorldMapModel* shown : m_shown)
            WorldMapModel::WmmContextGetOwn()->RemoveObject(shown);
        CHintWorldTest::TearDown();
    }
    // The world map shows a marker of the type, with the definition given.
    void ShowMarker(uint32_t markerType, const MarkerClient::IMarkerDef* def) {
        MarkerClient::MarkerInit init;
        init.markerDef = def;
        init.markerType = markerType;
        // Held by unique_ptr so that a marker keeps its address when the vector grows; the world
        // map's entry is given that address.
        m_markers.push_back(std::make_unique<MarkerClient::CMarker>(init));
        auto* shown = new WorldMapModel::CWorldMapMarker(m_markers.back().get());
        m_shown.push_back(shown);
        WorldMapModel::WmmContextGetOwn()->AddObject(shown);
    }
    void ShowQuestMarker() { ShowMarker(MarkerCommon::MARKER_TYPE_QUEST, &m_plainDef); }
    // The quest of the definition, its active goal the one at goalIndex.
    void MakeQuest(CharClient::CChCliTestQuest* quest, uint32_t questId, uint32_t goalIndex) {
        // Only the fields are filled in here. The lessons hear of the quest when the test calls
        // m_questMgr.Announce, so a test can still change it in between.
        quest->questDef = CnContextGet()->GetQuest(questId);
        ASSERT_NE(quest->questDef, nullptr);
        quest->activeGoal = quest->questDef->GetGoal(goalIndex);
    }
    static const Content::IQuestStep* FirstStep(const Content::IQuestDef* questDef, uint32_t goalIndex) {
        return questDef->GetGoal(goalIndex)->GetStep(0);
    }
    // Sends the notice and leaves the quest as it is. The step may belong to a goal other than the
    // active one, which the leaving-lesson tests rely on.
    static void StepCompleted(CharClient::CChCliTestQuest* quest, const Content::IQuestStep* step) {
        quest->Notify([&](CharClient::IQuestNotify* notify) { notify->OnStepCompleted(quest, step); });
    }
    // The quest's active goal becomes the one at goalIndex (none past the
    // last); the listeners hear which one it replaced.
    static void NextGoal(CharClient::CChCliTestQuest* quest, uint32_t goalIndex) {
        // Read before the goal is overwritten: going from goal 0 to goal 1, the listeners get goal
        // 0 as the previous one and find goal 1 active on the quest.
        const Content::IQuestGoal* previous = quest->activeGoal;
        quest->activeGoal = goalIndex < quest->questDef->GetGoalCount() ? quest->questDef->GetGoal(goalIndex) : nullptr;
        quest->Notify([&](CharClient::IQuestNotify* notify) { notify->OnActiveGoalChanged(quest, previous); });
    }

    CHintWorldTestEvents m_events;
    // They outlive the test's body: the kinds leave them at the end.
    CharClient::CChCliTestQuest m_quest, m_second;
    CHintStoryTestMarkerDef m_plainDef{0};
    CHintStoryTestMarkerDef m_flag23Def{MarkerClient::MARKER_DEF_FLAG_23};
    std::vector<std::unique_ptr<MarkerClient::CMarker>> m_markers;
    std::vector<WorldMapModel::IWorldMapModel*> m_shown;
};

TEST_F(HintStoryTest, AQuestChangeWithAQuestMarkerOnTheWorldMapShowsTheStoryLessonAfterTwoMinutes) {
    ShowQuestMarker();
    Control();
    MakeQuest(&m_quest, HINT_STORY_TEST_DESCENT, 0);
    m_questMgr.Announce(&m_quest);
    // The two advances meet the wait of 120000 ms exactly: nothing at 119999, the hint one
    // millisecond later.
    Advance(119999);
    EXPECT_EQ(Take(HINT_WORLD_TEST_STORY), HintWorldTestLines{});
    Advance(1);
    EXPECT_EQ(Take(HINT_WORLD_TEST_STORY), HintWorldTestLines{"Show 16"});
}

TEST_F(HintStoryTest, OnlyAQuestMarkerWithoutDefinitionBit23CountsAsOnTheWorldMap) {
    struct Case {
        const char* name;
        uint32_t markerType;
        bool flag23;
        bool shows;
    };
    const Case cases[] = {
        {"no marker", 0, false, false},
        {"an event marker", MarkerCommon::MARKER_TYPE_EVENT, false, false},
        {"a quest marker with bit 23", MarkerCommon::MARKER_TYPE_QUEST, true, false},
        {"a quest marker", MarkerCommon::MARKER_TYPE_QUEST, false, true},
    };
    Control();
    // The markers pile up from case to case, so the last case has the event marker and the flagged
    // quest marker on the map as well. The plain quest marker has to come last, because once it is
    // there the lookup stays true.
    for (const Case& c : cases) {
        if (c.markerType)
            ShowMarker(c.markerType, c.flag23 ? &m_flag23Def : &m_plainDef);
        // A wait that ended without a marker leaves no timer behind, so each case needs a credit
        // of its own to start the next two minutes.
        m_events.Credit(40);
        Advance(120000);
        EXPECT_EQ(Take(HINT_WORLD_TEST_STORY), c.shows ? HintWorldTestLines{"Show 16"} : HintWorldTestLines{})
            << c.name;
        EXPECT_EQ(HintClient::HintIsQuestMarkerOnWorldMap(), c.shows) << c.name;
    }
}

TEST_F(HintStoryTest, TheStoryLessonWaitsFiveSecondsAtATimeInCombat) {
    ShowQuestMarker();
    Control();
    m_character->UpdateFlag5(1);
    m_events.Credit(40);
    // The show timer expires here in combat and sets a retry for 125000 ms; the next advance stops
    // one millisecond short of it.
    Advance(120000);
    Advance(4999);
    EXPECT_EQ(Take(HINT_WORLD_TEST_STORY), HintWorldTestLines{});
    // Leaving combat shows nothing by itself, as the story lesson asks about combat only when its
    // timer expires. The last millisecond brings that retry.
    m_character->UpdateFlag5(0);
    Advance(1);
    EXPECT_EQ(Take(HINT_WORLD_TEST_STORY), HintWorldTestLines{"Show 16"});
}

TEST_F(HintStoryTest, HoveringTheStoryEntryForASecondMarksTheStoryLessonDoneAndLeavingEarlierCancelsIt) {
    Control();
    HintContextOwn()->OnStoryEntryHover(true);
    Advance(999);
    HintContextOwn()->OnStoryEntryHover(false);
    // Goes well past the moment the first hover would have counted, so a timer that had survived
    // the leaving would complete the lesson here.
    Advance(1000);
    EXPECT_EQ(Take(HINT_WORLD_TEST_STORY), HintWorldTestLines{});
    EXPECT_FALSE(Done(HINT_WORLD_TEST_STORY));
    HintContextOwn()->OnStoryEntryHover(true);
    Advance(1000);
    // Neither a quest nor a marker was set up: the hover completes a lesson that was never shown,
    // and the recorded line is a Close without a Show before it.
    EXPECT_EQ(Take(HINT_WORLD_TEST_STORY), HintWorldTestLines{"Close 16 0"});
    EXPECT_TRUE(Done(HINT_WORLD_TEST_STORY));
}

TEST_F(HintStoryTest, AStepDoneWhileAQuestMarkerIsShownMarksTheStoryLessonDone) {
    Control();
    MakeQuest(&m_quest, HINT_STORY_TEST_DESCENT, 0);
    m_questMgr.Announce(&m_quest);
    // Without a marker the step only arms the two-minute wait. The same step is sent again below,
    // so the marker is the one thing that differs between the two outcomes.
    StepCompleted(&m_quest, FirstStep(m_quest.questDef, 0));
    EXPECT_FALSE(Done(HINT_WORLD_TEST_STORY)) << "no marker yet";
    ShowQuestMarker();
    StepCompleted(&m_quest, FirstStep(m_quest.questDef, 0));
    EXPECT_EQ(Take(HINT_WORLD_TEST_STORY), HintWorldTestLines{"Close 16 0"});
    EXPECT_TRUE(Done(HINT_WORLD_TEST_STORY));
}

TEST_F(HintStoryTest, ClearedEventsStopTheStoryLesson) {
    ShowQuestMarker();
    Control();
    m_events.Clear();
    // Comes after the clearing on purpose: a lesson that was still listening would arm its wait
    // and show the hint, since a quest marker is on the map.
    m_events.Credit(40);
    Advance(120000);
    EXPECT_EQ(Take(HINT_WORLD_TEST_STORY), HintWorldTestLines{});
    EXPECT_TRUE(m_events.notifies.empty());
}

TEST_F(HintStoryTest, ANewGoalShowsThePersonalStoryLessonAfterTwoSecondsAndFinishingItMarksItDone) {
    Control();
    MakeQuest(&m_quest, HINT_STORY_TEST_DESCENT, 0);
    // The quest is announced without an active goal, so that goal 0 then arrives as a new one
    // through NextGoal.
    m_quest.activeGoal = nullptr;
    m_questMgr.Announce(&m_quest);
    NextGoal(&m_quest, 0);
    Advance(1999);
    EXPECT_EQ(Take(HINT_WORLD_TEST_PERSONAL_STORY), HintWorldTestLines{});
    Advance(1);
    EXPECT_EQ(Take(HINT_WORLD_TEST_PERSONAL_STORY), HintWorldTestLines{"Show 17"});
    // Moving on to goal 1 is what finishes goal 0, the goal the hint was shown for; no separate
    // completion notice is sent.
    NextGoal(&m_quest, 1);
    EXPECT_EQ(Take(HINT_WORLD_TEST_PERSONAL_STORY), HintWorldTestLines{"Close 17 0"});
    EXPECT_TRUE(Done(HINT_WORLD_TEST_PERSONAL_STORY));
}

TEST_F(HintStoryTest, ThePausedContextPostponesThePersonalStoryLessonFiveSecondsAtATime) {
    Control();
    MakeQuest(&m_quest, HINT_STORY_TEST_DESCENT, 0);
    m_questMgr.Announce(&m_quest);
    HintContextOwn()->Pause();
    NextGoal(&m_quest, 1);
    // The first expiry at 2000 ms and the retry at 7000 ms both find the context paused, which
    // sets the next retry for 12000 ms.
    Advance(2000);
    Advance(5000);
    EXPECT_EQ(Take(HINT_WORLD_TEST_PERSONAL_STORY), HintWorldTestLines{});
    // Resuming does not show the hint at once; it waits for the retry already set, 5000 ms from
    // here.
    HintContextOwn()->Resume();
    Advance(4999);
    EXPECT_EQ(Take(HINT_WORLD_TEST_PERSONAL_STORY), HintWorldTestLines{});
    Advance(1);
    EXPECT_EQ(Take(HINT_WORLD_TEST_PERSONAL_STORY), HintWorldTestLines{"Show 17"});
}

TEST_F(HintStoryTest, AQuestCompletedWithTheAnnouncedGoalMarksThePersonalStoryLessonDone) {
    Control();
    MakeQuest(&m_quest, HINT_STORY_TEST_DESCENT, 0);
    m_questMgr.Announce(&m_quest);
    // Goal 0 was already active when the quest was announced, so it does not count as a new goal
    // and completing the quest teaches nothing yet.
    m_quest.Notify([&](CharClient::IQuestNotify* notify) { notify->OnQuestCompleted(&m_quest); });
    EXPECT_FALSE(Done(HINT_WORLD_TEST_PERSONAL_STORY)) << "no goal was announced";
    // This goal does count. The quest completes before the two seconds have passed, so the lesson
    // is done without having been shown.
    NextGoal(&m_quest, 1);
    m_quest.Notify([&](CharClient::IQuestNotify* notify) { notify->OnQuestCompleted(&m_quest); });
    EXPECT_EQ(Take(HINT_WORLD_TEST_PERSONAL_STORY), HintWorldTestLines{"Close 17 0"});
    EXPECT_TRUE(Done(HINT_WORLD_TEST_PERSONAL_STORY));
}

TEST_F(HintStoryTest, TheStoryLessonsFollowTheNewActiveQuest) {
    Control();
    MakeQuest(&m_quest, HINT_STORY_TEST_DESCENT, 0);
    MakeQuest(&m_second, HINT_STORY_TEST_VAULT, 0);
    m_questMgr.Announce(&m_quest);
    EXPECT_EQ(m_quest.notifies.size(), 2u) << "the story and the personal story";
    m_questMgr.Announce(&m_second);
    // The old quest must have no listeners left, or its later notices would reach lessons that now
    // follow the second quest.
    EXPECT_TRUE(m_quest.notifies.empty());
    EXPECT_EQ(m_second.notifies.size(), 2u);
}

TEST_F(HintStoryTest, AStepDoneOnAnInstanceMapWhileTheQuestGoesOnElsewhereShowsTheLeavingLesson) {
    MsCliSetMapId(HINT_STORY_TEST_CRYPT);
    Control();
    // Goal 1 is active while the finished step belongs to goal 0: the work on this map is over and
    // the quest goes on elsewhere.
    MakeQuest(&m_quest, HINT_STORY_TEST_DESCENT, 1);
    m_questMgr.Announce(&m_quest);
    StepCompleted(&m_quest, FirstStep(m_quest.questDef, 0));
    Advance(19999);
    EXPECT_EQ(Take(HINT_WORLD_TEST_INSTANCE_LEAVE), HintWorldTestLines{});
    Advance(1);
    EXPECT_EQ(Take(HINT_WORLD_TEST_INSTANCE_LEAVE), HintWorldTestLines{"Show 18"});
}

TEST_F(HintStoryTest, StoryWorkThatGoesOnHereOrAPublicMapArmsNoLeavingLesson) {
    struct Case {
        const char* name;
        uint32_t mapId;
        uint32_t activeGoal;
        uint32_t doneGoal;
    };
    // Goal 0 of this quest is played on the crypt map and goal 1 is not. Each row breaks one
    // condition of the test above: the active goal is still here, the finished step was not here,
    // or the map is not an instance.
    const Case cases[] = {
        {"the next goal is here too", HINT_STORY_TEST_CRYPT, 0, 0},
        {"the step was done elsewhere", HINT_STORY_TEST_CRYPT, 1, 1},
        {"a public map", HINT_STORY_TEST_VILLAGE, 0, 1},
    };
    for (const Case& c : cases) {
        // The map id is set before Control, so it is already in place when the controlled player
        // arrives.
        MsCliSetMapId(c.mapId);
        Control();
            MakeQuest(&m_quest, HINT_STORY_TEST_DESCENT, c.activeGoal);
        m_questMgr.Announce(&m_quest);
        StepCompleted(&m_quest, FirstStep(m_quest.questDef, c.doneGoal));
        Advance(20000);
        EXPECT_EQ(Take(HINT_WORLD_TEST_INSTANCE_LEAVE), HintWorldTestLines{}) << c.name;
        // Takes the quest and the player away again, so that the next case starts from a fresh
        // Control on its own map.
        m_questMgr.Announce(nullptr);
        CharClientContext()->SetControlledPlayer(nullptr);
    }
}

TEST_F(HintStoryTest, AQuestCompletedWithItsLastStepOnTheInstanceMapShowsTheLeavingLessonWhenItGoes) {
    MsCliSetMapId(HINT_STORY_TEST_CRYPT);
    Control();
    MakeQuest(&m_quest, HINT_STORY_TEST_VAULT, 0);
    m_questMgr.Announce(&m_quest);
    // No OnQuestCompleted is sent in this test, so this flag is the only sign that the quest ended
    // as completed, and it has to be set before the destroy notice goes out.
    m_quest.complete = true;
    // The listeners take themselves off the quest while this notice is being sent; the quest
    // object itself lives on in the fixture, so its list can be checked afterwards.
    m_quest.Notify([&](CharClient::IQuestNotify* notify) { notify->OnQuestDestroyed(&m_quest); });
    EXPECT_TRUE(m_quest.notifies.empty()) << "every lesson left the quest";
    Advance(20000);
    EXPECT_EQ(Take(HINT_WORLD_TEST_INSTANCE_LEAVE), HintWorldTestLines{"Show 18"});
}

// A restart while the controlled player is gone (it was just cleared) is
// an ordinary moment: the lesson waits for the next player.
TEST_F(HintStoryTest, AnInstanceMapWithoutAControlledPlayerLeavesTheLeavingLessonWaitingWithoutAnAssertion) {
    MsCliSetMapId(HINT_STORY_TEST_CRYPT);
    {
        // The inner scope limits the catcher to the restart, so an assertion in the later steps is
        // not collected here.
        CAssertCatcher catcher;
        // Control has not been called yet, so the record arrives while there is no controlled
        // player.
        HintContextOwn()->OnHintRecordReceived();
        EXPECT_EQ(catcher.Texts(), std::vector<std::string>{});
    }
    // The usual course follows, to show that the lesson was left waiting and not stopped by the
    // restart.
    Control();
    MakeQuest(&m_quest, HINT_STORY_TEST_DESCENT, 1);
    m_questMgr.Announce(&m_quest);
    StepCompleted(&m_quest, FirstStep(m_quest.questDef, 0));
    Advance(20000);
    EXPECT_EQ(Take(HINT_WORLD_TEST_INSTANCE_LEAVE), HintWorldTestLines{"Show 18"});
}

}  // namespace
