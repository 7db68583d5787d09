// The first biography page as the UI shows it, through the capture-mode
// harness: the question's panel, the answer buttons with their icons from
// the profession's atlas (the art is not in the test data, so buttons and
// icons show the missing-art texture, the icons darkened by their state)
// and the description. The picture is Pictures/CharCreateMadLibCapture.ppm
// (the 1024 x 768 UI captured at 640 x 480).

#include "Game/Ui/Controls/CtlReplayGameTestUtil.h"
#include "Game/Ui/Widgets/CharCreate/CharCreateMadLib.h"
#include "Game/Ui/Widgets/CharCreate/CharCreateMadLibTestUtil.h"
#include "Tests/AssertCatcher.h"
#include "Tests/TestPicture.h"

#include <string>

namespace {

class CharCreateMadLibCaptureGlTest : public CCtlReplayGameTest {
protected:
    void ReleaseResources() override {
        CcContextGet()->End();
        CCtlReplayGameTest::ReleaseResources();
    }

    CContentTestPacks m_packs;
    CCharCreateTestScene m_scene;
};

}  // namespace

TEST_F(CharCreateMadLibCaptureGlTest, ThePageShowsItsAnswersWithTheirIcons) {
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

    const uint32_t step = FrameCreate(m_screen, CHAR_CREATE_STEP_STYLE, 4, CharCreateMadlibProc,
                                      static_cast<Ui::ICharCreateSceneNotify*>(&m_scene));
    ASSERT_NE(step, 0u);
    FrameSetRect(step, {0, 0, 1024, 768});
    CtlInstanceFromFrame<Ui::ICharCreateMadlib>(step)->SetQuestionIndex(0);
    FrameShow(step, false);
    FrameShow(step, true);

    RunReplay();
    const std::string picture = Capture(1);
    ASSERT_FALSE(picture.empty());
    const std::string expected =
        std::string(KX_SOURCE_DIR) + "/Game/Ui/Widgets/CharCreate/Pictures/CharCreateMadLibCapture.ppm";
    EXPECT_TRUE(TestComparePicture(expected, FRAME_REPLAY_TEST_WIDTH, FRAME_REPLAY_TEST_HEIGHT, picture, 4, 16));
}
