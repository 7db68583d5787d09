/*
 * Keeps the fixed table of demo items and turns text lines about a character's belongings into
 * equipment and inventory data, and back. A reader splits the line, looks the item up in the
 * table, checks that it suits the place and that the place is free, and stores only after every
 * check has passed. Worn items end up as data ids in the slots array, whichever reader took them,
 * while bags and inventory addresses go to the held list. The two formatters write those
 * containers out separately, so a full round trip needs both.
 */
#include "Apps/DemoServers/DemoItems.h"

#include "Apps/DemoServers/DemoCharacter.h"

#include <algorithm>
#include <iterator>
#include <sstream>

namespace {

// Lookups return the first match, so names and data ids must stay unique. A row that leaves out
// its equipment slot gets CHAR_EQUIP_SLOTS, one past the last real slot.
constexpr DemoItemDef kDemoItems[] = {
    {"Recruit Coat", 100, EDemoItemKind::ARMOR, CHAR_EQUIP_SLOT_ARMOR_CHEST, DEMO_ITEM_WEIGHT_LIGHT},
    {"Recruit Sword", 101, EDemoItemKind::WEAPON},
    {"Traveler Cape", 102, EDemoItemKind::BACK, CHAR_EQUIP_SLOT_ARMOR_BACK},
    {"Minor Healing Potion", 103, EDemoItemKind::CONSUMABLE},
    {"Recruit Greatblade", 104, EDemoItemKind::WEAPON},
    // The item the world description's item lines drop on the ground.
    {"Thornwood Axe", 105, EDemoItemKind::WEAPON},
    {"Recruit Helm", 106, EDemoItemKind::ARMOR, CHAR_EQUIP_SLOT_ARMOR_HEAD, DEMO_ITEM_WEIGHT_HEAVY},
    {"Recruit Gauntlets", 107, EDemoItemKind::ARMOR, CHAR_EQUIP_SLOT_ARMOR_HANDS, DEMO_ITEM_WEIGHT_HEAVY},
    {"Recruit Greaves", 108, EDemoItemKind::ARMOR, CHAR_EQUIP_SLOT_ARMOR_FEET, DEMO_ITEM_WEIGHT_HEAVY},
    {"Leather Satchel", 110, EDemoItemKind::BAG, CHAR_EQUIP_SLOTS, DEMO_ITEM_WEIGHT_CLOTHING, 10},
    {"Traveler Backpack", 111, EDemoItemKind::BAG, CHAR_EQUIP_SLOTS, DEMO_ITEM_WEIGHT_CLOTHING, 20},
    // The vendor's greatblade and the creatures' drop (DemoVendor.h, DemoLoot.h).
    {"Veteran Greatblade", 112, EDemoItemKind::WEAPON},
    {"Thornhide Gauntlets", 113, EDemoItemKind::ARMOR, CHAR_EQUIP_SLOT_ARMOR_HANDS, DEMO_ITEM_WEIGHT_HEAVY},
    // The dyeable helm and gloves (four and two dye channels) and the boots
    // the game server reports damaged (DemoHero.h).
    {"Apprentice Helm", 114, EDemoItemKind::ARMOR, CHAR_EQUIP_SLOT_ARMOR_HEAD, DEMO_ITEM_WEIGHT_HEAVY},
    {"Apprentice Gloves", 115, EDemoItemKind::ARMOR, CHAR_EQUIP_SLOT_ARMOR_HANDS, DEMO_ITEM_WEIGHT_HEAVY},
    {"Weathered Boots", 116, EDemoItemKind::ARMOR, CHAR_EQUIP_SLOT_ARMOR_FEET, DEMO_ITEM_WEIGHT_HEAVY},
};

// The armour sets: the first, the second (6 slots on) and the match set
// (40 on).
constexpr uint32_t kDemoItemArmorSetOffsets[] = {0, CHAR_EQUIP_SLOT_SECOND_CHEST - CHAR_EQUIP_SLOT_ARMOR_CHEST,
                                                 CHAR_EQUIP_SLOT_PVP_ARMOR_CHEST - CHAR_EQUIP_SLOT_ARMOR_CHEST};

// The weapon slots: the aquatic, bundle, shape-shift, land and toy hands,
// and their match counterparts.
bool DemoItemIsWeaponSlot(uint32_t equipSlot) {
    // Both ranges are inclusive and rely on the order of the slot constants: a slot inserted
    // between the end points would count as a weapon slot.
    return (equipSlot >= CHAR_EQUIP_SLOT_WEAPON_AQUATIC_A && equipSlot <= CHAR_EQUIP_SLOT_WEAPON_TOY) ||
           (equipSlot >= CHAR_EQUIP_SLOT_PVP_WEAPON_AQUATIC_A &&
            equipSlot <= CHAR_EQUIP_SLOT_PVP_WEAPON_TERRESTRIAL_B_SECONDARY);
}

// The weight class a profession needs of armour that is not clothing.
uint32_t DemoItemProfessionWeight(uint32_t profession) {
    switch (profession) {
        case CHAR_PROFESSION_VIZUDOVO:
        case CHAR_PROFESSION_WARRIOR:
            return DEMO_ITEM_WEIGHT_HEAVY;
        case CHAR_PROFESSION_ENGINEER:
        case CHAR_PROFESSION_RANGER:
        case CHAR_PROFESSION_THIEF:
            return DEMO_ITEM_WEIGHT_MEDIUM;
        // Any other value, including one that is no known profession, counts as light. Clothing is
        // never returned, so the caller has to admit it separately.
        default:
            return DEMO_ITEM_WEIGHT_LIGHT;
    }
}

// These words must stay the ones DemoItemsTakeInventoryLine accepts, or written lines could not be
// read back.
const char* DemoItemPlaceName(EDemoItemPlace place) {
    return place == EDemoItemPlace::BAG ? "bag" : "slot";
}

}  // namespace

// The match is exact, case included. The pointer refers to the static table, so it stays valid and
// the caller must not free it.
const DemoItemDef* DemoItemFind(const std::string& name) {
    for (const DemoItemDef& item : kDemoItems) {
        if (name == item.name)
            return &item;
    }
    return nullptr;
}

const DemoItemDef* DemoItemFindId(uint32_t dataId) {
    for (const DemoItemDef& item : kDemoItems) {
        // Zero marks an empty equipment slot, so it never names an item, whatever the table holds.
        if (dataId && item.dataId == dataId)
            return &item;
    }
    return nullptr;
}

bool DemoItemFitsSlot(const DemoItemDef& item, uint32_t equipSlot) {
    switch (item.kind) {
        case EDemoItemKind::WEAPON:
            return DemoItemIsWeaponSlot(equipSlot);
        case EDemoItemKind::ARMOR:
            // A chest piece fits the chest slot itself and the slots 6 and 40 above it, but no
            // other piece's slot.
            return std::any_of(std::begin(kDemoItemArmorSetOffsets), std::end(kDemoItemArmorSetOffsets),
                               [&](uint32_t offset) { return equipSlot == item.equipSlot + offset; });
        case EDemoItemKind::BACK:
            return equipSlot == CHAR_EQUIP_SLOT_ARMOR_BACK || equipSlot == CHAR_EQUIP_SLOT_PVP_ARMOR_BACK;
        case EDemoItemKind::BAG:
        case EDemoItemKind::CONSUMABLE:
            return false;
    }
    return false;
}

// The reader uses this to accept a count and the formatter to write one, so both follow the same
// rule.
bool DemoItemIsStackable(const DemoItemDef& item) {
    return item.kind == EDemoItemKind::CONSUMABLE;
}

// A heavy helm passes for a warrior and fails for a thief, whose class is medium. The match is
// exact: a heavy wearer is refused light armour too.
bool DemoItemWeightAllowed(const DemoItemDef& item, uint32_t profession) {
    return item.kind != EDemoItemKind::ARMOR || item.weight == DEMO_ITEM_WEIGHT_CLOTHING ||
           item.weight == DemoItemProfessionWeight(profession);
}

bool DemoItemsTakeLine(DemoItemSlots* slots, const std::string& value, std::string* reason) {
    uint32_t slot = 0;
    std::string name;
    // The upper bound keeps the later array access within the slots.
    if (!DemoCharacterSlotAndName(value, CHAR_EQUIP_SLOTS - 1, &slot, &name)) {
        *reason = "item is an equipment slot from 0 to 58 and an item's name";
        return false;
    }
    const DemoItemDef* item = DemoItemFind(name);
    // The unknown name comes from the input, so only its first 32 characters go into the message.
    if (!item) {
        *reason = "item " + name.substr(0, 32) + " is none of the demo content's items";
        return false;
    }
    if (!DemoItemFitsSlot(*item, slot)) {
        *reason = "item " + name + " is not worn in equipment slot " + std::to_string(slot);
        return false;
    }
    if ((*slots)[slot]) {
        *reason = "equipment slot " + std::to_string(slot) + " holds an item already";
        return false;
    }
    (*slots)[slot] = item->dataId;
    reason->clear();
    return true;
}

std::string DemoItemsFormat(const DemoItemSlots& slots) {
    std::string text;
    for (uint32_t slot = 0; slot < slots.size(); ++slot) {
        // Empty slots hold 0, find no item and so produce no line.
        if (const DemoItemDef* item = DemoItemFindId(slots[slot]))
            text += "  item = " + std::to_string(slot) + " " + item->name + "\n";
    }
    return text;
}

bool DemoItemsTakeInventoryLine(DemoItemSlots* slots, DemoItemsHeld* held, const std::string& value,
                                std::string* reason) {
    std::istringstream words(value);
    std::string place, slotText, idText, countText, extra;
    // Missing words leave their strings empty, and a fifth word lands in extra, which rejects the
    // line.
    words >> place >> slotText >> idText >> countText >> extra;
    const bool equipment = place == "equipment";
    DemoItemHeld line;
    // Equipment also gets SLOT here, so later checks must consult the equipment flag before
    // relying on the place.
    line.place = place == "bag" ? EDemoItemPlace::BAG : EDemoItemPlace::SLOT;
    const uint32_t maxSlot = equipment                           ? CHAR_EQUIP_SLOTS - 1
                             : line.place == EDemoItemPlace::BAG ? DEMO_INVENTORY_BAG_SLOTS - 1
                                                                 : DEMO_INVENTORY_SLOTS - 1;
    const DemoItemDef* item = nullptr;
    // The order matters: the id is parsed before it is looked up, and item is non-null once this
    // check is passed.
    if ((!equipment && place != "bag" && place != "slot") || !extra.empty() ||
        !DemoCharacterNumber(slotText, maxSlot, &line.slot) || !DemoCharacterNumber(idText, UINT32_MAX, &line.dataId) ||
        !(item = DemoItemFindId(line.dataId))) {
        *reason = "inventory is bag 0-4, slot 0-99 or equipment 0-58, the data id of one of the demo content's "
                  "items and for a stack its count";
        return false;
    }
    const bool stack = DemoItemIsStackable(*item);
    // Without a count the default of 1 stands. For the potion, "slot 7 103 5" gives 5, while "slot
    // 7 101 1" is refused because a sword takes no count at all.
    if (!countText.empty() && (!stack || !DemoCharacterNumber(countText, DEMO_ITEM_STACK_MAX, &line.count) ||
                               line.count == 0)) {
        *reason = "inventory count is 1 to 250 and only for a stack";
        return false;
    }
    const std::string where = place + " " + std::to_string(line.slot);
    // A bag slot takes only bags, but an inventory address takes any item, so "bag 1 101" fails
    // and "slot 7 110" passes.
    if ((equipment && !DemoItemFitsSlot(*item, line.slot)) ||
        (line.place == EDemoItemPlace::BAG && !equipment && item->kind != EDemoItemKind::BAG)) {
        *reason = "inventory item " + std::string(item->name) + " does not go into " + where;
        return false;
    }
    // Equipment is checked against the array that item lines fill too, so the two kinds of line
    // cannot claim the same slot. For the rest, place and number together form the key: bag 3 and
    // slot 3 do not collide.
    const bool taken = equipment ? (*slots)[line.slot] != 0
                                 : std::any_of(held->begin(), held->end(), [&](const DemoItemHeld& other) {
                                       return other.place == line.place && other.slot == line.slot;
                                   });
    if (taken) {
        *reason = "inventory " + where + " holds an item already";
        return false;
    }
    // Equipment keeps only the data id. No count is lost, since stackable items fit no equipment
    // slot.
    if (equipment)
        (*slots)[line.slot] = line.dataId;
    else
        held->push_back(line);
    reason->clear();
    return true;
}

std::string DemoItemsFormatHeld(const DemoItemsHeld& held) {
    std::string text;
    for (const DemoItemHeld& line : held) {
        text += "  inventory = " + std::string(DemoItemPlaceName(line.place)) + " " + std::to_string(line.slot) + " " +
                std::to_string(line.dataId);
        const DemoItemDef* item = DemoItemFindId(line.dataId);
        // A stack's count is written even when it is 1, as in "inventory = slot 7 103 1". Other
        // items get none, because the reader would refuse the line.
        if (item && DemoItemIsStackable(*item))
            text += " " + std::to_string(line.count);
        text += "\n";
    }
    return text;
}
