#pragma once
// The equipment rules of a character: which slot takes which item, why an
// item may not be equipped, and the sums of equipped defence and attack
// power. The character and its inventory are asked through the narrow
// queries below, which the character client answers.

#include "Game/Item/ConstItem.h"

#include <cstdint>

namespace Content {
class IItemDef;
}

namespace ItemClient {
class CItem;
}

// What the equipment sums ask of a character's inventory.
class IConstCharInventory {
public:
    // Slots past the equipment answer false and null.
    virtual bool IsEquipSlotInUse(uint32_t slot) const = 0;
    virtual const ItemClient::CItem* GetEquippedItem(uint32_t slot) const = 0;
    virtual const Content::IItemDef* GetEquippedItemDef(uint32_t slot) const = 0;
    // The weapons of the active weapon set; null for an empty hand.
    virtual const ItemClient::CItem* GetActiveMainHandItem() const = 0;
    virtual const ItemClient::CItem* GetActiveOffHandItem() const = 0;
    // The item client's test of an equipped item: not broken, not waiting
    // for its timer.
    virtual bool IsEquippedItemUsable(const ItemClient::CItem* item) const = 0;

protected:
    ~IConstCharInventory() = default;
};

// What they ask of the character: its level, its scaled-down level (0 when
// it is not scaled) and the sidekick rules' values of an item there.
class IConstCharCharacter {
public:
    virtual const IConstCharInventory& GetInventory() const = 0;
    virtual uint32_t GetLevel() const = 0;
    virtual uint32_t GetScaledLevel() const = 0;
    virtual int32_t SidekickCalculateArmorDefensePower(const Content::IItemDef* def, uint32_t level,
                                                       uint32_t scaledLevel) const = 0;
    virtual ItemStrength SidekickCalculateWeaponAttackPower(const Content::IItemDef* def, uint32_t level,
                                                            uint32_t scaledLevel) const = 0;

protected:
    ~IConstCharCharacter() = default;
};

// Which slot fits which item and who wears which armour weight: the
// CharEquip... rules (CharEquip.h), chosen here by the item's category.

// Why an item may not be equipped: CHAR_ITEM_RESTRICT_... flags (0 when it
// may). A null item reports "itemDef"; an item whose type record is missing
// reports the record ("itemArmor", ...) and refuses the slot.
// Level, profession, race and sex: LEVEL, PROFESSION, RACE, SEX, ARMOR_WEIGHT.
uint32_t ConstCharItemGetEquipRestrictions(const Content::IItemDef* itemDef, uint32_t level, uint32_t profession,
                                           uint32_t race, uint32_t sex);
// The slot: PVP, SLOT.
uint32_t ConstCharItemGetSlotRestrictions(const Content::IItemDef* itemDef, uint32_t slot);
// A weapon's hands: MAIN_HAND, OFF_HAND.
uint32_t ConstCharItemGetHandRestrictions(const Content::IItemDef* itemDef, uint32_t slot, uint32_t level,
                                          uint32_t profession);

// The defence of the equipped items, with the sidekick rules when sidekick
// is set; the scaled form uses them when the character is scaled down and
// the caller's flag is 0.
int32_t ConstCharEquipmentGetDefense(const IConstCharCharacter& character, bool sidekick);
int32_t ConstCharEquipmentGetDefenseScaled(const IConstCharCharacter& character, bool flag);
int32_t ConstCharEquipmentGetDefensePlus(int32_t base, const IConstCharCharacter& character, bool flag);
// The (minimum, maximum) attack power of the equipped items, the active
// weapons' pairs averaged.
ItemStrength ConstCharEquipmentGetAttackPower(const IConstCharCharacter& character, bool sidekick);
ItemStrength ConstCharEquipmentGetAttackPowerScaled(const IConstCharCharacter& character, bool flag);
ItemStrength ConstCharEquipmentGetAttackPowerPlus(int32_t base, const IConstCharCharacter& character, bool flag);
