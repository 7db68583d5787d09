#pragma once
// The items and the inventory of the player's character that the demo game
// server writes in its build-up, field by field as the item and character
// clients read them: each item of the character's equipment created by
// its kind's message (a weapon: 332, varint item, definition, byte flags 0,
// varint skin 0, upgrade 0, byte animation index 0, varint team 0), the
// inventory (94), each item equipped in its slot (98: varint agent, item,
// byte slot), the land set whose hand holds a weapon made active (104:
// varint agent, byte set) and the inventory's ready (95). The server's item
// ids count from 1 in equipment-slot order. Every message is a log line of
// the service.

#include "Apps/DemoServers/DemoCharacter.h"
#include "Apps/DemoServers/DemoMsgStream.h"
#include "Apps/DemoServers/DemoWorld.h"

#include <cstdint>
#include <vector>

enum : uint16_t {
    DEMO_ITEM_MSG_CREATE_WEAPON = 332,
    DEMO_INVENTORY_MSG_CREATE = 94,
    DEMO_INVENTORY_MSG_READY = 95,
    DEMO_INVENTORY_MSG_EQUIP = 98,
    DEMO_INVENTORY_MSG_WEAPON_SET = 104,
};

enum : uint32_t {
    // The server's id of the first item on the ground, clear of the
    // equipment's ids (1 to 59).
    DEMO_INVENTORY_GROUND_ITEM_ID = 100,
};

struct DemoGameStart;

// An item created by its kind's message (a weapon: 332). False when the
// send failed.
bool DemoInventorySendItem(CDemoMsgStream& stream, uint32_t itemId, const DemoItemDef& item);

// The land set whose main hand holds an item (the first set first);
// CHAR_WEAPON_SETS when neither does.
uint32_t DemoInventoryActiveWeaponSet(const DemoItemSlots& slots);
// The items, the inventory, its equipment, its weapon set and its ready.
// False when a send failed.
bool DemoInventorySendBuildUp(CDemoMsgStream& stream, uint16_t agentId, const DemoCharacter& character);
// The items on the ground of map 15 (the world description's item lines,
// at most DEMO_WORLD_ITEMS_MAX): each one created (its server id from
// DEMO_INVENTORY_GROUND_ITEM_ID on) and its agent placed (DEMO_AGENT_ITEM
// on). False when a send failed.
bool DemoInventoryPlaceGroundItems(CDemoMsgStream& stream, const DemoGameStart& start,
                                   const std::vector<DemoWorldItem>& items, uint32_t tick);
