// The guild history list on EGL, through the capture-mode harness: all
// events of a guild newest first - an upgrade queued with its influence, a
// message of the day by a member, a donation and a day's combined
// influence - each with its age, in a dialog frame.
// The art is not in the test's game data, so the icons show the
// missing-art colour; the texts show the test decoder's "En <id>".

#include "Game/Content/ContentContext.h"
#include "Game/Pref/Pref.h"
#include "Game/Ui/Controls/CtlDialog.h"
#include "Game/Ui/Controls/CtlReplayGameTestUtil.h"
#include "Game/Ui/Widgets/Common/ItemWidgetsTestUtil.h"
#include "Game/Ui/Widgets/Common/SimpleTime.h"
#include "Game/Ui/Widgets/GuildHistory/GuildHistoryTestUtil.h"
#include "Tests/TestPicture.h"

#include <string>
#include <utility>

namespace {

using GuildCommon::GUILD_HISTORY_LIST_INF_COMBINED;
using GuildCommon::GUILD_HISTORY_LIST_INFLUENCE;
using GuildCommon::GUILD_HISTORY_LIST_MOTD;
using GuildCommon::GUILD_HISTORY_LIST_UPGRADES;

constexpr Vec2 GUILD_HISTORY_GL_POS = {40, 40};
constexpr Vec2 GUILD_HISTORY_GL_SIZE = {560, 300};
// The harness runs this many steps; the picture is taken at index 29, the last of them.
constexpr uint32_t GUILD_HISTORY_GL_STEPS = 30;
constexpr uint32_t GUILD_HISTORY_GL_DIALOG_STYLE = 0x904;

// A constant clock for the age widgets: their count up adds nothing from step to step, so the
// captured ages do not depend on how long the replay runs.
uint32_t GuildHistoryGlMs() {
    return 1000000;
}

class GuildHistoryGlTest : public CCtlReplayGameTest {
protected:
    // The order matters: destroying the screen takes the dialog and its list with it, and the
    // list's destructor unregisters from m_guild. Only then are the content, the contexts and the
    // two clocks taken away. The clocks are globals, so leaving them set would carry the test's
    // time into later tests.
    void ReleaseResources() override {
        if (m_screen)
            FrameDestroy(std::exchange(m_screen, 0));
        m_world.Release();
        GldCliContextSet(nullptr);
        PlCliContextSet(nullptr);
        Ui::GuildHistory::GuildHistorySetClock(nullptr);
        Ui::SimpleTimeSetClock(nullptr);
        PrefReinit();
        CCtlReplayGameTest::ReleaseResources();
    }
    Guid Brannoc() { return m_brannoc.GetId(); }

    CContentTestThreadContext m_thread;
    CItemWidgetsTestWorld m_world;
    CGuildDialogTestGuild m_guild{1, u"Ember", u"EMBR"};
    GuildClient::CGldCliTestContext m_guilds;
    CGuildDialogTestPortal m_portal;
    CGuildDialogTestUser m_brannoc{7, u"Brannoc"};
    // The four offsets are in seconds and give well separated ages: 300 is 5 minutes, 7200 is 2
    // hours, 90000 is 25 hours and 200000 is 2 days 7 hours 33 minutes 20 seconds. No two times
    // are equal, so the change id does not decide the order here.
    CGuildHistoryTestEvent m_upgrade{GUILD_HISTORY_LIST_UPGRADES, GUILD_HISTORY_TEST_NOW - 300, 4};
    CGuildHistoryTestEvent m_motd{GUILD_HISTORY_LIST_MOTD, GUILD_HISTORY_TEST_NOW - 7200, 3};
    CGuildHistoryTestEvent m_donation{GUILD_HISTORY_LIST_INFLUENCE, GUILD_HISTORY_TEST_NOW - 90000, 2};
    CGuildHistoryTestEvent m_combined{GUILD_HISTORY_LIST_INF_COMBINED, GUILD_HISTORY_TEST_NOW - 200000, 1};
};

TEST_F(GuildHistoryGlTest, TheHistoryList) {
    StartGame(std::vector<FrameReplayTestStep>(GUILD_HISTORY_GL_STEPS));
    PrefReinit();
    // Must come before the upgrade definition is looked up from the content context below.
    m_world.Load(s_guildHistoryTestContent);
    // Both clocks must be in place before SetFilter, because a row reads the history clock once,
    // while it is being built.
    Ui::GuildHistory::GuildHistorySetClock(GuildHistoryTestClock);
    Ui::SimpleTimeSetClock(GuildHistoryGlMs);
    m_portal.users.push_back(&m_brannoc);
    PlCliContextSet(&m_portal);
    m_upgrade.upgradeDef = CnContextGet()->GetGuildUpgrade(GUILD_HISTORY_TEST_UPGRADE);
    m_upgrade.user = Brannoc();
    m_upgrade.upgradeAmount = 250;
    m_motd.author = Brannoc();
    m_motd.message = u"Muster at the docks at dusk.";
    m_donation.activity = 6;
    m_donation.value = GUILD_HISTORY_TEST_ITEM_NAMED;
    m_donation.amount = 40;
    m_donation.participants = {Brannoc()};
    // The line sums its entries: 4 and 2 make 6 participants, 120 and 60 make 180 influence, a
    // gain.
    m_combined.entries = {{3, 4, 120}, {4, 2, 60}};
    // Listed oldest first, the reverse of what the picture shows, so the picture also checks the
    // sorting.
    m_guild.events = {&m_combined, &m_donation, &m_motd, &m_upgrade};
    m_guilds.Add(&m_guild);
    m_guilds.controlledGuild = &m_guild;
    // Needed before the dialog is created: the list takes the controlled guild in its OnCreate and
    // does not look again.
    GldCliContextSet(&m_guilds);
    const uint32_t dialog =
        CtlDialogCreate(m_screen, GUILD_HISTORY_GL_DIALOG_STYLE, 1, 0, GuildHistoryListProc, nullptr);
    ASSERT_NE(dialog, 0u);
    const uint32_t list = CtlDialogGetPage(dialog);
    // Until this call the list has no rows, since a new list's filter matches no event.
    CtlInstanceFromFrame<Ui::GuildHistory::IList>(list)->SetFilter(Ui::GuildHistory::HISTORY_LIST_UI_TYPE_ALL);
    FrameSetPosAndSize(dialog, GUILD_HISTORY_GL_POS, GUILD_HISTORY_GL_SIZE);
    RunReplay();
    const std::string picture = Capture(GUILD_HISTORY_GL_STEPS - 1);
    ASSERT_FALSE(picture.empty());
    EXPECT_TRUE(TestComparePicture(std::string(KX_SOURCE_DIR) +
                                       "/Game/Ui/Widgets/GuildHistory/Pictures/GuildHistoryList.ppm",
                                   FRAME_REPLAY_TEST_WIDTH, FRAME_REPLAY_TEST_HEIGHT, picture, 64, 40));
}

}  // namespace
