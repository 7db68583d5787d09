/*
 * Finds the skill of a skill-bar slot in two steps: the slot kind selects a palette from the bar,
 * then the palette's group for that slot is searched for the first entry whose requirements the
 * bar meets. The high-level and locale searches take the same path but pass a preview wrapped
 * around the bar, so the matching rules exist once. The toolbelt and weapon-flag queries build on
 * the slot search. Nothing is cached: each call reads the bar and the content afresh, so results
 * follow changes of the bar's state.
 */
#include "Game/Char/Common/CharSkillPalette.h"

#include "Game/Char/Common/CharSkillbarPreview.h"
#include "Game/Char/ConstChar.h"
#include "Game/Content/ContentContext.h"
#include "Game/Content/ContentInterfaces.h"
#include "Game/Content/ContentItem.h"

#include "Core/Common/Assert.h"

namespace CharCommon {

namespace {

// The data ids of the common palettes by index.
const uint32_t s_charCommonSkillPaletteIds[SKILL_PALETTE_COMMON_COUNT] = {
    111, 126, 56, 57, 58, 59, 60, 61, 62, 63, 64, 141, 67, 68, 69, 70, 71,
    72,  119, 108, 109, 73, 74, 75, 76, 77, 78, 79, 80, 83, 84, 81, 82,
};

enum : uint32_t {
    // A palette with this bit is read only for a bar that allows flagged palettes and is not a
    // demo bar.
    CHAR_PALETTE_FLAG_RESTRICTED = 0x1,
    // Palettes of this type name their groups by the transformed slots.
    CHAR_PALETTE_TYPE_TRANSFORMED_SLOTS = 10,
    // The two ANY values are wildcards: an entry that carries one skips the comparison with the
    // bar.
    CHAR_PALETTE_PROFESSION_STATE_ANY = 9,
    CHAR_PALETTE_GAME_TYPE_ANY = 2,
    // Has two meanings: as a requirement it accepts every weapon kind, as a hand's kind it says
    // that no weapon is held.
    CHAR_WEAPON_KIND_NONE = 23,
    CHAR_WEAPON_KIND_NONE_OR_EMPTY = 24,
};

bool CharPaletteIsReadable(const Content::ISkillPaletteDef& palette, const ISkillbarCommon& skillbar) {
    return !(palette.GetFlags() & CHAR_PALETTE_FLAG_RESTRICTED) ||
           (skillbar.AllowsFlaggedPalettes() && !skillbar.IsDemoSkillbar());
}

// Groups are named by skill slot, not by skill-bar slot, so the number has to be converted before
// a group is looked up, and the palette's type decides which conversion applies.
uint32_t CharPaletteSlotNumber(const Content::ISkillPaletteDef& palette, uint32_t skillbarSlot) {
    return palette.GetType() == CHAR_PALETTE_TYPE_TRANSFORMED_SLOTS
               ? ConstCharSkillbarSlotToSkillSlotTransformed(skillbarSlot)
               : ConstCharSkillbarSlotToSkillSlot(skillbarSlot);
}

// The first group that fits wins, in palette order. A group of profession 0 fits every bar, so one
// placed before a profession's own group for the same slot hides it.
const Content::ISkillPaletteSkillGroup* CharPaletteFindGroup(const Content::ISkillPaletteDef& palette,
                                                             uint32_t slotNumber, uint32_t coreStatsKind) {
    for (uint32_t index = 0; index < palette.GetSkillGroupCount(); ++index) {
        const Content::ISkillPaletteSkillGroup* group = palette.GetSkillGroup(index);
        if (group && (group->GetProfession() == 0 || group->GetProfession() == coreStatsKind) &&
            group->GetSlotType() == slotNumber)
            return group;
    }
    return nullptr;
}

}  // namespace

const Content::ISkillPaletteDef* SkillPaletteGetCommon(uint32_t commonSkillPalette) {
    ASSERTMSG(commonSkillPalette < SKILL_PALETTE_COMMON_COUNT, "commonSkillPalette < arrsize(m_skillPaletteDefs)");
    // Stops an index such as 33 from reading past the table when execution continues after the
    // assertion.
    if (commonSkillPalette >= SKILL_PALETTE_COMMON_COUNT)
        return nullptr;
    const Content::CContext* context = CnContextGet();
    // A thread without a content context and an id the content lacks both end as null here and are
    // reported by the same assertion.
    const Content::ISkillPaletteDef* palette =
        context ? context->GetSkillPalette(s_charCommonSkillPaletteIds[commonSkillPalette]) : nullptr;
    ASSERTMSG(palette, "m_skillPaletteDefs[commonSkillPalette]");
    return palette;
}

const Content::ISkillPaletteDef* SkillPaletteForSlot(uint32_t skillbarSlot, const ISkillbarCommon& skillbar) {
    // The tests run in ascending order and each relies on the ones before it: 0..4 go to the
    // slot's own palette, 5..7 to hand 1, 8 and 9 to hand 2. Swapping them would send low slots to
    // the wrong hand.
    if (skillbarSlot <= CHAR_SKILLBAR_SLOT_ELITE)
        return skillbar.GetSlotPalette(skillbarSlot);
    if (skillbarSlot <= CHAR_SKILLBAR_SLOT_MAIN_3)
        return skillbar.GetHand1Palette();
    if (skillbarSlot <= CHAR_SKILLBAR_SLOT_OFF_2)
        return skillbar.GetHand2Palette();
    if (skillbarSlot == CHAR_SKILLBAR_SLOT_GATHERING)
        return skillbar.GetItemPalette();
    // Slots 10..15 arrive here as well and get null without a report; 17 and above trip the
    // assertion.
    ASSERTMSG(skillbarSlot < CHAR_SKILLBAR_SLOTS, "No valid case for switch variable 'skillbarSlot'");
    return nullptr;
}

bool SkillPaletteWeaponAccepts(uint32_t requirement, uint32_t weaponKind) {
    if (requirement == CHAR_WEAPON_KIND_NONE)
        return true;
    if (requirement == CHAR_WEAPON_KIND_NONE_OR_EMPTY)
        return weaponKind == CHAR_WEAPON_KIND_NONE || weaponKind == CHAR_WEAPON_KIND_NONE_OR_EMPTY;
    // Kind 0 is an ordinary weapon kind, not an empty hand: requirement 0 accepts 0 but refuses
    // 23.
    return requirement == weaponKind;
}

bool SkillPaletteEntryMatches(const Content::ISkillPaletteSkill& entry, const ISkillbarCommon& skillbar) {
    const Content::ISkillDef* skillDef = entry.GetName();
    // An entry without a skill has nothing to give, and the checks further down need the skill.
    if (!skillDef)
        return false;
    if (entry.GetBuffSkill() && !skillbar.HasBuff(entry.GetBuffSkill()))
        return false;
    if (entry.GetProfessionState() != CHAR_PALETTE_PROFESSION_STATE_ANY &&
        entry.GetProfessionState() != skillbar.GetProfessionState())
        return false;
    // IsCompetitive is compared as a number, so game type 1 asks for competitive play and 0 for
    // its absence.
    if (entry.GetGameType() != CHAR_PALETTE_GAME_TYPE_ANY && entry.GetGameType() != skillbar.IsCompetitive())
        return false;
    // An equal level is enough: a requirement of 10 admits level 10 and refuses 9.
    if (static_cast<int64_t>(skillbar.GetLevel()) < entry.GetLevel())
        return false;
    // The bar must be in the chain that starts with this very skill and have come far enough: with
    // a count of 2, a state count of 2 passes and 1 fails. A higher count in another chain does
    // not help.
    if (entry.GetSkillChainSkill() && (skillbar.GetStateKind() != entry.GetSkillChainSkill() ||
                                       static_cast<int64_t>(skillbar.GetStateCount()) < entry.GetSkillChainCount()))
        return false;
    if (!skillbar.IsSkillKnown(skillDef))
        return false;
    if (!CharSkillIsAllowedInMode(skillDef, skillbar.GetSkillMode()))
        return false;
    if (entry.GetTrait() && !skillbar.MeetsRequirement(entry.GetTrait()))
        return false;
    // Hand 1 answers for the main hand and hand 2 for the off hand; both must accept, so a shield
    // in hand 1 does not meet an off-hand requirement.
    return SkillPaletteWeaponAccepts(entry.GetWeaponMainhand(), skillbar.GetHand1WeaponKind()) &&
           SkillPaletteWeaponAccepts(entry.GetWeaponOffhand(), skillbar.GetHand2WeaponKind());
}

const Content::ISkillPaletteSkill* SkillPaletteFindSlotEntry(const Content::ISkillPaletteDef* skillPaletteDef,
                                                              uint32_t skillbarSlot, const ISkillbarCommon& skillbar) {
    ASSERTMSG(skillPaletteDef, "skillPaletteDef");
    if (!skillPaletteDef || !CharPaletteIsReadable(*skillPaletteDef, skillbar))
        return nullptr;
    // Just one group is chosen. If none of its entries match, the result is null, even when a
    // later group of the same slot holds one that would.
    const Content::ISkillPaletteSkillGroup* group = CharPaletteFindGroup(
        *skillPaletteDef, CharPaletteSlotNumber(*skillPaletteDef, skillbarSlot), skillbar.GetCoreStatsKind());
    if (!group)
        return nullptr;
    // Order in the group is priority: an entry with requirements has to stand before a plain
    // fallback, or the fallback would be returned first.
    for (uint32_t index = 0; index < group->GetSkillCount(); ++index) {
        const Content::ISkillPaletteSkill* entry = group->GetSkill(index);
        if (entry && SkillPaletteEntryMatches(*entry, skillbar))
            return entry;
    }
    return nullptr;
}

const Content::ISkillDef* SkillPaletteGetSlotSkill(const Content::ISkillPaletteDef* skillPaletteDef,
                                                   uint32_t skillbarSlot, const ISkillbarCommon& skillbar) {
    const Content::ISkillPaletteSkill* entry = SkillPaletteFindSlotEntry(skillPaletteDef, skillbarSlot, skillbar);
    return entry ? entry->GetName() : nullptr;
}

const Content::ISkillDef* SkillbarGetSlotSkill(uint32_t skillbarSlot, const ISkillbarCommon& skillbar) {
    const Content::ISkillPaletteDef* palette = SkillPaletteForSlot(skillbarSlot, skillbar);
    // A slot without a palette is an ordinary case, such as slots 10..15 or a hand with none, so
    // it is filtered here before the search, which asserts on null.
    return palette ? SkillPaletteGetSlotSkill(palette, skillbarSlot, skillbar) : nullptr;
}

const Content::ISkillDef* SkillbarGetSlotSkillAtHighLevel(uint32_t skillbarSlot, const ISkillbarCommon& skillbar) {
    // This is the skill the bar itself reports for the slot; the palettes are consulted only when
    // it has none.
    if (const Content::ISkillDef* own = skillbar.GetSlotSkill(skillbarSlot))
        return own;
    const CSkillbarWrapperForHighLevelPreview preview(skillbar);
    return SkillbarGetSlotSkill(skillbarSlot, preview);
}

const Content::ISkillDef* SkillbarGetSlotSkillForLocale(const Content::ISkillPaletteDef* skillPaletteDef,
                                                        const ISkillbarCommon& charLocaleData, uint32_t mode) {
    ASSERTMSG(skillPaletteDef, "skillPaletteDef");
    if (!skillPaletteDef)
        return nullptr;
    // No slot kind has this value. A palette type outside the switch keeps it, so the search does
    // not fall back to the heal slot.
    uint32_t skillbarSlot = CHAR_SKILLBAR_SLOTS;
    switch (skillPaletteDef->GetType()) {
    case 1:
        skillbarSlot = CHAR_SKILLBAR_SLOT_ELITE;
        break;
    case 4:
        skillbarSlot = CHAR_SKILLBAR_SLOT_HEAL;
        break;
    case 9:
        skillbarSlot = CHAR_SKILLBAR_SLOT_UTILITY_1;
        break;
    default:
        ASSERT_ALWAYS("No valid case for switch variable 'skillPaletteDef->GetType()'");
        break;
    }
    // The preview carries the caller's mode, which takes the place of the description's own when
    // skills are checked.
    const CSkillbarWrapperForCharLocalePreview preview(charLocaleData, mode);
    return SkillPaletteGetSlotSkill(skillPaletteDef, skillbarSlot, preview);
}

const Content::ISkillDef* SkillbarGetToolbeltSkill(uint32_t skillbarSlot, const ISkillbarCommon& skillbar) {
    if (skillbarSlot < CHAR_SKILLBAR_SLOT_PROFESSION_1 || skillbarSlot > CHAR_SKILLBAR_SLOT_PROFESSION_4)
        return nullptr;
    // Maps 12..15 to 0..3, the heal slot and the utility slots: 12 looks up slot 0, 15 looks up
    // slot 3. The elite slot, 4, has no counterpart.
    const Content::ISkillDef* skillDef = SkillbarGetSlotSkill(skillbarSlot - CHAR_SKILLBAR_SLOT_PROFESSION_1, skillbar);
    const Content::ISkillAbility* ability = skillDef ? skillDef->GetAbility() : nullptr;
    return ability ? ability->GetSkillToolbelt() : nullptr;
}

bool SkillbarHasWeaponSkillFlags(const ISkillbarCommon& skillbar, uint32_t mask) {
    for (uint32_t slot = CHAR_SKILLBAR_SLOT_MAIN_1; slot <= CHAR_SKILLBAR_SLOT_OFF_2; ++slot) {
        const Content::ISkillDef* skillDef = SkillbarGetSlotSkill(slot, skillbar);
        // One shared bit is enough, so a mask of several flags asks whether any of them is
        // present; a mask of 0 gives false.
        if (skillDef && (skillDef->GetFlags() & mask))
            return true;
    }
    return false;
}

const Content::ISkillPaletteDef* ItemGetSkillPalette(const Content::IItemDef* itemDef) {
    ASSERTMSG(itemDef, "itemDef");
    if (!itemDef)
        return nullptr;
    // A gathering tool is settled here, even if its palette is null; the weapon part is not
    // consulted after that.
    if (const Content::IItemGathering* gathering = itemDef->GetItemGathering())
        return gathering->GetSkillPalette();
    if (const Content::IItemWeapon* weapon = itemDef->GetItemWeapon())
        return weapon->GetSkillPalette();
    return nullptr;
}

uint32_t ItemGetWeaponKind(const Content::IItemDef* itemDef) {
    ASSERTMSG(itemDef, "itemDef");
    const Content::IItemWeapon* weapon = itemDef ? itemDef->GetItemWeapon() : nullptr;
    // Null and non-weapon items give the kind of an empty hand, which weapon requirements other
    // than 23 and 24 refuse.
    return weapon ? weapon->GetType() : CHAR_WEAPON_KIND_NONE;
}

}  // namespace CharCommon
