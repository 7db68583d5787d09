#pragma once
// The game data of a guild role shared by the client and the server side:
// the role defaults of a new guild, the permission kinds and which of them
// are flags of the portal role, and a role's icon and permission bits (its
// app data).

#include <cstdint>
#include <string>
#include <vector>

namespace GuildCommon {

// The three roles of a new guild.
enum : uint32_t {
    ROLE_DEFAULT_LEADER = 0,
    ROLE_DEFAULT_OFFICER = 1,
    ROLE_DEFAULT_MEMBER = 2,
    ROLE_DEFAULTS = 3,
};

// Permission kinds (a guild permission definition's permission) the client
// checks itself; the others belong to the content data.
enum EGuildPermissionKind : uint32_t {
    GUILD_PERMISSION_INVITE = 0,            // a portal role flag
    GUILD_PERMISSION_BOOST_UPGRADES = 9,
    GUILD_PERMISSION_QUEUE_UPGRADES = 11,
    GUILD_PERMISSION_SET_MOTD = 12,
    GUILD_PERMISSION_MANAGE_ROLES = 13,     // a portal role flag
    GUILD_PERMISSION_KICK = 15,             // a portal role flag
    GUILD_PERMISSION_ACTIVATE_TECH = 16,
};

// Portal role flags of permission kinds 0, 13 and 15.
enum : uint32_t {
    GUILD_PORTAL_FLAG_INVITE = 1,
    GUILD_PORTAL_FLAG_MANAGE_ROLES = 4,
    GUILD_PORTAL_FLAG_KICK = 16,
    GUILD_PORTAL_FLAG_NONE = 256,
};

// The display text of a role default (the name given to that role of a new
// guild); 0 for an index out of range.
uint32_t GldGetRoleDefaultTextId(uint32_t roleDefault);
// The portal role name of a role default ("leader", "officer", "member").
const char* GldGetRoleDefaultName(uint32_t roleDefault);
// The portal role flag of a permission kind, GUILD_PORTAL_FLAG_NONE for a
// kind kept in the role's app data.
uint32_t GldPortalFlagOfPermission(uint32_t kind);

class CRole {
public:
    uint32_t GetIconNumber() const { return m_icon; }
    const std::string& GetPermissionsText() const { return m_permissionsText; }
    // Bit n: the permission of definition data id n.
    bool HasPermissionBit(uint32_t dataId) const;
    const std::vector<uint8_t>& GetPermissionBits() const { return m_permissionBits; }

    // Applies a role app-data entry; the mask has bit `key` set when the
    // entry changed the role (bit 0 the icon, bit 1 the permissions). Keys
    // of 32 and more change nothing.
    uint32_t ApplyAppData(uint32_t key, const char* value);

private:
    uint32_t m_icon = 0;
    std::vector<uint8_t> m_permissionBits;
    std::string m_permissionsText;
};

}  // namespace GuildCommon
