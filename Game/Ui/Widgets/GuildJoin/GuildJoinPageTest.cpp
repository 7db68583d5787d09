// The join page over guilds and portal groups of the test's own: which
// list each guild goes to and which entry is selected as the page opens,
// how the lists and the selection follow invitations, joins and
// departures, the create button's state and its one popup, and the watch
// and listeners the page holds on the guilds it tracks.

#include "Game/Ui/Widgets/GuildJoin/GuildJoinPage.h"

#include "Engine/Controls/CtlBtn.h"
#include "Engine/Controls/CtlFrameList.h"
#include "Game/Ui/Widgets/Common/InsetView.h"
#include "Game/Ui/Widgets/GuildJoin/GuildJoinInt.h"
#include "Game/Ui/Widgets/GuildJoin/GuildJoinTestUtil.h"
#include "Tests/AssertCatcher.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using namespace Ui::GuildJoin;

class GuildJoinPageTest : public CGuildJoinTestBase {
protected:
    void Open() {
        m_page = FrameCreate(m_parent, 0x10, 3, GuildJoinPageProc, nullptr);
        ASSERT_NE(m_page, 0u);
        FrameSetPosAndSize(m_page, {0, 0}, {900, 600});
        Advance();
    }
    uint32_t Child(uint32_t code) const { return FrameGetChild(m_page, code); }
    uint32_t List(uint32_t code) const { return CtlInstanceFromFrame<Ui::IInsetView>(Child(code))->GetContentFrame(); }
    std::vector<IListItem*> Items(uint32_t code) const {
        std::vector<IListItem*> items;
        const uint32_t list = List(code);
        uint32_t frameId = 0;
        uint32_t childCode = 0;
        CtlFrameListGetRelatedItem(list, CTL_FRAME_LIST_FIRST, 0, &frameId, &childCode);
        while (frameId) {
            items.push_back(CtlInstanceFromFrame<IListItem>(frameId));
            CtlFrameListGetRelatedItem(list, CTL_FRAME_LIST_AFTER, childCode, &frameId, &childCode);
        }
        return items;
    }
    // The guilds' numbers in a list, a '*' after the selected one.
    std::string Listed(uint32_t code) const {
        std::string text;
        for (IListItem* item : Items(code)) {
            text += item->GetGuild() ? std::to_string(item->GetGuild()->GetGroupId().data1) : std::string("-");
            if (item->IsSelected())
                text += "*";
            text += " ";
        }
        return text;
    }
    std::string Lists() const { return Listed(CHILD_LIST_JOINED) + "| " + Listed(CHILD_LIST_INVITED); }
    IGuildInfo* Info() const { return CtlInstanceFromFrame<IGuildInfo>(Child(PAGE_CHILD_GUILD_INFO)); }
    // Which panel shows: "info" or "none".
    std::string Panel() const {
        const bool info = FrameIsShown(Child(PAGE_CHILD_GUILD_INFO));
        EXPECT_NE(info, FrameIsShown(Child(PAGE_CHILD_NO_GUILD_INFO)));
        return info ? "info" : "none";
    }
    void Invited(uint8_t n) {
        SetRole(n, u"invited");
        m_portal.Tell([&](PortalClient::IGroupNotify* notify) { notify->OnGroupMemberInvited(Group(n), &m_portal.own); });
    }
    void Joined(uint8_t n) {
        SetRole(n, u"member");
        m_portal.Tell([&](PortalClient::IGroupNotify* notify) { notify->OnGroupMemberJoined(Group(n), &m_portal.own); });
    }
    void Left(uint8_t n) {
        const std::u16string old = m_portal.own.GetGroupRole(Group(n));
        SetRole(n, u"none");
        m_portal.Tell(
            [&](PortalClient::IGroupNotify* notify) { notify->OnGroupMemberLeft(Group(n), &m_portal.own, old.c_str()); });
    }

    uint32_t m_page = 0;
};

// Without memberships or invitations: two empty lists, the no-guild panel
// and an enabled create button.
TEST_F(GuildJoinPageTest, APlayerWithoutGuildsSeesTheNoGuildPanel) {
    Open();
    EXPECT_EQ(Lists(), "| ");
    EXPECT_EQ(Panel(), "none");
    EXPECT_TRUE(FrameIsEnabled(Child(PAGE_CHILD_CREATE)));
    EXPECT_EQ(Info()->GetGuild(), nullptr);
}

// Member roles go to the joined list, "invited" and "applied" to the other;
// the represented guild's entry is selected even when others came first,
// else the first entry added.
TEST_F(GuildJoinPageTest, TheRoleChoosesTheListAndTheRepresentedGuildIsSelected) {
    struct Case {
        uint8_t represented;
        const char* lists;
    };
    const Case cases[] = {
        {0, "1* 3 | 2 4 "},
        {3, "1 3* | 2 4 "},
        {4, "1 3 | 2 4* "},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.represented);
        m_guildContext.guilds.clear();
        m_groups.clear();
        m_guilds.clear();
        m_portal.own.groups.clear();
        m_portal.own.roles.clear();
        AddGuild(1, u"member");
        AddGuild(2, u"invited");
        AddGuild(3, u"officer");
        AddGuild(4, u"applied");
        Represent(c.represented);
        Open();
        EXPECT_EQ(Lists(), c.lists);
        EXPECT_EQ(Panel(), "info");
        ASSERT_NE(Info()->GetGuild(), nullptr);
        EXPECT_EQ(Info()->GetGuild()->GetGroupId().data1, c.lists[0] == '1' && c.lists[1] == '*' ? 1u : c.represented);
        FrameDestroy(std::exchange(m_page, 0));
    }
}

// Accepting an invitation moves the guild to the joined list; the info
// panel then offers to represent it.
TEST_F(GuildJoinPageTest, AnAcceptedInvitationMovesToTheJoinedList) {
    AddGuild(1, u"member");
    AddGuild(2, u"invited");
    Open();
    ASSERT_EQ(Lists(), "1* | 2 ");
    Invited(5);  // no guild of that group: nothing
    Joined(2);
    EXPECT_EQ(Lists(), "1* 2 | ");
    EXPECT_EQ(Info()->GetGuild()->GetGroupId().data1, 1u);
    EXPECT_TRUE(FrameIsShown(FrameGetChild(Child(PAGE_CHILD_GUILD_INFO), INFO_CHILD_REPRESENT)));
}

// An invitation that arrives while the page is open is listed; a
// departure takes the entry away and the selection goes to the entry after
// it, else the last one before it, even when the removed entry was not
// selected; the last entry's departure leaves the no-guild panel.
TEST_F(GuildJoinPageTest, DeparturesMoveTheSelectionToANeighbour) {
    AddGuild(1, u"member");
    AddGuild(2, u"member");
    AddGuild(3, u"member");
    AddGuild(4, u"none");
    m_portal.own.groups.pop_back();
    Open();
    ASSERT_EQ(Lists(), "1* 2 3 | ");
    Invited(4);
    EXPECT_EQ(Lists(), "1* 2 3 | 4 ");
    Left(1);
    EXPECT_EQ(Lists(), "2* 3 | 4 ") << "the selected entry's follower";
    Left(4);
    EXPECT_EQ(Lists(), "2 3* | ") << "an unselected entry's neighbour before it";
    Left(3);
    EXPECT_EQ(Lists(), "2* | ");
    EXPECT_EQ(Panel(), "info");
    Left(2);
    EXPECT_EQ(Lists(), "| ");
    EXPECT_EQ(Panel(), "none");
    EXPECT_EQ(Info()->GetGuild(), nullptr);
}

// Events of another user, of a group of another kind or of a group without
// guild change nothing.
TEST_F(GuildJoinPageTest, EventsThatDoNotConcernThePlayerAreIgnored) {
    AddGuild(1, u"member");
    CGuildJoinTestGroup other(7, 1);
    Open();
    CGuildJoinTestUser stranger(2);
    m_portal.Tell([&](PortalClient::IGroupNotify* notify) { notify->OnGroupMemberLeft(Group(1), &stranger, u"member"); });
    m_portal.Tell([&](PortalClient::IGroupNotify* notify) { notify->OnGroupMemberInvited(&other, &m_portal.own); });
    EXPECT_EQ(Lists(), "1* | ");
}

// Only a player who represents no guild may found one: the button follows
// his represented guild.
TEST_F(GuildJoinPageTest, TheCreateButtonFollowsTheRepresentedGuild) {
    AddGuild(1, u"member");
    Represent(1);
    Open();
    EXPECT_FALSE(FrameIsEnabled(Child(PAGE_CHILD_CREATE)));
    Represent(0);
    EXPECT_TRUE(FrameIsEnabled(Child(PAGE_CHILD_CREATE)));
    Represent(1);
    EXPECT_FALSE(FrameIsEnabled(Child(PAGE_CHILD_CREATE)));
}

// The create button opens one popup however often it is pressed.
TEST_F(GuildJoinPageTest, TheCreateButtonOpensOnePopup) {
    Open();
    EXPECT_EQ(Child(PAGE_CHILD_CREATE_POPUP), 0u);
    CtlBtnClick(Child(PAGE_CHILD_CREATE));
    const uint32_t popup = Child(PAGE_CHILD_CREATE_POPUP);
    ASSERT_NE(popup, 0u);
    CtlBtnClick(Child(PAGE_CHILD_CREATE));
    EXPECT_EQ(Child(PAGE_CHILD_CREATE_POPUP), popup);
    uint32_t popups = 0;
    for (uint32_t child = FrameGetRelated(m_page, FRAME_REL_FIRST_CHILD, 0); child;
         child = FrameGetRelated(m_page, FRAME_REL_NEXT_CHILD, child))
        popups += FrameGetChildCode(child) == PAGE_CHILD_CREATE_POPUP;
    EXPECT_EQ(popups, 1u);
}

// The page watches each tracked guild's group and listens to it while it
// lives; a departure and the page's end give both back.
TEST_F(GuildJoinPageTest, TrackedGuildsAreWatchedUntilTheyGo) {
    GuildClient::CGldCliTestGuild& first = AddGuild(1, u"member");
    GuildClient::CGldCliTestGuild& second = AddGuild(2, u"invited");
    AddGuild(3, u"member").group = nullptr;
    m_groups.back()->type = 1;
    Open();
    EXPECT_EQ(first.watchFlags, PAGE_GROUP_WATCH);
    EXPECT_EQ(second.watchFlags, PAGE_GROUP_WATCH);
    EXPECT_EQ(m_guilds.back()->watchFlags, 0u) << "a group of another kind";
    Left(2);
    EXPECT_EQ(second.watchFlags, 0u);
    EXPECT_TRUE(second.listeners.empty());
    FrameDestroy(std::exchange(m_page, 0));
    EXPECT_EQ(first.watchFlags, 0u);
    for (const auto& guild : m_guilds)
        EXPECT_TRUE(guild->listeners.empty());
    EXPECT_TRUE(m_portal.listeners.empty());
}

// A guild that goes away leaves the info panel empty; its entry forgets it.
TEST_F(GuildJoinPageTest, ADestroyedGuildLeavesTheInfoPanelEmpty) {
    GuildClient::CGldCliTestGuild& guild = AddGuild(1, u"member");
    Open();
    ASSERT_EQ(Info()->GetGuild(), &guild);
    guild.RaiseDestroyed();
    EXPECT_EQ(Info()->GetGuild(), nullptr);
    EXPECT_TRUE(guild.listeners.empty());
    EXPECT_EQ(guild.watchFlags, 0u);
    EXPECT_EQ(Lists(), "-* | ");
}

// The label shows the guild's name and tag and follows a new tag.
TEST_F(GuildJoinPageTest, TheEntryShowsTheNameAndTag) {
    GuildClient::CGldCliTestGuild& guild = AddGuild(1, u"member", u"Order of the Ember Tide", u"EMBR");
    Open();
    const uint32_t label = FrameGetChild(FrameGetRelated(List(CHILD_LIST_JOINED), FRAME_REL_FIRST_CHILD, 0),
                                         LIST_ITEM_CHILD_LABEL);
    ASSERT_NE(label, 0u);
    EXPECT_EQ(GuildJoinTestCoded(label), "49027(s1=[49804(l1='Order of the Ember Tide')],s2=[49804(l1='EMBR')])");
    guild.tag = u"EMB";
    guild.RaiseTagChanged();
    EXPECT_EQ(GuildJoinTestCoded(label), "49027(s1=[49804(l1='Order of the Ember Tide')],s2=[49804(l1='EMB')])");
}

}  // namespace
