#pragma once
// The demo guilds' economy (docs/demo-servers.md, "Guild influence"): the
// demo content's guild upgrades, boosts and consumables as the game server
// knows them (the same ids, costs and build times as
// Apps/ContentPack/Demo/Demo.txt), the world guild's tech inventory and
// build queue, and the member's influence requests on the game channel:
//
// - queue (166 {request, u16 upgrade}): a known upgrade whose research
//   level and prerequisites the guild has, which it can afford and for
//   which the queue has room; the cost leaves the influence, the upgrade
//   joins the queue (being built at once when the queue was empty, else
//   waiting) and the upgrades list gains action 0 with the cost spent.
// - speed-up (180 {request, byte queue item}): the item being built loses
//   the smaller of its remaining seconds and a quarter of its build time
//   for cost x 10 x those seconds / build time, rounded; action 2.
// - order (182 {request, words}): the queue's items in the order the
//   words (queue index x 256 + item id) name, each item once; action 0
//   with no cost for each item that moved.
// - activation (168 {request, u16 upgrade}): one of the tech inventory's
//   boosts or consumables used up; action 3 with no cost.
//
// The game server answers each by its result (587, DEMO_GUILD_RESULT_*),
// then for the queue's requests the build queue (578, 577 each item, 576;
// DemoGuildMsg.h); the new influence, tech inventory and history reach
// the client through the portal. The member's role must hold the
// request's permission.

#include "Apps/DemoServers/DemoGuild.h"
#include "Apps/DemoServers/DemoGuildRoles.h"

#include <chrono>
#include <cstdint>
#include <string>
#include <vector>

// The upgrade types and research categories as the content names them.
enum class EDemoGuildUpgradeType : uint8_t { BANK_BAG, BOOST, CONSUMABLE, QUEUE, QUEUE_OUTSOURCE, RESEARCH_LEVEL, UNLOCK };
enum : unsigned {
    DEMO_GUILD_ARCHITECTURE = 0,
    DEMO_GUILD_ART_OF_WAR = 1,
    DEMO_GUILD_ECONOMY = 2,
    DEMO_GUILD_POLITICS = 3,
};

// The upgrade history's actions (the upgrades list's second field).
enum : uint32_t {
    DEMO_GUILD_ACTION_QUEUED = 0,
    DEMO_GUILD_ACTION_BUILT = 1,
    DEMO_GUILD_ACTION_BOOSTED = 2,
    DEMO_GUILD_ACTION_ACTIVATED = 3,
};

struct DemoGuildUpgrade {
    uint16_t dataId;
    const char* name;
    EDemoGuildUpgradeType type;
    unsigned category;
    uint32_t cost;
    uint32_t buildSeconds;
    unsigned level;         // the category's research level it needs
    uint16_t prerequisite;  // an upgrade the guild must hold, 0 for none
    // A bank bag's room.
    uint32_t bagItems = 0;
    uint64_t bagCoins = 0;
};
const std::vector<DemoGuildUpgrade>& DemoGuildUpgrades();
const DemoGuildUpgrade* DemoGuildFindUpgrade(uint16_t dataId);

// The world guild's tech inventory and build queue.
void DemoGuildInfluenceStock(DemoGuild* guild);

// The changes themselves, on the guild under its lock; *why tells the
// result for the log.
uint64_t DemoGuildQueueUpgrade(DemoGuild* guild, const Guid& userId, uint16_t upgradeId,
                               std::chrono::system_clock::time_point now, std::string* why);
uint64_t DemoGuildBoostUpgrade(DemoGuild* guild, const Guid& userId, uint8_t queueItemId,
                               std::chrono::system_clock::time_point now, std::string* why);
uint64_t DemoGuildOrderQueue(DemoGuild* guild, const Guid& userId, const std::vector<uint16_t>& order,
                             std::chrono::system_clock::time_point now, std::string* why);
uint64_t DemoGuildActivateTech(DemoGuild* guild, const Guid& userId, uint16_t upgradeId,
                               std::chrono::system_clock::time_point now, std::string* why);
