// The guild roster page on EGL, through the capture-mode harness: four
// members of one world (so no home-world column) with their ranks, levels
// and statuses, sorted by rank, under the bar of the name box, the invite
// and columns buttons and the column headers. Texts come from the client's
// English table; art the test's game data lacks shows the missing-art
// colour.

#include "Game/Ui/Controls/CtlDataLinkTextTestUtil.h"
#include "Game/Ui/Controls/CtlReplayGameTestUtil.h"
#include "Game/Ui/Widgets/GuildRoster/GuildRoster.h"
#include "Game/Ui/Widgets/GuildRoster/GuildRosterTestUtil.h"
#include "Tests/TestPicture.h"

#include <string>

namespace {

constexpr FrameRect GUILD_ROSTER_GL_RECT = {60, 200, 900, 560};

class GuildRosterGlTest : public CCtlReplayGameTest {
protected:
    void SetUp() override {
        CCtlReplayGameTest::SetUp();
        PlCliContextSet(&m_portal);
        GldCliContextSet(&m_guilds.context);
    }
    void ReleaseResources() override {
        CCtlReplayGameTest::ReleaseResources();
        GldCliContextSet(nullptr);
        PlCliContextSet(nullptr);
        PrefReinit();
    }
    void Member(const char16_t* name, PortalClient::IRole* role, uint32_t level, uint32_t status) {
        CGuildRosterTestUser* user = m_portal.AddUser(uint32_t(m_portal.users.size() + 1), name);
        user->level = level;
        user->status = status;
        user->homeWorld = 3;
        m_guilds.group.AddMember(user, role);
    }

    CGuildRosterTestPortal m_portal;
    CGuildRosterTestGuilds m_guilds;
    CDlTestDecoder m_texts;
};

TEST_F(GuildRosterGlTest, FourMembersByRank) {
    StartGame(std::vector<FrameReplayTestStep>(4));
    TextSetDecoder(&m_texts);
    PrefReinit();
    PrefSetValue(PREF_VALUE_GUILD_ROSTER_SORT_COLUMN, GUILD_ROSTER_COLUMN_RANK);
    PortalClient::IRole* leader = m_guilds.group.AddRole(u"Warden", 0, 1);
    PortalClient::IRole* officer = m_guilds.group.AddRole(u"Captain", 1, 1);
    PortalClient::IRole* member = m_guilds.group.AddRole(u"Sailor", 2, 0);
    Member(u"Kx2:Tolv.0042", member, 12, PortalClient::PORTAL_STATUS_AWAY);
    Member(u"Kx2:Brannoc.4821", leader, 80, PortalClient::PORTAL_STATUS_ONLINE);
    Member(u"Kx2:Essa.9001", member, 3, PortalClient::PORTAL_STATUS_OFFLINE);
    Member(u"Kx2:Mira.1200", officer, 45, PortalClient::PORTAL_STATUS_ONLINE);
    const uint32_t page = FrameCreate(m_screen, 0, 1, GuildRosterPageProc, nullptr);
    ASSERT_TRUE(page);
    FrameSetRect(page, GUILD_ROSTER_GL_RECT);
    FrameSystemAdvance(0.016f, 0.016f, 0.016f);
    RunReplay(6);
    const std::string picture = Capture(3);
    ASSERT_FALSE(picture.empty());
    const uint32_t ground = FRAME_REPLAY_TEST_BACKGROUND & 0xFFFFFF;
    EXPECT_EQ(CtlReplayTestColourAt(picture, {960, 600}), ground) << "nothing beside the page";
    EXPECT_TRUE(TestComparePicture(std::string(KX_SOURCE_DIR) + "/Game/Ui/Widgets/GuildRoster/Pictures/GuildRoster.ppm",
                                   FRAME_REPLAY_TEST_WIDTH, FRAME_REPLAY_TEST_HEIGHT, picture, 64, 40));
    FrameDestroy(page);
}

}  // namespace
