#include "Engine/Frame/FrameMouseTestFrames.h"

#include "Tests/AssertCatcher.h"

namespace {

using CursorSeen = FrameMouseTestLogged;

class FrameCursorTest : public FrameMouseTestBase {
protected:
    static const FrameCursorArt* System(uint32_t cursor) { return FrameCursorGetSystemArt(cursor); }
};

TEST_F(FrameCursorTest, TheCursorShowsWhileTheCountIsNotNegative) {
    const uint32_t listener = Make({0, 0, 1, 1}, 0);
    FrameRegisterMsg(listener, FRAME_MSG_CURSOR_SHOWN);
    struct Step {
        bool show;
        bool shown;
        int broadcast;  // -1 none, else the word
    } steps[] = {
        {false, false, 0}, {true, true, 1},  {false, false, 0}, {false, false, -1},
        {true, false, -1}, {true, true, 1},  {true, true, -1},  {false, true, -1}, {false, false, 0},
    };
    for (const Step& step : steps) {
        FrameShowCursor(step.show);
        EXPECT_EQ(step.shown, FrameIsCursorShown());
        const CursorSeen expected =
            step.broadcast < 0 ? CursorSeen{} : CursorSeen{{listener, FRAME_MSG_CURSOR_SHOWN, uint32_t(step.broadcast), 0}};
        EXPECT_EQ(Take(FRAME_MSG_CURSOR_SHOWN), expected);
    }
    FrameShowCursor(true);
}

TEST_F(FrameCursorTest, ANewStartShowsTheCursorAndSelectsSystemCursorZero) {
    FrameShowCursor(false);
    FrameSetSystemCursor(4);
    FrameSystemStop();
    FrameSystemStart(3);
    EXPECT_TRUE(FrameIsCursorShown());
    EXPECT_EQ(System(0), FrameCursorGetActive());
}

TEST_F(FrameCursorTest, TheCursorEventCountsUpAndDown) {
    const uint32_t hide = 0, show = 1;
    Dispatch(0, nullptr, 0);  // a mouse record of nothing: dropped
    uint32_t stop = 0;
    const EvtRecord record{EVT_FLAG_LIVE, EVENT_MOUSE_CAPTURE, 4, &stop, nullptr};
    FrameOnCursorEvent(&record, &hide);
    EXPECT_FALSE(FrameIsCursorShown());
    const EvtRecord shortRecord{EVT_FLAG_LIVE, EVENT_MOUSE_CAPTURE, 2, &stop, nullptr};
    FrameOnCursorEvent(&shortRecord, &show);
    EXPECT_FALSE(FrameIsCursorShown());
    FrameOnCursorEvent(&record, &show);
    EXPECT_TRUE(FrameIsCursorShown());
}

TEST_F(FrameCursorTest, HidingTheCursorWithNothingCapturedLeavesNoFrameUnderIt) {
    const uint32_t a = Make({0, 0, 100, 100}, FRAME_MOUSE_ENABLE_ALL);
    Advance();
    Move({50, 50});
    ASSERT_EQ(a, FrameGetMouseOver());
    FrameShowCursor(false);
    EXPECT_EQ(0u, FrameGetMouseOver());
    Move({60, 60});
    EXPECT_EQ(0u, FrameGetMouseOver());
    FrameShowCursor(true);
    Advance();
    EXPECT_EQ(a, FrameGetMouseOver());
}

TEST_F(FrameCursorTest, TheFrameUnderTheMouseChoosesTheArtElseTheSystemCursorShows) {
    const uint32_t plain = Make({0, 0, 100, 100}, FRAME_MOUSE_ENABLE_ALL);
    const uint32_t own = Make({200, 0, 300, 100}, FRAME_MOUSE_ENABLE_ALL);
    FrameSetCursor(own, 4);
    Advance();
    const FrameCursorArt* ownArt = FrameIdGet(own)->cursorArt;
    ASSERT_NE(nullptr, ownArt);
    FrameSetSystemCursor(3);
    struct Step {
        Vec2 at;
        uint32_t systemCursor;  // selected before the move; 7 for none
        const FrameCursorArt* active;
    } steps[] = {
        {{500, 500}, 7, System(3)},
        {{50, 50}, 7, System(0)},
        {{250, 50}, 7, ownArt},
        {{50, 50}, 5, System(0)},
        {{500, 500}, 7, System(5)},
    };
    for (const Step& step : steps) {
        if (step.systemCursor < FRAME_CURSORS)
            FrameSetSystemCursor(step.systemCursor);
        Move(step.at);
        EXPECT_EQ(step.active, FrameCursorGetActive()) << step.at.x << " " << step.systemCursor;
    }
    static_cast<void>(plain);
}

TEST_F(FrameCursorTest, TheSameArtAgainIsNotLoadedAgain) {
    const uint32_t a = Make({0, 0, 100, 100}, FRAME_MOUSE_ENABLE_ALL);
    FrameSetCursor(a, 2);
    Advance();
    Move({50, 50});
    FrameCursorUpdate();
    const FrameCursorArt* art = FrameCursorGetActive();
    ASSERT_EQ(FrameIdGet(a)->cursorArt, art);
    EXPECT_FALSE(art->dirty);
    FrameSetCursor(a, 2);
    EXPECT_FALSE(art->dirty);
    FrameSetCursor(a, 0);
    FrameSetCursor(a, 2);
    EXPECT_EQ(FrameIdGet(a)->cursorArt, art);
}

TEST_F(FrameCursorTest, CursorIndexesPastTheSystemCursorsAreRefused) {
    const uint32_t a = Make({0, 0, 100, 100}, FRAME_MOUSE_ENABLE_ALL);
    CAssertCatcher catcher;
    FrameSetSystemCursor(7);
    FrameSetCursor(a, 9);
    FrameSetSystemCursorArt(FRAME_CURSORS, u"cursor.tga", {1, 1});
    EXPECT_EQ(3u, catcher.Count());
    EXPECT_EQ(nullptr, FrameIdGet(a)->cursorArt);
    EXPECT_EQ(System(0), FrameCursorGetActive());
}

TEST_F(FrameCursorTest, WindowEdgesChooseTheirSystemCursor) {
    const uint32_t window = Make({100, 100, 300, 300}, FRAME_MOUSE_ENABLE_ALL);
    Advance();
    struct Case {
        uint32_t element;
        uint32_t cursor;
    } cases[] = {{FRAME_ELEMENT_CORNER_X0_Y1, 6}, {FRAME_ELEMENT_CORNER_X1_Y0, 6}, {FRAME_ELEMENT_CORNER_X1_Y1, 5},
                 {FRAME_ELEMENT_CORNER_X0_Y0, 5}, {FRAME_ELEMENT_EDGE_X1, 3},      {FRAME_ELEMENT_EDGE_X0, 3},
                 {FRAME_ELEMENT_EDGE_Y1, 4},      {FRAME_ELEMENT_EDGE_Y0, 4},      {FRAME_ELEMENT_CAPTION, 0}};
    for (const Case& c : cases) {
        s_frameMouseTestElements[window] = c.element;
        Move({200, 200});
        // The system cursor shows once no frame is under the mouse.
        Move({600, 600});
        EXPECT_EQ(System(c.cursor), FrameCursorGetActive()) << c.element;
    }
}

}  // namespace
