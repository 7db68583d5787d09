#pragma once
// The buff modifier display: one stat bonus that a buff or a trait grants
// (+30 Power, +10% boon duration), in one of two forms. The compact form
// is the stat's icon and a signed number and, while hovered, opens a tool
// tip with the long form; the long form is one text that names the stat.
// The hero window's trait lines create one per modifier (compact); the
// widget creates another of itself (long) as its own tool tip's content.
//
// Owners create it as a child (SkillDescriptionBuffModifierProc, no create
// parameter) and drive it through Ui::ISkillDescriptionBuffModifier
// (CtlInstanceFromFrame). A fresh widget is in the long form and shows
// nothing until SetModifier names a type. Client context thread only.

#include "Engine/Controls/CtlInstance.h"

#include <cstdint>

enum : uint32_t {
    // Display modes.
    SKILL_BUFF_MODIFIER_MODE_COMPACT = 0,
    SKILL_BUFF_MODIFIER_MODE_LONG = 1,
    // The evaluation types are the content's tokens 0..52 (the modifier's
    // affected evaluation); 53 is none.
    SKILL_BUFF_MODIFIER_EVAL_TYPES = 53,
    SKILL_BUFF_MODIFIER_EVAL_NONE = 53,
    SKILL_BUFF_MODIFIER_EVAL_MAXIMUM_ENERGY = 28,
    SKILL_BUFF_MODIFIER_EVAL_MAXIMUM_ENERGY_PERCENT = 29,
    SKILL_BUFF_MODIFIER_EVAL_BOON_DURATION_PERCENT = 33,
    SKILL_BUFF_MODIFIER_EVAL_CONDITION_DURATION_PERCENT = 34,
    SKILL_BUFF_MODIFIER_EVAL_MECHANIC_DAMAGE_PERCENT = 38,
    SKILL_BUFF_MODIFIER_EVAL_MECHANIC_RECHARGE_PERCENT = 39,
    SKILL_BUFF_MODIFIER_EVAL_PET_TRAIT_BUFF_LEVEL = 41,
    // Professions 1..8 choose profession names and icons; 10 is none.
    SKILL_BUFF_MODIFIER_PROFESSION_NONE = 10,

    // The children.
    SKILL_BUFF_MODIFIER_CHILD_IMAGE = 0,
    SKILL_BUFF_MODIFIER_CHILD_TEXT = 1,
    SKILL_BUFF_MODIFIER_CHILD_TOOL_TIP = 2,
    SKILL_BUFF_MODIFIER_CHILD_ATTENTION = 3,

    // The texts: empty; compact flat and percent values, negative then
    // positive; the long forms of the same (%str1% the stat's name).
    SKILL_BUFF_MODIFIER_TEXT_EMPTY = 49800,
    SKILL_BUFF_MODIFIER_TEXT_COMPACT_FLAT_NEGATIVE = 190052,
    SKILL_BUFF_MODIFIER_TEXT_COMPACT_FLAT = 190053,
    SKILL_BUFF_MODIFIER_TEXT_COMPACT_PERCENT_NEGATIVE = 190054,
    SKILL_BUFF_MODIFIER_TEXT_COMPACT_PERCENT = 190055,
    SKILL_BUFF_MODIFIER_TEXT_LONG_FLAT = 187903,
    SKILL_BUFF_MODIFIER_TEXT_LONG_FLAT_NEGATIVE = 187904,
    SKILL_BUFF_MODIFIER_TEXT_LONG_PERCENT = 187905,
    SKILL_BUFF_MODIFIER_TEXT_LONG_PERCENT_NEGATIVE = 187906,
};

// The icons' artwork size (32 x 32).
inline constexpr float SKILL_BUFF_MODIFIER_ICON_SIZE = 32;

namespace Ui {

class ISkillDescriptionBuffModifier {
public:
    // SKILL_BUFF_MODIFIER_MODE_*; another mode is asserted and shows as
    // the long form.
    virtual void SetDisplayMode(uint32_t mode) = 0;
    virtual void SetModifier(uint32_t evalType, float value, uint32_t profession) = 0;

protected:
    ~ISkillDescriptionBuffModifier() = default;
};

}  // namespace Ui

// Whether the type shows as a percentage. A type past 52 is asserted
// ("No valid case for switch variable 'evalType'") and shows flat.
bool SkillBuffModifierIsPercent(uint32_t evalType);
// The name text of the type for the profession; 0 for a type without one
// (asserted).
uint32_t SkillBuffModifierNameText(uint32_t evalType, uint32_t profession);
// The icon (archive file id) of the type for the profession; 0 for a type
// or profession without one (asserted).
uint32_t SkillBuffModifierIcon(uint32_t evalType, uint32_t profession);
// The icon of a profession 1..8; 0 for another (asserted).
uint32_t SkillBuffModifierProfessionIcon(uint32_t profession);
// The compact text: the signed whole number, rounded up from |value|.
const char16_t* SkillBuffModifierCompactText(uint32_t evalType, float value);
// The long text: the signed whole number and the stat's name. The hero
// window's trait lines build their tool tips with it.
const char16_t* SkillDescriptionBuffModifierGetText(uint32_t evalType, uint32_t profession, float value);

void SkillDescriptionBuffModifierProc(const FrameMsgHdr* hdr, void* param, void* out);
