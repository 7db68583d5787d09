// The creature, gadget and spawn accessors that do more than read a field:
// a team's armour colour by index, a behaviour's avoidance percentages as
// fractions, a spawn's lists by spawn type, and the names of placed
// characters and gadgets, which the client does not hold.

#include "Core/Common/Assert.h"
#include "Game/Content/ContentClasses.h"
#include "Game/Content/ContentCreature.h"

#include <iterator>

namespace Content {

namespace {

float CreaturePercentFraction(int32_t percent) {
    return float(percent) / 100.0f;
}

}  // namespace

// An index of 4 or more is a caller's fault: reported, and read as none.
const IColorDef* CTeamDef::GetArmorColor(uint32_t index) const {
    const ContentRef* const colors[TEAM_ARMOR_COLORS] = {&m_ArmorColor1, &m_ArmorColor2, &m_ArmorColor3,
                                                         &m_ArmorColor4};
    ASSERTMSG(index < std::size(colors), "index < TEAM_ARMOR_COLORS");
    if (index >= std::size(colors))
        return nullptr;
    return static_cast<const CColorDef*>(colors[index]->m_ptr);
}

float CBehaviorDef::GetAoeAvoidancePercent() const {
    return CreaturePercentFraction(m_AoeAvoidancePercent);
}

float CBehaviorDef::GetAoeAvoidBeforeSkillPercent() const {
    return CreaturePercentFraction(m_AoeAvoidBeforeSkillPercent);
}

// A spawn type of 3 or more is a caller's fault: reported, and read as no
// list.
const ISpawns* CSpawnDef::GetSpawns(uint32_t spawnType) const {
    const void* const spawns[SPAWN_TYPES] = {m_Creatures, m_Gadgets, m_Items};
    ASSERTMSG(spawnType < SPAWN_TYPES, "spawnType < SPAWN_TYPES");
    if (spawnType >= SPAWN_TYPES)
        return nullptr;
    return static_cast<const CSpawns*>(spawns[spawnType]);
}

ContentName CBehaviorHateAdjustCharacter::GetCreature() const {
    return {};
}

ContentName CBehaviorHateAdjustGadget::GetGadget() const {
    return {};
}

}  // namespace Content
