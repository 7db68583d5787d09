// The hints journal on EGL, through the capture-mode harness with the
// demonstration content's art: the search box, the nine categories with
// the movement category chosen and read, and its two hints, one with its
// picture and key label. The texts show the test decoder's "En <id>".

#include "Game/Content/ContentLoadTestUtil.h"
#include "Game/Pref/Pref.h"
#include "Game/Ui/Controls/CtlDialog.h"
#include "Game/Ui/Widgets/AgentStatus/AsGlTestUtil.h"
#include "Game/Ui/Widgets/Hint/HintTestUtil.h"
#include "Game/Ui/Widgets/HintsDialog/HintsDialog.h"
#include "Game/Ui/Widgets/HintsDialog/HintsTestUtil.h"
#include "Tests/TestPicture.h"

#include <optional>
#include <string>
#include <utility>

namespace {

constexpr uint32_t HINTS_GL_STEPS = 30;

class HintsDialogGlTest : public CAsDemoArtGlTest {
protected:
    void ReleaseResources() override {
        if (m_dialog)
            FrameDestroy(std::exchange(m_dialog, 0));
        m_context.reset();
        m_keys.reset();
        PrefReinit();
        CAsDemoArtGlTest::ReleaseResources();
    }

    CContentTestThreadContext m_thread;
    CContentTestPacks m_packs;
    std::optional<CHintTestKeyRemap> m_keys;
    std::optional<CHintsTestContext> m_context;
    uint32_t m_dialog = 0;
};

TEST_F(HintsDialogGlTest, TheJournal) {
    StartGame(std::vector<FrameReplayTestStep>(HINTS_GL_STEPS));
    PrefReinit();
    HintTestLoadContent(&m_packs);
    m_keys.emplace();
    m_context.emplace();
    m_context->category = 2;
    m_context->done = {HINT_TEST_KEYED, HINT_TEST_MOVEMENT};
    m_dialog = CtlDialogCreate(m_screen, 0x904, HINTS_DIALOG_ID, 0, HintsDialogProc, nullptr);
    ASSERT_NE(m_dialog, 0u);
    FrameSetPosAndSize(m_dialog, {50, 20}, FrameGetNativeSize(m_dialog));
    const std::string picture = CaptureWhenArtIn(HINTS_GL_STEPS);
    ASSERT_FALSE(picture.empty());
    EXPECT_TRUE(TestComparePicture(std::string(KX_SOURCE_DIR) + "/Game/Ui/Widgets/HintsDialog/Pictures/Journal.ppm",
                                   FRAME_REPLAY_TEST_WIDTH, FRAME_REPLAY_TEST_HEIGHT, picture, 64, 40));
}

}  // namespace
