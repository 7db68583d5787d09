// The login panel on EGL, through the capture-mode harness: a typed
// account name, a typed password with its colour strip under a fixed
// installation key, the status selector and the two remember boxes. The
// art files are not in the test's game data, so every art quad shows the
// missing-art colour: the picture shows where each piece is drawn.

#include "Game/Pref/Pref.h"
#include "Game/Ui/Controls/CtlDialog.h"
#include "Game/Ui/Controls/CtlReplayGameTestUtil.h"
#include "Game/Ui/Widgets/Account/ActLoginInt.h"
#include "Game/Ui/Widgets/Account/ActLoginTestUtil.h"
#include "Tests/TestPicture.h"

#include <filesystem>
#include <fstream>
#include <string>

namespace {

class ActLoginGlTest : public CCtlReplayGameTest {
protected:
    void ReleaseResources() override {
        CCtlReplayGameTest::ReleaseResources();
        ActChromaKeyForget();
        PlatformSetUserDataPath(m_savedDataPath);
        std::filesystem::remove_all(m_folder);
    }
    // A user data folder whose key is 32 bytes of 0x5A, so the colours are
    // the same on every run.
    void Start() {
        PlatformGetUserDataPath(ENV_MAX_PATH, m_savedDataPath);
        m_folder = std::filesystem::temp_directory_path() / ("kx-login-picture-" + std::to_string(getpid()));
        std::filesystem::create_directories(m_folder);
        std::ofstream(m_folder / std::filesystem::path(kActChromaKeyFile), std::ios::binary)
            << std::string(ACT_CHROMA_KEY_BYTES, '\x5A');
        ASSERT_TRUE(PlatformSetUserDataPath(m_folder.u16string().c_str()));
        ActChromaKeyForget();
        PrefReinit();
        // Neither box checked: the second one shows disabled.
        PrefSetFlagInternal(PREF_FLAG_EMAIL_ADDRESS, 0);
        PrefSetFlagInternal(PREF_FLAG_PASSWORD, 0);
        StartGame();
        FrameSetPosAndSize(m_screen, {0, 0}, {1024, 768});
    }

    std::filesystem::path m_folder;
    char16_t m_savedDataPath[ENV_MAX_PATH] = {};
};

}  // namespace

TEST_F(ActLoginGlTest, TheLoginPanelWithATypedPassword) {
    ASSERT_NO_FATAL_FAILURE(Start());
    const uint32_t dialog = CtlDialogCreate(m_screen, FRAME_STYLE_SIZE_TO_PARENT, 3, 0, ActLoginProc, nullptr);
    const uint32_t panel = CtlDialogGetPage(dialog);
    const Vec2 size = FrameGetNativeSizeFit(dialog, {0, 0});
    FrameSetPosAndSize(dialog, {200, 300}, size);
    ActTestType(FrameGetChild(panel, ACT_LOGIN_CHILD_NAME), u"player@example.com");
    ActTestType(FrameGetChild(panel, ACT_LOGIN_CHILD_PASSWORD), u"pass-word");
    // The strip's colours glide in after the hold.
    for (int frame = 0; frame < 60; ++frame)
        FrameSystemAdvance(0.05f, 0.05f, 0.05f);
    RunReplay();
    const std::string second = Capture(1);
    ASSERT_FALSE(second.empty());

    ActChromaState strip{};
    ASSERT_TRUE(ActChromaHashGetState(FrameGetChild(panel, ACT_LOGIN_CHILD_CHROMA), &strip));
    EXPECT_FLOAT_EQ(strip.fade, 1.0f);
    const FrameRect bars = FrameGetRect(FrameGetChild(panel, ACT_LOGIN_CHILD_CHROMA));
    EXPECT_NE(CtlReplayTestColourAt(second, {bars.x0 + 4, (bars.y0 + bars.y1) / 2}),
              FRAME_REPLAY_TEST_BACKGROUND & 0xFFFFFF);
    EXPECT_TRUE(TestComparePicture(std::string(KX_SOURCE_DIR) + "/Game/Ui/Widgets/Account/Pictures/ActLoginPanel.ppm",
                                   FRAME_REPLAY_TEST_WIDTH, FRAME_REPLAY_TEST_HEIGHT, second, 2, 40));
}
