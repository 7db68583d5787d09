#include "Engine/Controls/CtlFrameList.h"
#include "Engine/Controls/CtlInstance.h"
#include "Game/Pref/Pref.h"
#include "Game/Pref/PrefKeys.h"
#include "Game/Ui/Widgets/AgentStatus/AsTestUtil.h"
#include "Game/Ui/Widgets/Party/PtyMember.h"
#include "Game/Ui/Widgets/Party/PtyParty.h"
#include "Game/Ui/Widgets/Party/PtyPortrait.h"
#include "Game/Ui/Widgets/Party/PtyRoot.h"
#include "Game/Ui/Widgets/Party/PtyTestUtil.h"
#include "Tests/AssertCatcher.h"

#include <gtest/gtest.h>

namespace {

using namespace Ui::Party;
using PortalClient::PORTAL_CHANNEL_ROLE_INVITEE;
using PortalClient::PORTAL_CHANNEL_ROLE_LEADER;
using PortalClient::PORTAL_CHANNEL_ROLE_MEMBER;
using PortalClient::PORTAL_CHANNEL_ROLE_SELF_INVITEE;

class PartyFrameTest : public CPartyTestBase {
protected:
    void TearDown() override {
        PrefSetFlag(PREF_FLAG_SIMPLE_PARTY_UI, 0);
        CPartyTestBase::TearDown();
    }
    uint32_t MakeFrame(PortalClient::IChannel* channel) { return Make(PartyFrameProc, 0x30, channel); }
    static IPartyFrame* Frame(uint32_t frame) { return CtlInstanceFromFrame<IPartyFrame>(frame); }
    static uint32_t List(uint32_t frame) { return FrameGetChild(frame, PARTY_FRAME_CHILD_LIST); }
    // The rows' users in list order, by name.
    static std::vector<std::string> Rows(uint32_t frame) {
        std::vector<std::string> names;
        uint32_t code = 0, row = 0;
        CtlFrameListGetRelatedItem(List(frame), CTL_FRAME_LIST_FIRST, 0, &row, &code);
        while (row) {
            names.push_back(PartyTestNarrow(CtlInstanceFromFrame<IMemberFrame>(row)->GetUser()->GetName()));
            CtlFrameListGetRelatedItem(List(frame), CTL_FRAME_LIST_AFTER, code, &row, &code);
        }
        return names;
    }
    static uint32_t Row(uint32_t frame, PortalClient::IUser* user) {
        const uint32_t index = Frame(frame)->GetRowIndex(user);
        return index ? CtlFrameListGetItemFrameId(List(frame), index) : 0;
    }
};

// Who gets a row: members and leaders of the frame's channel whose party
// or team channel it is, never the local player.
TEST_F(PartyFrameTest, ExclusionFollowsRoleChannelAndLocality) {
    struct Case {
        const char* what;
        CPartyTestUser* user;
        CPartyTestChannel* memberOf;
        uint32_t role;
        bool excluded;
    };
    const Case cases[] = {
        {"a member", &m_bo, &m_party, PORTAL_CHANNEL_ROLE_MEMBER, false},
        {"a leader", &m_bo, &m_party, PORTAL_CHANNEL_ROLE_LEADER, false},
        {"invited", &m_bo, &m_party, PORTAL_CHANNEL_ROLE_INVITEE, true},
        {"applied", &m_bo, &m_party, PORTAL_CHANNEL_ROLE_SELF_INVITEE, true},
        {"the local player", &m_ann, &m_party, PORTAL_CHANNEL_ROLE_LEADER, true},
        {"member of another party", &m_bo, &m_otherParty, PORTAL_CHANNEL_ROLE_MEMBER, true},
    };
    for (const Case& c : cases) {
        c.user->m_roles = {{c.memberOf, c.role}};
        EXPECT_EQ(PartyFrameIsExcluded(&m_party, c.user), c.excluded) << c.what;
        c.user->m_roles.clear();
    }
    EXPECT_TRUE(PartyFrameIsExcluded(nullptr, &m_bo));
    EXPECT_TRUE(PartyFrameIsExcluded(&m_party, nullptr));
}

// The frame starts with a row per other member in channel order; joins
// add rows with the next index, an invitation none until it is accepted,
// and leaving removes the row.
TEST_F(PartyFrameTest, RowsFollowJoinsAndLeaves) {
    FullParty();
    const uint32_t frame = MakeFrame(&m_party);
    EXPECT_EQ(Frame(frame)->GetChannel(), &m_party);
    EXPECT_EQ(Rows(frame), (std::vector<std::string>{"Bo", "Cai"}));
    EXPECT_EQ(Frame(frame)->GetRowIndex(&m_bo), 1u);
    EXPECT_EQ(Frame(frame)->GetRowIndex(&m_cai), 2u);
    EXPECT_EQ(Frame(frame)->GetRowIndex(&m_ann), 0u) << "the local player has no row";

    CPartyTestUser dee{4, u"Dee", &m_log};
    m_portal.SetRole(&m_party, &dee, PORTAL_CHANNEL_ROLE_INVITEE);
    EXPECT_EQ(Rows(frame).size(), 2u) << "no row while invited";
    m_portal.SetRole(&m_party, &dee, PORTAL_CHANNEL_ROLE_MEMBER);
    EXPECT_EQ(Rows(frame), (std::vector<std::string>{"Bo", "Cai", "Dee"}));
    EXPECT_EQ(Frame(frame)->GetRowIndex(&dee), 3u);

    m_portal.Leave(&m_party, &m_bo);
    EXPECT_EQ(Rows(frame), (std::vector<std::string>{"Cai", "Dee"}));
    EXPECT_EQ(Frame(frame)->GetRowIndex(&m_bo), 0u);
    m_portal.SetRole(&m_otherParty, &m_bo, PORTAL_CHANNEL_ROLE_MEMBER);
    EXPECT_EQ(Rows(frame).size(), 2u) << "another channel's join adds nothing";
    m_portal.Leave(&m_party, &dee);
}

// The compact-party preference rebuilds every row in the other form, with
// fresh indices: the counter goes on.
TEST_F(PartyFrameTest, ThePreferenceRebuildsRowsInTheOtherForm) {
    FullParty();
    const uint32_t frame = MakeFrame(&m_party);
    EXPECT_FALSE(FrameTestStyles(Row(frame, &m_bo), PTY_MEMBER_STYLE_COMPACT));
    EXPECT_TRUE(FrameGetChild(Row(frame, &m_bo), PTY_MEMBER_CHILD_PORTRAIT));
    EXPECT_FALSE(FrameGetChild(Row(frame, &m_bo), PTY_MEMBER_CHILD_NAME));

    PrefSetFlag(PREF_FLAG_SIMPLE_PARTY_UI, 1);
    EXPECT_EQ(Rows(frame), (std::vector<std::string>{"Bo", "Cai"}));
    EXPECT_EQ(Frame(frame)->GetRowIndex(&m_bo), 3u);
    EXPECT_EQ(Frame(frame)->GetRowIndex(&m_cai), 4u);
    const uint32_t compact = Row(frame, &m_bo);
    EXPECT_TRUE(FrameTestStyles(compact, PTY_MEMBER_STYLE_COMPACT));
    EXPECT_FALSE(FrameGetChild(compact, PTY_MEMBER_CHILD_PORTRAIT));
    EXPECT_TRUE(FrameGetChild(compact, PTY_MEMBER_CHILD_NAME));

    PrefSetFlag(PREF_FLAG_SIMPLE_PARTY_UI, 0);
    EXPECT_EQ(Frame(frame)->GetRowIndex(&m_bo), 5u);
}

// The row index reaches the portrait as its atlas slot (taken AND 3).
TEST_F(PartyFrameTest, TheRowIndexPicksThePortraitSlot) {
    FullParty();
    const uint32_t frame = MakeFrame(&m_party);
    const auto slot = [&](PortalClient::IUser* user) {
        const uint32_t portrait = FrameGetChild(Row(frame, user), PTY_MEMBER_CHILD_PORTRAIT);
        return CtlInstanceFromFrame<IPortraitFrame>(portrait)->GetSlot();
    };
    EXPECT_EQ(slot(&m_bo), 1u);
    EXPECT_EQ(slot(&m_cai), 2u);
    uint32_t five = 5;
    const uint32_t portrait = FrameGetChild(Row(frame, &m_bo), PTY_MEMBER_CHILD_PORTRAIT);
    FrameSendMsg(portrait, PTY_PORTRAIT_MSG_SET_INDEX, &five, nullptr);
    EXPECT_EQ(slot(&m_bo), 1u) << "5 AND 3";
}

// A player record attached to a member without a row (another channel's
// user) is let through; a member's row hears it.
TEST_F(PartyFrameTest, PlayerRecordsOfOtherUsersAreIgnored) {
    FullParty();
    const uint32_t frame = MakeFrame(&m_party);
    CPartyTestUser stranger{9, u"Stranger", &m_log};
    CAssertCatcher asserts;
    m_portal.Tell([&](PortalClient::IContextNotify* notify) { notify->OnUserPlayerAttached(&stranger); });
    m_portal.Tell([&](PortalClient::IContextNotify* notify) { notify->OnUserPlayerAttached(&m_bo); });
    EXPECT_EQ(asserts.Count(), 0u);
    EXPECT_FALSE(FrameGetChild(Row(frame, &m_bo), PTY_MEMBER_CHILD_BUFFS)) << "no character known: no buffs";
}

class PartyRootTest : public CPartyTestBase {
protected:
    uint32_t MakeRoot() { return Make(PartyRootProc, 0x30); }
    static uint32_t Party(uint32_t root) { return FrameGetChild(root, PARTY_ROOT_CHILD_PARTY); }
    static uint32_t Requests(uint32_t root) { return FrameGetChild(root, PARTY_ROOT_CHILD_REQUESTS); }
};

// The party frame exists exactly while the local player is in a party, and
// is made anew for another party; the requests frame exactly while
// something is pending.
TEST_F(PartyRootTest, ThePartyAndTheRequestsComeAndGo) {
    const uint32_t root = MakeRoot();
    EXPECT_FALSE(Party(root)) << "no party";
    EXPECT_FALSE(Requests(root)) << "nothing pending";

    m_portal.SetRole(&m_otherParty, &m_ann, PORTAL_CHANNEL_ROLE_INVITEE);
    EXPECT_TRUE(Requests(root)) << "invited";
    EXPECT_FALSE(Party(root));

    m_portal.Leave(&m_otherParty, &m_ann);
    EXPECT_FALSE(Requests(root)) << "the invitation declined";

    FullParty();
    ASSERT_TRUE(Party(root));
    EXPECT_EQ(CtlInstanceFromFrame<IPartyFrame>(Party(root))->GetChannel(), &m_party);
    CPartyTestUser dee{4, u"Dee", &m_log};
    m_portal.SetRole(&m_party, &dee, PORTAL_CHANNEL_ROLE_SELF_INVITEE);
    EXPECT_TRUE(Requests(root)) << "Dee applied to the party";
    m_portal.Leave(&m_party, &dee);
    EXPECT_FALSE(Requests(root));

    m_portal.Leave(&m_party, &m_ann);
    EXPECT_FALSE(Party(root)) << "the local player left";
    m_portal.SetRole(&m_otherParty, &m_ann, PORTAL_CHANNEL_ROLE_MEMBER);
    ASSERT_TRUE(Party(root));
    EXPECT_EQ(CtlInstanceFromFrame<IPartyFrame>(Party(root))->GetChannel(), &m_otherParty);
}

// The root measures its button row, the party frame and the requests
// below the space at its top.
TEST_F(PartyRootTest, TheRootGrowsWithItsRows) {
    const uint32_t root = MakeRoot();
    const Vec2 empty = FrameGetNativeSize(root);
    EXPECT_GE(empty.y, PARTY_ROOT_TOP_SPACE);
    FullParty();
    Advance();
    const Vec2 two = FrameGetNativeSize(root);
    EXPECT_GT(two.y, empty.y + 2 * 64) << "two full rows";
}

class PartyMemberTest : public CPartyTestBase {
protected:
    void SetUp() override {
        CPartyTestBase::SetUp();
        if (IsSkipped())
            return;
        FullParty();
    }
    uint32_t MakeRow(PortalClient::IUser* user, uint32_t style = 0x30) { return Make(PartyMemberProc, style, user); }
    void Vote(PortalClient::IUser* initiator, PortalClient::IUser* target, uint32_t row, uint32_t resolved = 0) {
        CtlInstanceFromFrame<IMemberFrame>(row)->OnVote(&m_party, {initiator, target, resolved});
        Advance();
    }
    static uint32_t Panel(uint32_t row) { return FrameGetChild(row, PTY_MEMBER_CHILD_VOTE); }
    void Talk(PortalClient::IChannel* channel, PortalClient::IUser* user, const char16_t* text) {
        m_portal.Tell([&](PortalClient::IContextNotify* notify) { notify->OnChannelMessageFrom(channel, user, text); });
    }
};

// The vote panel against a member: the initiator may withdraw, the target
// has no button, a third member may agree; the title names the initiator.
TEST_F(PartyMemberTest, TheVotePanelsButtonsFollowWhoIsAsking) {
    struct Case {
        const char* what;
        CPartyTestUser* initiator;
        CPartyTestUser* target;
        bool agree, withdraw;
        uint32_t title;
    };
    const Case cases[] = {
        {"started by the local player", &m_ann, &m_cai, false, true, PTY_VOTE_TEXT_TITLE_INITIATOR},
        {"against the local player", &m_bo, &m_ann, false, false, PTY_VOTE_TEXT_TITLE_TARGET},
        {"between two others", &m_bo, &m_cai, true, false, PTY_VOTE_TEXT_TITLE_OTHER},
    };
    for (const Case& c : cases) {
        const uint32_t row = MakeRow(c.target);
        Vote(c.initiator, c.target, row);
        const uint32_t panel = Panel(row);
        ASSERT_TRUE(panel) << c.what;
        EXPECT_EQ(bool(FrameGetChild(panel, PTY_VOTE_CHILD_AGREE)), c.agree) << c.what;
        EXPECT_EQ(bool(FrameGetChild(panel, PTY_VOTE_CHILD_WITHDRAW)), c.withdraw) << c.what;
        const std::string title = AgentStatusTestShown(FrameGetChild(panel, PTY_VOTE_CHILD_TITLE));
        EXPECT_NE(title.find(std::to_string(c.title)), std::string::npos) << c.what << ": " << title;
        EXPECT_NE(title.find(PartyTestNarrow(c.initiator->m_name)), std::string::npos) << c.what << ": " << title;
        FrameDestroy(row);
    }
}

// Agreeing sends the target's removal; withdrawing sends its current role
// again.
TEST_F(PartyMemberTest, AgreeingRemovesAndWithdrawingRestoresTheRole) {
    const uint32_t row = MakeRow(&m_cai);
    Vote(&m_bo, &m_cai, row);
    FrameNotify(FrameGetChild(Panel(row), PTY_VOTE_CHILD_AGREE), 3, 0, nullptr);
    EXPECT_EQ(Requests(), std::vector<std::string>{"SetRole Cai 0"});
    FrameDestroy(row);

    const uint32_t mine = MakeRow(&m_cai);
    Vote(&m_ann, &m_cai, mine);
    FrameNotify(FrameGetChild(Panel(mine), PTY_VOTE_CHILD_WITHDRAW), 3, 0, nullptr);
    EXPECT_EQ(Requests(), std::vector<std::string>{"SetRole Cai 3"});
}

// A panel stays through its vote's resolution and through other votes; it
// goes when its initiator turns to another member.
TEST_F(PartyMemberTest, AVoteByTheSameInitiatorAgainstAnotherRemovesThePanel) {
    const uint32_t row = MakeRow(&m_cai);
    Vote(&m_bo, &m_cai, row, 1);
    EXPECT_FALSE(Panel(row)) << "a resolved vote opens no panel";
    Vote(&m_bo, &m_cai, row);
    ASSERT_TRUE(Panel(row));
    Vote(&m_bo, &m_cai, row, 1);
    EXPECT_TRUE(Panel(row)) << "the resolution keeps it";
    Vote(&m_ann, &m_bo, row);
    EXPECT_TRUE(Panel(row)) << "another initiator's vote keeps it";
    Vote(&m_bo, &m_ann, row);
    EXPECT_FALSE(Panel(row));
    CPartyTestChannel squad{PortalClient::PORTAL_CHANNEL_TYPE_SQUAD, u"kx2:Squad-1", &m_log};
    CtlInstanceFromFrame<IMemberFrame>(row)->OnVote(&squad, {&m_bo, &m_cai, 0});
    EXPECT_FALSE(Panel(row)) << "a vote outside the party is ignored";
}

// The member's party lines become bubbles, a second replacing the first;
// other speakers and other channels make none.
TEST_F(PartyMemberTest, PartyTalkShowsABubbleThatTheNextReplaces) {
    const uint32_t row = MakeRow(&m_bo);
    Talk(&m_party, &m_cai, u"not Bo");
    Talk(&m_otherParty, &m_bo, u"not this party");
    EXPECT_FALSE(FrameGetChild(row, PTY_MEMBER_CHILD_BUBBLE));
    Talk(&m_party, &m_bo, u"Ready");
    const uint32_t first = FrameGetChild(row, PTY_MEMBER_CHILD_BUBBLE);
    ASSERT_TRUE(first);
    Talk(&m_party, &m_bo, u"Go");
    const uint32_t second = FrameGetChild(row, PTY_MEMBER_CHILD_BUBBLE);
    EXPECT_TRUE(second);
    EXPECT_NE(second, first);
    EXPECT_FALSE(FrameIsValid(first));
}

// The compact row names the member by its character name; without one it
// shows nothing; the full row has no name line.
TEST_F(PartyMemberTest, TheCompactRowNamesTheCharacter) {
    m_bo.m_characterName = u"Brannoc";
    const uint32_t compact = MakeRow(&m_bo, 0x30 | PTY_MEMBER_STYLE_COMPACT);
    EXPECT_NE(AgentStatusTestShown(FrameGetChild(compact, PTY_MEMBER_CHILD_NAME)).find("Brannoc"), std::string::npos);
    const uint32_t nameless = MakeRow(&m_cai, 0x30 | PTY_MEMBER_STYLE_COMPACT);
    EXPECT_EQ(AgentStatusTestShown(FrameGetChild(nameless, PTY_MEMBER_CHILD_NAME)), "");
    EXPECT_FALSE(FrameGetChild(MakeRow(&m_bo), PTY_MEMBER_CHILD_NAME));
}

// A row without a user is refused; an unknown row message is asserted and
// changes nothing.
TEST_F(PartyMemberTest, BadCreationAndUnknownMessagesAreAsserted) {
    CAssertCatcher asserts;
    Make(PartyMemberProc, 0x30, nullptr, 7);
    EXPECT_GE(asserts.Count(), 1u);
    const uint32_t row = MakeRow(&m_bo);
    const uint32_t before = asserts.Count();
    FrameSendMsg(row, 99, nullptr, nullptr);
    EXPECT_EQ(asserts.Count(), before + 1);
    PortalClient::IUser* user = nullptr;
    FrameSendMsg(row, PTY_MEMBER_MSG_GET_USER, nullptr, &user);
    EXPECT_EQ(user, &m_bo);
}

}  // namespace
