#pragma once
// The skill palette rules: which skill a skill-bar slot holds. Each slot
// kind is fed by a skill palette (the skill manager's choice for slots 0..4,
// the hands' weapons for 5..9, the extra equipment item for 16), and the
// palette's entries are matched against the skill bar's state (weapons,
// level, profession state, buffs, unlocks). A skill bar here is anything
// with the face CharCommon::ISkillbarCommon. Client context thread only.
//
// Contract breaches from the caller (a null palette or item, a slot kind
// or common palette index out of range) assert and answer null.

#include "Game/Char/Common/CharSkillbarCommon.h"

#include <cstdint>

namespace Content {
class IItemDef;
class ISkillDef;
class ISkillPaletteDef;
class ISkillPaletteSkill;
}  // namespace Content

namespace CharCommon {

// The common palettes, 0..32 (0 is the downed player's); each is looked up
// in the calling thread's content by its data id. Missing: asserts, null.
inline constexpr uint32_t SKILL_PALETTE_COMMON_COUNT = 33;
const Content::ISkillPaletteDef* SkillPaletteGetCommon(uint32_t commonSkillPalette);

// The palette that feeds a slot kind (null for 10..15).
const Content::ISkillPaletteDef* SkillPaletteForSlot(uint32_t skillbarSlot, const ISkillbarCommon& skillbar);
// The palette's first entry for the slot kind that the skill bar's state
// admits; null when none does or the palette is flagged for a bar that may
// not read it.
const Content::ISkillPaletteSkill* SkillPaletteFindSlotEntry(const Content::ISkillPaletteDef* skillPaletteDef,
                                                              uint32_t skillbarSlot, const ISkillbarCommon& skillbar);
// The skill the palette gives the slot kind (null when none).
const Content::ISkillDef* SkillPaletteGetSlotSkill(const Content::ISkillPaletteDef* skillPaletteDef,
                                                   uint32_t skillbarSlot, const ISkillbarCommon& skillbar);
// Whether a palette entry's requirements hold for the skill bar.
bool SkillPaletteEntryMatches(const Content::ISkillPaletteSkill& entry, const ISkillbarCommon& skillbar);
// Whether a weapon requirement (23: none) accepts a hand's weapon kind; a
// requirement of 24 accepts an empty hand (23) and 24.
bool SkillPaletteWeaponAccepts(uint32_t requirement, uint32_t weaponKind);

// The skill the slot kind's palette gives the skill bar.
const Content::ISkillDef* SkillbarGetSlotSkill(uint32_t skillbarSlot, const ISkillbarCommon& skillbar);
// The bar's own skill in the slot, else the one it would have at the high
// level with every skill known.
const Content::ISkillDef* SkillbarGetSlotSkillAtHighLevel(uint32_t skillbarSlot, const ISkillbarCommon& skillbar);
// The skill a palette of type 1, 4 or 9 gives a character-creation
// description in the character mode.
const Content::ISkillDef* SkillbarGetSlotSkillForLocale(const Content::ISkillPaletteDef* skillPaletteDef,
                                                        const ISkillbarCommon& charLocaleData, uint32_t mode);
// Slot kinds 12..15: the toolbelt skill linked to the skill of slot kind
// k - 12 (null for other kinds, or without one).
const Content::ISkillDef* SkillbarGetToolbeltSkill(uint32_t skillbarSlot, const ISkillbarCommon& skillbar);
// Whether a skill of the weapon slots (5..9) carries a flag of the mask.
bool SkillbarHasWeaponSkillFlags(const ISkillbarCommon& skillbar, uint32_t mask);

// The skill palette of a gathering tool or a weapon (null for other items),
// and a weapon's kind (23 for an item that is no weapon).
const Content::ISkillPaletteDef* ItemGetSkillPalette(const Content::IItemDef* itemDef);
uint32_t ItemGetWeaponKind(const Content::IItemDef* itemDef);

}  // namespace CharCommon
