#pragma once
// The combat tracker and the damage log, as far as the own meters and the
// death breakdown need them yet. Client context thread only.
//
// The combat tracker: per combatant character, the smoothed health and
// endurance ratios the meters draw (MathSmoothDamp, 0.1 s, starting at the
// current ratio), and the listeners that hear of combatant states and of
// the tracker's shutdown. A combatant's record is made the first time its
// values are read and dropped when its character goes away; the events and
// the low-health pulse come with the combat issue. One static tracker; the
// UI manager initializes it with the game, advances it every frame and
// shuts it down when the game is left.
//
// The damage log: the hits the controlled character took recently, who
// dealt them and with what, oldest first, so that a death breakdown can
// show them. One static object (UiDamageLog): the entries, their ageing and
// expiry after 45 s, the attacker table with its reused indices, and the
// listeners; the tracker's feed, the watching of the controlled character
// and the death event come with the combat issue, which appends through
// AppendEntry.

#include "Core/Basics/Math.h"
#include "Core/Collections/NotifyList.h"
#include "Core/Collections/TagList.h"

#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

class IAgent;

namespace Ui {

inline constexpr float COMBAT_TRACKER_SMOOTH_TIME = 0.1f;
// The combatant states: below half health, normal, critical.
enum : uint32_t {
    COMBAT_TRACKER_STATE_LOW = 0,
    COMBAT_TRACKER_STATE_NORMAL = 1,
    COMBAT_TRACKER_STATE_CRITICAL = 2,
};

class ICombatTrackerEvent;

// Every event has an empty default.
class ICombatTrackerNotify {
public:
    virtual void OnCombatEvent(const ICombatTrackerEvent* event) {}
    virtual void OnCombatEventRemoved(const ICombatTrackerEvent* event) {}
    virtual void OnCombatantState(IAgent* agent, uint32_t state) {}
    // Every listener leaves during it.
    virtual void OnTrackerShutdown() {}

protected:
    ~ICombatTrackerNotify() = default;
};

class ICombatTracker {
public:
    // The smoothed ratios of the agent's character, 0..1; 0 for an agent
    // without a character, and before Initialize (asserted).
    virtual float GetHealthRatio(IAgent* agent) = 0;
    virtual float GetEnduranceRatio(IAgent* agent) = 0;
    virtual void Advance(float seconds) = 0;
    virtual void Initialize() = 0;
    // A listener already listed is not listed again.
    virtual void AddNotify(ICombatTrackerNotify* notify) = 0;
    virtual void RemoveNotify(ICombatTrackerNotify* notify) = 0;
    virtual bool HasNotify(const ICombatTrackerNotify* notify) const = 0;
    virtual void Shutdown() = 0;

protected:
    ~ICombatTracker() = default;
};

class CCombatTracker final : public ICombatTracker {
public:
    float GetHealthRatio(IAgent* agent) override;
    float GetEnduranceRatio(IAgent* agent) override;
    void Advance(float seconds) override;
    void Initialize() override { m_isInitialized = true; }
    void AddNotify(ICombatTrackerNotify* notify) override;
    void RemoveNotify(ICombatTrackerNotify* notify) override { m_notifier.Remove(notify); }
    bool HasNotify(const ICombatTrackerNotify* notify) const override { return m_notifier.Contains(notify); }
    // Tells every listener, then forgets the combatants.
    void Shutdown() override;
    bool IsInitialized() const { return m_isInitialized; }

    // Tells the listeners of the agent's state (the combat issue's health
    // state machine calls it).
    void NotifyCombatantState(IAgent* agent, uint32_t state);

private:
    struct Combatant {
        MathSmoothDampState health;
        MathSmoothDampState endurance;
    };
    Combatant* Find(IAgent* agent);

    std::unordered_map<uint32_t, Combatant> m_combatants;
    bool m_isInitialized = false;
    TNotifyList<ICombatTrackerNotify> m_notifier;
};

}  // namespace Ui

Ui::CCombatTracker* UiCombatTracker();

namespace Content {
class ISkillDef;
}

// --- The tracker's events (declared here; the tracker's full form makes them) ---
namespace Ui {

// The event types by number; the four below carry names.
enum : uint32_t {
    COMBAT_TRACKER_EVENT_TYPE_ENERGY_ADJUSTMENT = 4,
    COMBAT_TRACKER_EVENT_TYPE_EXPERIENCE_ADJUSTMENT = 6,
    COMBAT_TRACKER_EVENT_TYPE_HEALTH_ADJUSTMENT = 7,
    COMBAT_TRACKER_EVENT_TYPE_KARMA_ADJUSTMENT = 9,
    COMBAT_TRACKER_EVENT_TYPES = 19,
};

class ICombatTrackerEvent {
public:
    virtual float GetAge() const = 0;
    virtual uint32_t GetType() const = 0;
    virtual uint32_t GetValue() const = 0;
    virtual uint32_t GetFirstNumber() const = 0;
    virtual uint32_t GetSecondNumber() const = 0;
    virtual IAgent* GetSource() const = 0;
    virtual const Content::ISkillDef* GetCause() const = 0;
    virtual IAgent* GetTarget() const = 0;
    // Each asserts the event's type and answers its amount.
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

}  // namespace Ui
// --- end of the tracker's events ---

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

class CDamageLog final : public IDamageLog {
public:
    CDamageLog() = default;
    ~CDamageLog();
    CDamageLog(const CDamageLog&) = delete;
    CDamageLog& operator=(const CDamageLog&) = delete;

    const IDamageLogEntry* GetFirstEntry() const override;
    const IDamageLogEntry* GetPrevEntry(const IDamageLogEntry* entry) const override;
    const IDamageLogEntry* GetNextEntry(const IDamageLogEntry* entry) const override;
    const IDamageLogEntry* GetLastEntry() const override;
    const char16_t* GetAttackerName(uint32_t attackerIndex) const override;
    // Ages every entry and drops those past DAMAGE_LOG_ENTRY_LIFETIME.
    void Advance(float seconds) override;
    // Frees every entry and attacker; their indices go back for reuse.
    void Clear() override;
    void Initialize() override { m_initialized = true; }
    void Shutdown() override;
    void AddNotify(IDamageLogNotify* notify) override { m_notifyList.AddUnique(notify); }
    void RemoveNotify(IDamageLogNotify* notify) override { m_notifyList.RemoveTag(notify); }

    // A hit of the agent (named, or null for none): the agent's attacker
    // index (the one it has, else the most recently freed, else the next
    // fresh one; never 0), then a new newest entry of age 0. A negative
    // amount counts as its size.
    void AppendEntry(float amount, const Content::ISkillDef* cause, uint32_t agentId, const char16_t* name);
    bool IsInitialized() const { return m_initialized; }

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
    bool m_initialized = false;
    TTagList<IDamageLogNotify> m_notifyList;

    size_t IndexOf(const IDamageLogEntry* entry) const;
    uint32_t AttackerIndexOf(uint32_t agentId, const char16_t* name);
};

}  // namespace Ui

Ui::CDamageLog* UiDamageLog();
