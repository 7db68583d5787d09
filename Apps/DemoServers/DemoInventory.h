#pragma once
// The items and the inventory of the player's character that the demo game
// server writes in its build-up, field by field as the item and character
// clients read them, and the server's own copy of that inventory, which
// checks and answers the client's inventory requests.
//
// Build-up: each item created by its kind's message (a weapon: 332, varint
// item, definition, byte flags, varint skin 0, upgrade 0, byte animation
// index 0, varint team 0; armour: 321, item, definition, flags, skin 0,
// four words of its dyes, upgrade 0; a back item: 589, item, definition,
// flags, skin 0, upgrade 0; a bag: 322, item, definition, flags, byte
// colour 0; a stack: 329, item, definition, flags, varint count; the flags
// and dyes those the server keeps of the item, 0 at first), the
// inventory (94), with a bag its slot count (109: the five bag slots'
// 100 addresses), each bag in its bag slot (105: varint agent, bag slot,
// item), each held item in its slot (91: varint agent, item, byte slot,
// varint quiet 1), each worn item in its equipment slot (98: varint agent, item, byte
// slot), the land set whose hand holds a weapon made active (104: varint
// agent, byte set) and the inventory's ready (95). The server's item ids:
// the worn items from 1 in equipment-slot order, the items on the ground
// from DEMO_INVENTORY_GROUND_ITEM_ID, the bags and held items from
// DEMO_INVENTORY_HELD_ITEM_ID on in bag-slot then address order, and the
// stacks a split makes after them.
//
// Requests, each checked against the server's copy and answered with the
// updates the client's inventory applies, or refused with nothing sent:
// - move (31: item, quantity, location 3, address; 0, or as many as the
//   stack holds or more, the whole stack): to an empty slot the whole
//   item moves (99), a part is split off as a new stack (329, the rest's
//   quantity 318, the new one added 91); onto a stack of its kind as much
//   as fits merges (318, and 100 when the source is used up); onto
//   another item the whole item swaps places (99). The inventory's sort
//   is such moves.
// - equip (55: item, equipment slot): an item that fits the slot and the
//   character's armour weight is worn (98); what the slot wore goes to
//   the item's slot (113, created anew, 91).
// - unequip to a slot (56: item, address): to an empty slot (113, created
//   anew, 91); onto an item that fits the equipment slot, the two change
//   places (113, 98, created anew, 91).
// - equip a bag (34: bag item, bag slot): into an empty bag slot (105), or
//   in place of a bag whose items the new one holds (111).
// - unequip a bag (37: bag slot, address): an empty bag to an empty slot
//   outside it (114).
// - swap bags (32: bag slot, bag slot): the bags change slots (105 each
//   emptied, then set) and their items go with them (99 each).
// - dye (29: four colours, armour item; DemoDye.h): the item's dyes
//   change (316).
// - any other inventory request is refused.
// The server's own changes: the weapon sets swapped (104, 108) and an
// item's state of wear (its flags, 317).
// One log line per request, "ok <request>" or "refused: <request>:
// <reason>", where the request reads like
//   item 7 Minor Healing Potion x2 slot 0 -> slot 5
//   item 2 Recruit Helm slot 1 -> equipment 5
//   item 1 Recruit Greatblade equipment 29 -> slot 7
//   item 8 Leather Satchel slot 6 -> bag 2
//   bag 2 Leather Satchel -> slot 6
//   bag 0 Traveler Backpack <-> bag 1 Leather Satchel
//   item 211 Apprentice Helm slot 22 colours 9 9 15 1 -> dyes 8 8 0 0
// and one line per answer sent ("ok agent 1 item 7 -> slot 5" and the
// like; docs/demo-servers.md).

#include "Apps/DemoServers/DemoCharacter.h"
#include "Apps/DemoServers/DemoMsgStream.h"
#include "Apps/DemoServers/DemoWorld.h"

#include <array>
#include <cstdint>
#include <map>
#include <string>
#include <vector>

enum : uint16_t {
    DEMO_ITEM_MSG_CREATE_WEAPON = 332,
    DEMO_ITEM_MSG_CREATE_ARMOR = 321,
    DEMO_ITEM_MSG_CREATE_BACK = 589,
    DEMO_ITEM_MSG_CREATE_BAG = 322,
    DEMO_ITEM_MSG_CREATE_STACKABLE = 329,
    DEMO_ITEM_MSG_COLORS = 316,
    DEMO_ITEM_MSG_FLAGS = 317,
    DEMO_ITEM_MSG_QUANTITY = 318,
    DEMO_INVENTORY_MSG_CREATE = 94,
    DEMO_INVENTORY_MSG_READY = 95,
    DEMO_INVENTORY_MSG_EQUIP = 98,
    DEMO_INVENTORY_MSG_WEAPON_SET = 104,
    DEMO_INVENTORY_MSG_SELECT_SET = 108,
    DEMO_INVENTORY_MSG_SIZE = 109,
    // The requests the server answers.
    DEMO_INVENTORY_REQUEST_DYE = 29,
    DEMO_INVENTORY_REQUEST_MOVE = 31,
    DEMO_INVENTORY_REQUEST_SWAP_BAGS = 32,
    DEMO_INVENTORY_REQUEST_EQUIP_BAG = 34,
    DEMO_INVENTORY_REQUEST_UNEQUIP_BAG = 37,
    DEMO_INVENTORY_REQUEST_EQUIP = 55,
    DEMO_INVENTORY_REQUEST_UNEQUIP = 56,
};

enum : uint32_t {
    // The server's id of the first item on the ground, clear of the
    // equipment's ids (1 to 59).
    DEMO_INVENTORY_GROUND_ITEM_ID = 100,
    // The server's id of the first bag or held item, clear of both.
    DEMO_INVENTORY_HELD_ITEM_ID = 200,
    // The most coins a character carries (the coin meter's room).
    DEMO_INVENTORY_COINS_MAX = 2000000000,
    // The location type of the inventory's slots in the requests and
    // updates.
    DEMO_INVENTORY_LOCATION_SLOTS = 3,
    // An addition (91) of an item the character has newly received (a
    // reward), sent with quiet 0; every other addition is quiet.
    DEMO_INVENTORY_ADD_RECEIVED = 1,
};

struct DemoGameStart;

// One update of the client's inventory or items, in the order sent.
enum class EDemoInventoryAnswer {
    CREATE,       // the item's kind's creating message
    QUANTITY,     // 318: a = the stack's new count
    ADD,          // 91: a = the address, b = DEMO_INVENTORY_ADD_RECEIVED for an item newly received
    MOVE,         // 99: a = the address (the client swaps with what lies there)
    REMOVE,       // 100
    EQUIP,        // 98: a = the equipment slot
    UNEQUIP,      // 113 (the client lets go of the item)
    BAG_SET,      // 105: a = the bag slot, item 0 to empty it
    BAG_SWAP,     // 111: a = the bag slot whose bag goes to the item's slot
    BAG_TO_SLOT,  // 114: a = the bag slot, b = the address
    COINS,        // 107: a = the character's coins
    COLORS,       // 316: the item's dyes (state)
    FLAGS,        // 317: the item's flags (state)
    WEAPON_SET,   // 104: a = the active weapon set
    SELECT_SET,   // 108: a = the land weapon set the hands show
};
struct DemoInventoryAnswer {
    EDemoInventoryAnswer kind;
    uint32_t itemId = 0;
    uint32_t a = 0;
    uint32_t b = 0;
    const DemoItemDef* item = nullptr;  // the item's definition (CREATE, logs)
    uint32_t count = 1;                 // a created stack's count
    DemoItemState state{};              // a created item's, or the changed flags or dyes
    bool operator==(const DemoInventoryAnswer&) const = default;
};
using DemoInventoryAnswers = std::vector<DemoInventoryAnswer>;

// Where the server's copy holds an item.
enum class EDemoInventoryPlace { SLOT, EQUIPMENT, BAG };
struct DemoInventoryItem {
    const DemoItemDef* def = nullptr;
    uint32_t count = 1;
    EDemoInventoryPlace place = EDemoInventoryPlace::SLOT;
    uint32_t index = 0;  // the address, equipment slot or bag slot
    DemoItemState state{};
};

// The result of a request: accepted with its answers (perhaps none, a move
// onto its own slot), or refused with the reason. text names the request
// for its log line either way.
struct DemoInventoryResult {
    bool accepted = false;
    std::string text;
    std::string reason;
    DemoInventoryAnswers answers;
};

// The result's log line: "ok <request>" or "refused: <request>: <reason>".
std::string DemoInventoryResultLine(const DemoInventoryResult& result);

class CDemoInventory {
public:
    CDemoInventory() = default;
    // The character's worn items, bags and held items with the server's
    // ids; a held item outside the bags or a second item at a place is
    // left out and named in *skipped.
    CDemoInventory(const DemoCharacter& character, std::vector<std::string>* skipped);

    // The updates that give the client the whole inventory: every item
    // created, the bags, the held items, the worn items.
    DemoInventoryAnswers BuildUp() const;
    const DemoItemSlots& GetWorn() const { return m_worn; }
    bool HasBags() const;
    const DemoInventoryItem* Find(uint32_t itemId) const;
    // The item at an address, in a bag slot or worn; 0 for none.
    uint32_t AtSlot(uint32_t address) const;
    uint32_t AtBag(uint32_t bagSlot) const;
    uint32_t AtEquipment(uint32_t equipSlot) const;

    DemoInventoryResult Move(uint32_t itemId, uint32_t quantity, uint32_t location, uint32_t address);
    DemoInventoryResult Equip(uint32_t itemId, uint32_t equipSlot);
    DemoInventoryResult Unequip(uint32_t itemId, uint32_t address);
    DemoInventoryResult EquipBag(uint32_t itemId, uint32_t bagSlot);
    DemoInventoryResult UnequipBag(uint32_t bagSlot, uint32_t address);
    DemoInventoryResult SwapBags(uint32_t sourceBagSlot, uint32_t destBagSlot);
    // New dyes of an armour item the character holds or wears; colors
    // names the request's colours in its text.
    DemoInventoryResult Dye(uint32_t itemId, const DemoItemDyes& dyes, const std::string& colors);
    // The other land set made active: refused while neither land set is
    // active or the other holds no weapon.
    DemoInventoryResult SwapWeaponSets();
    uint32_t GetWeaponSet() const { return m_weaponSet; }
    // A worn item's new state of wear (DEMO_ITEM_FLAGS_*, 0 intact).
    DemoInventoryResult SetWear(uint32_t equipSlot, uint8_t wearFlags);
    // "item <id> <name> <where>", or "item <id>" for none held.
    std::string DescribeAt(uint32_t itemId) const;

    // An item the inventory did not hold into its first free slot: a new
    // one (itemId 0: the next id, created first) or one the client holds
    // already (a lootable's, created by its own id). Refused when no slot
    // is free or the id is taken.
    DemoInventoryResult Receive(const DemoItemDef* def, uint32_t count, uint32_t itemId);
    // Takes the quantity of the item out of its slot (0, or its count or
    // more: the whole item, 100; less: the rest's quantity, 318). The
    // released part's id is the item's, or a new one for a part of a
    // stack, in *releasedId, its count in *releasedCount.
    DemoInventoryResult Release(uint32_t itemId, uint32_t quantity, uint32_t* releasedId, uint32_t* releasedCount);
    uint32_t GetCoins() const { return m_coins; }
    // The coins after a payment (negative) or an income, kept within 0 and
    // DEMO_INVENTORY_COINS_MAX; the update that tells the client (107).
    DemoInventoryAnswer ChangeCoins(int64_t change);

private:
    uint32_t Add(const DemoItemDef* def, uint32_t count, EDemoInventoryPlace place, uint32_t index);
    // Whether the address lies in a bag's positions.
    bool IsUsable(uint32_t address) const;
    uint32_t BagSize(uint32_t bagSlot) const;
    bool BagHasItemsFrom(uint32_t bagSlot, uint32_t position) const;
    std::string Describe(uint32_t itemId) const;
    std::string Where(const DemoInventoryItem& item) const;
    // Puts the item at its new place in the copy (the old place cleared
    // when it still holds the item).
    void Place(uint32_t itemId, EDemoInventoryPlace place, uint32_t index);
    uint32_t* Holder(EDemoInventoryPlace place, uint32_t index);
    DemoInventoryAnswer Created(uint32_t itemId) const;

    std::map<uint32_t, DemoInventoryItem> m_items;
    std::array<uint32_t, DEMO_INVENTORY_SLOTS> m_slots{};
    std::array<uint32_t, DEMO_INVENTORY_BAG_SLOTS> m_bags{};
    std::array<uint32_t, CHAR_EQUIP_SLOTS> m_equipment{};
    // The worn items' data ids, which choose the active weapon set.
    DemoItemSlots m_worn{};
    uint32_t m_profession = 0;
    uint32_t m_weaponSet = CHAR_WEAPON_SETS;
    uint32_t m_nextId = DEMO_INVENTORY_HELD_ITEM_ID;
    uint32_t m_coins = 0;
};

// An item's creating message, by its kind.
DemoMsgOut DemoInventoryItemMsg(uint32_t itemId, const DemoItemDef& item, uint32_t count = 1,
                                const DemoItemState& state = {});
// The updates as the messages that send them.
DemoMsgOuts DemoInventoryAnswerMsgs(uint16_t agentId, const DemoInventoryAnswers& answers);
// An item created by its kind's message. False when the send failed.
bool DemoInventorySendItem(CDemoMsgStream& stream, uint32_t itemId, const DemoItemDef& item, uint32_t count = 1);
// The updates onto the stream, each a log line. False when a send failed.
bool DemoInventorySendAnswers(CDemoMsgStream& stream, uint16_t agentId, const DemoInventoryAnswers& answers);

// The land set whose main hand holds an item (the first set first);
// CHAR_WEAPON_SETS when neither does.
uint32_t DemoInventoryActiveWeaponSet(const DemoItemSlots& slots);
// The items, the inventory, its slot count, bags, held and worn items, its
// weapon set and its ready. False when a send failed.
bool DemoInventorySendBuildUp(CDemoMsgStream& stream, uint16_t agentId, const DemoCharacter& character);
// The items on the ground of map 15 (the world description's item lines,
// at most DEMO_WORLD_ITEMS_MAX): each one created (its server id from
// DEMO_INVENTORY_GROUND_ITEM_ID on) and its agent placed (DEMO_AGENT_ITEM
// on). False when a send failed.
bool DemoInventoryPlaceGroundItems(CDemoMsgStream& stream, const DemoGameStart& start,
                                   const std::vector<DemoWorldItem>& items, uint32_t tick);

// The client's inventory requests: the definition of one (null for
// another id) and its log name.
MsgFieldDef* DemoInventoryClientDef(uint16_t msgId);
std::string DemoInventoryClientName(uint16_t msgId);
// A request read: checked against the copy (its text "not served by the
// demo" for one the copy does not serve or a record that does not read).
DemoInventoryResult DemoInventoryServeRecord(CDemoInventory* inventory, uint16_t msgId, const uint8_t* record);
// A request received: checked against the copy, logged and answered.
// False when a send failed.
bool DemoInventoryReceive(CDemoMsgStream& stream, CDemoInventory* inventory, uint16_t agentId, uint16_t msgId,
                          const uint8_t* record);
