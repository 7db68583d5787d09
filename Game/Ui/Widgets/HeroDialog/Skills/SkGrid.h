#pragma once
// A skill grid (Ui::Skills::CSkillGrid): one titled block of skill entries
// (SkSkill.h) on the skills page. A slot grid (heal, utility or elite
// skills) shows the skill-bar slots those skills go into (the skill bar's
// own slot widgets, with their skill selection) beside the skills in rows
// of a fixed number of columns. A weapon grid shows hand labels and the
// weapon's skills in one column per skill-bar position, each listing the
// position's variants; variants for another weapon combination than the
// grid's own carry a weapon label. The views create grids with
// SkillGridProc (style 0x30), fill them through Ui::Skills::ISkillGrid and
// finish them once. Client context thread only.

#include "Engine/Controls/CtlInstance.h"

#include <cstdint>
#include <vector>

namespace Content {
class ISkillDef;
class ITraitDef;
}  // namespace Content

namespace Ui::Skills {

enum : uint32_t {
    SKILL_GRID_CHILD_TITLE = 0,
    SKILL_GRID_CHILD_LABEL_1 = 1,
    SKILL_GRID_CHILD_LABEL_2 = 2,
    SKILL_GRID_CHILD_SLOTS = 3,
    // The n-th entry added is child SKILL_GRID_CHILD_ENTRY_BASE + n (from 1).
    SKILL_GRID_CHILD_ENTRY_BASE = 256,
    SKILL_GRID_SLOTS_CHILD_FIRST = 0,

    SKILL_GRID_FLAG_MAIN_HAND = 0x01,
    SKILL_GRID_FLAG_OFF_HAND = 0x02,
    SKILL_GRID_FLAG_TRAIT = 0x04,
    SKILL_GRID_FLAG_TWO_HANDED = 0x08,
    SKILL_GRID_FLAG_SLOT_GRID = 0x10,

    // Content skill slot kinds the grid tells apart.
    SKILL_SLOT_KIND_ELITE = 0,
    SKILL_SLOT_KIND_HEAL = 2,
    SKILL_SLOT_KIND_MAIN_1 = 3,
    SKILL_SLOT_KIND_MAIN_3 = 5,
    SKILL_SLOT_KIND_OFFHAND_1 = 6,
    SKILL_SLOT_KIND_OFFHAND_2 = 7,
    SKILL_SLOT_KIND_STANDARD = 14,
    // A trait entry's kind.
    SKILL_SLOT_KIND_TRAIT = 20,
    // The skill-bar slot of a kind without one.
    SKILL_GRID_NO_SKILLBAR_SLOT = 17,
    SKILL_GRID_NO_WEAPON = 23,
    SKILL_GRID_TRAIT_VALUE = 9,

    SKILL_GRID_TEXT_TWO_HANDED = 16940,
    SKILL_GRID_TEXT_MAIN_HAND = 16871,
    SKILL_GRID_TEXT_OFF_HAND = 16876,
    SKILL_GRID_ART_TITLE = 154960,
    SKILL_GRID_ART_ARROW = 157171,
    SKILL_GRID_STYLE = 0x30,
};

// One entry as the grid keeps it.
struct SkillGridEntry {
    uint32_t childCode;
    uint32_t value;  // the sort value within a position
    const Content::ISkillDef* skillDef;
    uint32_t slotKind;
    uint32_t weaponType;  // SKILL_GRID_NO_WEAPON: none
};

class ISkillGrid {
public:
    // cost: skill points (0 for weapon skills). A grid holds a skill once.
    virtual void AddSkill(uint32_t slotKind, uint32_t weaponType, uint32_t value, const Content::ISkillDef* skillDef,
                          uint32_t cost) = 0;
    virtual void AddTrait(const Content::ITraitDef* traitDef, uint32_t cost) = 0;
    // Once, after the last entry; nothing for an empty grid.
    virtual void Finish() = 0;
    virtual void SetSkillEquipped(const Content::ISkillDef* skillDef, bool equipped) = 0;
    virtual void SetColumns(uint32_t columns) = 0;
    // A coded text.
    virtual void SetTitle(const char16_t* title) = 0;

    virtual uint32_t GetFlags() const = 0;
    // The entries in display order.
    virtual const std::vector<SkillGridEntry>& GetEntries() const = 0;
    // The entry frame of the skill; 0 when the grid does not hold it.
    virtual uint32_t FindEntryFrame(const Content::ISkillDef* skillDef) const = 0;

protected:
    ~ISkillGrid() = default;
};

class ISkillGridEquipSlots {
public:
    // Once (asserted): the skill-bar slots of the slot kind.
    virtual void Init(uint32_t slotKind) = 0;

protected:
    ~ISkillGridEquipSlots() = default;
};

// The skill-bar slot an entry of the kind shows and unlocks against.
uint32_t SkillGridSkillbarSlotOfKind(uint32_t slotKind);
// Whether a kind makes its grid a slot grid (all but the weapon positions).
bool SkillGridKindIsSlotGrid(uint32_t slotKind);
// A weapon grid's display order: kind, then value, then the first entry's
// weapon type before the others, then weapon type.
void SkillGridSortWeaponEntries(std::vector<SkillGridEntry>* entries);

}  // namespace Ui::Skills

void SkillGridProc(const FrameMsgHdr* hdr, void* param, void* out);
