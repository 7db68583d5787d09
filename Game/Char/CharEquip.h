#pragma once
// The shared equipment rules of a character: which item fits which
// equipment slot, the hands and weapon sets of the weapon slots, which
// profession wears which armour weight and wields which weapon sets, and
// the sidekick scaling of an item's defence and attack power to another
// (effective) level. Every function is free and keeps no state; slots and
// sets are the CHAR_EQUIP_SLOT_... and CHAR_WEAPON_SET_... values of
// ConstChar.h. Values from content and the game server are never trusted:
// one out of range is reported with an error line and answers the fallback
// its function names. Client context thread only (the sidekick functions
// read the calling thread's configuration).

#include "Game/Item/ConstItem.h"

#include <cstdint>

namespace Content {
class IItemArmor;
class IItemBack;
class IItemDef;
class IItemTrinket;
class IItemWeapon;
}  // namespace Content

// Which slot an item of each kind fits; each is false for a null record.
// Armour: real armour (any weight class but clothing) fits the armour, the
// second set's and the PvP armour slots of its piece (a helm or masque the
// head slots, an aquatic helm the aquatic head slots); clothing fits the
// clothing slots 14..18 only.
bool CharEquipArmorFitsSlot(uint32_t slot, const Content::IItemArmor* armor);
// Slots 1 and 41.
bool CharEquipBackFitsSlot(uint32_t slot, const Content::IItemBack* back);
// The gathering slot of the type (foraging 34, logging 35, mining 36); any
// other type reports "No valid case for switch variable 'gatheringType'"
// and fits no slot.
bool CharEquipGatherFitsSlot(uint32_t slot, uint32_t gatheringType);
// Accessories 19, 20, 54, 55; rings 21, 22, 56, 57; amulets 23, 58.
bool CharEquipTrinketFitsSlot(uint32_t slot, const Content::IItemTrinket* trinket);
// Aquatic slots (24, 25, 48, 49) take harpoons, spearguns and tridents;
// the bundle slot (26) small and large bundles; the toy slot (33) toys; the
// shapeshift and land slots (27..32, 50..53) every other weapon type.
bool CharEquipWeaponFitsSlot(uint32_t slot, const Content::IItemWeapon* weapon);

// Main hand: 24..29, 31, 33, 48..50, 52. Off hand: 30, 32, 51, 53.
// Weapon or tool: 24..36, 48..53.
bool CharEquipIsMainHandSlot(uint32_t slot);
bool CharEquipIsOffHandSlot(uint32_t slot);
bool CharEquipIsWeaponOrToolSlot(uint32_t slot);

// The other hand of the same weapon set (29 <-> 30, 31 <-> 32, 50 <-> 51,
// 52 <-> 53); CHAR_EQUIP_SLOTS for any other slot.
uint32_t CharEquipGetOtherHandSlot(uint32_t slot);
// The same hand of the other weapon set (29 <-> 31, 30 <-> 32, 50 <-> 52,
// 51 <-> 53); CHAR_EQUIP_SLOTS for any other weapon slot. A slot that is no
// weapon slot reports "ConstCharInventoryGetWeaponSetFromSlot(equipSlot) !=
// CHAR_WEAPON_SETS" and answers CHAR_EQUIP_SLOTS too.
uint32_t CharEquipGetOtherSetSlot(uint32_t slot);

// A weapon of a two-handed type; false for every other item and for null.
// A weapon item without its weapon record reports "weapon".
bool CharEquipIsTwoHandedItem(const Content::IItemDef* itemDef);

// Clothing fits every profession; otherwise Vizudovo and Warrior wear
// heavy, Engineer, Ranger and Thief medium, Virozuzorida, Vemmaro and
// Necromancer light armour. Another profession is reported and wears
// nothing but clothing; a null record fits nobody.
bool CharEquipProfessionWearsWeight(uint32_t profession, const Content::IItemArmor* armor);

// Whether a character of the profession and level may use the weapon set.
// Monsters use every set; Engineer and Virozuzorida never the second
// aquatic or land sets (1, 5, 8, 10); others get set 1 and set 5 at the
// configured unlock levels and every other set always. A profession
// outside 1..9 reports "No valid case for switch variable 'profession'"
// and answers false; a set past the sets answers false.
bool CharEquipIsWeaponSetAvailable(uint32_t profession, uint32_t level, uint32_t weaponSet);

// The sidekick rules. The multiplier of a character of level scaled to
// effectiveLevel: the configured float table's entry level -
// effectiveLevel + 79 (its last value past its end), clamped to 0.1 .. 2.0;
// 1.0 without the table.
float SidekickLevelMultiplier(uint32_t level, uint32_t effectiveLevel);
// The defence of an armour piece or weapon at effectiveLevel, its strength
// relative to the standard item of the character's level kept (at most
// twice the standard), times the multiplier, rounded up. 0 for items with
// neither record and for null.
uint32_t SidekickCalculateArmorDefensePower(uint32_t level, uint32_t effectiveLevel, const Content::IItemDef* itemDef);
// The damage range of a weapon at effectiveLevel likewise; (0, 0) for
// every other item and for null.
ItemStrength SidekickCalculateWeaponAttackPower(uint32_t level, uint32_t effectiveLevel,
                                                const Content::IItemDef* itemDef);
