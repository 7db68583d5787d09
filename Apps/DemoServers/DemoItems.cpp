#include "Apps/DemoServers/DemoItems.h"

#include "Apps/DemoServers/DemoCharacter.h"

#include <iterator>

namespace {

constexpr DemoItemDef kDemoItems[] = {
    {"Recruit Greatblade", 104, EDemoItemKind::WEAPON},
    // The item the world description's item lines drop on the ground.
    {"Thornwood Axe", 105, EDemoItemKind::WEAPON},
};

// The weapon slots: the aquatic, bundle, shape-shift, land and toy hands,
// and their match counterparts.
bool DemoItemIsWeaponSlot(uint32_t equipSlot) {
    return (equipSlot >= CHAR_EQUIP_SLOT_WEAPON_AQUATIC_A && equipSlot <= CHAR_EQUIP_SLOT_WEAPON_TOY) ||
           (equipSlot >= CHAR_EQUIP_SLOT_PVP_WEAPON_AQUATIC_A &&
            equipSlot <= CHAR_EQUIP_SLOT_PVP_WEAPON_TERRESTRIAL_B_SECONDARY);
}

}  // namespace

const DemoItemDef* DemoItemFind(const std::string& name) {
    for (const DemoItemDef& item : kDemoItems) {
        if (name == item.name)
            return &item;
    }
    return nullptr;
}

const DemoItemDef* DemoItemFindId(uint32_t dataId) {
    for (const DemoItemDef& item : kDemoItems) {
        if (dataId && item.dataId == dataId)
            return &item;
    }
    return nullptr;
}

bool DemoItemFitsSlot(EDemoItemKind kind, uint32_t equipSlot) {
    switch (kind) {
        case EDemoItemKind::WEAPON:
            return DemoItemIsWeaponSlot(equipSlot);
    }
    return false;
}

bool DemoItemsTakeLine(DemoItemSlots* slots, const std::string& value, std::string* reason) {
    uint32_t slot = 0;
    std::string name;
    if (!DemoCharacterSlotAndName(value, CHAR_EQUIP_SLOTS - 1, &slot, &name)) {
        *reason = "item is an equipment slot from 0 to 58 and an item's name";
        return false;
    }
    const DemoItemDef* item = DemoItemFind(name);
    if (!item) {
        *reason = "item " + name.substr(0, 32) + " is none of the demo content's items";
        return false;
    }
    if (!DemoItemFitsSlot(item->kind, slot)) {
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
        if (const DemoItemDef* item = DemoItemFindId(slots[slot]))
            text += "  item = " + std::to_string(slot) + " " + item->name + "\n";
    }
    return text;
}
