#pragma once
// Previews of a skill bar: to learn which skills a character would have
// under other conditions, a real skill bar (or a character-creation
// description) is wrapped in a preview that answers a few of the
// ISkillbarCommon queries differently and forwards the rest. Previews are
// short-lived values on the stack of the function that asks; the wrapped
// object must outlive them. Beside them: the weapon check built on the
// weapon preview, and small character rules (mode, companion, equipment
// partner slot). Client context thread only.

#include "Game/Char/Common/CharSkillbarCommon.h"

#include <cstdint>

namespace Content {
class ICompanionDef;
class IItemDef;
class IItemWeapon;
class ISpeciesDef;
}  // namespace Content

namespace CharCommon {

// Forwards every query to the wrapped object.
class CSkillbarWrapperBase : public ISkillbarCommon {
public:
    explicit CSkillbarWrapperBase(const ISkillbarCommon& wrapped) : m_wrapped(wrapped) {}

    bool HasEnduranceFor(const Content::ISkillDef* skillDef) const override;
    bool CanPayCost(const Content::ISkillDef* skillDef) const override;
    bool HasQueuedSkill() const override;
    bool IsRecharging(const Content::ISkillDef* skillDef) const override;
    uint32_t GetSkillMode() const override;
    uint32_t GetLevel() const override;
    uint32_t GetDisplayLevel() const override;
    uint32_t IsCompetitive() const override;
    const Content::ISkillPaletteDef* GetItemPalette() const override;
    const Content::ISkillPaletteDef* GetHand1Palette() const override;
    uint32_t GetHand1WeaponKind() const override;
    const Content::ISkillPaletteDef* GetHand2Palette() const override;
    uint32_t GetHand2WeaponKind() const override;
    uint32_t GetCoreStatsKind() const override;
    uint32_t GetProfessionState() const override;
    uint32_t GetStateCount() const override;
    const Content::ISkillDef* GetStateKind() const override;
    const Content::ISkillDef* GetSlotSkill(uint32_t skillbarSlot) const override;
    const Content::ISkillPaletteDef* GetSlotPalette(uint32_t skillbarSlot) const override;
    bool HasBuff(const Content::ISkillDef* buffSkillDef) const override;
    bool AllowsFlaggedPalettes() const override;
    bool IsDemoSkillbar() const override;
    bool IsSkillKnown(const Content::ISkillDef* skillDef) const override;
    bool MeetsRequirement(const Content::ITraitDef* traitDef) const override;

private:
    const ISkillbarCommon& m_wrapped;
};

// The bar at the highest level, every skill known.
class CSkillbarWrapperForHighLevelPreview final : public CSkillbarWrapperBase {
public:
    using CSkillbarWrapperBase::CSkillbarWrapperBase;
    uint32_t GetDisplayLevel() const override;
    bool IsSkillKnown(const Content::ISkillDef* skillDef) const override;
};

// A character-creation description in a character mode.
class CSkillbarWrapperForCharLocalePreview final : public CSkillbarWrapperBase {
public:
    CSkillbarWrapperForCharLocalePreview(const ISkillbarCommon& wrapped, uint32_t mode)
        : CSkillbarWrapperBase(wrapped), m_mode(mode) {}
    uint32_t GetSkillMode() const override { return m_mode; }

private:
    uint32_t m_mode;
};

// The bar in a character mode with one weapon in both hands.
class CSkillbarWrapperForWeaponPreview final : public CSkillbarWrapperBase {
public:
    CSkillbarWrapperForWeaponPreview(const ISkillbarCommon& wrapped, uint32_t mode, const Content::IItemWeapon* weapon)
        : CSkillbarWrapperBase(wrapped), m_mode(mode), m_hand1Weapon(weapon), m_hand2Weapon(weapon) {}
    uint32_t GetSkillMode() const override { return m_mode; }
    const Content::ISkillPaletteDef* GetHand1Palette() const override;
    uint32_t GetHand1WeaponKind() const override;
    const Content::ISkillPaletteDef* GetHand2Palette() const override;
    uint32_t GetHand2WeaponKind() const override;

private:
    uint32_t m_mode;
    const Content::IItemWeapon* m_hand1Weapon;
    const Content::IItemWeapon* m_hand2Weapon;
};

// The level the high-level preview shows.
inline constexpr uint32_t SKILLBAR_PREVIEW_HIGH_LEVEL = 80;

// Skill flags of the weapon check: usable in water, usable on land.
enum : uint32_t {
    SKILLBAR_WEAPON_FLAGS_WATER = 0x6000000,
    SKILLBAR_WEAPON_FLAGS_LAND = 0x800000,
};

// Whether the bar's character may use the item as a weapon in its current
// mode (false for an item that is no weapon). Null arguments assert, false.
bool SkillbarCanUseWeapon(const ISkillbarCommon* skillbar, const Content::IItemDef* itemDef);

// Character modes: 0 land, 1 underwater (the alternate animations), 2 the
// water surface.
enum : uint32_t {
    CHAR_MODE_LAND = 0,
    CHAR_MODE_UNDERWATER = 1,
    CHAR_MODE_WATER_SURFACE = 2,
    CHAR_MODES = 3,
};

// Agent movement state 0..8 -> mode (3 and 4 take the value); another
// state asserts and answers the land mode.
uint32_t CharAgentStateToMode(uint32_t agentState, uint32_t value);
bool CharModeIs1Or2(uint32_t mode);
bool CharModeIs1(uint32_t mode);
// Whether a skill belongs to the skill sets of a mode: every skill in modes
// 0..2; none in another mode.
bool CharSkillIsAllowedInMode(const Content::ISkillDef* skillDef, uint32_t mode);

// The first companion of the content whose species is the given one, or
// null; a null species asserts.
const Content::ICompanionDef* CompanionFindBySpecies(const Content::ISpeciesDef* speciesDef);
// Equipment slot 0..3 -> its partner (0 and 1, 2 and 3); another slot
// asserts and answers itself.
uint32_t EquipSlotGetPartner(uint32_t equipSlot);

}  // namespace CharCommon
