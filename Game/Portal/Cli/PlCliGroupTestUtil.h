/*
 * Drives a CContext by hand: a test names users and groups by small numbers, the fixture fills the
 * wire structures, packs them by their field definitions and passes the bytes straight to the
 * channel and group handlers. The effects come back as text in two logs, requests in m_requests
 * and listener events in m_notify. Take() on either returns the lines and empties the log, so a
 * test alternates between feeding records and taking what they caused. Since the handlers are
 * called directly, there is no waiting between the two.
 */
#pragma once
// The channel and group tests: a portal context over a request recorder
// (the account is user 1), listeners that write what they hear as text,
// and the glue's records packed as the glue packs them.

#include "Game/Net/GcPortalBodies.h"
#include "Game/Portal/Cli/PlCliChannel.h"
#include "Game/Portal/Cli/PlCliContextInt.h"
#include "Game/Portal/Cli/PlCliGroup.h"
#include "Game/Portal/Cli/PlCliUser.h"
#include "Services/Msg/MsgPackBuffer.h"
#include "Tests/LogCatcher.h"
#include "Tests/TestPropContext.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <utility>
#include <vector>

namespace PortalClient {

// Different numbers give different ids, because the number is the first word and the rest stays
// zero. Number 0 gives the all-zero id, which the helpers use for "no group" and the tests for an
// invalid one.
inline Guid PlGroupTestGuid(uint32_t n) {
    Guid id{};
    id.data1 = n;
    return id;
}

// Null becomes an empty string, so a missing text and an empty one compare equal. A code unit
// outside ASCII becomes '?', which keeps the expected strings plain.
inline std::string PlGroupTestText(const char16_t* text) {
    std::string out;
    for (; text && *text; ++text)
        out += *text < 0x80 ? char(*text) : '?';
    return out;
}

// The user's number (the first word of its id) as text.
inline std::string PlGroupTestUser(IUser* user) {
    // A null user is written as a word instead of being dereferenced, so a wrong null shows up as
    // a failed comparison and not as a crash.
    return user ? "u" + std::to_string(user->GetId().data1) : "null";
}

// Every request as one line of text.
class CPlGroupTestRequests final : public IRequests {
public:
    // Makes user 1 the client's own user: records about user 1 decide whether a group counts as
    // joined and is watched, records about others do not.
    Guid GetAccountUserId() override { return PlGroupTestGuid(1); }
    bool IsPlayerConnected() override { return false; }
    void ChannelInvite(uint32_t id, const PortalChannelRef& channel, int type, const PortalUserRef& sender,
                       const PortalUserRef& invitee) override {
        // The request id is written with '#', so a test can build the expected line from the id
        // that the call returned.
        Log("ChannelInvite #" + std::to_string(id) + " " + PlGroupTestText(channel.channelName) + " type " +
            std::to_string(type) + " " + PlGroupTestText(sender.name) + " " + PlGroupTestText(invitee.name));
    }
    // Requests whose arguments no line shows are still logged by name, so an unexpected one breaks
    // a comparison of the whole log.
    void ChannelJoin(uint32_t, const PortalChannelRef&, int, const PortalUserRef&, int) override { Log("ChannelJoin"); }
    void ChannelJoinExisting(uint32_t, const PortalChannelRef&, int, const PortalUserRef&, int) override {
        Log("ChannelJoinExisting");
    }
    void ChannelSetRole(uint32_t id, const char16_t* channel, const Guid& user, int role) override {
        Log("ChannelSetRole #" + std::to_string(id) + " " + PlGroupTestText(channel) + " u" +
            std::to_string(user.data1) + " " + std::to_string(role));
    }
    void ChannelTalk(const char16_t* channel, const PortalUserRef& speaker, const char16_t* text) override {
        Log("ChannelTalk " + PlGroupTestText(channel) + " u" + std::to_string(speaker.userId.data1) + " " +
            PlGroupTestText(text));
    }
    void GroupGetInfo(const Guid&, unsigned) override { Log("GroupGetInfo"); }
    void GroupInvite(uint32_t, const Guid&, const Guid&, const char16_t*, int) override { Log("GroupInvite"); }
    void GroupSetRole(const Guid&, const Guid&, const char16_t*) override { Log("GroupSetRole"); }
    void GroupRoleSetData(uint32_t id, const Guid& group, const char16_t* role, const char16_t* text, unsigned value,
                          unsigned flags) override {
        // The text is put in quotes so that an empty one stays visible: clearing the data of
        // "member" in group 7 ends in "g7 member '' 0 256", with the value before the flags.
        Log("GroupRoleSetData #" + std::to_string(id) + " g" + std::to_string(group.data1) + " " +
            PlGroupTestText(role) + " '" + PlGroupTestText(text) + "' " + std::to_string(value) + " " +
            std::to_string(flags));
    }
    void GroupSetWatch(int type, const Guid& group, unsigned parts, unsigned count,
                       const PortalWatchPair* pairs) override {
        std::string line = "GroupSetWatch " + std::to_string(type) + " g" + std::to_string(group.data1) + " " +
                           std::to_string(parts);
        // Appends one key:mask pair per entry, in decimal. With a count of 0 the array is not
        // read, so it may be null, and the line ends after the parts: "GroupSetWatch 0 g7 0" is a
        // watch withdrawn.
        for (unsigned i = 0; i < count; ++i)
            line += " " + std::to_string(pairs[i].key) + ":" + std::to_string(pairs[i].mask);
        Log(line);
    }
    void PresGetUserInfo(uint32_t, const PortalUserRef&, unsigned) override { Log("PresGetUserInfo"); }
    void PresSetContactData(uint32_t, const PortalUserRef&, const PortalUserRef&, const char16_t*) override {
        Log("PresSetContactData");
    }
    void PresSetContactRelation(uint32_t, const PortalUserRef&, const PortalUserRef&, unsigned) override {
        Log("PresSetContactRelation");
    }
    void PresSetStatus(uint32_t, const PortalUserRef&, int) override { Log("PresSetStatus"); }
    void WatchUsers(const Guid*, uint32_t, uint32_t) override { Log("WatchUsers"); }
    void WatchChannels(const char16_t* const*, uint32_t, uint32_t) override { Log("WatchChannels"); }
    // This request and the next two are logged as a bare number, not by name; a test that expects
    // them has to compare with that text.
    void SendPartyJoinRequest(const Guid&) override { Log("130"); }
    void SendLookingForGroup(bool) override { Log("140"); }
    void SendSquadRequest(uint32_t) override { Log("123"); }
    void ChatLine(uint32_t, uint32_t, const char16_t*) override { Log("ChatLine"); }

    // Leaves an empty log behind, so the next call returns just what was sent in between.
    std::vector<std::string> Take() { return std::exchange(m_log, {}); }

private:
    void Log(const std::string& line) { m_log.push_back(line); }
    // Lines in the order in which the context made the calls.
    std::vector<std::string> m_log;
};

// The channel, role and group events as text.
class CPlGroupTestNotify final : public IContextNotify, public IGroupNotify {
public:
    // Channel events have no prefix, while the group events below say "group added" and "group
    // removed", so the two cannot be confused in the shared list.
    void OnChannelAdded(IChannel* channel) override { Log("added " + PlGroupTestText(channel->GetName())); }
    void OnChannelRemoved(IChannel* channel) override { Log("removed " + PlGroupTestText(channel->GetName())); }
    void OnChannelGroup(IChannel* channel, const Guid& group) override {
        Log("group " + PlGroupTestText(channel->GetName()) + " g" + std::to_string(group.data1));
    }
    // The role of a channel member is a number, unlike the role names of groups; the four-argument
    // Log() writes it in decimal.
    void OnChannelMemberPending(IChannel* channel, IUser* user, uint32_t role) override {
        Log("pending", channel, user, role);
    }
    void OnChannelMemberJoined(IChannel* channel, IUser* user, uint32_t role) override {
        Log("joined", channel, user, role);
    }
    void OnChannelMemberLeft(IChannel* channel, IUser* user, uint32_t role) override {
        Log("left", channel, user, role);
    }
    void OnChannelChanged(IChannel* channel, uint32_t link) override {
        Log("changed " + PlGroupTestText(channel->GetName()));
    }
    // The string is built from a pointer range, so the data needs no terminator and a length of 0
    // gives an empty text.
    void OnRoleAppData(IGroup*, IRole* role, const uint8_t* data, uint32_t bytes) override {
        Log("role data " + PlGroupTestText(role->GetName()) + " " + std::string(data, data + bytes));
    }
    // The old value comes from the event and the new one is read from the role during the call. A
    // line such as "1->3" therefore also shows that the role was updated before its listeners were
    // told.
    void OnRolePermissionsChanged(IGroup*, IRole* role, uint32_t old) override {
        Log("role permissions " + PlGroupTestText(role->GetName()) + " " + std::to_string(old) + "->" +
            std::to_string(role->GetPermissions()));
    }
    // Reads the new rank from the role as well, so the rank must be stored before the event is
    // raised.
    void OnRoleRankChanged(IGroup*, IRole* role, uint32_t old) override {
        Log("role rank " + PlGroupTestText(role->GetName()) + " " + std::to_string(old) + "->" +
            std::to_string(role->GetRank()));
    }

    void OnGroupAppData(IGroup*, const uint8_t* data, uint32_t bytes) override {
        Log("app data " + std::string(data, data + bytes));
    }
    void OnGroupAdded(IGroup* group) override { Log("group added " + PlGroupTestText(group->GetName())); }
    void OnGroupRemoved(IGroup* group) override { Log("group removed " + PlGroupTestText(group->GetName())); }
    void OnGroupEventList(IGroup*, const uint8_t* data, uint32_t bytes) override {
        Log("event list " + std::string(data, data + bytes));
    }
    void OnGroupMembersUpdated(IGroup*) override { Log("members updated"); }
    // Writes the refresh bits as a decimal number; a refresh of the members reads "refresh 2".
    void OnGroupRefresh(IGroup*, uint32_t flags) override { Log("refresh " + std::to_string(flags)); }
    void OnGroupRoleAdded(IGroup*, IRole* role) override { Log("role added " + PlGroupTestText(role->GetName())); }
    void OnGroupRoleRemoved(IGroup*, IRole* role) override {
        Log("role removed " + PlGroupTestText(role->GetName()));
    }
    // An invitation and a join carry no old role, so their lines end with the user.
    void OnGroupMemberInvited(IGroup*, IUser* user) override { Log("invited " + PlGroupTestUser(user)); }
    void OnGroupMemberJoined(IGroup*, IUser* user) override { Log("member joined " + PlGroupTestUser(user)); }
    // The old role comes with the event, because by now the user may hold the new one. The new
    // role is not written; tests read it from the user.
    void OnGroupMemberRoleChanged(IGroup*, IUser* user, const char16_t* old) override {
        Log("role changed " + PlGroupTestUser(user) + " from " + PlGroupTestText(old));
    }
    // Names the role the user had before leaving, which can be a pending one: "member left u2 from
    // invited".
    void OnGroupMemberLeft(IGroup*, IUser* user, const char16_t* old) override {
        Log("member left " + PlGroupTestUser(user) + " from " + PlGroupTestText(old));
    }
    void OnGroupMemberPending(IGroup*, IUser* user, const char16_t* old) override {
        Log("member pending " + PlGroupTestUser(user) + " from " + PlGroupTestText(old));
    }

    // Hands over the events since the last call and starts an empty list; tests also call it to
    // discard what their setup raised.
    std::vector<std::string> Take() { return std::exchange(m_events, {}); }

private:
    void Log(const std::string& line) { m_events.push_back(line); }
    // Joins the four parts with spaces, for instance "joined x u2 1" for user 2 with role 1 in a
    // channel named x.
    void Log(const char* what, IChannel* channel, IUser* user, uint32_t role) {
        Log(std::string(what) + " " + PlGroupTestText(channel->GetName()) + " " + PlGroupTestUser(user) + " " +
            std::to_string(role));
    }
    std::vector<std::string> m_events;
};

// Optional second user of a member and its role.
struct PlGroupTestLink {
    // 0 means there is no link, and the record is then packed with a null vote.
    uint32_t user;
    uint8_t role;
};

struct PlGroupTestMember {
    uint32_t user;
    uint8_t role;
    // Defaults to no link, so a plain member can be written as {2, 1}.
    PlGroupTestLink link = {0, 0};
};

// The role is a borrowed pointer that has to last until the record is packed; the tests pass
// string literals.
struct PlGroupTestGroupMember {
    uint32_t user;
    const char16_t* role;
};

// Its fields are in another order than those of the wire's role entry, so GroupInfo() maps them
// one by one.
struct PlGroupTestRole {
    const char16_t* name;
    uint8_t rank;
    // Wider than the nine bits that the group keeps, so a test can send excess bits and see them
    // cut off.
    uint16_t permissions;
};

// Owns the context, its recorder and its listener, and offers two layers of helpers. One layer
// returns the bytes of a record, so that a test can cut or alter them; the other, such as Join(),
// Group() and Member(), packs a record and applies it at once.
class PlCliGroupTestBase : public CTestPropContext {
protected:
    // Prepares the record bodies before any test can pack one, then registers the one listener
    // under both of its interfaces.
    void SetUp() override {
        CTestPropContext::SetUp();
        GcPortalBodiesPrepare();
        m_context.AddNotify(&m_notify);
        m_context.AddGroupNotify(&m_notify);
    }
    // m_notify is declared after m_context and so is destroyed before it. It must be unregistered
    // here, or the context could call a listener that is gone while it is itself destroyed.
    void TearDown() override {
        m_context.RemoveGroupNotify(&m_notify);
        m_context.RemoveNotify(&m_notify);
        CTestPropContext::TearDown();
    }

    // User 2 is called "kx2:User2". The string is returned by value, so a caller has to keep it in
    // a variable while a record points at its characters.
    static std::u16string UserName(uint32_t user) {
        const std::string name = "kx2:User" + std::to_string(user);
        return std::u16string(name.begin(), name.end());
    }
    // Copies the id as it lies in memory. The target has 16 bytes, so Guid must not be larger than
    // that.
    static void SetId(uint8_t out[16], uint32_t n) {
        const Guid id = PlGroupTestGuid(n);
        std::memcpy(out, &id, sizeof(id));
    }
    // Returns its own copy of the packed bytes, so the result does not depend on what m_packer
    // does later.
    std::vector<uint8_t> Pack(MsgFieldDef* def, const void* record, unsigned recordBytes) {
        unsigned bytes = 0;
        const uint8_t* packed = m_packer.Pack(def, record, recordBytes, &bytes);
        // Has to be EXPECT, since gtest's ASSERT macros return without a value and do not compile
        // in a function that returns one. After a failure the test goes on with an empty record.
        EXPECT_NE(packed, nullptr);
        return packed ? std::vector<uint8_t>(packed, packed + bytes) : std::vector<uint8_t>{};
    }
    // The head of a group record, then its bytes.
    static std::vector<uint8_t> WithHead(uint32_t group, const std::vector<uint8_t>& body) {
        GcPortalGroupHead head{};
        SetId(head.groupId, group);
        // Counts the body without the head: a body of two bytes gives 2 here and sizeof(head) + 2
        // bytes in all. An empty body leaves the head alone, which is what an end record is.
        head.bytes = uint32_t(body.size());
        std::vector<uint8_t> out(sizeof(head));
        std::memcpy(out.data(), &head, sizeof(head));
        out.insert(out.end(), body.begin(), body.end());
        return out;
    }

    // A membership record (code 145).
    std::vector<uint8_t> UserChannel(uint32_t user, const char16_t* channel, uint8_t type, uint8_t role,
                                     PlGroupTestLink link = {0, 0}) {
        // The record holds pointers to this name and to the vote below, so both must live in
        // variables until Pack() has read them.
        const std::u16string name = UserName(user);
        GcPortalVote vote{};
        SetId(vote.userId, link.user);
        vote.role = link.role;
        GcPortalUserChannel record{};
        SetId(record.userId, user);
        record.userName = name.c_str();
        record.channel = channel;
        record.type = type;
        record.role = role;
        // A link to user 0 is sent as an absent vote, not as a vote with a zero id.
        record.vote = link.user ? &vote : nullptr;
        return Pack(g_gcPortalUserChannelDef, &record, sizeof(record));
    }
    // Packs a membership and applies it at once; use UserChannel() where the bytes themselves are
    // needed.
    void Join(uint32_t user, const char16_t* channel, uint8_t type, uint8_t role, PlGroupTestLink link = {0, 0}) {
        const std::vector<uint8_t> bytes = UserChannel(user, channel, type, role, link);
        PlCliChannelOnUserChannel(&m_context, bytes.data(), uint32_t(bytes.size()));
    }

    // A channel-information record (code 128).
    std::vector<uint8_t> ChannelInfo(const char16_t* channel, const std::vector<PlGroupTestMember>& members,
                                     uint8_t refresh, uint32_t group = 0,
                                     const std::vector<GcPortalWEntry>& parts = {}, bool hasParts = false) {
        // The names are complete before the first c_str() is taken. Adding a name later could move
        // the strings and leave earlier entries with dangling pointers.
        std::vector<std::u16string> names;
        for (const PlGroupTestMember& member : members)
            names.push_back(UserName(member.user));
        // Sized once at the start, so the addresses of the votes stored in the entries below stay
        // valid.
        std::vector<GcPortalVote> votes(members.size());
        std::vector<GcPortalChannelMember> entries(members.size());
        for (size_t i = 0; i < members.size(); ++i) {
            SetId(entries[i].userId, members[i].user);
            entries[i].userName = names[i].c_str();
            entries[i].role = members[i].role;
            SetId(votes[i].userId, members[i].link.user);
            votes[i].role = members[i].link.role;
            entries[i].vote = members[i].link.user ? &votes[i] : nullptr;
        }
        std::vector<GcPortalWEntry> w = parts;
        GcPortalChannelInfo record{};
        record.channel = channel;
        SetId(record.groupId, group);
        // Kept apart from the list itself, so that a record can carry the block with no entries in
        // it, which differs from a record without the block.
        record.hasW = hasParts;
        // The count is one byte: 256 parts would be sent as 0, so a test must stay at 255 or
        // fewer.
        record.wCount = uint8_t(w.size());
        record.w = w.empty() ? nullptr : w.data();
        record.memberCount = uint16_t(entries.size());
        // An empty list is sent as a null pointer with a count of 0.
        record.members = entries.empty() ? nullptr : entries.data();
        record.freshStart = refresh;
        return Pack(g_gcPortalChannelInfoDef, &record, sizeof(record));
    }
    // Sends the record without the optional parts; a group of 0 leaves the channel's group id all
    // zero.
    void Info(const char16_t* channel, const std::vector<PlGroupTestMember>& members, uint8_t refresh,
              uint32_t group = 0) {
        const std::vector<uint8_t> bytes = ChannelInfo(channel, members, refresh, group);
        PlCliChannelOnInfo(&m_context, bytes.data(), uint32_t(bytes.size()));
    }

    // A group-information record (code 70) with its head; roles given means the role block.
    std::vector<uint8_t> GroupInfo(uint32_t group, const std::vector<PlGroupTestGroupMember>& members,
                                   const std::vector<PlGroupTestRole>* roles, uint8_t refresh, uint8_t type = 0) {
        std::vector<std::u16string> names;
        for (const PlGroupTestGroupMember& member : members)
            names.push_back(UserName(member.user));
        // Sized up front and then filled by index; the role pointers are those of the caller and
        // are not copied.
        std::vector<GcPortalGroupMember> entries(members.size());
        for (size_t i = 0; i < members.size(); ++i) {
            SetId(entries[i].userId, members[i].user);
            entries[i].userName = names[i].c_str();
            entries[i].role = members[i].role;
        }
        std::vector<GcPortalGroupRole> roleEntries;
        // With a null pointer the loop runs over an empty temporary. The range-for keeps that
        // temporary, or the copy of the given roles, alive until it ends; the names are pointers
        // and stay valid beyond it.
        for (const PlGroupTestRole& role : roles ? *roles : std::vector<PlGroupTestRole>{})
            roleEntries.push_back({role.permissions, role.name, role.rank});
        GcPortalGroupRules rules{};
        rules.name = u"Rules";
        // One byte, like the member count below, so neither list may have more than 255 entries.
        rules.roleCount = uint8_t(roleEntries.size());
        rules.roles = roleEntries.empty() ? nullptr : roleEntries.data();
        GcPortalGroupInfo record{};
        // Every group built here has this name, so events tell groups apart by their id at best;
        // use one group per test where the name in the event matters.
        record.groupName = u"Knights";
        record.groupType = type;
        record.memberCount = uint8_t(entries.size());
        record.members = entries.empty() ? nullptr : entries.data();
        // Null roles leave the block out, and the group then keeps the roles it has. A pointer to
        // an empty list sends a block with no roles, which is a different record.
        record.rules = roles ? &rules : nullptr;
        record.freshStart = refresh;
        return WithHead(group, Pack(g_gcPortalGroupInfoDef, &record, sizeof(record)));
    }
    // Applies a record of group type 0. The defaults send neither a role block nor a refresh, so
    // such a call just adds or changes the members it names.
    void Group(uint32_t group, const std::vector<PlGroupTestGroupMember>& members,
               const std::vector<PlGroupTestRole>* roles = nullptr, uint8_t refresh = 0) {
        Record(GC_PORTAL_EVENT_GROUP_INFO, GroupInfo(group, members, roles, refresh));
    }
    // Ends an update: members that a refresh left stale are removed when this record arrives.
    void GroupEnd(uint32_t group) { Record(GC_PORTAL_EVENT_GROUP_END, WithHead(group, {})); }
    // The common way in for records with a head. The bytes are passed as they are, even empty or
    // damaged ones, so the handler's own checks decide.
    void Record(uint32_t code, const std::vector<uint8_t>& bytes) {
        PlCliGroupOnRecord(&m_context, code, bytes.data(), uint32_t(bytes.size()));
    }

    // A group-membership record (code 191).
    std::vector<uint8_t> UserGroup(uint32_t user, uint32_t group, const char16_t* role, uint8_t type = 0) {
        // Kept in a variable because the record points at it until Pack() returns.
        const std::u16string name = UserName(user);
        GcPortalUserGroup record{};
        SetId(record.userId, user);
        record.userName = name.c_str();
        SetId(record.groupId, group);
        record.groupName = u"Knights";
        record.role = role;
        record.groupType = type;
        return Pack(g_gcPortalUserGroupDef, &record, sizeof(record));
    }
    // Unlike Group(), goes through the handler for membership records, which have no head; the
    // group is created if the role is a real or pending one.
    void Member(uint32_t user, uint32_t group, const char16_t* role) {
        const std::vector<uint8_t> bytes = UserGroup(user, group, role);
        PlCliGroupOnUserGroup(&m_context, bytes.data(), uint32_t(bytes.size()));
    }

    // Null if no record has introduced the user yet, which tests use to show that a bad record had
    // no effect.
    CUser* User(uint32_t n) { return m_context.FindUserObject(PlGroupTestGuid(n)); }
    IChannel* Channel(const char16_t* name) { return m_context.FindChannel(name); }
    // Null as long as the group is unknown, so a test may use the result unchecked only after a
    // record has created the group.
    IGroup* FindGroup(uint32_t n) { return m_context.FindGroup(PlGroupTestGuid(n)); }

    // Declared before m_context, which is given its address, so it exists first and is destroyed
    // last.
    CPlGroupTestRequests m_requests;
    CContext m_context{&m_requests};
    CPlGroupTestNotify m_notify;
    // Shared by the packing helpers; Pack() copies its output at once, so several records can be
    // held at the same time.
    CMsgPackBuffer m_packer;
    CLogCatcher m_logged;
};

}  // namespace PortalClient
