/*
 * Puts in-memory fakes behind the guild and portal context getters, so the page's frames run
 * against a guild that the test controls. Setup links guild, group and roster and then installs
 * both contexts; widgets reach the roles and records through those. Edits requested on a record or
 * the roster are only logged: no role changes and no event follows. A test therefore changes the
 * fake state itself and uses the raise helpers to tell the listeners. Role addresses are the
 * shared key between the group's list, its members and the roster's map.
 */
#pragma once
// The ranks page's tests: a guild whose portal group holds the roles a test
// gives it (tier, pending names, members), guild rank records that answer
// what a test sets and record what they are asked, a roster of them, a
// portal context that raises the group events, the guild permissions of
// the content, and a fixture with the leader "Ada" as the client user.

#include "Game/Content/ContentLoadTestUtil.h"
#include "Game/Guild/Cli/GldCliTestUtil.h"
#include "Game/Portal/Cli/PlCliTestUtil.h"
#include "Game/Ui/Controls/CtlDialogTestUtil.h"
#include "Game/Ui/Services/Error/ErrorTestUtil.h"
#include "Game/Ui/Services/MaterialCache/McMaterial.h"
#include "Game/Ui/Widgets/GuildRanks/GuildRanksInt.h"

#include <algorithm>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <utility>
#include <vector>

namespace Ui::GuildRanks {

class CRanksTestGroup;

class CRanksTestRole final : public PortalClient::IRole {
public:
    CRanksTestRole(PortalClient::IGroup* group, std::u16string name, uint32_t tier) :
        group(group), name(std::move(name)), tier(tier) {}

    bool IsRealOrLeader() override { return IsReal() || IsLeader(); }
    bool IsRealNonLeader() override { return IsReal() && !IsLeader(); }
    bool IsReal() override { return !IsPending(); }
    // A lower tier number ranks higher, so tier 2 outranks tier 4 but not another tier 2. Null and
    // roles of another group are never outranked, and tier 1 skips the tier comparison.
    bool Outranks(PortalClient::IRole* other) override {
        return other && other->GetGroup() == group && (IsLeader() || tier < other->GetRank());
    }
    bool CanHold(uint32_t) override { return true; }
    uint32_t GetSerial() override { return 0; }
    uint32_t GetPermissions() override { return 0; }
    PortalClient::IGroup* GetGroup() override { return group; }
    const char16_t* GetName() override { return name.c_str(); }
    uint32_t GetRank() override { return tier; }
    bool HasPermission(uint32_t) override { return false; }
    // The name alone marks a pending role, matched exactly and in lower case. AddRole relies on
    // this to decide whether the role gets a record.
    bool IsPending() override { return name == u"invited" || name == u"applied"; }
    bool IsLeader() override { return tier == 1; }
    uint32_t ClearRoleData() override { return 0; }
    uint32_t SetRoleData(uint32_t, const char16_t*, uint32_t) override { return 0; }
    uint32_t SetRank(uint32_t) override { return 0; }

    PortalClient::IGroup* group;
    std::u16string name;
    uint32_t tier;
};

class CRanksTestGroup final : public PortalClient::CTestGroup {
public:
    PortalClient::IGroup* AsGroup() override { return this; }
    // Null starts the walk and each later call passes the role returned last. A role that has left
    // the list ends the walk, because the search then stops at the end. Roles come in list order,
    // not sorted by tier.
    PortalClient::IRole* EnumRoles(PortalClient::IRole* prev) override {
        auto at = std::find(roles.begin(), roles.end(), prev);
        if (!prev)
            at = roles.begin();
        else if (at != roles.end())
            ++at;
        return at == roles.end() ? nullptr : *at;
    }
    // The index is the caller's cursor and must start at 0. With one member, the first call
    // returns it and moves the index to 1; the second returns null and leaves the index at 1.
    PortalClient::IUser* EnumMembers(uint32_t* index) override {
        return *index < members.size() ? members[(*index)++].first : nullptr;
    }
    // The first pair for the user decides; a user who isn't in the list has no role.
    PortalClient::IRole* FindRoleOfUser(PortalClient::IUser* user) override {
        for (const auto& [member, role] : members) {
            if (member == user)
                return role;
        }
        return nullptr;
    }

    std::vector<PortalClient::IRole*> roles;
    std::vector<std::pair<PortalClient::IUser*, PortalClient::IRole*>> members;
};

// A guild rank record: answers what a test sets, records what it is asked.
class CRanksTestRecord final : public GuildClient::IRole {
public:
    // The record borrows the role and reads its name through it, so the role has to outlive any
    // use of the record.
    explicit CRanksTestRecord(PortalClient::IRole* role) : role(role) {}

    bool CanEdit() const override { return canEdit; }
    bool CanChangePermission(uint32_t kind) const override { return changeable.count(kind) != 0; }
    uint32_t GetIcon() const override { return icon; }
    const char16_t* GetName() const override { return role->GetName(); }
    PortalClient::IRole* GetPortalRole() const override { return role; }
    bool HasPermission(uint32_t kind) const override { return held.count(kind) != 0; }
    void Delete() override { ++deletes; }
    // The name is copied into the log, so the caller's buffer may be reused afterwards. GetName
    // and GetIcon keep their former answers.
    void SetNameAndIcon(const char16_t* name, uint32_t newIcon) override { renames.push_back({name, newIcon}); }
    // Logged by data id, whereas held and changeable are keyed by kind: the content's Invite has
    // data id 1 but kind 0.
    void SetPermission(uint32_t dataId, bool enabled) override { permissionsSet.push_back({dataId, enabled}); }
    // Holds the same pair as RanksMove: for a drop below tier 4, GuildRanksMoveOf gives {5, true}.
    void SetOrder(uint32_t position, bool insert) override { orders.push_back({position, insert}); }

    PortalClient::IRole* role;
    bool canEdit = false;
    uint32_t icon = 0;
    std::set<uint32_t> held;
    std::set<uint32_t> changeable;
    uint32_t deletes = 0;
    std::vector<std::pair<std::u16string, uint32_t>> renames;
    std::vector<std::pair<uint32_t, bool>> permissionsSet;
    std::vector<std::pair<uint32_t, bool>> orders;
};

class CRanksTestRoster final : public GuildClient::IRoster {
public:
    bool CanCreateRoles() const override { return canCreate; }
    // Pending roles have no entry, so looking one up gives null, as does a null role.
    GuildClient::IRole* FindRole(const PortalClient::IRole* role) const override {
        const auto found = records.find(role);
        return found == records.end() ? nullptr : found->second.get();
    }
    void CreateRole(const char16_t* name, uint32_t icon) override { creations.push_back({name, icon}); }

    bool canCreate = true;
    std::map<const PortalClient::IRole*, std::unique_ptr<CRanksTestRecord>> records;
    std::vector<std::pair<std::u16string, uint32_t>> creations;
};

// Raises the group and context events to the listeners still listed.
class CRanksTestPortal final : public PortalClient::CTestContext {
public:
    void AddNotify(PortalClient::IContextNotify* notify) override { notifies.push_back(notify); }
    void RemoveNotify(PortalClient::IContextNotify* notify) override { std::erase(notifies, notify); }
    void AddGroupNotify(PortalClient::IGroupNotify* notify) override { groupNotifies.push_back(notify); }
    void RemoveGroupNotify(PortalClient::IGroupNotify* notify) override { std::erase(groupNotifies, notify); }
    PortalClient::IUser* GetClientUser() override { return clientUser; }

    template <class T, class F>
    static void Walk(std::vector<T*>& list, F f) {
        // Handlers may add or remove listeners while the event runs, which would invalidate
        // iterators into the live list. The copy fixes who is visited, and the check against the
        // live list skips those removed meanwhile: if A's handler removes B, B isn't called. A
        // listener added during the walk waits for the next event.
        const std::vector<T*> copy = list;
        for (T* notify : copy) {
            if (std::find(list.begin(), list.end(), notify) != list.end())
                f(notify);
        }
    }
    template <class F>
    void Groups(F f) {
        Walk(groupNotifies, f);
    }
    template <class F>
    void Contexts(F f) {
        Walk(notifies, f);
    }

    PortalClient::IUser* clientUser = nullptr;
    std::vector<PortalClient::IContextNotify*> notifies;
    std::vector<PortalClient::IGroupNotify*> groupNotifies;
};

// The guild permissions of the tests' content: data id, kind, display
// order; "Invite Again" repeats a kind.
inline const char* const s_ranksTestPermissions =
    "<GuildPermissionDef Name='Invite' DataId='1' Permission='Admin' SortKey='10'>"
    "<TextName Id='101'/><TextDescription Id='201'/></GuildPermissionDef>"
    "<GuildPermissionDef Name='Talk' DataId='2' Permission='ChatMemberTalk' SortKey='20'>"
    "<TextName Id='102'/><TextDescription Id='202'/></GuildPermissionDef>"
    "<GuildPermissionDef Name='Deposit' DataId='3' Permission='DepositStash' SortKey='250'>"
    "<TextName Id='103'/><TextDescription Id='203'/></GuildPermissionDef>"
    "<GuildPermissionDef Name='Invite Again' DataId='4' Permission='Admin' SortKey='5'>"
    "<TextName Id='104'/></GuildPermissionDef>";
inline constexpr uint32_t RANKS_TEST_KIND_INVITE = 0;
inline constexpr uint32_t RANKS_TEST_KIND_TALK = 2;
inline constexpr uint32_t RANKS_TEST_KIND_DEPOSIT = 5;

class CGuildRanksTestBase : public CCtlDialogTestBase {
protected:
    void SetUp() override {
        // The skip returns before anything is installed, which is why TearDown returns at once for
        // a skipped test.
        if (!m_device.Open())
            GTEST_SKIP() << "no recording device";
        CCtlDialogTestBase::SetUp();
        UiMaterialCache()->Startup();
        m_content.emplace(ContentTestCommonSource(s_ranksTestPermissions));
        TextSetDecoder(&m_render);
        m_group.m_id.data1 = 1;
        m_guild.group = &m_group;
        m_guild.roster = &m_roster;
        m_guilds.Add(&m_guild);
        // This is the guild that GuildRanksGuild returns.
        m_guilds.controlledGuild = &m_guild;
        GldCliContextSet(&m_guilds);
        PlCliContextSet(&m_portal);
        m_ada.m_id.data1 = 1;
        m_portal.clientUser = &m_ada;
        m_leader = &AddRole(u"Leader", 1);
        m_officer = &AddRole(u"Officer", 2);
        // Tier 3 stays empty, so the tiers in use are not consecutive.
        m_member = &AddRole(u"Member", 4);
        m_invited = &AddRole(u"invited", 5);
        // Together with clientUser this makes GuildRanksOwnRole return the leader role, so the
        // player's own tier is 1. The other roles start with no members.
        m_group.members.push_back({&m_ada, m_leader});
    }
    void TearDown() override {
        if (IsSkipped())
            return;
        // The frames go while both contexts are still set, so lookups made during their
        // destruction still find the fakes.
        FrameDestroyChildren(m_parent);
        Advance();
        GldCliContextSet(nullptr);
        PlCliContextSet(nullptr);
        CCtlDialogTestBase::TearDown();
        UiMaterialCache()->Shutdown();
        m_device.Close();
    }

    // A role of the group with its guild rank record (none for a pending
    // name).
    CRanksTestRole& AddRole(const char16_t* name, uint32_t tier) {
        // Each role is allocated separately, so its address survives growth of the vector; the
        // group, the records and the tests all keep raw pointers to it.
        CRanksTestRole& role = *m_roles.emplace_back(std::make_unique<CRanksTestRole>(&m_group, name, tier));
        m_group.roles.push_back(&role);
        if (!role.IsPending())
            m_roster.records[&role] = std::make_unique<CRanksTestRecord>(&role);
        return role;
    }
    // Throws for a role without a record, such as m_invited.
    CRanksTestRecord& Record(PortalClient::IRole* role) { return *m_roster.records.at(role); }
    // Only raises the event; the role must already be in the group through AddRole.
    void RaiseRoleAdded(PortalClient::IRole* role) {
        m_portal.Groups([&](PortalClient::IGroupNotify* n) { n->OnGroupRoleAdded(&m_group, role); });
    }
    void RaiseRoleRemoved(PortalClient::IRole* role) {
        // Erased before the event, so a listener that enumerates the roles again no longer finds
        // it. The object and its record stay alive, which keeps the pointer passed to listeners
        // valid.
        std::erase(m_group.roles, role);
        m_portal.Groups([&](PortalClient::IGroupNotify* n) { n->OnGroupRoleRemoved(&m_group, role); });
    }
    void MoveRole(CRanksTestRole* role, uint32_t tier) {
        // The new tier is in place before listeners run, and they receive the old one separately:
        // moving m_member to 3 reports 4 while GetRank already answers 3.
        const uint32_t old = std::exchange(role->tier, tier);
        m_portal.Contexts([&](PortalClient::IContextNotify* n) { n->OnRoleRankChanged(&m_group, role, old); });
    }
    // Change the record's held or changeable set first; the role needs a record.
    void RaisePermissionsChanged(PortalClient::IRole* role) {
        m_guild.Notify([&](GuildClient::IGuildNotify* n) { n->OnRolePermissionsChanged(&m_guild, &Record(role)); });
    }
    // A text frame's words as the decoder renders them:
    // "49804(l1='member')".
    static std::string Decoded(uint32_t textFrame) {
        TFArray<char16_t> text;
        CtlTextGetDecodedText(textFrame, &text);
        const std::u16string shown = text.Count() ? std::u16string(text.Ptr()) : std::u16string();
        // Narrows each unit to a char, so only ASCII text comes through unchanged.
        return std::string(shown.begin(), shown.end());
    }
    static Vec2 Centre(uint32_t frame) {
        const FrameRect r = FrameGetRect(frame);
        return {(r.x0 + r.x1) / 2, (r.y0 + r.y1) / 2};
    }
    template <class I>
    static I* Of(uint32_t frame) {
        // Frame 0 gives null, so a missing child can be checked with an assertion.
        return frame ? CtlInstanceFromFrame<I>(frame) : nullptr;
    }

    CCtlDialogTestDevice m_device;
    CErrorTestDecoder m_render;
    CContentTestThreadContext m_thread;
    // Filled in SetUp once the device is open; declared after m_thread, so it is destroyed before
    // it.
    std::optional<CContentTestLoaded> m_content;
    CRanksTestGroup m_group;
    CRanksTestRoster m_roster;
    GuildClient::CGldCliTestGuild m_guild{1, u"Ember", u"EMBR"};
    GuildClient::CGldCliTestContext m_guilds;
    CRanksTestPortal m_portal;
    PortalClient::CTestUser m_ada;
    // Owns the roles until the fixture ends, including those taken out of the group.
    std::vector<std::unique_ptr<CRanksTestRole>> m_roles;
    CRanksTestRole* m_leader = nullptr;
    CRanksTestRole* m_officer = nullptr;
    CRanksTestRole* m_member = nullptr;
    CRanksTestRole* m_invited = nullptr;
};

}  // namespace Ui::GuildRanks
