#include "Game/Ui/Services/CombatTracker/CombatTracker.h"

#include "Core/Common/Assert.h"

#include "Game/Agent/AgAgent.h"
#include "Game/Char/Cli/ChCliCharacter.h"
#include "Game/Char/Cli/ChCliContext.h"
#include "Game/Char/Cli/ChCliEndurance.h"
#include "Game/Char/Cli/ChCliHealth.h"

#include <algorithm>

namespace Ui {

namespace {

float CombatTrackerHealthRatio(const CharClient::CCharacter* character) {
    const CharClient::CHealth* health = character->GetHealth();
    if (!health || !(health->GetHealthMax() > 0))
        return 0;
    return std::clamp(health->GetHealth() / health->GetHealthMax(), 0.0f, 1.0f);
}

float CombatTrackerEnduranceRatio(const CharClient::CCharacter* character) {
    const CharClient::CEndurance* endurance = character->GetEndurance();
    return endurance ? std::clamp(endurance->GetEffectiveFraction(), 0.0f, 1.0f) : 0.0f;
}

MathSmoothDampState CombatTrackerDamp(float ratio) {
    return {COMBAT_TRACKER_SMOOTH_TIME, ratio, ratio, 0};
}

}  // namespace

CCombatTracker::Combatant* CCombatTracker::Find(IAgent* agent) {
    ASSERTMSG(m_isInitialized, "m_isInitialized");
    if (!m_isInitialized || !agent)
        return nullptr;
    const uint32_t agentId = agent->GetAgentId();
    CharClient::CCharacter* character = CharClientContext()->GetCharacter(agentId);
    if (!character)
        return nullptr;
    auto found = m_combatants.find(agentId);
    if (found == m_combatants.end()) {
        const Combatant fresh = {CombatTrackerDamp(CombatTrackerHealthRatio(character)),
                                 CombatTrackerDamp(CombatTrackerEnduranceRatio(character))};
        found = m_combatants.emplace(agentId, fresh).first;
    }
    return &found->second;
}

float CCombatTracker::GetHealthRatio(IAgent* agent) {
    const Combatant* combatant = Find(agent);
    return combatant ? combatant->health.value : 0.0f;
}

float CCombatTracker::GetEnduranceRatio(IAgent* agent) {
    const Combatant* combatant = Find(agent);
    return combatant ? combatant->endurance.value : 0.0f;
}

// Each combatant glides toward its character's ratios; one whose character
// went away is dropped.
void CCombatTracker::Advance(float seconds) {
    for (auto it = m_combatants.begin(); it != m_combatants.end();) {
        const CharClient::CCharacter* character = CharClientContext()->GetCharacter(it->first);
        if (!character) {
            it = m_combatants.erase(it);
            continue;
        }
        it->second.health.target = CombatTrackerHealthRatio(character);
        it->second.endurance.target = CombatTrackerEnduranceRatio(character);
        MathSmoothDamp(&it->second.health, seconds);
        MathSmoothDamp(&it->second.endurance, seconds);
        ++it;
    }
}

void CCombatTracker::AddNotify(ICombatTrackerNotify* notify) {
    if (!m_notifier.Contains(notify))
        m_notifier.Add(notify);
}

void CCombatTracker::Shutdown() {
    m_notifier.Walk([](ICombatTrackerNotify* notify) { notify->OnTrackerShutdown(); });
    m_combatants.clear();
    m_isInitialized = false;
}

void CCombatTracker::NotifyCombatantState(IAgent* agent, uint32_t state) {
    m_notifier.Walk([&](ICombatTrackerNotify* notify) { notify->OnCombatantState(agent, state); });
}

}  // namespace Ui

Ui::CCombatTracker* UiCombatTracker() {
    static Ui::CCombatTracker s_tracker;
    return &s_tracker;
}
