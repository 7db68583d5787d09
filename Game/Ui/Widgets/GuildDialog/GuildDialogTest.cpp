// The guild window: the tab it opens on with and without a guild, the
// marked tabs, following the player's guild (joined, left, destroyed), the
// remembered tab and its title.

#include "Game/Ui/Widgets/GuildDialog/GuildDialog.h"

#include "Game/Pref/PrefKeys.h"
#include "Game/Ui/Controls/CtlDialog.h"
#include "Game/Ui/Widgets/GuildDialog/GuildDialogTestUtil.h"
#include "Tests/AssertCatcher.h"

#include <gtest/gtest.h>

namespace {

using Ui::GuildDialog::IGuildDialog;

// Advances of 10 ms that outlast the window's wipe.
constexpr int GUILD_DIALOG_TEST_WIPE_STEPS = 100;

class GuildDialogTest : public CGuildDialogTestBase {
protected:
    // The window as the dialog manager makes it, laid out once it has
    // wiped in.
    void Open() {
        m_dialog = CtlDialogCreate(m_parent, GUILD_DIALOG_STYLE, 5, 0, GuildDialogProc, nullptr);
        FrameSetPosAndSize(m_dialog, {10, 10}, {1000, 740});
        for (int step = 0; step < GUILD_DIALOG_TEST_WIPE_STEPS; ++step)
            Advance();
    }
    void Close() {
        FrameDestroy(m_dialog);
        Advance();
    }
    const IGuildDialog* Window() const { return CtlInstanceFromFrame<IGuildDialog>(CtlDialogGetPage(m_dialog)); }
    uint32_t Page() const { return FrameGetChild(CtlDialogGetPage(m_dialog), GUILD_DIALOG_CHILD_PAGE); }
    uint32_t TabButton(uint32_t tab) const { return FrameGetChild(FrameGetChild(m_dialog, CHILD_TABS), tab); }
    std::string Title() const { return Decoded(FrameGetChild(m_dialog, CHILD_TITLE)); }
    // A click on a tab: a marked tab refuses it.
    void ClickTab(uint32_t tab) {
        Click(Centre(TabButton(tab)));
        Advance();
    }
    static int32_t LastTab() { return PrefGetValue(PREF_VALUE_GUILD_DIALOG_LAST_TAB); }

    uint32_t m_dialog = 0;
};

// Without a guild the window opens on the join tab under the no-guild
// title, and the tabs that need a guild refuse clicks; with one it opens on
// the main tab, whatever tab was remembered, titled with the guild's name
// (the world is not known here), and every tab takes clicks.
TEST_F(GuildDialogTest, OpensOnTheJoinTabWithoutAGuildAndOnTheMainTabWithOne) {
    struct Case {
        const char* name;
        bool guild;
        uint32_t opened;
        const char* title;
        uint32_t clickedTab;
        uint32_t afterClick;
    };
    const Case cases[] = {
        {"no guild", false, GUILD_DIALOG_TAB_JOIN, "46688", GUILD_DIALOG_TAB_RANKS, GUILD_DIALOG_TAB_JOIN},
        {"guild", true, GUILD_DIALOG_TAB_MAIN, "49804(l1='Ember')", GUILD_DIALOG_TAB_RANKS, GUILD_DIALOG_TAB_RANKS},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Represent(c.guild ? &m_guild : nullptr);
        PrefSetValue(PREF_VALUE_GUILD_DIALOG_LAST_TAB, GUILD_DIALOG_TAB_RANKS);
        Open();
        ASSERT_TRUE(Window());
        EXPECT_EQ(Window()->GetActiveTab(), c.opened);
        EXPECT_EQ(CtlDialogGetSelectedTab(m_dialog), c.opened);
        EXPECT_NE(Page(), 0u);
        EXPECT_EQ(Title(), c.title);
        ClickTab(c.clickedTab);
        EXPECT_EQ(Window()->GetActiveTab(), c.afterClick);
        Close();
    }
}

// While the window shows a guild it watches the guild's group and its four
// history lists; closing ends both and remembers the shown tab.
TEST_F(GuildDialogTest, WatchesTheGuildWhileOpen) {
    Represent(&m_guild);
    Open();
    EXPECT_EQ(m_guild.watchFlags, 7u);
    EXPECT_EQ(m_guild.watchedLists, (std::vector<uint32_t>{0, 1, 2, 3}));
    EXPECT_EQ(m_guild.listeners.size(), 6u)
        << "the window, the header, its crest, the message of the day, the panel, the upgrade queue";
    CtlDialogSelectTab(m_dialog, GUILD_DIALOG_TAB_RANKS);
    Close();
    EXPECT_EQ(m_guild.watchFlags, 0u);
    EXPECT_TRUE(m_guild.watchedLists.empty());
    EXPECT_TRUE(m_guild.listeners.empty());
    EXPECT_EQ(LastTab(), int32_t(GUILD_DIALOG_TAB_RANKS));
}

// A tab that needs a guild, selected while the player has none, shows no
// page but is the active tab, and closing remembers it.
TEST_F(GuildDialogTest, AMarkedTabShowsNoPageAndIsRemembered) {
    Represent(nullptr);
    Open();
    CtlDialogSelectTab(m_dialog, GUILD_DIALOG_TAB_MAIN);
    EXPECT_EQ(Window()->GetActiveTab(), uint32_t(GUILD_DIALOG_TAB_MAIN));
    EXPECT_EQ(Page(), 0u);
    Close();
    EXPECT_EQ(LastTab(), int32_t(GUILD_DIALOG_TAB_MAIN));
}

// Leaving the guild shows the join page and marks the guild's tabs;
// joining one keeps the join page, unmarks them and retitles the window;
// changing to another guild keeps the page and follows the new guild.
TEST_F(GuildDialogTest, FollowsThePlayersGuild) {
    Represent(&m_guild);
    Open();
    CtlDialogSelectTab(m_dialog, GUILD_DIALOG_TAB_RANKS);
    Represent(nullptr);
    EXPECT_EQ(Window()->GetActiveTab(), uint32_t(GUILD_DIALOG_TAB_JOIN));
    EXPECT_EQ(Title(), "46688");
    EXPECT_EQ(m_guild.watchFlags, 0u);
    ClickTab(GUILD_DIALOG_TAB_MAIN);
    EXPECT_EQ(Window()->GetActiveTab(), uint32_t(GUILD_DIALOG_TAB_JOIN)) << "the main tab is marked";
    const uint32_t join = Page();
    Represent(&m_otherGuild);
    EXPECT_EQ(Window()->GetActiveTab(), uint32_t(GUILD_DIALOG_TAB_JOIN));
    EXPECT_EQ(Page(), join) << "the join page stays";
    EXPECT_EQ(Title(), "49804(l1='Tide')");
    EXPECT_EQ(m_otherGuild.watchFlags, 7u);
    ClickTab(GUILD_DIALOG_TAB_RANKS);
    EXPECT_EQ(Window()->GetActiveTab(), uint32_t(GUILD_DIALOG_TAB_RANKS)) << "the tabs are usable again";
    const uint32_t ranks = Page();
    Represent(&m_guild);
    EXPECT_EQ(Page(), ranks) << "another guild keeps the page";
    EXPECT_EQ(m_otherGuild.watchFlags, 0u);
    EXPECT_EQ(m_guild.watchFlags, 7u);
}

// The guild destroyed on the server closes the window.
TEST_F(GuildDialogTest, TheGuildsEndClosesTheWindow) {
    Represent(&m_guild);
    Open();
    m_guild.RaiseDestroyed();
    Advance();
    EXPECT_FALSE(FrameIsValid(m_dialog));
    EXPECT_TRUE(m_guild.listeners.empty());
}

// The remembered tab set from elsewhere selects that tab; the active tab
// itself changes nothing.
TEST_F(GuildDialogTest, FollowsOutsideChangesOfTheRememberedTab) {
    Represent(&m_guild);
    Open();
    const uint32_t main = Page();
    PrefSetValue(PREF_VALUE_GUILD_DIALOG_LAST_TAB, GUILD_DIALOG_TAB_MAIN);
    EXPECT_EQ(Page(), main);
    PrefSetValue(PREF_VALUE_GUILD_DIALOG_LAST_TAB, GUILD_DIALOG_TAB_RANKS);
    EXPECT_EQ(Window()->GetActiveTab(), uint32_t(GUILD_DIALOG_TAB_RANKS));
    EXPECT_FALSE(FrameIsValid(main));
}

// Without a controlled player the window asserts, opens on the join tab
// and shows no guild.
TEST_F(GuildDialogTest, OpensWithoutAControlledPlayer) {
    Represent(&m_guild);
    m_guilds.controlledGuild = nullptr;
    CharClientContext()->SetControlledPlayer(nullptr);
    CAssertCatcher catcher;
    Open();
    EXPECT_TRUE(catcher.Saw("m_player"));
    ASSERT_TRUE(Window());
    EXPECT_EQ(Window()->GetActiveTab(), uint32_t(GUILD_DIALOG_TAB_JOIN));
    EXPECT_EQ(Title(), "46688");
}

// The window asks for 950 by 700 less the dialog's margins.
TEST_F(GuildDialogTest, NativeSizeIsTheWindowLessTheMargins) {
    Represent(&m_guild);
    Open();
    float margins[4] = {};
    CtlDialogGetMargins(m_dialog, margins);
    const Vec2 size = FrameGetNativeSize(CtlDialogGetPage(m_dialog));
    EXPECT_FLOAT_EQ(size.x, GUILD_DIALOG_WIDTH - margins[0] - margins[2]);
    EXPECT_FLOAT_EQ(size.y, GUILD_DIALOG_HEIGHT - margins[1] - margins[3]);
}

// Every tab's row holds its own id; a tab beyond the table has none.
TEST(GuildDialogTabsTest, TheTableNamesEachTab) {
    for (uint32_t tab = 0; tab < GUILD_DIALOG_TABS; ++tab) {
        ASSERT_TRUE(GuildDialogGetTabInfo(tab));
        EXPECT_EQ(GuildDialogGetTabInfo(tab)->tabId, tab);
        EXPECT_EQ(GuildDialogGetTabInfo(tab)->needsGuild, tab != GUILD_DIALOG_TAB_JOIN);
    }
    EXPECT_EQ(GuildDialogGetTabInfo(GUILD_DIALOG_TABS), nullptr);
}

}  // namespace
