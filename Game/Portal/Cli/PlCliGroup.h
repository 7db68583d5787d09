#pragma once
// Portal groups (a guild's membership list) as the portal context keeps
// them: members with their role names, the role table, the event lists
// watched and the channel bound to the group. The context reaches a group
// through IGroup only and hands the group records (codes 70, 104, 105, 106,
// 108 and 191) to the functions at the end; group changes reach the
// context's group listeners (IGroupNotify).

#include "Core/Common/RefLink.h"
#include "Game/Portal/Cli/PlCliContext.h"
#include "Game/Portal/Cli/PlCliRole.h"
#include "Game/Portal/PlGroup.h"
#include "Game/Portal/PlWatch.h"

#include <cstdint>
#include <vector>

namespace PortalClient {

class CContext;
class CUser;
class IRequests;

class IGroup : public IPortalObject {
public:
    uint32_t GetPortalObjectType() override { return PORTAL_OBJECT_TYPE_GROUP; }
    IGroup* AsGroup() override { return this; }

    // The channel bound to the group, or null.
    virtual IChannel* GetChannel() = 0;
    virtual const Guid& GetId() = 0;
    virtual const char16_t* GetName() = 0;
    // An EPortalGroupType (PortalCommon::PORTAL_GROUP_TYPE_*).
    virtual uint32_t GetGroupType() = 0;
    // The first member whose role has the leader rank, or null.
    virtual IUser* GetLeader() = 0;
    // Members of a real role.
    virtual uint32_t CountMembers() = 0;
    // Members of a real role who are away, online or looking for group.
    virtual uint32_t CountOnlineMembers() = 0;
    // Whether the client user has a real role here.
    virtual bool IsJoined() = 0;
    // The role the user's role name names, or null.
    virtual IRole* FindRoleOfUser(IUser* user) = 0;
    virtual IRole* FindRole(const char16_t* name) = 0;
    // Groups are never removable; reasons (may be null) gets "Update ",
    // "DNever " and "DPendingWatch " as they hold.
    virtual bool IsRemovable(char16_t* reasons, uint32_t chars) = 0;
    // Members: *index starts at 0 and moves past the member answered; null
    // at the end.
    virtual IUser* EnumMembers(uint32_t* index) = 0;
    virtual IUser* EnumRealMembers(uint32_t* index) = 0;
    // The role after prev (the first for null); null at the end.
    virtual IRole* EnumRoles(IRole* prev) = 0;
    // Each id of list a gains (loses) one watcher; a change of what is
    // watched is sent with the group's watch. Null ids or a zero count are
    // refused with an Error line.
    virtual void AddEventListWatch(uint32_t a, uint32_t count, const uint32_t* ids) = 0;
    virtual void RemoveEventListWatch(uint32_t a, uint32_t count, const uint32_t* ids) = 0;
    // The event lists watched, as they are sent.
    virtual std::vector<PortalCommon::PortalEventListSpec> GetEventListSpecs() = 0;

    // For the channel side: the channel that names this group (null: none).
    virtual void SetChannel(IChannel* channel) = 0;
    // For the context: the user's role becomes none (a stale membership).
    virtual void RemoveMember(IUser* user) = 0;
};

// Listeners of the portal groups; every call receives the group first and
// every operation has an empty default.
class IGroupNotify {
public:
    // Record 104: the group's application data.
    virtual void OnGroupAppData(IGroup* group, const uint8_t* data, uint32_t bytes) {}
    virtual void OnGroupAdded(IGroup* group) {}
    virtual void OnGroupRemoved(IGroup* group) {}
    // Record 105: one of the group's event lists.
    virtual void OnGroupEventList(IGroup* group, const uint8_t* data, uint32_t bytes) {}
    // A group update ended (record 108).
    virtual void OnGroupMembersUpdated(IGroup* group) {}
    // A group record with refresh bits started an update.
    virtual void OnGroupRefresh(IGroup* group, uint32_t flags) {}
    virtual void OnGroupRoleAdded(IGroup* group, IRole* role) {}
    virtual void OnGroupRoleRemoved(IGroup* group, IRole* role) {}
    // A user came in with role "invited".
    virtual void OnGroupMemberInvited(IGroup* group, IUser* user) {}
    // A user got a real role, coming from no role or from "invited".
    virtual void OnGroupMemberJoined(IGroup* group, IUser* user) {}
    virtual void OnGroupMemberRoleChanged(IGroup* group, IUser* user, const char16_t* oldRole) {}
    // The user's role became none.
    virtual void OnGroupMemberLeft(IGroup* group, IUser* user, const char16_t* oldRole) {}
    // A real role became "invited" or "applied".
    virtual void OnGroupMemberPending(IGroup* group, IUser* user, const char16_t* oldRole) {}

protected:
    ~IGroupNotify() = default;
};

// One group of the context's table.
class CGroup final : public PortalCommon::TWatchedObject<IGroup>, public PortalCommon::TGroup<Host> {
public:
    // Binds the channel of the context that names this group.
    CGroup(CContext* context, const Guid& id, const char16_t* name, uint32_t type);
    // Every member leaves, every role goes (with their events), then
    // OnGroupRemoved; watches still held are taken back at the portal.
    ~CGroup() override;

    // IGroup
    IChannel* GetChannel() override;
    const Guid& GetId() override { return m_id; }
    const char16_t* GetName() override { return m_name.c_str(); }
    uint32_t GetGroupType() override { return m_type; }
    IUser* GetLeader() override;
    uint32_t CountMembers() override;
    uint32_t CountOnlineMembers() override;
    bool IsJoined() override;
    IRole* FindRoleOfUser(IUser* user) override;
    IRole* FindRole(const char16_t* name) override { return m_roles.Find(name); }
    bool IsRemovable(char16_t* reasons, uint32_t chars) override;
    IUser* EnumMembers(uint32_t* index) override;
    IUser* EnumRealMembers(uint32_t* index) override;
    IRole* EnumRoles(IRole* prev) override { return m_roles.Next(prev); }
    void AddEventListWatch(uint32_t a, uint32_t count, const uint32_t* ids) override;
    void RemoveEventListWatch(uint32_t a, uint32_t count, const uint32_t* ids) override;
    std::vector<PortalCommon::PortalEventListSpec> GetEventListSpecs() override;
    void SetChannel(IChannel* channel) override;
    void RemoveMember(IUser* user) override;

    // Every group record ends here: the user's role becomes role (none or
    // empty ends the membership), with the group events.
    void SetMemberRole(CUser* user, const char16_t* role);

    // Filled from a group-information record (code 70).
    struct RoleRecord {
        const char16_t* name;
        uint32_t rank;
        uint32_t permissions;
    };
    // Refresh bits (GC_PORTAL_FRESH_*, not zero) start an update that
    // drops the members left stale; the members bit marks every member stale.
    void BeginUpdate(uint32_t refresh);
    // Roles not named go, new ones come, every named one takes its values.
    void ApplyRoles(const RoleRecord* roles, uint32_t count);
    // Record 108: members still stale leave.
    void EndUpdate();

private:
    IUser* NextMember(uint32_t* index, bool realOnly);
    void EventListWatchChanged();
    void ClearAllMembers();

    CContext* m_context;
    TRefLink<IPortalObject> m_channel;
    CRoleTable m_roles;
};

// The records the context hands to the group side, as the glue posted them
// (the group or role head, then the packed bytes). Anything that does not
// decode is dropped with a Warning line; records of an unknown group are
// ignored, except 70 and 191, which create it.
void PlCliGroupOnRecord(CContext* context, uint32_t code, const uint8_t* data, uint32_t bytes);
// A user's group membership (code 191): the packed bytes.
void PlCliGroupOnUserGroup(CContext* context, const uint8_t* data, uint32_t bytes);
// Sends the group's watch bits with its event-list specs (the watch
// manager's turn for a group).
void PlCliGroupSendWatch(IRequests* requests, IGroup* group);

}  // namespace PortalClient
