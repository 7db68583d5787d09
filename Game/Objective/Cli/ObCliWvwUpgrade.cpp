/*
 * Tracks two objectives that count down against agent time. An update turns a duration into an
 * absolute end time, arranges the object's timer to match and notifies last. The time left is
 * worked out on each query and not stored, so it needs no ticking.
 */
#include "Game/Objective/Cli/ObCliWvwUpgrade.h"

#include "Core/Common/Assert.h"

namespace ObjectiveClient {

// --- WvW upgrade -----------------------------------------------------------

CObjectiveWvwUpgrade::CObjectiveWvwUpgrade(uint32_t uniqueId, uint32_t wvwObjectiveId, uint32_t upgradeLineId,
                                           uint32_t valueA, uint32_t duration, uint32_t valueB, uint32_t flags)
    : CObjective(uniqueId),
      m_flags(flags),
      m_duration(duration),
      m_valueA(valueA),
      m_valueB(valueB),
      m_upgradeLineDef(ObjectiveFindUpgradeLine(upgradeLineId)),
      m_wvwObjectiveDef(ObjectiveFindWvwObjective(wvwObjectiveId)) {
    ASSERTMSG(m_wvwObjectiveDef, "m_wvwObjectiveDef");
    ASSERTMSG(m_upgradeLineDef, "m_upgradeLineDef");
}

uint32_t CObjectiveWvwUpgrade::GetTimeLeft() const {
    return ObjectiveTimeLeft(m_endTime, ObjectiveAgentTime());
}

// The pending schedule is dropped before the new one is made, so the old end no longer fires. At
// agent time 1000 a duration of 500 gives the end 1500.
void CObjectiveWvwUpgrade::SetUpgrade(uint32_t valueB, uint32_t valueA, uint32_t duration) {
    m_valueB = valueB;
    m_valueA = valueA;
    m_duration = duration;
    m_endTime = ObjectiveAgentTime() + duration;
    m_timer.Unschedule();
    m_timer.ScheduleIn(duration);
    NotifyUpdated();
}

// --- Timer -----------------------------------------------------------------

CObjectiveTimer::CObjectiveTimer(uint32_t uniqueId, uint32_t flags, uint32_t value, const char16_t* text)
    : CObjective(uniqueId), m_text(text, CObjectiveText::EPresence::Optional), m_flags(flags), m_value(value) {}

// While paused, the pause time stands in for the clock: with end 1500 and pause time 1000, later
// queries still measure from 1000.
uint32_t CObjectiveTimer::GetTimeLeft() const {
    return ObjectiveTimeLeft(m_endTime, m_paused ? m_pauseTime : ObjectiveAgentTime());
}

void CObjectiveTimer::SetTimer(uint32_t duration, bool paused) {
    // The clock is read once, so that the end and the pause time lie exactly one duration apart.
    const uint32_t now = ObjectiveAgentTime();
    m_endTime = now + duration;
    m_paused = paused;
    if (paused) {
        m_pauseTime = now;
        m_timer.Unschedule();
    } else {
        m_pauseTime = 0;
        m_timer.ScheduleIn(duration);
    }
    NotifyUpdated();
}

}  // namespace ObjectiveClient
