// The guild invitation prompt on EGL, through the capture-mode harness:
// the inviting guild's name and tag over the guild window and close
// buttons, in the prompt's dialog frame. The texts show the test
// decoder's "En <id>".

#include "Game/Pref/Pref.h"
#include "Game/Ui/Controls/CtlDialog.h"
#include "Game/Ui/Controls/CtlReplayGameTestUtil.h"
#include "Game/Ui/Widgets/Dialog/DlgGuildInvite.h"
#include "Game/Ui/Widgets/GuildDialog/GuildDialogTestUtil.h"
#include "Tests/TestPicture.h"

#include <string>
#include <utility>

namespace {

constexpr Vec2 GUILD_INVITE_GL_POS = {60, 300};
constexpr uint32_t GUILD_INVITE_GL_STEPS = 30;
constexpr uint32_t GUILD_INVITE_GL_DIALOG_STYLE = 0x14;

class DlgGuildInviteGlTest : public CCtlReplayGameTest {
protected:
    void ReleaseResources() override {
        if (m_screen)
            FrameDestroy(std::exchange(m_screen, 0));
        PrefReinit();
        CCtlReplayGameTest::ReleaseResources();
    }

    CGuildDialogTestGuild m_guild{1, u"Ember Tide", u"EMBR"};
};

TEST_F(DlgGuildInviteGlTest, TheInvitationPrompt) {
    StartGame(std::vector<FrameReplayTestStep>(GUILD_INVITE_GL_STEPS));
    PrefReinit();
    const uint32_t dialog =
        CtlDialogCreate(m_screen, GUILD_INVITE_GL_DIALOG_STYLE, 13, 0, GuildInviteDialogProc, &m_guild);
    ASSERT_NE(dialog, 0u);
    FrameSetPosAndSize(dialog, GUILD_INVITE_GL_POS, FrameGetNativeSize(dialog));
    RunReplay();
    const std::string picture = Capture(GUILD_INVITE_GL_STEPS - 1);
    ASSERT_FALSE(picture.empty());
    EXPECT_TRUE(TestComparePicture(std::string(KX_SOURCE_DIR) + "/Game/Ui/Widgets/Dialog/Pictures/GuildInvite.ppm",
                                   FRAME_REPLAY_TEST_WIDTH, FRAME_REPLAY_TEST_HEIGHT, picture, 64, 40));
}

}  // namespace
