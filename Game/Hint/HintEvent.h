#pragma once
// Two lessons of dynamic events. When an event has stayed active for a
// minute the Events hint shows, then, as soon as it can, the Event
// Objectives hint, which counts as learned a minute later. The player's
// second event credit completes the Events hint.

#include "Game/Event/Cli/EvtCliContext.h"
#include "Game/Hint/HintKind.h"

namespace HintClient {

class CHintEvent final : public CHintKind, public EventClient::IEventBroadcastNotify {
public:
    explicit CHintEvent(CContext* context);

    // EventClient::IEventBroadcastNotify
    void OnEventContextCleared() override { Stop(); }
    void OnEventCredit(uint32_t eventId) override;
    void OnEventStateChanged(EventClient::IEvent* event, uint32_t previous, uint32_t state) override;

private:
    enum : uint32_t {
        TIMER_RETRY = 0,
        TIMER_OBJECTIVES = 1,
        TIMER_OBJECTIVES_LEARNED = 2,
        // An active event's entry is its id plus this.
        TIMER_EVENT_BASE = 3,
    };

    void Watch() override;
    void Unwatch() override { m_eventContext.Clear(); }
    void OnHintTimer(uint32_t id) override;
    void ShowEvents();
    void ShowObjectives();

    // The Event Objectives lesson: this kind decides when it shows and
    // completes, through the common helpers.
    class CObjectives final : public CHintKind {
    public:
        explicit CObjectives(CContext* context) : CHintKind(context, u"Kx2.Common.Hint.Event Objectives") {}
        using CHintKind::Complete;
        using CHintKind::FindDef;
        using CHintKind::IsAvailable;
        using CHintKind::IsDone;
        using CHintKind::Show;
    };

    THintWatch<EventClient::IContext, EventClient::IEventBroadcastNotify> m_eventContext{this};
    CObjectives m_objectives;
    uint32_t m_credits = 0;
};

}  // namespace HintClient
