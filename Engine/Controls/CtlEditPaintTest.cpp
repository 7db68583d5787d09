// The single-line edit's painting as a class stacked on it sees it: the
// text through the drawing hook, the selection and the caret, the scroll
// offset that moves by steps of 80, the hint and the mask, the
// input-method indicator, character marks and composition clauses, and the
// default handler's parts that draw nothing.

#include "Engine/Controls/CtlEditTestUtil.h"

#include "Engine/Input/InputIme.h"
#include "Tests/AssertCatcher.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <tuple>
#include <string>
#include <vector>

namespace {

// Fixture that compares what the logging skin recorded with rectangles computed from measured
// text. The skin appends to shared lists of parts and drawn texts; Repaint empties both before it
// paints, so the checks after it see one pass only. Caret and Run repeat the geometry of
// CCtlEdit::Paint and must change together with it.
class CtlEditPaintTest : public CCtlEditDeviceTest {
protected:
    void SetUp() override {
        CCtlEditDeviceTest::SetUp();
        m_pixel = FrameGetPixelSize();
        m_line = FrameGetTextLineHeight(FRAME_TEXT_STYLE_DEFAULT);
    }
    // A focused edit under the logging skin holding the text.
    uint32_t Focused(const std::u16string& text, uint32_t style = 0) const {
        // The third argument of Make puts the logging skin on the edit; without it the lists stay
        // empty and the size checks fail.
        const uint32_t id = Make(style, CtlEditTestSkinProc);
        FrameSetFocus(id);
        CtlEditSetText(id, text.c_str());
        return id;
    }
    // The parts painted since the last call.
    static std::vector<CtlEditTestPart> Parts(uint32_t part) {
        // Copies are returned in paint order, so they stay valid after the next Repaint clears the
        // shared list.
        std::vector<CtlEditTestPart> parts;
        for (const CtlEditTestPart& painted : s_ctlEditTestParts) {
            if (painted.part == part)
                parts.push_back(painted);
        }
        return parts;
    }
    static void Repaint() {
        s_ctlEditTestParts.clear();
        s_ctlEditTestDrawn.clear();
        Paint();
    }
    // NAN equals nothing and is near nothing, so a comparison fails when no text was drawn. After
    // several draws the last one counts.
    static float DrawnAt() { return s_ctlEditTestDrawn.empty() ? NAN : s_ctlEditTestDrawn.back().rect.x0; }
    static void ExpectRect(const FrameRect& got, const FrameRect& expected) {
        EXPECT_NEAR(got.x0, expected.x0, 0.01);
        EXPECT_NEAR(got.y0, expected.y0, 0.01);
        EXPECT_NEAR(got.x1, expected.x1, 0.01);
        EXPECT_NEAR(got.y1, expected.y1, 0.01);
    }
    // The caret's two pixels at x.
    FrameRect Caret(float x) const { return {x - m_pixel, 0, x + m_pixel, CTL_EDIT_TEST_SIZE.y}; }
    // The line's extent of a run, one taller at both edges.
    FrameRect Run(float x0, float x1) const {
        // The same centring as in Paint: the height left over is split evenly below and above the
        // line.
        const float bottom = (CTL_EDIT_TEST_SIZE.y - m_line) / 2;
        return {x0, bottom - 1, x1, bottom + m_line + 1};
    }

    float m_pixel = 0;
    float m_line = 0;
};

}  // namespace

TEST_F(CtlEditPaintTest, TheTextTheSelectionAndTheCaretOfAFocusedEdit) {
    const uint32_t id = Focused(u"hello world");
    // The caret goes to the first index and the selection reaches back to the second. This
    // backward selection 7 to 2 must still be painted as the ordered range 2..7, which starts
    // after "he" and ends after "hello w".
    CtlEditSetSelection(id, 7, 2);
    Repaint();
    const std::vector<CtlEditTestPart> background = Parts(CTL_EDIT_PART_BACKGROUND);
    ASSERT_EQ(background.size(), 1u);
    ExpectRect(background[0].rect, {0, 0, CTL_EDIT_TEST_SIZE.x, CTL_EDIT_TEST_SIZE.y});
    ASSERT_EQ(s_ctlEditTestDrawn.size(), 1u);
    EXPECT_EQ(s_ctlEditTestDrawn[0].text, u"hello world");
    ExpectRect(s_ctlEditTestDrawn[0].rect, {0, 0, CTL_EDIT_TEST_SIZE.x, CTL_EDIT_TEST_SIZE.y});
    // Exact flags matter here because a handler of the text hook receives them as they were sent.
    EXPECT_EQ(s_ctlEditTestDrawn[0].flags, uint32_t(FRAME_TEXT_CENTER_Y | FRAME_TEXT_SINGLE_LINE));
    EXPECT_EQ(s_ctlEditTestDrawn[0].hint, 0u);
    const std::vector<CtlEditTestPart> selection = Parts(CTL_EDIT_PART_SELECTION);
    ASSERT_EQ(selection.size(), 1u);
    EXPECT_EQ(selection[0].layer, CTL_EDIT_LAYER_FOCUS);
    ExpectRect(selection[0].rect, {Width(u"he"), 0, Width(u"hello w"), CTL_EDIT_TEST_SIZE.y});
    const std::vector<CtlEditTestPart> caret = Parts(CTL_EDIT_PART_CARET);
    ASSERT_EQ(caret.size(), 1u);
    EXPECT_EQ(caret[0].layer, CTL_EDIT_LAYER_FOCUS);
    ExpectRect(caret[0].rect, Caret(Width(u"hello w")));
    EXPECT_TRUE(Parts(CTL_EDIT_PART_IME_INDICATOR).empty());
}

// No caret without the focus, in the blink's off phase, read-only, or in a
// window that is not active; no selection without the focus.
TEST_F(CtlEditPaintTest, TheCaretShowsOnlyWhenItShould) {
    const uint32_t id = Focused(u"abc");
    struct Case {
        const char* what;
        std::function<void()> set, reset;
        bool selection;
    };
    // The cases capture these two by reference, so they have to live as long as the table.
    const uint32_t on = 1, off = 0;
    const auto window = [](uint32_t eventId) {
        const EvtRecord record{0, eventId, 0, nullptr, nullptr};
        FrameOnWindowEvent(&record, nullptr);
    };
    const Case cases[] = {
        {"unfocused", [] { FrameSetFocus(0); }, [id] { FrameSetFocus(id); }, false},
        {"blink off", [] { FrameSystemAdvance(0.5f, 0.5f, 0.5f); }, [] { FrameSystemAdvance(0.5f, 0.5f, 0.5f); },
         true},
        {"read-only", [id, &on] { Send(id, CTL_EDIT_MSG_SET_READ_ONLY, &on); },
         [id, &off] { Send(id, CTL_EDIT_MSG_SET_READ_ONLY, &off); }, true},
        {"inactive", [&window] { window(22); }, [&window] { window(31); }, true},
    };
    // Each round first requires a visible caret, which also proves that the reset of the round
    // before it worked.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        CtlEditSetSelection(id, 3, 0);
        Repaint();
        EXPECT_EQ(Parts(CTL_EDIT_PART_CARET).size(), 1u);
        c.set();
        // The same selection is set again to show that doing so does not restart the blink: the
        // caret must stay hidden in the off phase.
        CtlEditSetSelection(id, 3, 0);
        Repaint();
        EXPECT_TRUE(Parts(CTL_EDIT_PART_CARET).empty());
        // An ordinary selection does not blink, so it stays in the off phase and goes only with
        // the focus.
        EXPECT_EQ(Parts(CTL_EDIT_PART_SELECTION).size(), c.selection ? 1u : 0u);
        c.reset();
    }
}

TEST_F(CtlEditPaintTest, TheCaretStaysInsideTheEditsEdges) {
    // The 80 wide letters are meant to overflow the frame, so that the end of the text has to be
    // scrolled into view.
    const uint32_t id = Focused(std::u16string(80, u'w'));
    CtlEditSetSelection(id, 0, 0);
    Repaint();
    // Centred on x 0 the caret would begin one pixel outside the frame, so it is moved right by
    // that pixel.
    ExpectRect(Parts(CTL_EDIT_PART_CARET).at(0).rect, {0, 0, 2 * m_pixel, CTL_EDIT_TEST_SIZE.y});
    CtlEditSetSelection(id, 80, 80);
    Repaint();
    // The end is shown at the right edge.
    EXPECT_NEAR(DrawnAt(), CTL_EDIT_TEST_SIZE.x - Width(std::u16string(80, u'w')), 0.01);
    // At the end of the text the boundary lies on the frame's right edge, and the caret moves left
    // by one pixel to keep its full width.
    ExpectRect(Parts(CTL_EDIT_PART_CARET).at(0).rect,
               {CTL_EDIT_TEST_SIZE.x - 2 * m_pixel, 0, CTL_EDIT_TEST_SIZE.x, CTL_EDIT_TEST_SIZE.y});
}

// The offset keeps the cursor in view, moving by whole steps of 80.
TEST_F(CtlEditPaintTest, TheTextScrollsBySteps) {
    const std::u16string text(120, u'a');
    const uint32_t id = Focused(text);
    const float frame = CTL_EDIT_TEST_SIZE.x;
    const auto x = [&text](uint32_t index) { return Width(text.substr(0, index)); };
    uint32_t beyond = 0;
    // The margin of 10 puts the index clearly past the right edge, so rounding in the measured
    // widths cannot decide the result.
    while (x(beyond) <= frame + 10)
        ++beyond;
    CtlEditSetSelection(id, beyond, beyond);
    Repaint();
    // An excess of 12 gives -ceil(12 / 80) * 80 = -80. Multiples of 80 are exact in a float, so
    // the offset can be compared for equality.
    const float stepped = -std::ceil((x(beyond) - frame) / 80) * 80;
    // Guards the setup: the expected offset must lie above the limit that shows the end of the
    // text, or the clamp in ScrollToShow would replace the whole step.
    ASSERT_GT(stepped, frame - x(120));
    EXPECT_EQ(DrawnAt(), stepped);
    // Still in view: the offset stays.
    uint32_t inside = beyond;
    // Walks back until the index is at least 20 units inside the right edge, where no scrolling is
    // due.
    while (stepped + x(inside) > frame - 20)
        --inside;
    CtlEditSetSelection(id, inside, inside);
    Repaint();
    EXPECT_EQ(DrawnAt(), stepped);
    // Left of the edge by less than a step: one step back.
    uint32_t left = inside;
    while (stepped + x(left) > -10)
        --left;
    // Guards the setup too: the index must be hidden by less than one step, so that exactly one
    // step brings it back.
    ASSERT_GT(stepped + x(left), -80);
    CtlEditSetSelection(id, left, left);
    Repaint();
    EXPECT_EQ(DrawnAt(), stepped + 80);
    CtlEditSetSelection(id, 0, 0);
    Repaint();
    EXPECT_EQ(DrawnAt(), 0);
}

TEST_F(CtlEditPaintTest, TheHintAndTheMaskAreWhatIsDrawn) {
    const uint32_t hinted = Focused(u"");
    Send(hinted, CTL_EDIT_MSG_SET_HINT, TextGetCoded(2));
    Repaint();
    ASSERT_EQ(s_ctlEditTestDrawn.size(), 1u);
    EXPECT_EQ(s_ctlEditTestDrawn[0].text, u"En 2");
    EXPECT_EQ(s_ctlEditTestDrawn[0].hint, 1u);
    // The hint has a width but the edit holds no text, so the caret stays at the left edge, moved
    // inside by one pixel.
    ExpectRect(Parts(CTL_EDIT_PART_CARET).at(0).rect, {0, 0, 2 * m_pixel, CTL_EDIT_TEST_SIZE.y});
    // Both edits would log into the same lists, so the first one must go before the password's
    // single drawn text is counted.
    FrameDestroy(hinted);
    const uint32_t password = Focused(u"secret", CTL_EDIT_STYLE_PASSWORD);
    CtlEditSetSelection(password, 6, 0);
    Repaint();
    ASSERT_EQ(s_ctlEditTestDrawn.size(), 1u);
    EXPECT_EQ(s_ctlEditTestDrawn[0].text, u"******");
    // The selection is measured on the asterisks, not on the letters of "secret", because Paint
    // measures the display text.
    ExpectRect(Parts(CTL_EDIT_PART_SELECTION).at(0).rect, {0, 0, Width(u"******"), CTL_EDIT_TEST_SIZE.y});
    EXPECT_TRUE(FrameIsValid(password));
}

// With an input language the indicator takes the text's left side.
TEST_F(CtlEditPaintTest, TheInputMethodIndicatorMovesTheTextRight) {
    const uint32_t id = Focused(u"abc", CTL_EDIT_STYLE_ENABLE_IME);
    Status(1, IME_LANG_KOR);
    Repaint();
    const std::vector<CtlEditTestPart> indicator = Parts(CTL_EDIT_PART_IME_INDICATOR);
    ASSERT_EQ(indicator.size(), 1u);
    EXPECT_EQ(indicator[0].layer, CTL_EDIT_LAYER_INDICATOR);
    // The side is the larger of the line height and 16 pixels, as in Paint, and the square is
    // centred vertically.
    const float side = std::max(m_line, 16 * m_pixel), h = CTL_EDIT_TEST_SIZE.y;
    ExpectRect(indicator[0].rect, {1, (h - side) / 2, 1 + side, (h + side) / 2});
    // The short text fits beside the indicator, so its offset is exactly the indicator's width.
    // The anchor below adds the width of the text before the caret, which stands at its end.
    EXPECT_NEAR(DrawnAt(), 1.5f * m_line, 0.01);
    EXPECT_NEAR(Object(id)->ImeAnchor().x, 1.5f * m_line + Width(u"abc"), 0.01);
    // Without a language the reserved width is 0 again, and the next paint returns the text to the
    // left edge.
    Status(1, IME_LANG_NONE);
    Repaint();
    EXPECT_TRUE(Parts(CTL_EDIT_PART_IME_INDICATOR).empty());
    EXPECT_EQ(DrawnAt(), 0);
}

TEST_F(CtlEditPaintTest, MarksArePaintedAsRunsOfOneMark) {
    const uint32_t id = Focused(u"abcdefg");
    // The expected runs are 1..3 for mark 1 and 3..5 for mark 2. Mark 3 must send nothing:
    // numbered like the other marks, it would land on the first clause's part, which is why that
    // part is checked as well.
    const uint32_t marks[] = {0, 1, 1, 2, 2, 0, 3};
    const CtlEditMarks record{7, marks};
    Send(id, CTL_EDIT_MSG_SET_MARKS, &record);
    Repaint();
    const std::vector<CtlEditTestPart> first = Parts(CTL_EDIT_PART_MARK_FIRST);
    const std::vector<CtlEditTestPart> second = Parts(CTL_EDIT_PART_MARK_FIRST + 1);
    ASSERT_EQ(first.size(), 1u);
    ASSERT_EQ(second.size(), 1u);
    EXPECT_EQ(first[0].layer, CTL_EDIT_LAYER_RUNS);
    ExpectRect(first[0].rect, Run(Width(u"a"), Width(u"abc")));
    ExpectRect(second[0].rect, Run(Width(u"abc"), Width(u"abcde")));
    // Only marks 1 and 2 are drawn; more marks than characters are ignored.
    EXPECT_TRUE(Parts(CTL_EDIT_PART_CLAUSE_FIRST).empty());
    // The text has 7 characters, so the run of 20 marks has to end at 7.
    const uint32_t many[20] = {1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1};
    const CtlEditMarks all{20, many};
    Send(id, CTL_EDIT_MSG_SET_MARKS, &all);
    Repaint();
    ASSERT_EQ(Parts(CTL_EDIT_PART_MARK_FIRST).size(), 1u);
    ExpectRect(Parts(CTL_EDIT_PART_MARK_FIRST)[0].rect, Run(0, Width(u"abcdefg")));
    // A record with a count of 0 removes the marks, and its pointer may then be null.
    const CtlEditMarks none{0, nullptr};
    Send(id, CTL_EDIT_MSG_SET_MARKS, &none);
    Repaint();
    EXPECT_TRUE(Parts(CTL_EDIT_PART_MARK_FIRST).empty());
}

// A composition shows its clauses, the caret at the first target clause
// and the highlight to the end of the last; a blinking composition has no
// caret and blinks with it.
TEST_F(CtlEditPaintTest, ClausesAndTheCompositionsFocus) {
    const uint32_t id = Focused(u"", CTL_EDIT_STYLE_ENABLE_IME);
    Status(1, IME_LANG_JPN);
    // The target clauses 1 and 3 cover 2..4 and 4..6, so the highlight runs from 2 to 6 with the
    // caret at 2, whatever the positions 6 and 8 passed here say.
    Composition(u"abcdefgh", 6, 8, true, false, {{0, 2, 0}, {2, 4, 1}, {4, 6, 3}, {6, 8, 2}});
    Repaint();
    const float indicator = 1.5f * m_line;
    const auto x = [indicator](const char16_t* before) { return indicator + Width(before); };
    // The last two clauses have attributes 3 and 2 in that order, so the check fails if a part is
    // chosen by a clause's position instead of its attribute.
    for (const auto& [part, from, to] : std::vector<std::tuple<uint32_t, const char16_t*, const char16_t*>>{
             {CTL_EDIT_PART_CLAUSE_FIRST, u"", u"ab"},
             {CTL_EDIT_PART_CLAUSE_FIRST + 1, u"ab", u"abcd"},
             {CTL_EDIT_PART_CLAUSE_FIRST + 3, u"abcd", u"abcdef"},
             {CTL_EDIT_PART_CLAUSE_FIRST + 2, u"abcdef", u"abcdefgh"}}) {
        SCOPED_TRACE(part);
        const std::vector<CtlEditTestPart> clause = Parts(part);
        ASSERT_EQ(clause.size(), 1u);
        EXPECT_EQ(clause[0].layer, CTL_EDIT_LAYER_RUNS);
        // Clause boxes are drawn in by one unit at each end, unlike marks, which use their full
        // width.
        ExpectRect(clause[0].rect, Run(x(from) + 1, x(to) - 1));
    }
    ExpectRect(Parts(CTL_EDIT_PART_SELECTION).at(0).rect, {x(u"ab"), 0, x(u"abcdef"), CTL_EDIT_TEST_SIZE.y});
    ExpectRect(Parts(CTL_EDIT_PART_CARET).at(0).rect, Caret(x(u"ab")));
    EXPECT_NEAR(Object(id)->ImeAnchor().x, x(u"ab"), 0.01);
    // Blinking: the selection blinks, no caret.
    Composition(u"abcdefgh", 7, 5, true, true);
    Repaint();
    // The positions 7 and 5 come in reverse order and are painted as the range 5..7.
    ExpectRect(Parts(CTL_EDIT_PART_SELECTION).at(0).rect, {x(u"abcde"), 0, x(u"abcdefg"), CTL_EDIT_TEST_SIZE.y});
    EXPECT_TRUE(Parts(CTL_EDIT_PART_CARET).empty());
    // Half a second turns the blink to its off phase, which hides the highlight of a blinking
    // composition but would leave an ordinary selection.
    FrameSystemAdvance(0.5f, 0.5f, 0.5f);
    Repaint();
    EXPECT_TRUE(Parts(CTL_EDIT_PART_SELECTION).empty());
}

// ---- The default parts ----

TEST_F(CtlEditPaintTest, TheDefaultHandlerDrawsNothingForItsEmptyPartsAndAssertsOthers) {
    const uint32_t id = Make();
    const float rect[4] = {0, 0, 50, 20};
    for (const uint32_t part : {uint32_t(CTL_EDIT_PART_MARK_FIRST + 1), uint32_t(CTL_EDIT_PART_IME_INDICATOR)})
        FrameSendPaintPart(id, part, 0, rect, 4);
    // A background too small for its inset draws nothing either.
    const float thin[4] = {0, 0, 2, 20};
    FrameSendPaintPart(id, CTL_EDIT_PART_BACKGROUND, 0, thin, 0);
    // The list of layers can be empty when no content was ever set, so that is tested before layer
    // 4 is read.
    EXPECT_TRUE(FrameIdGet(id)->content.layers.empty() || FrameIdGet(id)->content.layers[4].empty());
    // Created only now, so that it collects just the two asserts expected from the sends below.
    CAssertCatcher asserts;
    FrameSendPaintPart(id, 2, 0, rect, 4);
    FrameSendPaintPart(id, CTL_EDIT_PARTS, 0, rect, 4);
    // The assert's text contains the name of the switched variable, so renaming part in
    // CCtlEdit::PaintPart changes the text expected here.
    EXPECT_EQ(asserts.Texts(), (std::vector<std::string>(2, "No valid case for switch variable 'part'")));
}
