// The guild tool tip on EGL, through the capture-mode harness: the guild's
// default crest at the left under its name, the leader's box, the member
// count and influence side by side, and the message box beside it. The
// test's game data has no string files, so each text shows its id.

#include "Game/Guild/Cli/GldCliTestUtil.h"
#include "Game/Portal/Cli/PlCliTestUtil.h"
#include "Game/Ui/Controls/CtlReplayGameTestUtil.h"
#include "Game/Ui/Widgets/ToolTip/TtSmall.h"
#include "Tests/TestPicture.h"

#include <string>

namespace {

using namespace Ui::ToolTip;

class CTtGlTestLeader final : public PortalClient::CTestUser {
public:
    const char16_t* GetDisplayName() override { return u"Olwen"; }
};

class CTtGlTestGuild final : public GuildClient::CGldCliTestGuild {
public:
    CTtGlTestGuild() : CGldCliTestGuild(1, u"Ferns", u"FRN") {
        leader = &m_leader;
        memberCount = 42;
        influence = int64_t{1} << 32;
    }

private:
    CTtGlTestLeader m_leader;
};

class TtSmallGlTest : public CCtlReplayGameTest {};

}  // namespace

TEST_F(TtSmallGlTest, GuildToolTip) {
    StartGame();
    CTtGlTestGuild guild;
    GuildToolTipData data{&guild};
    const uint32_t tip = FrameCreate(m_screen, 0x30, 1, GuildToolTipProc, &data);
    ASSERT_TRUE(tip);
    FrameSetRect(tip, {60, 300, 460, 460});
    RunReplay();
    const std::string picture = Capture(1);
    ASSERT_FALSE(picture.empty());
    const uint32_t ground = FRAME_REPLAY_TEST_BACKGROUND & 0xFFFFFF;
    const FrameRect crest = FrameGetRect(FrameGetChild(tip, GUILD_CHILD_CREST));
    EXPECT_EQ(crest.x1 - crest.x0, 100.0f);
    EXPECT_NE(CtlReplayTestColourAt(picture, {(crest.x0 + crest.x1) / 2, (crest.y0 + crest.y1) / 2}), ground);
    const FrameRect members = FrameGetRect(FrameGetChild(tip, GUILD_CHILD_MEMBERS));
    const FrameRect influence = FrameGetRect(FrameGetChild(tip, GUILD_CHILD_INFLUENCE));
    EXPECT_GT(members.x0, crest.x1) << "the boxes lie right of the crest";
    EXPECT_EQ(members.y1, influence.y1) << "side by side";
    EXPECT_EQ(CtlReplayTestColourAt(picture, {480, 50}), ground) << "nothing below";
    EXPECT_TRUE(TestComparePicture(std::string(KX_SOURCE_DIR) + "/Game/Ui/Widgets/ToolTip/Pictures/TtSmall.ppm",
                                   FRAME_REPLAY_TEST_WIDTH, FRAME_REPLAY_TEST_HEIGHT, picture, 64, 40));
}
