// The objective list's title row: its texts by kind, the level colour
// against the controlled character's level as it changes, the listening
// that only a shown level needs, the tool tips by kind and map, clicks, the
// layout and measure, and the create parameter's checks.

#include "Game/Ui/Widgets/ObjectiveList/OblTitle.h"

#include "Game/Char/Cli/ChCliQuestTestUtil.h"
#include "Game/Char/Cli/ChCliTestUtil.h"
#include "Game/Content/ContentClasses.h"
#include "Game/Event/Cli/EvtCliContext.h"
#include "Game/Mission/MsnStateTestUtil.h"
#include "Game/Ui/Widgets/ObjectiveList/OblTestUtil.h"
#include "Tests/AssertCatcher.h"

#include <gtest/gtest.h>

using namespace Ui::ObjectiveList;

namespace {

// Creates real title frames under a test host and checks them from outside, through their child
// frames, shown texts, colours, rectangles, drawn quads and notices. The fixture supplies a
// controlled character of level 10, a public map and one object for each kind that needs one; a
// test adjusts these and then calls MakeTitle, because a row reads its object only while it is
// created. Character level and map can still change afterwards, since the row follows the one and
// looks up the other when the mouse comes over it. Asserts that a test expects, or wants to rule
// out, are counted by a CAssertCatcher.
constexpr uint32_t TITLE_STYLE = OBJECTIVE_LIST_TITLE_STYLE_TITLE | 0x30;
constexpr uint32_t LEVEL_STYLE = OBJECTIVE_LIST_TITLE_STYLE_LEVEL | OBJECTIVE_LIST_TITLE_STYLE_SMALL | 0x30;
// Takes the small style from LEVEL_STYLE, so a title made with it uses text style 3, while one
// made with TITLE_STYLE alone uses 5.
constexpr uint32_t BOTH_STYLE = TITLE_STYLE | LEVEL_STYLE;
constexpr uint32_t TITLE_COLOR = 0xffffc957;

// An event whose name, flags and value a test sets.
class COblTestEvent final : public EventClient::IEvent {
public:
    bool IsStarted() const override { return true; }
    bool IsTopLevel() const override { return true; }
    bool IsDungeonEvent() const override { return false; }
    bool HasDungeonMark() const override { return false; }
    bool IsActive() const override { return true; }
    bool IsFlagged() const override { return false; }
    bool HasFlag04() const override { return flag04; }
    bool HasFlag10() const override { return false; }
    bool IsWatcherEvent() const override { return group; }
    const char16_t* GetName() const override { return name.c_str(); }
    const char16_t* GetStatusText() const override { return nullptr; }
    const char16_t* GetBannerText() const override { return nullptr; }
    uint32_t GetIconFileId() const override { return 0; }
    uint32_t GetObjectiveId(uint32_t) const override { return 0; }
    uint32_t GetObjectiveCount() const override { return 0; }
    // A uint8_t, so an event's level lies between 0 and 255 and never meets the row's clamp for
    // negative levels.
    uint8_t GetValue() const override { return level; }
    uint32_t GetState() const override { return EventClient::EVENT_STATE_ACTIVE; }
    uint32_t GetId() const override { return 7; }

    std::u16string name;
    bool flag04 = false;
    bool group = false;
    uint8_t level = 10;
};

class OblTitleTest : public COblTest {
protected:
    void SetUp() override {
        COblTest::SetUp();
        // The base fixture may skip the test; nothing below is then set up, and TearDown makes the
        // same check before undoing it.
        if (IsSkipped())
            return;
        m_controlled = std::make_unique<ChCliTest::CChCliTestControlledPlayer>(77);
        ASSERT_TRUE(m_controlled->Ready());
        // Level 10 is the yardstick for the colours: the task at 10 starts out plain, and the
        // quest at 11 starts out red.
        SetLevel(10);
        MsnSetMapSource(&m_maps);
        MsCliSetMapId(MSN_STATE_TEST_MAP_PUBLIC);
        m_task.m_Level = 10;
        m_task.m_TextObjective = 1201;
        m_step.m_TextName = 1202;
        m_questDef.m_TextName = 1205;
        m_questDef.m_Level = 11;
        m_quest.questDef = &m_questDef;
    }
    void TearDown() override {
        if (!IsSkipped()) {
            // The rows go first, while the character they listen to still exists, so their
            // destructors can unregister in the ordinary way.
            FrameDestroyChildren(m_host);
            MsCliSetMapId(MSN_STATE_TEST_MAP_NONE);
            // The map source points at a member of this fixture, so it must be cleared before the
            // fixture is destroyed.
            MsnSetMapSource(nullptr);
            // Does nothing if the test has already released the character itself.
            m_controlled.reset();
        }
        COblTest::TearDown();
    }
    // A call made while a row is listening is what drives its OnLevelChanged. It needs
    // m_controlled, so it cannot follow a reset of the character.
    void SetLevel(uint32_t level) {
        m_controlled->Character()->GetCoreStats()->SetBasics(CharClient::CoreStatsBasics{{}, level, level, 1});
    }
    CharClient::CCoreStats* Stats() const { return m_controlled->Character()->GetCoreStats(); }
    // The create parameter lives only for this call, so the row has to take everything it needs
    // from it during creation.
    uint32_t MakeTitle(uint32_t kind, const void* object, uint32_t style = BOTH_STYLE) {
        const OblTitleCreateParams params = {TITLE_COLOR, kind, object};
        return Make(OblTitleFrameProc, &params, style);
    }

    std::unique_ptr<ChCliTest::CChCliTestControlledPlayer> m_controlled;
    COblTestEvent m_event;
    CMsnStateTestMaps m_maps;
    Content::CTaskSubRegionCommonDef m_task;
    Content::CQuestStep m_step;
    Content::CQuestDef m_questDef;
    CharClient::CChCliTestQuest m_quest;
};

}  // namespace

TEST_F(OblTitleTest, TheTitleTextOfEachKind) {
    struct Case {
        uint32_t kind;
        const void* object;
        const char* title;
    };
    const char16_t* literal = TextGetCoded(1203);
    // Quest and step names appear as segment s1 of format 47317, while the task's objective and
    // the literal come out bare. Events have a test of their own below.
    const Case cases[] = {
        {OBL_TITLE_KIND_QUEST, &m_quest, "47317(s1=[1205])"},
        {OBL_TITLE_KIND_QUEST_STEP, &m_step, "47317(s1=[1202])"},
        {OBL_TITLE_KIND_TASK, &m_task, "1201"},
        {OBL_TITLE_KIND_TITLE, literal, "1203"},
    };
    for (const Case& c : cases) {
        const uint32_t title = MakeTitle(c.kind, c.object, TITLE_STYLE);
        const uint32_t text = FrameGetChild(title, OBL_TITLE_CHILD_TITLE);
        EXPECT_EQ(Shown(text), c.title) << c.kind;
        EXPECT_EQ(OblTestTextColor(text), TITLE_COLOR);
        EXPECT_EQ(OblTestTextStyle(text), 5);
        // The quest and the task both have a level, yet none is shown, because TITLE_STYLE lacks
        // the level style.
        EXPECT_EQ(FrameGetChild(title, OBL_TITLE_CHILD_LEVEL), 0u);
        FrameDestroy(title);
    }
    // A quest's level is its definition's.
    const uint32_t quest = MakeTitle(OBL_TITLE_KIND_QUEST, &m_quest, LEVEL_STYLE);
    EXPECT_EQ(ShownChild(quest, OBL_TITLE_CHILD_LEVEL), "47617(n1=11)");
    // Quest level 11 against character level 10 gives the red colour.
    EXPECT_EQ(OblTestTextColor(FrameGetChild(quest, OBL_TITLE_CHILD_LEVEL)), OBL_TITLE_LEVEL_COLOR_ABOVE);
    // The title message replaces the title text.
    const uint32_t title = MakeTitle(OBL_TITLE_KIND_TASK, &m_task);
    const OblTitleTextMsg msg = {TextGetCoded(1204)};
    FrameSendMsg(title, OBL_TITLE_MSG_SET_TEXT, const_cast<OblTitleTextMsg*>(&msg), nullptr);
    EXPECT_EQ(ShownChild(title, OBL_TITLE_CHILD_TITLE), "1204");
}

TEST_F(OblTitleTest, TheLevelIsRedOnlyAboveTheCharacterAndFollowsItsLevel) {
    struct Case {
        int32_t contentLevel;
        uint32_t color;
    };
    // Covers both sides of the comparison and its border: equal levels stay plain, and only 11 >
    // 10 is red.
    const Case cases[] = {{10, OBL_TITLE_LEVEL_COLOR}, {9, OBL_TITLE_LEVEL_COLOR}, {11, OBL_TITLE_LEVEL_COLOR_ABOVE}};
    for (const Case& c : cases) {
        // Has to be set before MakeTitle; a row that already exists keeps the level it was created
        // with.
        m_task.m_Level = c.contentLevel;
        const uint32_t title = MakeTitle(OBL_TITLE_KIND_TASK, &m_task);
        const uint32_t level = FrameGetChild(title, OBL_TITLE_CHILD_LEVEL);
        ASSERT_NE(level, 0u);
        EXPECT_EQ(Shown(level), "47617(n1=" + std::to_string(c.contentLevel) + ")");
        EXPECT_EQ(OblTestTextColor(level), c.color) << c.contentLevel;
        EXPECT_EQ(OblTestTextStyle(level), 3);
        FrameDestroy(title);
    }
    // The character levels up: the same text turns from red to plain.
    m_task.m_Level = 11;
    const uint32_t title = MakeTitle(OBL_TITLE_KIND_TASK, &m_task);
    const uint32_t level = FrameGetChild(title, OBL_TITLE_CHILD_LEVEL);
    EXPECT_EQ(OblTestTextColor(level), OBL_TITLE_LEVEL_COLOR_ABOVE);
    SetLevel(11);
    // The child must still be the same frame: a level change recolours the text and does not
    // create it again.
    EXPECT_EQ(FrameGetChild(title, OBL_TITLE_CHILD_LEVEL), level);
    EXPECT_EQ(OblTestTextColor(level), OBL_TITLE_LEVEL_COLOR);
}

// Content of level 0 shows no level and the row never listens; a destroyed
// row stops listening, so a later level change reaches nothing.
TEST_F(OblTitleTest, OnlyAShownLevelListensToTheCoreStats) {
    m_task.m_Level = 0;
    const uint32_t none = MakeTitle(OBL_TITLE_KIND_TASK, &m_task);
    EXPECT_EQ(FrameGetChild(none, OBL_TITLE_CHILD_LEVEL), 0u);
    // A quest step has no level to show, whatever the style asks for.
    const uint32_t step = MakeTitle(OBL_TITLE_KIND_QUEST_STEP, &m_step);
    EXPECT_EQ(FrameGetChild(step, OBL_TITLE_CHILD_LEVEL), 0u);
    m_task.m_Level = 12;
    const uint32_t shown = MakeTitle(OBL_TITLE_KIND_TASK, &m_task);
    EXPECT_NE(FrameGetChild(shown, OBL_TITLE_CHILD_LEVEL), 0u);
    // From here on a failed assert is counted, so the final 0 covers the change to 12, the
    // destruction of the row and the change to 13.
    CAssertCatcher catcher;
    // Reaches the listening row while it is still alive; the change to 13 comes after it has gone.
    SetLevel(12);
    FrameDestroy(shown);
    SetLevel(13);
    EXPECT_EQ(catcher.Count(), 0u);
}

TEST_F(OblTitleTest, TheRowForgetsCoreStatsThatGoAway) {
    m_task.m_Level = 12;
    const uint32_t title = MakeTitle(OBL_TITLE_KIND_TASK, &m_task);
    CAssertCatcher catcher;
    // The character goes before the row here, the reverse of TearDown. The row must clear its
    // m_character when told, so that its destructor returns without touching the core stats.
    m_controlled.reset();  // the character and its core stats go
    FrameDestroy(title);   // no unsubscribing from what is gone
    EXPECT_EQ(catcher.Count(), 0u);
}

TEST_F(OblTitleTest, ToolTipsByKindAndMap) {
    struct Case {
        uint32_t kind;
        const void* object;
        uint32_t mapId;
        bool tip;
    };
    const char16_t* literal = TextGetCoded(1203);
    // Quests, steps and tasks show a tip on the public map and none on the instance, and the
    // literal title shows none even on the public map.
    const Case cases[] = {
        {OBL_TITLE_KIND_QUEST, &m_quest, MSN_STATE_TEST_MAP_PUBLIC, true},
        {OBL_TITLE_KIND_QUEST, &m_quest, MSN_STATE_TEST_MAP_INSTANCE, false},
        {OBL_TITLE_KIND_QUEST_STEP, &m_step, MSN_STATE_TEST_MAP_PUBLIC, true},
        {OBL_TITLE_KIND_QUEST_STEP, &m_step, MSN_STATE_TEST_MAP_INSTANCE, false},
        {OBL_TITLE_KIND_TASK, &m_task, MSN_STATE_TEST_MAP_PUBLIC, true},
        {OBL_TITLE_KIND_TASK, &m_task, MSN_STATE_TEST_MAP_INSTANCE, false},
        {OBL_TITLE_KIND_TITLE, literal, MSN_STATE_TEST_MAP_PUBLIC, false},
    };
    for (const Case& c : cases) {
        MsCliSetMapId(c.mapId);
        const uint32_t title = MakeTitle(c.kind, c.object);
        // This first message must create no tip, which also shows that the tip found afterwards
        // came from the second one.
        Mouse(title, FRAME_MSG_MOUSE_OVER, 0, false);
        EXPECT_EQ(FrameGetChild(title, OBL_TITLE_CHILD_TOOL_TIP), 0u);
        Mouse(title, FRAME_MSG_MOUSE_OVER, 0);
        EXPECT_EQ(FrameGetChild(title, OBL_TITLE_CHILD_TOOL_TIP) != 0, c.tip) << c.kind << " on " << c.mapId;
        FrameDestroy(title);
    }
}

TEST_F(OblTitleTest, OnlyTheFirstButtonClicks) {
    const uint32_t title = MakeTitle(OBL_TITLE_KIND_TASK, &m_task);
    // Notices carry the child code of the row that sent them, so it is needed for the expected
    // entry below.
    const uint32_t code = FrameGetChildCode(title);
    for (const uint32_t button : {1u, 2u})
        Mouse(title, FRAME_MSG_MOUSE_DOWN, button);
    // Must be checked before button 0 goes down, or a notice from button 1 or 2 could pass for the
    // right one.
    EXPECT_EQ(s_oblTestNotices, std::vector<OblTestNotice>{});
    Mouse(title, FRAME_MSG_MOUSE_DOWN, 0);
    EXPECT_EQ(s_oblTestNotices, (std::vector<OblTestNotice>{{code, OBL_TITLE_NOTIFY_CLICKED}}));
}

// Side by side, the level at the top right and the title left of it with a
// gap, but measured as tall as both texts together.
TEST_F(OblTitleTest, TheLevelSitsAtTheRightAndBothTextsCountInTheHeight) {
    const uint32_t title = MakeTitle(OBL_TITLE_KIND_TASK, &m_task);
    const uint32_t text = FrameGetChild(title, OBL_TITLE_CHILD_TITLE);
    const uint32_t level = FrameGetChild(title, OBL_TITLE_CHILD_LEVEL);
    // A limit of 1000 leaves the title ample room even after the level and the gap are taken off.
    const Vec2 textSize = FrameGetNativeSizeFit(text, {1000, 1000});
    const Vec2 levelSize = FrameGetNativeSizeFit(level, {1000, 1000});
    const Vec2 native = FrameGetNativeSizeFit(title, {1000, 1000});
    // The 10 repeats TITLE_LEVEL_GAP, which is private to the widget's source file, so the two
    // must be changed together.
    EXPECT_EQ(native.x, textSize.x + 10 + levelSize.x);
    EXPECT_EQ(native.y, textSize.y + levelSize.y);
    // The rectangles are read only after this step, once the row has been laid out.
    Advance();
    const FrameRect levelRect = FrameGetRect(level);
    const FrameRect textRect = FrameGetRect(text);
    const FrameRect row = FrameGetRect(title);
    EXPECT_EQ(levelRect.x1, row.x1);
    // y1 is the top edge, so equal values mean that the level touches the top of the row.
    EXPECT_EQ(levelRect.y1, row.y1);
    EXPECT_EQ(textRect.x0, row.x0);
    EXPECT_EQ(textRect.x1, levelRect.x0 - 10);
    EXPECT_EQ(textRect.y1, row.y1);
}

TEST_F(OblTitleTest, TheDecorationPaintsOnlyWithItsStyle) {
    struct Case {
        uint32_t style;
        size_t backdrop, band;
    };
    // The band needs a title and the backdrop a level, each together with the decorated style. The
    // task's level of 10 matters here: at level 0 there would be no level text to back.
    const Case cases[] = {
        {BOTH_STYLE, 0, 0},
        {BOTH_STYLE | OBJECTIVE_LIST_TITLE_STYLE_DECORATED, 1, 1},
        {TITLE_STYLE | OBJECTIVE_LIST_TITLE_STYLE_DECORATED, 0, 1},
        {LEVEL_STYLE | OBJECTIVE_LIST_TITLE_STYLE_DECORATED, 1, 0},
    };
    for (const Case& c : cases) {
        const uint32_t title = MakeTitle(OBL_TITLE_KIND_TASK, &m_task, c.style);
        Paint();
        // The backdrop is drawn with 0 as its last argument and the band with 1, which is how the
        // two counts are told apart.
        EXPECT_EQ(Drawn(title, 0), c.backdrop) << std::hex << c.style;
        EXPECT_EQ(Drawn(title, 1), c.band) << std::hex << c.style;
        FrameDestroy(title);
    }
}

TEST_F(OblTitleTest, ABadCreateParameterIsReported) {
    CAssertCatcher catcher;
    Make(OblTitleFrameProc, nullptr, BOTH_STYLE);
    EXPECT_TRUE(catcher.Saw("msg.createParam"));
    catcher.Clear();
    const OblTitleCreateParams noStyle = {TITLE_COLOR, OBL_TITLE_KIND_TASK, &m_task};
    // With neither text style the row asserts but carries on, and simply creates no text.
    Make(OblTitleFrameProc, &noStyle, 0x30);
    EXPECT_TRUE(catcher.Saw("hasTitle || hasLevel"));
    catcher.Clear();
    // The casts give the list a single element type; an enumerator beside 9u would leave it
    // undeducible. Kind 9 stands for a value outside the known kinds.
    for (const uint32_t kind : {uint32_t(OBL_TITLE_KIND_TASK), uint32_t(OBL_TITLE_KIND_QUEST_STEP), 9u}) {
        const OblTitleCreateParams none = {TITLE_COLOR, kind, nullptr};
        const uint32_t title = Make(OblTitleFrameProc, &none, BOTH_STYLE);
        // Exactly one assert: the missing kind bit is reported, and creation stops before the null
        // object is used.
        EXPECT_EQ(catcher.Count(), 1u) << kind;
        EXPECT_EQ(FrameGetChild(title, OBL_TITLE_CHILD_TITLE), 0u);
        catcher.Clear();
    }
}

// An event's name is formatted, a flagged one differently; a group event's
// name stands as it is, and a group event draws its banner and no level
// text decoration; an event's tool tip shows on any map.
TEST_F(OblTitleTest, EventTitlesTheirToolTipAndTheGroupBanner) {
    struct Case {
        bool flag04, group;
        const char* title;
    };
    const Case cases[] = {
        {false, false, "47317(s1=[1300])"},
        {true, false, "47464(s1=[1300])"},
        {false, true, "1300"},
    };
    // Quests and tasks show no tip on an instance, so a tip here proves that events skip the map
    // check.
    MsCliSetMapId(MSN_STATE_TEST_MAP_INSTANCE);
    m_event.name = TextGetCoded(1300);
    for (const Case& c : cases) {
        m_event.flag04 = c.flag04;
        m_event.group = c.group;
        m_event.level = 12;
        const uint32_t title = MakeTitle(OBL_TITLE_KIND_EVENT, &m_event, BOTH_STYLE);
        EXPECT_EQ(ShownChild(title, OBL_TITLE_CHILD_TITLE), c.title);
        EXPECT_EQ(ShownChild(title, OBL_TITLE_CHILD_LEVEL), "47617(n1=12)");
        // Value 12 against character level 10 is red for each kind of event, the group event
        // included.
        EXPECT_EQ(OblTestTextColor(FrameGetChild(title, OBL_TITLE_CHILD_LEVEL)), OBL_TITLE_LEVEL_COLOR_ABOVE);
        Mouse(title, FRAME_MSG_MOUSE_OVER, 0);
        const uint32_t tip = FrameGetChild(title, OBL_TITLE_CHILD_TOOL_TIP);
        EXPECT_NE(tip, 0u);
        Paint();
        // BOTH_STYLE lacks the decorated style, so no backdrop can be drawn, and a count of 1 must
        // be the banner, which is also drawn with 0 as its last argument.
        EXPECT_EQ(Drawn(title, 0), c.group ? 1u : 0u);
        EXPECT_EQ(Drawn(title, 1), 0u);
        FrameDestroy(title);
    }
}
