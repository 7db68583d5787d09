/*
 * Drives caption drags, edge and corner resizes and the close box with simulated mouse input, then
 * compares the window's rectangle and the logged messages with worked values. The fixture makes
 * one window, and its helpers press on an element chosen through a table, so a test states which
 * part is hit instead of aiming at it. Messages pile up in a log that Take and TakeAll read, which
 * is why the looping tests empty it after each case.
 */
#include "Engine/Frame/FrameMouseTestFrames.h"

namespace {

using TrackSeen = FrameMouseTestLogged;

class FrameTrackTest : public FrameMouseTestBase {
protected:
    void SetUp() override {
        FrameMouseTestBase::SetUp();
        m_window = Make({100, 100, 300, 250}, FRAME_MOUSE_ENABLE_ALL);
        Advance();
    }
    // Presses the element at a point of the window, drags by (dx, dy) and
    // lays out.
    void Drag(uint32_t element, Vec2 dx) {
        // The table entry decides what the press hits, so the fixed point (150, 150) need not lie
        // on the edge or caption being dragged.
        s_frameMouseTestElements[m_window] = element;
        const Vec2 at{150, 150};
        Move(at);
        Down(0, at, 1);
        Move({at.x + dx.x, at.y + dx.y}, 1);
        Advance();
    }
    void Release(Vec2 at) {
        Up(0, at, 0);
        Advance();
    }

    uint32_t m_window = 0;
};

TEST_F(FrameTrackTest, ACaptionDragPastFourUnitsMovesTheWindow) {
    struct Case {
        // The limit is a straight-line distance. (2, -3) is about 3.6 long and does not move
        // although its parts add up to 5, while (3, 3) is about 4.24 long and moves although
        // neither part exceeds 4. Exactly 4 does not move.
        Vec2 delta;
        bool moves;
    } cases[] = {{{4, 0}, false}, {{2, -3}, false}, {{3, 3}, true}, {{-40, 25}, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.delta.x << "," << c.delta.y);
        // Read afresh for each case, because the window stays where the previous case dropped it.
        const FrameRect before = FrameGetRect(m_window);
        Drag(FRAME_ELEMENT_CAPTION, c.delta);
        const FrameRect after = FrameGetRect(m_window);
        EXPECT_EQ(c.moves, FrameIsMoving(m_window));
        EXPECT_FLOAT_EQ(before.x0 + (c.moves ? c.delta.x : 0), after.x0);
        EXPECT_FLOAT_EQ(before.y1 + (c.moves ? c.delta.y : 0), after.y1);
        EXPECT_FLOAT_EQ(before.x1 - before.x0, after.x1 - after.x0);
        EXPECT_EQ(Take(FRAME_MSG_MOVE_BEGIN).size(), c.moves ? 1u : 0u);
        Release({150 + c.delta.x, 150 + c.delta.y});
        EXPECT_FALSE(FrameIsMoving(m_window));
        EXPECT_EQ(Take(FRAME_MSG_MOVE_END).size(), c.moves ? 1u : 0u);
        TakeAll();
    }
}

TEST_F(FrameTrackTest, EdgesAndCornersResizeDownToTenUnits) {
    // The window is 100..300 x 100..250.
    struct Case {
        uint32_t element;
        Vec2 delta;
        FrameRect expected;
    } cases[] = {
        {FRAME_ELEMENT_EDGE_X1, {50, 0}, {100, 100, 350, 250}},
        {FRAME_ELEMENT_EDGE_X0, {-20, 0}, {80, 100, 300, 250}},
        {FRAME_ELEMENT_EDGE_Y1, {0, 30}, {100, 100, 300, 280}},
        {FRAME_ELEMENT_EDGE_Y0, {0, -10}, {100, 90, 300, 250}},
        {FRAME_ELEMENT_CORNER_X1_Y1, {10, 10}, {100, 100, 310, 260}},
        {FRAME_ELEMENT_CORNER_X0_Y0, {10, 10}, {110, 110, 300, 250}},
        {FRAME_ELEMENT_EDGE_X0, {500, 0}, {290, 100, 300, 250}},
        {FRAME_ELEMENT_CORNER_X0_Y1, {500, -500}, {290, 100, 300, 110}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.element);
        // Each case starts from the same rectangle, since the expected values are absolute and not
        // relative to the last drag.
        FrameSetPosAndSize(m_window, {100, 100}, {200, 150});
        Advance();
        Drag(c.element, c.delta);
        // Pulling the left edge by 500 would put x0 at 600, but it stops at 300 - 10 = 290. The
        // opposite edge never gives way.
        const FrameRect r = FrameGetRect(m_window);
        EXPECT_FLOAT_EQ(c.expected.x0, r.x0);
        EXPECT_FLOAT_EQ(c.expected.y0, r.y0);
        EXPECT_FLOAT_EQ(c.expected.x1, r.x1);
        EXPECT_FLOAT_EQ(c.expected.y1, r.y1);
        Release({150 + c.delta.x, 150 + c.delta.y});
        EXPECT_EQ(Take(FRAME_MSG_SIZE_END).size(), 1u);
        TakeAll();
    }
}

TEST_F(FrameTrackTest, TheSizingMessageMayReplaceTheSize) {
    // A class over the window answers 60 x 70.
    struct Replace {
        static void Proc(const FrameMsgHdr* hdr, void* param, void* out) {
            if (hdr->msgId == FRAME_MSG_SIZING) {
                float* answer = static_cast<FrameSizingMsg*>(param)->replacement;
                answer[0] = 60;
                answer[1] = 70;
            }
            // The default procedure still runs after the answer is written.
            FrameDefProc(hdr, param, out);
        }
    };
    FrameAddClass(m_window, Replace::Proc, 0);
    Drag(FRAME_ELEMENT_CORNER_X1_Y0, {40, -40});
    const FrameRect r = FrameGetRect(m_window);
    // The top left corner stays.
    EXPECT_FLOAT_EQ(100, r.x0);
    // The corner at x1, y0 is dragged, so x0 and y1 hold. The answer then gives 100..160 x
    // 180..250 instead of the 240 x 190 the mouse asked for.
    EXPECT_FLOAT_EQ(250, r.y1);
    EXPECT_FLOAT_EQ(60, r.x1 - r.x0);
    EXPECT_FLOAT_EQ(70, r.y1 - r.y0);
}

TEST_F(FrameTrackTest, ThePaintCarriesThePressedAndTrackedElementsOfTheTrackedFrame) {
    const uint32_t other = Make({400, 100, 500, 200}, FRAME_MOUSE_ENABLE_ALL);
    s_frameMouseTestElements[m_window] = FRAME_ELEMENT_EDGE_X1;
    Move({150, 150});
    Down(0, {150, 150}, 1);
    Advance();
    // What the paint pass puts into FRAME_MSG_PAINT.
    uint32_t click = 0, track = 0;
    FrameTrackGetElements(FrameIdGet(m_window), &click, &track);
    EXPECT_EQ(FRAME_ELEMENT_EDGE_X1, click);
    EXPECT_EQ(FRAME_ELEMENT_EDGE_X1, track);
    FrameTrackGetElements(FrameIdGet(other), &click, &track);
    EXPECT_EQ(0u, click);
    EXPECT_EQ(0u, track);
    // Releasing clears the pressed element but not the tracked one, as the mouse has not left the
    // edge.
    Up(0, {150, 150}, 0);
    FrameTrackGetElements(FrameIdGet(m_window), &click, &track);
    EXPECT_EQ(0u, click);
    EXPECT_EQ(FRAME_ELEMENT_EDGE_X1, track);
}

TEST_F(FrameTrackTest, TheCloseBoxClosesOnlyWhenReleasedOverIt) {
    s_frameMouseTestElements[m_window] = FRAME_ELEMENT_CLOSE;
    Move({150, 150});
    Down(0, {150, 150}, 1);
    // The point lies outside the window while the button is still held, so the release that
    // follows must not close it.
    Move({400, 400}, 1);
    Up(0, {400, 400}, 0);
    EXPECT_TRUE(FrameIsValid(m_window));
    EXPECT_EQ(Take(FRAME_MSG_TRACK_ELEMENT), (TrackSeen{{m_window, FRAME_MSG_TRACK_ELEMENT, 0, 2},
                                                        {m_window, FRAME_MSG_TRACK_ELEMENT, 2, 0}}));
    Move({150, 150});
    Down(0, {150, 150}, 1);
    Up(0, {150, 150}, 0);
    EXPECT_FALSE(FrameIsValid(m_window));
    // The closed window was under the mouse, and its id must not linger as the mouse-over frame.
    EXPECT_EQ(0u, FrameGetMouseOver());
}

}  // namespace
