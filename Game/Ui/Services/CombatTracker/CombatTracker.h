#pragma once
// The combat tracker, as far as the own meters need it yet: per combatant
// character, the smoothed health and endurance ratios the meters draw
// (MathSmoothDamp, 0.1 s, starting at the current ratio), and the
// listeners that hear of combatant states and of the tracker's shutdown.
// A combatant's record is made the first time its values are read and
// dropped when its character goes away; the events and the low-health
// pulse come with the combat issue. One static tracker; the UI manager
// initializes it with the game, advances it every frame and shuts it down
// when the game is left. Client context thread only.

#include "Core/Basics/Math.h"
#include "Core/Collections/NotifyList.h"

#include <cstdint>
#include <unordered_map>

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
