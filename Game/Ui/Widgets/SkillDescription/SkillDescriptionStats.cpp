/*
 * Copies what descriptions need out of a live character into a plain snapshot that can later be
 * compared without the character.
 */
#include "Game/Ui/Widgets/SkillDescription/SkillDescriptionStats.h"

#include "Core/Common/Assert.h"
#include "Game/Char/Cli/ChCliCharacter.h"
#include "Game/Char/Cli/ChCliCoreStats.h"
#include "Game/Char/Cli/ChCliEndurance.h"

#include <cstring>

uint32_t SkillDescriptionStats::GetAttribute(uint32_t attribute) const {
    ASSERTMSG(attribute < SKILL_DESCRIPTION_ATTRIBUTES, "attribute < arrsize(m_effectiveAttributes)");
    return attribute < SKILL_DESCRIPTION_ATTRIBUTES ? m_effectiveAttributes[attribute] : 0;
}

bool operator==(const SkillDescriptionStats& a, const SkillDescriptionStats& b) {
    // memcmp is exact here only because the struct is all 32-bit words with no padding; padding
    // bytes could make equal snapshots compare unequal.
    return memcmp(&a, &b, sizeof(SkillDescriptionStats)) == 0;
}

SkillDescriptionStats SkillDescriptionStatsFromCharacter(const CharClient::CCharacter* character) {
    ASSERTMSG(character, "character");
    SkillDescriptionStats stats;
    if (!character)
        return stats;
    if (const CharClient::CCoreStats* coreStats = character->GetCoreStats()) {
        // Starts at 1 because slot 0 stands for no attribute and keeps its initial 0.
        for (uint32_t attribute = 1; attribute < SKILL_DESCRIPTION_ATTRIBUTES; ++attribute)
            stats.m_effectiveAttributes[attribute] = coreStats->GetEffectiveAttribute(attribute);
        stats.level = coreStats->GetEffectiveLevel();
        stats.profession = coreStats->GetProfession();
    }
    if (const CharClient::CEndurance* endurance = character->GetEndurance())
        stats.maxEndurance = endurance->GetEffectiveMaximum();
    stats.isPlayer = character->IsPlayer() ? 1 : 0;
    return stats;
}
