#pragma once
// The numbers of one character that skill descriptions compute their values
// from: the effective attributes, the effective level, the endurance
// maximum, whether it is a player and its profession. Owners take a
// snapshot whenever the character may have changed and hand it to the
// description, which rebuilds only when the snapshot differs bytewise from
// the one it shows. Twelve 32-bit words, copied and compared as a whole.

#include <cstdint>

namespace CharClient {
class CCharacter;
}

enum : uint32_t {
    SKILL_DESCRIPTION_ATTRIBUTES = 8,  // 0 none, 1 Power .. 7 ConditionDmg
    SKILL_DESCRIPTION_PROFESSION_NONE = 10,
    SKILL_DESCRIPTION_PROFESSION_THIEF = 5,
};

struct SkillDescriptionStats {
    uint32_t m_effectiveAttributes[SKILL_DESCRIPTION_ATTRIBUTES] = {};
    uint32_t level = 0;
    uint32_t maxEndurance = 0;
    uint32_t isPlayer = 0;
    uint32_t profession = SKILL_DESCRIPTION_PROFESSION_NONE;

    // Attribute 0..7; a larger index is asserted and reads 0.
    uint32_t GetAttribute(uint32_t attribute) const;
};
static_assert(sizeof(SkillDescriptionStats) == 12 * sizeof(uint32_t));

// Bytewise equality.
bool operator==(const SkillDescriptionStats& a, const SkillDescriptionStats& b);

// The snapshot of a character (asserted: null gives the default snapshot).
// A character without core stats or endurance reads 0 for their words and
// profession none.
SkillDescriptionStats SkillDescriptionStatsFromCharacter(const CharClient::CCharacter* character);
