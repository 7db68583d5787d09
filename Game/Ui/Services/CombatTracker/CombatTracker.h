#pragma once
// The combat tracker and the damage log. Client context thread only.
//
// The combat tracker turns the combat notifications of the character
// client into one stream of events for the widgets, keeps every delivered
// event for 30 seconds and computes per combatant (the agents of types
// character, gadget and gadget attack target that have a visual) a
// low-health pulse and smoothed health and endurance ratios. A combatant's
// history lives from its visual's creation to its destruction. One static
// tracker; the UI manager initializes it with the game, advances it every
// frame and shuts it down when the game is left.
//
// The damage log: the hits the controlled character took recently, who
// dealt them and with what, oldest first, fed by the tracker, so that a
// death breakdown can show them.

#include "Core/Basics/Math.h"
#include "Core/Collections/NotifyList.h"
#include "Core/Collections/TagList.h"
#include "Game/AgentView/AvContext.h"
#include "Game/Char/Cli/ChCliCharacterNotify.h"
#include "Game/Char/Cli/ChCliContext.h"

#include <cstdint>
#include <list>
#include <memory>
#include <string>
#include <vector>

class IAgent;

namespace Content {
class ISkillDef;
}

namespace Ui {

inline constexpr float COMBAT_TRACKER_SMOOTH_TIME = 0.1f;
// Delivered events older than this (from their creation) are removed.
inline constexpr float COMBAT_TRACKER_EVENT_LIFETIME = 30.0f;

// The combatant states: below half health, normal, critical.
enum : uint32_t {
    COMBAT_TRACKER_STATE_LOW = 0,
    COMBAT_TRACKER_STATE_NORMAL = 1,
    COMBAT_TRACKER_STATE_CRITICAL = 2,
};

// The event types; the unnamed ones are compared as numbers by their
// consumers (docs/ui-services.md lists what makes each).
enum : uint32_t {
    COMBAT_TRACKER_EVENT_TYPE_BLOCK = 0,
    COMBAT_TRACKER_EVENT_TYPE_EVADE = 1,
    COMBAT_TRACKER_EVENT_TYPE_DEATH = 2,
    COMBAT_TRACKER_EVENT_TYPE_DOWNED = 3,
    COMBAT_TRACKER_EVENT_TYPE_ENERGY_ADJUSTMENT = 4,
    COMBAT_TRACKER_EVENT_TYPE_INVULNERABLE = 5,
    COMBAT_TRACKER_EVENT_TYPE_EXPERIENCE_ADJUSTMENT = 6,
    COMBAT_TRACKER_EVENT_TYPE_HEALTH_ADJUSTMENT = 7,
    COMBAT_TRACKER_EVENT_TYPE_MISS = 8,
    COMBAT_TRACKER_EVENT_TYPE_KARMA_ADJUSTMENT = 9,
    COMBAT_TRACKER_EVENT_TYPE_EVENT_53 = 10,
    COMBAT_TRACKER_EVENT_TYPE_DEF_EVENT = 11,
    COMBAT_TRACKER_EVENT_TYPE_RESIST = 13,
    COMBAT_TRACKER_EVENT_TYPE_TARGET_STATUS_0 = 14,
    COMBAT_TRACKER_EVENT_TYPE_TARGET_STATUS_1 = 17,
    COMBAT_TRACKER_EVENT_TYPE_TARGET_STATUS_2 = 18,
    // Also the type of an event not yet given one.
    COMBAT_TRACKER_EVENT_TYPES = 19,
};

// The flag bits of an event: a health event's three flags (bit 1 also
// the flag of a death or downing).
enum : uint8_t {
    COMBAT_TRACKER_EVENT_FLAG_0 = 1u << 0,
    COMBAT_TRACKER_EVENT_FLAG_1 = 1u << 1,
    COMBAT_TRACKER_EVENT_FLAG_2 = 1u << 2,
};

// The milliseconds the events' ages count in: TimeGetMs unless a test
// sets its own (null puts TimeGetMs back).
uint32_t CombatTrackerNowMs();
void CombatTrackerSetClock(uint32_t (*clock)());

class ICombatTrackerEvent {
public:
    // Seconds since the event was made.
    virtual float GetAge() const = 0;
    virtual uint32_t GetType() const = 0;
    virtual uint32_t GetValue() const = 0;
    virtual uint32_t GetFirstNumber() const = 0;
    virtual uint32_t GetSecondNumber() const = 0;
    virtual IAgent* GetSource() const = 0;
    // The skill that caused it, or null.
    virtual const Content::ISkillDef* GetCause() const = 0;
    virtual IAgent* GetTarget() const = 0;
    // Each asserts the event's type and answers its amount (0 for an
    // event of another type).
    virtual float GetEnergyAdjustment() const = 0;
    virtual float GetExperienceAdjustment() const = 0;
    virtual float GetExperienceBonus() const = 0;
    virtual float GetHealthAdjustment() const = 0;
    virtual float GetKarmaAdjustment() const = 0;
    virtual Vec3 GetPosition() const = 0;
    // Flag bits 0, 1 and 2, as 0 or 1.
    virtual uint32_t GetFlag0() const = 0;
    virtual uint32_t GetFlag1() const = 0;
    virtual uint32_t GetFlag2() const = 0;

protected:
    ~ICombatTrackerEvent() = default;
};

class CCombatTrackerEvent final : public ICombatTrackerEvent {
public:
    // Made now (CombatTrackerNowMs).
    CCombatTrackerEvent(uint32_t eventType, IAgent* source, IAgent* target, const Content::ISkillDef* cause,
                        const Vec3& position);

    float GetAge() const override;
    uint32_t GetType() const override { return m_eventType; }
    uint32_t GetValue() const override { return m_value; }
    uint32_t GetFirstNumber() const override { return m_firstNumber; }
    uint32_t GetSecondNumber() const override { return m_secondNumber; }
    IAgent* GetSource() const override { return m_source; }
    const Content::ISkillDef* GetCause() const override { return m_cause; }
    IAgent* GetTarget() const override { return m_target; }
    float GetEnergyAdjustment() const override { return AmountOf(COMBAT_TRACKER_EVENT_TYPE_ENERGY_ADJUSTMENT); }
    float GetExperienceAdjustment() const override {
        return AmountOf(COMBAT_TRACKER_EVENT_TYPE_EXPERIENCE_ADJUSTMENT);
    }
    float GetExperienceBonus() const override;
    float GetHealthAdjustment() const override { return AmountOf(COMBAT_TRACKER_EVENT_TYPE_HEALTH_ADJUSTMENT); }
    float GetKarmaAdjustment() const override { return AmountOf(COMBAT_TRACKER_EVENT_TYPE_KARMA_ADJUSTMENT); }
    Vec3 GetPosition() const override { return m_position; }
    uint32_t GetFlag0() const override { return (m_flags & COMBAT_TRACKER_EVENT_FLAG_0) ? 1 : 0; }
    uint32_t GetFlag1() const override { return (m_flags & COMBAT_TRACKER_EVENT_FLAG_1) ? 1 : 0; }
    uint32_t GetFlag2() const override { return (m_flags & COMBAT_TRACKER_EVENT_FLAG_2) ? 1 : 0; }

    uint32_t GetCreationTime() const { return m_creationTime; }
    // The amount, whatever the type.
    float GetAmount() const { return m_amount; }
    void SetFlags(uint8_t flags) { m_flags = flags; }
    void SetValue(uint32_t value) { m_value = value; }
    void SetAmounts(float amount, float secondAmount) {
        m_amount = amount;
        m_secondAmount = secondAmount;
    }
    bool Names(const IAgent* agent) const { return m_source == agent || m_target == agent; }

private:
    float AmountOf(uint32_t type) const;

    uint32_t m_creationTime;
    uint8_t m_flags = 0;
    uint32_t m_eventType;
    uint32_t m_value = 16;
    uint32_t m_firstNumber = 0;
    uint32_t m_secondNumber = 0;
    IAgent* m_source;
    const Content::ISkillDef* m_cause;
    IAgent* m_target;
    float m_amount = 0;
    float m_secondAmount = 0;
    Vec3 m_position;
};

// Every event has an empty default.
class ICombatTrackerNotify {
public:
    // The event was delivered (appended to the tracker's list).
    virtual void OnCombatEvent(const ICombatTrackerEvent* event) {}
    // The event is about to be freed.
    virtual void OnCombatEventRemoved(const ICombatTrackerEvent* event) {}
    // The agent's pulse restarted with state 0 or 2.
    virtual void OnCombatantState(IAgent* agent, uint32_t state) {}
    // Every listener leaves during it.
    virtual void OnTrackerShutdown() {}

protected:
    ~ICombatTrackerNotify() = default;
};

class ICombatTracker {
public:
    // The per-agent reads: before Initialize, past the table or for an
    // agent without a history they assert and answer 0 (the state 1).
    // The low-health pulse, 0..1.
    virtual float GetPulse(const IAgent* agent) = 0;
    virtual uint32_t GetState(const IAgent* agent) = 0;
    virtual float GetHealthRatio(const IAgent* agent) = 0;
    virtual float GetEnduranceRatio(const IAgent* agent) = 0;
    // Oldest first; null at the end. A null event asserts "event".
    virtual const ICombatTrackerEvent* GetFirstEvent() const = 0;
    virtual const ICombatTrackerEvent* GetNextEvent(const ICombatTrackerEvent* event) const = 0;
    virtual void Advance(float seconds) = 0;
    virtual void Initialize() = 0;
    // A listener already listed is not listed again.
    virtual void AddNotify(ICombatTrackerNotify* notify) = 0;
    virtual void RemoveNotify(ICombatTrackerNotify* notify) = 0;
    virtual void Shutdown() = 0;
    virtual bool HasNotify(const ICombatTrackerNotify* notify) const = 0;
    // Whether the agent has a history, without asserting.
    virtual bool HasCombatant(const IAgent* agent) const = 0;

protected:
    ~ICombatTracker() = default;
};

// What a history asks of its tracker.
class ICombatantHistoryParent {
public:
    // The tracker's listeners.
    virtual TNotifyList<ICombatTrackerNotify>* GetNotifier() = 0;
    // Delivers the event; the tracker takes it.
    virtual void AddEvent(std::unique_ptr<CCombatTrackerEvent> event) = 0;

protected:
    ~ICombatantHistoryParent() = default;
};

class CCombatantHistory;

class CCombatTracker final : public ICombatTracker, public ICombatantHistoryParent, public IAvContextNotify {
public:
    CCombatTracker();
    ~CCombatTracker();
    CCombatTracker(const CCombatTracker&) = delete;
    CCombatTracker& operator=(const CCombatTracker&) = delete;

    float GetPulse(const IAgent* agent) override;
    uint32_t GetState(const IAgent* agent) override;
    float GetHealthRatio(const IAgent* agent) override;
    float GetEnduranceRatio(const IAgent* agent) override;
    const ICombatTrackerEvent* GetFirstEvent() const override;
    const ICombatTrackerEvent* GetNextEvent(const ICombatTrackerEvent* event) const override;
    void Advance(float seconds) override;
    // Makes the histories of the visuals there are, then follows the agent
    // view's.
    void Initialize() override;
    void AddNotify(ICombatTrackerNotify* notify) override;
    void RemoveNotify(ICombatTrackerNotify* notify) override { m_notifier.Remove(notify); }
    // Tells every listener, then frees every history and event.
    void Shutdown() override;
    bool HasNotify(const ICombatTrackerNotify* notify) const override { return m_notifier.Contains(notify); }
    bool HasCombatant(const IAgent* agent) const override;
    bool IsInitialized() const { return m_isInitialized; }

    TNotifyList<ICombatTrackerNotify>* GetNotifier() override { return &m_notifier; }
    void AddEvent(std::unique_ptr<CCombatTrackerEvent> event) override;

    // The agent view's visuals come and go with their histories.
    void OnAvCharacterCreated(IAvCharacter* character) override;
    void OnAvCharacterDestroyed(IAvCharacter* character) override;
    void OnAvAttackTargetCreated(IAvGadgetAttackTarget* attackTarget) override;
    void OnAvAttackTargetDestroyed(IAvGadgetAttackTarget* attackTarget) override;
    void OnAvGadgetCreated(IAvGadget* gadget) override;
    void OnAvGadgetDestroyed(IAvGadget* gadget) override;

private:
    using EventList = std::list<std::unique_ptr<CCombatTrackerEvent>>;

    CCombatantHistory* Find(const IAgent* agent);
    void CreateHistory(IAgent* agent);
    void DestroyHistory(IAgent* agent);
    void RemoveEvent(EventList::iterator at);
    EventList::const_iterator FindEvent(const ICombatTrackerEvent* event) const;

    // By agent id, below Agent::AGENT_WORLD_ID_LIMIT; null: no history.
    std::vector<std::unique_ptr<CCombatantHistory>> m_combatantHistories;
    EventList m_events;  // delivered, oldest first
    bool m_isInitialized = false;
    TNotifyList<ICombatTrackerNotify> m_notifier;
};

}  // namespace Ui

Ui::CCombatTracker* UiCombatTracker();

// Entries older than this are dropped by the advance.
inline constexpr float DAMAGE_LOG_ENTRY_LIFETIME = 45.0f;

namespace Ui {

class IDamageLogEntry {
public:
    virtual float GetAge() const = 0;
    // The size of the health loss, positive.
    virtual float GetAmount() const = 0;
    // The skill that did it, or null.
    virtual const Content::ISkillDef* GetCause() const = 0;
    virtual uint32_t GetAttackerIndex() const = 0;

protected:
    ~IDamageLogEntry() = default;
};

class IDamageLogNotify {
public:
    // The controlled character died while the log holds entries.
    virtual void OnDamageLogDeath() = 0;

protected:
    ~IDamageLogNotify() = default;
};

class IDamageLog {
public:
    // Oldest first; the neighbours of an entry, null at the ends (a null
    // entry asserts "node" and answers null).
    virtual const IDamageLogEntry* GetFirstEntry() const = 0;
    virtual const IDamageLogEntry* GetPrevEntry(const IDamageLogEntry* entry) const = 0;
    virtual const IDamageLogEntry* GetNextEntry(const IDamageLogEntry* entry) const = 0;
    virtual const IDamageLogEntry* GetLastEntry() const = 0;
    // Null past the table, for a free index or an attacker without a name.
    virtual const char16_t* GetAttackerName(uint32_t attackerIndex) const = 0;
    virtual void Advance(float seconds) = 0;
    virtual void Clear() = 0;
    virtual void Initialize() = 0;
    virtual void Shutdown() = 0;
    virtual void AddNotify(IDamageLogNotify* notify) = 0;
    virtual void RemoveNotify(IDamageLogNotify* notify) = 0;

protected:
    ~IDamageLog() = default;
};

class CDamageLogEntry final : public IDamageLogEntry {
public:
    CDamageLogEntry(float amount, const Content::ISkillDef* cause, uint32_t attackerIndex)
        : m_amount(amount), m_cause(cause), m_attackerIndex(attackerIndex) {}
    float GetAge() const override { return m_age; }
    float GetAmount() const override { return m_amount; }
    const Content::ISkillDef* GetCause() const override { return m_cause; }
    uint32_t GetAttackerIndex() const override { return m_attackerIndex; }
    void AddAge(float seconds) { m_age += seconds; }

private:
    float m_age = 0;
    float m_amount;
    const Content::ISkillDef* m_cause;
    uint32_t m_attackerIndex;
};

class CDamageLog final : public IDamageLog,
                         public ICombatTrackerNotify,
                         public CharClient::IContextNotify,
                         public CharClient::ICharacterNotify {
public:
    // The tracker it listens to once initialized.
    explicit CDamageLog(ICombatTracker* tracker = nullptr);
    ~CDamageLog();
    CDamageLog(const CDamageLog&) = delete;
    CDamageLog& operator=(const CDamageLog&) = delete;

    const IDamageLogEntry* GetFirstEntry() const override;
    const IDamageLogEntry* GetPrevEntry(const IDamageLogEntry* entry) const override;
    const IDamageLogEntry* GetNextEntry(const IDamageLogEntry* entry) const override;
    const IDamageLogEntry* GetLastEntry() const override;
    const char16_t* GetAttackerName(uint32_t attackerIndex) const override;
    // While a character is hooked: a full health clears the log; only
    // while it is alive, every entry ages and those past
    // DAMAGE_LOG_ENTRY_LIFETIME are dropped.
    void Advance(float seconds) override;
    // Frees every entry and attacker; their indices go back for reuse.
    void Clear() override;
    // Listens to the tracker and the character context and hooks the
    // controlled character.
    void Initialize() override;
    void Shutdown() override;
    void AddNotify(IDamageLogNotify* notify) override { m_notifyList.AddUnique(notify); }
    void RemoveNotify(IDamageLogNotify* notify) override { m_notifyList.RemoveTag(notify); }
    bool IsInitialized() const { return m_initialized; }
    CharClient::CCharacter* GetHookedCharacter() const { return m_hookedCharacter; }

    // A hit of the agent (named, or null for none): the agent's attacker
    // index (the one it has, else the most recently freed, else the next
    // fresh one; never 0), then a new newest entry of age 0. A negative
    // amount counts as its size.
    void AppendEntry(float amount, const Content::ISkillDef* cause, uint32_t agentId, const char16_t* name);

    // The tracker's health events of the controlled character.
    void OnCombatEvent(const ICombatTrackerEvent* event) override;
    void OnTrackerShutdown() override { Shutdown(); }
    void OnControlledCharacterChanged(CharClient::CCharacter* previous) override { HookControlledCharacter(); }
    void OnDeath(CharClient::CCharacter* character, const CharClient::CharacterLifeEvent& event) override;
    void OnRally(CharClient::CCharacter* character, uint32_t previousLifeState, uint8_t value) override;
    void OnCharacterDestroyed(CharClient::CCharacter* character) override;

private:
    struct Attacker {
        uint32_t agentId;
        bool named;
        std::u16string name;
    };
    std::vector<std::unique_ptr<CDamageLogEntry>> m_entries;  // oldest first
    std::vector<std::unique_ptr<Attacker>> m_attackers;      // by index; null: free
    uint32_t m_nextFreshIndex = 1;
    std::vector<uint32_t> m_freedIndices;
    CharClient::CCharacter* m_hookedCharacter = nullptr;
    bool m_initialized = false;
    TTagList<IDamageLogNotify> m_notifyList;
    ICombatTracker* m_tracker;

    size_t IndexOf(const IDamageLogEntry* entry) const;
    uint32_t AttackerIndexOf(uint32_t agentId, const char16_t* name);
    void HookControlledCharacter();
    void Unhook();
    bool HookedIsAtFullHealth() const;
};

}  // namespace Ui

Ui::CDamageLog* UiDamageLog();
