#pragma once
// The lines of a skill description as data: the icon, the coded text and
// the stack count of one skill fact (damage of a strike, healing, the total
// of a buff over its pulses, attribute changes, distances, durations,
// percentages ...) evaluated for a stats snapshot, and the lines of the
// skill's own properties (area type, interact type, the one flag with a
// line, range). The fact line frames (SkillDescription.h) show these.
//
// Fact values are content formulas over typed content values; a value may
// name a parameter of the owning skill's script ("$name"), which is looked
// up in the skill's script parameters. Content never stops the client:
// what a line cannot show (a data type past the known ones, an area or
// interact type past its table, a parameter the skill lacks, an attribute
// past the snapshot, a generic fact without its own name, a missing damage
// multiplier) leaves the line empty or its part 0 and sets a fault bit;
// numbers out of the rounding range are clamped and those that are not
// finite count as 0. Client context thread only.

#include "Game/Ui/Widgets/SkillDescription/SkillDescriptionStats.h"

#include <cstdint>
#include <string>
#include <vector>

namespace Content {
class ISkillDef;
class ISkillDescriptionFact;
}  // namespace Content

enum : uint32_t {
    SKILL_FACT_DATA_TYPES = 9,  // 0..8; 9 is none
    SKILL_FACT_TYPES = 22,      // 0..21
    SKILL_FACT_AREA_TYPES = 10,  // 0..9; 10 is none
    SKILL_FACT_AREA_NONE = 10,
    SKILL_FACT_INTERACT_TYPES = 7,  // 0..6; 7 is none
    SKILL_FACT_INTERACT_NONE = 7,
    SKILL_FACT_FLAG_SHOWN = 0x20,  // the one skill flag with a line
    SKILL_FACT_BUFF_SKILL = 1,     // ISkillDef::GetType of a buff
    SKILL_FACT_ABILITY_SKILL = 0,
    SKILL_FACT_WEAPON_NONE = 23,

    // The texts.
    SKILL_FACT_TEXT_EMPTY = 49800,
    SKILL_FACT_TEXT_LINE = 47494,        // %str1%: %str2%
    SKILL_FACT_TEXT_NUMBER = 49780,      // %num1%
    SKILL_FACT_TEXT_NUMBER_NEGATIVE = 49784,
    SKILL_FACT_TEXT_LITERAL = 49787,     // %lit1%
    SKILL_FACT_TEXT_ADJUST = 23938,
    SKILL_FACT_TEXT_ADJUST_NEGATIVE = 23937,
    SKILL_FACT_TEXT_ATTRIBUTE = 49628,
    SKILL_FACT_TEXT_ATTRIBUTE_NEGATIVE = 49624,
    SKILL_FACT_TEXT_ATTRIBUTE_NAME = 49625,
    SKILL_FACT_TEXT_BUFF_NAME = 49627,
    SKILL_FACT_TEXT_BUFF_NAME_DURATION = 49626,
    SKILL_FACT_TEXT_DISTANCE = 48645,
    SKILL_FACT_TEXT_HEAL = 49415,
    SKILL_FACT_TEXT_HEAL_NEGATIVE = 47840,
    SKILL_FACT_TEXT_PERCENT = 48610,
    SKILL_FACT_TEXT_STRIKE = 47760,
    SKILL_FACT_TEXT_TIME = 49204,
    SKILL_FACT_TEXT_FLAG = 49151,
    SKILL_FACT_TEXT_AREA = 141456,
    SKILL_FACT_TEXT_INTERACT = 141457,
    SKILL_FACT_TEXT_RANGE = 224044,

    // The icons (archive file ids).
    SKILL_FACT_ICON_DEFAULT = 156661,
    SKILL_FACT_ICON_FLAG = 156654,
    SKILL_FACT_ICON_AREA = 156655,
    SKILL_FACT_ICON_INTERACT = 156656,
    SKILL_FACT_ICON_RANGE = 156666,

    // Fault bits: what a line could not show.
    SKILL_FACT_FAULT_DATA_TYPE = 0x1,
    SKILL_FACT_FAULT_AREA_TYPE = 0x2,
    SKILL_FACT_FAULT_INTERACT_TYPE = 0x4,
    SKILL_FACT_FAULT_PARAMETER = 0x8,
    SKILL_FACT_FAULT_ATTRIBUTE = 0x10,
    SKILL_FACT_FAULT_NAME = 0x20,
    SKILL_FACT_FAULT_MULTIPLIER = 0x40,
};

// One line: an art file name (empty for none), a coded text and the stack
// count (shown over the icon above 1). number is the value the text shows
// (0 for lines without one); faults says what could not be shown.
struct SkillFactLine {
    std::u16string icon;
    std::u16string text;
    uint32_t count = 0;
    float number = 0;
    uint32_t faults = 0;
};

// The line of a fact of a skill (null for a fact on its own: script
// parameters then do not resolve). A null fact gives an empty line.
SkillFactLine SkillFactLineOfFact(const Content::ISkillDef* skillDef, const Content::ISkillDescriptionFact* fact,
                                  const SkillDescriptionStats& stats);
SkillFactLine SkillFactLineOfFlag(uint32_t flag);
SkillFactLine SkillFactLineOfAreaType(uint32_t areaType);
SkillFactLine SkillFactLineOfInteractType(uint32_t interactType);
// The upper end of an ability's range; an empty text for another skill.
SkillFactLine SkillFactLineOfRange(const Content::ISkillDef* skillDef);

// What strike damage needs beyond the fact: the base damage multiplier
// (the configuration "Kx2.Common.Configuration.Base Damage Multiplier")
// and the weapon types of the skill palettes that refer to a skill. The
// client's world reads the calling thread's content context; tests set
// their own and put the previous one back.
class ISkillFactWorld {
public:
    // False when there is none.
    virtual bool GetBaseDamageMultiplier(float* multiplier) = 0;
    // The weapon type of every skill palette that refers to the skill.
    virtual void GetPaletteWeaponTypes(const Content::ISkillDef* skillDef, std::vector<uint32_t>* weaponTypes) = 0;

protected:
    ~ISkillFactWorld() = default;
};
// Null puts the client's world back; answers the previous one.
ISkillFactWorld* SkillFactSetWorld(ISkillFactWorld* world);

// The weapon type strike damage takes for the skill: the weapon type of
// its one palette with a weapon type (those of none aside); 0 without such
// a palette, and 0 with an Error line when more than one has one (of the
// same type or not).
uint32_t SkillFactWeaponType(const Content::ISkillDef* skillDef);

// A short name of each fault bit set, comma separated, for the Warning
// line of a skill.
std::string SkillFactFaultNames(uint32_t faults);
