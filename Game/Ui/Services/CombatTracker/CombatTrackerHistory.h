#pragma once
// One combatant's history in the combat tracker: it listens to the
// combatant's character, core stats, endurance and health, makes the
// tracker's events of what it hears (holding back hits of conditions on
// the player's side to release them one after another), and keeps the
// combatant's smoothed ratios and low-health pulse. Client context thread
// only.

#include "Game/Ui/Services/CombatTracker/CombatTracker.h"

#include "Game/Char/Cli/ChCliCoreStats.h"
#include "Game/Char/Cli/ChCliEndurance.h"
#include "Game/Char/Cli/ChCliHealth.h"

#include <deque>

namespace Ui {

// Agent types 0 (character), 8 (gadget) and 9 (gadget attack target).
bool AgentTypeCanBeCombatant(uint32_t agentType);

enum : uint32_t {
    COMBATANT_HISTORY_FLAG_CORE_STATS = 1u << 0,
    COMBATANT_HISTORY_FLAG_ENDURANCE = 1u << 1,
    BIT_FLAG_HEALTH_IS_REGISTERED = 1u << 2,
    COMBATANT_HISTORY_FLAG_CHARACTER = 1u << 3,
};

class CCombatantHistory final : public CharClient::ICharacterNotify,
                                public CharClient::ICoreStatsNotify,
                                public CharClient::IEnduranceNotify,
                                public CharClient::IHealthNotify {
public:
    // Registers with the agent's character (when the agent is one); both
    // ratios start at the combatant's own.
    CCombatantHistory(IAgent* agent, ICombatantHistoryParent* parent);
    ~CCombatantHistory();
    CCombatantHistory(const CCombatantHistory&) = delete;
    CCombatantHistory& operator=(const CCombatantHistory&) = delete;

    void Advance(float dt);
    float GetPulse() const;
    uint32_t GetState() const;
    float GetHealthRatio() const { return m_health.value; }
    float GetEnduranceRatio() const { return m_endurance.value; }
    IAgent* GetAgent() const { return m_agent; }
    // Frees the held-back events naming the agent, without notification
    // (the tracker calls it for every visual that goes).
    void PurgePending(const IAgent* agent);

    // The character's combat notifications.
    void OnBlock(CharClient::CCharacter* character, Def skill, IAgent* source) override;
    void OnEvade(CharClient::CCharacter* character, Def skill, IAgent* source) override;
    void OnInvulnerable(CharClient::CCharacter* character, Def def, IAgent* source) override;
    void OnMiss(CharClient::CCharacter* character, Def skill, IAgent* source) override;
    void OnAgentEvent53(CharClient::CCharacter* character, Def skill, IAgent* source) override;
    void OnAgentDefEvent(CharClient::CCharacter* character, Def def, IAgent* agent) override;
    void OnResist(CharClient::CCharacter* character, IAgent* agent, uint8_t resistance) override;
    void OnServerByte137(CharClient::CCharacter* character, IAgent* controlledAgent, uint8_t value) override;
    void OnDeath(CharClient::CCharacter* character, const CharClient::CharacterLifeEvent& event) override;
    void OnDowned(CharClient::CCharacter* character, const CharClient::CharacterLifeEvent& event) override;
    void OnHit(CharClient::CCharacter* character, float amount, Def skill, int32_t index, IAgent* source,
               const uint8_t (&bytes)[3], const CharClient::CharacterHitPair* pairs, uint32_t pairCount) override;
    void OnHealthCreated(CharClient::CCharacter* character) override;
    void OnCharacterDestroyed(CharClient::CCharacter* character) override;
    // Core stats, endurance and health.
    void OnExperienceChanged(CharClient::CCharacter* character, uint32_t previousExperience, uint32_t source,
                             uint32_t reason) override;
    void OnKarmaChanged(CharClient::CCharacter* character, uint32_t previousKarma) override;
    void OnCoreStatsDestroyed(CharClient::CCharacter* character) override;
    void OnEnduranceChanged(CharClient::CCharacter* character, uint32_t oldPoints) override;
    void OnEnduranceDestroyed(CharClient::CCharacter* character) override;
    void OnHealthChanged(CharClient::CCharacter* character, float change, uint32_t kind,
                         const Content::ISkillDef* skillDef, IAgent* sourceAgent, uint32_t flags) override;
    void OnHealthDestroyed(CharClient::CCharacter* character) override;

private:
    bool IsOwn(const CharClient::CCharacter* character) const;
    void RegisterHealth(CharClient::CCharacter* character);
    template <class T>
    void Leave(T** object, uint32_t flag);
    void UnregisterAll();
    std::unique_ptr<CCombatTrackerEvent> MakeEvent(uint32_t type, IAgent* source, IAgent* target,
                                                   const Content::IContentDef* cause) const;
    void Deliver(uint32_t type, IAgent* source, const Content::IContentDef* cause);
    void DeliverLife(uint32_t type, const CharClient::CharacterLifeEvent& event, uint8_t flag);
    void MakeHealthEvent(float amount, const Content::ISkillDef* cause, IAgent* source, uint8_t flags);
    void DeliverAdjustment(uint32_t type, IAgent* source, float amount, float secondAmount);
    void UpdateState();
    void UpdateTargets();
    void ReleasePending(float dt);

    IAgent* m_agent;
    uint32_t m_agentType;
    std::deque<std::unique_ptr<CCombatTrackerEvent>> m_pending;  // oldest first
    float m_releaseInterval = 0;
    float m_releaseTimer = 0;
    MathSmoothDampState m_endurance = {COMBAT_TRACKER_SMOOTH_TIME, 0, 0, 0};
    uint32_t m_flags = 0;
    MathSmoothDampState m_health = {COMBAT_TRACKER_SMOOTH_TIME, 0, 0, 0};
    uint32_t m_currentState = COMBAT_TRACKER_STATE_NORMAL;
    uint32_t m_targetState = COMBAT_TRACKER_STATE_NORMAL;
    float m_pulseTimer = 0;
    ICombatantHistoryParent* m_parent;
    // What the registrations are with, to leave them.
    CharClient::CCharacter* m_character = nullptr;
    CharClient::CCoreStats* m_coreStats = nullptr;
    CharClient::CEndurance* m_enduranceObject = nullptr;
    CharClient::CHealth* m_healthObject = nullptr;
};

}  // namespace Ui
