// The doll grid as the UI draws it, through the capture-mode harness: seven
// skin-pattern dolls on three columns with the right arrow, the second doll
// selected. The art is not in the test's game data, so every quad shows
// the missing-art colour and the picture shows where each lies
// (Pictures/CharAppearanceDollButtons.ppm): the grid's background along its
// bottom and top edges under the dolls' frames, and the right arrow; the
// left arrow is hidden on the first page.

#include "Game/Ui/Controls/CtlReplayGameTestUtil.h"
#include "Game/Ui/Widgets/CharAppearance/CharAppearanceDollTestUtil.h"
#include "Tests/TestPicture.h"

#include <string>

using namespace Ui;
using namespace Ui::CharAppearance;

namespace {

class CharAppearanceDollButtonsGlTest : public CCtlReplayGameTest {
protected:
    void ReleaseResources() override {
        CCtlReplayGameTest::ReleaseResources();
        CpsDataUnload();
    }

    CContentTestThreadContext m_thread;
    CContentTestPacks m_packs;
    CDollTestOwner m_owner;
    CDollTestOption m_option;
};

}  // namespace

TEST_F(CharAppearanceDollButtonsGlTest, DollsFramesArrowAndBackground) {
    StartGame();
    m_packs.Write(DollTestContent());
    ASSERT_TRUE(ContentLoadContent(0, nullptr));
    ASSERT_TRUE(DollTestLoadCompositeData());
    m_option.m_control.m_columns = 3;
    m_option.m_control.m_rows = 1;
    m_owner.m_record.m_bytes[CHAR_APPEARANCE_RACE] = kDollTestRace;
    m_owner.m_record.m_bytes[CHAR_APPEARANCE_SEX] = kDollTestSex;
    m_owner.m_record.m_bytes[CHAR_APPEARANCE_SKIN_PATTERN] = 1;
    const uint32_t grid = FrameCreate(m_screen, FRAME_STYLE_NOTIFY, 1, CharAppearanceDollButtonsProc,
                                      static_cast<ICharAppearanceDollButtonsNotify*>(&m_owner));
    FrameSetPosAndSize(grid, {100, 200}, {0, 0});
    CtlInstanceFromFrame<ICharAppearanceDollButtons>(grid)->SetOption(&m_option);

    RunReplay();
    const std::string picture = Capture(1);
    ASSERT_FALSE(picture.empty());
    const std::string expected =
        std::string(KX_SOURCE_DIR) + "/Game/Ui/Widgets/CharAppearance/Pictures/CharAppearanceDollButtons.ppm";
    EXPECT_TRUE(TestComparePicture(expected, FRAME_REPLAY_TEST_WIDTH, FRAME_REPLAY_TEST_HEIGHT, picture, 4, 8));
    const uint32_t ground = FRAME_REPLAY_TEST_BACKGROUND & 0xFFFFFF;
    const FrameRect rect = FrameGetRect(grid);
    EXPECT_FLOAT_EQ(rect.x1 - rect.x0, 128 + (3 * 128 + 20) + 30);
    // The right arrow's 128-wide art reaches past the grid from the arrow's
    // left edge; the left arrow's place is bare, the background starting
    // half a doll in.
    const FrameRect right = FrameGetRect(FrameGetChild(grid, DOLL_BUTTONS_CHILD_RIGHT));
    EXPECT_FLOAT_EQ(right.x1, rect.x1);
    EXPECT_NE(CtlReplayTestColourAt(picture, {rect.x1 + 32, (right.y0 + right.y1) / 2}), ground);
    EXPECT_EQ(CtlReplayTestColourAt(picture, {rect.x0 + 8, (rect.y0 + rect.y1) / 2}), ground);
    EXPECT_NE(CtlReplayTestColourAt(picture, {rect.x0 + 72, rect.y0 + 8}), ground);
}
