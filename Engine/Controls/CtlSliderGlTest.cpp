// Sliders with the base's look replayed into the frame system on EGL:
// three horizontal and two vertical ones, enabled and disabled, on a dark
// blue ground; a recorded drag moves one thumb, and a press on another has
// the owner disable it. The captured frames are compared with expected
// pictures.

#include "Engine/Controls/CtlSlider.h"

#include "Engine/Controls/CtlReplayTestUtil.h"
#include "Tests/TestPicture.h"

#include <string>

namespace {

struct CtlSliderGlSlider {
    Vec2 origin;  // UI units
    uint32_t style;
    int32_t value;
    bool enabled;
};

// Range {0, 10}; with the metrics below each thumb travels 400 units, 40 a
// step.
constexpr CtlSliderGlSlider CTL_SLIDER_GL_SLIDERS[] = {
    {{112, 560}, 0, 3, true},                           // dragged
    {{112, 460}, 0, 7, false},                          // disabled
    {{112, 360}, 0, 5, true},                           // disabled by its press
    {{700, 140}, CTL_SLIDER_STYLE_VERTICAL, 2, true},
    {{800, 140}, CTL_SLIDER_STYLE_VERTICAL, 8, false},
};
constexpr uint32_t CTL_SLIDER_GL_DISABLED_BY_PRESS = 2;

// Stacked on the slider: a thumb of 16 x 32 on a track 8 thick.
void CtlSliderGlLargeProc(const FrameMsgHdr* hdr, void* param, void* out) {
    if (hdr->msgId == FRAME_MSG_GET_BASE_CLASS) {
        *static_cast<FrameClassQuery*>(param)->baseProcOut = CtlSliderBaseProc;
        return;
    }
    if (hdr->msgId == CTL_SLIDER_MSG_GET_METRICS) {
        *static_cast<CtlSliderMetrics*>(out) = {8, 32, 16};
        return;
    }
    FrameDefProc(hdr, param, out);
}

// The owner disables the slider whose press it is told of, if that one.
void CtlSliderGlOwnerProc(const FrameMsgHdr* hdr, void* param, void* out) {
    const auto* msg = static_cast<const FrameNotifyMsg*>(param);
    if (hdr->msgId == FRAME_MSG_CHILD_NOTIFY && msg->notifyId == CTL_SLIDER_NOTIFY_PRESSED &&
        msg->childCode == CTL_SLIDER_GL_DISABLED_BY_PRESS)
        FrameEnable(msg->childId, false);
    FrameDefProc(hdr, param, out);
}

// A mouse event at a point of the UI screen: a move, or one of button 0.
FrameReplayTestEvent CtlSliderGlMouse(uint32_t id, Vec2 ui, uint32_t held) {
    const uint32_t first = id == EVENT_OS_MOUSE_MOVE ? uint32_t(EVT_OS_MOUSE_MOTION) : 0u;
    return FrameReplayTestMouse(id, first, ui.x / 1024.0f, ui.y / 768.0f, held);
}

class CtlSliderGlTest : public CCtlReplayTest {
protected:
    static void BuildSliders() {
        const uint32_t screen = FrameCreate(0, 0, 0, CtlSliderGlOwnerProc, nullptr);
        uint32_t code = 0;
        for (const CtlSliderGlSlider& s : CTL_SLIDER_GL_SLIDERS) {
            CtlSliderRange range = {0, 10};
            const uint32_t slider = FrameCreate(screen, s.style, code++, CtlSliderGlLargeProc, &range);
            const bool vertical = s.style & CTL_SLIDER_STYLE_VERTICAL;
            FrameSetPosAndSize(slider, s.origin, vertical ? Vec2{32, 432} : Vec2{416, 32});
            CtlSliderSetValue(slider, s.value);
            FrameEnable(slider, s.enabled);
        }
    }
};

TEST_F(CtlSliderGlTest, SlidersShowTrackAndThumbEnabledAndDisabled) {
    // The first slider's thumb at value 3 is 232 to 248 across, 560 to 592
    // up; the third's at 5 is 312 to 328, 360 to 392.
    constexpr Vec2 thumbA = {240, 576}, valueFiveA = {320, 576}, thumbC = {320, 376};
    StartReplay(FrameReplayTestRecord({
        {},
        {CtlSliderGlMouse(EVENT_OS_MOUSE_DOWN, thumbA, 1), CtlSliderGlMouse(EVENT_OS_MOUSE_MOVE, valueFiveA, 1)},
        {CtlSliderGlMouse(EVENT_OS_MOUSE_UP, valueFiveA, 0), CtlSliderGlMouse(EVENT_OS_MOUSE_DOWN, thumbC, 1)},
    }));
    BuildSliders();
    RunReplay();
    for (uint32_t frame = 0; frame < 3; ++frame)
        ASSERT_FALSE(Capture(frame).empty()) << frame;

    struct Case {
        uint32_t frame;
        Vec2 at;
        uint32_t argb;
    };
    // Points on a thumb off the track (8 units thick, centred) show the
    // thumb's own colour.
    const Case cases[] = {
        {0, {240, 586}, CTL_SLIDER_COLOR_THUMB},
        {0, {200, 576}, CTL_SLIDER_COLOR_TRACK},
        {0, {200, 586}, FRAME_REPLAY_TEST_BACKGROUND},  // beside the track
        {1, {320, 586}, CTL_SLIDER_COLOR_THUMB},       // dragged to 5
        {1, {240, 586}, FRAME_REPLAY_TEST_BACKGROUND},
        {0, {400, 486}, CTL_SLIDER_COLOR_THUMB_DISABLED},
        {0, {320, 386}, CTL_SLIDER_COLOR_THUMB},
        {2, {320, 386}, CTL_SLIDER_COLOR_THUMB_DISABLED},  // disabled by its press
        {0, {722, 236}, CTL_SLIDER_COLOR_THUMB},           // the vertical ones at 2 and 8
        {0, {716, 300}, CTL_SLIDER_COLOR_TRACK},
        {0, {722, 300}, FRAME_REPLAY_TEST_BACKGROUND},
        {0, {822, 476}, CTL_SLIDER_COLOR_THUMB_DISABLED},
        {0, {822, 300}, FRAME_REPLAY_TEST_BACKGROUND},
    };
    for (const Case& c : cases)
        EXPECT_TRUE(CtlReplayTestNear(CtlReplayTestColourAt(Capture(c.frame), c.at), c.argb))
            << c.frame << " at " << c.at.x << ", " << c.at.y;
    EXPECT_TRUE(TestComparePicture(Picture("CtlSliderStates"), FRAME_REPLAY_TEST_WIDTH, FRAME_REPLAY_TEST_HEIGHT,
                                   Capture(0), 2, 4));
    EXPECT_TRUE(TestComparePicture(Picture("CtlSliderDragged"), FRAME_REPLAY_TEST_WIDTH, FRAME_REPLAY_TEST_HEIGHT,
                                   Capture(2), 2, 4));
}

}  // namespace
