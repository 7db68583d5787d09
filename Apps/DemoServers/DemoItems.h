#pragma once
// The items of the demo content the game server gives a character (the
// world description's `item = <equipment slot> <item name>` lines): each
// item's content data id and the kind of item object its creating message
// makes. The content pack's item definitions carry the same ids
// (Apps/ContentPack/Demo/Demo.txt).

#include "Game/Char/ConstChar.h"

#include <array>
#include <cstdint>
#include <string>

enum class EDemoItemKind {
    WEAPON,  // created by the weapon's message (332), worn in a weapon slot
};

struct DemoItemDef {
    const char* name;  // the item's name in the content, without its namespace
    uint32_t dataId;   // of content type Item
    EDemoItemKind kind;
};

// The item of that name or data id; null for none.
const DemoItemDef* DemoItemFind(const std::string& name);
const DemoItemDef* DemoItemFindId(uint32_t dataId);
// Whether an item of the kind may be worn in the equipment slot.
bool DemoItemFitsSlot(EDemoItemKind kind, uint32_t equipSlot);

// A character's equipment: the item data id of each equipment slot, 0 for
// none.
using DemoItemSlots = std::array<uint32_t, CHAR_EQUIP_SLOTS>;

// Reads one `item = <equipment slot> <item name>` value into the slots: an
// equipment slot 0 to 58 not yet holding an item, an item of the demo that
// fits the slot. False with the reason.
bool DemoItemsTakeLine(DemoItemSlots* slots, const std::string& value, std::string* reason);
// The `  item = <slot> <name>` lines, in slot order, which DemoItemsTakeLine
// reads back as they were.
std::string DemoItemsFormat(const DemoItemSlots& slots);
