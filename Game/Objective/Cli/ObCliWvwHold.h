#pragma once
// The world-versus-world kinds without a timer: holding an objective and
// the orb's reset timer (a value the server counts).

#include "Game/Objective/Cli/ObCliObjectiveInt.h"

namespace ObjectiveClient {

class CObjectiveWvwHold final : public IObjectiveWvwHold, public CObjective {
public:
    // A WvW objective id without a definition asserts "m_wvwObjectiveDef".
    CObjectiveWvwHold(uint32_t uniqueId, uint32_t wvwObjectiveId, uint32_t valueA, uint32_t valueB);

    ObjectiveType GetType() const override { return Content::OBJECTIVE_TYPE_WVW_HOLD; }
    const IObjectiveWvwHold* AsWvwHold() const override { return this; }
    CObjectiveWvwHold* AsWvwHold() override { return this; }

    uint32_t GetValueB() const override { return m_valueB; }
    uint32_t GetValueA() const override { return m_valueA; }
    const Content::IWvwObjectiveDef* GetWvwObjective() const override { return m_wvwObjectiveDef; }

    void SetHold(uint32_t valueA, uint32_t valueB);

private:
    uint32_t m_valueA;
    uint32_t m_valueB;
    const Content::IWvwObjectiveDef* m_wvwObjectiveDef;
};

class CObjectiveWvwOrbResetTimer final : public IObjectiveWvwOrbResetTimer, public CObjective {
public:
    // The text is optional.
    CObjectiveWvwOrbResetTimer(uint32_t uniqueId, uint32_t value, const char16_t* text);

    ObjectiveType GetType() const override { return Content::OBJECTIVE_TYPE_WVW_ORB_RESET_TIMER; }
    const IObjectiveWvwOrbResetTimer* AsWvwOrbResetTimer() const override { return this; }
    CObjectiveWvwOrbResetTimer* AsWvwOrbResetTimer() override { return this; }

    const char16_t* GetText() const override { return m_text.Get(); }
    uint32_t GetValue() const override { return m_value; }

    void SetValue(uint32_t value);

private:
    uint32_t m_value;
    CObjectiveText m_text;
};

}  // namespace ObjectiveClient
