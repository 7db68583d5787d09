// The components the stats messages create on a character.

#include "Game/Char/Cli/ChCliCharacter.h"

#include "Core/Platform/Common/Log.h"
#include "Game/Char/Cli/ChCliCoreStats.h"
#include "Game/Char/Cli/ChCliEndurance.h"
#include "Game/Char/Cli/ChCliHealth.h"

namespace CharClient {

namespace {

// True when the slot is free; else one error line with the check.
template <class T>
bool ChCliCharCreateFree(const T* slot, uint32_t agentId, const char* check) {
    // An occupied slot is reported with the text of the check and left alone, so the component
    // already there survives a second create.
    if (slot)
        LogMsg(LOG_SEVERITY_ERROR, "Character %u: %s failed, not created", agentId, check);
    return !slot;
}

}  // namespace

// No event goes out here: the caller fills in the values first and then calls
// NotifyCoreStatsCreated, so listeners read finished stats.
CCoreStats* CCharacter::CreateCoreStats() {
    if (!ChCliCharCreateFree(m_coreStats, GetAgentId(), "!m_coreStats"))
        return nullptr;
    m_coreStats = new CCoreStats(this);
    return m_coreStats;
}

bool CCharacter::NotifyCoreStatsCreated() {
    if (!m_coreStats) {
        LogMsg(LOG_SEVERITY_ERROR, "Character %u: m_coreStats failed, nobody told", GetAgentId());
        return false;
    }
    Notify(&ICharacterNotify::OnCoreStatsUpdated);
    return true;
}

bool CCharacter::CreateHealth(float current, float maximum, float third, uint32_t lifeState) {
    if (!ChCliCharCreateFree(m_health, GetAgentId(), "!m_health"))
        return false;
    // Refused before the allocation, so m_health stays null and a later call with a valid state
    // can still create it.
    if (lifeState > CHAR_LIFE_DOWNED)
        return SetLifeState(lifeState);  // reports and refuses
    m_health = new CHealth(this, current, maximum, third);
    // Listeners run before the given life state is applied, so during this event the character
    // does not show it yet.
    Notify(&ICharacterNotify::OnHealthCreated);
    SetLifeState(lifeState);
    // Only a player that is created in a state other than alive gets the flag here; a creature
    // does not.
    if (IsPlayer() && lifeState != CHAR_LIFE_ALIVE)
        SetFlags(CHAR_FLAG_2, true);
    return true;
}

bool CCharacter::CreateEndurance(uint32_t points, uint32_t baseMaximum, uint32_t effectiveMaximum) {
    if (!ChCliCharCreateFree(m_endurance, GetAgentId(), "!m_endurance"))
        return false;
    m_endurance = new CEndurance(this, points, baseMaximum, effectiveMaximum);
    return true;
}

}  // namespace CharClient
