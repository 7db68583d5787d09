/*
 * Chains two hints through one timer queue, with the entry ids telling the stages apart.
 * OnEventStateChanged times active events, ShowEvents shows the first hint and queues the second,
 * and ShowObjectives retries until that one can show. The second hint is a nested kind driven from
 * here.
 */
#include "Game/Hint/HintEvent.h"

#include <limits>

namespace HintClient {

namespace {

constexpr uint32_t HINT_EVENT_ACTIVE_MS = 60000;
constexpr uint32_t HINT_EVENT_RETRY_MS = 10000;
constexpr uint32_t HINT_EVENT_OBJECTIVES_RETRY_MS = 1000;
constexpr uint32_t HINT_EVENT_OBJECTIVES_LEARNED_MS = 60000;
constexpr uint32_t HINT_EVENT_CREDITS_LEARNED = 2;

}  // namespace

CHintEvent::CHintEvent(CContext* context)
    : CHintKind(context, u"Kx2.Common.Hint.Events"), m_objectives(context) {}

void CHintEvent::Watch() {
    m_eventContext.Set(EvtCliContextGet());
}

// An id so large that its entry would wrap onto the kind's own entries
// has none.
void CHintEvent::OnEventStateChanged(EventClient::IEvent* event, uint32_t, uint32_t state) {
    if (!event || !IsAvailable() || StopWhenDone())
        return;
    const uint32_t eventId = event->GetId();
    // With a base of 3, id 4294967293 would wrap to 0, which is TIMER_RETRY.
    if (eventId > std::numeric_limits<uint32_t>::max() - TIMER_EVENT_BASE)
        return;
    if (state == EventClient::EVENT_STATE_ACTIVE)
        AddTimer(eventId + TIMER_EVENT_BASE, HINT_EVENT_ACTIVE_MS);
    else
        RemoveTimer(eventId + TIMER_EVENT_BASE);
}

void CHintEvent::OnEventCredit(uint32_t) {
    if (!StopWhenDone() && ++m_credits == HINT_EVENT_CREDITS_LEARNED)
        Complete();
}

void CHintEvent::OnHintTimer(uint32_t id) {
    if (id == TIMER_OBJECTIVES) {
        ShowObjectives();
    } else if (id == TIMER_OBJECTIVES_LEARNED) {
        Stop();
        if (m_objectives.FindDef())
            m_objectives.Complete();
    } else if (!StopWhenDone()) {
        ShowEvents();
    }
}

void CHintEvent::ShowEvents() {
    // Drops the entries of the other active events too, so they do not fire behind this one.
    ClearTimers();
    if (IsPaused()) {
        AddTimer(TIMER_RETRY, HINT_EVENT_RETRY_MS);
        return;
    }
    Show();
    AddTimer(TIMER_OBJECTIVES, HINT_EVENT_OBJECTIVES_RETRY_MS);
}

// A lesson already done is not shown again.
void CHintEvent::ShowObjectives() {
    if (!m_objectives.FindDef())
        return;
    if (m_objectives.IsDone()) {
        Stop();
        return;
    }
    if (IsPaused() || !m_objectives.IsAvailable()) {
        AddTimer(TIMER_OBJECTIVES, HINT_EVENT_OBJECTIVES_RETRY_MS);
        return;
    }
    m_objectives.Show();
    // Stop clears the whole queue, so it has to run before the learned entry is added; the other
    // order would cancel that entry and leave the hint uncompleted.
    Stop();
    AddTimer(TIMER_OBJECTIVES_LEARNED, HINT_EVENT_OBJECTIVES_LEARNED_MS);
}

}  // namespace HintClient
