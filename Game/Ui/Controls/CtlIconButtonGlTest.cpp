// Icon buttons on EGL, through the capture-mode harness: one at rest, one
// under the pointer with its label's tool tip open, one turned an eighth
// of a turn, one disabled. The icons are not in the test's game data, so
// each shows the missing-art colour over the whole artwork (its image
// rectangle fills the frame, the rest reaches past it).

#include "Game/Ui/Controls/CtlIconButton.h"

#include "Engine/Event/EvtOs.h"
#include "Engine/Frame/FrameMouse.h"
#include "Engine/Text/Text.h"
#include "Game/Ui/Controls/CtlReplayGameTestUtil.h"
#include "Tests/TestPicture.h"

#include <string>

namespace {

constexpr float ICON_GL_TEST_SIDE = 48;
constexpr Vec2 ICON_GL_TEST_AT[] = {{150, 400}, {350, 400}, {550, 400}, {750, 400}};

class CtlIconButtonGlTest : public CCtlReplayGameTest {
protected:
    uint32_t Make(uint32_t index) {
        // A 64 x 64 artwork whose middle (8, 8) - (56, 56) fills the frame.
        CtlBtnIconSet set = {{64, 64}, {8, 8, 56, 56}, u"icon-gl-normal", u"icon-gl-hover", nullptr, nullptr};
        const uint32_t id = FrameCreate(m_screen, 0, index, CtlIconButtonProc, &set);
        const Vec2 at = ICON_GL_TEST_AT[index];
        FrameSetRect(id, {at.x, at.y, at.x + ICON_GL_TEST_SIDE, at.y + ICON_GL_TEST_SIDE});
        CtlBtnIconSetText(id, TextGetCoded(12));
        return id;
    }
    static Vec2 Centre(uint32_t index) {
        const Vec2 at = ICON_GL_TEST_AT[index];
        return {at.x + ICON_GL_TEST_SIDE / 2, at.y + ICON_GL_TEST_SIDE / 2};
    }
};

}  // namespace

TEST_F(CtlIconButtonGlTest, AtRestHoveredTurnedAndDisabled) {
    const Vec2 hover = Centre(1);
    StartGame({{},
               {FrameReplayTestMouse(EVENT_OS_MOUSE_MOVE, EVT_OS_MOUSE_MOTION, hover.x / 1024, hover.y / 768, 0)},
               {},
               {}});
    // Hovering needs the cursor the replay hides.
    FrameShowCursor(true);
    Make(0);
    const uint32_t hovered = Make(1);
    CtlBtnIconSetRotation(Make(2), MATH_PI / 4);
    FrameEnable(Make(3), false);

    RunReplay();
    EXPECT_TRUE(FrameIsMouseOver(hovered));
    EXPECT_NE(FrameGetChild(hovered, CTL_BTN_ICON_CHILD_TOOLTIP), 0u);
    const std::string picture = Capture(3);
    ASSERT_FALSE(picture.empty());
    const uint32_t ground = FRAME_REPLAY_TEST_BACKGROUND & 0xFFFFFF;
    EXPECT_EQ(CtlReplayTestColourAt(picture, {50, 700}), ground);
    for (uint32_t index = 0; index < 4; ++index)
        EXPECT_NE(CtlReplayTestColourAt(picture, Centre(index)), ground) << index;
    // The artwork reaches 8 units past the resting button's edge, not 16;
    // the turned one's corner reaches farther out on the diagonal's side.
    const Vec2 rest = ICON_GL_TEST_AT[0];
    EXPECT_NE(CtlReplayTestColourAt(picture, rest - Vec2{4, 4}), ground);
    EXPECT_EQ(CtlReplayTestColourAt(picture, rest - Vec2{12, 12}), ground);
    const Vec2 turned = Centre(2);
    EXPECT_NE(CtlReplayTestColourAt(picture, turned + Vec2{40, 0}), ground);
    EXPECT_EQ(CtlReplayTestColourAt(picture, turned + Vec2{30, 30}), ground);
    EXPECT_TRUE(TestComparePicture(GamePicture("IconButtons"), FRAME_REPLAY_TEST_WIDTH, FRAME_REPLAY_TEST_HEIGHT,
                                   picture, 64, 40));
}
