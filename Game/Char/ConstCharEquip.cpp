// The equipment rules: which slot takes an item, why an item may not be
// equipped, and the sums of equipped defence and attack power.

#include "Game/Char/ConstCharEquip.h"

#include "Game/Char/CharEquip.h"
#include "Game/Char/ConstChar.h"
#include "Game/Char/ConstCharInt.h"
#include "Game/Const/ConstProficiency.h"
#include "Game/Content/ContentInterfaces.h"
#include "Game/Content/ContentItem.h"
#include "Game/Item/Cli/ItCliItem.h"

namespace {

// The lowest level at which the profession wields the weapon type in the
// hand; 0 (never) for values the proficiency table does not hold.
uint32_t ConstCharProficiency(uint32_t profession, uint32_t weaponType, bool offHand) {
    // Both checks answer 0, which the hand check reads as "never", so a value outside the ranges
    // refuses the weapon and does not reach the proficiency lookup.
    if (!ConstCharProfessionIsPlayer(profession)) {
        ConstCharReport("profession > CHAR_PROFESSION_NONE && profession < CHAR_PROFESSION_MONSTER");
        return 0;
    }
    if (weaponType >= Content::ITEM_WEAPON_TYPES) {
        ConstCharReport("weaponType < Content::ITEM_WEAPON_TYPES");
        return 0;
    }
    return ConstProficiencyGetMinLevel(profession, weaponType, offHand);
}

// The slot takes the item by its type record; false without the record.
bool ConstCharSlotTakesItem(const Content::IItemDef* itemDef, uint32_t slot) {
    // Turns a missing type record into a report and a refusal. It has to stand left of the && in
    // each case below, since the short circuit keeps a null record away from the fit rule.
    const auto present = [](const void* record, const char* text) {
        if (!record)
            ConstCharReport(text);
        return record != nullptr;
    };
    switch (itemDef->GetItemType()) {
    case Content::ITEM_TYPE_ARMOR:
        return present(itemDef->GetItemArmor(), "itemArmor") && CharEquipArmorFitsSlot(slot, itemDef->GetItemArmor());
    case Content::ITEM_TYPE_BACK:
        return present(itemDef->GetItemBack(), "itemBack") && CharEquipBackFitsSlot(slot, itemDef->GetItemBack());
    case Content::ITEM_TYPE_GATHERING:
        // This case dereferences the record itself to read its type, so the order of the two
        // operands matters most here.
        return present(itemDef->GetItemGathering(), "itemGathering") &&
               CharEquipGatherFitsSlot(slot, itemDef->GetItemGathering()->GetType());
    case Content::ITEM_TYPE_TRINKET:
        return present(itemDef->GetItemTrinket(), "itemTrinket") &&
               CharEquipTrinketFitsSlot(slot, itemDef->GetItemTrinket());
    case Content::ITEM_TYPE_WEAPON:
        return present(itemDef->GetItemWeapon(), "itemWeapon") &&
               CharEquipWeaponFitsSlot(slot, itemDef->GetItemWeapon());
    // Item types without an equipment slot, such as trophies, are refused without a report.
    default:
        return false;
    }
}

// The slots the sums walk: every slot but the weapons', which count through
// the active weapon set.
bool ConstCharSumsSlot(uint32_t slot) {
    // Without this filter the weapons of the inactive set would be summed too, and the active ones
    // would count twice.
    return !ConstCharEquipSlotIsWeapon(slot);
}

// The sidekick rules need a scaled level and a clear flag: scaled level 40 with flag false gives
// true, while 40 with flag true, or scaled level 0 with either flag, gives false.
bool ConstCharUsesSidekick(const IConstCharCharacter& character, bool flag) {
    return character.GetScaledLevel() != 0 && !flag;
}

// The sidekick rule gets both levels, the character's own first; the plain rule sees the own level
// only.
int32_t ConstCharItemDefense(const IConstCharCharacter& character, const Content::IItemDef* def, bool sidekick) {
    if (sidekick)
        return character.SidekickCalculateArmorDefensePower(def, character.GetLevel(), character.GetScaledLevel());
    return ItemDefGetDefense(def, character.GetLevel());
}

// Chooses the rule in the same way as the defence above, but yields a (minimum, maximum) pair.
ItemStrength ConstCharItemAttack(const IConstCharCharacter& character, const Content::IItemDef* def, bool sidekick) {
    if (sidekick)
        return character.SidekickCalculateWeaponAttackPower(def, character.GetLevel(), character.GetScaledLevel());
    return ItemDefGetWeaponStrength(def, character.GetLevel(), false);
}

// The active main-hand weapon, and the off-hand one when it is another item.
struct ConstCharActiveWeapons {
    // Filled from the front: entries below count are non-null, so callers loop to count and need
    // no null test.
    const ItemClient::CItem* items[2];
    uint32_t count;
};

ConstCharActiveWeapons ConstCharGetActiveWeapons(const IConstCharInventory& inventory) {
    // The zeroed count doubles as the next free index, so a lone off-hand weapon lands in
    // items[0].
    ConstCharActiveWeapons weapons{};
    const ItemClient::CItem* mainHand = inventory.GetActiveMainHandItem();
    const ItemClient::CItem* offHand = inventory.GetActiveOffHandItem();
    if (mainHand)
        weapons.items[weapons.count++] = mainHand;
    // The comparison is by item, not by definition: one two-handed weapon returned for both hands
    // counts once, while two separate swords of the same definition count twice.
    if (offHand && offHand != mainHand)
        weapons.items[weapons.count++] = offHand;
    return weapons;
}

}  // namespace

// The tests are independent and their flags add up, so the caller learns every reason at once. A
// light coat of level 10 on a warrior of level 9 gives LEVEL and ARMOR_WEIGHT together.
uint32_t ConstCharItemGetEquipRestrictions(const Content::IItemDef* itemDef, uint32_t level, uint32_t profession,
                                           uint32_t race, uint32_t sex) {
    if (!itemDef) {
        ConstCharReport("itemDef");
        return 0;
    }
    uint32_t flags = 0;
    // Both sides widen to signed 64 bits, so a large unsigned level keeps its value and no
    // mixed-sign conversion takes place. Equal levels pass: an item of level 10 refuses 9 and
    // takes 10.
    if (int64_t(level) < int64_t(itemDef->GetRestrictionLevel()))
        flags |= CHAR_ITEM_RESTRICT_LEVEL;
    if (!ItemDefAllowsProfession(itemDef, profession))
        flags |= CHAR_ITEM_RESTRICT_PROFESSION;
    if (!ItemDefAllowsRace(itemDef, race))
        flags |= CHAR_ITEM_RESTRICT_RACE;
    if (!ItemDefAllowsSex(itemDef, sex))
        flags |= CHAR_ITEM_RESTRICT_SEX;
    // Only armour has a weight to compare, so other item types cannot get this flag.
    if (itemDef->GetItemType() == Content::ITEM_TYPE_ARMOR) {
        const Content::IItemArmor* armor = itemDef->GetItemArmor();
        if (!armor)
            ConstCharReport("itemArmor");
        if (!CharEquipProfessionWearsWeight(profession, armor))
            flags |= CHAR_ITEM_RESTRICT_ARMOR_WEIGHT;
    }
    return flags;
}

uint32_t ConstCharItemGetSlotRestrictions(const Content::IItemDef* itemDef, uint32_t slot) {
    if (!itemDef) {
        ConstCharReport("itemDef");
        return 0;
    }
    uint32_t flags = 0;
    const bool pvpItem = (itemDef->GetFlags() & ConstItem::ITEM_FLAG_PVP_ONLY) != 0;
    // The inequality refuses a mismatch in either direction: a PvP item in an ordinary slot and an
    // ordinary item in a PvP slot.
    if (pvpItem != ConstCharEquipSlotIsPvp(slot))
        flags |= CHAR_ITEM_RESTRICT_PVP;
    if (!ConstCharSlotTakesItem(itemDef, slot))
        flags |= CHAR_ITEM_RESTRICT_SLOT;
    return flags;
}

uint32_t ConstCharItemGetHandRestrictions(const Content::IItemDef* itemDef, uint32_t slot, uint32_t level,
                                          uint32_t profession) {
    if (!itemDef) {
        ConstCharReport("itemDef");
        return 0;
    }
    // The answer 0 means only that no hand rule applies; whether the slot takes the item at all is
    // decided by ConstCharItemGetSlotRestrictions.
    if (itemDef->GetItemType() != Content::ITEM_TYPE_WEAPON)
        return 0;
    const Content::IItemWeapon* weapon = itemDef->GetItemWeapon();
    // No hand is refused here for a missing record; the slot check meets the same missing record
    // and sets SLOT.
    if (!weapon) {
        ConstCharReport("itemWeapon");
        return 0;
    }
    const bool pvpSlot = ConstCharEquipSlotIsPvp(slot);
    const auto refused = [&](bool offHand) {
        const uint32_t minLevel = ConstCharProficiency(profession, weapon->GetType(), offHand);
        // A minimum of 0 refuses at any level and in any slot. A PvP slot waives only the level
        // comparison, so a weapon the profession never wields stays refused there.
        return minLevel == 0 || (minLevel > level && !pvpSlot);
    };
    uint32_t flags = 0;
    // The slot test comes first, so a slot of neither hand asks for no proficiency and an invalid
    // profession is not reported for it.
    if (CharEquipIsMainHandSlot(slot) && refused(false))
        flags |= CHAR_ITEM_RESTRICT_MAIN_HAND;
    if (CharEquipIsOffHandSlot(slot) && refused(true))
        flags |= CHAR_ITEM_RESTRICT_OFF_HAND;
    return flags;
}

int32_t ConstCharEquipmentGetDefense(const IConstCharCharacter& character, bool sidekick) {
    const IConstCharInventory& inventory = character.GetInventory();
    int32_t defense = 0;
    // The first pass covers everything but weapons, and the second adds the active weapons, so a
    // shield's defence counts only while it is held.
    for (uint32_t slot = 0; slot < CHAR_EQUIP_SLOTS; ++slot) {
        if (!ConstCharSumsSlot(slot) || !inventory.IsEquipSlotInUse(slot))
            continue;
        const ItemClient::CItem* item = inventory.GetEquippedItem(slot);
        if (item && inventory.IsEquippedItemUsable(item))
            defense += ConstCharItemDefense(character, item->GetDef(), sidekick);
    }
    // The usable test belongs to the slot pass above; the weapons are added as the active set
    // returns them.
    const ConstCharActiveWeapons weapons = ConstCharGetActiveWeapons(inventory);
    for (uint32_t i = 0; i < weapons.count; ++i)
        defense += ConstCharItemDefense(character, weapons.items[i]->GetDef(), sidekick);
    return defense;
}

int32_t ConstCharEquipmentGetDefenseScaled(const IConstCharCharacter& character, bool flag) {
    return ConstCharEquipmentGetDefense(character, ConstCharUsesSidekick(character, flag));
}

// The base is added last and unchanged by the sidekick rules.
int32_t ConstCharEquipmentGetDefensePlus(int32_t base, const IConstCharCharacter& character, bool flag) {
    return base + ConstCharEquipmentGetDefenseScaled(character, flag);
}

// The other slots add their power in full, and only the weapons' share is averaged, so the two
// sums stay apart until the end.
ItemStrength ConstCharEquipmentGetAttackPower(const IConstCharCharacter& character, bool sidekick) {
    const IConstCharInventory& inventory = character.GetInventory();
    ItemStrength power{};
    for (uint32_t slot = 0; slot < CHAR_EQUIP_SLOTS; ++slot) {
        if (!ConstCharSumsSlot(slot) || !inventory.IsEquipSlotInUse(slot))
            continue;
        if (const Content::IItemDef* def = inventory.GetEquippedItemDef(slot)) {
            const ItemStrength item = ConstCharItemAttack(character, def, sidekick);
            power.min += item.min;
            power.max += item.max;
        }
    }
    const ConstCharActiveWeapons weapons = ConstCharGetActiveWeapons(inventory);
    // Empty hands leave here, because the average below divides by the weapon count.
    if (weapons.count == 0)
        return power;
    ItemStrength weaponSum{};
    for (uint32_t i = 0; i < weapons.count; ++i) {
        const ItemStrength weapon = ConstCharItemAttack(character, weapons.items[i]->GetDef(), sidekick);
        weaponSum.min += weapon.min;
        weaponSum.max += weapon.max;
    }
    // Dividing the sum once loses less than halving each weapon: 11 and 13 give 24 / 2 = 12, not 5
    // + 6 = 11. The cast keeps the unsigned count from making the division unsigned.
    power.min += weaponSum.min / int32_t(weapons.count);
    power.max += weaponSum.max / int32_t(weapons.count);
    return power;
}

ItemStrength ConstCharEquipmentGetAttackPowerScaled(const IConstCharCharacter& character, bool flag) {
    return ConstCharEquipmentGetAttackPower(character, ConstCharUsesSidekick(character, flag));
}

// The base goes on both ends after the averaging, so it is not halved with two weapons: (10, 20)
// with base 3 becomes (13, 23).
ItemStrength ConstCharEquipmentGetAttackPowerPlus(int32_t base, const IConstCharCharacter& character, bool flag) {
    ItemStrength power = ConstCharEquipmentGetAttackPowerScaled(character, flag);
    power.min += base;
    power.max += base;
    return power;
}
