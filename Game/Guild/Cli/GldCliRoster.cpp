/*
 * Decides what the client user may do to a guild's roles and carries out the changes over two
 * channels. Rank order, deletion and the permission kinds with a portal flag go to the portal
 * role; names, icons and the other kinds go out as messages through the context's sender. CRole's
 * edit methods do not repeat the permission checks, so a caller asks CanEdit or
 * CanChangePermission itself. CRoster owns the CRole wrappers, keyed by portal role pointer.
 */
#include "Game/Guild/Cli/GldCliRoster.h"

#include "Game/Content/ContentContext.h"
#include "Game/Guild/Cli/GldCliContextInt.h"
#include "Game/Guild/Cli/GldCliGuild.h"
#include "Game/Guild/GldPack.h"
#include "Game/Portal/Cli/PlCliRole.h"
#include "Services/Msg/MsgPackBuffer.h"

#include "Core/Common/Assert.h"
#include "Core/Platform/Common/Log.h"

#include <algorithm>
#include <vector>

namespace GuildClient {

using GuildCommon::GUILD_PERMISSION_KICK;
using GuildCommon::GUILD_PERMISSION_MANAGE_ROLES;
using GuildCommon::GUILD_PORTAL_FLAG_NONE;
using GuildCommon::GldPortalFlagOfPermission;

namespace {

const Content::IGuildPermissionDef* GldFindPermissionDef(uint32_t dataId) {
    const Content::CContext* content = CnContextGet();
    return content ? content->GetGuildPermission(dataId) : nullptr;
}

}  // namespace

// --- Role ------------------------------------------------------------------

const char16_t* CRole::GetName() const {
    return m_portalRole ? m_portalRole->GetName() : u"";
}

// CanEdit and CanChangePermission both start here. A non-null result also proves that m_portalRole
// is set, which they rely on when they dereference it. The cast assumes that the context's player
// role is a CRole.
const CRole* CRole::EditorRole() const {
    const auto* editor = static_cast<const CRole*>(m_guild->GetContext()->GetPlayerRole());
    if (!editor || !editor->m_portalRole || !m_portalRole)
        return nullptr;
    if (!editor->m_portalRole->Outranks(m_portalRole) || !m_portalRole->IsRealOrLeader())
        return nullptr;
    return editor;
}

bool CRole::CanEdit() const {
    const CRole* editor = EditorRole();
    // EditorRole also lets a leading role through; IsReal narrows this, so a role that passed
    // merely by leading cannot be edited.
    return editor && m_portalRole->IsReal() && editor->HasPermission(GUILD_PERMISSION_MANAGE_ROLES);
}

bool CRole::CanChangePermission(uint32_t kind) const {
    const CRole* editor = EditorRole();
    if (!editor)
        return false;
    const uint32_t flag = GldPortalFlagOfPermission(kind);
    if (flag != GUILD_PORTAL_FLAG_NONE && !m_portalRole->CanHold(flag))
        return false;
    if (!editor->HasPermission(GUILD_PERMISSION_MANAGE_ROLES))
        return false;
    // Editors can change just the kinds their own role holds. Kicking is the exception: managing
    // roles is enough for it.
    return kind == GUILD_PERMISSION_KICK || editor->HasPermission(kind);
}

bool CRole::HasPermission(uint32_t kind) const {
    ASSERTMSG(m_portalRole, "m_portalRole");
    if (!m_portalRole)
        return false;
    const uint32_t flag = GldPortalFlagOfPermission(kind);
    if (flag != GUILD_PORTAL_FLAG_NONE)
        return m_portalRole->HasPermission(flag);
    // These kinds have no portal flag. A set bit's number is the data id of a permission
    // definition, and one definition of the wanted kind is enough; two bytes of bits cover ids 0
    // to 15. Without a content context no definition is found and the answer is no.
    const std::vector<uint8_t>& bits = GetPermissionBits();
    for (uint32_t dataId = 0; dataId < bits.size() * 8; ++dataId) {
        if (!HasPermissionBit(dataId))
            continue;
        const Content::IGuildPermissionDef* def = GldFindPermissionDef(dataId);
        if (def && def->GetPermission() == kind)
            return true;
    }
    return false;
}

void CRole::Delete() {
    if (!m_portalRole)
        return;
    m_portalRole->ClearRoleData();
    // This role is left out, so the ranks behind it close up: with 2, 3 and 4 in use, deleting 3
    // turns 4 into 3. The wrapper stays in the roster until RemoveRole.
    Renumber(true, 0, false);
}

void CRole::SetNameAndIcon(const char16_t* name, uint32_t icon) {
    m_guild->GetContext()->Sender()->SendRoleNameAndIcon(icon, name, GetName());
}

void CRole::SetPermission(uint32_t permissionDefId, bool enabled) {
    const Content::IGuildPermissionDef* def = GldFindPermissionDef(permissionDefId);
    if (!def || !m_portalRole)
        return;
    const uint32_t flag = GldPortalFlagOfPermission(def->GetPermission());
    if (flag == GUILD_PORTAL_FLAG_NONE) {
        m_guild->GetContext()->Sender()->SendPermission(enabled, permissionDefId, GetName());
        return;
    }
    // The whole mask is written back, so the present flags are read first and one is changed: with
    // flags 5, switching flag 2 on gives 7, and switching it off again gives 5.
    const uint32_t flags = m_portalRole->GetPermissions();
    m_portalRole->SetRoleData(enabled ? flags | flag : flags & ~flag, nullptr, 0);
}

void CRole::SetOrder(uint32_t position, bool insert) {
    Renumber(false, position, insert);
}

// Ranks are packed from 2 up (1 leads): equal keys share a rank.
void CRole::Renumber(bool leaveOutSelf, uint32_t position, bool insert) {
    PortalClient::IGroup* group = m_portalRole ? m_portalRole->GetGroup() : nullptr;
    if (!group)
        return;
    struct Keyed {
        PortalClient::IRole* role;
        uint64_t key;
    };
    std::vector<Keyed> roles;
    for (PortalClient::IRole* role = group->EnumRoles(nullptr); role; role = group->EnumRoles(role)) {
        if (role->IsPending() || role->IsLeader() || (leaveOutSelf && role == m_portalRole))
            continue;
        uint64_t key = role->GetRank();
        // This role takes the wanted position. With insert, roles at or behind it move back by
        // one; without, it shares the rank. From A2, B3, C4, moving C to 3 gives A2, C3, B4 with
        // insert, and A2, B3, C3 without.
        if (!leaveOutSelf && role == m_portalRole)
            key = position;
        else if (insert && key >= position)
            ++key;
        roles.push_back({role, key});
    }
    std::stable_sort(roles.begin(), roles.end(), [](const Keyed& a, const Keyed& b) { return a.key < b.key; });
    // From here only the order and equality of the keys count, so gaps vanish: keys 2, 5, 5, 9
    // become ranks 2, 3, 3, 4.
    uint32_t rank = 1;
    uint64_t previous = 0;
    for (const Keyed& keyed : roles) {
        if (keyed.key != previous)
            ++rank;
        previous = keyed.key;
        keyed.role->SetRank(rank);
    }
}

// --- Roster ----------------------------------------------------------------

bool CRoster::CanCreateRoles() const {
    return m_guild->GetContext()->HasPermission(GUILD_PERMISSION_MANAGE_ROLES);
}

void CRoster::CreateRole(const char16_t* name, uint32_t icon) {
    ASSERTMSG(CanCreateRoles(), "CanCreateRoles()");
    if (!CanCreateRoles())
        return;
    m_guild->GetContext()->Sender()->SendRoleNameAndIcon(icon, name, nullptr);
}

CRole* CRoster::Find(const PortalClient::IRole* portalRole) const {
    const auto found = m_roles.find(portalRole);
    return found == m_roles.end() ? nullptr : found->second.get();
}

bool CRoster::AddRole(PortalClient::IRole* portalRole) {
    ASSERTMSG(portalRole, "role");
    if (!portalRole || m_roles.count(portalRole))
        return false;
    if (portalRole->GetGroup() != m_guild->GetGroup())
        return false;
    m_roles.emplace(portalRole, std::make_unique<CRole>(m_guild, portalRole));
    return true;
}

void CRoster::RemoveRole(PortalClient::IRole* portalRole) {
    // Destroys the wrapper, so pointers to it from Find or FindRole become invalid; a role not
    // held is ignored.
    m_roles.erase(portalRole);
}

uint32_t CRoster::ApplyAppData(PortalClient::IRole* portalRole, const uint8_t* bytes, uint32_t count) {
    CRole* role = Find(portalRole);
    if (!role)
        return 0;
    CMsgPackBuffer buffer;
    GuildCommon::AppDataEntryUnindexed entry;
    if (!GuildCommon::GldUnpackUnindexedEntry(&buffer, bytes, count, &entry))
        return 0;
    return role->ApplyAppData(entry.key, entry.value);
}

}  // namespace GuildClient
