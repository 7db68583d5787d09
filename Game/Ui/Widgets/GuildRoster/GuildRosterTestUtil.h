/*
 * Stands in for the portal and the guild client, so the roster can run without either. Tests
 * change the plain public fields directly and the overridden getters read them back; nothing is
 * reported until a test calls Tell or TellGroup, so data is changed first and announced second.
 * Requests travel the other way and are only recorded, leaving the test to play the answer. The
 * portal owns its users and the group owns its ranks, while the group's member lists merely point
 * at users, so they must be cleared before the users are freed.
 */
#pragma once
// The roster's tests and benchmark: a portal context with one guild group
// of test members and ranks, which keeps its listeners, records the
// invites and rank changes asked of it and tells its listeners what a test
// changes; a guild context whose controlled guild is that group's.

#include "Tests/TestNotify.h"
#include "Game/Guild/Cli/GldCliTestUtil.h"
#include "Game/Portal/Cli/PlCliTestUtil.h"
#include "Game/Portal/Cli/PlCliUser.h"

#include <algorithm>
#include <map>
#include <memory>
#include <string>
#include <vector>

// Fields left alone describe an online member of level 1 with an unknown home world, so a test
// sets only what it is about.
class CGuildRosterTestUser final : public PortalClient::CTestUser {
public:
    // In the initialiser the inner name is the parameter, which is moved into the field of the
    // same name.
    CGuildRosterTestUser(uint32_t id, std::u16string name) : name(std::move(name)) { m_id.data1 = id; }

    const char16_t* GetName() override { return name.c_str(); }
    uint32_t GetStatus() override { return status; }
    // The level the roster shows and sorts by comes out through this getter.
    uint32_t GetCraftValueB() override { return level; }
    uint32_t GetHS() override { return homeWorld; }
    uint32_t GetTrackedDiscipline(uint32_t) override { return PortalClient::PORTAL_DISCIPLINE_NONE; }
    PortalClient::IUser* AsUser() override { return this; }

    std::u16string name;
    uint32_t status = PortalClient::PORTAL_STATUS_ONLINE;
    uint32_t level = 1;
    uint32_t homeWorld = 0;
};

// A rank: its order (0 the leader's), its permissions.
class CGuildRosterTestRole final : public PortalClient::IRole {
public:
    CGuildRosterTestRole(std::u16string name, uint32_t rank, uint32_t permissions) :
        name(std::move(name)), rank(rank), permissions(permissions) {}

    bool IsRealOrLeader() override { return true; }
    bool IsRealNonLeader() override { return rank != 0; }
    bool IsReal() override { return true; }
    // Strict, with the lower number the higher rank: 0 outranks 1, equals do not outrank each
    // other, and null is outranked by nobody.
    bool Outranks(PortalClient::IRole* other) override { return other && rank < other->GetRank(); }
    bool CanHold(uint32_t) override { return true; }
    uint32_t GetSerial() override { return rank; }
    uint32_t GetPermissions() override { return permissions; }
    PortalClient::IGroup* GetGroup() override { return nullptr; }
    const char16_t* GetName() override { return name.c_str(); }
    uint32_t GetRank() override { return rank; }
    // All wanted bits have to be present, not just one of them; asking for 0 is always granted.
    bool HasPermission(uint32_t wanted) override { return (permissions & wanted) == wanted; }
    bool IsPending() override { return false; }
    bool IsLeader() override { return rank == 0; }
    uint32_t ClearRoleData() override { return 0; }
    uint32_t SetRoleData(uint32_t, const char16_t*, uint32_t) override { return 0; }
    uint32_t SetRank(uint32_t) override { return 0; }

    std::u16string name;
    uint32_t rank;
    uint32_t permissions;
};

// The guild's portal group: its members in order, each with a rank.
class CGuildRosterTestGroup final : public PortalClient::CTestGroup {
public:
    explicit CGuildRosterTestGroup(uint32_t id) { m_id.data1 = id; }

    PortalClient::IGroup* AsGroup() override { return this; }
    uint32_t CountMembers() override { return uint32_t(members.size()); }
    PortalClient::IRole* FindRoleOfUser(PortalClient::IUser* user) override {
        const auto role = memberRoles.find(user);
        return role == memberRoles.end() ? nullptr : role->second;
    }
    // The index is the caller's cursor: start it at 0 and call until null. It moves on only when a
    // member is returned.
    PortalClient::IUser* EnumMembers(uint32_t* index) override {
        return index && *index < members.size() ? members[(*index)++] : nullptr;
    }
    // Null asks for the first rank, and a rank asks for the one after it. The last rank, or one
    // the group does not hold, gives null, which ends the caller's loop.
    PortalClient::IRole* EnumRoles(PortalClient::IRole* prev) override {
        auto at = std::find_if(roles.begin(), roles.end(), [&](const auto& role) { return role.get() == prev; });
        at = prev ? (at == roles.end() ? at : at + 1) : roles.begin();
        return at == roles.end() ? nullptr : at->get();
    }

    // The pointer stays good as further ranks are added, because the vector moves only the owning
    // pointers and not the ranks.
    CGuildRosterTestRole* AddRole(std::u16string name, uint32_t rank, uint32_t permissions) {
        roles.push_back(std::make_unique<CGuildRosterTestRole>(std::move(name), rank, permissions));
        return roles.back().get();
    }
    // Tells no listener. Adding the same user twice would list him twice but keep only the later
    // rank.
    void AddMember(PortalClient::IUser* user, PortalClient::IRole* role) {
        members.push_back(user);
        memberRoles[user] = role;
    }

    // Not owned: the users belong to the portal.
    std::vector<PortalClient::IUser*> members;
    std::map<PortalClient::IUser*, PortalClient::IRole*> memberRoles;
    std::vector<std::unique_ptr<CGuildRosterTestRole>> roles;
};

// A rank change the portal was asked for.
struct GuildRosterTestRoleChange {
    Guid groupId;
    Guid userId;
    PortalClient::IRole* role;
};

class CGuildRosterTestPortal final : public PortalClient::CTestContext {
public:
    void AddNotify(PortalClient::IContextNotify* notify) override { listeners.push_back(notify); }
    // Removes every entry for this listener, so one that was added twice is gone after a single
    // call.
    void RemoveNotify(PortalClient::IContextNotify* notify) override { std::erase(listeners, notify); }
    void AddGroupNotify(PortalClient::IGroupNotify* notify) override { groupListeners.push_back(notify); }
    void RemoveGroupNotify(PortalClient::IGroupNotify* notify) override { std::erase(groupListeners, notify); }
    PortalClient::IUser* GetClientUser() override { return clientUser; }
    PortalClient::IUser* FindUser(const Guid& id) override {
        for (const auto& user : users) {
            if (PortalClient::PlGuidEquals(user->GetId(), id))
                return user.get();
        }
        return nullptr;
    }
    uint32_t InviteToGuild(const char16_t* name) override {
        invites.push_back(name ? name : u"");
        // The id returned is the counter before it rises: the first invite gets 100 and the
        // counter then holds 101. A test that answers the latest invite therefore uses
        // nextRequestId - 1.
        return nextRequestId++;
    }
    void SetGroupMemberRole(const Guid& groupId, const Guid& userId, PortalClient::IRole* role) override {
        // Recorded only; memberRoles keeps the old rank until the test changes it.
        roleChanges.push_back({groupId, userId, role});
    }

    // Makes the user known to the portal without making him a member of the group.
    CGuildRosterTestUser* AddUser(uint32_t id, std::u16string name) {
        users.push_back(std::make_unique<CGuildRosterTestUser>(id, std::move(name)));
        return users.back().get();
    }
    // Tells every listener (a listener may go).
    template <class F>
    void Tell(F call) {
        TestNotifyEach(listeners, call);
    }
    template <class F>
    void TellGroup(F call) {
        TestNotifyEach(groupListeners, call);
    }

    std::vector<std::unique_ptr<CGuildRosterTestUser>> users;
    std::vector<PortalClient::IContextNotify*> listeners;
    std::vector<PortalClient::IGroupNotify*> groupListeners;
    // Null until a test names the local player.
    PortalClient::IUser* clientUser = nullptr;
    std::vector<std::u16string> invites;
    std::vector<GuildRosterTestRoleChange> roleChanges;
    uint32_t nextRequestId = 100;
};

// The guild of the group, the player's.
struct CGuildRosterTestGuilds {
    // Guild and context are wired to members of this same object, so it must stay where it is: a
    // copy's guild would still point at the first one's group.
    CGuildRosterTestGuilds() {
        guild.group = &group;
        guild.groupId = group.GetId();
        context.Add(&guild);
        context.controlledGuild = &guild;
    }

    CGuildRosterTestGroup group{7};
    GuildClient::CGldCliTestGuild guild{7, u"Ember", u"EMBR"};
    GuildClient::CGldCliTestContext context;
};
