// The simple image on EGL, through the capture-mode harness: four images,
// one squeezed whole into a wide frame, one showing the middle of its art
// (the rest of the art reaches past the frame), one turned, tinted red,
// and one whose name was cleared. The art files are not in the test's game
// data, so each quad shows the missing-art colour: the picture shows where
// each quad lies.

#include "Game/Ui/Controls/CtlReplayGameTestUtil.h"
#include "Game/Ui/Widgets/SimpleImage/SimpleImage.h"
#include "Tests/TestPicture.h"

#include <string>

namespace {

using Ui::ISimpleImageFrame;

class SimpleImageGlTest : public CCtlReplayGameTest {
protected:
    ISimpleImageFrame* Make(const FrameRect& rect) {
        const uint32_t frame = FrameCreate(m_screen, 0, m_nextCode++, SimpleImageFrameProc, nullptr);
        FrameSetRect(frame, rect);
        ISimpleImageFrame* image = CtlInstanceFromFrame<ISimpleImageFrame>(frame);
        const float art[2] = {64, 64};
        image->SetImageFull(u"102400", art);
        return image;
    }
    static Vec2 Centre(const FrameRect& r) { return {(r.x0 + r.x1) / 2, (r.y0 + r.y1) / 2}; }

    uint32_t m_nextCode = 1;
};

}  // namespace

TEST_F(SimpleImageGlTest, SqueezedPartTurnedAndCleared) {
    StartGame();
    const FrameRect squeezed = {100, 500, 260, 580};
    const FrameRect part = {400, 500, 464, 564};
    const FrameRect turned = {100, 200, 260, 280};
    const FrameRect cleared = {400, 200, 560, 280};
    Make(squeezed);
    const float middle[4] = {16, 16, 48, 48};
    Make(part)->SetContentRect(middle);
    ISimpleImageFrame* turnedImage = Make(turned);
    turnedImage->SetRotation(0.6f);
    turnedImage->SetColor(0xFFFF4040);
    Make(cleared)->SetImageName(nullptr);

    RunReplay();
    const std::string picture = Capture(1);
    ASSERT_FALSE(picture.empty());
    const uint32_t ground = FRAME_REPLAY_TEST_BACKGROUND & 0xFFFFFF;
    EXPECT_NE(CtlReplayTestColourAt(picture, Centre(squeezed)), ground);
    EXPECT_NE(CtlReplayTestColourAt(picture, Centre(turned)), ground);
    // The middle of the art fills the frame, and the rest of the art lies
    // around it.
    EXPECT_NE(CtlReplayTestColourAt(picture, {part.x1 + 16, part.y1 + 16}), ground);
    EXPECT_EQ(CtlReplayTestColourAt(picture, {part.x1 + 40, part.y1 + 40}), ground);
    EXPECT_EQ(CtlReplayTestColourAt(picture, Centre(cleared)), ground);
    // The turned image's corner is left bare, a corner of the turned quad
    // reaches past the frame.
    EXPECT_EQ(CtlReplayTestColourAt(picture, {turned.x1 - 4, turned.y1 - 4}), ground);
    EXPECT_TRUE(TestComparePicture(std::string(KX_SOURCE_DIR) + "/Game/Ui/Widgets/SimpleImage/Pictures/Images.ppm",
                                   FRAME_REPLAY_TEST_WIDTH, FRAME_REPLAY_TEST_HEIGHT, picture, 64, 40));
}
