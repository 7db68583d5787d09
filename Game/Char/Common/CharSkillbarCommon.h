#pragma once
// The state of a skill bar as the shared skill rules read it: the skill
// palette rules (CharSkillPalette.h) and the skill-use check
// (CharOrderCanUseSkill) ask a skill bar
// only through this face, so that the character's own bar, the ranger pet's
// bar and the previews (CharSkillbarPreview.h) answer alike. Client context
// thread only.

#include <cstdint>

namespace Content {
class ISkillDef;
class ISkillPaletteDef;
class ITraitDef;
}  // namespace Content

namespace CharCommon {

class ISkillbarCommon {
public:
    // The skill-use checks: the owner's endurance covers the skill's
    // endurance cost; its profession can pay the skill's resource cost; the
    // bar holds a skill the server queued (the reaction slot's); the skill
    // is recharging.
    virtual bool HasEnduranceFor(const Content::ISkillDef* skillDef) const = 0;
    virtual bool CanPayCost(const Content::ISkillDef* skillDef) const = 0;
    virtual bool HasQueuedSkill() const = 0;
    virtual bool IsRecharging(const Content::ISkillDef* skillDef) const = 0;
    // The character mode (0 land, 1 underwater, 2 water surface), the
    // level, the level shown, and the competitive state (0, 1; 2 matches
    // every palette entry's game type).
    virtual uint32_t GetSkillMode() const = 0;
    virtual uint32_t GetLevel() const = 0;
    virtual uint32_t GetDisplayLevel() const = 0;
    virtual uint32_t IsCompetitive() const = 0;
    // The palettes of the extra equipment item and of the two hands' weapons,
    // and the hands' weapon kinds (23: no weapon).
    virtual const Content::ISkillPaletteDef* GetItemPalette() const = 0;
    virtual const Content::ISkillPaletteDef* GetHand1Palette() const = 0;
    virtual uint32_t GetHand1WeaponKind() const = 0;
    virtual const Content::ISkillPaletteDef* GetHand2Palette() const = 0;
    virtual uint32_t GetHand2WeaponKind() const = 0;
    // The owner's profession (a palette group's restriction), its
    // profession state (9: none matches), and the running skill chain: its
    // skill and how far it has come.
    virtual uint32_t GetCoreStatsKind() const = 0;
    virtual uint32_t GetProfessionState() const = 0;
    virtual uint32_t GetStateCount() const = 0;
    virtual const Content::ISkillDef* GetStateKind() const = 0;
    // The skill in a bar slot; the chosen palette of slot kinds 0..4.
    virtual const Content::ISkillDef* GetSlotSkill(uint32_t skillbarSlot) const = 0;
    virtual const Content::ISkillPaletteDef* GetSlotPalette(uint32_t skillbarSlot) const = 0;
    virtual bool HasBuff(const Content::ISkillDef* buffSkillDef) const = 0;
    // Flagged palettes are read only by a bar that allows them and is no
    // demo bar.
    virtual bool AllowsFlaggedPalettes() const = 0;
    virtual bool IsDemoSkillbar() const = 0;
    virtual bool IsSkillKnown(const Content::ISkillDef* skillDef) const = 0;
    virtual bool MeetsRequirement(const Content::ITraitDef* traitDef) const = 0;

    virtual ~ISkillbarCommon() = default;
};

}  // namespace CharCommon
