#pragma once
// The demo game server's guild vault (docs/demo-servers.md, "Guild
// vault"): a friendly townswoman, the vault keeper, stands near the start
// point of map 15 as agent DEMO_GUILD_BANK_AGENT for a player whose
// character represents a guild. The player's interaction with her (the
// client's signal {39 or 45, u32 agent}) opens the guild's vault as a bank
// session: 569 open, each bag (570 {byte bag, upgrade}), its coins (571
// {byte bag, u64 coins}), its items (572 {byte bag, byte slot, item, u16
// count}), its note (606 {byte bag, STRING 75}), the log oldest first (452
// {age s, serial, byte type, 16 bytes user, byte bag, item, byte count,
// byte second bag, coins}) and 573 ready. The vault is the guild's, shared
// by the connections; the session is the connection's.
//
// The requests of an open session, each checked against the vault, the
// server's copy of the inventory and the member's role, and answered with
// the inventory's updates (DemoInventory.h), the vault's changed bag
// messages and the log's new event; a refused request changes nothing and
// sends nothing:
// - 174 deposit item {location 3, slot, bag, bag slot}: the inventory
//   slot's whole item into an empty bag slot (event 0), with the bag's
//   deposit permission (Deposit Stash).
// - 177 withdraw item {bag, bag slot, location 3, slot}: the bag slot's
//   item into an empty inventory slot (event 1).
// - 173 deposit coins {currency 3, u64 coins, bag}: at most the coins the
//   character carries and the bag's room (event 2), with the permission.
// - 176 withdraw coins {bag, u64 coins, currency 3}: at most the bag's
//   coins and the character's room (event 3).
// - 175 move {bag, bag slot, bag, bag slot}: the two bag slots change
//   their items; between two bags it is logged (event 4).
// - 74 note {bag, STRING 75}: the bag's note (606).
// - 181 close: 574, the session ends.
// One log line per request and per message sent.

#include "Apps/DemoServers/DemoGuild.h"
#include "Apps/DemoServers/DemoGuildMsg.h"
#include "Apps/DemoServers/DemoInventory.h"
#include "Apps/DemoServers/DemoMsgWriter.h"

#include <chrono>
#include <cstdint>
#include <string>

enum : uint16_t {
    // The vault keeper's agent, after the vendor's.
    DEMO_GUILD_BANK_AGENT = 13,
    DEMO_GUILD_BANK_MSG_CLEARED = 254,
    DEMO_GUILD_BANK_MSG_EVENT = 452,
    DEMO_GUILD_BANK_MSG_OPEN = 569,
    DEMO_GUILD_BANK_MSG_BAG = 570,
    DEMO_GUILD_BANK_MSG_COINS = 571,
    DEMO_GUILD_BANK_MSG_ITEM = 572,
    DEMO_GUILD_BANK_MSG_READY = 573,
    DEMO_GUILD_BANK_MSG_CLOSED = 574,
    DEMO_GUILD_BANK_MSG_NOTE = 606,
};

enum : uint32_t {
    // The log's event types.
    DEMO_GUILD_BANK_DEPOSIT_ITEM = 0,
    DEMO_GUILD_BANK_WITHDRAW_ITEM = 1,
    DEMO_GUILD_BANK_DEPOSIT_COINS = 2,
    DEMO_GUILD_BANK_WITHDRAW_COINS = 3,
    DEMO_GUILD_BANK_MOVE_ITEM = 4,
    // The events the vault keeps; the oldest go first.
    DEMO_GUILD_BANK_EVENTS = 50,
    // The only currency and item location the vault trades with.
    DEMO_GUILD_BANK_CURRENCY_COINS = 3,
    DEMO_GUILD_BANK_LOCATION_INVENTORY = 3,
    // The keeper: the content's species, her level and health.
    DEMO_GUILD_BANK_SPECIES = 5,
    DEMO_GUILD_BANK_LEVEL = 10,
    DEMO_GUILD_BANK_HEALTH = 1000,
};

inline constexpr char DEMO_GUILD_BANK_KEEPER[] = "Vaultkeeper Orsa";
// Where she stands, in game units from the start point.
inline constexpr float DEMO_GUILD_BANK_X = 80.0f;
inline constexpr float DEMO_GUILD_BANK_Y = -90.0f;

// The world guild's vault: the Guild Vault and the Guild Armory with
// their coins, items and note, and five events of its log.
void DemoGuildBankStock(DemoGuild* guild, const Guid& leader, const Guid& officer,
                        std::chrono::system_clock::time_point now);

// The vault's bag of a bag slot, the item of a bag's slot; null for none.
DemoGuildBankBag* DemoGuildBankFindBag(DemoGuild* guild, uint32_t slot);
DemoGuildBankItem* DemoGuildBankFindSlot(DemoGuild* guild, uint32_t bagSlot, uint32_t itemSlot);
// A new event of the log, the next serial, both bags the bag; the
// oldest event goes past DEMO_GUILD_BANK_EVENTS.
DemoGuildBankEvent& DemoGuildBankLog(DemoGuild* guild, uint8_t type, const Guid& userId, uint32_t bag,
                                     std::chrono::system_clock::time_point at);

class CDemoGuildBank {
public:
    CDemoGuildBank() = default;
    CDemoGuildBank(CDemoGuilds* guilds, const Guid& userId) : m_guilds(guilds), m_userId(userId) {}

    bool IsOpen() const { return !DemoGuidIsZero(m_open); }
    // The interaction with the keeper, as the reply to the request named:
    // the vault of the guild opens (one open already is closed first).
    DemoReply Open(const std::string& request, const Guid& groupId, std::chrono::system_clock::time_point now);
    // A request of the open session, with the inventory of the player's
    // agent.
    DemoReply Receive(const DemoGuildRequest& request, CDemoInventory* inventory, uint16_t agentId,
                      std::chrono::system_clock::time_point now);

private:
    DemoReply Close(const std::string& request);

    CDemoGuilds* m_guilds = nullptr;
    Guid m_userId{};
    Guid m_open{};
};
