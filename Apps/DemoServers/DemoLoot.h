#pragma once
// The demo game server's loot (the world description's creature-loot): a
// defeated creature drops a lootable of its agent, which the player takes
// from the loot window. Lootable, agent, item and player ids travel as
// variable-length integers, the kind and the open's flag as bytes.
//
// - The drop: each item of the loot table created by its kind's message
//   (server ids from DEMO_LOOT_ITEM_ID on), then the lootable (337: id,
//   agent, kind 1, which the client opens at once).
// - Open (86: lootable, flag): each item not taken yet (339: lootable,
//   item, the player it is kept for), then the looting's start (340:
//   lootable, its looting value: the coins the loot window offers).
// - Take (85: lootable, item): the item into the inventory's first free
//   slot (91) and out of the lootable (344).
// - Finish (84) or close (83): the lootable's coins to the player (107)
//   once, the looting's stop (603) and the lootable's end (338).
// A request for a lootable that is gone, an item that is not listed or
// taken already, or a take while the player does not loot is refused with
// nothing sent. One log line per request and one per message sent.

#include "Apps/DemoServers/DemoInventory.h"
#include "Apps/DemoServers/DemoMsgWriter.h"

#include "Services/Msg/MsgDef.h"

#include <cstdint>
#include <map>
#include <string>
#include <vector>

enum : uint16_t {
    DEMO_LOOT_REQUEST_CLOSE = 83,
    DEMO_LOOT_REQUEST_FINISH = 84,
    DEMO_LOOT_REQUEST_TAKE = 85,
    DEMO_LOOT_REQUEST_OPEN = 86,
    DEMO_LOOT_MSG_ADD = 337,
    DEMO_LOOT_MSG_REMOVE = 338,
    DEMO_LOOT_MSG_ITEM = 339,
    DEMO_LOOT_MSG_START = 340,
    DEMO_LOOT_MSG_ITEM_GONE = 344,
    DEMO_LOOT_MSG_STOP = 603,
};

enum : uint32_t {
    // The server's id of the first dropped item, clear of the inventory's.
    DEMO_LOOT_ITEM_ID = 1000,
    // A lootable the client opens as soon as it knows it.
    DEMO_LOOT_KIND_OPEN = 1,
    // The player the items are kept for (DEMO_PLAYER_ID).
    DEMO_LOOT_PLAYER = 1,
    // The most lootables that lie at once.
    DEMO_LOOT_LOOTABLES_MAX = 16,
};

// What each defeated creature drops: these items and coins.
struct DemoLootTable {
    std::vector<uint32_t> itemIds;  // the items' data ids
    uint32_t coins;
};
const DemoLootTable& DemoLootCreatureTable();

// A loot request as read: its id, the lootable and the item or flag.
struct DemoLootRequest {
    uint16_t msgId = 0;
    uint32_t lootableId = 0;
    uint32_t value = 0;
};

// The client's loot requests: the definition of one (null for another
// id), its log name, and the record's fields; false when the id is none of
// them.
MsgFieldDef* DemoLootClientDef(uint16_t msgId);
std::string DemoLootClientName(uint16_t msgId);
bool DemoLootDecode(uint16_t msgId, const uint8_t* record, DemoLootRequest* request);
void DemoLootPrepareTables();

class CDemoLoot {
public:
    // The lootable of the defeated creature's agent: its items created,
    // then its announcement (337). None (and no messages) while
    // DEMO_LOOT_LOOTABLES_MAX lie.
    DemoMsgOuts Drop(uint32_t agentId);
    // A request, checked and answered with the inventory of the player's
    // agent.
    DemoReply Receive(const DemoLootRequest& request, CDemoInventory* inventory, uint16_t agentId);
    size_t GetLootableCount() const { return m_lootables.size(); }

private:
    struct Item {
        uint32_t itemId;
        const DemoItemDef* def;
        bool taken;
    };
    struct Lootable {
        uint32_t agentId;
        std::vector<Item> items;
        uint32_t coins;
        bool looting;
    };

    DemoReply Open(uint32_t lootableId, Lootable& lootable);
    DemoReply Take(uint32_t lootableId, Lootable& lootable, uint32_t itemId, CDemoInventory* inventory,
                   uint16_t agentId);
    DemoReply End(uint16_t msgId, uint32_t lootableId, CDemoInventory* inventory, uint16_t agentId);

    std::map<uint32_t, Lootable> m_lootables;
    uint32_t m_nextLootableId = 1;
    uint32_t m_nextItemId = DEMO_LOOT_ITEM_ID;
};
