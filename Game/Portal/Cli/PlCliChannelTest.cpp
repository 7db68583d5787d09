// Portal channels: membership and channel records applied and removed,
// exclusive channel kinds, stale members, links, parts, the watches the
// channels take, the requests made on a channel, and records from the wire
// that must not be trusted.

#include "Game/Portal/Cli/PlCliGroupTestUtil.h"

namespace PortalClient {
namespace {

// Both names carry a scope before the colon, without which a membership record is dropped. Two are
// needed to show what happens when one user has two channels of an exclusive kind.
constexpr const char16_t* kParty = u"kx2:party-a";
constexpr const char16_t* kOtherParty = u"kx2:party-b";

// Users are named by small numbers, and number 1 is the client user. The tests compare
// notifications as text: "joined kx2:party-a u2 3" is user 2 joining that channel with role 3,
// while the number after "left" is the role the user had before.
class PlCliChannelTest : public PlCliGroupTestBase {
protected:
    size_t Warnings() const {
        size_t count = 0;
        // Searching backwards from position 0 can match just at the start, so this is a prefix
        // test; each comparison adds 0 or 1.
        for (const std::u16string& text : m_logged.Texts(LOG_SEVERITY_DEBUG))
            count += text.rfind(u"Warning: portal channel", 0) == 0;
        return count;
    }
    // Goes through EnumMembers, so a member whose own party is another channel is missing from the
    // list. Sorting makes the result independent of the order of the entries.
    std::vector<std::string> Members(IChannel* channel) {
        std::vector<std::string> members;
        uint32_t index = 0;
        while (IUser* user = channel->EnumMembers(&index))
            members.push_back(PlGroupTestUser(user));
        std::sort(members.begin(), members.end());
        return members;
    }
};

TEST_F(PlCliChannelTest, AMembershipRecordCreatesTheChannelUnlessItsRoleIsNone) {
    struct Case {
        uint8_t role;
        bool created;
        std::vector<std::string> events;
    };
    const Case cases[] = {
        {PORTAL_CHANNEL_ROLE_NONE, false, {}},
        {PORTAL_CHANNEL_ROLE_INVITEE, true, {"added kx2:party-a", "pending kx2:party-a u2 2"}},
        {PORTAL_CHANNEL_ROLE_MEMBER, true, {"added kx2:party-a", "joined kx2:party-a u2 3"}},
        {PORTAL_CHANNEL_ROLE_LEADER, true, {"added kx2:party-a", "joined kx2:party-a u2 4"}},
    };
    for (const Case& c : cases) {
        // Reset ends the previous case's channel, and the Take after it throws away the events
        // this causes, so that the comparison below sees the events of one case.
        m_context.Reset();
        m_notify.Take();
        Join(2, kParty, PORTAL_CHANNEL_TYPE_PARTY, c.role);
        IChannel* channel = Channel(kParty);
        ASSERT_EQ(channel != nullptr, c.created) << int(c.role);
        EXPECT_EQ(m_notify.Take(), c.events) << int(c.role);
        // For role none the null channel is the expected result, and there is nothing more to look
        // at.
        if (!channel)
            continue;
        EXPECT_EQ(channel->GetType(), PORTAL_CHANNEL_TYPE_PARTY);
        EXPECT_EQ(User(2)->GetChannelRole(channel), c.role);
        EXPECT_EQ(Members(channel), std::vector<std::string>{"u2"});
    }
}

TEST_F(PlCliChannelTest, TheLastMemberLeavingDeletesTheChannel) {
    Join(2, kParty, PORTAL_CHANNEL_TYPE_PARTY, PORTAL_CHANNEL_ROLE_MEMBER);
    Join(3, kParty, PORTAL_CHANNEL_TYPE_PARTY, PORTAL_CHANNEL_ROLE_MEMBER);
    m_notify.Take();
    // User 3 is still in the channel, so this first departure must not delete it; the second one
    // empties it. Neither is the client user, so no channel watch is pending and the deletion
    // follows in the same call.
    Join(2, kParty, PORTAL_CHANNEL_TYPE_PARTY, PORTAL_CHANNEL_ROLE_NONE);
    ASSERT_NE(Channel(kParty), nullptr);
    EXPECT_EQ(Members(Channel(kParty)), std::vector<std::string>{"u3"});
    Join(3, kParty, PORTAL_CHANNEL_TYPE_PARTY, PORTAL_CHANNEL_ROLE_NONE);
    EXPECT_EQ(Channel(kParty), nullptr);
    EXPECT_EQ(m_notify.Take(), (std::vector<std::string>{"left kx2:party-a u2 3", "left kx2:party-a u3 3",
                                                         "removed kx2:party-a"}));
}

TEST_F(PlCliChannelTest, JoiningASecondPartyLeavesTheFirst) {
    Join(2, kParty, PORTAL_CHANNEL_TYPE_PARTY, PORTAL_CHANNEL_ROLE_MEMBER);
    Join(3, kParty, PORTAL_CHANNEL_TYPE_PARTY, PORTAL_CHANNEL_ROLE_MEMBER);
    m_notify.Take();
    // User 2 is moved by a single record for the second party. The expected order comes from the
    // code: the channel is added before SetMember runs, and SetMember leaves the old party before
    // it enters the new one.
    Join(2, kOtherParty, PORTAL_CHANNEL_TYPE_PARTY, PORTAL_CHANNEL_ROLE_MEMBER);
    EXPECT_EQ(m_notify.Take(), (std::vector<std::string>{"added kx2:party-b", "left kx2:party-a u2 3",
                                                         "joined kx2:party-b u2 3"}));
    EXPECT_EQ(User(2)->GetPartyChannel(), Channel(kOtherParty));
    EXPECT_EQ(Members(Channel(kParty)), std::vector<std::string>{"u3"});
    EXPECT_EQ(User(2)->GetChannelRole(Channel(kParty)), PORTAL_CHANNEL_ROLE_NONE);
}

TEST_F(PlCliChannelTest, AnInvitationToASecondPartyKeepsTheFirst) {
    Join(2, kParty, PORTAL_CHANNEL_TYPE_PARTY, PORTAL_CHANNEL_ROLE_MEMBER);
    // Invitee is below member rank, so SetMember does not touch the first party and the user's
    // party slot still names it. Both channels count the user, one as an invitee and one as a
    // member.
    Join(2, kOtherParty, PORTAL_CHANNEL_TYPE_PARTY, PORTAL_CHANNEL_ROLE_INVITEE);
    EXPECT_EQ(User(2)->GetPartyChannel(), Channel(kParty));
    EXPECT_EQ(Channel(kOtherParty)->CountInvitees(), 1u);
    EXPECT_EQ(Channel(kParty)->CountMemberRanks(), 1u);
}

TEST_F(PlCliChannelTest, EnumerationsByRole) {
    // One user for each role above none: two of member rank (2 and 3) and two invited (4 and 5),
    // which gives both counts of 2.
    Join(2, kParty, PORTAL_CHANNEL_TYPE_PARTY, PORTAL_CHANNEL_ROLE_MEMBER);
    Join(3, kParty, PORTAL_CHANNEL_TYPE_PARTY, PORTAL_CHANNEL_ROLE_LEADER);
    Join(4, kParty, PORTAL_CHANNEL_TYPE_PARTY, PORTAL_CHANNEL_ROLE_SELF_INVITEE);
    Join(5, kParty, PORTAL_CHANNEL_TYPE_PARTY, PORTAL_CHANNEL_ROLE_INVITEE);
    IChannel* channel = Channel(kParty);
    EXPECT_EQ(channel->CountInvitees(), 2u);
    EXPECT_EQ(channel->CountMemberRanks(), 2u);
    EXPECT_EQ(PlGroupTestUser(channel->GetLeader()), "u3");
    EXPECT_EQ(Members(channel), (std::vector<std::string>{"u2", "u3", "u4", "u5"}));
    std::vector<std::string> invitees;
    uint32_t index = 0;
    while (IUser* user = channel->EnumInvitees(&index))
        invitees.push_back(PlGroupTestUser(user));
    // This list is not sorted, so it also fixes that invitees come in the order in which they
    // joined.
    EXPECT_EQ(invitees, (std::vector<std::string>{"u4", "u5"}));
    EXPECT_FALSE(channel->IsClientMember());
    // The client user was in no role until here, hence the false answer above. As an invitee it
    // becomes invited without becoming a member.
    Join(1, kParty, PORTAL_CHANNEL_TYPE_PARTY, PORTAL_CHANNEL_ROLE_INVITEE);
    EXPECT_TRUE(channel->IsClientInvited());
    EXPECT_FALSE(channel->IsClientMember());
}

TEST_F(PlCliChannelTest, TheClientLeavingForgetsEveryOtherMember) {
    Join(1, kParty, PORTAL_CHANNEL_TYPE_PARTY, PORTAL_CHANNEL_ROLE_MEMBER);
    Join(2, kParty, PORTAL_CHANNEL_TYPE_PARTY, PORTAL_CHANNEL_ROLE_MEMBER);
    Join(3, kParty, PORTAL_CHANNEL_TYPE_PARTY, PORTAL_CHANNEL_ROLE_INVITEE);
    ASSERT_TRUE(Channel(kParty)->IsClientMember());
    m_notify.Take();
    // One record for user 1 must empty the whole channel, the invitee included. The events are
    // searched one by one, so their order is left open.
    Join(1, kParty, PORTAL_CHANNEL_TYPE_PARTY, PORTAL_CHANNEL_ROLE_NONE);
    std::vector<std::string> events = m_notify.Take();
    for (const char* left : {"left kx2:party-a u1 3", "left kx2:party-a u2 3", "left kx2:party-a u3 2"})
        EXPECT_NE(std::find(events.begin(), events.end(), left), events.end()) << left;
    // The channel is empty, yet it outlives the record: the client user's watch on it was released
    // and that change has not been sent, which IsRemovable reports as its one reason.
    ASSERT_NE(Channel(kParty), nullptr);
    EXPECT_EQ(Channel(kParty)->GetMemberCount(), 0u);
    EXPECT_EQ(User(2)->GetPartyChannel(), nullptr);
    char16_t reasons[32];
    EXPECT_FALSE(Channel(kParty)->IsRemovable(reasons, 32));
    EXPECT_EQ(std::u16string(reasons), u"DPendingWatch ") << "the portal must learn the watch went";

    // Flushing sends the watch change and so clears the last reason to keep the channel;
    // RemoveUnused can then delete it.
    m_context.WatchManager()->Flush();
    const std::vector<std::string> sent = m_requests.Take();
    EXPECT_NE(std::find(sent.begin(), sent.end(), "WatchChannels"), sent.end());
    m_context.RemoveUnused();
    EXPECT_EQ(Channel(kParty), nullptr);
    EXPECT_EQ(m_notify.Take(), std::vector<std::string>{"removed kx2:party-a"});
}

// Each row gives a channel kind, the flags expected on the channel once the client user is in it,
// and the flags expected on another member. A party alone watches its members; guild, party and
// squad are watched themselves.
TEST_F(PlCliChannelTest, TheWatchesAChannelTakesForItsMembers) {
    struct Case {
        uint32_t type;
        uint32_t channelWatch;
        uint32_t memberWatch;
    };
    const Case cases[] = {
        {PORTAL_CHANNEL_TYPE_ALL, 0, 0},
        {PORTAL_CHANNEL_TYPE_GUILD, PORTAL_WATCH_APP_DATA | PORTAL_WATCH_MEMBERS, 0},
        {PORTAL_CHANNEL_TYPE_PARTY, PORTAL_WATCH_APP_DATA | PORTAL_WATCH_MEMBERS, PORTAL_USER_WATCH_APP_DATA},
        {PORTAL_CHANNEL_TYPE_PVP, 0, 0},
        {PORTAL_CHANNEL_TYPE_SQUAD, PORTAL_WATCH_APP_DATA, 0},
        {PORTAL_CHANNEL_TYPE_TEAM, 0, 0},
        {PORTAL_CHANNEL_TYPE_WVW, 0, 0},
    };
    for (const Case& c : cases) {
        // The channel of the case before is destroyed here with the client user still in it, so
        // its destructor has to release that watch for the leak check at the end to hold.
        m_context.Reset();
        Join(1, kParty, uint8_t(c.type), PORTAL_CHANNEL_ROLE_MEMBER);
        Join(2, kParty, uint8_t(c.type), PORTAL_CHANNEL_ROLE_INVITEE);
        IChannel* channel = Channel(kParty);
        ASSERT_NE(channel, nullptr) << c.type;
        EXPECT_EQ(channel->GetWatchFlags(), c.channelWatch) << c.type;
        // User 2 is just an invitee, which shows that the member watch depends on the channel kind
        // and not on rank.
        EXPECT_EQ(User(2)->GetWatchFlags(), c.memberWatch) << c.type;
        // Leaving must bring the flags back to 0; a watch not released would show here, because
        // user 2 is in no other channel.
        Join(2, kParty, uint8_t(c.type), PORTAL_CHANNEL_ROLE_NONE);
        EXPECT_EQ(User(2)->GetWatchFlags(), 0u) << c.type;
    }
    EXPECT_FALSE(m_logged.Saw(LOG_SEVERITY_ERROR, u"Portal channel watch leak detected"));
}

TEST_F(PlCliChannelTest, AWatchStillHeldWhenTheChannelGoesIsLogged) {
    Join(1, kParty, PORTAL_CHANNEL_TYPE_PARTY, PORTAL_CHANNEL_ROLE_MEMBER);
    // This watch is taken under a holder tag of the test's own, so the members' leaving does not
    // release it. The destructor lets go of the party watches first and finds this one left over.
    Channel(kParty)->AddWatch(PORTAL_WATCH_RULES, "PlCliChannelTest.cpp");
    m_context.Reset();
    EXPECT_TRUE(m_logged.Saw(LOG_SEVERITY_ERROR, u"Portal channel watch leak detected"));
    const std::vector<std::u16string> errors = m_logged.Texts(LOG_SEVERITY_ERROR);
    EXPECT_NE(std::find(errors.begin(), errors.end(), u" * PlCliChannelTest.cpp"), errors.end())
        << "the holder is named";
}

TEST_F(PlCliChannelTest, AStaleMemberLeftOutOfARefreshGoesAtItsEnd) {
    Join(2, kParty, PORTAL_CHANNEL_TYPE_PARTY, PORTAL_CHANNEL_ROLE_MEMBER);
    Join(3, kParty, PORTAL_CHANNEL_TYPE_PARTY, PORTAL_CHANNEL_ROLE_MEMBER);
    m_notify.Take();
    // The refresh marks users 2 and 3 stale. Naming user 2 clears its mark and user 4 is new, so
    // the sweep at the end takes out user 3 alone; that is why "pending" for user 4 comes before
    // "left" for user 3.
    Info(kParty, {{2, PORTAL_CHANNEL_ROLE_MEMBER}, {4, PORTAL_CHANNEL_ROLE_INVITEE}}, GC_PORTAL_FRESH_MEMBERS);
    EXPECT_EQ(Members(Channel(kParty)), (std::vector<std::string>{"u2", "u4"}));
    EXPECT_EQ(m_notify.Take(), (std::vector<std::string>{"pending kx2:party-a u4 2", "left kx2:party-a u3 3"}));
    EXPECT_FALSE(Channel(kParty)->IsRemovable(nullptr, 0));

    // With no refresh bits nobody is marked, so user 2 stays although the record does not name it.
    // User 4 rises from invitee to member, which is reported as joined.
    Info(kParty, {{4, PORTAL_CHANNEL_ROLE_MEMBER}}, 0);
    EXPECT_EQ(Members(Channel(kParty)), (std::vector<std::string>{"u2", "u4"})) << "no refresh: nobody goes";
    EXPECT_EQ(m_notify.Take(), std::vector<std::string>{"joined kx2:party-a u4 3"});
}

TEST_F(PlCliChannelTest, AChannelRecordOfAnUnknownChannelIsIgnored) {
    // The record is valid and asks for a refresh, but its channel is not known. User 2 must not
    // exist afterwards, since the lookup fails before the member list is read.
    Info(kParty, {{2, PORTAL_CHANNEL_ROLE_MEMBER}}, GC_PORTAL_FRESH_MEMBERS);
    EXPECT_EQ(Channel(kParty), nullptr);
    EXPECT_EQ(User(2), nullptr);
    EXPECT_TRUE(m_notify.Take().empty());
}

TEST_F(PlCliChannelTest, PartsKeepKindsBelowFourAndARefreshEmptiesThem) {
    Join(2, kParty, PORTAL_CHANNEL_TYPE_PARTY, PORTAL_CHANNEL_ROLE_MEMBER);
    // The last number of each entry is its kind. Kind 4 is the first one outside the range and is
    // left out, so "east" becomes part 1 and there is no part 2.
    const std::vector<GcPortalWEntry> parts = {{u"north", 3, 7, 0}, {u"bad", 1, 1, 4}, {u"east", 10, 20, 3}};
    std::vector<uint8_t> bytes = ChannelInfo(kParty, {}, 0, 0, parts, true);
    PlCliChannelOnInfo(&m_context, bytes.data(), uint32_t(bytes.size()));
    IChannel* channel = Channel(kParty);
    ASSERT_EQ(channel->GetPartCount(), 2u);
    EXPECT_EQ(channel->GetPart(0)->name, u"north");
    EXPECT_EQ(channel->GetPart(0)->value0, 3.0f);
    EXPECT_EQ(channel->GetPart(0)->value1, 7.0f);
    EXPECT_EQ(channel->GetPart(1)->name, u"east");
    EXPECT_EQ(channel->GetPart(1)->kind, 3u);
    EXPECT_EQ(channel->GetPart(2), nullptr);

    // The last argument says whether the record carries a parts list at all. Without a list and
    // without refresh bits, the two parts must survive.
    bytes = ChannelInfo(kParty, {}, 0, 0, {}, false);
    PlCliChannelOnInfo(&m_context, bytes.data(), uint32_t(bytes.size()));
    EXPECT_EQ(channel->GetPartCount(), 2u) << "a record without parts keeps them";
    // The refresh bit for parts empties them even though no new list comes.
    bytes = ChannelInfo(kParty, {}, GC_PORTAL_FRESH_APP_DATA, 0, {}, false);
    PlCliChannelOnInfo(&m_context, bytes.data(), uint32_t(bytes.size()));
    EXPECT_EQ(channel->GetPartCount(), 0u);
    EXPECT_EQ(Members(channel), std::vector<std::string>{"u2"}) << "only the members bit drops members";
}

TEST_F(PlCliChannelTest, MemberLinksNameKnownUsersOnly) {
    Join(3, kParty, PORTAL_CHANNEL_TYPE_PARTY, PORTAL_CHANNEL_ROLE_MEMBER);
    m_notify.Take();
    // The link {3, 4} names user 3 with link role 4. User 3 joined before this, because a link to
    // an unknown user would not be kept.
    Join(2, kParty, PORTAL_CHANNEL_TYPE_PARTY, PORTAL_CHANNEL_ROLE_MEMBER, {3, 4});
    IChannel* channel = Channel(kParty);
    ASSERT_EQ(channel->GetLinkCount(), 1u);
    PortalChannelLink link{};
    ASSERT_TRUE(channel->GetLink(0, &link));
    // The key belongs to user 2, who has the link, while the user field gives user 3, to whom it
    // points.
    EXPECT_EQ(link.key, User(2)->GetSerial());
    EXPECT_EQ(link.user, User(3));
    EXPECT_EQ(link.role, 4u);
    EXPECT_FALSE(channel->GetLink(1, &link));
    EXPECT_EQ(m_notify.Take(), (std::vector<std::string>{"joined kx2:party-a u2 3", "changed kx2:party-a"}));

    // No refresh bits are given, so BeginUpdate leaves the links alone; it is the unknown user 9
    // that makes SetMemberLink remove the entry.
    Info(kParty, {{2, PORTAL_CHANNEL_ROLE_MEMBER, {9, 3}}, {3, PORTAL_CHANNEL_ROLE_MEMBER}}, 0);
    EXPECT_EQ(channel->GetLinkCount(), 0u) << "user 9 is not known: the link goes";
    // The link is put back first, so that the zero count after user 2 leaves shows the removal at
    // leaving.
    Join(2, kParty, PORTAL_CHANNEL_TYPE_PARTY, PORTAL_CHANNEL_ROLE_MEMBER, {3, 4});
    Join(2, kParty, PORTAL_CHANNEL_TYPE_PARTY, PORTAL_CHANNEL_ROLE_NONE);
    EXPECT_EQ(channel->GetLinkCount(), 0u) << "a member's link goes with it";
}

TEST_F(PlCliChannelTest, AChannelRecordBindsTheChannelToItsGroup) {
    // Group 7 must exist before the record arrives if the binding is to reach the group object at
    // once.
    Member(2, 7, u"member");
    Join(2, u"kx2:guild-7", PORTAL_CHANNEL_TYPE_GUILD, PORTAL_CHANNEL_ROLE_MEMBER);
    m_notify.Take();
    Info(u"kx2:guild-7", {}, 0, 7);
    EXPECT_EQ(m_notify.Take(), std::vector<std::string>{"group kx2:guild-7 g7"});
    EXPECT_EQ(Channel(u"kx2:guild-7")->GetGroupId().data1, 7u);
    EXPECT_EQ(FindGroup(7)->GetChannel(), Channel(u"kx2:guild-7"));

    // Here the order is reversed: the channel gets the id of group 8 while no such group exists,
    // and the group finds the channel when it is created by the next line.
    Info(u"kx2:guild-7", {}, 0, 8);
    Member(2, 8, u"member");
    EXPECT_EQ(FindGroup(8)->GetChannel(), Channel(u"kx2:guild-7")) << "a new group finds its channel";

    // User 2 is the channel's sole member, so this deletes the channel, and the group must no
    // longer point to it.
    Join(2, u"kx2:guild-7", PORTAL_CHANNEL_TYPE_GUILD, PORTAL_CHANNEL_ROLE_NONE);
    EXPECT_EQ(FindGroup(8)->GetChannel(), nullptr) << "the group forgets a deleted channel";
}

TEST_F(PlCliChannelTest, RequestsOnAChannel) {
    Join(1, kParty, PORTAL_CHANNEL_TYPE_PARTY, PORTAL_CHANNEL_ROLE_LEADER);
    Join(2, kParty, PORTAL_CHANNEL_TYPE_PARTY, PORTAL_CHANNEL_ROLE_MEMBER);
    IChannel* channel = Channel(kParty);
    // Drops what the joins may have sent, so that the list below holds the four calls of this
    // test.
    m_requests.Take();
    const uint32_t kick = channel->SetRole(User(2), PORTAL_CHANNEL_ROLE_NONE);
    const uint32_t invite = channel->Invite();
    const uint32_t leave = channel->Leave();
    EXPECT_NE(kick, 0u);
    EXPECT_NE(invite, kick);
    EXPECT_NE(leave, invite);
    channel->Talk(u"hello");
    // Removing another member and leaving are the same request with role 0 and differ in the user
    // named. The invitation carries the client user twice, and talking has no request number.
    EXPECT_EQ(m_requests.Take(),
              (std::vector<std::string>{
                  "ChannelSetRole #" + std::to_string(kick) + " kx2:party-a u2 0",
                  "ChannelInvite #" + std::to_string(invite) + " kx2:party-a type 2 kx2:User1 kx2:User1",
                  "ChannelSetRole #" + std::to_string(leave) + " kx2:party-a u1 0",
                  "ChannelTalk kx2:party-a u1 hello",
              }));
}

TEST_F(PlCliChannelTest, TalkingWithAnEmptyTextSendsNothing) {
    Join(2, kParty, PORTAL_CHANNEL_TYPE_PARTY, PORTAL_CHANNEL_ROLE_MEMBER);
    m_requests.Take();
    // Empty and null are separate inputs with the same outcome: nothing is sent, and each adds one
    // warning, hence 2.
    Channel(kParty)->Talk(u"");
    Channel(kParty)->Talk(nullptr);
    EXPECT_TRUE(m_requests.Take().empty());
    EXPECT_EQ(Warnings(), 2u);
}

TEST_F(PlCliChannelTest, AMembershipRecordOutsideTheKnownKindsAndRolesIsDropped) {
    struct Case {
        const char16_t* channel;
        uint8_t type;
        uint8_t role;
        PlGroupTestLink link;
    };
    // In order: a type just past the last, a type far past it, a role one above leader, a link
    // role above leader, a name without a scope and an empty name. The rest of each record is
    // acceptable, so one check at a time is tried.
    const Case cases[] = {
        {kParty, PORTAL_CHANNEL_TYPES, PORTAL_CHANNEL_ROLE_MEMBER, {0, 0}},
        {kParty, 200, PORTAL_CHANNEL_ROLE_MEMBER, {0, 0}},
        {kParty, PORTAL_CHANNEL_TYPE_PARTY, PORTAL_CHANNEL_ROLE_LEADER + 1, {0, 0}},
        {kParty, PORTAL_CHANNEL_TYPE_PARTY, PORTAL_CHANNEL_ROLE_MEMBER, {3, 9}},
        {u"party-without-scope", PORTAL_CHANNEL_TYPE_PARTY, PORTAL_CHANNEL_ROLE_MEMBER, {0, 0}},
        {u"", PORTAL_CHANNEL_TYPE_PARTY, PORTAL_CHANNEL_ROLE_MEMBER, {0, 0}},
    };
    for (const Case& c : cases) {
        m_logged.Clear();
        Join(2, c.channel, c.type, c.role, c.link);
        EXPECT_EQ(m_context.EnumChannels(nullptr), nullptr) << int(c.type) << " " << int(c.role);
        // User 2 is absent because the checks come before the user is created; a check moved below
        // that step would fail here.
        EXPECT_EQ(User(2), nullptr) << "nothing is applied";
        EXPECT_EQ(Warnings(), 1u) << int(c.type) << " " << int(c.role);
    }
    // Type, role and name are good here and just the user id is zero. The user is resolved before
    // the channel is made, so no empty channel is left behind.
    const std::vector<uint8_t> zeroUser = UserChannel(0, kParty, PORTAL_CHANNEL_TYPE_PARTY, 3);
    PlCliChannelOnUserChannel(&m_context, zeroUser.data(), uint32_t(zeroUser.size()));
    EXPECT_EQ(m_context.EnumChannels(nullptr), nullptr) << "no user, no channel";
}

TEST_F(PlCliChannelTest, AChannelRecordWithABadRoleChangesNothing) {
    Join(2, kParty, PORTAL_CHANNEL_TYPE_PARTY, PORTAL_CHANNEL_ROLE_MEMBER);
    m_logged.Clear();
    // The first entry is good and the second has role 9. The whole record must be refused: user 3
    // is not created, and user 2 is not swept out although the refresh would have dropped it.
    Info(kParty, {{3, PORTAL_CHANNEL_ROLE_MEMBER}, {4, 9}}, GC_PORTAL_FRESH_MEMBERS);
    EXPECT_EQ(Members(Channel(kParty)), std::vector<std::string>{"u2"});
    EXPECT_EQ(User(3), nullptr);
    EXPECT_EQ(Warnings(), 1u);
}

// Every cut of a record, and every byte of it flipped, decodes or is dropped:
// nothing reads past the bytes given.
TEST_F(PlCliChannelTest, CutAndCorruptRecordsAreDropped) {
    // The channel must exist first, or the information records would stop at the lookup without
    // reaching their members, links and parts.
    Join(2, kParty, PORTAL_CHANNEL_TYPE_PARTY, PORTAL_CHANNEL_ROLE_MEMBER);
    const std::vector<uint8_t> records[] = {
        UserChannel(3, kParty, PORTAL_CHANNEL_TYPE_PARTY, PORTAL_CHANNEL_ROLE_MEMBER, {2, 4}),
        ChannelInfo(kParty, {{3, PORTAL_CHANNEL_ROLE_MEMBER, {2, 3}}, {4, PORTAL_CHANNEL_ROLE_INVITEE}},
                    GC_PORTAL_FRESH_MEMBERS, 5, {{u"north", 1, 2, 0}}, true),
    };
    for (size_t r = 0; r < 2; ++r) {
        // Both functions take the same arguments, so the index picks the one that fits the record:
        // 0 is the membership record, 1 the channel information.
        const auto apply = r ? PlCliChannelOnInfo : PlCliChannelOnUserChannel;
        for (size_t cut = 0; cut < records[r].size(); ++cut) {
            const std::vector<uint8_t> bytes(records[r].begin(), records[r].begin() + cut);
            // A cut of 0 is passed as a null pointer with length 0, which tries the early return
            // before decoding.
            apply(&m_context, bytes.empty() ? nullptr : bytes.data(), uint32_t(bytes.size()));
        }
        for (size_t at = 0; at < records[r].size(); ++at) {
            std::vector<uint8_t> bytes = records[r];
            // Inverts the eight bits of one byte. A changed record may still decode and be
            // applied, so the state carries over from round to round and no result is compared
            // inside the loop.
            bytes[at] ^= 0xFF;
            apply(&m_context, bytes.data(), uint32_t(bytes.size()));
        }
    }
    // Whatever the records left behind must still come apart in an orderly way, with no channel
    // remaining.
    m_context.Reset();
    EXPECT_EQ(m_context.EnumChannels(nullptr), nullptr);
}

}  // namespace
}  // namespace PortalClient
