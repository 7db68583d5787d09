// The name step as the UI shows it, through the capture-mode harness: a
// name that breaks a rule typed into the edit line, the rules panel with
// its marks, the heading and the story of the biography answers. The
// picture is Pictures/CharCreateNameCapture.ppm (the 1024 x 768 UI
// captured at 640 x 480).

#include "Game/Ui/Widgets/CharCreate/CharCreateCaptureTestUtil.h"
#include "Game/Ui/Widgets/CharCreate/CharCreateName.h"

TEST_F(CCharCreateCaptureGlTest, TheNameStepShowsTheNameItsRulesAndTheStory) {
    ASSERT_TRUE(BeginHumanWarrior());
    const uint32_t step = MakeStep(CharCreateNameProc, 9);
    ASSERT_NE(step, 0u);
    // As the scene does: created hidden, shown when the step is entered.
    FrameShow(step, false);
    FrameShow(step, true);
    const uint32_t wrapper = FrameGetChild(step, Ui::CharCreate::CHAR_CREATE_NAME_CHILD_EDIT);
    const uint32_t edit = FrameGetChild(wrapper, Ui::CharCreate::CHAR_CREATE_NAME_EDIT_CHILD_EDIT);
    ASSERT_NE(edit, 0u);
    CtlInstanceFromFrame<Ui::INameEdit>(edit)->SetText(u"Bob7");

    EXPECT_TRUE(CaptureMatches("CharCreateNameCapture"));
    EXPECT_FALSE(CtlInstanceFromFrame<Ui::CharCreate::ICharCreateNameEdit>(wrapper)->IsNameValid());
}
