// The map completion meter row and the progress bar on EGL: three counters
// (the skill challenges have no total) centred in their row, and the bar
// of the world with its globe.

#include "Game/Ui/Widgets/MapCompletion/MapCompletionGlTestUtil.h"
#include "Tests/TestPicture.h"

#include <string>

namespace {

class MapCompletionGlTest : public CMapCompletionGlTest {};

}  // namespace

TEST_F(MapCompletionGlTest, TheMeterRowAndTheWorldsBar) {
    StartGame(std::vector<FrameReplayTestStep>(4));
    ASSERT_TRUE(LoadArt());
    SetCounts({{3, 5}, {0, 0}, {4, 9}, {1, 2}});
    const FrameRect rowRect = {112, 420, 912, 500};
    const uint32_t row = FrameCreate(m_screen, 0, 1, MapCompletionMeterProc, nullptr);
    FrameSetRect(row, rowRect);
    CtlInstanceFromFrame<Ui::MapCompletion::IMeter>(row)->SetMap(nullptr);
    const uint32_t bar = FrameCreate(m_screen, 0, 2, MapCompletionProgressBarProc, nullptr);
    FrameSetRect(bar, {312, 200, 712, 280});
    CtlInstanceFromFrame<Ui::MapCompletion::IProgressBar>(bar)->SetMap(nullptr);

    RunReplay();
    const std::string picture = Capture(3);
    ASSERT_FALSE(picture.empty());
    const uint32_t ground = FRAME_REPLAY_TEST_BACKGROUND & 0xFFFFFF;
    // The tasks' counter leads the row, the centre of its icon drawn.
    const FrameRect tasks = FrameGetRect(FrameGetChild(FrameGetChild(row, 0), MAP_COMPLETION_COUNTER_CHILD_ICON));
    EXPECT_NE(CtlReplayTestColourAt(picture, {(tasks.x0 + tasks.x1) / 2, (tasks.y0 + tasks.y1) / 2 - 4}), ground);
    EXPECT_FALSE(FrameIsShown(FrameGetChild(row, 3))) << "no skill challenges";
    const FrameRect globe = FrameGetRect(FrameGetChild(bar, MAP_COMPLETION_BAR_CHILD_ICON));
    EXPECT_NE(CtlReplayTestColourAt(picture, {(globe.x0 + globe.x1) / 2, (globe.y0 + globe.y1) / 2}), ground);
    EXPECT_EQ(CtlReplayTestColourAt(picture, {40, 40}), ground);
    EXPECT_TRUE(TestComparePicture(std::string(KX_SOURCE_DIR) + "/Game/Ui/Widgets/MapCompletion/Pictures/Meter.ppm",
                                   FRAME_REPLAY_TEST_WIDTH, FRAME_REPLAY_TEST_HEIGHT, picture, 64, 40));
}
