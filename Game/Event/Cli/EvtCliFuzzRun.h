#pragma once
// One run of arbitrary bytes as a game server's event traffic into the
// thread's event context, for the fuzz program (EvtCliMsgFuzz.cpp) and the
// replay of its seeds. The input is a run of records {choice, length,
// body}: choices 0 to 15 hand the body to one of the sixteen event
// messages through the message layer, 16 clears the context and 17 sets
// the state of the event that the body's first byte names. Choices 18 to
// 24 hand the body to one of the objective messages that events follow
// (counter creation and count, event status creation, state and
// finalization, an objective's state, removal) and 25 clears the objective
// context. A listener
// reads the event of every notice; after every record the model must hold:
// events in strictly ascending id order, each found by its id, texts
// within their bound, every watcher a live event of the context. A breach
// makes Run answer false. Each input ends with the context cleared.

#include "Game/Event/Cli/EvtCliContextInt.h"
#include "Game/Event/Cli/EvtCliMsg.h"
#include "Game/Objective/Cli/ObCliContextInt.h"
#include "Game/Objective/Cli/ObCliMsg.h"
#include "Game/Net/GcConn.h"
#include "Tests/MsgTestDispatch.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <iterator>

namespace EventClient {

enum : uint8_t {
    EVT_FUZZ_CLEAR = EVENT_MSG_RECV_COUNT,
    EVT_FUZZ_SET_STATE,
    EVT_FUZZ_OBJECTIVE_MSG,
    EVT_FUZZ_OBJECTIVE_CLEAR = EVT_FUZZ_OBJECTIVE_MSG + 7,
    EVT_FUZZ_CHOICES,
};

// The objective messages of choices 18 to 24.
inline constexpr uint16_t EVT_FUZZ_OBJECTIVE_MSG_IDS[] = {
    OBJ_MSG_RECV_COUNTER_CREATE,         OBJ_MSG_RECV_COUNTER_COUNT, OBJ_MSG_RECV_EVENT_STATUS_CREATE,
    OBJ_MSG_RECV_EVENT_STATUS_STATE,     OBJ_MSG_RECV_EVENT_STATUS_FINALIZE, OBJ_MSG_RECV_STATE,
    OBJ_MSG_RECV_REMOVE,
};
static_assert(std::size(EVT_FUZZ_OBJECTIVE_MSG_IDS) == EVT_FUZZ_OBJECTIVE_CLEAR - EVT_FUZZ_OBJECTIVE_MSG);

// Whether the text ends within the messages' bound (null counts).
inline bool EvtFuzzTextFits(const char16_t* text) {
    if (!text)
        return true;
    for (uint32_t unit = 0; unit < EVENT_MSG_TEXT_CHARS; ++unit) {
        if (!text[unit])
            return true;
    }
    return false;
}

// Reads everything an event answers; false when something is out of
// bounds.
inline bool EvtFuzzEventHolds(IEvent* event) {
    uint32_t sum = event->GetIconFileId() + event->GetValue() + event->GetState() + event->IsTopLevel();
    for (uint32_t index = 0; index < event->GetObjectiveCount(); ++index)
        sum += event->GetObjectiveId(index);
    (void)sum;
    return EvtFuzzTextFits(event->GetName()) && EvtFuzzTextFits(event->GetBannerText()) &&
           EvtFuzzTextFits(event->GetStatusText());
}

class CEvtFuzzRun final : public IEventBroadcastNotify {
public:
    explicit CEvtFuzzRun(CContext* context) : m_context(context) { m_context->AddNotify(this); }
    ~CEvtFuzzRun() {
        if (m_listening)
            m_context->RemoveNotify(this);
    }
    CEvtFuzzRun(const CEvtFuzzRun&) = delete;
    CEvtFuzzRun& operator=(const CEvtFuzzRun&) = delete;

    // Applies the records, then clears the context; whether the model held
    // throughout.
    bool Run(const uint8_t* data, size_t size) {
        size_t at = 0;
        while (m_holds && at + 2 <= size) {
            const uint8_t choice = data[at] % EVT_FUZZ_CHOICES;
            const size_t bytes = std::min<size_t>(data[at + 1], size - at - 2);
            Apply(choice, data + at + 2, bytes);
            m_holds = m_holds && ModelHolds();
            at += 2 + bytes;
        }
        m_context->Clear();
        ObjectiveClient::ObCliContextOwn()->Clear();
        return m_holds && !m_listening && !m_context->GetEventCount() && !m_context->GetWatchGroups().Count();
    }

    void OnEventStarted(uint32_t id) override { Read(id); }
    void OnEventAnnouncement(uint32_t id, uint32_t, uint32_t, uint32_t, uint8_t, uint8_t) override { Read(id); }
    void OnEventNotice(uint32_t id) override { Read(id); }
    void OnEventContextCleared() override {
        m_context->RemoveNotify(this);
        m_listening = false;
    }
    void OnEventEnded(uint32_t id, uint8_t) override { Read(id); }
    void OnEventActivated(uint32_t id) override { Read(id); }
    void OnEventFlagged(uint32_t id) override { Read(id); }
    void OnEventAdded(uint32_t id) override { m_holds = m_holds && m_context->GetEvent(id); }
    void OnEventDeactivated(uint32_t id) override { Read(id); }
    void OnEventTextChanged(uint32_t id) override { Read(id); }
    void OnEventObjectiveAdded(uint32_t id, uint32_t) override { Read(id); }
    void OnEventObjectiveUpdated(uint32_t id, uint32_t) override { Read(id); }
    void OnEventCredit(uint32_t id) override { Read(id); }
    void OnEventStateChanged(IEvent* event, uint32_t previous, uint32_t state) override {
        m_holds = m_holds && previous != state && event->GetState() == state &&
                  m_context->GetEvent(event->GetId()) == event;
    }
    void OnDungeonTextChanged() override { m_holds = m_holds && EvtFuzzTextFits(m_context->GetDungeonText()); }

private:
    void Apply(uint8_t choice, const uint8_t* body, size_t bytes) {
        if (choice < EVENT_MSG_RECV_COUNT) {
            MsgTestDispatchBody(GC_PROTOCOL_GAME, EvtCliMsgRecvIds()[choice], body, bytes);
            return;
        }
        if (choice == EVT_FUZZ_CLEAR) {
            m_context->Clear();
            if (!m_listening)
                m_context->AddNotify(this);
            m_listening = true;
            return;
        }
        if (choice == EVT_FUZZ_SET_STATE) {
            m_context->SetEventState(bytes ? body[0] : 0, bytes > 1 ? body[1] : 0);
            return;
        }
        if (choice < EVT_FUZZ_OBJECTIVE_CLEAR) {
            MsgTestDispatchBody(GC_PROTOCOL_GAME, EVT_FUZZ_OBJECTIVE_MSG_IDS[choice - EVT_FUZZ_OBJECTIVE_MSG], body,
                                bytes);
            return;
        }
        ObjectiveClient::ObCliContextOwn()->Clear();
    }
    void Read(uint32_t id) {
        if (IEvent* event = m_context->GetEvent(id))
            m_holds = m_holds && EvtFuzzEventHolds(event);
    }
    bool ModelHolds() {
        uint32_t cursor = 0;
        uint32_t previousId = 0;
        while (IEvent* event = m_context->EnumEvents(&cursor)) {
            if ((cursor > 1 && event->GetId() <= previousId) || m_context->GetEvent(event->GetId()) != event ||
                !EvtFuzzEventHolds(event))
                return false;
            previousId = event->GetId();
        }
        if (cursor != m_context->GetEventCount())
            return false;
        for (const EventWatchGroup& group : m_context->GetWatchGroups()) {
            if (m_context->GetWatchingEvents(group.watchedEventId) != group.watchers)
                return false;
            for (IEvent* watcher : *group.watchers) {
                if (m_context->GetEvent(watcher->GetId()) != watcher)
                    return false;
            }
        }
        return EvtFuzzTextFits(m_context->GetDungeonText());
    }

    CContext* m_context;
    bool m_listening = true;
    bool m_holds = true;
};

}  // namespace EventClient
