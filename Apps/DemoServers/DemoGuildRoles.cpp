/*
 * Reads and changes a guild's roles in memory. A role keeps its permission set as Base64 text, so
 * a check decodes that text, and a change decodes it, edits one bit and encodes it again. Each of
 * the four changes asks DemoGuildMayManage first, then checks names and ranks, and writes to the
 * guild after its last check: a refusal leaves the guild as it was and returns a result code with
 * the reason in *why. Members refer to their role by its name, so a rename or a removal has to
 * look at the member list as well.
 */
#include "Apps/DemoServers/DemoGuildRoles.h"

#include "Apps/DemoServers/DemoLog.h"
#include "Apps/DemoServers/DemoScripted.h"
#include "Services/Base64/Base64.h"

#include <algorithm>
#include <vector>

namespace {

// Rounds up to whole bytes: 7 ids give (7 + 7) / 8 = 1 byte.
constexpr unsigned kDemoGuildPermissionBytes = (DEMO_GUILD_PERMISSION_IDS + 7) / 8;

// The buffer is sized with room to spare from the text's length, then cut to the count
// Base64Decode returns, so the vector's size tells how many bits the text really held.
std::vector<uint8_t> DemoGuildPermissionBits(const std::string& text) {
    std::vector<uint8_t> bits(Base64DecodeSize(unsigned(text.size()) + 3) + 1, 0);
    bits.resize(Base64Decode(bits.data(), text.c_str(), unsigned(text.size()), unsigned(bits.size())));
    return bits;
}

// Takes the bits by value, so the padding does not touch the caller's vector. A short set grows to
// the full byte count, while a longer one keeps its extra bytes.
std::string DemoGuildPermissionsOf(std::vector<uint8_t> bits) {
    bits.resize(std::max<size_t>(bits.size(), kDemoGuildPermissionBytes), 0);
    return DemoGuildBase64(bits.data(), unsigned(bits.size()));
}

// The member may change the roles: his role holds Admin.
bool DemoGuildMayManage(const DemoGuild& guild, const Guid& userId, std::string* why) {
    // Null for a stranger and for a member whose role name matches no role; both are refused.
    const DemoGuildRole* role = DemoGuildRoleOf(guild, userId);
    if (role && DemoGuildRoleHas(*role, DEMO_GUILD_PERMISSION_ADMIN))
        return true;
    *why = "the member's role may not change the roles";
    return false;
}

// Control characters count as blank too, and so does an empty name, since all_of holds for an
// empty range.
bool DemoGuildIsBlankName(const std::u16string& name) {
    return std::all_of(name.begin(), name.end(), [](char16_t unit) { return unit <= u' '; });
}

uint64_t DemoGuildAddRole(DemoGuild* guild, uint8_t icon, const std::u16string& name, std::string* why) {
    if (DemoGuildIsBlankName(name) || guild->FindRole(name)) {
        *why = "a new role needs a new name";
        return DEMO_GUILD_RESULT_BAD_NAME;
    }
    if (guild->roles.size() >= DEMO_GUILD_ROLES_MAX) {
        *why = "the guild has " + std::to_string(DEMO_GUILD_ROLES_MAX) + " roles";
        return DEMO_GUILD_RESULT_FULL;
    }
    // The new role goes below the lowest tier: ranks 1, 2 and 3 give 4, and a guild without roles
    // would start at 1. The highest rank is searched for because ranks can have gaps and need not
    // follow the list's order.
    unsigned rank = 0;
    for (const DemoGuildRole& role : guild->roles)
        rank = std::max(rank, role.rank);
    DemoGuildRole role{DemoScriptedUtf8(name), rank + 1, 0, icon, DemoGuildPermissionsText({})};
    guild->roles.push_back(role);
    *why = "role " + DemoLogField(role.name) + " made, rank " + std::to_string(role.rank);
    return DEMO_GUILD_RESULT_SUCCESS;
}

}  // namespace

std::string DemoGuildPermissionsText(std::initializer_list<uint32_t> permissionIds) {
    std::vector<uint8_t> bits(kDemoGuildPermissionBytes, 0);
    for (uint32_t id : permissionIds) {
        // An id past the last byte is dropped without a word, which keeps the write inside the
        // vector.
        if (id / 8 < bits.size())
            bits[id / 8] |= uint8_t(1u << (id % 8));
    }
    return DemoGuildPermissionsOf(bits);
}

bool DemoGuildRoleHas(const DemoGuildRole& role, uint32_t permissionId) {
    const std::vector<uint8_t> bits = DemoGuildPermissionBits(role.permissions);
    // A text too short to reach the id's byte counts as not holding the permission. For id 3 the
    // test is byte 0 shifted right by 3.
    return permissionId / 8 < bits.size() && (bits[permissionId / 8] >> (permissionId % 8) & 1) != 0;
}

const DemoGuildRole* DemoGuildRoleOf(const DemoGuild& guild, const Guid& userId) {
    const DemoGuildMember* member = guild.FindMember(userId);
    return member ? guild.FindRole(member->role) : nullptr;
}

uint64_t DemoGuildSetRoleIcon(DemoGuild* guild, const Guid& userId, const std::u16string& roleName, uint8_t icon,
                              const std::u16string& newName, std::string* why) {
    if (!DemoGuildMayManage(*guild, userId, why))
        return DEMO_GUILD_RESULT_NO_RIGHT;
    // An empty role name means a new role, so this has to come before the lookup that would refuse
    // it.
    if (roleName.empty())
        return DemoGuildAddRole(guild, icon, newName, why);
    DemoGuildRole* role = guild->FindRole(roleName);
    if (!role) {
        *why = "no role " + DemoLogField(DemoScriptedUtf8(roleName));
        return DEMO_GUILD_RESULT_BAD_NAME;
    }
    // A blank new name means the role keeps its name. Finding the role itself is no clash, so the
    // icon can change while the same name is sent along.
    const DemoGuildRole* named = DemoGuildIsBlankName(newName) ? nullptr : guild->FindRole(newName);
    if (named && named != role) {
        *why = "the name " + DemoLogField(DemoScriptedUtf8(newName)) + " is another role's";
        return DEMO_GUILD_RESULT_NAME_TAKEN;
    }
    role->icon = icon;
    if (!DemoGuildIsBlankName(newName)) {
        const std::string name = DemoScriptedUtf8(newName);
        // The members are moved before the role is renamed, because the comparison needs the old
        // name. Otherwise they would name a role that no longer exists and lose their permissions.
        for (DemoGuildMember& member : guild->members) {
            if (member.role == role->name)
                member.role = name;
        }
        role->name = name;
    }
    *why = "role " + DemoLogField(role->name) + " icon " + std::to_string(icon);
    return DEMO_GUILD_RESULT_SUCCESS;
}

uint64_t DemoGuildSetPermission(DemoGuild* guild, const Guid& userId, const std::u16string& roleName,
                                uint32_t permissionId, bool enabled, std::string* why) {
    if (!DemoGuildMayManage(*guild, userId, why))
        return DEMO_GUILD_RESULT_NO_RIGHT;
    DemoGuildRole* role = guild->FindRole(roleName);
    // Ids 1 to 6 pass. Id 0 is refused although the byte has a bit for it.
    if (!role || permissionId == 0 || permissionId >= DEMO_GUILD_PERMISSION_IDS) {
        *why = role ? "no permission " + std::to_string(permissionId) : "no role " + DemoLogField(DemoScriptedUtf8(roleName));
        return DEMO_GUILD_RESULT_BAD_NAME;
    }
    std::vector<uint8_t> bits = DemoGuildPermissionBits(role->permissions);
    // Stored text may decode to fewer bytes than this id needs; growing it first keeps the index
    // below in range.
    bits.resize(std::max<size_t>(bits.size(), permissionId / 8 + 1), 0);
    const uint8_t bit = uint8_t(1u << (permissionId % 8));
    // Taking permission 3 from 0x7E clears 0x08 and leaves 0x76; giving it again restores 0x7E.
    bits[permissionId / 8] = enabled ? uint8_t(bits[permissionId / 8] | bit) : uint8_t(bits[permissionId / 8] & ~bit);
    role->permissions = DemoGuildPermissionsOf(bits);
    *why = "role " + DemoLogField(role->name) + " permission " + std::to_string(permissionId) +
           (enabled ? " given" : " taken") + ", permissions " + role->permissions;
    return DEMO_GUILD_RESULT_SUCCESS;
}

uint64_t DemoGuildSetMemberRole(DemoGuild* guild, const Guid& userId, const Guid& memberId,
                                const std::string& roleName, std::string* why) {
    if (!DemoGuildMayManage(*guild, userId, why))
        return DEMO_GUILD_RESULT_NO_RIGHT;
    const DemoGuildRole* role = guild->FindRole(roleName);
    const DemoGuildRole* was = DemoGuildRoleOf(*guild, memberId);
    if (!role || !was) {
        *why = role ? "no such member" : "no role " + DemoLogField(roleName);
        return role ? DEMO_GUILD_RESULT_NOT_MEMBER : DEMO_GUILD_RESULT_BAD_NAME;
    }
    // Counts the members whose role has rank 1, not the roles of that rank.
    const auto leaders = std::count_if(guild->members.begin(), guild->members.end(), [&](const DemoGuildMember& m) {
        const DemoGuildRole* own = guild->FindRole(m.role);
        return own && own->rank == 1;
    });
    // With one leader a move to rank 2 is refused, while a move to a role that also has rank 1
    // passes.
    if (was->rank == 1 && role->rank != 1 && leaders <= 1) {
        *why = "the guild keeps its last leader";
        return DEMO_GUILD_RESULT_NO_RIGHT;
    }
    for (DemoGuildMember& member : guild->members) {
        if (DemoGuidEqual(member.userId, memberId)) {
            member.role = role->name;
            *why = DemoLogField(member.userName) + " is " + DemoLogField(role->name) + " now";
        }
    }
    return DEMO_GUILD_RESULT_SUCCESS;
}

uint64_t DemoGuildSetRoleData(DemoGuild* guild, const Guid& userId, const std::string& roleName, unsigned rank,
                              const unsigned* flags, std::string* why) {
    if (!DemoGuildMayManage(*guild, userId, why))
        return DEMO_GUILD_RESULT_NO_RIGHT;
    // Searched by iterator and not with FindRole, because erase below needs the position.
    const auto found = std::find_if(guild->roles.begin(), guild->roles.end(),
                                    [&](const DemoGuildRole& each) { return each.name == roleName; });
    DemoGuildRole* role = found == guild->roles.end() ? nullptr : &*found;
    if (!role || role->rank == 1) {
        *why = role ? "the leading role keeps its data" : "no role " + DemoLogField(roleName);
        return role ? DEMO_GUILD_RESULT_NO_RIGHT : DEMO_GUILD_RESULT_BAD_NAME;
    }
    if (!rank && !flags) {
        const bool held = std::any_of(guild->members.begin(), guild->members.end(),
                                      [&](const DemoGuildMember& member) { return member.role == role->name; });
        // Erasing a held role would leave its members with a name that finds nothing.
        if (held) {
            *why = "members hold the role " + DemoLogField(roleName);
            return DEMO_GUILD_RESULT_NO_RIGHT;
        }
        *why = "role " + DemoLogField(roleName) + " cleared";
        guild->roles.erase(found);
        return DEMO_GUILD_RESULT_SUCCESS;
    }
    if (rank == 1) {
        *why = "one role leads";
        return DEMO_GUILD_RESULT_NO_RIGHT;
    }
    // Rank 0 keeps the old rank, so flags can be sent alone. A pointer to 0 is different from
    // null: it clears the flags.
    if (rank)
        role->rank = rank;
    if (flags)
        role->flags = *flags;
    *why = "role " + DemoLogField(roleName) + " rank " + std::to_string(role->rank) + " flags " +
           std::to_string(role->flags);
    return DEMO_GUILD_RESULT_SUCCESS;
}
