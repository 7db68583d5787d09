#include "Game/Ui/Services/CombatTracker/CombatTracker.h"

#include "Core/Common/Assert.h"

#include "Game/Agent/AgAgent.h"
#include "Game/Char/Cli/ChCliCharacter.h"
#include "Game/Char/Cli/ChCliContext.h"
#include "Game/Char/Cli/ChCliEndurance.h"
#include "Game/Char/Cli/ChCliHealth.h"

#include <algorithm>
#include <cmath>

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

namespace Ui {

CDamageLog::~CDamageLog() {
    Clear();
    while (!m_notifyList.IsEmpty())
        m_notifyList.Remove(m_notifyList.Head());
}

size_t CDamageLog::IndexOf(const IDamageLogEntry* entry) const {
    const auto found = std::find_if(m_entries.begin(), m_entries.end(),
                                    [entry](const std::unique_ptr<CDamageLogEntry>& e) { return e.get() == entry; });
    return size_t(found - m_entries.begin());
}

const IDamageLogEntry* CDamageLog::GetFirstEntry() const {
    return m_entries.empty() ? nullptr : m_entries.front().get();
}

const IDamageLogEntry* CDamageLog::GetLastEntry() const {
    return m_entries.empty() ? nullptr : m_entries.back().get();
}

const IDamageLogEntry* CDamageLog::GetPrevEntry(const IDamageLogEntry* entry) const {
    ASSERTMSG(entry, "node");
    const size_t index = entry ? IndexOf(entry) : m_entries.size();
    return index && index < m_entries.size() ? m_entries[index - 1].get() : nullptr;
}

const IDamageLogEntry* CDamageLog::GetNextEntry(const IDamageLogEntry* entry) const {
    ASSERTMSG(entry, "node");
    const size_t index = entry ? IndexOf(entry) : m_entries.size();
    return index + 1 < m_entries.size() ? m_entries[index + 1].get() : nullptr;
}

const char16_t* CDamageLog::GetAttackerName(uint32_t attackerIndex) const {
    if (attackerIndex >= m_attackers.size() || !m_attackers[attackerIndex] || !m_attackers[attackerIndex]->named)
        return nullptr;
    return m_attackers[attackerIndex]->name.c_str();
}

void CDamageLog::Advance(float seconds) {
    if (m_entries.empty() || !(seconds > 0))
        return;
    for (const std::unique_ptr<CDamageLogEntry>& entry : m_entries)
        entry->AddAge(seconds);
    const auto expired = std::find_if(m_entries.begin(), m_entries.end(), [](const auto& entry) {
        return !(entry->GetAge() > DAMAGE_LOG_ENTRY_LIFETIME);
    });
    m_entries.erase(m_entries.begin(), expired);
}

void CDamageLog::Clear() {
    m_entries.clear();
    for (uint32_t index = 0; index < m_attackers.size(); ++index) {
        if (m_attackers[index]) {
            m_attackers[index].reset();
            m_freedIndices.push_back(index);
        }
    }
}

void CDamageLog::Shutdown() {
    Clear();
    m_initialized = false;
}

uint32_t CDamageLog::AttackerIndexOf(uint32_t agentId, const char16_t* name) {
    for (uint32_t index = 0; index < m_attackers.size(); ++index) {
        if (m_attackers[index] && m_attackers[index]->agentId == agentId)
            return index;
    }
    uint32_t index = m_nextFreshIndex;
    if (!m_freedIndices.empty()) {
        index = m_freedIndices.back();
        m_freedIndices.pop_back();
    } else {
        ++m_nextFreshIndex;
    }
    if (m_attackers.size() <= index)
        m_attackers.resize(index + 1);
    m_attackers[index] = std::make_unique<Attacker>(Attacker{agentId, name != nullptr, name ? name : u""});
    return index;
}

void CDamageLog::AppendEntry(float amount, const Content::ISkillDef* cause, uint32_t agentId, const char16_t* name) {
    const uint32_t index = AttackerIndexOf(agentId, name);
    m_entries.push_back(std::make_unique<CDamageLogEntry>(std::fabs(amount), cause, index));
}

}  // namespace Ui

Ui::CDamageLog* UiDamageLog() {
    static Ui::CDamageLog s_damageLog;
    return &s_damageLog;
}
