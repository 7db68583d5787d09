// The rules the ranks page's parts share: tiers and their colours, where a
// dragged rank goes, the cut of a rank's name, and the lookups of the
// controlled character's guild, its ranks and the client user's own rank.

#include "Core/Basics/Str.h"
#include "Game/Guild/Cli/GldCliContext.h"
#include "Game/Portal/Cli/PlCliGroup.h"
#include "Game/Portal/Cli/PlCliRole.h"
#include "Game/Ui/Widgets/GuildRanks/GuildRanksInt.h"

namespace Ui::GuildRanks {

namespace {

// Tiers 1 to 10; tier 1 and any other are white.
constexpr uint32_t RANKS_TIER_COLORS[] = {0xFFFFFFFF, 0xFF4D275E, 0xFF22641E, 0xFF5E1616, 0xFF454C8C,
                                          0xFF63827F, 0xFF523F26, 0xFFBC609A, 0xFF667817, 0xFF202020};
constexpr uint32_t RANKS_TIER_COLOR_COUNT = sizeof(RANKS_TIER_COLORS) / sizeof(RANKS_TIER_COLORS[0]);

}  // namespace

uint32_t GuildRanksDropZone(float v, float height) {
    if (v < RANKS_BLOCK_EDGE)
        return RANKS_DROP_ZONE_BELOW;
    if (v > height - RANKS_BLOCK_EDGE)
        return RANKS_DROP_ZONE_ABOVE;
    return RANKS_DROP_ZONE_INTO;
}

// Not above the player's own tier; into the leader tier or the player's
// own only as a new tier below it.
bool GuildRanksDropAllowed(uint32_t ownTier, uint32_t blockTier, uint32_t zone) {
    if (ownTier > blockTier || zone >= RANKS_DROP_ZONE_NONE)
        return false;
    if (blockTier == 1 || blockTier == ownTier)
        return zone == RANKS_DROP_ZONE_BELOW;
    return true;
}

RanksMove GuildRanksMoveOf(uint32_t zone, uint32_t blockTier) {
    switch (zone) {
    case RANKS_DROP_ZONE_BELOW: return {blockTier + 1, true};
    case RANKS_DROP_ZONE_ABOVE: return {blockTier, true};
    default: return {blockTier, false};
    }
}

uint32_t GuildRanksTierColor(uint32_t tier) {
    return tier >= 1 && tier <= RANKS_TIER_COLOR_COUNT ? RANKS_TIER_COLORS[tier - 1] : RANKS_TIER_COLORS[0];
}

// Whole characters while they fit: a pair whose second unit would be the
// sixteenth is left out.
void GuildRanksCutName(const char16_t* name, char16_t out[RANKS_NAME_MAX_UNITS + 1]) {
    uint32_t used = 0;
    while (name && name[used]) {
        char32_t character = 0;
        const unsigned units = StrUtf16DecodeChar(name + used, RANKS_NAME_MAX_UNITS + 1 - used, &character);
        if (!units || used + units > RANKS_NAME_MAX_UNITS)
            break;
        for (unsigned i = 0; i < units; ++i)
            out[used + i] = name[used + i];
        used += units;
    }
    out[used] = 0;
}

GuildClient::IGuild* GuildRanksGuild() {
    const GuildClient::IContext* guilds = GldCliContextGet();
    return guilds ? guilds->GetControlledGuild() : nullptr;
}

GuildClient::IRole* GuildRanksFindRole(GuildClient::IGuild* guild, const PortalClient::IRole* role) {
    const GuildClient::IRoster* roster = guild && role ? guild->GetRoster() : nullptr;
    return roster ? roster->FindRole(role) : nullptr;
}

bool GuildRanksIsClientUser(const PortalClient::IUser* user) {
    PortalClient::IContext* portal = PlCliContextGet();
    return user && portal && user == portal->GetClientUser();
}

PortalClient::IRole* GuildRanksOwnRole(PortalClient::IGroup* group) {
    PortalClient::IContext* portal = PlCliContextGet();
    PortalClient::IUser* user = portal ? portal->GetClientUser() : nullptr;
    return group && user ? group->FindRoleOfUser(user) : nullptr;
}

uint32_t GuildRanksTierOf(PortalClient::IRole* role) {
    return role ? role->GetRank() : 0;
}

bool GuildRanksGroupHasRole(PortalClient::IGroup* group, const void* role) {
    if (!group || !role)
        return false;
    for (PortalClient::IRole* each = group->EnumRoles(nullptr); each; each = group->EnumRoles(each)) {
        if (each == role)
            return true;
    }
    return false;
}

uint32_t GuildRanksCountMembers(PortalClient::IGroup* group, PortalClient::IRole* role) {
    if (!group || !role)
        return 0;
    uint32_t count = 0;
    uint32_t index = 0;
    while (PortalClient::IUser* user = group->EnumMembers(&index)) {
        if (group->FindRoleOfUser(user) == role)
            ++count;
    }
    return count;
}

}  // namespace Ui::GuildRanks
