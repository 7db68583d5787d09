// A reward panel and a banner on EGL, through the capture-mode harness:
// a glory award's panel (its backdrop and icon, its title, the award's
// amount) once its icon has popped in, and a level banner once its text
// has faded in and its wipe has swept. The art is not in the test's game
// data, so the panel's backdrop, its icon and the wipe show the
// missing-art colour; the texts are the decoder's.

#include "Game/Gameplay/AlertContext.h"
#include "Game/Ui/Controls/CtlReplayGameTestUtil.h"
#include "Game/Ui/Widgets/Alert/AlertBanner.h"
#include "Game/Ui/Widgets/Alert/AlertTray.h"
#include "Game/Ui/Widgets/Alert/FrameQueue.h"
#include "Game/Ui/Widgets/Alert/RewardBase.h"
#include "Tests/TestPicture.h"

#include <string>
#include <vector>

namespace {

// The harness captures each replayed frame; this many take a second.
constexpr uint32_t ALERT_GL_LAST_CAPTURE = 62;

class AlertWidgetsGlTest : public CCtlReplayGameTest {
protected:
    void ReleaseResources() override {
        if (m_alerts)
            AlertContextGet()->Shutdown();
        CCtlReplayGameTest::ReleaseResources();
    }
    void StartAlerts() {
        // A second of frames: the pop and the banner's fade-in.
        StartGame(std::vector<FrameReplayTestStep>(ALERT_GL_LAST_CAPTURE + 1));
        AlertContextGet()->Initialize();
        m_alerts = true;
    }

    bool m_alerts = false;
};

}  // namespace

TEST_F(AlertWidgetsGlTest, ARewardPanelAndABanner) {
    StartAlerts();
    const Alert::CAlertPvpGloryAward award(1, 0, 25);
    AlertContextGet()->AddAlert(award);
    const uint32_t queue = FrameCreate(m_screen, 0, 1, FrameQueueProc, nullptr);
    FrameSetPosAndSize(queue, {500, 450}, {480, 200});
    const uint32_t panel = CtlInstanceFromFrame<Ui::Alert::IFrameQueue>(queue)->Push(award.GetId(), RewardBaseProc, 0);
    Ui::Alert::IRewardBase* reward = CtlInstanceFromFrame<Ui::Alert::IRewardBase>(panel);
    reward->SetAlert(AlertContextGet()->FindAlert(award.GetId()));
    reward->Start();
    AlertContextGet()->AddAlert(Alert::CAlertLevel(12));
    const uint32_t tray = FrameCreate(m_screen, ALERT_TRAY_STYLE, 2, AlertTrayBannerProc, nullptr);
    FrameSetPosAndSize(tray, {0, 200}, {1024, 64});
    RunReplay();
    const std::string picture = Capture(ALERT_GL_LAST_CAPTURE);
    ASSERT_FALSE(picture.empty());
    EXPECT_TRUE(TestComparePicture(std::string(KX_SOURCE_DIR) + "/Game/Ui/Widgets/Alert/Pictures/RewardAndBanner.ppm",
                                   FRAME_REPLAY_TEST_WIDTH, FRAME_REPLAY_TEST_HEIGHT, picture, 64, 40));
}
