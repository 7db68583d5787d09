/*
 * Turns the portal's group records into group objects and events for the context's group
 * listeners. An information record finds or creates its group, opens an update, replaces the role
 * table and sets member roles one by one; the end record closes the update and sweeps out members
 * that were not confirmed. A single membership record takes the short way, straight to
 * SetMemberRole. That method is where members come, go and change role, so the group's member
 * list, the role name kept at the user and the client user's own watch stay in step.
 */
#include "Game/Portal/Cli/PlCliGroup.h"

#include "Core/Platform/Common/Log.h"
#include "Game/Net/GcPortalBodies.h"
#include "Game/Portal/Cli/PlCliChannel.h"
#include "Game/Portal/Cli/PlCliContextInt.h"
#include "Game/Portal/Cli/PlCliUser.h"
#include "Services/Msg/MsgPackBuffer.h"

#include <cstring>
#include <string>
#include <string_view>

namespace PortalClient {

namespace {

// The holder tag of the watches the groups take.
constexpr const char* kGroupWatchTag = "PlCliGroup.cpp";

// What the client user watches of a group it is invited to or in.
constexpr uint32_t kClientGroupWatch = PORTAL_WATCH_MEMBERS | PORTAL_WATCH_RULES;

// A member entry whose watch this group took as the client user's.
constexpr uint32_t kGroupMemberClientWatch = 0x2;

// Relies on the numeric order of the status constants: both ends and everything between them count
// as online.
bool PlCliGroupStatusIsOnline(uint32_t status) {
    return status >= PORTAL_STATUS_AWAY && status <= PORTAL_STATUS_LOOKING_FOR_GROUP;
}

}  // namespace

// A channel can be known before its group is, so the context's channels are searched here; the
// first one naming this id is bound. A channel that comes later has to use SetChannel.
CGroup::CGroup(CContext* context, const Guid& id, const char16_t* name, uint32_t type)
    : TWatchedObject(context->WatchManager()), TGroup(id, name, type), m_context(context) {
    for (IChannel* channel = context->EnumChannels(nullptr); channel; channel = context->EnumChannels(channel)) {
        if (PlGuidEquals(channel->GetGroupId(), id)) {
            m_channel.Set(channel);
            break;
        }
    }
}

CGroup::~CGroup() {
    // Read before the members go: when the client user leaves, SetMemberRole takes back its watch,
    // and the flags could then be zero although the portal still holds the watch.
    const bool watched = GetWatchFlags() || !m_eventListWatches.empty();
    ClearAllMembers();
    // Asks for the first role each round because the previous one has just been removed. Listeners
    // are called before the removal, so the role they receive is still alive.
    while (CRole* role = m_roles.Next(nullptr)) {
        m_context->NotifyGroups([&](IGroupNotify* notify) { notify->OnGroupRoleRemoved(this, role); });
        m_roles.Remove(role);
    }
    // Listeners get a group that is already without members and roles, but its id, name and type
    // can still be read. The pointer must not be kept after the call.
    m_context->NotifyGroups([&](IGroupNotify* notify) { notify->OnGroupRemoved(this); });
    // Queued watches of a deleted group are dropped: tell the portal now
    // that nothing of it is watched any more.
    if (watched)
        m_context->Requests()->GroupSetWatch(int(m_type), m_id, 0, 0, nullptr);
}

// Ends each membership through SetMemberRole, so listeners see every departure and the users
// forget the group too. The round count is fixed at the start: with three members there are three
// rounds, even if a listener adds a fourth meanwhile.
void CGroup::ClearAllMembers() {
    // Bounded: each round takes one entry out.
    for (size_t rounds = m_members.size(); rounds && !m_members.empty(); --rounds)
        SetMemberRole(m_members.back().user, u"");
    // Entries can be left if a listener adds members during the rounds. They are dropped here
    // without a leave event.
    if (!m_members.empty()) {
        LogMsg(LOG_SEVERITY_ERROR, "Portal group: %u members are left at deletion", uint32_t(m_members.size()));
        m_members.clear();
    }
}

IChannel* CGroup::GetChannel() {
    IPortalObject* channel = m_channel.Get();
    return channel ? channel->AsChannel() : nullptr;
}

void CGroup::SetChannel(IChannel* channel) {
    m_channel.Set(channel);
}

// The role is read from the user, not from the member entry. With an invited user at 0 and a real
// member at 1, a real-only call starting at 0 answers the second and leaves *index at 2. The index
// is a plain position, so a membership change between calls can make the walk skip or repeat
// someone.
IUser* CGroup::NextMember(uint32_t* index, bool realOnly) {
    for (; *index < m_members.size(); ++*index) {
        CUser* user = m_members[*index].user;
        if (realOnly && !PortalCommon::PortalConstIsReal(user->GetGroupRole(this)))
            continue;
        ++*index;
        return user;
    }
    return nullptr;
}

IUser* CGroup::EnumMembers(uint32_t* index) {
    return NextMember(index, false);
}

IUser* CGroup::EnumRealMembers(uint32_t* index) {
    return NextMember(index, true);
}

// Ranks are looked up in the role table at each call, so a rank changed by ApplyRoles counts at
// once. A member whose role name is not in the table is passed over.
IUser* CGroup::GetLeader() {
    for (const Member& member : m_members) {
        IRole* role = FindRoleOfUser(member.user);
        if (role && role->IsLeader())
            return member.user;
    }
    return nullptr;
}

uint32_t CGroup::CountMembers() {
    uint32_t count = 0;
    // The loop has no step of its own because the enumeration advances index.
    for (uint32_t index = 0; EnumRealMembers(&index);)
        ++count;
    return count;
}

uint32_t CGroup::CountOnlineMembers() {
    uint32_t count = 0;
    uint32_t index = 0;
    while (IUser* user = EnumRealMembers(&index)) {
        if (PlCliGroupStatusIsOnline(user->GetStatus()))
            ++count;
    }
    return count;
}

// Answers false while the context has no client user, and also when that user is merely invited or
// has applied.
bool CGroup::IsJoined() {
    CUser* client = m_context->ClientUser();
    return client && PortalCommon::PortalConstIsReal(client->GetGroupRole(this));
}

// The user holds just a role name; the table turns it into the object. A name the table lacks
// gives null, so callers must check.
IRole* CGroup::FindRoleOfUser(IUser* user) {
    return user ? m_roles.Find(user->GetGroupRole(this)) : nullptr;
}

// The buffer is emptied first because the reasons are appended one after another. During an update
// with a watch still queued it reads "Update DNever DPendingWatch ".
bool CGroup::IsRemovable(char16_t* reasons, uint32_t chars) {
    if (reasons && chars)
        reasons[0] = 0;
    if (m_updateFlags & PortalCommon::PORTAL_UPDATE_UNDER_WAY)
        PortalCommon::PortalAppendReason(reasons, chars, u"Update ");
    PortalCommon::PortalAppendReason(reasons, chars, u"DNever ");
    if (HasPendingWatch())
        PortalCommon::PortalAppendReason(reasons, chars, u"DPendingWatch ");
    return false;
}

void CGroup::AddEventListWatch(uint32_t a, uint32_t count, const uint32_t* ids) {
    if (!count || !ids) {
        LogMsg(LOG_SEVERITY_ERROR, "Portal group: an event-list watch names no ids");
        return;
    }
    // Another watcher on ids that are already watched changes nothing for the portal, so the group
    // is queued for sending only when the call reports a change.
    if (AddEventListKeys(a, count, ids))
        MarkPendingWatch();
}

void CGroup::RemoveEventListWatch(uint32_t a, uint32_t count, const uint32_t* ids) {
    if (!count || !ids) {
        LogMsg(LOG_SEVERITY_ERROR, "Portal group: an event-list watch names no ids");
        return;
    }
    uint32_t refused = 0;
    // Ids that were not watched are counted and logged; they do not stop the others in the same
    // call from being removed.
    const bool removed = RemoveEventListKeys(a, count, ids, &refused);
    if (refused)
        LogMsg(LOG_SEVERITY_ERROR, "Portal group: %u event-list ids of list %u were not watched", refused, a);
    if (removed)
        MarkPendingWatch();
}

std::vector<PortalCommon::PortalEventListSpec> CGroup::GetEventListSpecs() {
    return PortalCommon::PortalEventListSpecs(m_eventListWatches);
}

void CGroup::RemoveMember(IUser* user) {
    for (const Member& member : m_members) {
        if (static_cast<IUser*>(member.user) == user) {
            // Passes the stored CUser, so the interface pointer needs no downcast. The return must
            // follow directly: the call removes an entry from m_members, which the loop is still
            // walking.
            SetMemberRole(member.user, u"");
            return;
        }
    }
}

// Three cases: a user not yet listed comes in, a listed user with role none leaves, and any other
// listed user changes role. The lists and the user's role are updated before the listeners run, so
// they can query the new state.
void CGroup::SetMemberRole(CUser* user, const char16_t* role) {
    const char16_t* newRole = role ? role : u"";
    const int32_t index = FindMemberIndex(user);
    if (index < 0) {
        // Ending a membership that does not exist is no error and raises no event.
        if (PortalCommon::PortalConstIsNone(newRole))
            return;
        const bool client = user->IsClient();
        // The flag records that this entry took the client user's watch, so that leaving gives
        // back exactly what joining took.
        m_members.push_back({user, client ? kGroupMemberClientWatch : 0});
        if (client)
            AddWatch(kClientGroupWatch, kGroupWatchTag);
        user->AddGroupMembership(this, newRole);
        if (PortalCommon::PortalConstIsInvited(newRole))
            m_context->NotifyGroups([&](IGroupNotify* notify) { notify->OnGroupMemberInvited(this, user); });
        else
            m_context->NotifyGroups([&](IGroupNotify* notify) { notify->OnGroupMemberJoined(this, user); });
        return;
    }
    if (PortalCommon::PortalConstIsNone(newRole)) {
        // The flags are copied out first because the entry is gone after the removal.
        const uint32_t flags = m_members[size_t(index)].flags;
        RemoveMemberAt(size_t(index));
        if (flags & kGroupMemberClientWatch)
            RemoveWatch(kClientGroupWatch, kGroupWatchTag);
        // The old role is kept as a string of its own, since the user no longer has it when the
        // listeners read it. They must copy it to keep it.
        const std::u16string oldRole = user->RemoveGroupMembership(this);
        m_context->NotifyGroups(
            [&](IGroupNotify* notify) { notify->OnGroupMemberLeft(this, user, oldRole.c_str()); });
        return;
    }
    // Any record naming the member confirms it. This comes before the comparison below, otherwise
    // a member with an unchanged role would keep its stale mark and be thrown out by EndUpdate.
    m_members[size_t(index)].flags &= ~PortalCommon::PORTAL_MEMBERSHIP_STALE;
    const std::u16string oldRole = user->SetGroupRole(this, newRole);
    if (oldRole == newRole)
        return;
    const char16_t* old = oldRole.c_str();
    // From "invited" to a real role is a join, from a real role to "invited" or "applied" is
    // pending, and anything else, such as one real role to another, is a role change.
    if (PortalCommon::PortalConstIsInvited(old) && PortalCommon::PortalConstIsReal(newRole))
        m_context->NotifyGroups([&](IGroupNotify* notify) { notify->OnGroupMemberJoined(this, user); });
    else if (PortalCommon::PortalConstIsReal(old) && PortalCommon::PortalConstIsPending(newRole))
        m_context->NotifyGroups([&](IGroupNotify* notify) { notify->OnGroupMemberPending(this, user, old); });
    else
        m_context->NotifyGroups([&](IGroupNotify* notify) { notify->OnGroupMemberRoleChanged(this, user, old); });
}

// The group counts as being updated even without refresh bits, and IsRemovable reports it until
// EndUpdate. In that case nobody is swept out at the end. Bits outside the mask are ignored.
void CGroup::BeginUpdate(uint32_t refresh) {
    m_updateFlags |= PortalCommon::PORTAL_UPDATE_UNDER_WAY;
    refresh &= PortalCommon::PORTAL_GROUP_REFRESH_MASK;
    if (!refresh)
        return;
    m_updateFlags |= PortalCommon::PORTAL_UPDATE_MEMBERS_STALE;
    if (refresh & GC_PORTAL_FRESH_MEMBERS)
        MarkMembersStale();
    // Sent before the new roles and members are applied, so listeners still find the old ones
    // here.
    m_context->NotifyGroups([&](IGroupNotify* notify) { notify->OnGroupRefresh(this, refresh); });
}

// With roles A and B in the table and B and C in the record, A is removed, B takes the new values
// and C is added. A count of zero removes every role.
void CGroup::ApplyRoles(const RoleRecord* roles, uint32_t count) {
    const auto named = [&](const char16_t* name) {
        for (uint32_t i = 0; i < count; ++i) {
            if (std::u16string_view(roles[i].name) == name)
                return true;
        }
        return false;
    };
    // Collected first and removed afterwards, because the walk needs the current role to find the
    // next one.
    std::vector<CRole*> gone;
    for (CRole* role = m_roles.Next(nullptr); role; role = m_roles.Next(role)) {
        if (!named(role->GetName()))
            gone.push_back(role);
    }
    for (CRole* role : gone) {
        m_context->NotifyGroups([&](IGroupNotify* notify) { notify->OnGroupRoleRemoved(this, role); });
        m_roles.Remove(role);
    }
    for (uint32_t i = 0; i < count; ++i) {
        const RoleRecord& record = roles[i];
        CRole* role = m_roles.Find(record.name);
        if (role) {
            role->Apply(record.rank, record.permissions);
            continue;
        }
        role = m_roles.Add(std::make_unique<CRole>(m_context, this, record.name));
        // The values are set before the listeners hear of the role, so they never see a new role
        // without its rank and permissions.
        role->Apply(record.rank, record.permissions);
        m_context->NotifyGroups([&](IGroupNotify* notify) { notify->OnGroupRoleAdded(this, role); });
    }
}

// If A, B and C were marked stale and the records since then named A and C, only B leaves here.
void CGroup::EndUpdate() {
    if (m_updateFlags & PortalCommon::PORTAL_UPDATE_MEMBERS_STALE) {
        for (CUser* user : StaleMembers())
            SetMemberRole(user, u"");
    }
    // Cleared after the sweep but before the last event: leave listeners still see an update under
    // way, while OnGroupMembersUpdated finds it finished.
    m_updateFlags &= ~(PortalCommon::PORTAL_UPDATE_UNDER_WAY | PortalCommon::PORTAL_UPDATE_MEMBERS_STALE);
    m_context->NotifyGroups([&](IGroupNotify* notify) { notify->OnGroupMembersUpdated(this); });
}

// ---- Records ----

namespace {

// The context's groups are the group side's own objects.
CGroup* PlCliGroupObject(IGroup* group) {
    return static_cast<CGroup*>(group);
}

// Name and type are used only when the group is created; a group already known keeps its own.
CGroup* PlCliGroupFindOrCreate(CContext* context, const Guid& id, const char16_t* name, uint32_t type) {
    if (IGroup* group = context->FindGroup(id))
        return PlCliGroupObject(group);
    auto created = std::make_unique<CGroup>(context, id, name, type);
    CGroup* group = created.get();
    context->AddGroup(std::move(created));
    // Comes after AddGroup, so a listener that looks the group up by id finds it.
    context->NotifyGroups([&](IGroupNotify* notify) { notify->OnGroupAdded(group); });
    return group;
}

// A user named by a record; null (with a Warning line) for the zero id.
CUser* PlCliGroupRecordUser(CContext* context, const uint8_t userId[16], const char16_t* userName) {
    const Guid id = PortalCommon::PortalRecordGuid(userId);
    if (PlGuidIsZero(id)) {
        LogMsg(LOG_SEVERITY_DEBUG, "Warning: portal group: a member without a user id is skipped");
        return nullptr;
    }
    const std::u16string name = PortalCommon::PortalRecordText(userName, GC_PORTAL_USER_NAME_CHARS);
    return context->FindOrCreateUser(id, name.c_str());
}

void PlCliGroupDrop(const char* what) {
    LogMsg(LOG_SEVERITY_DEBUG, "Warning: portal group: a %s record does not decode; it is dropped", what);
}

// The head of a group record and the bytes after it, which must be as many
// as the head says.
bool PlCliGroupHead(const uint8_t* data, uint32_t bytes, GcPortalGroupHead* head) {
    // The size test must come first: the subtraction below is unsigned and would wrap for a short
    // record. With 12 bytes after the head, head->bytes must be 12. The head is copied out, so
    // data needs no alignment.
    if (!data || bytes < sizeof(*head))
        return false;
    std::memcpy(head, data, sizeof(*head));
    return head->bytes == bytes - sizeof(*head);
}

// A count above zero needs its array, since the callers index it without further checks. Missing
// rules, or rules with no roles, are valid.
bool PlCliGroupInfoValid(const GcPortalGroupInfo& record) {
    if (record.groupType >= PortalCommon::PORTAL_GROUP_TYPES)
        return false;
    if (record.memberCount && !record.members)
        return false;
    const GcPortalGroupRules* rules = record.rules;
    return !rules || !rules->roleCount || rules->roles;
}

// The role records point into names, so the caller must keep names alive and unchanged while it
// uses them.
std::vector<CGroup::RoleRecord> PlCliGroupRoles(const GcPortalGroupRules& rules,
                                                std::vector<std::u16string>* names) {
    // Sized once before the loop: growing the vector later could move the strings and leave
    // earlier name pointers dangling.
    names->resize(rules.roleCount);
    std::vector<CGroup::RoleRecord> roles;
    for (uint32_t i = 0; i < rules.roleCount; ++i) {
        const GcPortalGroupRole& role = rules.roles[i];
        (*names)[i] = PortalCommon::PortalRecordText(role.name, GC_PORTAL_ROLE_CHARS);
        roles.push_back({(*names)[i].c_str(), role.rank, role.flags});
    }
    return roles;
}

void PlCliGroupOnInfo(CContext* context, const uint8_t* data, uint32_t bytes) {
    GcPortalGroupHead head;
    if (!PlCliGroupHead(data, bytes, &head) || !head.bytes)
        return PlCliGroupDrop("group information");
    const Guid id = PortalCommon::PortalRecordGuid(head.groupId);
    CMsgPackBuffer reader;
    const auto* record =
        static_cast<const GcPortalGroupInfo*>(reader.Unpack(g_gcPortalGroupInfoDef, data + sizeof(head), head.bytes));
    // All checks come before the group is looked up, so a bad record neither creates a group nor
    // opens an update.
    if (PlGuidIsZero(id) || !record || !PlCliGroupInfoValid(*record))
        return PlCliGroupDrop("group information");
    const std::u16string name = PortalCommon::PortalRecordText(record->groupName, GC_PORTAL_GROUP_NAME_CHARS);
    CGroup* group = PlCliGroupFindOrCreate(context, id, name.c_str(), record->groupType);
    // Must precede the members: marking them stale after they were set would make EndUpdate drop
    // those just confirmed.
    group->BeginUpdate(record->freshStart);
    // A record without rules leaves the role table as it is, while rules with zero roles empty it.
    // Roles go in before members, so a join listener can already resolve the new member's role.
    if (const GcPortalGroupRules* rules = record->rules) {
        std::vector<std::u16string> names;
        const std::vector<CGroup::RoleRecord> roles = PlCliGroupRoles(*rules, &names);
        group->ApplyRoles(roles.data(), uint32_t(roles.size()));
    }
    // Members without a user id are skipped and the rest still count. The update stays open
    // afterwards, until the end record arrives.
    for (uint32_t i = 0; i < record->memberCount; ++i) {
        const GcPortalGroupMember& member = record->members[i];
        CUser* user = PlCliGroupRecordUser(context, member.userId, member.userName);
        if (user)
            group->SetMemberRole(user, PortalCommon::PortalRecordText(member.role, GC_PORTAL_ROLE_CHARS).c_str());
    }
}

void PlCliGroupOnData(CContext* context, uint32_t code, const uint8_t* data, uint32_t bytes) {
    GcPortalGroupHead head;
    if (!PlCliGroupHead(data, bytes, &head))
        return PlCliGroupDrop(code == GC_PORTAL_EVENT_GROUP_APP_DATA ? "group data" : "event list");
    IGroup* group = context->FindGroup(PortalCommon::PortalRecordGuid(head.groupId));
    if (!group)
        return;
    // The body points into the record itself, so listeners must copy what they want to keep.
    // Unlike group information, an empty body is passed on.
    const uint8_t* body = data + sizeof(head);
    if (code == GC_PORTAL_EVENT_GROUP_APP_DATA)
        context->NotifyGroups([&](IGroupNotify* notify) { notify->OnGroupAppData(group, body, head.bytes); });
    else
        context->NotifyGroups([&](IGroupNotify* notify) { notify->OnGroupEventList(group, body, head.bytes); });
}

void PlCliGroupOnRoleData(CContext* context, const uint8_t* data, uint32_t bytes) {
    GcPortalRoleHead head;
    if (!data || bytes < sizeof(head))
        return PlCliGroupDrop("role data");
    std::memcpy(&head, data, sizeof(head));
    if (head.bytes != bytes - sizeof(head))
        return PlCliGroupDrop("role data");
    IGroup* group = context->FindGroup(PortalCommon::PortalRecordGuid(head.groupId));
    if (!group)
        return;
    const std::u16string name = PortalCommon::PortalRecordText(head.roleName, GC_PORTAL_ROLE_CHARS);
    IRole* role = group->FindRole(name.c_str());
    if (!role) {
        LogMsg(LOG_SEVERITY_DEBUG, "Warning: portal group: role data of a role the group lacks is dropped");
        return;
    }
    const uint8_t* body = data + sizeof(head);
    // Goes to the context's general listeners, not to the group listeners that receive group data
    // and event lists.
    context->Notify([&](IContextNotify* notify) { notify->OnRoleAppData(group, role, body, head.bytes); });
}

void PlCliGroupOnEnd(CContext* context, const uint8_t* data, uint32_t bytes) {
    GcPortalGroupHead head;
    if (!PlCliGroupHead(data, bytes, &head))
        return PlCliGroupDrop("group end");
    if (IGroup* group = context->FindGroup(PortalCommon::PortalRecordGuid(head.groupId)))
        PlCliGroupObject(group)->EndUpdate();
}

}  // namespace

// Membership records are not taken here: they carry no group head and go to PlCliGroupOnUserGroup
// instead.
void PlCliGroupOnRecord(CContext* context, uint32_t code, const uint8_t* data, uint32_t bytes) {
    switch (code) {
    case GC_PORTAL_EVENT_GROUP_INFO: return PlCliGroupOnInfo(context, data, bytes);
    case GC_PORTAL_EVENT_GROUP_APP_DATA:
    case GC_PORTAL_EVENT_GROUP_EVENT_LIST: return PlCliGroupOnData(context, code, data, bytes);
    case GC_PORTAL_EVENT_ROLE_APP_DATA: return PlCliGroupOnRoleData(context, data, bytes);
    case GC_PORTAL_EVENT_GROUP_END: return PlCliGroupOnEnd(context, data, bytes);
    default: LogMsg(LOG_SEVERITY_DEBUG, "Warning: portal group: record code %u is not a group record", code);
    }
}

// Changes one membership without opening an update, so no other member is marked stale or removed
// by it.
void PlCliGroupOnUserGroup(CContext* context, const uint8_t* data, uint32_t bytes) {
    CMsgPackBuffer reader;
    const auto* record =
        data && bytes ? static_cast<const GcPortalUserGroup*>(reader.Unpack(g_gcPortalUserGroupDef, data, bytes))
                      : nullptr;
    if (!record || record->groupType >= PortalCommon::PORTAL_GROUP_TYPES)
        return PlCliGroupDrop("group membership");
    const Guid groupId = PortalCommon::PortalRecordGuid(record->groupId);
    if (PlGuidIsZero(groupId))
        return PlCliGroupDrop("group membership");
    CUser* user = PlCliGroupRecordUser(context, record->userId, record->userName);
    if (!user)
        return;
    const std::u16string role = PortalCommon::PortalRecordText(record->role, GC_PORTAL_ROLE_CHARS);
    IGroup* found = context->FindGroup(groupId);
    // Leaving an unknown group is ignored; otherwise a group would be created merely to have
    // nobody in it.
    if (!found && PortalCommon::PortalConstIsNone(role.c_str()))
        return;
    CGroup* group = found ? PlCliGroupObject(found) : nullptr;
    if (!group) {
        const std::u16string name = PortalCommon::PortalRecordText(record->groupName, GC_PORTAL_GROUP_NAME_CHARS);
        group = PlCliGroupFindOrCreate(context, groupId, name.c_str(), record->groupType);
    }
    group->SetMemberRole(user, role.c_str());
}

// Sends the full current state, not the difference: the watch flags and one pair of list and mask
// for each spec. With no event lists watched, the pair count is zero.
void PlCliGroupSendWatch(IRequests* requests, IGroup* group) {
    if (!requests || !group) {
        LogMsg(LOG_SEVERITY_ERROR, "Portal group: a watch is sent without a group");
        return;
    }
    const std::vector<PortalCommon::PortalEventListSpec> specs = group->GetEventListSpecs();
    std::vector<PortalWatchPair> pairs;
    for (const PortalCommon::PortalEventListSpec& spec : specs)
        pairs.push_back({spec.a, spec.mask});
    requests->GroupSetWatch(int(group->GetGroupType()), group->GetId(), group->GetWatchFlags(), uint32_t(pairs.size()),
                            pairs.data());
}

}  // namespace PortalClient
