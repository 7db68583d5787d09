#pragma once
// What the demo game server adds for the hero window: after the entry into
// the game the account's unlocked dyes (73, DemoDye.h) and the wear of the
// character's weathered boots, damaged (317, flags DEMO_ITEM_FLAGS_DAMAGED:
// the state the client's items read from bits 1 and 2), when she wears
// them; and the weapon swap, the controlled agent's one-byte order signal
// DEMO_HERO_SIGNAL_WEAPON_SWAP, answered by the other land set made active
// and shown (104, 108) or refused with nothing sent. The equip, unequip and
// dye requests are the inventory's (DemoInventory.h). One log line per
// request and per message sent, as the inventory's:
//   game send UnlockedDyes(73) c1 ok 1 words, colours 2 3 4 5 6 7 8 9 10 11 12 13
//   game send ItemFlags(317) c1 ok item 3 flags 4
//   game recv Signal(16) c1 ok agent 1 weapon swap: weapon set 4 -> 5
//   game send InventoryWeaponSet(104) c1 ok agent 1 weapon set 5

#include "Apps/DemoServers/DemoInventory.h"
#include "Apps/DemoServers/DemoMsgStream.h"
#include "Apps/DemoServers/DemoMsgWriter.h"

#include <cstdint>

enum : uint32_t {
    // The order signal of the weapon swap (its only byte).
    DEMO_HERO_SIGNAL_WEAPON_SWAP = 40,
    // The worn piece the server damages after the entry.
    DEMO_HERO_WORN_OUT_ITEM = 116,
};

// The messages of the entry: the unlocked dyes, then, with an inventory
// (null for none), the worn-out piece's damage when it is worn.
DemoMsgOuts DemoHeroEntryMsgs(CDemoInventory* inventory, uint16_t agentId);

// Whether an order signal's bytes are the weapon swap.
bool DemoHeroIsWeaponSwap(const uint8_t* bytes, uint32_t count);
// The swap of the agent's inventory: its log line and answers.
DemoReply DemoHeroSwapWeapons(CDemoInventory* inventory, uint16_t agentId, const char* requestName);
