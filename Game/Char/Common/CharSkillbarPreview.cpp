/*
 * Lets the skill rules ask a skill bar "what if" questions without changing the bar. The base
 * wrapper passes each question on to the bar it wraps; one preview gives its own shown level and
 * knows every skill, another answers for the hands from weapons it was given. SkillbarCanUseWeapon
 * puts the weapon preview around the caller's bar to judge a weapon. The remaining functions are
 * small lookups without state of their own, for modes, companions and equipment slots.
 */
#include "Game/Char/Common/CharSkillbarPreview.h"

#include "Game/Char/Common/CharSkillPalette.h"
#include "Game/Content/ContentContext.h"
#include "Game/Content/ContentInterfaces.h"

#include "Core/Common/Assert.h"

namespace CharCommon {

namespace {

enum : uint32_t {
    // Must match the cast in CompanionFindBySpecies, which takes every definition found under this
    // type to be an ICompanionDef.
    CHAR_PREVIEW_CONTENT_TYPE_COMPANION = 5,
    CHAR_PREVIEW_WEAPON_KIND_NONE = 23,
};

}  // namespace

// This and the forwards below keep nothing: the wrapped bar answers at each call. What that bar
// asks itself while answering goes to its own methods, not to those of a wrapper around it.
bool CSkillbarWrapperBase::HasEnduranceFor(const Content::ISkillDef* skillDef) const {
    return m_wrapped.HasEnduranceFor(skillDef);
}
bool CSkillbarWrapperBase::CanPayCost(const Content::ISkillDef* skillDef) const {
    return m_wrapped.CanPayCost(skillDef);
}
bool CSkillbarWrapperBase::HasQueuedSkill() const { return m_wrapped.HasQueuedSkill(); }
bool CSkillbarWrapperBase::IsRecharging(const Content::ISkillDef* skillDef) const {
    return m_wrapped.IsRecharging(skillDef);
}
uint32_t CSkillbarWrapperBase::GetSkillMode() const { return m_wrapped.GetSkillMode(); }
uint32_t CSkillbarWrapperBase::GetLevel() const { return m_wrapped.GetLevel(); }
uint32_t CSkillbarWrapperBase::GetDisplayLevel() const { return m_wrapped.GetDisplayLevel(); }
uint32_t CSkillbarWrapperBase::IsCompetitive() const { return m_wrapped.IsCompetitive(); }
const Content::ISkillPaletteDef* CSkillbarWrapperBase::GetItemPalette() const { return m_wrapped.GetItemPalette(); }
const Content::ISkillPaletteDef* CSkillbarWrapperBase::GetHand1Palette() const { return m_wrapped.GetHand1Palette(); }
uint32_t CSkillbarWrapperBase::GetHand1WeaponKind() const { return m_wrapped.GetHand1WeaponKind(); }
const Content::ISkillPaletteDef* CSkillbarWrapperBase::GetHand2Palette() const { return m_wrapped.GetHand2Palette(); }
uint32_t CSkillbarWrapperBase::GetHand2WeaponKind() const { return m_wrapped.GetHand2WeaponKind(); }
uint32_t CSkillbarWrapperBase::GetCoreStatsKind() const { return m_wrapped.GetCoreStatsKind(); }
uint32_t CSkillbarWrapperBase::GetProfessionState() const { return m_wrapped.GetProfessionState(); }
uint32_t CSkillbarWrapperBase::GetStateCount() const { return m_wrapped.GetStateCount(); }
const Content::ISkillDef* CSkillbarWrapperBase::GetStateKind() const { return m_wrapped.GetStateKind(); }
const Content::ISkillDef* CSkillbarWrapperBase::GetSlotSkill(uint32_t skillbarSlot) const {
    return m_wrapped.GetSlotSkill(skillbarSlot);
}
const Content::ISkillPaletteDef* CSkillbarWrapperBase::GetSlotPalette(uint32_t skillbarSlot) const {
    return m_wrapped.GetSlotPalette(skillbarSlot);
}
bool CSkillbarWrapperBase::HasBuff(const Content::ISkillDef* buffSkillDef) const {
    return m_wrapped.HasBuff(buffSkillDef);
}
bool CSkillbarWrapperBase::AllowsFlaggedPalettes() const { return m_wrapped.AllowsFlaggedPalettes(); }
bool CSkillbarWrapperBase::IsDemoSkillbar() const { return m_wrapped.IsDemoSkillbar(); }
bool CSkillbarWrapperBase::IsSkillKnown(const Content::ISkillDef* skillDef) const {
    return m_wrapped.IsSkillKnown(skillDef);
}
bool CSkillbarWrapperBase::MeetsRequirement(const Content::ITraitDef* traitDef) const {
    return m_wrapped.MeetsRequirement(traitDef);
}

uint32_t CSkillbarWrapperForHighLevelPreview::GetDisplayLevel() const { return SKILLBAR_PREVIEW_HIGH_LEVEL; }
// The skill is not looked at, so even null counts as known.
bool CSkillbarWrapperForHighLevelPreview::IsSkillKnown(const Content::ISkillDef*) const { return true; }

// Palette and kind of a hand are read from the same weapon, so they agree. The weapons are used
// without a null check and must be given.
const Content::ISkillPaletteDef* CSkillbarWrapperForWeaponPreview::GetHand1Palette() const {
    return m_hand1Weapon->GetSkillPalette();
}
uint32_t CSkillbarWrapperForWeaponPreview::GetHand1WeaponKind() const { return m_hand1Weapon->GetType(); }
const Content::ISkillPaletteDef* CSkillbarWrapperForWeaponPreview::GetHand2Palette() const {
    return m_hand2Weapon->GetSkillPalette();
}
uint32_t CSkillbarWrapperForWeaponPreview::GetHand2WeaponKind() const { return m_hand2Weapon->GetType(); }

bool SkillbarCanUseWeapon(const ISkillbarCommon* skillbar, const Content::IItemDef* itemDef) {
    ASSERTMSG(skillbar, "skillbar");
    ASSERTMSG(itemDef, "itemDef");
    if (!skillbar || !itemDef)
        return false;
    const uint32_t mode = skillbar->GetSkillMode();
    const Content::IItemWeapon* weapon = itemDef->GetItemWeapon();
    if (!weapon)
        return false;
    // The surface is judged as underwater, so a weapon gets the same answer in both water modes.
    const CSkillbarWrapperForWeaponPreview preview(*skillbar, mode == CHAR_MODE_WATER_SURFACE ? CHAR_MODE_UNDERWATER : mode,
                                                   weapon);
    const bool water = SkillbarHasWeaponSkillFlags(preview, SKILLBAR_WEAPON_FLAGS_WATER);
    const bool land = SkillbarHasWeaponSkillFlags(preview, SKILLBAR_WEAPON_FLAGS_LAND);
    // Refused only when the other element alone is found: with land skills and no water ones the
    // answer is false in water and true on land. With both or neither it is true everywhere.
    return CharModeIs1Or2(mode) ? water || !land : land || !water;
}

uint32_t CharAgentStateToMode(uint32_t agentState, uint32_t value) {
    switch (agentState) {
    case 0:
    case 1:
    case 2:
        return CHAR_MODE_LAND;
    case 3:
    case 4:
        // Only these two states read value, and it is returned as it is, with no range check.
        return value;
    case 5:
    case 6:
        return CHAR_MODE_UNDERWATER;
    case 7:
    case 8:
        return CHAR_MODE_WATER_SURFACE;
    default:
        ASSERT_SWITCH_DEFAULT(agentState);
        return CHAR_MODE_LAND;
    }
}

// True for both water modes, while CharModeIs1 is false on the surface.
bool CharModeIs1Or2(uint32_t mode) {
    return mode == CHAR_MODE_UNDERWATER || mode == CHAR_MODE_WATER_SURFACE;
}

bool CharModeIs1(uint32_t mode) {
    return mode == CHAR_MODE_UNDERWATER;
}

bool CharSkillIsAllowedInMode(const Content::ISkillDef* skillDef, uint32_t mode) {
    return skillDef && mode < CHAR_MODES;
}

const Content::ICompanionDef* CompanionFindBySpecies(const Content::ISpeciesDef* speciesDef) {
    ASSERTMSG(speciesDef, "speciesDef");
    const Content::CContext* context = CnContextGet();
    if (!speciesDef || !context)
        return nullptr;
    // Carries the place in the walk from one GetNext call to the next, so it is set to 0 only
    // once.
    uint32_t cursor = 0;
    while (const Content::IContentDef* def = context->GetNext(CHAR_PREVIEW_CONTENT_TYPE_COMPANION, &cursor)) {
        const auto* companion = static_cast<const Content::ICompanionDef*>(def);
        // Species are compared by pointer, and the first companion that matches wins; a species
        // with none gives null after the whole walk.
        if (companion->GetSpecies() == speciesDef)
            return companion;
    }
    return nullptr;
}

// Pairs slot 0 with 1 and 2 with 3, so asking twice leads back to the start. Any other slot
// asserts and is returned as its own partner.
uint32_t EquipSlotGetPartner(uint32_t equipSlot) {
    switch (equipSlot) {
    case 0:
        return 1;
    case 1:
        return 0;
    case 2:
        return 3;
    case 3:
        return 2;
    default:
        ASSERT_SWITCH_DEFAULT(equipSlot);
        return equipSlot;
    }
}

}  // namespace CharCommon
