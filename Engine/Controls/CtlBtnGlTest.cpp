// Buttons of the default look in their states on EGL, through the
// capture-mode harness: a push button at rest, hovered and pushed, a
// disabled one, check boxes and radio buttons checked and not.

#include "Engine/Controls/CtlBtn.h"
#include "Engine/Controls/CtlReplayTestUtil.h"
#include "Engine/Frame/FrameMouse.h"
#include "Tests/TestPicture.h"

#include <string>

namespace {

// Face and mark colours as 0xRRGGBB.
constexpr uint32_t CTL_BTN_GL_FACE = 0x404040;
constexpr uint32_t CTL_BTN_GL_HOVERED = 0x808080;
constexpr uint32_t CTL_BTN_GL_PUSHED = 0x8080FF;
constexpr uint32_t CTL_BTN_GL_CHECKED = 0x808040;
constexpr uint32_t CTL_BTN_GL_UNCHECKED = 0x404080;
constexpr Vec2 CTL_BTN_GL_SIZE = {240, 60};

class CtlBtnGlTest : public CCtlReplayTest {
protected:
    // A button of the default look with its bottom-left corner at the point.
    static uint32_t Button(uint32_t screen, Vec2 at, uint32_t style, const char16_t* label) {
        const uint32_t id = CtlBtnCreate(screen, style, 0, CtlBtnDefaultLookProc, nullptr);
        CtlBtnSetLabel(id, label);
        FrameSetPosAndSize(id, at, CTL_BTN_GL_SIZE);
        return id;
    }
    // A point 10 units inside the left edge of a button at the point,
    // half way up: clear of the centred label.
    static Vec2 Face(Vec2 at) { return {at.x + 10, at.y + CTL_BTN_GL_SIZE.y / 2}; }
    // Normalised, for the recorded mouse.
    static Vec2 Centre(Vec2 at) {
        return {(at.x + CTL_BTN_GL_SIZE.x / 2) / 1024, (at.y + CTL_BTN_GL_SIZE.y / 2) / 768};
    }
};

}  // namespace

TEST_F(CtlBtnGlTest, ButtonsShowTheirStates) {
    const Vec2 normal = {60, 560}, hovered = {390, 560}, pushed = {720, 560};
    const Vec2 disabled = {60, 400}, unchecked = {390, 400}, checked = {720, 400};
    const Vec2 radioOn = {60, 240}, radioOff = {390, 240};
    const Vec2 hover = Centre(hovered), press = Centre(pushed);
    StartReplay(FrameReplayTestRecord({
        {},
        {FrameReplayTestMouse(EVENT_OS_MOUSE_MOVE, EVT_OS_MOUSE_MOTION, hover.x, hover.y, 0)},
        {FrameReplayTestMouse(EVENT_OS_MOUSE_MOVE, EVT_OS_MOUSE_MOTION, press.x, press.y, 0),
         FrameReplayTestMouse(EVENT_OS_MOUSE_DOWN, 0, press.x, press.y, 1)},
    }));
    // Hovering needs the cursor the replay hides.
    FrameShowCursor(true);
    const uint32_t screen = FrameCreate(0, 0, 0, FrameDefProc, nullptr);
    Button(screen, normal, 0, u"Normal");
    Button(screen, hovered, 0, u"Hovered");
    const uint32_t pushedId = Button(screen, pushed, 0, u"Pushed");
    FrameEnable(Button(screen, disabled, 0, u"Disabled"), false);
    Button(screen, unchecked, CTL_BTN_STYLE_CHECK_BOX, u"Unchecked");
    CtlBtnSetChecked(Button(screen, checked, CTL_BTN_STYLE_CHECK_BOX, u"Checked"), true);
    const uint32_t radio = CTL_BTN_STYLE_RADIO;
    CtlBtnSetChecked(Button(screen, radioOn, radio | CTL_BTN_STYLE_GROUP, u"Radio on"), true);
    Button(screen, radioOff, radio, u"Radio off");
    RunReplay();
    EXPECT_TRUE(CtlBtnIsPushed(pushedId));

    struct Case {
        const char* what;
        uint32_t frame;
        Vec2 at;
        uint32_t colour;
    };
    const Case cases[] = {
        {"hovered", 1, hovered, CTL_BTN_GL_HOVERED},
        {"not yet pushed", 1, pushed, CTL_BTN_GL_FACE},
        {"normal", 2, normal, CTL_BTN_GL_FACE},
        {"no longer hovered", 2, hovered, CTL_BTN_GL_FACE},
        {"pushed", 2, pushed, CTL_BTN_GL_PUSHED},
        {"disabled", 2, disabled, CTL_BTN_GL_FACE},
        {"unchecked", 2, unchecked, CTL_BTN_GL_UNCHECKED},
        {"checked", 2, checked, CTL_BTN_GL_CHECKED},
        {"radio on", 2, radioOn, CTL_BTN_GL_CHECKED},
        {"radio off", 2, radioOff, CTL_BTN_GL_UNCHECKED},
    };
    for (const Case& c : cases) {
        const uint32_t colour = CtlReplayTestColourAt(Capture(c.frame), Face(c.at));
        EXPECT_TRUE(CtlReplayTestNear(colour, c.colour)) << c.what << ": " << std::hex << colour;
    }
    EXPECT_TRUE(TestComparePicture(Picture("CtlBtnStates"), FRAME_REPLAY_TEST_WIDTH, FRAME_REPLAY_TEST_HEIGHT,
                                   Capture(2), 2, 4));
}
