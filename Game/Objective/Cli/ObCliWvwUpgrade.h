#pragma once
// The kinds with an agent timer: the WvW upgrade and the timer. Each
// schedule of the timer falls due once and tells the listeners
// OnObjectiveUpdated; nothing reschedules it but the next update.

#include "Game/Objective/Cli/ObCliObjectiveInt.h"

namespace ObjectiveClient {

class CObjectiveWvwUpgrade final : public IObjectiveWvwUpgrade, public CObjective {
public:
    // Missing definitions assert "m_wvwObjectiveDef" and "m_upgradeLineDef";
    // the timer stays idle and the end time 0 until the first update.
    CObjectiveWvwUpgrade(uint32_t uniqueId, uint32_t wvwObjectiveId, uint32_t upgradeLineId, uint32_t valueA,
                         uint32_t duration, uint32_t valueB, uint32_t flags);

    ObjectiveType GetType() const override { return Content::OBJECTIVE_TYPE_WVW_UPGRADE; }
    const IObjectiveWvwUpgrade* AsWvwUpgrade() const override { return this; }
    CObjectiveWvwUpgrade* AsWvwUpgrade() override { return this; }

    uint32_t GetTimeLeft() const override;
    uint32_t GetValueA() const override { return m_valueA; }
    const Content::IWvwObjectiveDef* GetWvwObjective() const override { return m_wvwObjectiveDef; }
    uint32_t GetValueB() const override { return m_valueB; }
    const Content::IWvwObjectiveUpgradeLineDef* GetUpgradeLine() const override { return m_upgradeLineDef; }
    uint32_t GetFlag0() const override { return ObjectiveFlagBit(m_flags, 0); }

    uint32_t GetDuration() const { return m_duration; }
    bool IsTimerScheduled() const { return m_timer.IsScheduled(); }
    // The end is agent time now plus duration; the timer falls due then.
    void SetUpgrade(uint32_t valueB, uint32_t valueA, uint32_t duration);

private:
    CObjectiveAgentTimer m_timer{this};
    uint32_t m_flags;
    uint32_t m_duration;
    uint32_t m_valueA;
    uint32_t m_endTime = 0;
    uint32_t m_valueB;
    const Content::IWvwObjectiveUpgradeLineDef* m_upgradeLineDef;
    const Content::IWvwObjectiveDef* m_wvwObjectiveDef;
};

class CObjectiveTimer final : public IObjectiveTimer, public CObjective {
public:
    // The text is optional; the timer is idle until the first update.
    CObjectiveTimer(uint32_t uniqueId, uint32_t flags, uint32_t value, const char16_t* text);

    ObjectiveType GetType() const override { return Content::OBJECTIVE_TYPE_TIMER; }
    const IObjectiveTimer* AsTimer() const override { return this; }
    CObjectiveTimer* AsTimer() override { return this; }

    const char16_t* GetText() const override { return m_text.Get(); }
    uint32_t GetTimeLeft() const override;
    uint32_t GetValue() const override { return m_value; }
    uint32_t GetFlag0() const override { return ObjectiveFlagBit(m_flags, 0); }

    bool IsTimerScheduled() const { return m_timer.IsScheduled(); }
    // The end is agent time now plus duration. Paused, the time left stays
    // as it is now and the timer is idle; running, it falls due at the end.
    void SetTimer(uint32_t duration, bool paused);

private:
    CObjectiveAgentTimer m_timer{this};
    CObjectiveText m_text;
    uint32_t m_flags;
    uint32_t m_pauseTime = 0;
    uint32_t m_endTime = 0;
    uint32_t m_value;
    // Paused apart from the pause time, which may be agent time 0.
    bool m_paused = false;
};

}  // namespace ObjectiveClient
