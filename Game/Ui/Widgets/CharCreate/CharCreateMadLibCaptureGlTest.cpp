// The first biography page as the UI shows it, through the capture-mode
// harness: the question's panel, the answer buttons with their icons from
// the profession's atlas (the art is not in the test data, so buttons and
// icons show the missing-art texture, the icons darkened by their state:
// the drawn answer plain, the others greyed and darkened) and the
// description. The picture is Pictures/CharCreateMadLibCapture.ppm (the
// 1024 x 768 UI captured at 640 x 480).

#include "Game/Ui/Widgets/CharCreate/CharCreateCaptureTestUtil.h"
#include "Game/Ui/Widgets/CharCreate/CharCreateMadLib.h"

TEST_F(CCharCreateCaptureGlTest, TheBiographyPageShowsItsAnswersWithTheirIcons) {
    ASSERT_TRUE(BeginHumanWarrior());
    const uint32_t step = MakeStep(CharCreateMadlibProc, 4);
    ASSERT_NE(step, 0u);
    CtlInstanceFromFrame<Ui::ICharCreateMadlib>(step)->SetQuestionIndex(0);
    FrameShow(step, false);
    FrameShow(step, true);

    EXPECT_TRUE(CaptureMatches("CharCreateMadLibCapture"));
}
