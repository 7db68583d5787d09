// The appearance editor as the UI draws it, through the capture-mode
// harness, right after it was made: the two group bars down the left (the
// body group's bar unfolding, its sub-group buttons still faint), the dye
// bar's all-dyes button below them, and the settings panel to their right
// with the title block and the skin sub-group's three rows. The art is not
// in the test's game data, so every quad shows the missing-art colour: the
// bars' large backgrounds fill the screen, and the picture
// (Pictures/CharAppearanceCapture.ppm) shows where the labels, the title
// block and the rows' own drawing lie over them.

#include "Game/Ui/Controls/CtlReplayGameTestUtil.h"
#include "Game/Ui/Widgets/CharAppearance/CharAppearanceSettingsTestUtil.h"
#include "Tests/TestPicture.h"

#include <algorithm>
#include <string>

namespace {

class CharAppearanceCaptureGlTest : public CCtlReplayGameTest {
protected:
    void ReleaseResources() override {
        CCtlReplayGameTest::ReleaseResources();
        CpsDataUnload();
    }

    CContentTestThreadContext m_thread;
    CContentTestPacks m_packs;
    CEditorTestOwner m_owner;
};

}  // namespace

TEST_F(CharAppearanceCaptureGlTest, BarsDyeBarAndPanel) {
    StartGame();
    m_packs.Write(EditorTestContent());
    ASSERT_TRUE(ContentLoadContent(0, nullptr));
    ASSERT_TRUE(EditorTestLoadCompositeData());
    const uint32_t editor =
        FrameCreate(m_screen, 144, 1, CharAppearanceProc, static_cast<Ui::ICharAppearanceNotify*>(&m_owner));
    FrameSetPosAndSize(editor, {20, 20}, {900, 720});

    RunReplay();
    const std::string picture = Capture(1);
    ASSERT_FALSE(picture.empty());
    const std::string expected =
        std::string(KX_SOURCE_DIR) + "/Game/Ui/Widgets/CharAppearance/Pictures/CharAppearanceCapture.ppm";
    EXPECT_TRUE(TestComparePicture(expected, FRAME_REPLAY_TEST_WIDTH, FRAME_REPLAY_TEST_HEIGHT, picture, 4, 8));
    // The bars' arcs chain downwards: the second bar's main button lies
    // below the first's, and the panel right of both.
    const uint32_t second = FrameGetChild(editor, Ui::CharAppearance::CHAR_APPEARANCE_CHILD_FIRST_BAR + 1);
    const FrameRect next = FrameGetRect(FrameGetChild(second, Ui::CharAppearance::CHAR_APPEARANCE_BAR_MAIN_BUTTON));
    const uint32_t bar = FrameGetChild(editor, Ui::CharAppearance::CHAR_APPEARANCE_CHILD_FIRST_BAR);
    const FrameRect main = FrameGetRect(FrameGetChild(bar, Ui::CharAppearance::CHAR_APPEARANCE_BAR_MAIN_BUTTON));
    EXPECT_LT(next.y1, main.y0);
    const FrameRect panel = FrameGetRect(FrameGetChild(editor, Ui::CharAppearance::CHAR_APPEARANCE_CHILD_SETTINGS));
    EXPECT_GT(panel.x0, std::max(main.x1, next.x1));
}
