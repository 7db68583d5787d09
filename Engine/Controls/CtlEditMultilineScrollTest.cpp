// The multi-line edit and its scroll bar: the bar's page, range and
// position, its notifications, the thumb dragged with the mouse, and the
// wheel.

#include "Engine/Controls/CtlEditMultilineTestUtil.h"

#include "Engine/Controls/CtlScroll.h"
#include "Engine/Event/EvtOs.h"
#include "Tests/AssertCatcher.h"

#include <gtest/gtest.h>

#include <string>

namespace {

constexpr float SCROLL_LINE = CTL_EDIT_LINES_TEST_LINE;
constexpr Vec2 SCROLL_FIVE_LINES = {200, 5 * SCROLL_LINE};

class CtlEditMultilineScrollTest : public CCtlEditLinesTest {
protected:
    // Twenty lines of four characters, five shown: the last page starts at
    // line 15.
    uint32_t MakeLong() { return MakeLines(SCROLL_FIVE_LINES, NumberedLines(20)); }
    static uint32_t FirstLine(uint32_t id) { return FirstShown(id) / 4; }
    // The bar asks for line n first.
    static void Request(uint32_t id, uint32_t line) {
        FrameNotify(Bar(id), CTL_SCROLL_NOTIFY_POSITION, line, nullptr);
        Paint();
    }
    void Drag(Vec2 from, Vec2 to) const {
        MouseAt(EVENT_OS_MOUSE_MOVE, EVT_OS_MOUSE_MOTION, from, 0);
        MouseAt(EVENT_OS_MOUSE_DOWN, 0, from, 1);
        MouseAt(EVENT_OS_MOUSE_MOVE, EVT_OS_MOUSE_MOTION, to, 1);
        MouseAt(EVENT_OS_MOUSE_UP, 0, to, 0);
    }
};

}  // namespace

TEST_F(CtlEditMultilineScrollTest, AShortTextGivesTheBarAPageThatCoversItsRange) {
    const uint32_t id = MakeLines(SCROLL_FIVE_LINES, u"ab\ncd\nef");
    const uint32_t bar = Bar(id);
    EXPECT_EQ(CtlScrollGetPage(bar), 3u);
    const CtlScrollRange range = CtlScrollGetRange(bar);
    EXPECT_EQ(range.min, 0u);
    EXPECT_EQ(range.max, 2u);
    EXPECT_GE(CtlScrollGetPage(bar), range.max - range.min);
    // The thumb is empty: nothing to drag.
    CtlScrollGeometry g;
    ASSERT_TRUE(CtlScrollMeasure(bar, &g));
    EXPECT_EQ(g.thumb.y1 - g.thumb.y0, 0);
    // Every prepared range is the whole text; the bar's requests change nothing.
    const Ctl::CCtlMultilineEdit* edit = Lines(id);
    for (const CtlEditRange range : {edit->DisplayedChars(), edit->LineUpRange(), edit->LineDownRange(),
                                     edit->PageUpRange(), edit->CaretPageRange()})
        EXPECT_EQ(range, (CtlEditRange{0, 8}));
    // With no line below the shown ones Page Down goes to the text's end.
    EXPECT_EQ(edit->PageDownRange(), (CtlEditRange{8, 8}));
    for (const uint32_t notifyId : {3u, 4u, 5u, 6u})
        FrameNotify(bar, notifyId, 0, nullptr);
    Request(id, 2);
    EXPECT_EQ(FirstShown(id), 0u);
}

TEST_F(CtlEditMultilineScrollTest, ALongTextGivesTheBarOnePositionALine) {
    const uint32_t id = MakeLong();
    const uint32_t bar = Bar(id);
    EXPECT_EQ(CtlScrollGetPage(bar), 1u);
    const CtlScrollRange range = CtlScrollGetRange(bar);
    EXPECT_EQ(range.min, 0u);
    EXPECT_EQ(range.max, 16u);  // positions 0 to 15, the last page's first line
    Request(id, 7);
    EXPECT_EQ(FirstLine(id), 7u);
    EXPECT_EQ(CtlScrollGetPosition(bar), 7u);
    // Growing to fit: the range shrinks under the page again.
    FrameSetPosAndSize(id, CTL_EDIT_TEST_POS, {200, 20 * SCROLL_LINE});
    Paint();
    EXPECT_EQ(FirstLine(id), 0u);
    EXPECT_EQ(CtlScrollGetPage(bar), 20u);
    EXPECT_EQ(CtlScrollGetRange(bar).max, 19u);
}

TEST_F(CtlEditMultilineScrollTest, TheBarsNotificationsShowLinesAndPages) {
    struct Case {
        const char* name;
        uint32_t childCode;
        uint32_t notifyId;
        uint32_t param;
        uint32_t firstLine;
        bool asserted;
    };
    const Case cases[] = {
        {"line down", 0, CTL_SCROLL_NOTIFY_STEP_FORWARD, 0, 6, false},
        {"line up", 0, CTL_SCROLL_NOTIFY_STEP_BACK, 0, 4, false},
        {"page down", 0, CTL_SCROLL_NOTIFY_PAGE_FORWARD, 0, 10, false},
        {"page up", 0, CTL_SCROLL_NOTIFY_PAGE_BACK, 0, 0, false},
        {"line n", 0, CTL_SCROLL_NOTIFY_POSITION, 2, 2, false},
        {"beyond the last page", 0, CTL_SCROLL_NOTIFY_POSITION, 100, 15, false},
        {"negative", 0, CTL_SCROLL_NOTIFY_POSITION, uint32_t(-3), 0, true},
        {"another child", 1, CTL_SCROLL_NOTIFY_STEP_FORWARD, 0, 5, false},
    };
    const uint32_t id = MakeLong();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Request(id, 5);
        ASSERT_EQ(FirstLine(id), 5u);
        CAssertCatcher asserts;
        FrameNotifyMsg msg{Bar(id), c.childCode, c.notifyId, c.param, nullptr};
        FrameDeliver(FrameIdGet(id), FRAME_MSG_CHILD_NOTIFY, &msg, nullptr);
        Paint();
        EXPECT_EQ(FirstLine(id), c.firstLine);
        EXPECT_EQ(CtlScrollGetPosition(Bar(id)), c.firstLine);
        EXPECT_EQ(asserts.Saw("0<=(int)msg.notifyData"), c.asserted);
    }
    // At the ends the lines stay.
    Request(id, 15);
    FrameNotify(Bar(id), CTL_SCROLL_NOTIFY_STEP_FORWARD, 0, nullptr);
    FrameNotify(Bar(id), CTL_SCROLL_NOTIFY_PAGE_FORWARD, 0, nullptr);
    Paint();
    EXPECT_EQ(FirstLine(id), 15u);
}

TEST_F(CtlEditMultilineScrollTest, DraggingTheThumbToTheEndsShowsTheFirstAndTheLastPage) {
    // Thirty lines, ten shown: a bar with room to drag its thumb.
    const uint32_t id = MakeLines({200, 10 * SCROLL_LINE}, NumberedLines(30));
    const uint32_t bar = Bar(id);
    CtlScrollGeometry g;
    ASSERT_TRUE(CtlScrollMeasure(bar, &g));
    const FrameRect rect = FrameGetRect(bar);
    const float x = rect.x0 + (g.thumb.x0 + g.thumb.x1) / 2;
    const Vec2 thumb = {x, rect.y0 + (g.thumb.y0 + g.thumb.y1) / 2};
    Drag(thumb, {x, rect.y0 + 1});
    Paint();
    EXPECT_EQ(FirstLine(id), 20u);
    // The thumb glides down to its place; then up to the top again.
    for (int i = 0; i < 50; ++i)
        Paint();
    EXPECT_EQ(FirstLine(id), 20u);
    ASSERT_TRUE(CtlScrollMeasure(bar, &g));
    Drag({x, rect.y0 + (g.thumb.y0 + g.thumb.y1) / 2}, {x, rect.y1 - 1});
    Paint();
    EXPECT_EQ(FirstLine(id), 0u);
}

TEST_F(CtlEditMultilineScrollTest, TheWheelShowsALineDownOrUp) {
    const uint32_t id = MakeLong();
    FocusAt(id, 0);
    const FrameRect rect = FrameGetRect(id);
    const Vec2 text = {rect.x0 + 20, rect.y0 + 20};
    const Vec2 bar = {rect.x1 - 5, rect.y0 + 35};
    struct Step {
        Vec2 at;
        int32_t delta;
        uint32_t firstLine;
    } steps[] = {{text, -1, 1}, {text, -120, 2}, {bar, -1, 3}, {text, 1, 2}, {bar, 1, 1}, {text, 1, 0}, {text, 1, 0}};
    for (const Step& step : steps) {
        SCOPED_TRACE(testing::Message() << step.delta << " to " << step.firstLine);
        MouseAt(EVENT_OS_MOUSE_WHEEL, uint32_t(step.delta), step.at, 0);
        Paint();
        EXPECT_EQ(FirstLine(id), step.firstLine);
    }
    // The caret did not move and no line followed it.
    EXPECT_EQ(Cursor(id), 0u);
}
