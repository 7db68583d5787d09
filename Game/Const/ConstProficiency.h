#pragma once
// Weapon proficiency by profession: from which character level a player
// profession may wield a weapon type in the main or the off hand.

#include <cstdint>

// The lowest level at which the profession (1..8) may wield the weapon type
// (below Content::ITEM_WEAPON_TYPES) in that hand; 0 means never. The
// bundles may always be held. A profession that is no player profession
// asserts "profession > CHAR_PROFESSION_NONE && profession <
// CHAR_PROFESSION_MONSTER", a weapon type out of range "weaponType <
// Content::ITEM_WEAPON_TYPES"; both answer 0.
uint32_t ConstProficiencyGetMinLevel(uint32_t profession, uint32_t weaponType, bool offHand);
