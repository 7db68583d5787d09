// The shared equipment rules: slot fits per item kind, hands and weapon
// sets, armour weights and weapon sets per profession, and the sidekick
// scaling of defence and attack power.

#include "Game/Char/CharEquip.h"

#include "Core/Basics/MathRound.h"
#include "Game/Char/ConstChar.h"
#include "Game/Char/ConstCharInt.h"
#include "Game/Content/ContentInterfaces.h"
#include "Game/Content/ContentItem.h"

#include <algorithm>

namespace {

// Configuration entries: the sidekick multipliers' float table and the
// levels that unlock the second aquatic and land weapon sets.
enum : uint32_t {
    CHAR_EQUIP_CFG_SIDEKICK_MULTIPLIERS = 202,
    CHAR_EQUIP_CFG_UNLOCK_AQUATIC_B = 222,
    CHAR_EQUIP_CFG_UNLOCK_TERRESTRIAL_B = 223,
    CHAR_EQUIP_CONTENT_TYPE_TABLE_FLOAT = 108,
};

// The multiplier table's entry for equal levels; the clamp of its values;
// the most an item may stand above the standard item of a level.
constexpr uint32_t SIDEKICK_MULTIPLIER_EQUAL_INDEX = 79;
constexpr float SIDEKICK_MULTIPLIER_MIN = 0.1f;
constexpr float SIDEKICK_MULTIPLIER_MAX = 2.0f;
constexpr float SIDEKICK_RATIO_MAX = 2.0f;

// The armour type each non-clothing armour slot takes (a second type where
// two fit), and the same for the clothing slots.
struct CharEquipArmorSlot {
    uint32_t slot;
    uint32_t armorType;
    uint32_t otherType;
};

// Fills otherType where a slot takes one type only. The match compares against it like any other
// value, so it must stay a number that no armour record returns as its type.
constexpr uint32_t NO_TYPE = Content::ITEM_ARMOR_TYPES;

// The order of the rows doesn't matter, but a slot may stand in one row only, because the lookup
// stops at the first row with its number. A slot without a row takes no armour by this table.
const CharEquipArmorSlot s_armorSlots[] = {
    {0, Content::ITEM_ARMOR_TYPE_HELM_AQUATIC, NO_TYPE}, {40, Content::ITEM_ARMOR_TYPE_HELM_AQUATIC, NO_TYPE},
    {2, Content::ITEM_ARMOR_TYPE_COAT, NO_TYPE},         {8, Content::ITEM_ARMOR_TYPE_COAT, NO_TYPE},
    {42, Content::ITEM_ARMOR_TYPE_COAT, NO_TYPE},        {3, Content::ITEM_ARMOR_TYPE_BOOTS, NO_TYPE},
    {9, Content::ITEM_ARMOR_TYPE_BOOTS, NO_TYPE},        {43, Content::ITEM_ARMOR_TYPE_BOOTS, NO_TYPE},
    {4, Content::ITEM_ARMOR_TYPE_GLOVES, NO_TYPE},       {10, Content::ITEM_ARMOR_TYPE_GLOVES, NO_TYPE},
    {44, Content::ITEM_ARMOR_TYPE_GLOVES, NO_TYPE},      {5, Content::ITEM_ARMOR_TYPE_HELM, Content::ITEM_ARMOR_TYPE_MASQUE},
    {11, Content::ITEM_ARMOR_TYPE_HELM, Content::ITEM_ARMOR_TYPE_MASQUE},
    {45, Content::ITEM_ARMOR_TYPE_HELM, Content::ITEM_ARMOR_TYPE_MASQUE},
    {6, Content::ITEM_ARMOR_TYPE_LEGGINGS, NO_TYPE},     {12, Content::ITEM_ARMOR_TYPE_LEGGINGS, NO_TYPE},
    {46, Content::ITEM_ARMOR_TYPE_LEGGINGS, NO_TYPE},    {7, Content::ITEM_ARMOR_TYPE_SHOULDERS, NO_TYPE},
    {13, Content::ITEM_ARMOR_TYPE_SHOULDERS, NO_TYPE},   {47, Content::ITEM_ARMOR_TYPE_SHOULDERS, NO_TYPE},
};

// Shares no slot number with the table above, so a clothing coat fits 14 but not 2, and a heavy
// coat fits 2 but not 14. There is no row for shoulders, so clothing shoulders fit nowhere.
const CharEquipArmorSlot s_clothingSlots[] = {
    {14, Content::ITEM_ARMOR_TYPE_COAT, NO_TYPE},
    {15, Content::ITEM_ARMOR_TYPE_BOOTS, NO_TYPE},
    {16, Content::ITEM_ARMOR_TYPE_GLOVES, NO_TYPE},
    {17, Content::ITEM_ARMOR_TYPE_HELM, Content::ITEM_ARMOR_TYPE_MASQUE},
    {18, Content::ITEM_ARMOR_TYPE_LEGGINGS, NO_TYPE},
};

// The weight class of players' professions 1..8.
const uint32_t s_professionWeightClass[CHAR_PROFESSION_MONSTER] = {
    0,
    Content::ITEM_WEIGHT_HEAVY,   // Vizudovo
    Content::ITEM_WEIGHT_HEAVY,   // Warrior
    Content::ITEM_WEIGHT_MEDIUM,  // Engineer
    Content::ITEM_WEIGHT_MEDIUM,  // Ranger
    Content::ITEM_WEIGHT_MEDIUM,  // Thief
    Content::ITEM_WEIGHT_LIGHT,   // Virozuzorida
    Content::ITEM_WEIGHT_LIGHT,   // Vemmaro
    Content::ITEM_WEIGHT_LIGHT,   // Necromancer
};

// Paired slots: the two hands of a set, the same hand of the two sets.
struct CharEquipSlotPair {
    uint32_t a;
    uint32_t b;
};

// Each pair is searched from both sides, so it is listed once and a slot may appear in one pair
// per table. Slot 29 leads to 30 here and to 31 in the table of sets.
const CharEquipSlotPair s_otherHandSlots[] = {{29, 30}, {31, 32}, {50, 51}, {52, 53}};
const CharEquipSlotPair s_otherSetSlots[] = {{29, 31}, {30, 32}, {50, 52}, {51, 53}};

// The array is taken by reference so that N, and with it the loop's end, follows the table when
// rows are added.
template <size_t N>
bool CharEquipSlotTakesArmorType(const CharEquipArmorSlot (&slots)[N], uint32_t slot, uint32_t armorType) {
    for (const CharEquipArmorSlot& entry : slots) {
        if (entry.slot == slot)
            return armorType == entry.armorType || armorType == entry.otherType;
    }
    return false;
}

// Returns CHAR_EQUIP_SLOTS for a slot in no pair. Callers must test for that value before they use
// the result as a slot.
template <size_t N>
uint32_t CharEquipPairedSlot(const CharEquipSlotPair (&pairs)[N], uint32_t slot) {
    for (const CharEquipSlotPair& pair : pairs) {
        if (pair.a == slot)
            return pair.b;
        if (pair.b == slot)
            return pair.a;
    }
    return CHAR_EQUIP_SLOTS;
}

// Relies on the aquatic types standing next to each other in the weapon type enum: a type inserted
// between harpoon and trident would count as aquatic too.
bool CharEquipIsAquaticWeapon(uint32_t weaponType) {
    return ConstCharInRange(weaponType, Content::ITEM_WEAPON_TYPE_HARPOON, Content::ITEM_WEAPON_TYPE_TRIDENT);
}

bool CharEquipIsBundleWeapon(uint32_t weaponType) {
    return weaponType == Content::ITEM_WEAPON_TYPE_BUNDLE_SMALL || weaponType == Content::ITEM_WEAPON_TYPE_BUNDLE_LARGE;
}

// The float table of the multipliers, directly or through a configuration.
const Content::ITableFloatDef* SidekickMultiplierTable() {
    return static_cast<const Content::ITableFloatDef*>(
        ConstCharCfgDef(CHAR_EQUIP_CFG_SIDEKICK_MULTIPLIERS, CHAR_EQUIP_CONTENT_TYPE_TABLE_FLOAT));
}

// An item's level as a character level; content levels below 0 read as 0.
uint32_t SidekickItemLevel(const Content::IItemDef* itemDef) {
    // The clamp has to come before the cast, since a level of -1 would otherwise turn into
    // 4294967295.
    return uint32_t(std::max(itemDef->GetLevel(), 0));
}

// own / standard, a standard of 0 counting as 1, capped at twice.
float SidekickRatio(float own, float standard) {
    // With own 150 and standard 100 the ratio is 1.5; with own 300 it would be 3 and is cut to 2.
    // Only the top is capped, so a weak item keeps its low ratio.
    return std::min(own / (standard == 0.0f ? 1.0f : standard), SIDEKICK_RATIO_MAX);
}

// The standard defence of the record's kind at a level.
float SidekickStandardDefense(const Content::IItemDef* itemDef, uint32_t level) {
    // The record must be armour or a weapon: when it isn't armour, the weapon record is used
    // without a null check. SidekickCalculateArmorDefensePower turns other items away before it
    // gets here.
    if (const Content::IItemArmor* armor = itemDef->GetItemArmor())
        return float(ItemDefenseForArmor(armor->GetWeightClass(), armor->GetType(), itemDef->GetRarity(), level));
    return float(ItemDefenseForWeapon(itemDef->GetItemWeapon()->GetType(), itemDef->GetRarity(), level));
}

// The defence before the multiplier, by the record's defence scale.
float SidekickScaledDefense(uint32_t level, uint32_t effectiveLevel, const Content::IItemDef* itemDef,
                            uint32_t defenseScale) {
    if (defenseScale != Content::ITEM_SCALE_ITEM_LEVEL)
        return float(ItemDefGetDefense(itemDef, effectiveLevel));
    // The item is measured against the standard at the character's real level, and that ratio is
    // carried over to the effective level. With an own defence of 120, a standard of 100 at level
    // and 40 at effectiveLevel, the result is 1.2 * 40 = 48. The item's level is raised to at
    // least 1 for its own defence.
    const float own = float(ItemDefGetDefense(itemDef, std::max(SidekickItemLevel(itemDef), 1u)));
    return SidekickRatio(own, SidekickStandardDefense(itemDef, level)) * SidekickStandardDefense(itemDef, effectiveLevel);
}

float SidekickWeaponPower(const Content::IItemDef* itemDef, uint32_t level) {
    return ItemWeaponPower(itemDef->GetRarity(), itemDef->GetItemWeapon()->GetType(), level, false);
}

}  // namespace

bool CharEquipArmorFitsSlot(uint32_t slot, const Content::IItemArmor* armor) {
    if (!armor)
        return false;
    if (armor->GetWeightClass() == Content::ITEM_WEIGHT_CLOTHING)
        return CharEquipSlotTakesArmorType(s_clothingSlots, slot, armor->GetType());
    return CharEquipSlotTakesArmorType(s_armorSlots, slot, armor->GetType());
}

// Only the presence of the back record counts; nothing in it is read.
bool CharEquipBackFitsSlot(uint32_t slot, const Content::IItemBack* back) {
    return back && (slot == CHAR_EQUIP_SLOT_ARMOR_BACK || slot == CHAR_EQUIP_SLOT_PVP_ARMOR_BACK);
}

bool CharEquipGatherFitsSlot(uint32_t slot, uint32_t gatheringType) {
    switch (gatheringType) {
    case CHAR_GATHERING_TYPE_FORAGING: return slot == CHAR_EQUIP_SLOT_GATHER_FORAGING;
    case CHAR_GATHERING_TYPE_LOGGING: return slot == CHAR_EQUIP_SLOT_GATHER_LOGGING;
    case CHAR_GATHERING_TYPE_MINING: return slot == CHAR_EQUIP_SLOT_GATHER_MINING;
    default:
        CONST_CHAR_REPORT_SWITCH(gatheringType);
        return false;
    }
}

bool CharEquipTrinketFitsSlot(uint32_t slot, const Content::IItemTrinket* trinket) {
    if (!trinket)
        return false;
    switch (trinket->GetType()) {
    case Content::ITEM_TRINKET_TYPE_ACCESSORY:
        return slot == 19 || slot == 20 || slot == 54 || slot == 55;
    case Content::ITEM_TRINKET_TYPE_RING:
        return slot == 21 || slot == 22 || slot == 56 || slot == 57;
    case Content::ITEM_TRINKET_TYPE_AMULET:
        return slot == 23 || slot == 58;
    // Unlike an unknown gathering type, an unknown trinket type is refused without a report.
    default:
        return false;
    }
}

// The slot picks the rule and the weapon's type is then tested against it. Hands are not
// considered: a type that passes for slot 29 passes for slot 30 as well.
bool CharEquipWeaponFitsSlot(uint32_t slot, const Content::IItemWeapon* weapon) {
    if (!weapon)
        return false;
    const uint32_t type = weapon->GetType();
    if (slot == 24 || slot == 25 || slot == 48 || slot == 49)
        return CharEquipIsAquaticWeapon(type);
    if (slot == CHAR_EQUIP_SLOT_WEAPON_BUNDLE)
        return CharEquipIsBundleWeapon(type);
    if (slot == CHAR_EQUIP_SLOT_WEAPON_TOY)
        return type == Content::ITEM_WEAPON_TYPE_TOY;
    // These slots take whatever the special slots above do not claim, so a newly added weapon type
    // is accepted here unless one of the three exclusions covers it.
    if (ConstCharInRange(slot, 27, 32) || ConstCharInRange(slot, 50, 53))
        return !CharEquipIsAquaticWeapon(type) && !CharEquipIsBundleWeapon(type) &&
               type != Content::ITEM_WEAPON_TYPE_TOY;
    return false;
}

// Shares no slot with CharEquipIsOffHandSlot. Together the two cover CharEquipIsWeaponOrToolSlot
// except for 34, 35 and 36, which belong to neither hand, so a change to one of the three lists
// needs a look at the others.
bool CharEquipIsMainHandSlot(uint32_t slot) {
    return ConstCharInRange(slot, 24, 29) || slot == 31 || slot == 33 || ConstCharInRange(slot, 48, 50) ||
           slot == 52;
}

bool CharEquipIsOffHandSlot(uint32_t slot) {
    return slot == 30 || slot == 32 || slot == 51 || slot == 53;
}

bool CharEquipIsWeaponOrToolSlot(uint32_t slot) {
    return ConstCharInRange(slot, 24, 36) || ConstCharInRange(slot, 48, 53);
}

uint32_t CharEquipGetOtherHandSlot(uint32_t slot) {
    return CharEquipPairedSlot(s_otherHandSlots, slot);
}

uint32_t CharEquipGetOtherSetSlot(uint32_t slot) {
    // A slot outside the weapon sets is treated as a caller's mistake and reported. A slot that
    // has a set but no partner in the table gives the same CHAR_EQUIP_SLOTS silently.
    if (ConstCharInventoryGetWeaponSetFromSlot(slot) == CHAR_WEAPON_SETS) {
        ConstCharReport("ConstCharInventoryGetWeaponSetFromSlot(equipSlot) != CHAR_WEAPON_SETS");
        return CHAR_EQUIP_SLOTS;
    }
    return CharEquipPairedSlot(s_otherSetSlots, slot);
}

bool CharEquipIsTwoHandedItem(const Content::IItemDef* itemDef) {
    if (!itemDef || itemDef->GetItemType() != Content::ITEM_TYPE_WEAPON)
        return false;
    const Content::IItemWeapon* weapon = itemDef->GetItemWeapon();
    // The item type already says weapon, so a missing weapon record means inconsistent content and
    // is reported rather than just refused.
    if (!weapon) {
        ConstCharReport("weapon");
        return false;
    }
    return ItemWeaponTypeIsTwoHanded(weapon->GetType());
}

bool CharEquipProfessionWearsWeight(uint32_t profession, const Content::IItemArmor* armor) {
    if (!armor)
        return false;
    // Clothing is decided before the profession is looked at, so it passes for monsters and
    // invalid professions too, without a report.
    if (armor->GetWeightClass() == Content::ITEM_WEIGHT_CLOTHING)
        return true;
    // Must stay ahead of the table read: the array ends just before CHAR_PROFESSION_MONSTER, so
    // that value would index past its end.
    if (!ConstCharProfessionIsPlayer(profession)) {
        CONST_CHAR_REPORT_SWITCH(profession);
        return false;
    }
    return armor->GetWeightClass() == s_professionWeightClass[profession];
}

// The order of the tests matters. Monsters have every valid set whatever their level, and the two
// professions without second sets are refused before any level is compared.
bool CharEquipIsWeaponSetAvailable(uint32_t profession, uint32_t level, uint32_t weaponSet) {
    if (profession == CHAR_PROFESSION_NONE || profession >= CHAR_PROFESSIONS) {
        CONST_CHAR_REPORT_SWITCH(profession);
        return false;
    }
    if (weaponSet >= CHAR_WEAPON_SETS)
        return false;
    if (profession == CHAR_PROFESSION_MONSTER)
        return true;
    const bool secondSet = weaponSet == CHAR_WEAPON_SET_AQUATIC_B || weaponSet == CHAR_WEAPON_SET_TERRESTRIAL_B ||
                           weaponSet == CHAR_WEAPON_SET_PVP_AQUATIC_B || weaponSet == CHAR_WEAPON_SET_PVP_TERRESTRIAL_B;
    if (secondSet && (profession == CHAR_PROFESSION_ENGINEER || profession == CHAR_PROFESSION_VIROZUZORIDA))
        return false;
    // Only these two sets depend on level, and reaching the configured level exactly is enough.
    // The second PvP sets fall through to true at any level.
    if (weaponSet == CHAR_WEAPON_SET_AQUATIC_B)
        return level >= ConstCharCfgInteger(CHAR_EQUIP_CFG_UNLOCK_AQUATIC_B);
    if (weaponSet == CHAR_WEAPON_SET_TERRESTRIAL_B)
        return level >= ConstCharCfgInteger(CHAR_EQUIP_CFG_UNLOCK_TERRESTRIAL_B);
    return true;
}

float SidekickLevelMultiplier(uint32_t level, uint32_t effectiveLevel) {
    const Content::ITableFloatDef* table = SidekickMultiplierTable();
    // The empty table must be caught here, because the count minus 1 below would wrap to a huge
    // index. A factor of 1 leaves the values unscaled.
    if (!table || table->GetDataCount() == 0)
        return 1.0f;
    // Unsigned arithmetic still gives the right index when effectiveLevel is the higher one: level
    // 10 and effective 80 wrap and come back to 9, while 80 and 30 give 129. This holds as long as
    // effectiveLevel is at most 79 above level. Indexes past the end use the last entry.
    const uint32_t index = level - effectiveLevel + SIDEKICK_MULTIPLIER_EQUAL_INDEX;
    const float value = table->GetData(std::min(index, table->GetDataCount() - 1));
    return std::max(std::min(value, SIDEKICK_MULTIPLIER_MAX), SIDEKICK_MULTIPLIER_MIN);
}

// Weapons are handled as well as armour, each with the defence scale of its own record. Any other
// item, or none, gives 0.
uint32_t SidekickCalculateArmorDefensePower(uint32_t level, uint32_t effectiveLevel, const Content::IItemDef* itemDef) {
    if (!itemDef)
        return 0;
    uint32_t defenseScale;
    if (const Content::IItemArmor* armor = itemDef->GetItemArmor())
        defenseScale = armor->GetDefenseScale();
    else if (const Content::IItemWeapon* weapon = itemDef->GetItemWeapon())
        defenseScale = weapon->GetDefenseScale();
    else
        return 0;
    // Manually scaled items bypass both the ratio and the level multiplier; their defence at
    // effectiveLevel is final.
    if (defenseScale == Content::ITEM_SCALE_MANUAL)
        return uint32_t(std::max(ItemDefGetDefense(itemDef, effectiveLevel), 0));
    const float value = SidekickScaledDefense(level, effectiveLevel, itemDef, defenseScale);
    // Rounds up only once, after the multiplier: 48 * 1.1 = 52.8 becomes 53. Negative results are
    // raised to 0 before the cast to unsigned.
    return uint32_t(std::max(MathCeilToInt(value * SidekickLevelMultiplier(level, effectiveLevel)), 0));
}

ItemStrength SidekickCalculateWeaponAttackPower(uint32_t level, uint32_t effectiveLevel,
                                                const Content::IItemDef* itemDef) {
    const Content::IItemWeapon* weapon = itemDef ? itemDef->GetItemWeapon() : nullptr;
    if (!weapon)
        return {0, 0};
    if (weapon->GetPowerScale() == Content::ITEM_SCALE_MANUAL)
        return ItemDefGetWeaponStrength(itemDef, effectiveLevel, false);
    float value = SidekickWeaponPower(itemDef, effectiveLevel);
    // The same idea as for defence: with a power of 900 at the item's level, 1000 at the
    // character's level and 400 at effectiveLevel, the value becomes 400 * 0.9 = 360. Other scales
    // keep the plain power at effectiveLevel.
    if (weapon->GetPowerScale() == Content::ITEM_SCALE_ITEM_LEVEL) {
        const float playerLevelRawPower = SidekickWeaponPower(itemDef, level);
        // The report doesn't stop the calculation; SidekickRatio divides by 1 in place of 0 and
        // caps the result at 2.
        if (playerLevelRawPower == 0.0f)
            ConstCharReport("playerLevelRawPower != 0.0f");
        value *= SidekickRatio(SidekickWeaponPower(itemDef, SidekickItemLevel(itemDef)), playerLevelRawPower);
    }
    // Applied to the single power value before it is turned into a strength range, so the whole
    // range follows the multiplier.
    value *= SidekickLevelMultiplier(level, effectiveLevel);
    return ItemWeaponStrengthRange(weapon->GetType(), value);
}
