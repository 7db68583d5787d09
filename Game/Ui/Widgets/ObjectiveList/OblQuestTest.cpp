// The story quest frame: the goal's text and which steps get rows (the last
// two completed, dimmed, then the open ones), completing steps and the
// fade of the oldest completed row, steps hidden and revealed, the
// announcements, the collapse after two minutes on public maps and the
// re-expansion on changes, another player's quest, the click that opens
// the story page, and a quest that goes first.

#include "Game/Ui/Widgets/ObjectiveList/OblQuest.h"

#include "Engine/Controls/CtlInstance.h"
#include "Engine/Controls/CtlText.h"
#include "Game/Char/Cli/ChCliQuestTestUtil.h"
#include "Game/Char/Cli/ChCliTestUtil.h"
#include "Game/Content/ContentClasses.h"
#include "Game/Content/ContentValue.h"
#include "Game/Hint/HintTestUtil.h"
#include "Game/Mission/MsnState.h"
#include "Game/Mission/MsnStateTestUtil.h"
#include "Game/Pref/Pref.h"
#include "Game/Pref/PrefKeys.h"
#include "Game/Ui/Controls/CtlSkinTestUtil.h"
#include "Game/Ui/Services/AnchorPoint/AnchorPoint.h"
#include "Game/Ui/Widgets/ObjectiveList/OblBullet.h"
#include "Game/Ui/Widgets/ObjectiveList/OblFramesTestUtil.h"
#include "Game/Ui/Widgets/ObjectiveList/OblTitle.h"
#include "Tests/AssertCatcher.h"

#include <gtest/gtest.h>

#include <deque>

namespace {

using namespace Ui::ObjectiveList;

constexpr uint32_t QUEST_TEST_STEP_TEXT = 700000;  // plus the step's index
constexpr uint32_t QUEST_TEST_GOAL_TEXT = 700100;
constexpr uint32_t QUEST_TEST_NAME_TEXT = 700200;

class COblTestQuestStep final : public CharClient::IQuestStep {
public:
    const Content::IQuestStep* GetStep() override { return def; }
    bool IsComplete() override { return complete; }
    bool IsUnrevealed() override { return unrevealed; }
    bool IsHidden() override { return IsNoUi() || suppressed || unrevealed; }
    bool IsNoUi() override { return def && (def->GetFlags() & 16); }
    uint32_t GetObjectiveId() override { return objectiveId; }

    const Content::IQuestStep* def = nullptr;
    bool complete = false;
    bool unrevealed = false;
    bool suppressed = false;
    uint32_t objectiveId = 0;
};

// A quest of one goal of n steps on the map, its definitions and step
// objects.
class COblTestQuestContent {
public:
    void Build(uint32_t steps, const Content::IMapDef* map) {
        m_defs.clear();
        m_pointers.clear();
        objects.clear();
        for (uint32_t i = 0; i < steps; ++i) {
            Content::CQuestStep& def = m_defs.emplace_back();
            def.m_Id = int32_t(i + 1);
            def.m_TextName = QUEST_TEST_STEP_TEXT + i;
            m_pointers.push_back(&def);
            objects.emplace_back().def = &def;
        }
        goal.m_Id = 1;
        goal.m_TextActive = QUEST_TEST_GOAL_TEXT;
        goal.m_Map = {map, 0};
        goal.m_Step = {5, m_pointers.data(), steps, steps};
        goalPointer = &goal;
        def.m_TextName = QUEST_TEST_NAME_TEXT;
        def.m_Goal = {5, &goalPointer, 1, 1};
        quest.questDef = &def;
        quest.activeGoal = &goal;
        quest.questMgr = &manager;
        quest.steps.clear();
        for (COblTestQuestStep& step : objects)
            quest.steps.push_back(&step);
    }
    Content::CQuestStep& Def(uint32_t index) { return m_defs.at(index); }

    Content::CQuestDef def{};
    Content::CQuestGoal goal{};
    const void* goalPointer = nullptr;
    std::deque<COblTestQuestStep> objects;
    CharClient::CChCliTestQuest quest;
    CharClient::CChCliTestQuestMgr manager;

private:
    std::deque<Content::CQuestStep> m_defs;
    std::vector<const void*> m_pointers;
};

class OblQuestFrameTest : public CCtlSkinTestBase {
protected:
    void SetUp() override {
        CCtlSkinTestBase::SetUp();
        if (IsSkipped())
            return;
        PrefInit();
        MsnSetMapSource(&m_maps);
        OnMap(MSN_STATE_TEST_MAP_INSTANCE);
    }
    void TearDown() override {
        if (m_frame && FrameIsValid(m_frame))
            FrameDestroy(m_frame);
        MsCliSetMapId(MSN_STATE_TEST_MAP_NONE);
        MsnSetMapSource(nullptr);
        PrefSetValue(PREF_VALUE_HERO_DIALOG_LAST_TAB, 0);
        AnchorPointSetFlags(QUEST_FRAME_ANCHOR, 0);
        COblFramesTestObjectives::Clear();
        CCtlSkinTestBase::TearDown();
    }
    void OnMap(uint32_t mapId) {
        MsCliSetMapId(mapId);
        m_content.goal.m_Map = {MsCliGetMapDef(), 0};
    }
    // Steps 0 .. n-1; the first `completed` done.
    void Steps(uint32_t count, uint32_t completed) {
        const Content::IMapDef* map = MsCliGetMapDef();
        m_content.Build(count, map);
        for (uint32_t i = 0; i < completed; ++i)
            m_content.objects[i].complete = true;
    }
    uint32_t Make(uint32_t announce = 0) {
        OblQuestFrameParams params = {announce, &m_content.quest};
        m_frame = FrameCreate(m_parent, 0x30, 0x20005, OblQuestFrameProc, &params);
        FrameSetPosAndSize(m_frame, {400, 200}, {280, FrameGetNativeSizeFit(m_frame, {280, 0}).y});
        Advance();
        return m_frame;
    }
    IQuestFrameState* State() const { return CtlInstanceFromFrame<IQuestFrameState>(m_frame); }
    // The step indices of the rows, in display order; a completed one with
    // a trailing '*'.
    std::vector<std::string> Rows() {
        std::vector<std::string> rows;
        for (unsigned i = 0; i < State()->GetStepCount(); ++i) {
            std::string entry = "?";
            for (uint32_t s = 0; s < m_content.objects.size(); ++s) {
                if (State()->GetStepDef(i) == &m_content.Def(s))
                    entry = std::to_string(s);
            }
            rows.push_back(entry + (State()->IsStepShownCompleted(i) ? "*" : ""));
        }
        return rows;
    }
    void Notify(const std::function<void(CharClient::IQuestNotify*)>& f) { m_content.quest.Notify(f); }

    CMsnStateTestMaps m_maps;
    COblTestQuestContent m_content;
    COblTestEvents m_events;
    COblFramesTestObjectives m_objectives;
    COblTestSounds m_sounds;
    uint32_t m_frame = 0;
};

}  // namespace

// The goal's description is child 3; five completed and three open steps
// show the last two completed (dimmed to half) and then the three open.
TEST_F(OblQuestFrameTest, TheLastTwoCompletedStepsAndTheOpenOnes) {
    Steps(8, 5);
    for (uint32_t i = 4; i < 8; ++i) {
        m_content.objects[i].objectiveId = 600 + i;
        m_objectives.Add(600 + i);
    }
    Make();
    const uint32_t goal = FrameGetChild(m_frame, QUEST_FRAME_CHILD_GOAL);
    ASSERT_NE(goal, 0u);
    TFArray<char16_t> text;
    CtlInstanceFromFrame<ICtlText>(goal)->GetCodedText(&text);
    EXPECT_EQ(std::u16string(text.Ptr()), Content::ContentTextGet(QUEST_TEST_GOAL_TEXT));
    ASSERT_EQ(State()->GetStepCount(), 5u);
    const bool done[] = {true, true, false, false, false};
    for (unsigned i = 0; i < 5; ++i) {
        EXPECT_EQ(State()->IsStepShownCompleted(i), done[i]) << i;
        const uint32_t row = FrameGetChild(m_frame, State()->GetStepRow(i));
        ASSERT_NE(row, 0u);
        EXPECT_FLOAT_EQ(FrameGetOpacity(row), done[i] ? 0.5f : 1.0f) << i;
        EXPECT_EQ(FrameTestStyles(row, OBL_BULLET_STYLE_MANUAL) != 0, done[i]) << "an open step hosts its objective's row";
    }
    EXPECT_EQ(State()->GetStepRow(0), uint32_t(QUEST_FRAME_CHILD_FIRST_STEP));
}

// Which steps get rows: hidden and no-UI steps none, unrevealed completed
// steps do not count among the last two, a step with an objective hosts
// its row unless it is done.
TEST_F(OblQuestFrameTest, StepRowsFollowTheStepsFlags) {
    struct Case {
        const char* what;
        uint32_t steps, completed;
        std::function<void(COblTestQuestContent&)> setUp;
        std::vector<std::string> rows;
    };
    const Case cases[] = {
        {"one completed, two open", 3, 1, [](COblTestQuestContent&) {}, {"0*", "1", "2"}},
        {"a no-UI open step", 3, 1, [](COblTestQuestContent& c) { c.Def(2).m_Flags = 16; }, {"0*", "1"}},
        {"a suppressed open step", 3, 0, [](COblTestQuestContent& c) { c.objects[1].suppressed = true; },
         {"0", "2"}},
        {"an unrevealed completed step is passed over", 4, 3,
         [](COblTestQuestContent& c) { c.objects[1].unrevealed = true; }, {"0*", "2*", "3"}},
        {"nothing done", 2, 0, [](COblTestQuestContent&) {}, {"0", "1"}},
    };
    for (const Case& c : cases) {
        Steps(c.steps, c.completed);
        c.setUp(m_content);
        Make();
        EXPECT_EQ(Rows(), c.rows) << c.what;
        FrameDestroy(m_frame);
        m_frame = 0;
    }
}

// A completed third step marks its row done with the sound; the oldest
// completed row fades to half and goes, the new one fades to half.
TEST_F(OblQuestFrameTest, CompletingAThirdStepFadesTheOldest) {
    Steps(4, 2);
    Make();
    ASSERT_EQ(State()->GetStepCount(), 4u);
    const uint32_t oldest = FrameGetChild(m_frame, State()->GetStepRow(0));
    const uint32_t third = FrameGetChild(m_frame, State()->GetStepRow(2));
    m_content.objects[2].complete = true;
    m_sounds.played.clear();
    Notify([&](CharClient::IQuestNotify* n) { n->OnStepCompleted(&m_content.quest, &m_content.Def(2)); });
    EXPECT_EQ(m_sounds.played, std::vector<uint32_t>{152});
    ASSERT_EQ(State()->GetStepCount(), 3u);
    EXPECT_TRUE(State()->IsStepShownCompleted(0));
    EXPECT_TRUE(State()->IsStepShownCompleted(1));
    EXPECT_FALSE(State()->IsStepShownCompleted(2));
    EXPECT_EQ(FrameGetChild(m_frame, State()->GetStepRow(1)), third);
    FrameSystemAdvance(0.5f, 0.5f, 0.5f);
    EXPECT_LT(FrameGetOpacity(third), 1.0f);
    EXPECT_GT(FrameGetOpacity(third), 0.5f);
    for (int i = 0; i < 4; ++i)
        FrameSystemAdvance(0.4f, 0.4f, 0.4f);
    EXPECT_FLOAT_EQ(FrameGetOpacity(third), 0.5f);
    EXPECT_FALSE(FrameIsValid(oldest)) << "destroyed after its fade";
    // A no-UI step and a quest that is complete are ignored.
    m_sounds.played.clear();
    m_content.Def(3).m_Flags = 16;
    Notify([&](CharClient::IQuestNotify* n) { n->OnStepCompleted(&m_content.quest, &m_content.Def(3)); });
    m_content.Def(3).m_Flags = 0;
    m_content.quest.complete = true;
    Notify([&](CharClient::IQuestNotify* n) { n->OnStepCompleted(&m_content.quest, &m_content.Def(3)); });
    EXPECT_TRUE(m_sounds.played.empty());
}

// New steps are announced when the frame is told to (a new quest, a new
// goal, a revealed step), except those with flag bit 3.
TEST_F(OblQuestFrameTest, NewStepsAreAnnouncedUnlessFlagged) {
    COblTestNotices notices;
    Steps(3, 0);
    m_content.Def(1).m_Flags = 8;
    Make(0);
    EXPECT_TRUE(notices.notices.empty()) << "not announced at creation without announce";
    FrameDestroy(m_frame);
    Make(1);
    ASSERT_EQ(notices.notices.size(), 2u);
    EXPECT_EQ(notices.notices[0].text, Content::ContentTextGet(QUEST_TEST_STEP_TEXT + 0));
    EXPECT_EQ(notices.notices[1].text, Content::ContentTextGet(QUEST_TEST_STEP_TEXT + 2));
    EXPECT_EQ(notices.notices[0].kind, 9u);
    EXPECT_EQ(notices.notices[0].anchor, 55u);
    EXPECT_EQ(notices.notices[0].color, 0xFFF8C56Eu);
    notices.notices.clear();
    Notify([&](CharClient::IQuestNotify* n) { n->OnActiveGoalChanged(&m_content.quest, nullptr); });
    EXPECT_EQ(notices.notices.size(), 2u) << "the new goal's steps";
}

// A step the server hides loses its row; one revealed gets a row.
TEST_F(OblQuestFrameTest, HiddenAndRevealedSteps) {
    COblTestNotices notices;
    Steps(3, 0);
    m_content.objects[2].unrevealed = true;
    Make();
    EXPECT_EQ(State()->GetStepCount(), 2u);
    m_content.objects[2].unrevealed = false;
    Notify([&](CharClient::IQuestNotify* n) { n->OnStepRevealed(&m_content.quest, &m_content.Def(2)); });
    EXPECT_EQ(State()->GetStepCount(), 3u);
    EXPECT_EQ(notices.notices.size(), 1u);
    Notify([&](CharClient::IQuestNotify* n) { n->OnStepRevealed(&m_content.quest, &m_content.Def(2)); });
    EXPECT_EQ(State()->GetStepCount(), 3u) << "one row per step";
    const uint32_t row = FrameGetChild(m_frame, State()->GetStepRow(0));
    m_content.objects[0].suppressed = true;
    Notify([&](CharClient::IQuestNotify* n) { n->OnStepVisibilityChanged(&m_content.quest, &m_content.Def(0)); });
    EXPECT_EQ(State()->GetStepCount(), 2u);
    EXPECT_FALSE(FrameIsValid(row));
}

// On a public map the entry folds after two minutes without change and
// shows its current step's name; a change or an event notice unfolds it
// and gives it two more minutes. Elsewhere it never folds.
TEST_F(OblQuestFrameTest, OnPublicMapsTheEntryFoldsAfterTwoMinutes) {
    OnMap(MSN_STATE_TEST_MAP_PUBLIC);
    Steps(3, 1);
    Make();
    FrameSystemAdvance(119, 119, 119);
    EXPECT_FALSE(State()->GetFlags() & QUEST_FRAME_FLAG_COLLAPSED);
    FrameSystemAdvance(1.5f, 1.5f, 1.5f);
    EXPECT_TRUE(State()->GetFlags() & QUEST_FRAME_FLAG_COLLAPSED);
    EXPECT_FALSE(FrameIsShown(FrameGetChild(m_frame, QUEST_FRAME_CHILD_GOAL)));
    EXPECT_FALSE(FrameIsShown(FrameGetChild(m_frame, State()->GetStepRow(0))));
    m_events.Tell(&EventClient::IEventBroadcastNotify::OnEventNotice, 5u);
    EXPECT_FALSE(State()->GetFlags() & QUEST_FRAME_FLAG_COLLAPSED);
    EXPECT_TRUE(FrameIsShown(FrameGetChild(m_frame, State()->GetStepRow(0))));
    FrameSystemAdvance(100, 100, 100);
    Notify([&](CharClient::IQuestNotify* n) { n->OnStepRevealed(&m_content.quest, &m_content.Def(2)); });
    FrameSystemAdvance(100, 100, 100);
    EXPECT_FALSE(State()->GetFlags() & QUEST_FRAME_FLAG_COLLAPSED) << "the change restarted the two minutes";
    // The title's click folds and unfolds it.
    FrameNotify(FrameGetChild(m_frame, QUEST_FRAME_CHILD_TITLE), OBL_TITLE_NOTIFY_CLICKED, 0, nullptr);
    EXPECT_TRUE(State()->GetFlags() & QUEST_FRAME_FLAG_COLLAPSED);
    FrameNotify(FrameGetChild(m_frame, QUEST_FRAME_CHILD_TITLE), OBL_TITLE_NOTIFY_CLICKED, 0, nullptr);
    EXPECT_FALSE(State()->GetFlags() & QUEST_FRAME_FLAG_COLLAPSED);
    FrameDestroy(m_frame);
    OnMap(MSN_STATE_TEST_MAP_INSTANCE);
    Make();
    FrameNotify(FrameGetChild(m_frame, QUEST_FRAME_CHILD_TITLE), OBL_TITLE_NOTIFY_CLICKED, 0, nullptr);
    FrameSystemAdvance(130, 130, 130);
    EXPECT_FALSE(State()->GetFlags() & QUEST_FRAME_FLAG_COLLAPSED);
}

// The own quest: a click opens the hero window's story page. Another
// player's quest: the owner's line, no click action, no tool tip.
TEST_F(OblQuestFrameTest, OwnAndOtherPlayersQuests) {
    Steps(2, 0);
    Make();
    EXPECT_FALSE(State()->GetFlags() & QUEST_FRAME_FLAG_OTHER_PLAYER);
    EXPECT_EQ(FrameGetChild(m_frame, QUEST_FRAME_CHILD_OWNER), 0u);
    const FrameRect rect = FrameGetRect(m_frame);
    const Vec2 inside = {rect.x0 + 4, rect.y0 + 4};
    Click(inside);
    Advance();
    EXPECT_EQ(PrefGetValue(PREF_VALUE_HERO_DIALOG_LAST_TAB), 2);
    EXPECT_NE(FrameGetChild(m_frame, QUEST_FRAME_CHILD_TOOL_TIP), 0u);
    FrameDestroy(m_frame);
    PrefSetValue(PREF_VALUE_HERO_DIALOG_LAST_TAB, 0);

    ChCliTest::CChCliTestControlledPlayer local(21);
    Make();
    EXPECT_TRUE(State()->GetFlags() & QUEST_FRAME_FLAG_OTHER_PLAYER);
    EXPECT_NE(FrameGetChild(m_frame, QUEST_FRAME_CHILD_OWNER), 0u);
    Click(inside);
    Advance();
    EXPECT_EQ(PrefGetValue(PREF_VALUE_HERO_DIALOG_LAST_TAB), 0);
    EXPECT_EQ(FrameGetChild(m_frame, QUEST_FRAME_CHILD_TOOL_TIP), 0u);
    FrameDestroy(m_frame);
    m_frame = 0;
}

// A quest that goes before the frame: the frame stops listening and keeps
// its rows; it subscribes to the quest and the event context while it
// lives, and publishes anchor point 9 while visible.
TEST_F(OblQuestFrameTest, TheQuestMayGoFirst) {
    Steps(2, 0);
    Make();
    // The frame and its manual step rows listen to the quest.
    const size_t listening = m_content.quest.notifies.size();
    EXPECT_GE(listening, 1u);
    EXPECT_EQ(m_events.listeners.size(), 1u);
    EXPECT_TRUE(AnchorPointGetFlags(QUEST_FRAME_ANCHOR) & ANCHOR_POINT_FLAG_USABLE);
    auto* frameNotify = dynamic_cast<CharClient::IQuestNotify*>(State());
    ASSERT_NE(frameNotify, nullptr);
    frameNotify->OnQuestDestroyed(&m_content.quest);
    EXPECT_EQ(m_content.quest.notifies.size(), listening - 1);
    EXPECT_EQ(std::count(m_content.quest.notifies.begin(), m_content.quest.notifies.end(), frameNotify), 0);
    EXPECT_EQ(State()->GetStepCount(), 2u);
    FrameShow(m_frame, false);
    Advance();
    EXPECT_FALSE(AnchorPointGetFlags(QUEST_FRAME_ANCHOR) & ANCHOR_POINT_FLAG_USABLE);
    FrameDestroy(m_frame);
    m_frame = 0;
    EXPECT_TRUE(m_events.listeners.empty());
    // A frame made without its record, or without a quest, reports it.
    CAssertCatcher asserts;
    const uint32_t none = FrameCreate(m_parent, 0x30, 0x20005, OblQuestFrameProc, nullptr);
    EXPECT_TRUE(asserts.Saw("msg.createParam"));
    FrameDestroy(none);
    OblQuestFrameParams params = {0, nullptr};
    const uint32_t noQuest = FrameCreate(m_parent, 0x30, 0x20005, OblQuestFrameProc, &params);
    EXPECT_TRUE(asserts.Saw("params.quest"));
    FrameDestroy(noQuest);
}

// Past 100 rows a new row waits unseen; completing a step whose row has a
// successor 100 places on swaps them: after a second the completed row
// fades out and its successor in.
TEST_F(OblQuestFrameTest, PastAHundredRowsACompletedRowGivesWayToItsSuccessor) {
    Steps(101, 0);
    Make();
    ASSERT_EQ(State()->GetStepCount(), 101u);
    const uint32_t first = FrameGetChild(m_frame, State()->GetStepRow(0));
    const uint32_t successor = FrameGetChild(m_frame, State()->GetStepRow(100));
    EXPECT_FLOAT_EQ(FrameGetOpacity(successor), 0.0f);
    EXPECT_FLOAT_EQ(FrameGetOpacity(FrameGetChild(m_frame, State()->GetStepRow(99))), 1.0f);
    m_content.objects[0].complete = true;
    Notify([&](CharClient::IQuestNotify* n) { n->OnStepCompleted(&m_content.quest, &m_content.Def(0)); });
    FrameSystemAdvance(0.5f, 0.5f, 0.5f);
    EXPECT_FLOAT_EQ(FrameGetOpacity(first), 1.0f) << "the swap waits a second";
    for (int i = 0; i < 6; ++i)
        FrameSystemAdvance(0.2f, 0.2f, 0.2f);
    EXPECT_FLOAT_EQ(FrameGetOpacity(first), 0.0f);
    EXPECT_FLOAT_EQ(FrameGetOpacity(successor), 1.0f);
}

// The cursor over the entry or its title lights the story markers on the
// world map that are not excluded and tells the hints; leaving undoes it.
TEST_F(OblQuestFrameTest, TheCursorLightsTheStoryMarkers) {
    CMkrTestMarker story, excluded, other;
    story.quest = excluded.quest = true;
    excluded.hidden = true;
    COblTestMapObject a(&story), b(&excluded), c(&other);
    CHintTestContext hints;
    Steps(2, 0);
    Make();
    const uint32_t title = FrameGetChild(m_frame, QUEST_FRAME_CHILD_TITLE);
    const struct {
        uint32_t now, before, lit;
    } steps[] = {{title, m_parent, 1}, {m_frame, title, 1}, {m_parent, m_frame, 0}};
    for (const auto& step : steps) {
        FramePairMsg change = {step.now, step.before};
        FrameBroadcast(FRAME_MSG_MOUSE_OVER_CHANGED, &change, nullptr);
        EXPECT_EQ(a.Highlight(), step.lit);
        ASSERT_FALSE(hints.calls.empty());
        EXPECT_EQ(hints.calls.back(), "StoryHover " + std::to_string(step.lit));
        EXPECT_EQ(b.Highlight() + c.Highlight(), 0u);
    }
}

// A fade-over timer whose rows are gone (the rows were rebuilt in the
// second it waited) reports it and changes nothing.
TEST_F(OblQuestFrameTest, AFadeOverWithoutItsRowsDoesNothing) {
    Steps(4, 1);
    Make();
    CAssertCatcher asserts;
    FrameSetTimer(m_frame, 2, 0.01f);
    FrameSystemAdvance(0.05f, 0.05f, 0.05f);
    EXPECT_TRUE(asserts.Saw("index < m_count"));
    for (unsigned i = 0; i < State()->GetStepCount(); ++i)
        EXPECT_GT(FrameGetOpacity(FrameGetChild(m_frame, State()->GetStepRow(i))), 0.4f) << i;
}
