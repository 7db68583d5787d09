/*
 * Applies the four influence requests to one guild. Each checks the member's permission first and
 * the request next, and only then touches influence, queue, tech inventory and history, so a
 * refusal leaves the guild as it was. An upgrade goes from the fixed table into the queue, where
 * only the front item has seconds left, and into the tech inventory once speed-ups bring those to
 * zero; activation then uses it up. The functions take no lock themselves, so the caller holds the
 * guild's lock for the whole call.
 */
#include "Apps/DemoServers/DemoGuildInfluence.h"

#include "Apps/DemoServers/DemoLog.h"

#include <algorithm>
#include <cmath>

namespace {

using Type = EDemoGuildUpgradeType;

// The rows follow the field order of DemoGuildUpgrade, so row 4 reads: cost 1500, 3600 s, no
// research level, prerequisite 3, room for 20 items and 500000 coins. Ids, names, types,
// categories, times, costs and levels are compared with Demo.txt by the test, so change both
// together.
const std::vector<DemoGuildUpgrade> kDemoGuildUpgrades = {
    {1, "Guild Vault", Type::BANK_BAG, DEMO_GUILD_ECONOMY, 100, 3600, 0, 0, 50, 1000000},
    {2, "Guild Vault Expansion", Type::QUEUE, DEMO_GUILD_ECONOMY, 200, 1800, 0, 1},
    {3, "Guild Hall", Type::UNLOCK, DEMO_GUILD_ARCHITECTURE, 500, 7200, 0, 0},
    {4, "Guild Armory", Type::BANK_BAG, DEMO_GUILD_ARCHITECTURE, 1500, 3600, 0, 3, 20, 500000},
    {5, "Great Bastion", Type::UNLOCK, DEMO_GUILD_ARCHITECTURE, 50000, 28800, 2, 0},
    {6, "Banner of Valor", Type::BOOST, DEMO_GUILD_ART_OF_WAR, 800, 900, 0, 0},
    {7, "War Drums", Type::BOOST, DEMO_GUILD_ART_OF_WAR, 1200, 1200, 0, 0},
    {8, "War College", Type::RESEARCH_LEVEL, DEMO_GUILD_ART_OF_WAR, 3000, 14400, 0, 0},
    {9, "Healing Cache", Type::CONSUMABLE, DEMO_GUILD_ECONOMY, 400, 600, 0, 0},
    {10, "Envoy Charter", Type::UNLOCK, DEMO_GUILD_POLITICS, 600, 1800, 0, 0},
    {11, "Guild Feast", Type::CONSUMABLE, DEMO_GUILD_POLITICS, 250, 300, 0, 0},
};

// The world guild's tech inventory and its queue: the expansion being
// built, the charter waiting.
const DemoGuildTech kDemoGuildStockTech[] = {{1, 1}, {3, 1}, {4, 1}, {6, 2}, {9, 3}, {11, 1}};
// Each row is item id, index, upgrade id, seconds left. Zero seconds means the item waits.
const DemoGuildQueued kDemoGuildStockQueue[] = {{1, 0, 2, 1800}, {2, 1, 10, 0}};

// Points into guild->tech, so adding an entry may invalidate it. A found entry can have a count of
// zero.
DemoGuildTech* DemoGuildFindTech(DemoGuild* guild, uint16_t upgradeId) {
    for (DemoGuildTech& tech : guild->tech) {
        if (tech.upgradeId == upgradeId)
            return &tech;
    }
    return nullptr;
}

// The count must be tested too, because an entry whose last piece was activated stays in the
// inventory.
bool DemoGuildHolds(DemoGuild* guild, uint16_t upgradeId) {
    const DemoGuildTech* tech = DemoGuildFindTech(guild, upgradeId);
    return tech && tech->count > 0;
}

// A user without a role in the guild is refused like one whose role lacks the permission. *why is
// written only on refusal.
bool DemoGuildMay(const DemoGuild& guild, const Guid& userId, uint32_t permissionId, std::string* why) {
    const DemoGuildRole* role = DemoGuildRoleOf(guild, userId);
    if (role && DemoGuildRoleHas(*role, permissionId))
        return true;
    *why = "the member's role lacks permission " + std::to_string(permissionId);
    return false;
}

std::string DemoGuildUpgradeText(const DemoGuildUpgrade& upgrade) {
    return "upgrade " + std::to_string(upgrade.dataId) + " " + DemoLogField(upgrade.name);
}

// The upgrades list's event: "1;<upgrade>;<action>;<influence>;<user>".
void DemoGuildUpgradeEvent(DemoGuild* guild, uint16_t upgradeId, uint32_t action, int64_t influence,
                           const Guid& userId, std::chrono::system_clock::time_point now) {
    DemoGuildAddEvent(guild, EDemoGuildList::UPGRADES, now,
                      "1;" + std::to_string(upgradeId) + ";" + std::to_string(action) + ";" +
                          std::to_string(influence) + ";" + DemoGuildGuidText(userId));
}

// The queue's items keep their indexes in order, the first being built.
void DemoGuildRenumber(DemoGuild* guild) {
    for (size_t index = 0; index < guild->queue.size(); ++index) {
        DemoGuildQueued& item = guild->queue[index];
        item.index = uint8_t(index);
        const DemoGuildUpgrade* upgrade = DemoGuildFindUpgrade(item.upgradeId);
        // Only a front item with no time yet gets its build time; one partly built keeps what is
        // left. The minimum of 1 keeps an upgrade with no build time from looking like a waiting
        // item.
        if (index == 0 && item.seconds == 0 && upgrade)
            item.seconds = std::max<uint32_t>(upgrade->buildSeconds, 1);
    }
}

// Gives the lowest id from 1 to 255 that no queued item has, so the id of a finished item is used
// again; 0 means none is free. The counter is wider than a byte because a uint8_t would wrap and
// never end the loop.
uint8_t DemoGuildNextItemId(const DemoGuild& guild) {
    for (unsigned id = 1; id <= UINT8_MAX; ++id) {
        const bool taken = std::any_of(guild.queue.begin(), guild.queue.end(),
                                       [id](const DemoGuildQueued& item) { return item.itemId == id; });
        if (!taken)
            return uint8_t(id);
    }
    return 0;
}

uint64_t DemoGuildRefuse(uint64_t result, std::string text, std::string* why) {
    *why = std::move(text);
    return result;
}

}  // namespace

const std::vector<DemoGuildUpgrade>& DemoGuildUpgrades() {
    return kDemoGuildUpgrades;
}

// The result points into the constant table, so it outlives changes to the guild; null for an
// unknown id.
const DemoGuildUpgrade* DemoGuildFindUpgrade(uint16_t dataId) {
    for (const DemoGuildUpgrade& upgrade : kDemoGuildUpgrades) {
        if (upgrade.dataId == dataId)
            return &upgrade;
    }
    return nullptr;
}

void DemoGuildInfluenceStock(DemoGuild* guild) {
    guild->tech.assign(std::begin(kDemoGuildStockTech), std::end(kDemoGuildStockTech));
    guild->queue.assign(std::begin(kDemoGuildStockQueue), std::end(kDemoGuildStockQueue));
}

uint64_t DemoGuildQueueUpgrade(DemoGuild* guild, const Guid& userId, uint16_t upgradeId,
                               std::chrono::system_clock::time_point now, std::string* why) {
    const DemoGuildUpgrade* upgrade = DemoGuildFindUpgrade(upgradeId);
    if (!DemoGuildMay(*guild, userId, DEMO_GUILD_PERMISSION_QUEUE, why))
        return DEMO_GUILD_RESULT_NO_RIGHT;
    if (!upgrade)
        return DemoGuildRefuse(DEMO_GUILD_RESULT_UNKNOWN_UPGRADE, "no upgrade " + std::to_string(upgradeId), why);
    // Prerequisite 0 skips the inventory check. The Guild Armory, for example, needs upgrade 3
    // with a count above zero; a Guild Hall still in the queue does not count.
    if (guild->research[upgrade->category] < upgrade->level ||
        (upgrade->prerequisite && !DemoGuildHolds(guild, upgrade->prerequisite)))
        return DemoGuildRefuse(DEMO_GUILD_RESULT_LOCKED,
                               DemoGuildUpgradeText(*upgrade) + " needs a research level or upgrade first", why);
    if (guild->influence < int64_t(upgrade->cost))
        return DemoGuildRefuse(DEMO_GUILD_RESULT_NO_INFLUENCE,
                               DemoGuildUpgradeText(*upgrade) + " costs " + std::to_string(upgrade->cost) +
                                   ", the guild has " + std::to_string(guild->influence),
                               why);
    const uint8_t itemId = DemoGuildNextItemId(*guild);
    if (guild->queue.size() >= DEMO_GUILD_QUEUE_MAX || !itemId)
        return DemoGuildRefuse(DEMO_GUILD_RESULT_QUEUE_FULL, "the queue is full", why);
    // All refusals lie above this line, so influence is never spent without an item being queued.
    guild->influence -= upgrade->cost;
    // Index and seconds are placeholders that DemoGuildRenumber sets: an item joining an empty
    // queue starts at once, another keeps 0 seconds.
    guild->queue.push_back(DemoGuildQueued{itemId, 0, upgrade->dataId, 0});
    DemoGuildRenumber(guild);
    // The cost is widened before the minus sign; negated as uint32_t, 500 would become 4294966796.
    DemoGuildUpgradeEvent(guild, upgrade->dataId, DEMO_GUILD_ACTION_QUEUED, -int64_t(upgrade->cost), userId, now);
    *why = DemoGuildUpgradeText(*upgrade) + " queued as item " + std::to_string(itemId) + ", influence " +
           std::to_string(guild->influence);
    return DEMO_GUILD_RESULT_SUCCESS;
}

uint64_t DemoGuildBoostUpgrade(DemoGuild* guild, const Guid& userId, uint8_t queueItemId,
                               std::chrono::system_clock::time_point now, std::string* why) {
    if (!DemoGuildMay(*guild, userId, DEMO_GUILD_PERMISSION_BOOST, why))
        return DEMO_GUILD_RESULT_NO_RIGHT;
    const auto item = std::find_if(guild->queue.begin(), guild->queue.end(),
                                   [&](const DemoGuildQueued& queued) { return queued.itemId == queueItemId; });
    const DemoGuildUpgrade* upgrade = item != guild->queue.end() ? DemoGuildFindUpgrade(item->upgradeId) : nullptr;
    // Zero seconds marks a waiting item, which cannot be sped up. The build time is checked
    // because the cost below is divided by it.
    if (!upgrade || item->seconds == 0 || upgrade->buildSeconds == 0)
        return DemoGuildRefuse(DEMO_GUILD_RESULT_NOT_QUEUED,
                               "no item " + std::to_string(queueItemId) + " being built", why);
    // An 1800 s build loses 450 s a time, and the last speed-up takes only what remains. Without
    // the minimum of 1, builds under 4 s would lose nothing.
    const uint32_t seconds = std::min(item->seconds, std::max<uint32_t>(upgrade->buildSeconds / 4, 1));
    // The 450 s of an upgrade costing 200 come to 200 x 10 x 450 / 1800 = 500. Working in double
    // keeps the fraction until the rounding.
    const int64_t cost = std::llround(double(upgrade->cost) * 10.0 * seconds / upgrade->buildSeconds);
    if (guild->influence < cost)
        return DemoGuildRefuse(DEMO_GUILD_RESULT_NO_INFLUENCE,
                               "the speed-up costs " + std::to_string(cost) + ", the guild has " +
                                   std::to_string(guild->influence),
                               why);
    guild->influence -= cost;
    item->seconds -= seconds;
    const uint16_t upgradeId = upgrade->dataId;
    if (item->seconds == 0) {
        // Built: into the tech inventory, and the next item begins.
        guild->queue.erase(item);
        // An entry left at zero is counted up again, so each upgrade keeps a single entry.
        if (DemoGuildTech* tech = DemoGuildFindTech(guild, upgradeId))
            ++tech->count;
        else
            guild->tech.push_back(DemoGuildTech{upgradeId, 1});
        // The new front item still has 0 seconds; this gives it its build time, without which it
        // would wait forever.
        DemoGuildRenumber(guild);
    }
    DemoGuildUpgradeEvent(guild, upgradeId, DEMO_GUILD_ACTION_BOOSTED, -cost, userId, now);
    *why = DemoGuildUpgradeText(*upgrade) + " " + std::to_string(seconds) + " s sooner for " + std::to_string(cost) +
           ", influence " + std::to_string(guild->influence);
    return DEMO_GUILD_RESULT_SUCCESS;
}

uint64_t DemoGuildOrderQueue(DemoGuild* guild, const Guid& userId, const std::vector<uint16_t>& order,
                             std::chrono::system_clock::time_point now, std::string* why) {
    if (!DemoGuildMay(*guild, userId, DEMO_GUILD_PERMISSION_QUEUE, why))
        return DEMO_GUILD_RESULT_NO_RIGHT;
    // The new order is built in a copy, so a refusal halfway leaves the queue untouched.
    std::vector<DemoGuildQueued> sorted(guild->queue.size());
    std::vector<bool> placed(guild->queue.size(), false);
    for (uint16_t entry : order) {
        const unsigned index = entry >> 8;
        const auto item = std::find_if(guild->queue.begin(), guild->queue.end(),
                                       [&](const DemoGuildQueued& queued) { return queued.itemId == (entry & 0xFF); });
        // The order of the tests matters: the index is bounded before placed is read, and the item
        // is known to exist before its id is compared.
        if (index >= sorted.size() || placed[index] || item == guild->queue.end() ||
            std::any_of(sorted.begin(), sorted.end(),
                        [&](const DemoGuildQueued& taken) { return taken.itemId == item->itemId; }))
            return DemoGuildRefuse(DEMO_GUILD_RESULT_NOT_QUEUED, "the order names an item or index twice or none",
                                   why);
        sorted[index] = *item;
        placed[index] = true;
    }
    // The loop has shown that no item or index repeats, so equal counts prove that each item has a
    // place.
    if (order.size() != guild->queue.size())
        return DemoGuildRefuse(DEMO_GUILD_RESULT_NOT_QUEUED,
                               "the order names " + std::to_string(order.size()) + " of " +
                                   std::to_string(guild->queue.size()) + " items",
                               why);
    // Must run before the queue is replaced, as it compares old and new places. Swapping two items
    // adds two events.
    for (size_t index = 0; index < sorted.size(); ++index) {
        if (sorted[index].itemId != guild->queue[index].itemId)
            DemoGuildUpgradeEvent(guild, sorted[index].upgradeId, DEMO_GUILD_ACTION_QUEUED, 0, userId, now);
    }
    // Only the first item is being built; the others wait.
    guild->queue = std::move(sorted);
    // An item moved off the front loses its progress: with 1350 s left it drops to 0, and gets its
    // full build time when it reaches the front again.
    for (size_t index = 1; index < guild->queue.size(); ++index)
        guild->queue[index].seconds = 0;
    DemoGuildRenumber(guild);
    std::string items;
    for (const DemoGuildQueued& item : guild->queue)
        items += (items.empty() ? "" : ",") + std::to_string(item.itemId);
    *why = "queue " + (items.empty() ? std::string("empty") : items);
    return DEMO_GUILD_RESULT_SUCCESS;
}

uint64_t DemoGuildActivateTech(DemoGuild* guild, const Guid& userId, uint16_t upgradeId,
                               std::chrono::system_clock::time_point now, std::string* why) {
    if (!DemoGuildMay(*guild, userId, DEMO_GUILD_PERMISSION_ACTIVATE, why))
        return DEMO_GUILD_RESULT_NO_RIGHT;
    const DemoGuildUpgrade* upgrade = DemoGuildFindUpgrade(upgradeId);
    DemoGuildTech* tech = DemoGuildFindTech(guild, upgradeId);
    // Having the tech is not enough: a Guild Hall is held but is an unlock, so it is refused like
    // a boost the guild lacks.
    if (!upgrade || !tech || tech->count == 0 ||
        (upgrade->type != Type::BOOST && upgrade->type != Type::CONSUMABLE))
        return DemoGuildRefuse(DEMO_GUILD_RESULT_NO_TECH,
                               "no boost or consumable " + std::to_string(upgradeId) + " in the tech inventory", why);
    --tech->count;
    DemoGuildUpgradeEvent(guild, upgradeId, DEMO_GUILD_ACTION_ACTIVATED, 0, userId, now);
    *why = DemoGuildUpgradeText(*upgrade) + " activated, " + std::to_string(tech->count) + " left";
    return DEMO_GUILD_RESULT_SUCCESS;
}
