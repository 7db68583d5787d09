// Scroll bars with the default look replayed into the frame system on EGL:
// four vertical bars and two horizontal ones on a dark blue ground, in
// their states as recorded presses and drags reach them. The captured
// frames are compared with expected pictures.

#include "Engine/Controls/CtlScroll.h"
#include "Engine/Controls/CtlScrollInt.h"

#include "Engine/Controls/CtlReplayTestUtil.h"
#include "Tests/TestPicture.h"

#include <string>

namespace {

struct CtlScrollGlBar {
    FrameRect rect;  // UI units
    uint32_t style;
    CtlScrollRange range;
    uint32_t page, position;
};

// Vertical bars 40 x 600: arrows 40 long, the track 520 between them.
constexpr CtlScrollGlBar CTL_SCROLL_GL_BARS[] = {
    {{100, 84, 140, 684}, 0, {0, 100}, 20, 0},                             // thumb 104 long at the top
    {{200, 84, 240, 684}, 0, {0, 1000}, 100, 450},                         // the shortest thumb in the middle
    {{300, 84, 340, 684}, 0, {0, 100}, 200, 0},                            // nothing to scroll
    {{400, 84, 440, 684}, 0, {0, 100}, 60, 20},                            // a long thumb
    {{500, 84, 980, 124}, CTL_SCROLL_STYLE_HORIZONTAL, {0, 100}, 20, 80},  // thumb at the right end
    {{500, 200, 980, 240}, CTL_SCROLL_STYLE_HORIZONTAL, {0, 100}, 20, 0},  // and at the left
};

// A mouse event at a point of the UI screen: a move, or one of button 0.
FrameReplayTestEvent CtlScrollGlButton(uint32_t id, Vec2 ui, uint32_t held) {
    const uint32_t first = id == EVENT_OS_MOUSE_MOVE ? uint32_t(EVT_OS_MOUSE_MOTION) : 0u;
    return FrameReplayTestMouse(id, first, ui.x / 1024.0f, ui.y / 768.0f, held);
}

class CtlScrollGlTest : public CCtlReplayTest {
protected:
    void BuildBars() {
        const uint32_t screen = FrameCreate(0, 0, 0, FrameDefProc, nullptr);
        for (const CtlScrollGlBar& b : CTL_SCROLL_GL_BARS) {
            const uint32_t bar = FrameCreate(screen, b.style, 0, CtlScrollProc, nullptr);
            FrameSetRect(bar, b.rect);
            CtlScrollSetRange(bar, b.range);
            CtlScrollSetPage(bar, b.page);
            CtlScrollSetPositionNow(bar, b.position);
        }
    }
};

TEST_F(CtlScrollGlTest, BarsShowTheirElementsInEachState) {
    constexpr Vec2 lowArrowA = {120, 104}, trackA = {120, 300}, lowTrackB = {220, 234};
    constexpr Vec2 thumbE = {920, 104}, offE = {920, 300};
    StartReplay(FrameReplayTestRecord({
        {},
        {CtlScrollGlButton(EVENT_OS_MOUSE_DOWN, lowArrowA, 1)},
        {CtlScrollGlButton(EVENT_OS_MOUSE_MOVE, trackA, 1)},
        {CtlScrollGlButton(EVENT_OS_MOUSE_UP, trackA, 0), CtlScrollGlButton(EVENT_OS_MOUSE_DOWN, lowTrackB, 1)},
        {CtlScrollGlButton(EVENT_OS_MOUSE_UP, lowTrackB, 0), CtlScrollGlButton(EVENT_OS_MOUSE_DOWN, thumbE, 1)},
        {CtlScrollGlButton(EVENT_OS_MOUSE_MOVE, offE, 1)},
        {CtlScrollGlButton(EVENT_OS_MOUSE_UP, offE, 0)},
    }));
    BuildBars();
    RunReplay();
    for (uint32_t frame = 0; frame < 7; ++frame)
        ASSERT_FALSE(Capture(frame).empty()) << frame;

    struct Case {
        uint32_t frame;
        Vec2 at;
        uint32_t argb;
    };
    const Case cases[] = {
        {0, lowArrowA, CTL_SCROLL_COLOR_NORMAL},
        {1, lowArrowA, CTL_SCROLL_COLOR_PRESSED},
        {2, lowArrowA, CTL_SCROLL_COLOR_HOVERED},  // held, the cursor elsewhere
        {2, trackA, CTL_SCROLL_COLOR_TRACK},
        {2, {104, 300}, FRAME_REPLAY_TEST_BACKGROUND},  // beside the track
        {0, lowTrackB, CTL_SCROLL_COLOR_TRACK},
        {3, lowTrackB, CTL_SCROLL_COLOR_TRACK_PRESSED},
        {3, lowArrowA, CTL_SCROLL_COLOR_NORMAL},
        {0, {320, 104}, CTL_SCROLL_COLOR_TRACK},  // no arrow where nothing scrolls
        {0, thumbE, CTL_SCROLL_COLOR_NORMAL},
        {4, thumbE, CTL_SCROLL_COLOR_PRESSED},
        {5, thumbE, CTL_SCROLL_COLOR_PRESSED},  // held off it, the thumb stays pressed
        {6, thumbE, CTL_SCROLL_COLOR_NORMAL},
        {0, {580, 220}, CTL_SCROLL_COLOR_NORMAL},  // the left bar's thumb at its left end
    };
    for (const Case& c : cases)
        EXPECT_TRUE(CtlReplayTestNear(CtlReplayTestColourAt(Capture(c.frame), c.at), c.argb))
            << c.frame << " at " << c.at.x << ", " << c.at.y;
    EXPECT_TRUE(TestComparePicture(Picture("CtlScrollIdle"), FRAME_REPLAY_TEST_WIDTH, FRAME_REPLAY_TEST_HEIGHT,
                                   Capture(0), 2, 4));
    EXPECT_TRUE(TestComparePicture(Picture("CtlScrollHeld"), FRAME_REPLAY_TEST_WIDTH, FRAME_REPLAY_TEST_HEIGHT,
                                   Capture(2), 2, 4));
}

}  // namespace
