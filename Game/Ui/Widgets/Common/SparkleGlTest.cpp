// The sparkle on EGL, through the capture-mode harness: one sparkle
// launched upwards from the lower left, half-way along its curve to the
// upper right, its trail of particles behind its head. The art files are
// not in the test's game data, so every quad shows the missing-art colour
// in the sparkle's tints: the picture shows where the head and each
// particle lie.

#include "Game/Ui/Controls/CtlReplayGameTestUtil.h"
#include "Game/Ui/Widgets/Common/Sparkle.h"
#include "Core/Common/Random.h"
#include "Tests/TestPicture.h"

#include <string>

namespace {

class SparkleGlTest : public CCtlReplayGameTest {
protected:
    void ReleaseResources() override {
        SparklyContextGet()->Shutdown();
        CCtlReplayGameTest::ReleaseResources();
    }
};

}  // namespace

TEST_F(SparkleGlTest, MidPath) {
    StartGame();
    RandomSeed(1207);
    FrameSetPosAndSize(m_screen, {0, 0}, {1024, 768});
    Ui::ISparklyContext* host = SparklyContextGet();
    host->Init(m_screen, 27, 100027, 900039);
    const float start[2] = {150, 150};
    const float target[2] = {850, 600};
    const float velocity[2] = {0, 250};
    const uint32_t id = host->Spawn(start, target, velocity);
    ASSERT_NE(id, Ui::SPARKLY_NO_SPARKLE);
    const float step = 1.0f / 30;
    for (int i = 0; i < 45; ++i) {
        host->Advance(step);
        FrameSystemAdvance(step, step, step);
    }
    const uint32_t sparkle = FrameGetChild(m_screen, id);
    ASSERT_NE(sparkle, 0u);
    const Vec2 head = FrameLocalToScreen(sparkle, FrameGetSize(sparkle) / 2);
    ASSERT_NE(FrameGetChild(sparkle, 1), 0u) << "still flying";

    RunReplay();
    const std::string picture = Capture(1);
    ASSERT_FALSE(picture.empty());
    const uint32_t ground = FRAME_REPLAY_TEST_BACKGROUND & 0xFFFFFF;
    EXPECT_NE(CtlReplayTestColourAt(picture, head), ground);
    // The trail lies behind the head, towards the start; nothing lies ahead.
    EXPECT_EQ(CtlReplayTestColourAt(picture, {850, 600}), ground);
    EXPECT_EQ(CtlReplayTestColourAt(picture, {150, 600}), ground);
    EXPECT_TRUE(TestComparePicture(std::string(KX_SOURCE_DIR) + "/Game/Ui/Widgets/Common/Pictures/SparkleMidPath.ppm",
                                   FRAME_REPLAY_TEST_WIDTH, FRAME_REPLAY_TEST_HEIGHT, picture, 64, 40));
}
