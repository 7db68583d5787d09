// The text button and three selectable rows replayed on EGL: at rest, with
// the mouse over the button, over an unselected row and over the selected
// one; the captured frames are compared with expected pictures.

#include "Engine/Controls/CtlReplayTestUtil.h"
#include "Engine/Controls/CtlTextBtn.h"
#include "Engine/Controls/CtlTextSelectable.h"
#include "Engine/Frame/FrameMouse.h"
#include "Tests/TestPicture.h"

#include <algorithm>
#include <string>

namespace {

constexpr FrameRect TEXT_BTN_RECT = {100, 600, 400, 640};
// Selected, with a number column, disabled.
constexpr FrameRect ROW_RECTS[3] = {{100, 500, 500, 540}, {100, 450, 500, 490}, {100, 400, 500, 440}};

// A UI point as the replayed mouse gives it: normalised, y growing upward.
FrameReplayTestEvent TextTestMove(float x, float y) {
    return FrameReplayTestMouse(EVENT_OS_MOUSE_MOVE, EVT_OS_MOUSE_MOTION, x / 1024, y / 768, 0);
}

// The brightest pixel's colour in a UI rectangle, as 0xRRGGBB.
uint32_t TextTestBrightest(const std::string& rgb, const FrameRect& rect) {
    uint32_t best = 0, bestSum = 0;
    for (float y = rect.y0; y < rect.y1; y += 0.8f) {
        for (float x = rect.x0; x < rect.x1; x += 0.8f) {
            const uint32_t pixel = CtlReplayTestColourAt(rgb, {x, y});
            const uint32_t sum = (pixel >> 16) + ((pixel >> 8) & 0xFF) + (pixel & 0xFF);
            if (pixel != ~0u && sum > bestSum) {
                best = pixel;
                bestSum = sum;
            }
        }
    }
    return best;
}

class CtlTextSelectableGlTest : public CCtlReplayTest {
protected:
    void Build() {
        const uint32_t screen = FrameCreate(0, 0, 0, FrameDefProc, nullptr);
        const uint32_t button = FrameCreate(screen, 0, 0, CtlTextBtnFrameProc, nullptr);
        CtlTextBtnSetText(button, u"Open the map", 100);
        FrameSetRect(button, TEXT_BTN_RECT);
        const char16_t* texts[3] = {u"Item 10", u"Item 9", u"Item 2"};
        uint32_t rows[3];
        for (int i = 0; i < 3; ++i) {
            rows[i] = FrameCreate(screen, 0, 0, CtlTextSelectableFrameProc, nullptr);
            FrameSendMsg(rows[i], CTL_TEXT_SELECTABLE_MSG_SET_TEXT, const_cast<char16_t*>(texts[i]), nullptr);
            FrameSetRect(rows[i], ROW_RECTS[i]);
        }
        FrameSendMsg(rows[0], CTL_TEXT_SELECTABLE_MSG_SELECT, nullptr, nullptr);
        CtlTextSelectableSetNumber(rows[1], 7, 30);
        FrameEnable(rows[2], false);
    }
};

TEST_F(CtlTextSelectableGlTest, TheButtonAndTheRowsShowTheirStatesInTheCapturedFrames) {
    StartReplay(FrameReplayTestRecord({
        {},
        {TextTestMove(250, 620)},  // over the button
        {TextTestMove(450, 470)},  // over the unselected row
        {TextTestMove(450, 520)},  // over the selected row
    }));
    // Replays hide the cursor, and so the mouse-over frame; hovering is shown here.
    FrameShowCursor(true);
    Build();
    RunReplay();
    std::string frames[4];
    for (uint32_t i = 0; i < 4; ++i) {
        frames[i] = Capture(i);
        ASSERT_FALSE(frames[i].empty()) << i;
    }
    // The highlights: selected, selected under the mouse, unselected under it.
    const Vec2 selected = {480, 520}, unselected = {480, 470}, disabled = {480, 420};
    struct Case {
        uint32_t frame;
        uint32_t selected, unselected;
    } cases[] = {
        {0, 0x808080, 0x000040},
        {1, 0x808080, 0x000040},
        {2, 0x808080, 0x404040},
        {3, 0x969696, 0x000040},
    };
    for (const Case& c : cases) {
        EXPECT_TRUE(CtlReplayTestNear(CtlReplayTestColourAt(frames[c.frame], selected), c.selected, 2)) << c.frame;
        EXPECT_TRUE(CtlReplayTestNear(CtlReplayTestColourAt(frames[c.frame], unselected), c.unselected, 2))
            << c.frame;
        EXPECT_TRUE(CtlReplayTestNear(CtlReplayTestColourAt(frames[c.frame], disabled), 0x000040, 2)) << c.frame;
    }
    // The button's text in its colours (quantised by the glyph ramps), the
    // disabled row's in grey, the others' in the style's white.
    EXPECT_TRUE(CtlReplayTestNear(TextTestBrightest(frames[0], TEXT_BTN_RECT), 0x64BEEB, 8));
    EXPECT_TRUE(CtlReplayTestNear(TextTestBrightest(frames[1], TEXT_BTN_RECT), 0x78D2FF, 8));
    EXPECT_TRUE(CtlReplayTestNear(TextTestBrightest(frames[2], TEXT_BTN_RECT), 0x64BEEB, 8));
    EXPECT_TRUE(CtlReplayTestNear(TextTestBrightest(frames[0], ROW_RECTS[2]), 0x808080, 8));
    EXPECT_TRUE(CtlReplayTestNear(TextTestBrightest(frames[0], ROW_RECTS[1]), 0xFFFFFF, 32));
    for (const uint32_t frame : {0u, 2u})
        EXPECT_TRUE(TestComparePicture(Picture(frame ? "CtlTextSelectableHover" : "CtlTextSelectableRest"),
                                       FRAME_REPLAY_TEST_WIDTH, FRAME_REPLAY_TEST_HEIGHT, frames[frame], 2, 4));
}

}  // namespace
