#pragma once
// The demo guilds' roles (docs/demo-servers.md, "Guild roles"): the
// permissions of the demo content by data id, held as a role's permission
// bits (bit n the permission of data id n, the Base64 of its app data),
// and the changes a member whose role holds the Admin permission makes:
//
// - a role's icon and name (171 {0, byte icon, new name, role name}): the
//   role named gets the icon and, when the new name is another free one,
//   that name (its members keep it); no role named makes a new role of
//   the new name with the next rank (DEMO_GUILD_ROLES_MAX at most).
// - a permission (172 {0, byte enabled, permission id, role name}): the
//   role's bit of the permission given or taken; a permission the content
//   does not have is refused.
// - a member's rank (the portal's Group/SetRole with a role of the
//   guild): the member takes that role; the last member of the leading
//   rank keeps it.
//
// - a role's data (the portal's Group/SetRoleData): a rank of 2 or more
//   moves the role to that tier, flags replace the role's portal flags;
//   neither clears the role, which goes when no member holds it. The
//   leading role keeps its data.
//
// Neither game request carries a request id: the game server answers
// nothing (DemoGuildMsg.h), the roles' new data reach the client through
// the portal.

#include "Apps/DemoServers/DemoGuild.h"

#include <cstdint>
#include <string>

enum : uint32_t {
    DEMO_GUILD_PERMISSION_ADMIN = 1,
    DEMO_GUILD_PERMISSION_DEPOSIT = 2,
    DEMO_GUILD_PERMISSION_QUEUE = 3,
    DEMO_GUILD_PERMISSION_BOOST = 4,
    DEMO_GUILD_PERMISSION_MOTD = 5,
    DEMO_GUILD_PERMISSION_ACTIVATE = 6,
    DEMO_GUILD_PERMISSION_IDS = 7,
};

// The Base64 permissions text of permission data ids.
std::string DemoGuildPermissionsText(std::initializer_list<uint32_t> permissionIds);
// Whether the role holds the permission of the data id.
bool DemoGuildRoleHas(const DemoGuildRole& role, uint32_t permissionId);
// The member's role in the guild, null for none.
const DemoGuildRole* DemoGuildRoleOf(const DemoGuild& guild, const Guid& userId);

// The changes on the guild under its lock; *why tells the result.
uint64_t DemoGuildSetRoleIcon(DemoGuild* guild, const Guid& userId, const std::u16string& roleName, uint8_t icon,
                              const std::u16string& newName, std::string* why);
uint64_t DemoGuildSetPermission(DemoGuild* guild, const Guid& userId, const std::u16string& roleName,
                                uint32_t permissionId, bool enabled, std::string* why);
uint64_t DemoGuildSetMemberRole(DemoGuild* guild, const Guid& userId, const Guid& memberId,
                                const std::string& roleName, std::string* why);
// flags: null keeps the role's flags.
uint64_t DemoGuildSetRoleData(DemoGuild* guild, const Guid& userId, const std::string& roleName, unsigned rank,
                              const unsigned* flags, std::string* why);
