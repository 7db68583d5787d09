/*
 * Fills a guild's vault from two fixed tables and holds the lookups and the log append that work
 * on it. Stocking adds the bags first, then places the items through the slot lookup, then logs
 * five past events, oldest first, because the log keeps the order of the calls. Those events are
 * history only: they move no coins or items, so the balances come from the bag table alone.
 */
#include "Apps/DemoServers/DemoGuildBank.h"

#include "Apps/DemoServers/DemoGuildInfluence.h"

#include <algorithm>

namespace {

using Clock = std::chrono::system_clock;

struct DemoGuildBankStockBag {
    uint16_t upgradeId;
    uint64_t coins;
    const char16_t* note;
};
const DemoGuildBankStockBag kDemoGuildBankBags[] = {
    {1, 25000, u"Potions for the keep raid. Take what you need."},
    {4, 0, u""},
};
struct DemoGuildBankStockItem {
    uint8_t bag;
    uint8_t slot;
    uint32_t dataId;
    uint32_t count;
};
const DemoGuildBankStockItem kDemoGuildBankItems[] = {
    {0, 0, 103, 10}, {0, 1, 106, 1}, {0, 2, 110, 1}, {0, 5, 102, 1}, {1, 0, 101, 1},
};

}  // namespace

DemoGuildBankBag* DemoGuildBankFindBag(DemoGuild* guild, uint32_t slot) {
    for (DemoGuildBankBag& bag : guild->vault) {
        if (bag.slot == slot)
            return &bag;
    }
    return nullptr;
}

DemoGuildBankItem* DemoGuildBankFindSlot(DemoGuild* guild, uint32_t bagSlot, uint32_t itemSlot) {
    DemoGuildBankBag* bag = DemoGuildBankFindBag(guild, bagSlot);
    return bag && itemSlot < bag->items.size() ? &bag->items[itemSlot] : nullptr;
}

DemoGuildBankEvent& DemoGuildBankLog(DemoGuild* guild, uint8_t type, const Guid& userId, uint32_t bag,
                                     Clock::time_point at) {
    // The highest serial still kept plus one, or 1 for an empty log, so numbers keep rising past
    // the cap: with serials 1 to 50 held, the new event gets 51 and event 1 goes.
    uint32_t serial = 1;
    for (const DemoGuildBankEvent& event : guild->vaultLog)
        serial = std::max(serial, event.serial + 1);
    if (guild->vaultLog.size() >= DEMO_GUILD_BANK_EVENTS)
        guild->vaultLog.erase(guild->vaultLog.begin());
    DemoGuildBankEvent event;
    event.at = at;
    event.serial = serial;
    event.type = type;
    event.userId = userId;
    event.bag = uint8_t(bag);
    event.secondBag = uint8_t(bag);
    guild->vaultLog.push_back(event);
    // The caller fills in the coins or the item through this reference, and must do so before the
    // next call, which may move or erase the event.
    return guild->vaultLog.back();
}

void DemoGuildBankStock(DemoGuild* guild, const Guid& leader, const Guid& officer, Clock::time_point now) {
    using std::chrono::minutes;
    // Slots count from 0 in table order, so the vault must be empty beforehand; a second bag 0
    // would be hidden behind the first in the lookup.
    uint8_t slot = 0;
    for (const DemoGuildBankStockBag& stock : kDemoGuildBankBags) {
        const DemoGuildUpgrade* upgrade = DemoGuildFindUpgrade(stock.upgradeId);
        DemoGuildBankBag bag;
        bag.slot = slot++;
        bag.upgradeId = stock.upgradeId;
        bag.maxCoins = upgrade ? upgrade->bagCoins : 0;
        bag.coins = stock.coins;
        // An upgrade missing from the tables leaves a bag without slots, and the items meant for
        // it are skipped below.
        bag.items.resize(upgrade ? upgrade->bagItems : 0);
        bag.note = stock.note;
        guild->vault.push_back(bag);
    }
    for (const DemoGuildBankStockItem& item : kDemoGuildBankItems) {
        if (DemoGuildBankItem* held = DemoGuildBankFindSlot(guild, item.bag, item.slot))
            *held = DemoGuildBankItem{item.dataId, item.count};
    }
    DemoGuildBankLog(guild, DEMO_GUILD_BANK_DEPOSIT_COINS, leader, 0, now - minutes(180)).coins = 5000;
    DemoGuildBankEvent& potions = DemoGuildBankLog(guild, DEMO_GUILD_BANK_DEPOSIT_ITEM, officer, 0, now - minutes(120));
    potions.itemId = 103;
    potions.quantity = 10;
    DemoGuildBankEvent& helm = DemoGuildBankLog(guild, DEMO_GUILD_BANK_WITHDRAW_ITEM, leader, 0, now - minutes(90));
    helm.itemId = 106;
    helm.quantity = 1;
    DemoGuildBankLog(guild, DEMO_GUILD_BANK_WITHDRAW_COINS, officer, 0, now - minutes(60)).coins = 1200;
    DemoGuildBankEvent& sword = DemoGuildBankLog(guild, DEMO_GUILD_BANK_MOVE_ITEM, leader, 0, now - minutes(5));
    sword.itemId = 101;
    sword.quantity = 1;
    // The log call set both bags to 0; a move needs its target bag set afterwards.
    sword.secondBag = 1;
}

