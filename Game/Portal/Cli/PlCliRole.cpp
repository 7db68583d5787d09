/*
 * Implements a group's named roles and the table that owns them. Changes run in two separate
 * directions: SetRank and SetRoleData only send a request, while Apply stores the values of a
 * group record and raises the events. A role's own rank therefore stays as it was after a request
 * until Apply is called.
 */
#include "Game/Portal/Cli/PlCliRole.h"

#include "Game/Portal/Cli/PlCliContextInt.h"
#include "Game/Portal/Cli/PlCliGroup.h"

#include <algorithm>
#include <string_view>

namespace PortalClient {

namespace {

// Flags of a role-data request that changes the role's rank or data.
constexpr uint32_t kRoleDataFlags = 256;

}  // namespace

CRole::CRole(CContext* context, IGroup* group, const char16_t* name)
    : TRole(name, context->NextSerial()), m_context(context), m_group(group) {}

bool CRole::Outranks(IRole* other) {
    if (!other || other->GetGroup() != m_group)
        return false;
    // The leader test also decides equal ranks: for two roles of rank 1 the comparison fails, yet
    // the answer is true.
    return m_rank < other->GetRank() || HasLeaderRank();
}

bool CRole::CanHold(uint32_t permissions) {
    return !(HasLeaderRank() && (permissions & PortalCommon::PORTAL_ROLE_LEADER_FORBIDDEN));
}

uint32_t CRole::ClearRoleData() {
    return SetRoleData(kRoleDataFlags, u"", 0);
}

uint32_t CRole::SetRoleData(uint32_t flags, const char16_t* text, uint32_t value) {
    // The id is taken before sending, so the caller can match the later result to this request.
    const uint32_t requestId = m_context->NextRequestId();
    m_context->Requests()->GroupRoleSetData(requestId, m_group->GetId(), m_name.c_str(), text ? text : u"", value,
                                            flags);
    return requestId;
}

uint32_t CRole::SetRank(uint32_t rank) {
    if (rank == m_rank)
        return 0;
    return SetRoleData(kRoleDataFlags, u"", rank);
}

void CRole::Apply(uint32_t rank, uint32_t permissions) {
    permissions &= PortalCommon::PORTAL_ROLE_PERMISSION_MASK;
    const uint32_t oldRank = m_rank;
    const uint32_t oldPermissions = m_permissions;
    m_rank = rank;
    m_permissions = permissions;
    // The first Apply only fills in the role and raises nothing, since there is no earlier state
    // to compare with. Both fields are stored before any event, so listeners read the new values
    // and receive the old one as an argument; a permission change is announced before a rank
    // change.
    const bool applied = m_flags & PortalCommon::ROLE_FLAG_APPLIED;
    m_flags |= PortalCommon::ROLE_FLAG_APPLIED;
    if (!applied)
        return;
    if (oldPermissions != permissions) {
        m_context->Notify(
            [&](IContextNotify* notify) { notify->OnRolePermissionsChanged(m_group, this, oldPermissions); });
    }
    if (oldRank != rank)
        m_context->Notify([&](IContextNotify* notify) { notify->OnRoleRankChanged(m_group, this, oldRank); });
}

CRole* CRoleTable::Find(const char16_t* name) const {
    // A null name is looked up as the empty string.
    const std::u16string_view wanted = name ? name : u"";
    for (const std::unique_ptr<CRole>& role : m_roles) {
        if (wanted == role->GetName())
            return role.get();
    }
    return nullptr;
}

CRole* CRoleTable::Next(const IRole* prev) const {
    auto at = m_roles.begin();
    if (prev) {
        at = std::find_if(m_roles.begin(), m_roles.end(),
                          [prev](const std::unique_ptr<CRole>& role) { return role.get() == prev; });
        // A prev that is no longer in the table ends the walk, so fetch the next role before
        // removing the current one.
        if (at == m_roles.end())
            return nullptr;
        ++at;
    }
    return at == m_roles.end() ? nullptr : at->get();
}

CRole* CRoleTable::Add(std::unique_ptr<CRole> role) {
    // A refused role is destroyed on return, because the table was already given ownership.
    if (!role || Find(role->GetName()))
        return nullptr;
    m_roles.push_back(std::move(role));
    return m_roles.back().get();
}

void CRoleTable::Remove(CRole* role) {
    // Destroys the role, so the caller's pointer is dead afterwards. A pointer the table does not
    // hold changes nothing.
    std::erase_if(m_roles, [role](const std::unique_ptr<CRole>& held) { return held.get() == role; });
}

}  // namespace PortalClient
