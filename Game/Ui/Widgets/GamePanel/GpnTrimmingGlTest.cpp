// The damage trimming on EGL, through the capture-mode harness, with low
// health: its four inner strips along the screen's edges, none of the hit
// or stun strips. The art files are not in the test's game data, so each
// strip shows the missing-art colour tinted by the glow's colour: the
// picture shows where each strip lies and that it is the hurt red.

#include "Game/Ui/Controls/CtlReplayGameTestUtil.h"
#include "Game/Ui/Widgets/GamePanel/GpnDamageTrimming.h"
#include "Game/Ui/Widgets/GamePanel/GpnTestAnimController.h"
#include "Tests/TestPicture.h"

#include <string>

namespace {

class GpnTrimmingGlTest : public CCtlReplayGameTest {};

}  // namespace

TEST_F(GpnTrimmingGlTest, DamageTrimmingWithLowHealth) {
    CGpnTestAnimController controller;
    controller.lowHealth = 0.7f;
    StartGame();
    const uint32_t frame = FrameCreate(m_screen, 0, 1, GpnDamageTrimmingProc, &controller);
    FrameSetRect(frame, {0, 0, 1024, 768});  // the UI screen

    RunReplay();
    const std::string picture = Capture(1);
    ASSERT_FALSE(picture.empty());
    const uint32_t ground = FRAME_REPLAY_TEST_BACKGROUND & 0xFFFFFF;
    const float w = 1024, h = 768;
    EXPECT_NE(CtlReplayTestColourAt(picture, {w / 2, 20}), ground) << "bottom strip";
    EXPECT_NE(CtlReplayTestColourAt(picture, {20, h / 2}), ground) << "left strip";
    EXPECT_NE(CtlReplayTestColourAt(picture, {w - 20, h / 2}), ground) << "right strip";
    EXPECT_NE(CtlReplayTestColourAt(picture, {w / 2, h - 20}), ground) << "top strip";
    EXPECT_EQ(CtlReplayTestColourAt(picture, {w / 2, h / 2}), ground) << "the view stays free";
    EXPECT_EQ(CtlReplayTestColourAt(picture, {w / 2, 140}), ground) << "128 thick";
    const std::string expected = std::string(KX_SOURCE_DIR) + "/Game/Ui/Widgets/GamePanel/Pictures/DamageLowHealth.ppm";
    EXPECT_TRUE(TestComparePicture(expected, FRAME_REPLAY_TEST_WIDTH, FRAME_REPLAY_TEST_HEIGHT, picture, 64, 40));
    FrameDestroy(frame);
}
