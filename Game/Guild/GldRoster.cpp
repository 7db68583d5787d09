/*
 * Answers fixed lookups for role defaults and permission kinds, and keeps the part of a role that
 * arrives as pairs of key and text. ApplyAppData stores such a pair and returns a mask saying
 * whether it changed the role. For permissions it keeps the text beside the bytes decoded from it,
 * and HasPermissionBit reads only those bytes.
 */
#include "Game/Guild/GldRoster.h"

#include "Game/Guild/GldCommon.h"
#include "Services/Base64/Base64.h"

#include "Core/Common/Assert.h"

#include <cstring>

namespace GuildCommon {

namespace {

struct RoleDefault {
    const char* portalName;
    uint32_t textId;
};

// Indexed by the ROLE_DEFAULT_ values, so the rows must stay in the order of that enum.
const RoleDefault s_roleDefaults[ROLE_DEFAULTS] = {
    {"leader", 130853},
    {"officer", 130854},
    {"member", 130855},
};

}  // namespace

uint32_t GldGetRoleDefaultTextId(uint32_t roleDefault) {
    ASSERTMSG(roleDefault < ROLE_DEFAULTS, "roleDefault < ROLE_DEFAULTS");
    return roleDefault < ROLE_DEFAULTS ? s_roleDefaults[roleDefault].textId : 0;
}

const char* GldGetRoleDefaultName(uint32_t roleDefault) {
    ASSERTMSG(roleDefault < ROLE_DEFAULTS, "roleDefault < ROLE_DEFAULTS");
    return roleDefault < ROLE_DEFAULTS ? s_roleDefaults[roleDefault].portalName : "";
}

uint32_t GldPortalFlagOfPermission(uint32_t kind) {
    switch (kind) {
        case GUILD_PERMISSION_INVITE:
            return GUILD_PORTAL_FLAG_INVITE;
        case GUILD_PERMISSION_MANAGE_ROLES:
            return GUILD_PORTAL_FLAG_MANAGE_ROLES;
        case GUILD_PERMISSION_KICK:
            return GUILD_PORTAL_FLAG_KICK;
        default:
            return GUILD_PORTAL_FLAG_NONE;
    }
}

bool CRole::HasPermissionBit(uint32_t dataId) const {
    // Bits count from the low end of each byte: id 13 is byte 1, mask 1 << 5 = 32. An id past the
    // decoded bytes reads as not granted.
    const uint32_t byte = dataId / 8;
    return byte < m_permissionBits.size() && (m_permissionBits[byte] & (1u << (dataId % 8))) != 0;
}

uint32_t CRole::ApplyAppData(uint32_t key, const char* value) {
    if (key >= sizeof(unsigned) * 8)
        return 0;
    const char* text = value ? value : "";
    switch (key) {
        case ROLE_APP_DATA_KEY_ICON: {
            const uint32_t icon = GldParseUnsigned(text);
            if (icon == m_icon)
                return 0;
            m_icon = icon;
            return 1u << key;
        }
        case ROLE_APP_DATA_KEY_PERMISSIONS: {
            // The text is compared, not the bytes, so repeating an entry skips the decode and
            // reports no change.
            if (m_permissionsText == text)
                return 0;
            m_permissionsText = text;
            const unsigned chars = unsigned(std::strlen(text));
            m_permissionBits.assign(Base64DecodeSize(chars), 0);
            const unsigned decoded = m_permissionBits.empty() ? 0
                                     : Base64Decode(m_permissionBits.data(), text, chars,
                                                    unsigned(m_permissionBits.size()));
            // Cut to the decoded count, so the size check in HasPermissionBit covers real data
            // only.
            m_permissionBits.resize(decoded);
            return 1u << key;
        }
        default:
            return 0;
    }
}

}  // namespace GuildCommon
