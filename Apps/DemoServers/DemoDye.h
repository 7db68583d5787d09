#pragma once
// The account's dyes on the demo game server. Every demo account has
// unlocked the same twelve dyes of the demo content's dye palette (the
// fourteen default dyes, data ids 1 to 14, which are also the armour colour
// table: colour n of the table has data id n + 1): Blue Rose (2) to Grass
// (13); the default dye, Abyss (1), needs no unlocking, Celery (14) stays
// locked.
//
// - After the entry into the game the server sends the unlocked set (73:
//   byte word count, then the words as varints; bit n of the words is
//   colour n of the table).
// - The dye request (29: four varint colour data ids, one per channel of the
//   piece, then the varint armour item; DemoInventory.h serves it): each
//   colour is the default dye, the identity dye (15: the piece's own colour,
//   which is no dye, index 0) or an unlocked dye; the item is armour the
//   character holds or wears. Accepted, the item's dyes become the colours'
//   table indexes (316: varint item, four words); refused, nothing is sent.

#include "Apps/DemoServers/DemoInventory.h"
#include "Apps/DemoServers/DemoMsgWriter.h"

#include <cstdint>
#include <vector>

enum : uint16_t {
    DEMO_DYE_MSG_UNLOCKED = 73,
};

enum : uint32_t {
    // The dye palette's colours by data id: the default dye first.
    DEMO_DYE_DEFAULT = 1,
    DEMO_DYE_LAST = 14,
    // The colour a commit names for a channel painted with the piece's own.
    DEMO_DYE_IDENTITY = 15,
    // The unlocked ones.
    DEMO_DYE_UNLOCKED_FIRST = 2,
    DEMO_DYE_UNLOCKED_LAST = 13,
};

// The unlocked set's words (bit n: colour n of the armour colour table).
std::vector<uint32_t> DemoDyeUnlockedWords();
// Whether a colour of the table's data ids is unlocked in the words; false
// for a data id outside the table.
bool DemoDyeIsUnlocked(const std::vector<uint32_t>& words, uint32_t colorId);
// 73 with the words.
DemoMsgOut DemoDyeUnlockedMsg(const std::vector<uint32_t>& words);

// A dye request's colours, checked against the unlocked words and turned
// into the item's new dyes on the server's copy of the inventory.
DemoInventoryResult DemoDyeServe(CDemoInventory* inventory, const uint32_t (&colors)[DEMO_ITEM_DYE_CHANNELS],
                                 uint32_t itemId, const std::vector<uint32_t>& unlocked);
