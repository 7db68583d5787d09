/*
 * Holds the state of two objectives whose numbers are set from outside: a pair of values beside a
 * looked-up definition, and a single value with an optional text. The setters store first and
 * notify last, so a listener reads the new numbers.
 */
#include "Game/Objective/Cli/ObCliWvwHold.h"

#include "Core/Common/Assert.h"

namespace ObjectiveClient {

CObjectiveWvwHold::CObjectiveWvwHold(uint32_t uniqueId, uint32_t wvwObjectiveId, uint32_t valueA, uint32_t valueB)
    : CObjective(uniqueId), m_valueA(valueA), m_valueB(valueB), m_wvwObjectiveDef(ObjectiveFindWvwObjective(wvwObjectiveId)) {
    ASSERTMSG(m_wvwObjectiveDef, "m_wvwObjectiveDef");
}

void CObjectiveWvwHold::SetHold(uint32_t valueA, uint32_t valueB) {
    m_valueA = valueA;
    m_valueB = valueB;
    NotifyUpdated();
}

CObjectiveWvwOrbResetTimer::CObjectiveWvwOrbResetTimer(uint32_t uniqueId, uint32_t value, const char16_t* text)
    : CObjective(uniqueId), m_value(value), m_text(text, CObjectiveText::EPresence::Optional) {}

void CObjectiveWvwOrbResetTimer::SetValue(uint32_t value) {
    m_value = value;
    NotifyUpdated();
}

}  // namespace ObjectiveClient
