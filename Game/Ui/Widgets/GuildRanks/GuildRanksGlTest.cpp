// The guild window's ranks page on EGL, through the capture-mode harness:
// five ranks in four tiers with their icons, the officer's rank selected in
// the header and the permission list (two columns, the boxes it holds
// checked), and the member count.
// The texts show the test decoder's "En <id>".

#include "Engine/Frame/FrameKey.h"
#include "Game/Char/Cli/ChCliContext.h"
#include "Game/Char/Cli/ChCliPlayer.h"
#include "Game/Pref/Pref.h"
#include "Game/Ui/Controls/CtlDialog.h"
#include "Game/Ui/Controls/CtlReplayGameTestUtil.h"
#include "Game/Ui/Widgets/Common/ItemWidgetsTestUtil.h"
#include "Game/Ui/Widgets/GuildDialog/GuildDialog.h"
#include "Game/Ui/Widgets/GuildRanks/GuildRanksTestUtil.h"
#include "Tests/TestPicture.h"

#include <array>
#include <string>
#include <utility>

namespace {

using namespace Ui::GuildRanks;

// Builds a fake guild with ranks, members and a portal user, opens the real guild dialog on it,
// replays a run of frames and compares the last one with a stored picture. The test role, record,
// group and guild objects are fixture members wired together by raw pointers, and the portal and
// guild contexts point at them. These contexts have to be set before the dialog is created,
// because the page's widgets look them up on creation. They are cleared again after the screen is
// gone.
constexpr Vec2 GUILD_RANKS_GL_POS = {30, 20};
// The advances replayed; the last one's frame is compared.
constexpr uint32_t GUILD_RANKS_GL_STEPS = 60;

class GuildRanksGlTest : public CCtlReplayGameTest {
protected:
    // The order matters: destroying the screen runs the widgets' destructors, and the rank header
    // and rank icons remove their group listeners through the portal context. With the contexts
    // cleared first, that removal would be skipped.
    void ReleaseResources() override {
        // The exchange leaves m_screen at 0, so a later check finds no frame to destroy a second
        // time.
        if (m_screen)
            FrameDestroy(std::exchange(m_screen, 0));
        m_world.Release();
        GldCliContextSet(nullptr);
        PlCliContextSet(nullptr);
        PrefReinit();
        FrameSetKeyRemap(FRAME_KEYS, m_keys.data());
        CCtlReplayGameTest::ReleaseResources();
    }

    // No key is bound to the guild control: the title's key hint would show
    // the key's character as the keyboard layout of the run names it.
    void UnbindKeys() {
        // The current map is kept in m_keys, from which ReleaseResources puts it back.
        FrameGetKeyRemap(FRAME_KEYS, m_keys.data());
        std::array<uint32_t, FRAME_KEYS> identity{};
        for (uint32_t key = 0; key < FRAME_KEYS; ++key)
            identity[key] = key;
        FrameSetKeyRemap(FRAME_KEYS, identity.data());
    }
    // The role is owned by m_roles, while the group and the record hold plain pointers to it. The
    // returned record lives on the heap, so the reference stays good when later ranks are added.
    CRanksTestRecord& AddRole(const char16_t* name, uint32_t tier, uint32_t icon) {
        CRanksTestRole& role = *m_roles.emplace_back(std::make_unique<CRanksTestRole>(&m_group, name, tier));
        m_group.roles.push_back(&role);
        auto& record = *(m_roster.records[&role] = std::make_unique<CRanksTestRecord>(&role));
        record.icon = icon;
        return record;
    }

    std::array<uint32_t, FRAME_KEYS> m_keys{};
    CContentTestThreadContext m_thread;
    CItemWidgetsTestWorld m_world;
    CRanksTestGroup m_group;
    CRanksTestRoster m_roster;
    GuildClient::CGldCliTestGuild m_guild{1, u"Ember", u"EMBR"};
    GuildClient::CGldCliTestContext m_guilds;
    CRanksTestPortal m_portal;
    PortalClient::CTestUser m_ada, m_bo, m_cy;
    std::vector<std::unique_ptr<CRanksTestRole>> m_roles;
};

TEST_F(GuildRanksGlTest, TheRanksPage) {
    StartGame(std::vector<FrameReplayTestStep>(GUILD_RANKS_GL_STEPS));
    PrefReinit();
    UnbindKeys();
    m_world.Load((std::string("<ItemDef Name='Sword' DataId='1' Type='Weapon' Rarity='Rare'>"
                              "<Weapon Type='Sword' DamageType='Physical'/></ItemDef>") +
                  s_ranksTestPermissions)
                     .c_str());
    // The ranks are added out of tier order, tier 2 before tier 1.
    CRanksTestRecord& officer = AddRole(u"Officer", 2, 3);
    officer.canEdit = true;
    officer.held = {RANKS_TEST_KIND_INVITE, RANKS_TEST_KIND_DEPOSIT};
    // Talk may be changed but is not held, so its box is expected unchecked between two checked
    // ones.
    officer.changeable = {RANKS_TEST_KIND_INVITE, RANKS_TEST_KIND_TALK, RANKS_TEST_KIND_DEPOSIT};
    CRanksTestRecord& leader = AddRole(u"Leader", 1, 0);
    leader.held = {RANKS_TEST_KIND_INVITE, RANKS_TEST_KIND_TALK, RANKS_TEST_KIND_DEPOSIT};
    AddRole(u"Veteran", 3, 5);
    AddRole(u"Member", 4, 6);
    AddRole(u"Recruit", 4, 8);
    m_group.m_id.data1 = 1;
    // One leader and two officers make three members; the other ranks have none.
    m_group.members = {{&m_ada, leader.role}, {&m_bo, officer.role}, {&m_cy, officer.role}};
    m_guild.group = &m_group;
    m_guild.roster = &m_roster;
    m_portal.clientUser = &m_ada;
    PlCliContextSet(&m_portal);
    m_guilds.Add(&m_guild);
    m_guilds.controlledGuild = &m_guild;
    m_guilds.characterGuilds[CharClientContext()->GetControlledPlayer()] = &m_guild;
    GldCliContextSet(&m_guilds);
    CharClient::PlayerGuid record{};
    record.bytes[0] = 1;
    CharClientContext()->GetControlledPlayer()->SetGuildGuid(record);
    // Created last, since the rank header fetches its guild once, in OnCreate.
    const uint32_t dialog = CtlDialogCreate(m_screen, GUILD_DIALOG_STYLE, 1, 0, GuildDialogProc, nullptr);
    ASSERT_NE(dialog, 0u);
    FrameSetPosAndSize(dialog, GUILD_RANKS_GL_POS, FrameGetNativeSize(dialog));
    // The tab is chosen before the page is fetched, so that the lookup finds the ranks page.
    CtlDialogSelectTab(dialog, GUILD_DIALOG_TAB_RANKS);
    const uint32_t page = FrameGetChild(CtlDialogGetPage(dialog), GUILD_DIALOG_CHILD_PAGE);
    ASSERT_NE(page, 0u);
    EXPECT_EQ(CtlInstanceFromFrame<IHeader>(FrameGetChild(page, RANKS_CHILD_HEADER))->GetRole(), officer.role);
    RunReplay();
    // Frames count from 0, so 60 steps end with frame 59.
    const std::string picture = Capture(GUILD_RANKS_GL_STEPS - 1);
    ASSERT_FALSE(picture.empty());
    EXPECT_TRUE(TestComparePicture(std::string(KX_SOURCE_DIR) + "/Game/Ui/Widgets/GuildRanks/Pictures/GuildRanksPage.ppm",
                                   FRAME_REPLAY_TEST_WIDTH, FRAME_REPLAY_TEST_HEIGHT, picture, 64, 40));
}

}  // namespace
