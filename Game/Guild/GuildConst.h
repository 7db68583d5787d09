#pragma once
// The guild's fixed numbers, and the time and cost of boosting an upgrade
// that is being built.

#include <cstdint>

namespace Content {
class IGuildUpgradeDef;
}

namespace GuildConst {

enum : uint32_t {
    // Bag slot indexes of a vault are 0 .. BANK_BAG_SLOTS - 1.
    BANK_BAG_SLOTS                 = 20,
    BANK_BAG_NOTE_MAX_LENGTH       = 75,
    // A vault event's type is below this.
    GUILD_INFLUENCE_ACTIVITY_TYPES = 10,
    // The most coins a character's inventory holds after a withdrawal.
    INVENTORY_COINS_MAX            = 1000000000,
    // The only currency and item location the vault trades with.
    BANK_CURRENCY_TYPE_COINS       = 3,
    BANK_LOCATION_TYPE_INVENTORY   = 3,
    // Upgrades that may wait in the build queue.
    UPGRADE_QUEUE_MAX              = 10,
    // Research categories 0 .. RESEARCH_CATEGORIES - 1; the index of a
    // category is the category itself.
    RESEARCH_CATEGORIES            = 4,
};

// Role permission kinds the guild's own checks use.
enum : uint32_t {
    PERMISSION_KIND_BOOST_UPGRADE  = 9,
    PERMISSION_KIND_QUEUE_UPGRADE  = 11,
    PERMISSION_KIND_SET_MOTD       = 12,
    PERMISSION_KIND_MANAGE_ROLES   = 13,
    PERMISSION_KIND_ACTIVATE_TECH  = 16,
};

}  // namespace GuildConst

// The upgrade's build time in whole seconds, rounded half away from zero.
uint32_t GuildConstGetBuildSeconds(const Content::IGuildUpgradeDef* upgradeDef);
// The seconds a boost takes off: the smaller of the remaining whole
// seconds and a quarter of the build seconds.
uint32_t GuildConstGetBoostSeconds(const Content::IGuildUpgradeDef* upgradeDef, uint32_t remainingMs);
// The influence a boost costs: cost x 10 x boost seconds / build seconds,
// rounded. 0 for an upgrade that takes no time; a cost past what the
// rounding accepts is reported and answered as 0.
uint32_t GuildConstGetBoostCost(const Content::IGuildUpgradeDef* upgradeDef, uint32_t remainingMs);
