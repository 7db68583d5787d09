// The objective rows: what each kind's row shows for its values and when
// it reports completion, the factory's kinds without a row, the timer's
// warnings and fades, the repair bars following the gadget count, the
// counter's passed-on messages and a destroyed objective.

#include "Game/Ui/Widgets/ObjectiveList/OblRow.h"

#include "Engine/Text/Text.h"
#include "Game/Content/ContentClasses.h"
#include "Game/Content/ContentValue.h"
#include "Game/Ui/Controls/CtlProgress.h"
#include "Game/Event/Cli/EvtCliContext.h"
#include "Game/Objective/Cli/ObCliCounter.h"
#include "Game/Ui/Widgets/ObjectiveList/OblInt.h"
#include "Game/Ui/Widgets/ObjectiveList/OblProgress.h"
#include "Game/Ui/Widgets/ObjectiveList/OblRowTestUtil.h"
#include "Game/Ui/Widgets/ObjectiveList/OblTestUtil.h"
#include "Game/Wvw/Cli/WvwCliContext.h"
#include "Tests/AssertCatcher.h"
#include "Tests/LogCatcher.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

using namespace Ui::ObjectiveList;

namespace {

// The child code under which rows are made in m_host. Completion notices carry it as well, so
// Completions can tell a row's reports by it.
constexpr uint32_t ROW_CODE = 5;

// Makes rows through the real factory under the host frame and reads back what they show and which
// notices they send. A test changes the fields of its objective, calls Update where the row should
// follow, and then looks at the row's children.
class OblRowTest : public COblTest {
protected:
    // The base may skip the test, and then the fixture must not touch any row state. The factory
    // logs a kind without a row only once, so that record is dropped here; otherwise the log lines
    // a test sees would depend on the tests run before it.
    void SetUp() override {
        COblTest::SetUp();
        if (!IsSkipped())
            OblRowForgetReports();
    }
    // GoogleTest calls this after a skipped set-up too, hence the same check. Rows a test left
    // behind are destroyed while the host still exists, so before the base's tear-down. By then
    // the test's local objectives are gone, which the rows must bear.
    void TearDown() override {
        if (!IsSkipped()) {
            FrameDestroyChildren(m_host);
            OblRowForgetReports();
        }
        COblTest::TearDown();
    }
    // Answers the new row's frame, or 0 if the kind has no row. The row binds to the objective
    // itself, so later changes to that same object reach it at the next Update.
    uint32_t MakeRow(ObjectiveClient::IObjective& objective, uint32_t barStyle = OBL_BAR_STYLE_EVENT) {
        const uint32_t row = CreateObjectiveRow(m_host, ROW_CODE, &objective, barStyle);
        if (row)
            FrameSetPosAndSize(row, {0, 0}, {300, 80});
        return row;
    }
    // What a display child shows: the progress text's line, or the bar's
    // share as "bar <percent>".
    static std::string Display(uint32_t row, uint32_t code) {
        // The code is that of a display inside the row, not of the bar or text, which are children
        // one level further down.
        const uint32_t child = FrameGetChild(row, code);
        if (!child)
            return "<none>";
        // The bar is looked for first; a display without one is read as a text. Adding 0.5 rounds
        // to the nearest percent, where plain truncation would lose one for a ratio just below its
        // value: 0.75 gives 75.5 and so "bar 75".
        if (const uint32_t bar = FrameGetChild(child, OBL_PROGRESS_CHILD_BAR))
            return "bar " + std::to_string(int(CtlProgressGetRatio(bar) * 100 + 0.5f));
        return ShownChild(child, OBL_PROGRESS_CHILD_TEXT);
    }
    // Counts since the notice list was last cleared. The list is shared by all rows of a test, so
    // a loop over cases must clear it before each row is made.
    size_t Completions() const {
        return size_t(std::count(s_oblTestNotices.begin(), s_oblTestNotices.end(),
                                 OblTestNotice{ROW_CODE, OBJECTIVE_NOTIFY_COMPLETE}));
    }
};

}  // namespace

// Each case makes a fresh row and checks it straight after creation, without an Update or a layout
// pass, so these kinds must fill their display and report completion while they are being made.
TEST_F(OblRowTest, EachKindShowsItsValuesAndReportsCompletion) {
    // Copies: the text pool's buffers are recycled.
    const std::u16string name = TextGetCoded(1001);
    const std::u16string sub = TextGetCoded(1002);
    // The inputs go unchanged into the test objective; what a flag bit or value means depends on
    // the type. The child field is the code of the display to read, which differs between kinds: 0
    // for cull, 1 for kills, 2 for an escort of several.
    struct Case {
        const char* what;
        uint32_t type, flags, value, valueA, valueB, valueC;
        float fraction;
        uint32_t child;
        std::string shown;
        bool complete;
        // False leaves subText null, so the row falls back to a text of its own: plain kills then
        // show text 46248 instead of 1002. The default lets the other cases leave the field out.
        bool ownFormat = true;
    };
    // In an expected text the leading number is the text's id, n1 and n2 the counts, l3 the
    // colour, s1 and s2 nested texts. Inverted kills count what is left: 3 of 5 gives n1=2, and 7
    // of 5 stops at 0 instead of wrapping below it. A fraction shown as text is rounded to
    // percent, so 0.456 gives 46 of 100. Complete texts are white here. A single foe shows its
    // health as a bar instead of a count: 0.6 gives "bar 60", and 0 once it is defeated, unless
    // bit 3 is set.
    const Case cases[] = {
        {"counter", 4, 0, 2, 0, 5, 0, 0.4f, 1, "46922(n1=2,n2=5,l3='#BFD47A',s1=[1001])", false},
        {"counter, no target", 4, 0, 2, 0, 0, 0, 0.0f, 1, "48797(n1=2,n2=0,l3='#BFD47A',s1=[1001])", false},
        {"counter, percent", 4, 1u << 3, 0, 0, 5, 0, 0.456f, 1, "48392(n1=46,n2=100,l3='#BFD47A',s1=[1001])", false},
        {"counter, own format", 4, 1u << 0 | 1u << 1, 2, 0, 5, 0, 0.4f, 1, "1001(n1=2,n2=5,l3='#C5331B')", false},
        {"counter, bar", 4, 1u << 4, 0, 0, 0, 0, 1.0f, 1, "bar 100", true},
        {"counter, reversed bar", 4, 1u << 4 | 1u << 2, 0, 0, 0, 0, 0.25f, 1, "bar 75", false},
        {"kills", 3, 0, 3, 0, 5, 0, 0, 1, "1002(n1=3,n2=5,l3='#BFD47A',s1=[1001])", false},
        {"kills, all", 3, 0, 5, 0, 5, 0, 0, 1, "1002(n1=5,n2=5,l3='#FFFFFF',s1=[1001])", true},
        {"kills, inverted", 3, 1u << 0, 3, 0, 5, 0, 0, 1, "1002(n1=2,n2=5,l3='#C5331B',s1=[1001])", false},
        {"kills, past the target", 3, 1u << 0, 7, 0, 5, 0, 0, 1, "1002(n1=0,n2=5,l3='#C5331B',s1=[1001])", false},
        {"kills, bar without target", 3, 1u << 2, 0, 0, 0, 0, 0, 1, "bar 0", true},
        {"kills, bar of several", 3, 1u << 2, 1, 0, 4, 0, 0, 1, "bar 25", false},
        {"kills, one foe alive", 3, 0, 0, 0, 1, 0, 0.6f, 1, "bar 60", false},
        {"kills, one foe defeated", 3, 0, 1, 0, 1, 0, 0.6f, 1, "bar 0", true},
        {"kills, one foe, no defeat shown", 3, 1u << 3, 1, 0, 1, 0, 0.6f, 1, "bar 60", true},
        {"kills, default format", 3, 0, 3, 0, 5, 0, 0, 1, "46248(n1=3,n2=5,l3='#BFD47A',s1=[1001])", false, false},
        {"kills, inverted, default format", 3, 1u << 0, 3, 0, 5, 0, 0, 1, "48372(n1=2,n2=5,l3='#C5331B',s1=[1001])",
         false, false},
        {"break morale, default format", 0, 0, 40, 0, 0, 0, 0, 0, "47834(n1=40,n2=100,l3='#BFD47A',s1=[1001])", false,
         false},
        {"interact", 12, 0, 1, 1, 3, 0, 0, 1, "46922(n1=1,n2=3,l3='#BFD47A',s1=[1001])", false},
        {"interact, no target", 12, 0, 0, 0, 0, 0, 0, 1, "48797(n1=0,n2=0,l3='#FFFFFF',s1=[1001])", true},
        {"cull", 5, 0, 2, 0, 8, 0, 0.25f, 0, "47096(n1=2,n2=8,l3='#BFD47A',s1=[1001])", false},
        {"cull, bar", 5, 1u << 1, 0, 0, 0, 0, 0.25f, 0, "bar 75", false},
        {"cull, bar, none left", 5, 1u << 1, 0, 0, 0, 0, 0.0f, 0, "bar 100", true},
        {"break morale", 0, 0, 40, 0, 0, 0, 0, 0, "1002(n1=40,n2=100,l3='#BFD47A',s1=[1001])", false},
        {"break morale, bar", 0, 1u << 1, 40, 0, 0, 0, 0, 0, "bar 40", false},
        {"break morale, broken", 0, 1u << 1, 0, 0, 0, 0, 0, 0, "bar 0", true},
        {"intimidate scaled", 14, 0, 0, 0, 0, 0, 0.5f, 0, "1002(n1=50,n2=100,l3='#BFD47A',s1=[1001])", false},
        {"tripwire", 19, 0, 2, 0, 2, 0, 0, 1, "46263(n1=2,n2=2,l3='#FFFFFF',s1=[1002],s2=[1001])", true},
        {"intimidate several, inverted", 13, 1u << 0, 1, 0, 3, 0, 0, 1,
         "1001(n1=2,n2=3,l3='#C5331B',s1=[1002])", false},
        {"intimidate one", 13, 0, 0, 0, 1, 0, 0.3f, 1, "bar 30", false},
        {"escort several", 10, 0, 1, 0, 3, 0, 0, 2, "1002(n1=2,n2=3,l3='#C5331B',s1=[1001])", false},
        {"escort one", 10, 1u << 0, 0, 0, 1, 0, 0.8f, 0, "bar 80", false},
        {"destroy gadgets", 8, 0, 1, 0, 1, 3, 0, 0, "1001(n1=1,n2=3,l3='#BFD47A',s1=[1002])", false},
        {"defend a gadget", 6, 0, 0, 0, 0, 1, 0.5f, 0, "bar 50", false},
    };
    // The cull bar runs against its fraction, which is the share still left: 0.25 gives "bar 75",
    // and 0 gives "bar 100" and completion.
    for (const Case& c : cases) {
        COblTestObjective objective(c.type);
        objective.text = name.c_str();
        // The objective keeps bare pointers to the texts, so name and sub have to outlive every
        // row of the loop.
        objective.subText = c.ownFormat ? sub.c_str() : nullptr;
        objective.flags = c.flags;
        objective.value = c.value;
        objective.valueA = c.valueA;
        objective.valueB = c.valueB;
        objective.valueC = c.valueC;
        objective.fraction = c.fraction;
        // Has to come before MakeRow, since the row may report completion during creation; a
        // notice left from an earlier case would make this one look complete.
        s_oblTestNotices.clear();
        // Set up before the row is made so that assertions raised during creation are caught too.
        CAssertCatcher catcher;
        const uint32_t row = MakeRow(objective);
        ASSERT_NE(row, 0u) << c.what;
        EXPECT_EQ(Display(row, c.child), c.shown) << c.what;
        EXPECT_EQ(Completions() != 0, c.complete) << c.what;
        // Comparing the texts instead of a count makes a failure print which assertion fired.
        EXPECT_EQ(catcher.Texts(), std::vector<std::string>{}) << c.what;
        // The row goes before its objective, which ends with the loop body, and frees ROW_CODE for
        // the next case.
        FrameDestroy(row);
    }
}

// Every update of a complete objective reports it again; updates reach
// the row until its objective goes, and then the row keeps its content.
TEST_F(OblRowTest, CompletionIsReportedOnEveryUpdateWhileBound) {
    // Held by pointer so that the test can end the objective while the row lives on.
    auto objective = std::make_unique<COblTestObjective>(12);
    const std::u16string name = TextGetCoded(1001);
    // With 3 of 3 the objective is complete from the start, so creation alone gives the first
    // report; the two updates below bring the count to 3.
    objective->valueA = 3;
    objective->valueB = 3;
    objective->text = name.c_str();
    const uint32_t row = MakeRow(*objective);
    EXPECT_EQ(Completions(), 1u);
    objective->Update();
    objective->Update();
    EXPECT_EQ(Completions(), 3u);
    const std::string shown = Display(row, OBL_ROW_CHILD_1);
    // The objective's end must neither clear the display nor send another report.
    objective.reset();
    EXPECT_EQ(Display(row, OBL_ROW_CHILD_1), shown);
    EXPECT_EQ(Completions(), 3u);
}

// Kinds 15 and 16 (and kinds past the table) make no child: one error line
// per kind, however often they come.
TEST_F(OblRowTest, KindsWithoutARowMakeNoChild) {
    CLogCatcher log;
    CAssertCatcher catcher;
    // 15 and 16 come twice, so six attempts give four log lines, in the order of first appearance.
    // 23 is the first kind past the table, and 0xffffffff shows that the bound also holds for the
    // largest value.
    for (const uint32_t kind : {15u, 16u, 15u, 23u, 16u, 0xffffffffu}) {
        COblTestObjective objective(kind);
        EXPECT_EQ(CreateObjectiveRow(m_host, ROW_CODE, &objective, OBL_BAR_STYLE_QUEST), 0u) << kind;
        EXPECT_EQ(FrameGetChild(m_host, ROW_CODE), 0u) << kind;
        // The factory refuses the kind before anything subscribes to the objective.
        EXPECT_TRUE(objective.listeners.empty());
    }
    EXPECT_EQ(log.Texts(LOG_SEVERITY_ERROR),
              (std::vector<std::u16string>{u"CreateObjectiveRow: objective kind 15 has no row",
                                           u"CreateObjectiveRow: objective kind 16 has no row",
                                           u"CreateObjectiveRow: objective kind 23 has no row",
                                           u"CreateObjectiveRow: objective kind 4294967295 has no row"}));
    // An unknown kind is an error line in the log, not an assertion.
    EXPECT_EQ(catcher.Count(), 0u);
    // Within the table, 15 and 16 must be the only gaps; a new kind added without a procedure
    // fails here.
    for (uint32_t kind = 0; kind < OBL_ROW_KINDS; ++kind) {
        const bool none = kind == 15 || kind == 16;
        EXPECT_EQ(OblRowProcForKind(kind) == nullptr, none) << kind;
    }
}

TEST_F(OblRowTest, TheCounterPassesUserMessagesToItsDisplay) {
    COblTestObjective bar(4);
    bar.flags = 1u << 4;
    const uint32_t barRow = MakeRow(bar);
    // The message goes to the row, but its effect, the attention child, appears inside the display
    // two levels down, which proves that it was passed on.
    FrameSendMsg(barRow, OBL_PROGRESS_BAR_MSG_ATTENTION, nullptr, nullptr);
    EXPECT_NE(FrameGetChild(FrameGetChild(barRow, OBL_ROW_CHILD_1), OBL_PROGRESS_CHILD_ATTENTION), 0u);
    FrameDestroy(barRow);
    COblTestObjective text(4);
    const uint32_t textRow = MakeRow(text);
    CAssertCatcher catcher;
    // The null parameter is deliberate: the text display asserts on "data", and that assertion
    // shows that the message arrived there.
    FrameSendMsg(textRow, OBL_PROGRESS_TEXT_MSG_SET, nullptr, nullptr);
    EXPECT_EQ(catcher.Texts(), std::vector<std::string>{"data"});
    FrameDestroy(textRow);
    // Other rows ignore user messages.
    COblTestObjective cull(5);
    // The bar style gives this row a display that would react to the message, so a missing
    // attention child means that the row did not pass it on.
    cull.flags = 1u << 1;
    const uint32_t cullRow = MakeRow(cull);
    // Drops the "data" assertion provoked above, so that the count below covers the cull row
    // alone.
    catcher.Clear();
    FrameSendMsg(cullRow, OBL_PROGRESS_BAR_MSG_ATTENTION, nullptr, nullptr);
    EXPECT_EQ(FrameGetChild(FrameGetChild(cullRow, OBL_ROW_CHILD_0), OBL_PROGRESS_CHILD_ATTENTION), 0u);
    EXPECT_EQ(catcher.Count(), 0u);
}

// From 4 gadgets to 2 the bars of codes 3 and 2 go; back to 3 a bar of
// code 2 comes again. Bars stack 5 apart; a full bar turns green.
TEST_F(OblRowTest, RepairBarsFollowTheGadgetCount) {
    COblTestObjective objective(17);
    std::vector<std::u16string> names;
    // All names are added before any pointer into them is taken, because a growing vector moves
    // its strings and would leave earlier pointers dangling. The fifth is for the gadget added
    // later.
    for (uint32_t i = 0; i < 5; ++i)
        names.push_back(TextGetCoded(1001 + i));
    // The shares are 0.25, 0.5, 0.75 and 1, so the last bar, of code 3, is full.
    for (uint32_t i = 0; i < 4; ++i)
        objective.gadgets.push_back({10 + i, names[i].c_str(), 0.25f * float(i + 1)});
    const uint32_t row = MakeRow(objective);
    for (uint32_t code = 0; code < 4; ++code)
        EXPECT_NE(FrameGetChild(row, code), 0u) << code;
    EXPECT_EQ(Display(row, 3), "bar 100");
    const uint32_t first = FrameGetChild(row, 0);
    objective.gadgets.resize(2);
    objective.Update();
    // The same frame must survive the update: bars that are still needed are kept, not rebuilt.
    EXPECT_EQ(FrameGetChild(row, 0), first);
    EXPECT_NE(FrameGetChild(row, 1), 0u);
    EXPECT_EQ(FrameGetChild(row, 2), 0u);
    EXPECT_EQ(FrameGetChild(row, 3), 0u);
    // Bars take their code from the gadget's position, not its id: gadget 20 is third in the list
    // and gets code 2.
    objective.gadgets.push_back({20, names[4].c_str(), 0.5f});
    objective.Update();
    EXPECT_NE(FrameGetChild(row, 2), 0u);
    EXPECT_EQ(Display(row, 2), "bar 50");
    const float barHeight = FrameGetNativeSizeFit(FrameGetChild(row, 0), {300, 300}).y;
    // The 5 follows every bar, the last one included, so three bars take 3 * (height + 5), not two
    // gaps.
    EXPECT_EQ(FrameGetNativeSizeFit(row, {300, 300}).y, 3 * (barHeight + 5));
    objective.gadgets.clear();
    objective.Update();
    // With no gadgets the row asks for no height at all.
    EXPECT_EQ(FrameGetNativeSizeFit(row, {300, 300}).y, 0.0f);
}

namespace {

// Drives the timer row by delivering its messages directly, so the tests need no real clock and
// can step to exact moments.
class OblTimerRowTest : public OblRowTest {
protected:
    // Only prompts the row to look again; the time it shows comes from the objective, which the
    // test sets first.
    void Tick(uint32_t row) {
        FrameTimerMsg timer{0, 0.1f};
        FrameDeliver(FrameIdGet(row), FRAME_MSG_TIMER, &timer, nullptr);
    }
    // Moves the colour fade on by the given seconds without a timer message, so neither the time
    // shown nor the sounds change.
    void Fade(uint32_t row, float seconds) {
        FrameAdvanceMsg advance{seconds, seconds, seconds};
        FrameDeliver(FrameIdGet(row), FRAME_MSG_ADVANCE, &advance, nullptr);
    }
    static uint32_t Color(uint32_t row) { return OblTestTextColor(FrameGetChild(row, OBL_ROW_CHILD_0)); }
};

}  // namespace

// The tick sounds at 4:00, 3:00, 2:00, 1:00 and from 0:15 down; with 600 s
// in all every second from 1:00 down also flashes. A flash fades within a
// third of a second.
TEST_F(OblTimerRowTest, WarningsSoundAndFlashAndFade) {
    COblTestObjective objective(18);
    // Both in milliseconds: value is the whole time, valueA the time left. 600000 shows as 10:00.
    objective.value = 600000;
    objective.valueA = 600000;
    const uint32_t row = MakeRow(objective);
    EXPECT_EQ(ShownChild(row, OBL_ROW_CHILD_0), "48017(l3='#BFD47A',l1='10:00')");
    struct Step {
        uint32_t seconds;
        bool sound, flash;
    };
    // The pairs sit on either side of a limit: 241 is quiet and 240 warns, 61 is quiet and 60
    // warns, 16 only flashes and 15 sounds too. 59 flashes without a sound, as it is neither a
    // full minute nor within the last fifteen seconds.
    const Step steps[] = {
        {300, false, false}, {241, false, false}, {240, true, true},  {239, false, false}, {180, true, true},
        {120, true, true},   {61, false, false},  {60, true, true},   {59, false, true},   {16, false, true},
        {15, true, true},    {1, true, true},     {0, true, true},
    };
    for (const Step& s : steps) {
        // The extra half second checks that the row rounds down: 240500 ms counts as second 240
        // and must give the 4:00 warning.
        objective.valueA = s.seconds * 1000 + 500;
        Tick(row);
        // Sounds must answer only what was played since it was last asked, or the empty list
        // expected after the second tick would still hold this one.
        EXPECT_EQ(Sounds(), s.sound ? std::vector<uint32_t>{136} : std::vector<uint32_t>{}) << s.seconds;
        EXPECT_EQ(Color(row), s.flash ? 0xffff0000u : OBL_WHITE) << s.seconds;
        // The same second again changes nothing.
        Tick(row);
        EXPECT_EQ(Sounds(), std::vector<uint32_t>{}) << s.seconds;
        // After 0.2 s a flash must still be visible; 0.14 s more makes 0.34 s, just over the third
        // of a second, and the text must be white again. That also gives the next step a clean
        // start.
        Fade(row, 0.2f);
        if (s.flash) {
            EXPECT_NE(Color(row), OBL_WHITE) << s.seconds;
        }
        Fade(row, 0.14f);
        EXPECT_EQ(Color(row), OBL_WHITE) << s.seconds;
    }
    EXPECT_EQ(ShownChild(row, OBL_ROW_CHILD_0), "48017(l3='#BFD47A',l1='0:00')");
}

TEST_F(OblTimerRowTest, ALabelledOrFailingTimerAndOneWhoseObjectiveWent) {
    auto objective = std::make_unique<COblTestObjective>(18);
    objective->value = 100000;
    objective->valueA = 95000;
    // Flag 1 marks the failing timer, which takes another text and the red colour. 95000 ms left
    // is 1:35.
    objective->flags = 1;
    const uint32_t failing = MakeRow(*objective);
    EXPECT_EQ(ShownChild(failing, OBL_ROW_CHILD_0), "47639(l3='#C5331B',l1='1:35')");
    FrameDestroy(failing);
    objective->flags = 0;
    const std::u16string label = TextGetCoded(1001);
    // With a text of its own the objective's label becomes the outer text, and the time is nested
    // in it as s1.
    objective->text = label.c_str();
    const uint32_t row = MakeRow(*objective);
    EXPECT_EQ(ShownChild(row, OBL_ROW_CHILD_0), "1001(s1=[47773(l1='#BFD47A',l2='1:35')])");
    // Without its objective the timer shows 0:00 at its next tick.
    objective.reset();
    Tick(row);
    EXPECT_EQ(ShownChild(row, OBL_ROW_CHILD_0), "1001(s1=[47773(l1='#BFD47A',l2='0:00')])");
}

// An upgrade shows its supply, then its build; a tier without supply cost
// counts as supplied; a level without a tier is logged and changes nothing.
TEST_F(OblRowTest, UpgradesShowSupplyThenBuild) {
    // The first tier costs 100 supply and takes 60 s to build; the second costs nothing and takes
    // no time.
    Content::CWvwObjectiveUpgradeInfo tiers[2] = {};
    tiers[0].m_TextName = 1501;
    tiers[0].m_SupplyCost = 100;
    tiers[0].m_BuildTime = Content::Time64FromValue(60000);
    tiers[1].m_TextName = 1502;
    tiers[1].m_SupplyCost = 0;
    tiers[1].m_BuildTime = Content::Time64FromValue(0);
    const void* tierPointers[2] = {&tiers[0], &tiers[1]};
    Content::CWvwObjectiveUpgradeLineDef line;
    // The definition's array borrows the local pointer table, so it is emptied again at the end of
    // the test, before that table goes out of scope.
    line.m_WvwObjectiveUpgradeInfo.m_data = tierPointers;
    line.m_WvwObjectiveUpgradeInfo.m_count = 2;
    line.m_WvwObjectiveUpgradeInfo.m_capacity = 2;
    // The level counts from 1, so level 1 is tiers[0]. needed is the supply still missing and
    // timeLeft the build time left in milliseconds.
    struct Case {
        const char* what;
        uint32_t level, needed, timeLeft;
        std::string shown;
        bool complete;
    };
    // Supply shows what has arrived: 100 - 70 = 30 of 100. Once nothing is missing the build shows
    // its elapsed share: 60000 - 30000 of 60000 ms is 50 of 100. The second tier needs no supply,
    // so its 0 of 0 is complete at once.
    const Case cases[] = {
        {"supplying", 1, 70, 0, "49668(n1=30,n2=100,l3='#BFD47A',s1=[1501])", false},
        {"building", 1, 0, 30000, "174716(n1=50,n2=100,l3='#BFD47A',s1=[1501])", false},
        {"built", 1, 0, 0, "174716(n1=100,n2=100,l3='#FFFFFF',s1=[1501])", true},
        {"nothing to supply", 2, 0, 0, "49668(n1=0,n2=0,l3='#FFFFFF',s1=[1502])", true},
    };
    for (const Case& c : cases) {
        COblTestObjective objective(22);
        objective.line = &line;
        objective.valueB = c.level;
        objective.valueA = c.needed;
        objective.valueC = c.timeLeft;
        s_oblTestNotices.clear();
        const uint32_t row = MakeRow(objective);
        Advance();  // the first update comes with the layout
        EXPECT_EQ(Display(row, OBL_ROW_CHILD_0), c.shown) << c.what;
        EXPECT_EQ(Completions() != 0, c.complete) << c.what;
        FrameDestroy(row);
    }
    COblTestObjective beyond(22);
    beyond.line = &line;
    // One past the two tiers: the lookup must stop at the array's count, log one debug line and
    // leave the display empty.
    beyond.valueB = 3;
    CLogCatcher log;
    const uint32_t row = MakeRow(beyond);
    Advance();
    EXPECT_EQ(Display(row, OBL_ROW_CHILD_0), "");
    EXPECT_EQ(log.Texts(LOG_SEVERITY_DEBUG).size(), 1u);
    // The rows made above no longer need the tiers, and the line must not be left pointing at the
    // local table.
    line.m_WvwObjectiveUpgradeInfo.m_data = nullptr;
    line.m_WvwObjectiveUpgradeInfo.m_count = 0;
}

// The bar shows the way toward the player's team: with capturers of
// another team the share itself, with none the rest (inverted, the other
// way); a full bar is complete.
TEST_F(OblRowTest, CapturePointsShowTheWayTowardThePlayersTeam) {
    Content::CTeamDef ours, theirs;
    // capturer becomes teamA, which is the capturing team when bit 0 is set and the owner
    // otherwise. Bit 3 inverts the bar.
    struct Case {
        const char* what;
        const Content::ITeamDef* capturer;
        uint32_t flags;
        float ratio;
        std::string shown;
        bool complete;
    };
    // With a ratio of 0.25, capturers of the other team show 25 and our own 1 - 0.25, so 75.
    // Without capturers the sides swap: 25 if we own the point, 75 if they do. Inverting turns the
    // first case's 25 into 75. At ratio 0 our capture gives the full bar and completion.
    const Case cases[] = {
        {"their capturers", &theirs, 1u << 0, 0.25f, "bar 25", false},
        {"ours capturing", &ours, 1u << 0, 0.25f, "bar 75", false},
        {"nobody, ours owned", &ours, 0, 0.25f, "bar 25", false},
        {"nobody, theirs owned", &theirs, 0, 0.25f, "bar 75", false},
        {"inverted", &theirs, 1u << 0 | 1u << 3, 0.25f, "bar 75", false},
        {"captured", &ours, 1u << 0, 0.0f, "bar 100", true},
    };
    for (const Case& c : cases) {
        COblTestObjective objective(1);
        objective.teamA = c.capturer;
        objective.targetTeam = &ours;
        objective.flags = c.flags;
        objective.fraction = c.ratio;
        s_oblTestNotices.clear();
        const uint32_t row = MakeRow(objective);
        EXPECT_EQ(Display(row, OBL_ROW_CHILD_1), c.shown) << c.what;
        EXPECT_EQ(Completions() != 0, c.complete) << c.what;
        FrameDestroy(row);
    }
}

// White until the last minute, then red on the odd seconds and back: the
// colour of 31 s left is red, of 61 s white. The reset clock is the
// match's: the countdown goes on after its objective went.
TEST_F(OblRowTest, TheOrbResetCountdownPulsesInItsLastMinute) {
    auto objective = std::make_unique<COblTestObjective>(21);
    const uint32_t row = MakeRow(*objective);
    const uint32_t text = FrameGetChild(row, OBL_ROW_CHILD_0);
    ASSERT_NE(text, 0u);
    // The row reads the clock only when its timer message comes, so each change of the reset time
    // below needs a tick before the check.
    const auto tick = [row] {
        FrameTimerMsg timer{0, 0.1f};
        FrameDeliver(FrameIdGet(row), FRAME_MSG_TIMER, &timer, nullptr);
    };
    // 61500 ms rounds down to 1:01, the last second of the check above the minute, so the text
    // must still be white.
    WvwSetOrbResetMs(61500);
    tick();
    EXPECT_EQ(OblTestTextColor(text), OBL_WHITE);
    EXPECT_EQ(Shown(text), "192867(l1='1:01')");
    // Gone before the odd second is set: the colour below can only turn red if the row reads the
    // match's clock and not the objective.
    objective.reset();
    WvwSetOrbResetMs(31000);
    tick();
    const uint32_t red = OblTestTextColor(text);
    // Red has to be full and green nearly gone; the exact shade is left open, so a small change of
    // the pulse does not break the test.
    EXPECT_EQ(red >> 16 & 0xff, 0xffu);
    EXPECT_LT(red >> 8 & 0xff, 0x10u);
    WvwSetOrbResetMs(0);
    tick();
    EXPECT_EQ(Shown(text), "192867(l1='0:00')");
}

// Counted items: the share of the required count and the held count; once
// all are held the row is complete and its timer shows the time left in
// the objective's format.
TEST_F(OblRowTest, CollectedItemsCountAndThenShowTheirTime) {
    Content::CItemDef item;
    item.m_TextName = 1601;
    const std::u16string format = TextGetCoded(1602);
    COblTestObjective objective(2);
    objective.item = &item;
    objective.text = format.c_str();
    objective.valueB = 4;  // required
    objective.valueA = 3;  // held
    // The share is taken of the required count: 0.5 of 4 gives 2 of 4. The 3 held items are a
    // separate number on their own line.
    objective.fraction = 0.5f;
    objective.valueC = 95000;
    const uint32_t row = MakeRow(objective);
    EXPECT_EQ(Display(row, OBL_ROW_CHILD_2), "47250(n1=2,n2=4,l3='#BFD47A',s1=[1601])");
    EXPECT_EQ(Display(row, OBL_ROW_CHILD_0), "48787(n1=3,n2=0,l3='#BFD47A',s1=[1601])");
    EXPECT_EQ(FrameGetChild(row, OBL_ROW_CHILD_1), 0u);
    EXPECT_EQ(Completions(), 0u);
    // Completion follows the share, not the held count, which stays at 3.
    objective.fraction = 1.0f;
    objective.Update();
    EXPECT_EQ(Display(row, OBL_ROW_CHILD_2), "47250(n1=4,n2=4,l3='#FFFFFF',s1=[1601])");
    EXPECT_EQ(Completions(), 1u);
    // The time text changes only with the second shown.
    FrameTimerMsg timer{0, 0.1f};
    FrameDeliver(FrameIdGet(row), FRAME_MSG_TIMER, &timer, nullptr);
    // The time left is still the 95000 ms the row was made with, so this tick has no new second to
    // show and writes nothing.
    EXPECT_EQ(ShownChild(row, OBL_ROW_CHILD_3), "");
    objective.valueC = 94000;
    FrameDeliver(FrameIdGet(row), FRAME_MSG_TIMER, &timer, nullptr);
    EXPECT_EQ(ShownChild(row, OBL_ROW_CHILD_3), "1602(l1='1:34')");
    // The count line leaves room for the item's square.
    const uint32_t count = FrameGetChild(row, OBL_ROW_CHILD_2);
    const Vec2 line = FrameGetNativeSizeFit(count, {300, 300});
    // The square is as high as the line, so the row needs the text's width, a gap of 5 and the
    // line's height once more.
    EXPECT_GE(FrameGetNativeSizeFit(row, {300, 300}).x, line.x + 5 + line.y);
    // Without an item definition the row reports it and keeps its lines.
    objective.item = nullptr;
    objective.valueA = 1;
    CAssertCatcher catcher;
    objective.Update();
    EXPECT_TRUE(catcher.Saw("item"));
    EXPECT_EQ(Display(row, OBL_ROW_CHILD_0), "48787(n1=3,n2=0,l3='#BFD47A',s1=[1601])");
}

// With the objective model's own counter: its setters reach the row, the
// row reports completion at the target, and the counter's end unbinds the
// row, which keeps its line.
TEST_F(OblRowTest, TheModelsCounterDrivesItsRow) {
    const std::u16string name = TextGetCoded(1001);
    // Starts at 0 of 3. The counter is ended through Destroy below and not deleted by the test.
    auto* counter = new ObjectiveClient::CObjectiveCounter(7, name.c_str(), 0, 3, 0, 0);
    const uint32_t row = MakeRow(*counter);
    EXPECT_EQ(Display(row, OBL_ROW_CHILD_1), "46922(n1=0,n2=3,l3='#BFD47A',s1=[1001])");
    // The setter itself notifies the row, so no Update call is needed here.
    counter->SetCount(2);
    EXPECT_EQ(Display(row, OBL_ROW_CHILD_1), "46922(n1=2,n2=3,l3='#BFD47A',s1=[1001])");
    EXPECT_EQ(Completions(), 0u);
    counter->SetCount(3);
    EXPECT_EQ(Completions(), 1u);
    CAssertCatcher catcher;
    // The row must unbind without an assertion. The counter may not be used after this call; only
    // the row is read.
    counter->Destroy();
    EXPECT_EQ(catcher.Count(), 0u);
    EXPECT_EQ(Display(row, OBL_ROW_CHILD_1), "46922(n1=3,n2=3,l3='#FFFFFF',s1=[1001])");
}

namespace {

// Events of the event context a test sets: whether each is joined and its
// state; the row's subscription as the context sees it.
class COblRowTestEvents final : public EventClient::IContext {
public:
    // The row's choice turns on id, joined and state; the other answers are neutral fillers that
    // the interface demands.
    struct Event final : EventClient::IEvent {
        bool IsStarted() const override { return true; }
        bool IsTopLevel() const override { return false; }
        bool IsDungeonEvent() const override { return false; }
        bool HasDungeonMark() const override { return false; }
        // What the tests call joined reaches the row through this method.
        bool IsActive() const override { return joined; }
        bool IsFlagged() const override { return false; }
        bool HasFlag04() const override { return false; }
        bool HasFlag10() const override { return false; }
        bool IsWatcherEvent() const override { return false; }
        const char16_t* GetName() const override { return u""; }
        const char16_t* GetStatusText() const override { return nullptr; }
        const char16_t* GetBannerText() const override { return nullptr; }
        uint32_t GetIconFileId() const override { return 0; }
        uint32_t GetObjectiveId(uint32_t) const override { return 0; }
        uint32_t GetObjectiveCount() const override { return 0; }
        uint8_t GetValue() const override { return 0; }
        uint32_t GetState() const override { return state; }
        uint32_t GetId() const override { return id; }
        uint32_t id = 0;
        bool joined = false;
        uint32_t state = 0;
    };
    // The cursor is an index that the caller starts at 0; each call moves it on by one, and null
    // marks the end.
    EventClient::IEvent* EnumEvents(uint32_t* cursor) override {
        return *cursor < events.size() ? &events[(*cursor)++] : nullptr;
    }
    // Null for an unknown id, as with key 8 in the test below. The pointer leads into the events
    // vector, so that must not be resized while a row may hold one.
    EventClient::IEvent* GetEvent(uint32_t eventId) override {
        for (Event& event : events)
            if (event.id == eventId)
                return &event;
        return nullptr;
    }
    const TFArray<EventClient::IEvent*>* GetWatchingEvents(uint32_t) override { return nullptr; }
    // Only tells the listeners and does not empty the list itself, so a shorter list afterwards
    // proves that the row took itself out.
    void Clear() override {
        TestNotifyEach(listeners, [](EventClient::IEventBroadcastNotify* notify) { notify->OnEventContextCleared(); });
    }
    void AddNotify(EventClient::IEventBroadcastNotify* notify) override { listeners.push_back(notify); }
    void RemoveNotify(EventClient::IEventBroadcastNotify* notify) override {
        listeners.erase(std::remove(listeners.begin(), listeners.end(), notify), listeners.end());
    }
    void SetEventState(uint32_t, uint32_t) override {}
    const char16_t* GetDungeonText() override { return nullptr; }
    // Sends one broadcast of the caller's choice to the listeners. It changes no event, so a test
    // sets the new state first.
    template <class F>
    void Tell(F f) {
        TestNotifyEach(listeners, f);
    }

    std::vector<Event> events;
    // Not owned; a row that fails to remove itself would stay here and show up in the counts the
    // test compares.
    std::vector<EventClient::IEventBroadcastNotify*> listeners;
};

}  // namespace

// The events of the objective the player takes part in (joined, or in
// state 2) get nested event frames under their keys; the frames follow
// the events' broadcasts; the row leaves the context when it is cleared.
TEST_F(OblRowTest, EventStatusRowsNestTheEventsThePlayerTakesPartIn) {
    COblRowTestEvents context;
    // Sized once, before the context is set, so that pointers to the events stay valid through the
    // test.
    context.events.resize(3);
    context.events[0].id = 5;
    context.events[0].joined = true;
    context.events[1].id = 6;
    context.events[2].id = 7;
    // Event 7 is not joined and gets its frame through its state alone, while event 6 meets
    // neither condition.
    context.events[2].state = EventClient::EVENT_STATE_ACTIVE;
    // Set before the first row is made, since the row subscribes to the context and looks up its
    // events during creation.
    EvtCliContextSet(&context);
    {
        COblTestObjective objective(11);
        objective.eventKeys = {5, 6, 7, 8};  // 8 is no event the context knows
        const size_t before = context.listeners.size();
        const uint32_t row = MakeRow(objective);
        ASSERT_NE(row, 0u);
        EXPECT_NE(FrameGetChild(row, 5), 0u);
        EXPECT_EQ(FrameGetChild(row, 6), 0u);
        EXPECT_NE(FrameGetChild(row, 7), 0u);
        EXPECT_EQ(FrameGetChild(row, 8), 0u);
        const uint32_t first = FrameGetChild(row, 5);
        context.events[1].joined = true;
        context.events[0].joined = false;
        // The broadcast names event 6 alone, yet the frame of event 5 must go as well: the row
        // checks all its events again, not just the one named.
        context.Tell([](EventClient::IEventBroadcastNotify* notify) { notify->OnEventActivated(6); });
        EXPECT_EQ(FrameGetChild(row, 5), 0u);
        EXPECT_NE(FrameGetChild(row, 6), 0u);
        // Event 6 gets a frame of its own, not the old frame of event 5 under a new key.
        EXPECT_NE(first, FrameGetChild(row, 6));
        EXPECT_EQ(Completions(), 0u);
        FrameDestroy(row);
        EXPECT_EQ(context.listeners.size(), before);
        // A row whose context is cleared no longer listens to it.
        const uint32_t again = MakeRow(objective);
        const size_t listening = context.listeners.size();
        context.Clear();
        EXPECT_LT(context.listeners.size(), listening);
        FrameDestroy(again);
    }
    // Withdrawn while the local context still exists, so that no later test finds a pointer to a
    // dead object.
    EvtCliContextSet(nullptr);
}
