// The system widgets on EGL, through the capture-mode harness: an error
// message box, the login menu and the network wait box once it shows. The
// art files are not in the test's game data, so every art quad shows the
// missing-art colour: the pictures show where each part is drawn, with the
// structure of each coded text (which texts, with what) written on it.

#include "Engine/Controls/CtlReplayTestUtil.h"
#include "Game/Pref/Pref.h"
#include "Game/Ui/Controls/CtlDialog.h"
#include "Game/Ui/Services/Error/Error.h"
#include "Game/Ui/Services/Error/ErrorTestUtil.h"
#include "Game/Ui/Services/MaterialCache/McMaterial.h"
#include "Game/Ui/Widgets/System/DlgGameMenu.h"
#include "Game/Ui/Widgets/System/DlgNetCancel.h"
#include "Tests/TestPicture.h"

#include <string>

namespace {

class SystemWidgetsGlTest : public CCtlReplayTest {
protected:
    void ReleaseResources() override {
        if (m_started)
            TextSetDecoder(nullptr);
        StopReplay();
        if (m_started)
            UiMaterialCache()->Shutdown();
        CCtlReplayTest::ReleaseResources();
    }
    void Start() {
        StartReplay(FrameReplayTestRecord({{}, {}}));
        PrefReinit();
        TextSetDecoder(&m_decoder);
        UiMaterialCache()->Startup();
        m_started = true;
        m_screen = FrameCreate(0, 0, 0, FrameDefProc, nullptr);
    }
    // Shown from the first advance on.
    static void QuickWipe(uint32_t dialogId) { CtlDialogSetWipeTiming(dialogId, 0.001f, 0.35f, 0, 0, 0); }
    // The picture of the frames built, two frames on; what it shows is
    // drawn over the ground at the frame's centre.
    void Expect(const char* name, uint32_t shown) {
        RunReplay();
        const std::string picture = Capture(1);
        ASSERT_FALSE(picture.empty());
        const FrameRect r = FrameGetRect(shown);
        EXPECT_NE(CtlReplayTestColourAt(picture, {(r.x0 + r.x1) / 2, (r.y0 + r.y1) / 2}),
                  FRAME_REPLAY_TEST_BACKGROUND & 0xFFFFFF);
        EXPECT_TRUE(TestComparePicture(std::string(KX_SOURCE_DIR) + "/Game/Ui/Widgets/System/Pictures/" + name + ".ppm",
                                       FRAME_REPLAY_TEST_WIDTH, FRAME_REPLAY_TEST_HEIGHT, picture, 2, 40));
    }

    CErrorTestDecoder m_decoder;
    bool m_started = false;
    uint32_t m_screen = 0;
};

}  // namespace

TEST_F(SystemWidgetsGlTest, AnErrorMessageBox) {
    Start();
    const uint32_t box = ErrorShow(m_screen, 0, ErrorRecord{{3002, 1000, 7006, 527}});
    ASSERT_NE(box, 0u);
    QuickWipe(FrameGetChild(box, 0));
    Expect("ErrorBox", FrameGetChild(box, 0));
}

TEST_F(SystemWidgetsGlTest, TheLoginMenu) {
    Start();
    const uint32_t dialog = CtlDialogCreate(m_screen, FRAME_STYLE_POPUP, 5, 0, LoginMenuDialogProc, nullptr);
    ASSERT_NE(dialog, 0u);
    QuickWipe(dialog);
    FrameSetPosFromTop(dialog, {400, 300});
    Expect("LoginMenu", dialog);
}

TEST_F(SystemWidgetsGlTest, TheWaitBoxOnceItShows) {
    Start();
    const uint32_t wait = NetCancelBoxCreate(m_screen, 1);
    ASSERT_NE(wait, 0u);
    const uint32_t box = FrameGetChild(wait, NET_CANCEL_CHILD_BOX);
    QuickWipe(box);
    for (float passed = 0; passed < NET_CANCEL_DELAY_SECONDS + 0.1f; passed += 0.05f)
        FrameSystemAdvance(0.05f, 0.05f, 0.05f);
    ASSERT_TRUE(FrameIsShown(box));
    Expect("WaitBox", box);
}
