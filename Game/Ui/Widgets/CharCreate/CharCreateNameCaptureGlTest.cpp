// The name step as the UI shows it, through the capture-mode harness: a
// name that breaks a rule typed into the edit line, the rules panel with
// its marks, the heading and the story of the biography answers. The
// picture is Pictures/CharCreateNameCapture.ppm (the 1024 x 768 UI
// captured at 640 x 480).

#include "Game/Ui/Controls/CtlReplayGameTestUtil.h"
#include "Game/Ui/Widgets/CharCreate/CharCreateMadLibTestUtil.h"
#include "Game/Ui/Widgets/CharCreate/CharCreateName.h"
#include "Tests/AssertCatcher.h"
#include "Tests/TestPicture.h"

#include <string>

namespace {

class CharCreateNameCaptureGlTest : public CCtlReplayGameTest {
protected:
    void ReleaseResources() override {
        CcContextGet()->End();
        CCtlReplayGameTest::ReleaseResources();
    }

    CContentTestPacks m_packs;
    CCharCreateTestScene m_scene;
};

}  // namespace

TEST_F(CharCreateNameCaptureGlTest, TheStepShowsTheNameItsRulesAndTheStory) {
    StartGame();
    m_packs.Write(CharCreateTestSource());
    ASSERT_TRUE(ContentLoadContent(0, nullptr));
    RandomSeed(3);
    {
        // The set has no creation configurations: the record begins without a preset.
        CAssertCatcher noConfig;
        CcContextGet()->Begin();
        CcContextGet()->SetRace(CHAR_RACE_HUMAN);
        CcContextGet()->SetSex(CHAR_SEX_MALE);
        CcContextGet()->SetProfession(CHAR_PROFESSION_WARRIOR);
    }

    const uint32_t step = FrameCreate(m_screen, CHAR_CREATE_STEP_STYLE, 9, CharCreateNameProc,
                                      static_cast<Ui::ICharCreateSceneNotify*>(&m_scene));
    ASSERT_NE(step, 0u);
    FrameSetRect(step, {0, 0, 1024, 768});
    // As the scene does: created hidden, shown when the step is entered.
    FrameShow(step, false);
    FrameShow(step, true);
    const uint32_t wrapper = FrameGetChild(step, Ui::CharCreate::CHAR_CREATE_NAME_CHILD_EDIT);
    const uint32_t edit = FrameGetChild(wrapper, Ui::CharCreate::CHAR_CREATE_NAME_EDIT_CHILD_EDIT);
    ASSERT_NE(edit, 0u);
    CtlInstanceFromFrame<Ui::INameEdit>(edit)->SetText(u"Bob7");

    RunReplay();
    const std::string picture = Capture(1);
    ASSERT_FALSE(picture.empty());
    const std::string expected =
        std::string(KX_SOURCE_DIR) + "/Game/Ui/Widgets/CharCreate/Pictures/CharCreateNameCapture.ppm";
    EXPECT_TRUE(TestComparePicture(expected, FRAME_REPLAY_TEST_WIDTH, FRAME_REPLAY_TEST_HEIGHT, picture, 4, 16));
    EXPECT_FALSE(CtlInstanceFromFrame<Ui::CharCreate::ICharCreateNameEdit>(wrapper)->IsNameValid());
}
