// The guild main page: empty without a guild or its group; the feed list
// and the history panel; the header following the guild; the message of
// the day, who may open its editor and where; and the crest.

#include "Game/Ui/Widgets/GuildMain/GuildMain.h"

#include "Engine/Controls/CtlFrameList.h"
#include "Engine/Controls/CtlView.h"

#include "Game/Ui/Widgets/Common/InsetView.h"
#include "Game/Ui/Widgets/GuildDialog/GuildCrest.h"
#include "Game/Ui/Widgets/GuildDialog/GuildDialogTestUtil.h"
#include "Game/Ui/Widgets/GuildInfluence/GuildInfluenceDisplay.h"
#include "Game/Ui/Widgets/GuildMain/GuildMainInt.h"
#include "Tests/AssertCatcher.h"

#include <gtest/gtest.h>

namespace {

using namespace Ui::GuildMain;

// A rank record of the test guild; only its identity matters here.
class CGuildMainTestRole final : public GuildClient::IRole {
public:
    bool CanEdit() const override { return false; }
    bool CanChangePermission(uint32_t) const override { return false; }
    uint32_t GetIcon() const override { return 0; }
    const char16_t* GetName() const override { return u"Officer"; }
    PortalClient::IRole* GetPortalRole() const override { return nullptr; }
    bool HasPermission(uint32_t) const override { return false; }
    void Delete() override {}
    void SetNameAndIcon(const char16_t*, uint32_t) override {}
    void SetPermission(uint32_t, bool) override {}
    void SetOrder(uint32_t, bool) override {}
};

class GuildMainTest : public CGuildDialogTestBase {
protected:
    void SetUp() override {
        CGuildDialogTestBase::SetUp();
        if (IsSkipped())
            return;
        m_portal.users.push_back(&m_author);
        m_guild.motd = u"Muster at the docks.";
        m_guild.motdAuthorId = m_author.GetId();
        m_guild.influence = 5000000000;
        Represent(&m_guild);
    }
    // The page over most of the screen, laid out.
    uint32_t Open() {
        m_page = FrameCreate(m_parent, 0, 3, GuildMainProc, nullptr);
        FrameSetPosAndSize(m_page, {20, 20}, {900, 640});
        Advance();
        return m_page;
    }
    uint32_t Child(uint32_t code) const { return FrameGetChild(m_page, code); }
    Ui::IInsetView* Inset(uint32_t code) const {
        const uint32_t inset = Child(code);
        return inset ? CtlInstanceFromFrame<Ui::IInsetView>(inset) : nullptr;
    }
    uint32_t Feeds() const { return Inset(GUILD_MAIN_CHILD_FEEDS_INSET)->GetContentFrame(); }
    uint32_t Entry(uint32_t type) const {
        return CtlFrameListGetItemFrameId(FrameGetChild(Feeds(), FEEDS_CHILD_LIST), type);
    }
    bool Highlighted(uint32_t type) const { return CtlInstanceFromFrame<IFeedsEntry>(Entry(type))->IsHighlighted(); }
    uint32_t PanelTitle() const {
        return FrameGetChild(Child(GUILD_MAIN_CHILD_PANEL_INSET), Ui::INSET_VIEW_CHILD_TITLE);
    }
    uint32_t ShownHistory() const {
        const uint32_t panel = Inset(GUILD_MAIN_CHILD_PANEL_INSET)->GetContentFrame();
        return CtlInstanceFromFrame<Ui::GuildHistory::IList>(FrameGetChild(panel, PANEL_CHILD_LIST))->GetHistoryType();
    }
    uint32_t HeaderChild(uint32_t code) const { return FrameGetChild(Child(GUILD_MAIN_CHILD_HEADER), code); }
    uint32_t MotdChild(uint32_t code) const { return FrameGetChild(Child(GUILD_MAIN_CHILD_MOTD), code); }
    const IGuildMainMotd* Motd() const { return CtlInstanceFromFrame<IGuildMainMotd>(Child(GUILD_MAIN_CHILD_MOTD)); }
    // A point in the message of the day's caption strip, or in its body.
    Vec2 InCaption(float fromLeft = 100) const {
        const FrameRect r = FrameGetRect(Child(GUILD_MAIN_CHILD_MOTD));
        return {r.x0 + fromLeft, r.y1 - MOTD_CAPTION_HEIGHT / 2};
    }
    Vec2 InBody() const {
        const FrameRect r = FrameGetRect(Child(GUILD_MAIN_CHILD_MOTD));
        return {(r.x0 + r.x1) / 2, r.y0 + (r.y1 - r.y0 - MOTD_CAPTION_HEIGHT) / 2};
    }

    uint32_t m_page = 0;
    CGuildDialogTestUser m_author{7, u"Brannoc"};
};

// Without a guild, or while its portal group is unknown, the page holds
// nothing; with both it holds its five children.
TEST_F(GuildMainTest, IsEmptyWithoutAGuildOrItsGroup) {
    struct Case {
        const char* name;
        bool guild;
        bool group;
        uint32_t children;
    };
    const Case cases[] = {{"no guild", false, false, 0}, {"no group", true, false, 0}, {"both", true, true, 5}};
    PortalClient::IGroup* group = m_guild.group;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Represent(c.guild ? &m_guild : nullptr);
        m_guild.group = c.group ? group : nullptr;
        Open();
        uint32_t children = 0;
        for (uint32_t code = GUILD_MAIN_CHILD_FEEDS_INSET; code <= GUILD_MAIN_CHILD_UPGRADE_QUEUE; ++code)
            children += Child(code) ? 1 : 0;
        EXPECT_EQ(children, c.children);
        FrameDestroy(m_page);
        Advance();
    }
    m_guild.group = group;
}

// The page opens on feed 0; choosing a feed titles the panel with its name
// and shows it; choosing the shown feed again sends it again.
TEST_F(GuildMainTest, TheChosenFeedIsShownInThePanel) {
    Open();
    EXPECT_EQ(Decoded(FrameGetChild(Child(GUILD_MAIN_CHILD_FEEDS_INSET), Ui::INSET_VIEW_CHILD_TITLE)), "189990");
    EXPECT_EQ(Decoded(PanelTitle()), "189989(s1=[189991])");
    EXPECT_EQ(ShownHistory(), 0u);
    EXPECT_TRUE(Highlighted(0));
    const std::pair<uint32_t, const char*> feeds[] = {{2, "189989(s1=[189992])"}, {1, "189989(s1=[189993])"},
                                                      {3, "189989(s1=[189994])"}};
    for (const auto& [type, title] : feeds) {
        SCOPED_TRACE(type);
        Click(Centre(Entry(type)));
        Advance();
        EXPECT_EQ(Decoded(PanelTitle()), title);
        EXPECT_EQ(ShownHistory(), type);
        EXPECT_EQ(CtlInstanceFromFrame<IFeeds>(Feeds())->GetSelectedFeed(), type);
    }
    const uint32_t panel = Inset(GUILD_MAIN_CHILD_PANEL_INSET)->GetContentFrame();
    CtlInstanceFromFrame<IGuildMainPanel>(panel)->ShowFeed(1);
    Click(Centre(Entry(3)));
    EXPECT_EQ(ShownHistory(), 3u) << "the selected feed was sent again";
}

// The mouse highlights an entry while over it; the selected entry keeps its
// highlight when the mouse leaves, the one left behind loses it.
TEST_F(GuildMainTest, HoverHighlightsAndTheSelectionStaysLit) {
    Open();
    const Vec2 away = {2, 2};
    Move(Centre(Entry(2)));
    EXPECT_TRUE(Highlighted(2));
    Move(away);
    EXPECT_FALSE(Highlighted(2));
    Move(Centre(Entry(0)));
    Move(away);
    EXPECT_TRUE(Highlighted(0)) << "the selected feed";
    Click(Centre(Entry(1)));
    Move(away);
    EXPECT_TRUE(Highlighted(1));
    EXPECT_FALSE(Highlighted(0));
}

// An entry that has not been given its list refuses the mouse: it asserts
// and selects nothing.
TEST_F(GuildMainTest, AnEntryWithoutItsListRefusesTheMouse) {
    const uint32_t entry = FrameCreate(m_parent, 0, 5, GuildMainFeedsEntryProc, nullptr);
    FrameSetPosAndSize(entry, {300, 300}, {120, 30});
    Advance();
    CAssertCatcher catcher;
    Move(Centre(entry));
    Click(Centre(entry));
    EXPECT_TRUE(catcher.Saw("m_selection"));
    EXPECT_FALSE(CtlInstanceFromFrame<IFeedsEntry>(entry)->IsHighlighted());
    FrameDestroy(entry);
}

// The header shows the guild's name, tag and influence (64-bit) and follows
// a new tag and a change of influence without a new page.
TEST_F(GuildMainTest, TheHeaderFollowsTheGuild) {
    Open();
    EXPECT_EQ(Decoded(HeaderChild(HEADER_CHILD_NAME)), "49804(l1='Ember')");
    EXPECT_EQ(Decoded(HeaderChild(HEADER_CHILD_TAG)), "189995(l1='EMBR')");
    const auto influence = [this] {
        return CtlInstanceFromFrame<Ui::GuildDialog::IGuildInfluenceDisplay>(HeaderChild(HEADER_CHILD_INFLUENCE))
            ->GetInfluence();
    };
    EXPECT_EQ(influence(), 5000000000);
    EXPECT_EQ(Decoded(FrameGetChild(HeaderChild(HEADER_CHILD_INFLUENCE), GUILD_INFLUENCE_DISPLAY_CHILD_AMOUNT)),
              "173620(s1=[49780(n1=5000000)])");
    m_guild.tag = u"TIDE";
    m_guild.name = u"Tide";
    m_guild.RaiseTagChanged();
    EXPECT_EQ(Decoded(HeaderChild(HEADER_CHILD_NAME)), "49804(l1='Tide')");
    EXPECT_EQ(Decoded(HeaderChild(HEADER_CHILD_TAG)), "189995(l1='TIDE')");
    m_guild.influence = -12;
    m_guild.RaiseInfluenceChanged(5000000000);
    EXPECT_EQ(influence(), -12);
    EXPECT_EQ(Decoded(FrameGetChild(HeaderChild(HEADER_CHILD_INFLUENCE), GUILD_INFLUENCE_DISPLAY_CHILD_AMOUNT)),
              "49784(n1=12)");
    m_guild.RaiseDestroyed();
    m_guild.RaiseTagChanged();
    EXPECT_EQ(Decoded(HeaderChild(HEADER_CHILD_TAG)), "189995(l1='TIDE')") << "a gone guild is not followed";
}

// The box shows the message and its author, and an unknown author as an
// empty line; a change by another member shows at once.
TEST_F(GuildMainTest, TheMessageShowsWithItsAuthor) {
    Open();
    const uint32_t body = CtlViewGetContentFrameId(MotdChild(MOTD_CHILD_BODY));
    EXPECT_EQ(Decoded(MotdChild(MOTD_CHILD_CAPTION)), "46580");
    TFArray<char16_t> shown;
    CtlTextGetPlainText(MotdChild(MOTD_CHILD_AUTHOR), &shown);
    EXPECT_EQ(std::u16string(shown.Ptr()), u"Brannoc");
    m_guild.motd = u"";
    m_guild.motdAuthorId = Guid{};
    m_guild.RaiseMotdChanged();
    CtlTextGetPlainText(MotdChild(MOTD_CHILD_AUTHOR), &shown);
    EXPECT_EQ(std::u16string(shown.Ptr()), u"");
    EXPECT_NE(body, 0u);
}

// Only a member who may set the message opens the editor, with the left
// button on the caption strip; a second click replaces the first popup at
// the new place. Gaining the permission through the player's own rank
// makes the caption clickable at once; another rank's change does not.
TEST_F(GuildMainTest, TheEditorOpensFromTheCaptionForAMemberWhoMaySetTheMessage) {
    CGuildMainTestRole own, other;
    m_guilds.playerRole = &own;
    Open();
    EXPECT_FALSE(Motd()->IsEditable());
    Click(InCaption());
    EXPECT_EQ(MotdChild(MOTD_CHILD_EDITOR), 0u) << "no permission";
    m_guild.canSetMotd = true;
    m_guild.Notify([&](GuildClient::IGuildNotify* n) { n->OnRolePermissionsChanged(&m_guild, &other); });
    EXPECT_FALSE(Motd()->IsEditable()) << "another rank";
    m_guild.Notify([&](GuildClient::IGuildNotify* n) { n->OnRolePermissionsChanged(&m_guild, &own); });
    EXPECT_TRUE(Motd()->IsEditable());
    const Vec2 caption = InCaption();
    const struct {
        const char* name;
        uint32_t button;
        Vec2 at;
        bool opens;
    } cases[] = {
        {"right button", 1, caption, false},
        {"middle button", 2, caption, false},
        {"body", 0, InBody(), false},
        {"caption", 0, caption, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Move(c.at);
        Down(c.button, c.at, 1u << c.button);
        Up(c.button, c.at, 0);
        Advance();
        EXPECT_EQ(MotdChild(MOTD_CHILD_EDITOR) != 0, c.opens);
    }
    // The popup reaches right from the mouse: the second click is left of it.
    const uint32_t first = MotdChild(MOTD_CHILD_EDITOR);
    const float firstLeft = FrameGetRect(first).x0;
    Click(InCaption(20));
    Advance();
    const uint32_t editor = MotdChild(MOTD_CHILD_EDITOR);
    EXPECT_FALSE(FrameIsValid(first));
    ASSERT_NE(editor, 0u);
    EXPECT_FLOAT_EQ(firstLeft - FrameGetRect(editor).x0, 80) << "the new popup sits at the second click";
}

// The crest is 64 square whatever it is offered; an unknown or all-zero
// guild shows the default crest; it follows the guild it shows until that
// guild goes.
TEST_F(GuildMainTest, TheCrestShowsTheDefaultForAnUnknownGuild) {
    const uint32_t crest = FrameCreate(m_parent, 0, 4, GuildCrestProc, nullptr);
    auto* view = CtlInstanceFromFrame<Ui::GuildDialog::IGuildCrest>(crest);
    for (const Vec2 offered : {Vec2{10, 10}, Vec2{500, 300}}) {
        const Vec2 size = FrameGetNativeSizeFit(crest, offered);
        EXPECT_FLOAT_EQ(size.x, GUILD_CREST_SIZE);
        EXPECT_FLOAT_EQ(size.y, GUILD_CREST_SIZE);
    }
    view->SetGuildId(m_guild.GetGroupId());
    EXPECT_EQ(m_guild.listeners.size(), 1u);
    Guid unknown{};
    unknown.data1 = 77;
    for (const Guid& id : {Guid{}, unknown}) {
        view->SetGuildId(id);
        EXPECT_FALSE(view->HasEmblem());
        EXPECT_TRUE(m_guild.listeners.empty());
    }
    view->SetGuildId(m_guild.GetGroupId());
    m_guild.RaiseDestroyed();
    EXPECT_TRUE(m_guild.listeners.empty());
    FrameDestroy(crest);
}

}  // namespace
