#pragma once
// The items of the demo content the game server gives a character (the
// world description's `item = <equipment slot> <item name>` and
// `inventory = <place> <slot> <item data id> [count]` lines): each item's
// content data id, the kind of item object its creating message makes and
// what the server's inventory checks of it (where it is worn, its armour
// weight, a bag's size, whether it stacks). The content pack's item
// definitions carry the same ids (Apps/ContentPack/Demo/Demo.txt).

#include "Game/Char/ConstChar.h"

#include <array>
#include <cstdint>
#include <string>
#include <vector>

enum class EDemoItemKind {
    WEAPON,      // created by the weapon's message (332), worn in a weapon slot
    ARMOR,       // 321, worn in its piece's slot of each armour set
    BACK,        // 589, worn on the back
    BAG,         // 322, held in a bag slot
    CONSUMABLE,  // 329, a stack
};

enum : uint32_t {
    // The inventory the demo gives every character: this many bag slots of
    // at most this many positions; an inventory slot's address is the bag
    // slot times the positions plus the position.
    DEMO_INVENTORY_BAG_SLOTS = 5,
    DEMO_INVENTORY_BAG_POSITIONS = 20,
    DEMO_INVENTORY_SLOTS = DEMO_INVENTORY_BAG_SLOTS * DEMO_INVENTORY_BAG_POSITIONS,
    // Units of one definition in one stack.
    DEMO_ITEM_STACK_MAX = 250,
    // An armour piece's weight class (content's Armor.WeightClass).
    DEMO_ITEM_WEIGHT_CLOTHING = 0,
    DEMO_ITEM_WEIGHT_LIGHT = 1,
    DEMO_ITEM_WEIGHT_MEDIUM = 2,
    DEMO_ITEM_WEIGHT_HEAVY = 3,
};

struct DemoItemDef {
    const char* name;  // the item's name in the content, without its namespace
    uint32_t dataId;   // of content type Item
    EDemoItemKind kind;
    // Armour: its piece's slot of the first set (the second set 6 on, the
    // match set 40 on) and its weight class; a bag: its positions.
    uint32_t equipSlot = CHAR_EQUIP_SLOTS;
    uint32_t weight = DEMO_ITEM_WEIGHT_CLOTHING;
    uint32_t bagSize = 0;
};

// The item of that name or data id; null for none.
const DemoItemDef* DemoItemFind(const std::string& name);
const DemoItemDef* DemoItemFindId(uint32_t dataId);
// Whether the item may be worn in the equipment slot.
bool DemoItemFitsSlot(const DemoItemDef& item, uint32_t equipSlot);
bool DemoItemIsStackable(const DemoItemDef& item);
// Whether a character of the profession wears armour of the item's weight
// (clothing and other kinds always).
bool DemoItemWeightAllowed(const DemoItemDef& item, uint32_t profession);

// What the server keeps of one item beyond its definition: its flags byte
// (bits 1 and 2 its state of wear, DEMO_ITEM_FLAGS_*) and, for armour, the
// dye of each channel as an index of the armour colour table.
enum : uint32_t {
    DEMO_ITEM_DYE_CHANNELS = 4,
    DEMO_ITEM_FLAGS_DAMAGED = 0x04,
    DEMO_ITEM_FLAGS_BROKEN = 0x06,
};
using DemoItemDyes = std::array<uint16_t, DEMO_ITEM_DYE_CHANNELS>;
struct DemoItemState {
    uint8_t flags = 0;
    DemoItemDyes dyes{};
    bool operator==(const DemoItemState&) const = default;
};

// A character's equipment: the item data id of each equipment slot, 0 for
// none.
using DemoItemSlots = std::array<uint32_t, CHAR_EQUIP_SLOTS>;

// Where an inventory line puts its item: a bag slot, or an inventory
// slot's address.
enum class EDemoItemPlace { BAG, SLOT };
struct DemoItemHeld {
    EDemoItemPlace place = EDemoItemPlace::SLOT;
    uint32_t slot = 0;
    uint32_t dataId = 0;
    uint32_t count = 1;  // units of a stack; 1 for others
    bool operator==(const DemoItemHeld&) const = default;
};
using DemoItemsHeld = std::vector<DemoItemHeld>;

// Reads one `item = <equipment slot> <item name>` value into the slots: an
// equipment slot 0 to 58 not yet holding an item, an item of the demo that
// fits the slot. False with the reason.
bool DemoItemsTakeLine(DemoItemSlots* slots, const std::string& value, std::string* reason);
// The `  item = <slot> <name>` lines, in slot order, which DemoItemsTakeLine
// reads back as they were.
std::string DemoItemsFormat(const DemoItemSlots& slots);

// Reads one `inventory = <place> <slot> <item data id> [count]` value: the
// place `bag` (a bag slot 0 to 4, a bag), `slot` (an inventory address 0 to
// 99) or `equipment` (an equipment slot 0 to 58 that fits the item, kept
// in the slots as an item line's), each place once; a count 1 to 250 only
// for a stack. Whether an address lies in a bag is the inventory's to say
// once every line is read. False with the reason; nothing is taken then.
bool DemoItemsTakeInventoryLine(DemoItemSlots* slots, DemoItemsHeld* held, const std::string& value,
                                std::string* reason);
// The `  inventory = ...` lines of the bags and slots, in their order,
// which DemoItemsTakeInventoryLine reads back as they were.
std::string DemoItemsFormatHeld(const DemoItemsHeld& held);
