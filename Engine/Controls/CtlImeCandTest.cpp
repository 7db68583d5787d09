/*
 * Checks the candidate window by making it under a test parent on a recording graphics driver,
 * sending it pages and reading the result back from its children. Rows are compared as small
 * snapshots, and the user's choices as the operation and value pairs that reached the driver. The
 * cases of a table share one window, so each page also has to overwrite what the page before left.
 * Rectangles are read only after the frames have advanced, while texts, numbers and shown states
 * are read straight after a page is set. The stacked class and the row hooks use file-level
 * variables, since their procedures cannot reach the fixture.
 */
#include "Engine/Controls/CtlImeCand.h"

#include "Engine/Controls/CtlBtn.h"
#include "Engine/Controls/CtlImeTestUtil.h"
#include "Engine/Controls/CtlScroll.h"
#include "Engine/Controls/CtlText.h"
#include "Engine/Controls/CtlTextBtnTestUtil.h"
#include "Engine/Controls/CtlTextSelectable.h"
#include "Engine/Frame/FrameText.h"
#include "Engine/Gr/Dev/GrDdiTestUtil.h"
#include "Engine/Gr/Dev/GrDev.h"
#include "Engine/Input/InputIme.h"
#include "Tests/AssertCatcher.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

namespace {

// A device command: operation and value.
using CandCommand = std::pair<uint32_t, uint32_t>;
using CandCommands = std::vector<CandCommand>;

// One row as a single value, so that a failed comparison prints all of it. The number is the one
// the row holds for drawing: the tenth row of a page numbered from 1 has 0, not 10.
struct CandRowState {
    bool shown;
    bool enabled;
    int32_t number;
    std::u16string text;
    bool operator==(const CandRowState&) const = default;
};
// gtest prints rows with this when they differ: a shown, disabled sixth row without text comes out
// as "10 6 ". Characters are cut to one byte, so only ASCII texts stay readable.
std::ostream& operator<<(std::ostream& out, const CandRowState& row) {
    out << row.shown << row.enabled << " " << row.number << " ";
    for (const char16_t c : row.text)
        out << char(c);
    return out;
}

// Keeps an empty array apart from an empty string: "" is stored as its 0 alone and counts 1, so it
// gives an empty text, while a count of 0 gives "(none)".
std::u16string CandText(const TFArray<char16_t>& text) {
    return text.Count() ? std::u16string(text.Ptr()) : u"(none)";
}

// A class stacked on the window that answers its class record.
CtlImeCandClassRecord s_candClass;
// Overwrites the whole preset record, null procedures included, so the window has to put the
// defaults back itself. Naming CtlImeCandProc as the base class stacks this one on the window, and
// every message not handled here goes down to it.
void CtlImeCandTestClassProc(const FrameMsgHdr* hdr, void* param, void* out) {
    if (hdr->msgId == FRAME_MSG_GET_BASE_CLASS) {
        *static_cast<FrameClassQuery*>(param)->baseProcOut = CtlImeCandProc;
        return;
    }
    if (hdr->msgId == CTL_IME_CAND_MSG_GET_CLASS) {
        *static_cast<CtlImeCandClassRecord*>(out) = s_candClass;
        return;
    }
    FrameDefProc(hdr, param, out);
}

// A candidate window of 100, 100 at its natural size under a parent that
// fills the screen, on the test driver's device, whose input-method
// commands the test reads.
class CtlImeCandTest : public CCtlTextTest {
protected:
    void SetUp() override {
        // The device is made before the base fixture sets up and released after it has torn down,
        // so the frames have it for their whole life. The driver is a member and therefore already
        // constructed here.
        m_device = GrDevCreate(0, 0);
        ASSERT_NE(m_device, nullptr);
        CCtlTextTest::SetUp();
        m_id = MakeWindow(CtlImeCandProc);
    }
    void TearDown() override {
        CCtlTextTest::TearDown();
        // gtest runs TearDown even after a failed assertion in SetUp, and then there may be no
        // device to release.
        if (m_device)
            GrDevRelease(m_device);
    }
    uint32_t MakeWindow(FFrameProc proc) {
        const uint32_t id = FrameCreate(m_parent, 0, 0, proc, nullptr);
        // A size of 0, 0 leaves the window at its natural size, so it grows and shrinks with its
        // page. The first layout is done by the time the caller gets the frame.
        FrameSetPosAndSize(id, {100, 100}, {0, 0});
        Advance();
        return id;
    }
    void SetPage(CtlImeTestPage page) const { CtlImeTestSetPage(m_id, std::move(page)); }
    uint32_t Child(uint32_t code) const { return FrameGetChild(m_id, code); }
    // The index is the place on the page, 0 to 9, not the candidate's place in the list: on a page
    // that starts at 10, candidate 12 is Row(2).
    uint32_t Row(uint32_t index) const { return Child(CHILD_CANDIDATE_FIRST + index); }
    CandRowState RowOf(uint32_t index) const {
        const uint32_t row = Row(index);
        CtlTextSelectableNumber number{};
        FrameSendMsg(row, CTL_TEXT_SELECTABLE_MSG_GET_NUMBER, nullptr, &number);
        TFArray<char16_t> text;
        CtlTextSelectableGetText(row, &text);
        return {FrameIsShown(row), FrameIsEnabled(row), number.number, CandText(text)};
    }
    // Hidden rows are included, so a text or number left over from an earlier page is noticed
    // there too.
    std::vector<CandRowState> Rows() const {
        std::vector<CandRowState> rows;
        for (uint32_t i = 0; i < CTL_IME_CAND_ROWS; ++i)
            rows.push_back(RowOf(i));
        return rows;
    }
    // Asks every row instead of the expected one, so a highlight that stayed on the old row shows
    // up as a second entry.
    std::vector<uint32_t> SelectedRows() const {
        std::vector<uint32_t> selected;
        for (uint32_t i = 0; i < CTL_IME_CAND_ROWS; ++i) {
            if (CtlGetMsg76Word(Row(i)))
                selected.push_back(i);
        }
        return selected;
    }
    std::u16string Label() const {
        TFArray<char16_t> text;
        CtlTextGetDecodedText(Child(CTL_IME_CAND_CHILD_PAGE_LABEL), &text);
        return CandText(text);
    }
    // The input-method commands the device ran since the last call.
    CandCommands TakeCommands() {
        CandCommands commands;
        // Other device commands are passed over here but cleared with the rest below, so a call
        // whose result is ignored serves to forget everything recorded so far.
        for (const GrTestRecord& record : m_driver.Records()) {
            if (record.type == GR_CMD_IME) {
                const GrCmdIme cmd = record.As<GrCmdIme>();
                commands.emplace_back(cmd.operation, cmd.value);
            }
        }
        m_driver.ClearRecords();
        return commands;
    }
    // A rectangle of a child in the window's coordinates.
    FrameRect Local(uint32_t child) const {
        // Subtracting the window's corner makes 0, 0 its lower left corner. y grows upwards: the
        // first of the stacked rows has its y1 at the window's height, and the last one's y0 comes
        // down to 0.
        const FrameRect r = FrameGetRect(child), w = FrameGetRect(m_id);
        return {r.x0 - w.x0, r.y0 - w.y0, r.x1 - w.x0, r.y1 - w.y0};
    }
    // Not made local to the window: the pointer helpers Move, Down and Up are given this point as
    // it is.
    Vec2 Centre(uint32_t child) const {
        const FrameRect r = FrameGetRect(child);
        return {(r.x0 + r.x1) / 2, (r.y0 + r.y1) / 2};
    }

    CGrTestDriver m_driver;
    CIGrDevice* m_device = nullptr;
    uint32_t m_id = 0;
};

// The rows have codes 2 to 11, and the first and last stand for all ten. Code 12 must find no
// child, since the scroll bar follows at 13. Styles are read with a full mask, so an extra style
// fails as surely as a missing one.
TEST_F(CtlImeCandTest, TheChildrenAreMadeByCodeWithTheirClassesStylesAndLabels) {
    struct Case {
        uint32_t code;
        FFrameProc proc;
        uint32_t style;
    } cases[] = {
        {CTL_IME_CAND_CHILD_NEXT_PAGE, CtlBtnDefaultLookProc, 0},
        {CTL_IME_CAND_CHILD_PREV_PAGE, CtlBtnDefaultLookProc, 0},
        {CHILD_CANDIDATE_FIRST, CtlImeCandRowProc, 0x230},
        {CHILD_CANDIDATE_TERM - 1, CtlImeCandRowProc, 0x230},
        {CTL_IME_CAND_CHILD_SCROLL, CtlScrollProc, 0},
        {CTL_IME_CAND_CHILD_PAGE_LABEL, CtlTextFrameProc, 0x400},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.code);
        const uint32_t child = Child(c.code);
        ASSERT_NE(child, 0u);
        EXPECT_TRUE(FrameHasClass(child, c.proc));
        EXPECT_EQ(FrameTestStyles(child, 0xFFFFFFFF), c.style);
    }
    // The row class names the selectable text as its base, so a row has both classes.
    EXPECT_TRUE(FrameHasClass(Row(0), CtlTextSelectableFrameProc));
    EXPECT_EQ(Child(CHILD_CANDIDATE_TERM), 0u);
    for (const auto& [code, label] : {std::pair{CTL_IME_CAND_CHILD_NEXT_PAGE, u">"}, {CTL_IME_CAND_CHILD_PREV_PAGE, u"<"}}) {
        TFArray<char16_t> text;
        CtlBtnGetLabel(Child(code), &text);
        EXPECT_EQ(CandText(text), label);
    }
}

TEST_F(CtlImeCandTest, APageShowsEnablesNumbersAndFillsTheRows) {
    // Builds the ten expected rows. Enabled rows take the names counted from `start`, and the
    // others must be empty even if the case before filled them. Numbering runs on through hidden
    // and disabled rows: with `first` 1, index 9 gives 10, which is held as 0.
    const auto rows = [](uint32_t shown, uint32_t enabled, uint32_t first, uint32_t start) {
        std::vector<CandRowState> states;
        const CtlImeTestStrings names = CtlImeTestNames(start, enabled);
        for (uint32_t i = 0; i < CTL_IME_CAND_ROWS; ++i) {
            const uint32_t number = first + i;
            states.push_back({i < shown, i < enabled, int32_t(number == 10 ? 0 : number), i < enabled ? names[i] : u""});
        }
        return states;
    };
    struct Case {
        const char* name;
        CtlImeTestPage page;
        std::vector<CandRowState> rows;
        float numberWidth;
    } cases[] = {
        // Rows read 1 to 9; the tenth is hidden.
        {"nine", {.count = 9, .size = 9, .current = 9}, rows(9, 9, 1, 0), 16},
        {"ten, the last numbered 0", {.count = 30, .selected = 4}, rows(10, 10, 1, 0), 16},
        {"the last page, part full", {.count = 25, .start = 20, .current = 5}, rows(10, 5, 1, 20), 16},
        {"numbered from 0", {.count = 10, .first = 0}, rows(10, 10, 0, 0), 16},
        {"vertical", {.vertical = 1, .count = 5, .size = 5, .current = 5}, rows(5, 5, 1, 0), 24},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SetPage(c.page);
        EXPECT_EQ(Rows(), c.rows);
        CtlTextSelectableNumber number{};
        // The width comes from the window's class record and depends only on the page's direction,
        // so one row is enough: 16 for horizontal pages, 24 for vertical ones.
        FrameSendMsg(Row(0), CTL_TEXT_SELECTABLE_MSG_GET_NUMBER, nullptr, &number);
        EXPECT_EQ(number.width, c.numberWidth);
    }
}

// With 25 candidates, pages of 10 and a start of 10, the label is 10 / 10 + 1 = 2 of (25 + 9) / 10
// = 3 pages. With candidate 12 selected it counts candidates from 1 instead, "13/25". The next
// button is enabled while start plus current size is below the count: 20 + 5 is not below 25.
TEST_F(CtlImeCandTest, HorizontalPagesShowThePagingButtonsWithASelectionAndThePageLabel) {
    struct Case {
        const char* name;
        CtlImeTestPage page;
        bool buttons, nextEnabled, prevEnabled;
        std::u16string label;
    } cases[] = {
        {"no selection: page and pages", {.count = 25, .start = 10}, false, true, true, u"2/3"},
        {"no selection, whole pages", {.count = 20}, false, true, false, u"1/2"},
        {"the first page", {.count = 25, .selected = 3}, true, true, false, u"4/25"},
        {"a middle page", {.count = 25, .selected = 12, .start = 10}, true, true, true, u"13/25"},
        {"the last page", {.count = 25, .selected = 22, .start = 20, .current = 5}, true, false, true, u"23/25"},
        // Nothing divides by a page size of 0: it counts as 1.
        {"no page size", {.count = 5, .size = 0, .current = 0}, false, true, false, u"1/5"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SetPage(c.page);
        EXPECT_EQ(FrameIsShown(Child(CTL_IME_CAND_CHILD_NEXT_PAGE)), c.buttons);
        EXPECT_EQ(FrameIsShown(Child(CTL_IME_CAND_CHILD_PREV_PAGE)), c.buttons);
        // Checked for hidden buttons too, because the window sets enabling apart from showing:
        // without a selection the next button is hidden and may still be enabled.
        EXPECT_EQ(FrameIsEnabled(Child(CTL_IME_CAND_CHILD_NEXT_PAGE)), c.nextEnabled);
        EXPECT_EQ(FrameIsEnabled(Child(CTL_IME_CAND_CHILD_PREV_PAGE)), c.prevEnabled);
        EXPECT_TRUE(FrameIsShown(Child(CTL_IME_CAND_CHILD_PAGE_LABEL)));
        EXPECT_EQ(Label(), c.label);
        EXPECT_FALSE(FrameIsShown(Child(CTL_IME_CAND_CHILD_SCROLL)));
    }
}

// The bar counts candidates, not pages: 25 of them give the range 0 to 24, and the position is the
// page's start. A count of 0 is raised to 1 before 1 is taken off, so the range ends at 0 instead
// of wrapping round.
TEST_F(CtlImeCandTest, VerticalPagesShowTheScrollBarOverTheCandidatesWithASelection) {
    struct Case {
        const char* name;
        CtlImeTestPage page;
        bool shown;
        CtlScrollRange range;
        uint32_t pageSize, position;
    } cases[] = {
        {"a selection", {.vertical = 1, .count = 25, .selected = 12, .start = 10, .size = 5, .current = 5},
         true, {0, 24}, 5, 10},
        {"none", {.vertical = 1, .count = 25, .start = 5, .size = 5, .current = 5}, false, {0, 24}, 5, 5},
        {"no candidates", {.vertical = 1, .count = 0, .selected = 0, .size = 5, .current = 0}, true, {0, 0}, 5, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Without this horizontal page, the later cases would find the buttons and label already
        // hidden by the case before, and the checks below would prove nothing.
        SetPage({.count = 25, .selected = 1});  // buttons and label shown
        SetPage(c.page);
        const uint32_t bar = Child(CTL_IME_CAND_CHILD_SCROLL);
        EXPECT_EQ(FrameIsShown(bar), c.shown);
        const CtlScrollRange range = CtlScrollGetRange(bar);
        EXPECT_EQ(range.min, c.range.min);
        EXPECT_EQ(range.max, c.range.max);
        EXPECT_EQ(CtlScrollGetPage(bar), c.pageSize);
        EXPECT_EQ(CtlScrollGetPosition(bar), c.position);
        for (const uint32_t code :
             {CTL_IME_CAND_CHILD_NEXT_PAGE, CTL_IME_CAND_CHILD_PREV_PAGE, CTL_IME_CAND_CHILD_PAGE_LABEL})
            EXPECT_FALSE(FrameIsShown(Child(code))) << code;
    }
}

// The row is the selected candidate less the page start, if the current page reaches it: 15 - 10 =
// 5, but 25 is not below 10 + 10 and 10 is not below 5 + 5. The steps depend on their order, since
// each moves the highlight on from where the last one left it.
TEST_F(CtlImeCandTest, TheRowOfTheSelectedCandidateIsHighlighted) {
    struct Step {
        CtlImeTestPage page;
        std::vector<uint32_t> selected;
        uint32_t selectable;
    } steps[] = {
        {{.count = 30, .selected = 3}, {3}, 1},
        {{.count = 30, .selected = 5}, {5}, 1},
        {{.count = 30, .selected = 15, .start = 10}, {5}, 1},  // the same row
        {{.count = 30, .selected = 25, .start = 10}, {}, 1},   // not on the page
        {{.count = 30, .selected = 10, .start = 5, .current = 5}, {}, 1},  // past the current page
        {{.count = 30, .selected = 2}, {2}, 1},
        {{.count = 30}, {}, 0},
    };
    for (uint32_t i = 0; i < std::size(steps); ++i) {
        SCOPED_TRACE(i);
        SetPage(steps[i].page);
        EXPECT_EQ(SelectedRows(), steps[i].selected);
        // Rows stay selectable while the page has a selection, even one that lies on another page;
        // only a page without any turns this off.
        EXPECT_EQ(CtlGetMsg75Word(Row(0)), steps[i].selectable);
    }
}

TEST_F(CtlImeCandTest, ChoosingARowSelectsItsCandidateThenClosesTheList) {
    SetPage({.count = 30, .selected = 12, .start = 10});
    // The rows need their places from a layout before a centre can be taken from them.
    Advance();
    const Vec2 at = Centre(Row(2));
    Move(at);
    Down(0, at);
    Up(0, at);
    // The value is the place in the whole list, page start 10 plus row 2. Order matters in the
    // comparison: the choice has to be sent before the list is closed.
    EXPECT_EQ(TakeCommands(), (CandCommands{{IME_COMMAND_SELECT_CANDIDATE, 12}, {IME_COMMAND_CLOSE_CANDIDATES, 0}}));
    // Without a selection the rows cannot be chosen.
    SetPage({.count = 30, .start = 10});
    // The same point and an enabled row as before; only the missing selection keeps the click from
    // choosing.
    Down(0, at);
    Up(0, at);
    EXPECT_EQ(TakeCommands(), CandCommands{});
}

// Notifications are raised on the children directly, without pointer input. From start 10 with a
// page of 5, a page forward goes to 10 + 5 - 1 = 14 and a page back to 10 - 5 + 1 = 6, so
// neighbouring pages share one candidate. From start 2 a page back would be -2 and is held at 0.
TEST_F(CtlImeCandTest, ChildNotificationsBecomeInputMethodCommands) {
    constexpr uint32_t BAR = CTL_IME_CAND_CHILD_SCROLL;
    struct Case {
        const char* name;
        uint32_t start;
        uint32_t code, notifyId, param;
        // Operations are written as plain numbers in the table: 3 selects a candidate, 2 closes
        // the list, 4 selects a candidate and starts the page there.
        CandCommands commands;
    } cases[] = {
        {"a row activated", 10, CHILD_CANDIDATE_FIRST + 2, CTL_TEXT_SELECTABLE_NOTIFY_ACTIVATED, 0, {{3, 12}, {2, 0}}},
        {"a row asks to be selected", 10, CHILD_CANDIDATE_FIRST + 2, CTL_TEXT_SELECTABLE_NOTIFY_SELECT_ME, 0, {}},
        // Paging goes to the input method itself: no command.
        {"the next page", 10, CTL_IME_CAND_CHILD_NEXT_PAGE, CTL_BTN_NOTIFY_CLICKED, 0, {}},
        {"the previous page", 10, CTL_IME_CAND_CHILD_PREV_PAGE, CTL_BTN_NOTIFY_CLICKED, 0, {}},
        {"a step forward", 10, BAR, CTL_SCROLL_NOTIFY_STEP_FORWARD, 0, {{4, 11}}},
        {"a step back", 10, BAR, CTL_SCROLL_NOTIFY_STEP_BACK, 0, {{4, 9}}},
        {"a page forward", 10, BAR, CTL_SCROLL_NOTIFY_PAGE_FORWARD, 0, {{4, 14}}},
        {"a page back", 10, BAR, CTL_SCROLL_NOTIFY_PAGE_BACK, 0, {{4, 6}}},
        {"a position", 10, BAR, CTL_SCROLL_NOTIFY_POSITION, 30, {{4, 30}}},
        {"a position past the last page", 10, BAR, CTL_SCROLL_NOTIFY_POSITION, 60, {{4, 44}}},
        {"the bar's own position", 10, BAR, CTL_SCROLL_NOTIFY_POSITION, 10, {}},
        // Backwards from the first candidate stays there.
        {"a step back at the start", 0, BAR, CTL_SCROLL_NOTIFY_STEP_BACK, 0, {{4, 0}}},
        {"a page back at the start", 2, BAR, CTL_SCROLL_NOTIFY_PAGE_BACK, 0, {{4, 0}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SetPage({.vertical = 1, .count = 50, .selected = int32_t(c.start), .start = c.start, .size = 5, .current = 5});
        // Forgets what setting the page recorded, so that only the notification's own commands are
        // compared.
        TakeCommands();
        FrameNotify(Child(c.code), c.notifyId, c.param, nullptr);
        EXPECT_EQ(TakeCommands(), c.commands);
        if (c.code == BAR && !c.commands.empty()) {
            // The window sets the bar first and sends the position it reads back, so a limit
            // applied by the bar reaches the command as well: 60 becomes 44, the range's end of 49
            // less the page of 5. If the two differed, the thumb and the page would part.
            EXPECT_EQ(CtlScrollGetPosition(Child(BAR)), c.commands[0].second);
        }
    }
}

// The bar's position is 20 as soon as the second page is set, while the thumb follows over later
// frames. A position notification equal to the set position is ignored; otherwise the window would
// answer the input method's own page with a command to change it.
TEST_F(CtlImeCandTest, TheThumbGlidingToANewPageSendsNothingBack) {
    SetPage({.vertical = 1, .count = 50, .selected = 0, .size = 5, .current = 5});
    Advance();
    SetPage({.vertical = 1, .count = 50, .selected = 20, .start = 20, .size = 5, .current = 5});
    // Sixty steps of 1/60 make one second, within which the thumb has to arrive.
    for (int i = 0; i < 60; ++i)
        FrameSystemAdvance(1 / 60.0f, 1 / 60.0f, 1 / 60.0f);
    EXPECT_EQ(CtlScrollGetAnimatedPosition(Child(CTL_IME_CAND_CHILD_SCROLL)), 20u);
    EXPECT_EQ(TakeCommands(), CandCommands{});
}

// Eleven rows would run from code 2 to 12, one beyond the last row's 11. The catcher collects the
// assertions so the test can go on and see the page cut to ten rows, which also makes the label's
// page count (30 + 9) / 10 = 3.
TEST_F(CtlImeCandTest, PageSizesBeyondTheRowsAreAssertedAndCutToThem) {
    CAssertCatcher asserts;
    SetPage({.count = 30, .size = 11, .current = 11});
    EXPECT_TRUE(asserts.Saw("(CHILD_CANDIDATE_FIRST + candidates.pageSize) <= CHILD_CANDIDATE_TERM"));
    EXPECT_TRUE(asserts.Saw("(CHILD_CANDIDATE_FIRST + candidates.curPageSize) <= CHILD_CANDIDATE_TERM"));
    const CtlImeTestStrings names = CtlImeTestNames(0, 10);
    for (uint32_t i = 0; i < CTL_IME_CAND_ROWS; ++i)
        EXPECT_EQ(RowOf(i), (CandRowState{true, true, int32_t((i + 1) % 10), names[i]})) << i;
    EXPECT_EQ(Label(), u"1/3");
}

TEST_F(CtlImeCandTest, ATruncatedRecordFillsOnlyTheRowsItsStringsReach) {
    // The page claims five current candidates, but its block holds only three strings.
    CtlImeTestPage page = {.count = 30, .current = 5};
    page.block = CtlImeTestTerminated({u"a", u"b", u"c"});
    // Six characters are 12 bytes; the 11 that remain hold five whole ones: a, 0, b, 0, c. So "c"
    // is ended by the block and not by a 0, and must still arrive complete.
    page.block.resize(page.block.size() - 1);  // the last string's 0 cut in half
    SetPage(page);
    EXPECT_EQ(RowOf(1).text, u"b");
    EXPECT_EQ(RowOf(2).text, u"c");
    // Enabling follows the page's current size and not the strings found, so these rows stay
    // enabled, numbered 4 and 5, with no text.
    for (const uint32_t i : {3u, 4u})
        EXPECT_EQ(RowOf(i), (CandRowState{true, true, int32_t(i + 1), u""})) << i;
    CAssertCatcher asserts;
    // A null page is asserted and dropped before anything is changed, so the rows keep the page
    // they had.
    FrameSendMsg(m_id, CTL_IME_CAND_MSG_SET_PAGE, nullptr, nullptr);
    EXPECT_TRUE(asserts.Saw("param"));
    EXPECT_EQ(RowOf(0).text, u"a");
}

// From the right edge come the label, a gap of 6, the next button, the previous button and a gap
// of 2; the hidden scroll bar takes no room. The rows start at the left edge, each as wide as its
// natural size and as high as the window.
TEST_F(CtlImeCandTest, HorizontalPagesLayTheSideChildrenFromTheRightEdgeAndTheRowsSideBySide) {
    SetPage({.count = 25, .selected = 3, .size = 4, .current = 4});
    Advance();
    const FrameRect window = Local(m_id);
    const float w = window.x1 - window.x0, h = window.y1 - window.y0;
    const FrameRect label = Local(Child(CTL_IME_CAND_CHILD_PAGE_LABEL));
    const FrameRect next = Local(Child(CTL_IME_CAND_CHILD_NEXT_PAGE));
    const FrameRect prev = Local(Child(CTL_IME_CAND_CHILD_PREV_PAGE));
    EXPECT_EQ(label.x1, w);
    EXPECT_EQ(next.x1, label.x0 - 6);
    EXPECT_EQ(prev.x1, next.x0);
    float left = 0, tallest = 0;
    for (uint32_t i = 0; i < 4; ++i) {
        const FrameRect row = Local(Row(i));
        const Vec2 natural = FrameGetNativeSize(Row(i));
        EXPECT_EQ(row.x0, left) << i;
        EXPECT_EQ(row.x1 - row.x0, natural.x) << i;
        EXPECT_EQ(row.y0, 0) << i;
        EXPECT_EQ(row.y1, h) << i;
        left = row.x1;
        tallest = std::max(tallest, natural.y);
    }
    // At the natural size nothing is left over: the last row ends exactly where the gap beside the
    // previous button begins.
    EXPECT_EQ(left, prev.x0 - 2);
    for (const FrameRect& side : {label, next, prev}) {
        EXPECT_EQ(side.y0, 0);
        EXPECT_EQ(side.y1, h);
    }
    // The natural size holds the rows and the side children with their gaps.
    const float sides = FrameGetNativeSize(Child(CTL_IME_CAND_CHILD_PAGE_LABEL)).x + 6 +
                        FrameGetNativeSize(Child(CTL_IME_CAND_CHILD_NEXT_PAGE)).x +
                        FrameGetNativeSize(Child(CTL_IME_CAND_CHILD_PREV_PAGE)).x + 2;
    // The tolerance is two placement steps, since the row edges are placed values while the side
    // widths are natural ones.
    EXPECT_NEAR(w, left + sides, 1 / 64.0f);  // placements snap to 1/128
    EXPECT_EQ(h, tallest);
}

// The second page leaves the rows' texts and numbers as they were, so the rows give no cause for a
// new layout. The window has to ask for it itself, for its natural size as well as its layout, or
// the buttons would appear without room.
TEST_F(CtlImeCandTest, TheWindowLaysOutAndMeasuresAgainWhenThePagingButtonsCome) {
    // At its natural size, and at a given one.
    for (const Vec2 size : {Vec2{0, 0}, Vec2{400, 30}}) {
        SCOPED_TRACE(size.x);
        FrameSetPosAndSize(m_id, {100, 100}, size);
        // Without a selection both buttons are hidden, so the label alone stands at the right
        // edge.
        SetPage({.count = 30});
        Advance();
        // The same rows: only the side children change.
        SetPage({.count = 30, .selected = 0});
        Advance();
        const FrameRect window = Local(m_id);
        const FrameRect label = Local(Child(CTL_IME_CAND_CHILD_PAGE_LABEL));
        const FrameRect next = Local(Child(CTL_IME_CAND_CHILD_NEXT_PAGE));
        const FrameRect prev = Local(Child(CTL_IME_CAND_CHILD_PREV_PAGE));
        EXPECT_EQ(label.x1, window.x1);
        EXPECT_EQ(next.x1, label.x0 - 6);
        EXPECT_EQ(next.y1, window.y1);
        EXPECT_EQ(prev.x1, next.x0);
        // At its natural size the rows fill the rest.
        if (!size.x) {
            // Row 9 is the last of the ten shown, so its right edge is where the rows end.
            EXPECT_NEAR(Local(Row(9)).x1, prev.x0 - 2, 1 / 64.0f);
        }
    }
}

// The first row touches the top edge, each next one starts where the last ended, and the third
// ends at 0. The scroll bar's gap is 0, so the rows reach right up to it.
TEST_F(CtlImeCandTest, VerticalPagesStackTheRowsBesideTheScrollBar) {
    SetPage({.vertical = 1, .count = 25, .selected = 3, .size = 3, .current = 3});
    Advance();
    const FrameRect window = Local(m_id);
    const float w = window.x1 - window.x0, h = window.y1 - window.y0;
    const FrameRect bar = Local(Child(CTL_IME_CAND_CHILD_SCROLL));
    EXPECT_EQ(bar.x1, w);
    EXPECT_EQ(bar.x1 - bar.x0, CTL_SCROLL_NATURAL_SIZE);
    EXPECT_EQ(bar.y0, 0);
    EXPECT_EQ(bar.y1, h);
    float top = h;
    for (uint32_t i = 0; i < 3; ++i) {
        const FrameRect row = Local(Row(i));
        EXPECT_EQ(row.y1, top) << i;
        EXPECT_EQ(row.x0, 0) << i;
        EXPECT_EQ(row.x1, bar.x0) << i;
        top = row.y0;
    }
    EXPECT_EQ(top, 0);
    // Short candidates: the rows keep the least width.
    EXPECT_EQ(w, 60 + CTL_SCROLL_NATURAL_SIZE);
}

TEST_F(CtlImeCandTest, AClassStackedOnTheWindowChoosesItsChildrenAndMeasures) {
    // Set before the window is made, because the record is first asked for at creation. The four
    // null procedures must become the defaults, while the page label's gap of 20 and the number
    // column of 30 replace 6 and 16.
    s_candClass = {nullptr, nullptr, CtlTextSelectableFrameProc, nullptr, nullptr, 2, 0, 20, 30, 60, 24};
    const uint32_t id = MakeWindow(CtlImeCandTestClassProc);
    // Sent by hand, since the fixture's SetPage goes to its own window and not to this one.
    CtlImeTestSetPage(id, {.count = 25, .selected = 3, .size = 4, .current = 4});
    Advance();
    const uint32_t row = FrameGetChild(id, CHILD_CANDIDATE_FIRST);
    EXPECT_TRUE(FrameHasClass(row, CtlTextSelectableFrameProc));
    // The default row also has the selectable class, so only the absence of CtlImeCandRowProc
    // proves that the record's choice was used.
    EXPECT_FALSE(FrameHasClass(row, CtlImeCandRowProc));
    EXPECT_TRUE(FrameHasClass(FrameGetChild(id, CTL_IME_CAND_CHILD_NEXT_PAGE), CtlBtnDefaultLookProc));
    CtlTextSelectableNumber number{};
    FrameSendMsg(row, CTL_TEXT_SELECTABLE_MSG_GET_NUMBER, nullptr, &number);
    EXPECT_EQ(number.width, 30);
    const FrameRect label = FrameGetRect(FrameGetChild(id, CTL_IME_CAND_CHILD_PAGE_LABEL));
    const FrameRect next = FrameGetRect(FrameGetChild(id, CTL_IME_CAND_CHILD_NEXT_PAGE));
    EXPECT_EQ(next.x1, label.x0 - 20);
}

// Below the default row's class: what its number hook passes on.
std::vector<std::pair<uint32_t, uint32_t>> s_rowHooks;
// Stands in for the selectable class at the bottom and passes nothing on. It notes the flags of
// the two draw hooks as they arrive, after the row class above has had its turn.
void CtlImeCandTestRowBaseProc(const FrameMsgHdr* hdr, void* param, void*) {
    if (hdr->msgId == CTL_TEXT_SELECTABLE_MSG_DRAW_NUMBER || hdr->msgId == CTL_TEXT_SELECTABLE_MSG_DRAW_TEXT)
        s_rowHooks.emplace_back(hdr->msgId, static_cast<const FrameTextMsg*>(param)->value);
}

// The row class is added on top of the recording one, so each message meets it first. It may add
// centring to the number's flags only; the candidate's text has to come through with its flags
// unchanged.
TEST_F(CtlImeCandTest, TheDefaultRowCentresItsNumber) {
    const uint32_t id = FrameCreate(m_parent, 0, 0, CtlImeCandTestRowBaseProc, nullptr);
    FrameAddClass(id, CtlImeCandRowProc, 0);
    const float rect[4] = {0, 0, 16, 20};
    const uint32_t noWords[4] = {};
    FrameSendTextMsg(id, CTL_TEXT_SELECTABLE_MSG_DRAW_NUMBER, u"1", FRAME_TEXT_SINGLE_LINE, rect, noWords);
    FrameSendTextMsg(id, CTL_TEXT_SELECTABLE_MSG_DRAW_TEXT, u"c", FRAME_TEXT_SINGLE_LINE, rect, noWords);
    EXPECT_EQ(s_rowHooks, (std::vector<std::pair<uint32_t, uint32_t>>{
                              {CTL_TEXT_SELECTABLE_MSG_DRAW_NUMBER, FRAME_TEXT_SINGLE_LINE | FRAME_TEXT_CENTER_X},
                              {CTL_TEXT_SELECTABLE_MSG_DRAW_TEXT, FRAME_TEXT_SINGLE_LINE},
                          }));
    // The list outlives the test, and a repeated run would otherwise start with these entries.
    s_rowHooks.clear();
}

}  // namespace
