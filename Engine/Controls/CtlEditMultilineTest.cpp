// The multi-line edit through its messages, keys and mouse: creation with
// its scroll bar, wrapping, the vertical keys keeping the caret's column,
// lines and pages, Enter, clicks, the highlight and caret, and texts that
// leave little to lay out.

#include "Engine/Controls/CtlEditMultilineTestUtil.h"

#include "Engine/Controls/CtlScroll.h"
#include "Engine/Event/EvtOs.h"
#include "Tests/AssertCatcher.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using LinesRanges = std::vector<CtlEditLineRange>;

constexpr uint32_t LINES_NO_BAR = CTL_EDIT_STYLE_NO_SCROLLBAR;
constexpr uint32_t LINES_SHIFT = EVT_OS_MOD_SHIFT;
constexpr uint32_t LINES_CTRL = EVT_OS_MOD_CTRL;
constexpr uint32_t LINES_PAGE_DOWN = 26;
constexpr uint32_t LINES_PAGE_UP = 27;
constexpr float LINES_LINE = CTL_EDIT_LINES_TEST_LINE;
// Five lines of the built-in font.
constexpr Vec2 LINES_FIVE = {200, 5 * LINES_LINE};

// Adds nothing to the shared fixture; a type of its own gives these tests their own suite name.
class CtlEditMultilineTest : public CCtlEditLinesTest {};

}  // namespace

// ---- Creation ----

TEST_F(CtlEditMultilineTest, TheEditMakesItsBarDockedRightAndTakesTheWheel) {
    // The class the edit names itself: the scroll bar with its look.
    const uint32_t id = FrameCreate(m_parent, CTL_EDIT_STYLE_MULTILINE, 7, CtlEdit, nullptr);
    // The edit is made directly rather than through MakeLines, so no test bar class stands in and
    // the procedure checked below is the one the control picks by itself.
    FrameSetPosAndSize(id, CTL_EDIT_TEST_POS, LINES_FIVE);
    Advance();
    const uint32_t bar = Bar(id);
    ASSERT_TRUE(bar);
    EXPECT_EQ(FrameGetChildCode(bar), 0u);
    EXPECT_TRUE(FrameHasClass(bar, CtlScrollProc));
    EXPECT_FALSE(FrameHasClass(bar, CtlEditLinesTestBarProc));
    EXPECT_TRUE(FrameIsShown(bar));
    const FrameRect edit = FrameGetRect(id), rect = FrameGetRect(bar);
    EXPECT_FLOAT_EQ(rect.x1, edit.x1);
    EXPECT_FLOAT_EQ(rect.x0, edit.x1 - CTL_SCROLL_NATURAL_SIZE);
    EXPECT_FLOAT_EQ(rect.y0, edit.y0);
    EXPECT_FLOAT_EQ(rect.y1, edit.y1);
    EXPECT_TRUE(FrameIdGet(id)->mouseFlags & FRAME_MOUSE_ENABLE_WHEEL);
    EXPECT_TRUE(FrameIdGet(id)->mouseFlags & FRAME_MOUSE_ENABLE_BUTTON0);
    // The text stops a quarter line before the bar.
    Lines(id)->Lines();
    // The right edge is the frame's 200 units less the bar's width and less
    // CTL_EDIT_BAR_GAP_LINES, 0.25, of a line. TextArea() is written by the layout, so Lines() is
    // called first to lay the text out for the frame's present size.
    EXPECT_FLOAT_EQ(Lines(id)->TextArea().right, LINES_FIVE.x - CTL_SCROLL_NATURAL_SIZE - LINES_LINE / 4);
    // A single-line edit has neither.
    const uint32_t single = Make();
    EXPECT_FALSE(FrameGetChild(single, 0));
    EXPECT_FALSE(FrameIdGet(single)->mouseFlags & FRAME_MOUSE_ENABLE_WHEEL);
}

TEST_F(CtlEditMultilineTest, NoScrollbarHidesTheBarAndTheTextTakesTheWidth) {
    // The style hides the bar but does not leave it out: the layout still finds a scroll bar, so
    // its assertion holds, and takes the bar's width off only while the bar is shown.
    const uint32_t id = MakeLines(LINES_FIVE, u"", LINES_NO_BAR | CTL_EDIT_STYLE_ENABLE_IME);
    ASSERT_TRUE(Bar(id));
    EXPECT_FALSE(FrameIsShown(Bar(id)));
    EXPECT_FLOAT_EQ(Lines(id)->TextArea().left, 0);
    EXPECT_FLOAT_EQ(Lines(id)->TextArea().right, LINES_FIVE.x);
    // An input-method language makes room for the indicator on the left.
    FrameImeStatusMsg status{1, 0x411};
    FrameDeliver(FrameIdGet(id), FRAME_MSG_IME_STATUS, &status, nullptr);
    Paint();
    // The left edge is the indicator's width, clamped to between 0 and the frame's width. It
    // changes with the next layout, not with the message itself, hence the paint before this
    // check.
    EXPECT_FLOAT_EQ(Lines(id)->TextArea().left, 1.5f * LINES_LINE);
}

TEST_F(CtlEditMultilineTest, WithoutABarClassTheEditIsAssertedAndStillDraws) {
    s_ctlEditTestNamesImeClasses = true;
    s_ctlEditTestImeClasses = {};
    // The catcher has to exist before MakeLines, because the assertion comes from the layout that
    // runs while the edit is made and painted. After it the layout goes on with the full width,
    // and SetBar lets the painting continue when there is no bar.
    CAssertCatcher asserts;
    const uint32_t id = MakeLines(LINES_FIVE, u"abc\ndef");
    EXPECT_FALSE(Bar(id));
    EXPECT_TRUE(asserts.Saw("scrollFrameId"));
    ASSERT_FALSE(s_ctlEditTestDrawn.empty());
    EXPECT_EQ(s_ctlEditTestDrawn.back().text, u"abc\ndef");
    EXPECT_FLOAT_EQ(s_ctlEditTestDrawn.back().rect.x1, LINES_FIVE.x);
}

// ---- Wrapping ----

TEST_F(CtlEditMultilineTest, TheTextWrapsAtTheEditsWidthIntoLinesThatCoverIt) {
    struct Case {
        const char* name;
        std::u16string text;
        std::u16string fits;  // the edit is as wide as this and one more
        LinesRanges lines;         // first index, last caret place
    };
    const std::u16string wide(20, u'a');
    // A line's last caret place is one before the next line's start, since the start itself
    // already belongs to the next line; the last line ends at the text's end. So twenty letters at
    // five a line give {0, 4}, although the line holds five, and finally {15, 20}. A final break
    // adds an empty line, {7, 7} in "breaks". Where not even one character fits, each character
    // gets a line of its own.
    const Case cases[] = {
        {"words", u"abc abc abc abc abc abc abc", u"abc abc", {{0, 7}, {8, 15}, {16, 23}, {24, 27}}},
        {"breaks", u"ab\n\ncd\n", u"abcdefgh", {{0, 2}, {3, 3}, {4, 6}, {7, 7}}},
        {"a word wider than the edit", wide, u"aaaaa", {{0, 4}, {5, 9}, {10, 14}, {15, 20}}},
        {"a wide word between", u"ab aaaaaaaaaa cd", u"aaaaa", {{0, 2}, {3, 7}, {8, 13}, {14, 16}}},
        {"empty", u"", u"abc", {{0, 0}}},
        {"only breaks", u"\n\n\n", u"abc", {{0, 0}, {1, 1}, {2, 2}, {3, 3}}},
        {"narrower than a character", u"abc", u"", {{0, 0}, {1, 1}, {2, 3}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The extra unit of width keeps rounding from wrapping a line that should just fit, and
        // twenty lines of height are more than any case needs, so no line is scrolled out of the
        // drawn text.
        const uint32_t id = MakeLines({Width(c.fits) + 1, 20 * LINES_LINE}, c.text, LINES_NO_BAR);
        EXPECT_EQ(CtlEditLinesTestRanges(Lines(id)), c.lines);
        // Everything fits, so everything is drawn.
        ASSERT_FALSE(s_ctlEditTestDrawn.empty());
        EXPECT_EQ(s_ctlEditTestDrawn.back().text, c.text);
        EXPECT_EQ(s_ctlEditTestDrawn.back().flags, 0u);
        FrameDestroy(id);
    }
}

// ---- Keys ----

TEST_F(CtlEditMultilineTest, UpAndDownKeepTheColumnOfTheLastClickOrHorizontalMove) {
    // Lines of 10, 2 and 10 characters.
    const uint32_t id = MakeLines({300, 10 * LINES_LINE}, u"abcdefghij\nab\nabcdefghij");
    struct Step {
        uint32_t key;  // 0: click at the column of `at` on the line
        uint32_t modifiers;
        uint32_t cursor;
        uint32_t line = 0, at = 0;
    };
    // The lines start at 0, 11 and 14, and their last caret places are 10, 13 and 24. From 7, Down
    // stops at 13 because "ab" is shorter than the column, yet the next Down reaches 14 + 7 = 21:
    // the vertical keys do not replace the remembered column. Right, Home, End and a click do.
    // After End the column is the right edge, which is why two Downs from 10 lead to 13 and then
    // to 24 and not to 14 + 10 by chance of equal lengths alone. Up on the first line and Down on
    // the last stay put.
    const Step steps[] = {
        {CTL_EDIT_KEY_DOWN, 0, 13}, {CTL_EDIT_KEY_DOWN, 0, 21}, {CTL_EDIT_KEY_UP, 0, 13},
        {CTL_EDIT_KEY_UP, 0, 7},    {CTL_EDIT_KEY_UP, 0, 7},    {CTL_EDIT_KEY_RIGHT, 0, 8},
        {CTL_EDIT_KEY_DOWN, 0, 13}, {CTL_EDIT_KEY_DOWN, 0, 22}, {CTL_EDIT_KEY_DOWN, 0, 22},
        {0, 0, 18, 2, 4},           {CTL_EDIT_KEY_UP, 0, 13},   {CTL_EDIT_KEY_UP, 0, 4},
        {CTL_EDIT_KEY_END, 0, 10},  {CTL_EDIT_KEY_DOWN, 0, 13}, {CTL_EDIT_KEY_DOWN, 0, 24},
        {CTL_EDIT_KEY_HOME, 0, 14}, {CTL_EDIT_KEY_UP, 0, 11},   {CTL_EDIT_KEY_UP, LINES_SHIFT, 0},
    };
    FocusAt(id, 7);
    for (const Step& step : steps) {
        SCOPED_TRACE(testing::Message() << step.key << " to " << step.cursor);
        if (step.key) {
            Press(step.key, step.modifiers);
        } else {
            // The x is the width of the first `at` characters, so the click falls on a character
            // boundary: column 4 of the line starting at 14 gives 18.
            Click(OnLine(id, step.line, Width(std::u16string(u"abcdefghij", step.at))));
        }
        Paint();
        EXPECT_EQ(Cursor(id), step.cursor);
    }
    // Shift extends from where the selection was anchored.
    EXPECT_EQ(Selection(id).second, 11u);
    // Takes away the notices of the steps above, so that the comparison below sees those of the
    // two presses alone.
    Notices();
    Press(CTL_EDIT_KEY_DOWN);
    Press(CTL_EDIT_KEY_UP);
    EXPECT_EQ(Notices(), (CtlBtnTestNotices{{CTL_EDIT_NOTIFY_DOWN, 0}, {CTL_EDIT_NOTIFY_UP, 0}}));
}

TEST_F(CtlEditMultilineTest, TwoDownsBeforeAPaintMoveTwoLines) {
    const uint32_t id = MakeLines(LINES_FIVE, NumberedLines(4));
    FocusAt(id, 1);
    Press(CTL_EDIT_KEY_DOWN);
    // No paint comes between the presses, so this one has to work from the caret's new line: 1
    // goes to 5 and then to 9. With the next line still as it was at the last paint, the caret
    // would stay at 5.
    Press(CTL_EDIT_KEY_DOWN);
    EXPECT_EQ(Cursor(id), 9u);
}

TEST_F(CtlEditMultilineTest, HomeAndEndGoToTheEndsOfTheLineAndCtrlToTheText) {
    // The width wraps the 19 characters into lines with the caret places 0 to 7, 8 to 15 and 16 to
    // 19. Index 7, before the space the line wraps at, is still on the first line, while 8 is on
    // the second, so Home from 7 gives 0 and End from 8 gives 15.
    const uint32_t id = MakeLines({Width(u"abc abc") + 1, 10 * LINES_LINE}, u"abc abc abc abc abc", LINES_NO_BAR);
    struct Case {
        uint32_t from, key, modifiers, cursor, anchor;
    } cases[] = {
        {10, CTL_EDIT_KEY_END, 0, 15, 15},      {10, CTL_EDIT_KEY_HOME, 0, 8, 8},
        {10, CTL_EDIT_KEY_END, LINES_SHIFT, 15, 10},  {10, CTL_EDIT_KEY_HOME, LINES_CTRL, 0, 0},
        {10, CTL_EDIT_KEY_END, LINES_CTRL, 19, 19},   {17, CTL_EDIT_KEY_END, 0, 19, 19},
        {7, CTL_EDIT_KEY_HOME, 0, 0, 0},        {8, CTL_EDIT_KEY_END, 0, 15, 15},
    };
    // Without Shift the anchor goes along with the cursor; with Shift it stays at the index the
    // case started from.
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.from << " " << c.key << " " << c.modifiers);
        FocusAt(id, c.from);
        Press(c.key, c.modifiers);
        EXPECT_EQ(Selection(id), (std::pair{c.cursor, c.anchor}));
    }
    // After End the column is the line's end on every line.
    FocusAt(id, 0);
    Press(CTL_EDIT_KEY_END);
    Press(CTL_EDIT_KEY_DOWN);
    EXPECT_EQ(Cursor(id), 15u);
    // End remembers the right edge of the text area, not the x of the line's last character. That
    // way a Down from a short line still reaches the end of a longer one.
    EXPECT_FLOAT_EQ(Lines(id)->DesiredCaretX(), Lines(id)->TextArea().right);
}

TEST_F(CtlEditMultilineTest, PageKeysMoveTheCaretAndTheLinesByPages) {
    const std::u16string text = NumberedLines(20);
    const uint32_t id = MakeLines(LINES_FIVE, text);
    const uint32_t end = uint32_t(text.size());
    struct Step {
        uint32_t key;
        uint32_t cursor;
        uint32_t firstLine;
    } steps[] = {
        {LINES_PAGE_UP, 0, 0},     {LINES_PAGE_DOWN, 20, 5},  {LINES_PAGE_DOWN, 40, 10}, {LINES_PAGE_DOWN, 60, 15},
        {LINES_PAGE_DOWN, end, 15}, {LINES_PAGE_UP, 40, 10}, {LINES_PAGE_UP, 20, 5},    {LINES_PAGE_UP, 0, 0},
        {LINES_PAGE_UP, 0, 0},
    };
    FocusAt(id, 0);
    for (const Step& step : steps) {
        SCOPED_TRACE(testing::Message() << step.key << " to " << step.cursor);
        Press(step.key);
        Paint();
        EXPECT_EQ(Cursor(id), step.cursor);
        EXPECT_EQ(FirstShown(id), 4 * step.firstLine);
        EXPECT_EQ(CtlScrollGetPosition(Bar(id)), step.firstLine);
    }
    // A text that fits: Page Down goes to its end, Page Up to its start.
    CtlEditSetText(id, u"ab\ncd");
    FocusAt(id, 1);
    // With both lines shown, the range for Page Down is empty and lies at the text's end, 5. The
    // one for Page Up is the displayed range itself, which starts at 0.
    Press(LINES_PAGE_DOWN);
    EXPECT_EQ(Cursor(id), 5u);
    Press(LINES_PAGE_UP);
    EXPECT_EQ(Cursor(id), 0u);
}

TEST_F(CtlEditMultilineTest, TheShownLinesFollowTheCaret) {
    const std::u16string text = NumberedLines(20);
    const uint32_t id = MakeLines(LINES_FIVE, text);
    FocusAt(id, 16);  // line 4, the last shown
    struct Step {
        uint32_t key, modifiers;
        uint32_t firstLine;
    } steps[] = {
        {CTL_EDIT_KEY_DOWN, 0, 1},   // one line beyond: one line on
        {CTL_EDIT_KEY_RIGHT, 0, 1},  // inside
        {CTL_EDIT_KEY_END, LINES_CTRL, 15},
        {CTL_EDIT_KEY_UP, 0, 15},
        {CTL_EDIT_KEY_HOME, LINES_CTRL, 0},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(testing::Message() << step.key);
        Press(step.key, step.modifiers);
        Paint();
        EXPECT_EQ(FirstShown(id), 4 * step.firstLine);
    }
    // A caret moved far by the text's owner brings its page: the caret's
    // line in the middle.
    CtlEditSetSelection(id, 42, 42);
    Paint();
    EXPECT_EQ(FirstShown(id), 4 * 8u);
    // Typing a break on the last shown line moves the lines on by one.
    CtlEditSetSelection(id, 4 * 12 + 3, 4 * 12 + 3);
    Paint();
    Type(u"\n");
    Paint();
    EXPECT_EQ(FirstShown(id), 4 * 9u);
}

TEST_F(CtlEditMultilineTest, EnterTypesALineBreakAndTellsTheOwner) {
    struct Case {
        uint32_t style;
        std::u16string text;
        CtlBtnTestNotices notices;
    } cases[] = {
        {0, u"ab\ncd", {{CTL_EDIT_NOTIFY_CHANGED, 0}, {CTL_EDIT_NOTIFY_ENTER, 0}}},
        {CTL_EDIT_STYLE_NO_NEWLINE, u"abcd", {{CTL_EDIT_NOTIFY_ENTER, 0}}},
    };
    // The order of the notices counts: the change is told before Enter. When the style keeps
    // breaks out there is no change to tell, but Enter is still told.
    for (const Case& c : cases) {
        const uint32_t id = MakeLines(LINES_FIVE, u"abcd", c.style);
        FocusAt(id, 2);
        Press(CTL_EDIT_KEY_ENTER);
        EXPECT_EQ(Text(id), c.text);
        EXPECT_EQ(Notices(), c.notices);
        Press(CTL_EDIT_KEY_PAD_ENTER);
        // Only the last notice is compared, because in the first case the pad's Enter types a
        // break as well and a change comes before it.
        EXPECT_EQ(Notices().back(), (CtlTextTestNotify{CTL_EDIT_NOTIFY_ENTER, 0}));
        FrameDestroy(id);
    }
    // Read-only: nothing goes in, the owner still hears of Enter.
    const uint32_t id = MakeLines(LINES_FIVE, u"abcd");
    uint32_t readOnly = 1;
    // The message takes a pointer to the value, so the flag needs a variable.
    Send(id, CTL_EDIT_MSG_SET_READ_ONLY, &readOnly);
    FocusAt(id, 2);
    Press(CTL_EDIT_KEY_ENTER);
    EXPECT_EQ(Text(id), u"abcd");
    EXPECT_EQ(Notices(), (CtlBtnTestNotices{{CTL_EDIT_NOTIFY_ENTER, 0}}));
}

TEST_F(CtlEditMultilineTest, SettingTheTextPutsTheCaretAtTheStartAndShowsTheFirstLine) {
    const uint32_t id = MakeLines(LINES_FIVE, NumberedLines(20));
    FocusAt(id, 0);
    Press(CTL_EDIT_KEY_END, LINES_CTRL);
    Paint();
    ASSERT_EQ(FirstShown(id), 4 * 15u);
    CtlEditSetText(id, NumberedLines(30).c_str());
    // The selection is reset by the call itself, whereas the shown range is known only after the
    // next paint.
    EXPECT_EQ(Selection(id), (std::pair{0u, 0u}));
    Paint();
    EXPECT_EQ(FirstShown(id), 0u);
    // The remembered column goes back to the line's start along with the caret.
    EXPECT_EQ(Lines(id)->DesiredCaretX(), 0);
}

// ---- Mouse ----

TEST_F(CtlEditMultilineTest, AClickPlacesTheCaretOnTheLineUnderIt) {
    std::u16string words;
    for (int i = 0; i < 18; ++i)
        words += i ? u" abc" : u"abc";
    // Nine lines of "abc abc ", three shown.
    const uint32_t id = MakeLines({Width(u"abc abc") + 1, 3 * LINES_LINE}, words, LINES_NO_BAR);
    FocusAt(id, 0);
    Press(LINES_PAGE_DOWN);  // lines 3 to 5 shown
    Paint();
    ASSERT_EQ(FirstShown(id), 24u);
    struct Case {
        Vec2 at;
        uint32_t cursor;
    } cases[] = {
        {OnLine(id, 0, 0), 24},
        {OnLine(id, 1, Width(u"ab") + 0.1f), 34},
        {OnLine(id, 2, Width(u"abc abc") + 0.5f), 47},     // the end of the line, before its break
        {OnLine(id, 1, Width(u"abc abc") + 0.5f), 39},     // right of the text: before the break
        {OnLine(id, 0, 0.2f), 24},
        {{OnLine(id, 2, 0.5f).x, FrameGetRect(id).y0 + 0.5f}, 40},  // the bottom edge
    };
    // Each click lands on a shown line, so the page never moves and the points computed beforehand
    // hold for all the cases.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.cursor);
        Click(c.at);
        EXPECT_EQ(Cursor(id), c.cursor);
    }
}

// ---- Painting ----

TEST_F(CtlEditMultilineTest, TheHighlightIsPaintedLineByLineAndTheCaretOnItsLine) {
    const float width = Width(u"abc") + 2;
    // Two units more than "abc" wrap the text into lines starting at 0, 4 and 8.
    const uint32_t id = MakeLines({width, 5 * LINES_LINE}, u"abc abc abc", LINES_NO_BAR);
    FrameSetFocus(id);
    // The cursor, 9, comes before the anchor, 2: a selection made backwards would hide the caret's
    // line, this one has it on the third line after its "a". The highlight takes the smaller and
    // the larger of the two, so either order paints 2 to 9.
    CtlEditSetSelection(id, 9, 2);
    s_ctlEditTestParts.clear();
    Paint();
    std::vector<CtlEditTestPart> selection, caret;
    for (const CtlEditTestPart& part : s_ctlEditTestParts) {
        if (part.part == CTL_EDIT_PART_SELECTION)
            selection.push_back(part);
        if (part.part == CTL_EDIT_PART_CARET)
            caret.push_back(part);
    }
    ASSERT_EQ(selection.size(), 3u);
    const float h = 5 * LINES_LINE;
    // A line's share is the overlap of 2 to 9 with the line, its wrapping space included: 2 to 4,
    // 4 to 8 and 8 to 9. The y axis points up, so the first line's top is h and each further line
    // is one line height lower.
    const FrameRect boxes[] = {{Width(u"ab"), h - LINES_LINE, Width(u"abc "), h},
                               {0, h - 2 * LINES_LINE, Width(u"abc "), h - LINES_LINE},
                               {0, h - 3 * LINES_LINE, Width(u"a"), h - 2 * LINES_LINE}};
    for (size_t i = 0; i < 3; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(selection[i].layer, CTL_EDIT_LAYER_FOCUS);
        EXPECT_FLOAT_EQ(selection[i].rect.x0, boxes[i].x0);
        // The space at the end of a wrapped line may reach past the text area, so the box is cut
        // off at the right edge.
        EXPECT_FLOAT_EQ(selection[i].rect.x1, std::min(boxes[i].x1, Lines(id)->TextArea().right));
        EXPECT_FLOAT_EQ(selection[i].rect.y0, boxes[i].y0);
        EXPECT_FLOAT_EQ(selection[i].rect.y1, boxes[i].y1);
    }
    ASSERT_EQ(caret.size(), 1u);
    // The caret is a box of one pixel to each side of its x, as high as its line.
    const float pixel = FrameGetPixelSize();
    EXPECT_FLOAT_EQ(caret[0].rect.x0, Width(u"a") - pixel);
    EXPECT_FLOAT_EQ(caret[0].rect.x1, Width(u"a") + pixel);
    EXPECT_FLOAT_EQ(caret[0].rect.y0, h - 3 * LINES_LINE);
    EXPECT_FLOAT_EQ(caret[0].rect.y1, h - 2 * LINES_LINE);
    // Without the focus neither is painted.
    FrameSetFocus(0);
    // The list of parts grows with each paint, so the parts painted with the focus have to go
    // before the check.
    s_ctlEditTestParts.clear();
    Paint();
    for (const CtlEditTestPart& part : s_ctlEditTestParts)
        EXPECT_TRUE(part.part != CTL_EDIT_PART_SELECTION && part.part != CTL_EDIT_PART_CARET) << part.part;
}

TEST_F(CtlEditMultilineTest, OnlyTheShownLinesAreDrawnInTheTextArea) {
    const std::u16string text = NumberedLines(20);
    const uint32_t id = MakeLines(LINES_FIVE, text);
    ASSERT_FALSE(s_ctlEditTestDrawn.empty());
    // Five lines of four characters, with the fifth line's break included.
    EXPECT_EQ(s_ctlEditTestDrawn.back().text, text.substr(0, 20));
    const CtlEditTextArea area = Lines(id)->TextArea();
    const FrameRect rect = s_ctlEditTestDrawn.back().rect;
    EXPECT_FLOAT_EQ(rect.x0, area.left);
    EXPECT_FLOAT_EQ(rect.x1, area.right);
    EXPECT_FLOAT_EQ(rect.y0, 0);
    EXPECT_FLOAT_EQ(rect.y1, LINES_FIVE.y);
    // A frame not quite five lines high shows four.
    FrameSetPosAndSize(id, CTL_EDIT_TEST_POS, {200, 5 * LINES_LINE - 1});
    Paint();
    // The page holds floor((height + 1/128) / line height) lines. One unit short of five lines is
    // far more than that slack, so the result is 4 and the first 16 characters are drawn.
    EXPECT_EQ(s_ctlEditTestDrawn.back().text, text.substr(0, 16));
}

TEST_F(CtlEditMultilineTest, MarksAreDrawnWhereTheirCharactersAreShown) {
    const uint32_t id = MakeLines(LINES_FIVE, NumberedLines(20));
    FocusAt(id, 0);
    Press(LINES_PAGE_DOWN);
    std::vector<uint32_t> marks(80, 0);
    marks[21] = marks[22] = 1;  // "05" of line 5, the first shown
    const CtlEditMarks record{uint32_t(marks.size()), marks.data()};
    Send(id, CTL_EDIT_MSG_SET_MARKS, &record);
    s_ctlEditTestParts.clear();
    Paint();
    std::vector<CtlEditTestPart> drawn;
    for (const CtlEditTestPart& part : s_ctlEditTestParts) {
        if (part.part == CTL_EDIT_PART_MARK_FIRST)
            drawn.push_back(part);
    }
    // The two marked characters stand side by side and make one part, not one each.
    ASSERT_EQ(drawn.size(), 1u);
    EXPECT_FLOAT_EQ(drawn[0].rect.x0, Width(u"L"));
    EXPECT_FLOAT_EQ(drawn[0].rect.x1, Width(u"L05"));
    EXPECT_FLOAT_EQ(drawn[0].rect.y1, LINES_FIVE.y + 1);
}

// ---- Texts that leave little to lay out ----

TEST_F(CtlEditMultilineTest, KeysClicksAndPaintsStayInsideTextsOfFewCharacters) {
    struct Case {
        const char* name;
        std::u16string text;
        Vec2 size;
    };
    // The cases meet the lower limits of the layout. An empty text still has one line for the
    // caret, a frame lower than a line still shows one, and a frame narrower than a character gets
    // a line for each character.
    const Case cases[] = {
        {"empty", u"", LINES_FIVE},
        {"only breaks", u"\n\n\n\n\n\n\n\n", LINES_FIVE},
        {"one word wider than the edit", std::u16string(60, u'w'), {40, 3 * LINES_LINE}},
        {"narrower than a character", u"ab\ncd", {1, 2 * LINES_LINE}},
        {"lower than a line", u"ab cd\nef", {100, 1}},
        {"a hint", u"", LINES_FIVE},
    };
    // Backspace and Delete shorten the text and Enter lengthens it between the moves, so the later
    // keys meet line counts other than those at the start.
    const uint32_t keys[] = {CTL_EDIT_KEY_DOWN, CTL_EDIT_KEY_END,   LINES_PAGE_DOWN,       CTL_EDIT_KEY_UP,
                             LINES_PAGE_UP,      CTL_EDIT_KEY_HOME,  CTL_EDIT_KEY_RIGHT,  CTL_EDIT_KEY_BACKSPACE,
                             CTL_EDIT_KEY_DELETE, CTL_EDIT_KEY_LEFT, CTL_EDIT_KEY_ENTER, CTL_EDIT_KEY_DOWN};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const uint32_t id = MakeLines(c.size, c.text);
        // The name alone picks this step, since the text and size equal those of the empty case;
        // under another name the case would run without its hint.
        if (std::string(c.name) == "a hint")
            Send(id, CTL_EDIT_MSG_SET_HINT, TextGetCoded(3));
        FrameSetFocus(id);
        for (const uint32_t key : keys) {
            for (const uint32_t modifiers : {0u, LINES_SHIFT}) {
                Press(key, modifiers);
                Paint();
                const Ctl::CCtlMultilineEdit* edit = Lines(id);
                // Read anew after each key, because some of the keys edit the text.
                const uint32_t count = uint32_t(Text(id).size());
                EXPECT_LE(Cursor(id), count);
                EXPECT_LE(edit->DisplayedChars().min, edit->DisplayedChars().max);
                // The displayed range counts display characters, so its limit is the display
                // text's length. With a hint shown that is longer than the text, which is empty.
                EXPECT_LE(edit->DisplayedChars().max, uint32_t(Display(id).size()));
            }
        }
        const FrameRect rect = FrameGetRect(id);
        for (const Vec2 at : {Vec2{rect.x0, rect.y0}, Vec2{rect.x1 - 1, rect.y1 - 1}, Vec2{rect.x0 + 3, rect.y1}})
            Click(at);
        for (const uint32_t notifyId : {3u, 4u, 5u, 6u, 7u})
            FrameNotify(Bar(id), notifyId, 2, nullptr);
        Paint();
        EXPECT_LE(Cursor(id), uint32_t(Text(id).size()));
        FrameDestroy(id);
    }
}

// ---- Tokens ----

TEST_F(CtlEditMultilineTest, ATokensDisplayTextTakesItsPlaceInTheLines) {
    // The token counts as one character in the text but shows as the four of "En 5". Past it,
    // display indices are therefore three higher than the cursor's: the first line's end is 8 on
    // display and 5 for the cursor, the second line's 12 and 9.
    const uint32_t id = MakeLines({300, 5 * LINES_LINE}, u"abcd\nxyz");
    FocusAt(id, 2);
    ASSERT_TRUE(CtlEditInsertToken(id, TextGetCoded(5)));
    Paint();
    ASSERT_EQ(Display(id), u"abEn 5cd\nxyz");
    // The lines count display characters.
    EXPECT_EQ(CtlEditLinesTestRanges(Lines(id)), (LinesRanges{{0, 8}, {9, 12}}));
    struct Step {
        uint32_t key;
        uint32_t cursor;
    } steps[] = {{CTL_EDIT_KEY_END, 5}, {CTL_EDIT_KEY_DOWN, 9}, {CTL_EDIT_KEY_UP, 5}, {CTL_EDIT_KEY_HOME, 0}};
    for (const Step& step : steps) {
        SCOPED_TRACE(step.key);
        Press(step.key);
        EXPECT_EQ(Cursor(id), step.cursor);
    }
    // A click in the token's first half goes before it, in its second half after it.
    Click(OnLine(id, 0, Width(u"abE")));
    // The click falls at display index 3, inside the token's 2 to 6 and nearer to its start, so
    // the caret goes before the token. The next click is close to 6 and gives 3, the place just
    // after it.
    EXPECT_EQ(Cursor(id), 2u);
    Click(OnLine(id, 0, Width(u"abEn 5") - 0.5f));
    EXPECT_EQ(Cursor(id), 3u);
}
