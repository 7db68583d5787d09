// Portal groups and roles: member role changes and their events, group
// records with and without their role block, refreshes and the end of an
// update, membership records, application data, event-list watches, role
// requests, deletion, and records from the wire that must not be trusted.

#include "Game/Portal/Cli/PlCliGroupTestUtil.h"

namespace PortalClient {
namespace {

// Feeds records for groups into the context through the fixture's helpers and compares the text
// that the listener and the request recorder collected. Both Take() calls empty their log, so a
// bare Take() after the setup drops the setup's events, and the next comparison covers just the
// step under test. Expected lists are compared whole in most tests, so an extra event, a missing
// one or a different order fails.
class PlCliGroupTest : public PlCliGroupTestBase {
protected:
    // Counts the debug messages that begin with the portal group warning prefix; other debug
    // messages do not count. The sum covers what m_logged holds, so tests that need a count for
    // one phase call m_logged.Clear() first.
    size_t Warnings() const {
        size_t count = 0;
        // With a start position of 0, rfind can match at the very beginning of the text or
        // nowhere, which makes it a prefix test. The comparison adds 1 or 0.
        for (const std::u16string& text : m_logged.Texts(LOG_SEVERITY_DEBUG))
            count += text.rfind(u"Warning: portal group", 0) == 0;
        return count;
    }
    // Gives one line per role in the table's own order, as name, rank and permissions in decimal:
    // a leader of rank 1 with 0x1FF reads "leader 1 511".
    std::vector<std::string> Roles(IGroup* group) {
        std::vector<std::string> roles;
        // Null asks for the first role, and each further call passes the role just returned; a
        // null result ends the walk.
        for (IRole* role = group->EnumRoles(nullptr); role; role = group->EnumRoles(role))
            roles.push_back(PlGroupTestText(role->GetName()) + " " + std::to_string(role->GetRank()) + " " +
                            std::to_string(role->GetPermissions()));
        return roles;
    }
    // The standard role block: a leader, officers and members.
    const std::vector<PlGroupTestRole> m_roles = {
        {u"leader", 1, 0x1FF}, {u"officer", 2, 0x0F}, {u"member", 3, 0x01}};
};

// The steps run on one user and one group, so each row starts from the role the row before it left
// behind. Rows cannot be reordered or removed without changing the expected events of the next
// one.
TEST_F(PlCliGroupTest, EachRoleChangeRaisesItsEvent) {
    struct Step {
        const char16_t* role;
        std::vector<std::string> events;
    };
    // The first "none" meets no group and raises nothing; "invited" then creates the group, so its
    // event comes before the member's. The second "member" in a row changes nothing and is silent.
    // Leaving by "none" and by an empty role gives the same kind of event, with the old role
    // named.
    const Step steps[] = {
        {u"none", {}},
        {u"invited", {"group added Knights", "invited u2"}},
        {u"officer", {"member joined u2"}},
        {u"member", {"role changed u2 from officer"}},
        {u"member", {}},
        {u"applied", {"member pending u2 from member"}},
        {u"invited", {"role changed u2 from applied"}},
        {u"none", {"member left u2 from invited"}},
        {u"member", {"member joined u2"}},
        {u"", {"member left u2 from member"}},
    };
    for (const Step& step : steps) {
        Member(2, 7, step.role);
        EXPECT_EQ(m_notify.Take(), step.events) << PlGroupTestText(step.role);
        // "none" is a word of the wire: the user is expected to hold an empty role for it, not the
        // word itself.
        const char16_t* stored = PortalCommon::PortalConstIsNone(step.role) ? u"" : step.role;
        // After the first step there is still no group, so the comparison with the user's own
        // record is skipped there.
        if (IGroup* group = FindGroup(7)) {
            EXPECT_EQ(PlGroupTestText(User(2)->GetGroupRole(group)), PlGroupTestText(stored)) << "the user agrees";
        }
    }
    // The last step took u2 out, and the lookup must still find the group for this call to work.
    EXPECT_EQ(FindGroup(7)->CountMembers(), 0u) << "groups stay without members";
}

TEST_F(PlCliGroupTest, AGroupRecordWithoutItsRoleBlockKeepsTheRoles) {
    // The roles are added before the members, so u2 can join as "leader" with that role already in
    // the table.
    Group(7, {{2, u"leader"}}, &m_roles);
    EXPECT_EQ(m_notify.Take(), (std::vector<std::string>{"group added Knights", "role added leader",
                                                         "role added officer", "role added member",
                                                         "member joined u2"}));
    // The default refresh value is 0 and no rules are sent. That leaves the three roles alone and
    // does not make u2, whom the record fails to name, leave.
    Group(7, {{3, u"member"}});
    EXPECT_EQ(Roles(FindGroup(7)), (std::vector<std::string>{"leader 1 511", "officer 2 15", "member 3 1"}));
    EXPECT_EQ(m_notify.Take(), std::vector<std::string>{"member joined u3"});
}

TEST_F(PlCliGroupTest, ARoleBlockRemovesAddsAndChangesRoles) {
    Group(7, {}, &m_roles);
    m_notify.Take();
    // Against the standard block, "officer" is gone, "member" moves from rank 3 to 4 and from
    // permissions 1 to 3, "recruit" is new and "leader" is the same, so the leader raises no
    // event.
    const std::vector<PlGroupTestRole> next = {{u"leader", 1, 0x1FF}, {u"member", 4, 0x03}, {u"recruit", 5, 0}};
    Group(7, {}, &next);
    // The order is part of the check: removals come first, and for a changed role the permissions
    // are reported before the rank.
    EXPECT_EQ(m_notify.Take(), (std::vector<std::string>{"role removed officer", "role permissions member 1->3",
                                                         "role rank member 3->4", "role added recruit"}));
    EXPECT_EQ(Roles(FindGroup(7)), (std::vector<std::string>{"leader 1 511", "member 4 3", "recruit 5 0"}));
    // 0xFFFF cut to nine bits is 0x1FF, or 511. The block names one role, so "member" and
    // "recruit" disappear as well.
    const std::vector<PlGroupTestRole> wide = {{u"leader", 1, 0xFFFF}};
    Group(7, {}, &wide);
    EXPECT_EQ(Roles(FindGroup(7)), std::vector<std::string>{"leader 1 511"}) << "nine permission bits are kept";
}

TEST_F(PlCliGroupTest, LeaderAndMemberCounts) {
    // The leader is deliberately not the first member listed, so GetLeader() has to go by the
    // role. User 1 is the account's own user, which is what IsJoined() below depends on.
    Group(7, {{1, u"member"}, {2, u"leader"}, {3, u"invited"}, {4, u"officer"}}, &m_roles);
    IGroup* group = FindGroup(7);
    EXPECT_EQ(PlGroupTestUser(group->GetLeader()), "u2");
    // Four members are stored, but the invited u3 is not counted.
    EXPECT_EQ(group->CountMembers(), 3u);
    EXPECT_EQ(group->CountOnlineMembers(), 0u) << "users start offline";
    EXPECT_TRUE(group->IsJoined());
    EXPECT_EQ(PlGroupTestText(group->FindRoleOfUser(User(4))->GetName()), "officer");
    EXPECT_EQ(group->FindRoleOfUser(User(3)), nullptr) << "invited is no role of the table";
    std::vector<std::string> real;
    // The index is the cursor of the walk: it starts at 0, the group advances it, and a null user
    // ends the loop. The invited u3 is passed over.
    uint32_t index = 0;
    while (IUser* user = group->EnumRealMembers(&index))
        real.push_back(PlGroupTestUser(user));
    EXPECT_EQ(real, (std::vector<std::string>{"u1", "u2", "u4"}));
    // An application is not membership: with the account's user at "applied", the group no longer
    // counts as joined, although it is still known.
    Member(1, 7, u"applied");
    EXPECT_FALSE(group->IsJoined());
    GroupEnd(7);
    // The size handed to IsRemovable() is the number of characters, not bytes. Each reason in the
    // text is followed by a space, the last one too, so the expected string ends with one.
    char16_t reasons[64];
    EXPECT_FALSE(group->IsRemovable(reasons, 64));
    EXPECT_EQ(std::u16string(reasons), u"DNever DPendingWatch ") << "the client's watch is not sent yet";
}

// A refresh works in two phases: the record with the members bit makes the earlier members stale,
// naming a member again clears that, and the end record removes those still stale. Removing them
// at once would be wrong while further records of the same update may follow.
TEST_F(PlCliGroupTest, ARefreshDropsTheMembersItDoesNotNameAtTheEnd) {
    Group(7, {{2, u"member"}, {3, u"member"}}, &m_roles);
    m_notify.Take();
    Group(7, {{2, u"officer"}}, nullptr, GC_PORTAL_FRESH_MEMBERS);
    EXPECT_EQ(FindGroup(7)->CountMembers(), 2u) << "the stale member stays until the end";
    GroupEnd(7);
    EXPECT_EQ(FindGroup(7)->CountMembers(), 1u);
    // The 2 is the refresh value from the record. The role change of u2 is reported when its
    // record arrives, the departure of u3 at the end record, and the update event closes the
    // sequence.
    EXPECT_EQ(m_notify.Take(), (std::vector<std::string>{"refresh 2", "role changed u2 from member",
                                                         "member left u3 from member", "members updated"}));
    // This record names no members at all, yet u2 survives the end because the refresh covers
    // application data.
    Group(7, {}, nullptr, GC_PORTAL_FRESH_APP_DATA);
    GroupEnd(7);
    EXPECT_EQ(FindGroup(7)->CountMembers(), 1u) << "without the members bit nobody is stale";
}

// Leaving a group the context does not know must not create it as a side effect, whether the role
// is sent as "none" or as an empty string. The end record for the same unknown group is silent
// too.
TEST_F(PlCliGroupTest, AMembershipRecordOfNoRoleCreatesNoGroup) {
    Member(2, 7, u"none");
    Member(2, 7, u"");
    EXPECT_EQ(FindGroup(7), nullptr);
    EXPECT_EQ(m_context.EnumGroups(nullptr), nullptr);
    GroupEnd(7);
    EXPECT_EQ(m_notify.Take(), std::vector<std::string>{}) << "records of unknown groups are ignored";
}

TEST_F(PlCliGroupTest, TheClientWatchesTheMembersAndRulesOfItsGroups) {
    // User 1 is the account, and an invitation is already enough for the client to watch the
    // group.
    Member(1, 7, u"invited");
    IGroup* group = FindGroup(7);
    EXPECT_EQ(group->GetWatchFlags(), uint32_t(PORTAL_WATCH_MEMBERS | PORTAL_WATCH_RULES));
    Member(1, 7, u"member");
    EXPECT_EQ(group->GetWatchFlags(), uint32_t(PORTAL_WATCH_MEMBERS | PORTAL_WATCH_RULES));
    // Another user's membership does not keep the watch: once user 1 has left, the flags drop to 0
    // although u2 is still a member. The group pointer stays usable throughout because the group
    // itself remains.
    Member(2, 7, u"member");
    Member(1, 7, u"none");
    EXPECT_EQ(group->GetWatchFlags(), 0u);
}

TEST_F(PlCliGroupTest, EventListWatchesAreSentAsMasksPerList) {
    Member(1, 7, u"member");
    IGroup* group = FindGroup(7);
    // Joining has already queued the group, so the count taken here must not grow when its
    // event-list watches change.
    const uint32_t queued = m_context.WatchManager()->GetQueued();
    // The mask has 32 bits, so 35 falls on bit 35 - 32 = 3, the same as id 3. Id 3 is listed twice
    // on purpose, since watches are counted per id.
    const uint32_t ids[] = {3, 35, 3};
    group->AddEventListWatch(5, 3, ids);
    EXPECT_TRUE(static_cast<CGroup*>(group)->HasPendingWatch());
    EXPECT_EQ(m_context.WatchManager()->GetQueued(), queued) << "the group waits once, however often it changes";
    const uint32_t other[] = {1};
    group->AddEventListWatch(2, 1, other);
    // The lists come back in the order of their numbers, 2 before 5, although list 5 was added
    // first. Id 1 of list 2 gives the mask 1 << 1 = 2.
    auto specs = group->GetEventListSpecs();
    ASSERT_EQ(specs.size(), 2u);
    EXPECT_EQ(specs[0].a, 2u);
    EXPECT_EQ(specs[0].mask, 0x2u);
    EXPECT_EQ(specs[1].a, 5u);
    EXPECT_EQ(specs[1].mask, 0x8u) << "ids 3 and 35 share bit 3";
    m_requests.Take();
    // Writes the watch to the recorder directly, without waiting for the queue. The pairs in the
    // text are list and mask in decimal.
    PlCliGroupSendWatch(&m_requests, group);
    EXPECT_EQ(m_requests.Take(), std::vector<std::string>{"GroupSetWatch 0 g7 6 2:2 5:8"});

    // One of the two watches on id 3 goes; the other one and id 35 still hold list 5.
    const uint32_t once[] = {3};
    group->RemoveEventListWatch(5, 1, once);
    EXPECT_EQ(group->GetEventListSpecs().size(), 2u) << "id 3 was watched twice";
    // These are the last two watches of list 5, so the list itself goes and list 2 is left.
    const uint32_t rest[] = {3, 35};
    group->RemoveEventListWatch(5, 2, rest);
    EXPECT_EQ(group->GetEventListSpecs().size(), 1u);
    m_logged.Clear();
    // Neither id is watched now, yet the call logs one error, not one per id.
    group->RemoveEventListWatch(5, 2, rest);
    EXPECT_EQ(m_logged.Texts(LOG_SEVERITY_ERROR).size(), 1u) << "ids not watched";
    // An empty count and a null array are each refused with an error, which brings the total from
    // 1 to 3, and no list is created for them.
    group->AddEventListWatch(5, 0, ids);
    group->AddEventListWatch(5, 1, nullptr);
    EXPECT_EQ(m_logged.Texts(LOG_SEVERITY_ERROR).size(), 3u);
    EXPECT_EQ(group->GetEventListSpecs().size(), 1u);
}

TEST_F(PlCliGroupTest, ApplicationDataReachesTheListenersOfKnownGroups) {
    const std::vector<uint8_t> data = {'a', 'b'};
    // Data for a group that is not known is dropped without creating the group, so the same record
    // works after Group() below.
    Record(GC_PORTAL_EVENT_GROUP_APP_DATA, WithHead(7, data));
    EXPECT_TRUE(m_notify.Take().empty()) << "group 7 is not known";
    Group(7, {}, &m_roles);
    m_notify.Take();
    Record(GC_PORTAL_EVENT_GROUP_APP_DATA, WithHead(7, data));
    Record(GC_PORTAL_EVENT_GROUP_EVENT_LIST, WithHead(7, {'e'}));
    GcPortalRoleHead head{};
    SetId(head.groupId, 7);
    // The size of the literal includes its terminator, so the name in the fixed field is properly
    // ended.
    std::memcpy(head.roleName, u"officer", sizeof(u"officer"));
    // The head states how many bytes follow it, here the two letters appended below.
    head.bytes = 2;
    std::vector<uint8_t> role(sizeof(head));
    std::memcpy(role.data(), &head, sizeof(head));
    role.insert(role.end(), {'r', 's'});
    Record(GC_PORTAL_EVENT_ROLE_APP_DATA, role);
    EXPECT_EQ(m_notify.Take(), (std::vector<std::string>{"app data ab", "event list e", "role data officer rs"}));

    // Only the head is rewritten; the two data bytes behind it stay, so the role name is the one
    // thing that differs from the accepted record.
    std::memcpy(head.roleName, u"nobody", sizeof(u"nobody"));
    std::memcpy(role.data(), &head, sizeof(head));
    Record(GC_PORTAL_EVENT_ROLE_APP_DATA, role);
    EXPECT_TRUE(m_notify.Take().empty());
    // The log was not cleared in this test, so the count of 1 also shows that the record for the
    // unknown group raised no warning.
    EXPECT_EQ(Warnings(), 1u) << "a role the group lacks";
}

TEST_F(PlCliGroupTest, RoleRequestsAndRules) {
    Group(7, {}, &m_roles);
    IGroup* group = FindGroup(7);
    IRole* leader = group->FindRole(u"leader");
    IRole* officer = group->FindRole(u"officer");
    IRole* member = group->FindRole(u"member");
    // The pointers are used without further checks below, so the test has to stop here if one is
    // null.
    ASSERT_TRUE(leader && officer && member);
    EXPECT_EQ(group->FindRole(u"Leader"), nullptr) << "names are case-sensitive";

    struct Case {
        IRole* role;
        uint32_t permissions;
        bool canHold;
    };
    // A leader is refused 0x2, 0x8 and 0x10, while other roles may hold them. One refused bit
    // refuses the whole set: 0x3 fails for the leader because it contains 0x2, although 0x1 alone
    // is fine.
    const Case holds[] = {{leader, 0x2, false},  {leader, 0x8, false}, {leader, 0x10, false},
                          {leader, 0x1, true},   {leader, 0x4, true},  {officer, 0x2 | 0x8 | 0x10, true},
                          {member, 0x100, true}, {leader, 0x3, false}};
    for (const Case& c : holds)
        EXPECT_EQ(c.role->CanHold(c.permissions), c.canHold) << PlGroupTestText(c.role->GetName()) << c.permissions;

    // A smaller rank number stands higher: 1 outranks 2, and 2 outranks 3. Equal ranks do not
    // outrank each other except at the leader's rank, and a null role is outranked by nobody here.
    EXPECT_TRUE(leader->Outranks(officer));
    EXPECT_TRUE(officer->Outranks(member));
    EXPECT_FALSE(member->Outranks(officer));
    EXPECT_TRUE(leader->Outranks(leader)) << "the leader rank outranks";
    EXPECT_FALSE(officer->Outranks(officer));
    EXPECT_FALSE(officer->Outranks(nullptr));
    EXPECT_TRUE(leader->IsLeader() && leader->IsRealOrLeader() && !leader->IsRealNonLeader());
    EXPECT_TRUE(officer->IsRealNonLeader() && !officer->IsPending());
    // The officer's 0x0F contains 0x4 but not 0x10.
    EXPECT_TRUE(officer->HasPermission(0x4) && !officer->HasPermission(0x10));

    m_requests.Take();
    // Setting the rank a role already has returns request id 0 and sends nothing, which is why the
    // list below starts with the change to 4.
    EXPECT_EQ(officer->SetRank(2), 0u) << "its rank already";
    const uint32_t rank = officer->SetRank(4);
    const uint32_t cleared = member->ClearRoleData();
    // The recorder prints the text, then the value, then the flags, so the leading 3 of this call
    // appears last in its line.
    const uint32_t data = member->SetRoleData(3, u"motto", 9);
    EXPECT_EQ(m_requests.Take(), (std::vector<std::string>{
                                     "GroupRoleSetData #" + std::to_string(rank) + " g7 officer '' 4 256",
                                     "GroupRoleSetData #" + std::to_string(cleared) + " g7 member '' 0 256",
                                     "GroupRoleSetData #" + std::to_string(data) + " g7 member 'motto' 9 3",
                                 }));
    EXPECT_EQ(officer->GetRank(), 2u) << "the portal's record changes the rank";
}

TEST_F(PlCliGroupTest, AResetTakesEveryMemberAndRoleOut) {
    Group(7, {{1, u"leader"}, {2, u"member"}}, &m_roles);
    // The account's user is in the group and a list is watched, so there is a watch for the reset
    // to withdraw.
    const uint32_t ids[] = {4};
    FindGroup(7)->AddEventListWatch(1, 1, ids);
    m_notify.Take();
    m_requests.Take();
    m_context.Reset();
    std::vector<std::string> events = m_notify.Take();
    // These events are looked up one by one because their order among themselves is not fixed by
    // the test. Only the group's own removal has a set place, at the end.
    for (const char* event : {"member left u1 from leader", "member left u2 from member", "role removed leader",
                              "role removed officer", "role removed member"})
        EXPECT_NE(std::find(events.begin(), events.end(), event), events.end()) << event;
    // Calling back() on an empty vector is undefined, so an empty list must stop the test first.
    ASSERT_FALSE(events.empty());
    EXPECT_EQ(events.back(), "group removed Knights");
    EXPECT_EQ(m_requests.Take(), std::vector<std::string>{"GroupSetWatch 0 g7 0"})
        << "the portal learns nothing is watched any more";
    EXPECT_EQ(m_context.EnumGroups(nullptr), nullptr);
}

TEST_F(PlCliGroupTest, RecordsThatDoNotDecodeAreDropped) {
    Group(7, {{2, u"member"}}, &m_roles);
    m_notify.Take();
    m_logged.Clear();
    // A good record that names the unknown u3. The bad ones are derived from it, so if one of them
    // were applied, u3 would appear.
    std::vector<uint8_t> info = GroupInfo(7, {{3, u"member"}}, nullptr, 0);
    std::vector<uint8_t> longer = info;
    longer.push_back(0);
    // In order: no bytes, a head one byte short, a head whose announced body is missing, a body
    // one byte short, one byte too many, a zero group id, and a group type just past the valid
    // range. The last uses group 8, so a wrongly created group would show.
    const std::vector<uint8_t> bad[] = {
        {},
        std::vector<uint8_t>(info.begin(), info.begin() + sizeof(GcPortalGroupHead) - 1),
        std::vector<uint8_t>(info.begin(), info.begin() + sizeof(GcPortalGroupHead)),
        std::vector<uint8_t>(info.begin(), info.end() - 1),
        longer,
        GroupInfo(0, {{3, u"member"}}, nullptr, 0),
        GroupInfo(8, {{3, u"member"}}, nullptr, 0, PortalCommon::PORTAL_GROUP_TYPES),
    };
    for (const std::vector<uint8_t>& bytes : bad)
        Record(GC_PORTAL_EVENT_GROUP_INFO, bytes);
    // One warning per record, seven in all.
    EXPECT_EQ(Warnings(), std::size(bad));
    EXPECT_EQ(User(3), nullptr);
    EXPECT_EQ(FindGroup(8), nullptr);
    EXPECT_TRUE(m_notify.Take().empty());

    m_logged.Clear();
    // The head announces two bytes; dropping the last one makes the count disagree with what
    // follows.
    const std::vector<uint8_t> app = WithHead(7, {'a', 'b'});
    Record(GC_PORTAL_EVENT_GROUP_APP_DATA, std::vector<uint8_t>(app.begin(), app.end() - 1));
    Record(GC_PORTAL_EVENT_GROUP_END, std::vector<uint8_t>(app.begin(), app.end() - 1));
    // The bytes are sound, but the code is not one that the group handler takes.
    Record(GC_PORTAL_EVENT_USER_INFO, app);
    // Group 7 was created with type 0, so a membership record that gives type 1 contradicts it and
    // must not make u2 an officer.
    const std::vector<uint8_t> wrongType = UserGroup(2, 7, u"officer", 1);
    PlCliGroupOnUserGroup(&m_context, wrongType.data(), uint32_t(wrongType.size()));
    const std::vector<uint8_t> zeroGroup = UserGroup(2, 0, u"officer");
    PlCliGroupOnUserGroup(&m_context, zeroGroup.data(), uint32_t(zeroGroup.size()));
    PlCliGroupOnUserGroup(&m_context, nullptr, 0);
    EXPECT_EQ(Warnings(), 6u);
    EXPECT_TRUE(m_notify.Take().empty());
    EXPECT_EQ(PlGroupTestText(User(2)->GetGroupRole(FindGroup(7))), "member") << "nothing stored is lost";
}

TEST_F(PlCliGroupTest, AUserTheContextDeletesLeavesItsGroups) {
    Group(7, {{2, u"member"}, {3, u"officer"}}, &m_roles);
    m_notify.Take();
    // The context takes the user out of the group first, so the listener still gets a user it can
    // name and the old role.
    m_context.DeleteUser(User(2));
    EXPECT_EQ(m_notify.Take(), std::vector<std::string>{"member left u2 from member"});
    EXPECT_EQ(FindGroup(7)->CountMembers(), 1u);
    // The same cursor is used for both calls: the first yields the one member left, the second
    // reports the end.
    uint32_t index = 0;
    EXPECT_EQ(PlGroupTestUser(FindGroup(7)->EnumMembers(&index)), "u3");
    EXPECT_EQ(FindGroup(7)->EnumMembers(&index), nullptr);
}

// Every cut of a record, and every byte of it flipped, decodes or is dropped.
TEST_F(PlCliGroupTest, CutAndCorruptRecordsAreDropped) {
    // The two record kinds enter through different handlers, so both are tried.
    const std::vector<uint8_t> info = GroupInfo(7, {{1, u"leader"}, {2, u"invited"}}, &m_roles, 2);
    const std::vector<uint8_t> membership = UserGroup(2, 7, u"officer");
    for (const std::vector<uint8_t>* record : {&info, &membership}) {
        // Comparing addresses tells which of the two records the bytes come from and so which
        // handler gets them. For a cut to zero bytes the membership handler gets a null pointer
        // with size 0.
        const auto apply = [&](const std::vector<uint8_t>& bytes) {
            if (record == &info)
                Record(GC_PORTAL_EVENT_GROUP_INFO, bytes);
            else
                PlCliGroupOnUserGroup(&m_context, bytes.empty() ? nullptr : bytes.data(), uint32_t(bytes.size()));
        };
        // Tries each proper prefix, from no bytes up to one byte short of the whole.
        for (size_t cut = 0; cut < record->size(); ++cut)
            apply(std::vector<uint8_t>(record->begin(), record->begin() + cut));
        // Works on a fresh copy each time, so exactly one byte is wrong, with its eight bits
        // inverted. No result is checked here, since a flip inside an id or a name can still give
        // a well-formed record.
        for (size_t at = 0; at < record->size(); ++at) {
            std::vector<uint8_t> bytes = *record;
            bytes[at] ^= 0xFF;
            apply(bytes);
        }
    }
    // Flipped ids may have created groups other than 7, so the test ends by checking that a reset
    // clears whatever was accepted.
    m_context.Reset();
    EXPECT_EQ(m_context.EnumGroups(nullptr), nullptr);
}

}  // namespace
}  // namespace PortalClient
