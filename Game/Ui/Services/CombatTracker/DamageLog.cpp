/*
 * Keeps the recent health losses of the controlled character, oldest first, each holding an index
 * into a table of attackers. Initialize registers with the tracker and the character context and
 * hooks the controlled character; from then on a tracker event is filtered in OnCombatEvent and
 * stored through AppendEntry, which finds or hands out the attacker's index first. Advance ages
 * and expires entries, while life notices from the hooked character clear the log, announce a
 * death or shut it down. Entries and attackers are emptied together by Clear, so an index is only
 * meaningful until then.
 */
#include "Game/Ui/Services/CombatTracker/CombatTracker.h"

#include "Core/Common/Assert.h"
#include "Game/Agent/AgAgent.h"
#include "Game/Char/Cli/ChCliCharacter.h"
#include "Game/Char/Cli/ChCliHealth.h"
#include "Game/Char/Cli/ChCliPlayer.h"

#include <algorithm>
#include <cmath>

namespace Ui {

namespace {

// A character's name as plain text: a player's name, else the name the
// server gave it, else none. Gadgets have no client yet, so no name.
const char16_t* DamageLogAttackerName(const IAgent* agent) {
    if (agent->GetType() != AGENT_TYPE_CHAR)
        return nullptr;
    const CharClient::CCharacter* character = CharClientContext()->GetCharacterAny(agent->GetAgentId());
    if (!character)
        return nullptr;
    if (CharClient::CPlayer* player = character->GetPlayer())
        return player->GetName();
    return character->GetNameOverride().empty() ? nullptr : character->GetNameOverride().c_str();
}

}  // namespace

CDamageLog::CDamageLog(ICombatTracker* tracker) : m_tracker(tracker) {}

CDamageLog::~CDamageLog() {
    Unhook();
    Clear();
    while (!m_notifyList.IsEmpty())
        m_notifyList.Remove(m_notifyList.Head());
}

// A null or unknown entry yields m_entries.size(), which the walking methods treat as "no such
// entry".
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
    // Index 0 has nothing before it, and the not-found value equals the size, so both give null.
    return index && index < m_entries.size() ? m_entries[index - 1].get() : nullptr;
}

const IDamageLogEntry* CDamageLog::GetNextEntry(const IDamageLogEntry* entry) const {
    ASSERTMSG(entry, "node");
    const size_t index = entry ? IndexOf(entry) : m_entries.size();
    // With three entries, the last gives 2 + 1 = 3 and an unknown one 3 + 1 = 4; neither is below
    // 3, so one test covers both.
    return index + 1 < m_entries.size() ? m_entries[index + 1].get() : nullptr;
}

const char16_t* CDamageLog::GetAttackerName(uint32_t attackerIndex) const {
    // Three cases have no name: an index past the table, an empty slot, and an attacker recorded
    // without one. A returned name points into the attacker's record, which Clear destroys.
    if (attackerIndex >= m_attackers.size() || !m_attackers[attackerIndex] || !m_attackers[attackerIndex]->named)
        return nullptr;
    return m_attackers[attackerIndex]->name.c_str();
}

bool CDamageLog::HookedIsAtFullHealth() const {
    const CharClient::CHealth* health = m_hookedCharacter ? m_hookedCharacter->GetHealth() : nullptr;
    return health && health->GetHealth() == health->GetHealthMax();
}

// Entries stop ageing while the character is downed or dead.
void CDamageLog::Advance(float seconds) {
    if (!m_hookedCharacter || m_entries.empty())
        return;
    // Health is checked before ageing, so a refill that came without a heal event still empties
    // the log.
    if (HookedIsAtFullHealth())
        return Clear();
    // Zero, negative and NaN steps all fail seconds > 0, so ages never run backwards.
    if (!m_hookedCharacter->IsAlive() || !(seconds > 0))
        return;
    for (const std::unique_ptr<CDamageLogEntry>& entry : m_entries)
        entry->AddAge(seconds);
    // New entries go to the back and all age by the same steps, so the oldest are in front and the
    // first one within the lifetime ends the expired run. An age equal to the lifetime still
    // stays. Attackers keep their slots here even when their last entry goes.
    const auto expired = std::find_if(m_entries.begin(), m_entries.end(), [](const auto& entry) {
        return !(entry->GetAge() > DAMAGE_LOG_ENTRY_LIFETIME);
    });
    m_entries.erase(m_entries.begin(), expired);
}

void CDamageLog::Clear() {
    m_entries.clear();
    for (uint32_t index = 0; index < m_attackers.size(); ++index) {
        // Slots already empty are skipped; freeing one twice would let two agents share an index.
        if (m_attackers[index]) {
            m_attackers[index].reset();
            m_freedIndices.push_back(index);
        }
    }
}

void CDamageLog::Initialize() {
    // A second call must not register the log twice with the same sources.
    if (m_initialized)
        return;
    if (m_tracker)
        m_tracker->AddNotify(this);
    CharClientContext()->AddNotify(this);
    HookControlledCharacter();
    m_initialized = true;
}

void CDamageLog::Shutdown() {
    // Clearing comes before the check, so entries appended to a log that was never initialized are
    // dropped too.
    Clear();
    if (!m_initialized)
        return;
    if (m_tracker)
        m_tracker->RemoveNotify(this);
    CharClientContext()->RemoveNotify(this);
    Unhook();
    m_initialized = false;
}

void CDamageLog::Unhook() {
    if (m_hookedCharacter)
        m_hookedCharacter->RemoveNotify(this);
    m_hookedCharacter = nullptr;
}

void CDamageLog::HookControlledCharacter() {
    // Leaving the old character first keeps the log registered with one character at most; with
    // none controlled, the hook stays null.
    Unhook();
    if (CharClient::CCharacter* controlled = CharClientContext()->GetControlledCharacter()) {
        controlled->AddNotify(this);
        m_hookedCharacter = controlled;
    }
}

// Only the health events of the living controlled character count: a heal
// to full health empties the log; a loss from a character or a gadget is
// a new entry (an attack target's or a sourceless one is not).
void CDamageLog::OnCombatEvent(const ICombatTrackerEvent* event) {
    if (!m_hookedCharacter || !m_hookedCharacter->IsAlive() || !event)
        return;
    const IAgent* target = event->GetTarget();
    if (event->GetType() != COMBAT_TRACKER_EVENT_TYPE_HEALTH_ADJUSTMENT || !target ||
        target->GetAgentId() != m_hookedCharacter->GetAgentId())
        return;
    const float adjustment = event->GetHealthAdjustment();
    if (adjustment > 0) {
        // The health is read from the character, not worked out from the event, so it must already
        // be up to date when the event arrives.
        if (HookedIsAtFullHealth())
            Clear();
        return;
    }
    const IAgent* source = event->GetSource();
    if (!source || (source->GetType() != AGENT_TYPE_CHAR && source->GetType() != AGENT_TYPE_GADGET))
        return;
    AppendEntry(adjustment, event->GetCause(), source->GetAgentId(), DamageLogAttackerName(source));
}

void CDamageLog::OnDeath(CharClient::CCharacter* character, const CharClient::CharacterLifeEvent&) {
    if (character != m_hookedCharacter || m_entries.empty())
        return;
    // The entries are left in place, so listeners can still read what led to the death.
    m_notifyList.NotifyAll(&IDamageLogNotify::OnDamageLogDeath);
}

void CDamageLog::OnRally(CharClient::CCharacter* character, uint32_t, uint8_t) {
    if (character == m_hookedCharacter)
        Clear();
}

void CDamageLog::OnCharacterDestroyed(CharClient::CCharacter* character) {
    // This ends the whole watch, not just the hook: Initialize must be called again before the log
    // follows anyone.
    if (character == m_hookedCharacter)
        Shutdown();
}

uint32_t CDamageLog::AttackerIndexOf(uint32_t agentId, const char16_t* name) {
    for (uint32_t index = 0; index < m_attackers.size(); ++index) {
        // A known agent keeps the name stored at its first hit; the name passed now is ignored.
        if (m_attackers[index] && m_attackers[index]->agentId == agentId)
            return index;
    }
    uint32_t index = m_nextFreshIndex;
    // Freed indices are used before fresh ones, last freed first: after 1 and 2 are cleared in
    // that order, the next new agent gets 2.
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
    // Built on the first call, when UiCombatTracker() is asked for the tracker; it records tracker
    // events only after Initialize.
    static Ui::CDamageLog s_damageLog(UiCombatTracker());
    return &s_damageLog;
}
