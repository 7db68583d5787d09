// The join page on EGL, through the capture-mode harness: two joined
// guilds (the represented one selected, its info panel with leave and stop
// representing) over an invitation. The texts show the test decoder's
// "En <id>"; the header is the main page's, empty here.

#include "Game/Pref/Pref.h"
#include "Game/Ui/Controls/CtlReplayGameTestUtil.h"
#include "Game/Ui/Widgets/GuildJoin/GuildJoinInt.h"
#include "Game/Ui/Widgets/GuildJoin/GuildJoinPage.h"
#include "Game/Ui/Widgets/GuildJoin/GuildJoinTestUtil.h"
#include "Tests/TestPicture.h"

#include <string>
#include <utility>

namespace {

using namespace Ui::GuildJoin;

// The advances replayed; the last one's frame is compared.
constexpr uint32_t JOIN_GL_STEPS = 40;

// Fixture that owns the fake world the join page reads: one player, a portal, a guild context and
// numbered pairs of group and guild. Members are destroyed in reverse order, so the guilds go
// before the groups they point at, and both before the guild context and the portal that hold raw
// pointers to them.
class GuildJoinGlTest : public CCtlReplayGameTest {
protected:
    // The screen goes first because list items unsubscribe from their guilds when destroyed, and
    // those guilds are still alive here. The exchange zeroes m_screen, so a second call does not
    // destroy it again. The player is a member of this fixture, so the context must drop its
    // address before the fixture ends.
    void ReleaseResources() override {
        if (m_screen)
            FrameDestroy(std::exchange(m_screen, 0));
        CharClientContext()->SetControlledPlayer(nullptr);
        PrefReinit();
        CCtlReplayGameTest::ReleaseResources();
    }
    void Start() {
        StartGame(std::vector<FrameReplayTestStep>(JOIN_GL_STEPS));
        PrefReinit();
        CharClientContext()->SetControlledPlayer(&m_player);
        m_portal.own.player = &m_player;
    }
    // The number n ties group and guild together, and the role is keyed by the group's address.
    // Use each n once per test: a repeat would free objects to which the context and the portal
    // still hold pointers.
    void Add(uint8_t n, const char16_t* role, const char16_t* name, const char16_t* tag) {
        m_groups[n] = std::make_unique<CGuildJoinTestGroup>(n);
        m_guilds[n] = std::make_unique<GuildClient::CGldCliTestGuild>(n, name, tag);
        m_guilds[n]->group = m_groups[n].get();
        m_guildContext.Add(m_guilds[n].get());
        m_portal.own.groups.push_back(m_groups[n].get());
        m_portal.own.roles[m_groups[n].get()] = role;
    }

    CContentTestThreadContext m_thread;
    CharClient::CPlayer m_player{9, u"Alda", CharClient::PlayerGuid{}.bytes};
    CGuildJoinTestPortal m_portal;
    GuildClient::CGldCliTestContext m_guildContext;
    GuildClient::CGldCliTestContextScope m_guildScope{&m_guildContext};
    std::map<uint8_t, std::unique_ptr<CGuildJoinTestGroup>> m_groups;
    std::map<uint8_t, std::unique_ptr<GuildClient::CGldCliTestGuild>> m_guilds;
};

TEST_F(GuildJoinGlTest, TheJoinPage) {
    Start();
    Add(1, u"member", u"Lanternwatch", u"LNTW");
    Add(2, u"officer", u"Ember Tide", u"EMBR");
    Add(3, u"invited", u"Quiet Harbour", u"QH");
    CharClient::PlayerGuid represented{};
    // The byte matches the number given to Add for Ember Tide, so the player's guild id and the
    // context's controlled guild name the same guild.
    represented.bytes[0] = 2;
    m_player.SetGuildGuid(represented);
    m_guildContext.controlledGuild = m_guilds[2].get();
    const uint32_t page = FrameCreate(m_screen, 0x10, 1, GuildJoinPageProc, nullptr);
    ASSERT_NE(page, 0u);
    FrameSetPosAndSize(page, {20, 20}, {600, 440});
    IGuildInfo* info = CtlInstanceFromFrame<IGuildInfo>(FrameGetChild(page, PAGE_CHILD_GUILD_INFO));
    // Nothing has been clicked yet, so the page itself must have picked the represented guild when
    // it was created.
    ASSERT_EQ(info->GetGuild(), m_guilds[2].get());
    RunReplay();
    const std::string picture = Capture(JOIN_GL_STEPS - 1);
    ASSERT_FALSE(picture.empty());
    EXPECT_TRUE(TestComparePicture(std::string(KX_SOURCE_DIR) + "/Game/Ui/Widgets/GuildJoin/Pictures/GuildJoinPage.ppm",
                                   FRAME_REPLAY_TEST_WIDTH, FRAME_REPLAY_TEST_HEIGHT, picture, 64, 40));
}

}  // namespace
