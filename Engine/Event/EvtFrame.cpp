// The frame step and the common dispatch path of one event.

#include "Engine/Event/EvtContext.h"

#include "Engine/Event/EvtOs.h"

#include "Core/Common/Assert.h"
#include "Core/Platform/Common/Perf.h"
#include "Core/Platform/Common/Time.h"
#include "Services/TimeEvent/TimeEvent.h"

#include <algorithm>
#include <cstring>

namespace {

// Copied bytewise, so the payload needs no alignment. One shorter than four bytes reads as 0,
// which for EVENT_ADVANCE_BEGIN means that no time has passed.
uint32_t EvtReadU32(const void* payload, uint32_t bytes) {
    uint32_t value = 0;
    if (bytes >= sizeof(value))
        std::memcpy(&value, payload, sizeof(value));
    return value;
}

// EVENT_ADVANCE_BEGIN: the clock moves by the elapsed time. An interactive
// step that comes before its turn under the frame-rate cap sleeps until then
// (the pacer's grid keeps the rate at the cap, not above it); the clock then
// moves from the start of the step before to this one's, each after its
// wait. The elapsed time counts from one step's call to the next, so it
// holds the wait of the step before and the payloads add up to real time.
void EvtAdvanceClock(Event::CContext* context, uint32_t elapsed) {
    uint32_t advance = elapsed;
    if (context->flags & EVT_CONTEXT_INTERACTIVE) {
        // EvtFrame has already stored this call's tick in lastTick, so subtracting elapsed gives
        // the tick of the call before, and adding lastWait gives the moment that step really
        // began. With calls at 1000 and 1016 and a wait of 6 in the first, lastStart is 1006.
        const uint32_t lastStart = context->lastTick - elapsed + context->lastWait;
        const Event::CFramePacer::Step step =
            context->pacer.Next(lastStart, context->lastTick, EvtGetPacedFrameRate());
        if (step.waitMs)
            ThreadSleepMessages(static_cast<int32_t>(step.waitMs));
        const uint32_t sinceLastCall = elapsed + step.waitMs;
        // Continuing with a wait of 4 now: 16 + 4 - 6 = 14, the distance from 1006 to 1020. The
        // min keeps the unsigned subtraction from wrapping when the last wait is longer than the
        // time counted here.
        advance = sinceLastCall - std::min(context->lastWait, sinceLastCall);
        context->lastWait = step.waitMs;
    }
    context->clock = TimeEventAdvance(advance);
}

// EVENT_ADVANCE: due timers fire, earliest first, each removed before its call.
void EvtFireTimers(Event::CContext* context, uint32_t eventFlags) {
    TFArray<Event::Timer>& timers = context->timers;
    // The signed difference keeps the order right when the 32-bit clock wraps: due 0xFFFFFFF0 at
    // clock 0x10 gives -32 and fires. The first entry is read afresh on each pass, so a handler
    // may change the array.
    while (timers.Count() && static_cast<int32_t>(timers[0].due - context->clock) <= 0) {
        // A copy, because the array entry is gone by the time the handler runs.
        const Event::Timer timer = timers[0];
        timers.Delete(0);
        // The handler gets its parameter and the seconds since the timer's start: clock 1500 and
        // start 1250 give 0.25.
        const EvtTimerPayload payload{timer.param, float(context->clock - timer.start) / 1000.0f};
        uint32_t stop = 0;
        const EvtRecord record{eventFlags, EVENT_TIMER, sizeof(payload), &stop, nullptr};
        timer.handler(&record, &payload);
    }
    // Back to the defaults before the EVENT_ADVANCE handlers run, since they receive a pointer to
    // this request; nothing asked for in the previous step carries over.
    context->advance = EvtAdvanceRequest{{0, 0}, EVT_ADVANCE_WAIT_MS};
}

// A payload shorter than the header changes nothing and leaves the context unstarted.
void EvtApplyStart(Event::CContext* context, const void* payload, uint32_t bytes) {
    EvtStartHeader header;
    if (bytes < sizeof(header))
        return;
    std::memcpy(&header, payload, sizeof(header));
    TimeEventSetRealTime(header.tick, header.realTime);
    // Both clocks begin at the header's tick, so the time since the start counts from 0.
    context->clock = context->clockAtStart = header.tick;
    context->flags |= EVT_CONTEXT_STARTED;
}

// Compares the two request words in the payload with those this context arrived at. On a
// difference it dispatches both pairs, the payload's first: {1, 2} against {1, 3} sends {1, 2, 1,
// 3}. EvtLiveStep only records EVENT_ADVANCE_DONE, so its own does not come through here.
void EvtCheckAdvanceDone(Event::CContext* context, const void* payload, uint32_t bytes,
                         uint32_t eventFlags) {
    uint32_t words[4];
    if (bytes != 2 * sizeof(uint32_t))
        return;
    std::memcpy(words, payload, bytes);
    std::memcpy(words + 2, context->advance.words, sizeof(context->advance.words));
    if (words[0] != words[2] || words[1] != words[3])
        EvtDispatchEvent(context, EVENT_ADVANCE_REQUEST, sizeof(words), words, eventFlags);
}

// The id's own effect on the context, before recorders and handlers.
void EvtApplyEffect(Event::CContext* context, uint32_t id, uint32_t bytes, const void* payload,
                    uint32_t eventFlags) {
    // Events dispatched from within an effect, such as by a timer handler, pass through recorders
    // and handlers completely before the outer event reaches either.
    switch (id) {
        case EVENT_ADVANCE_BEGIN:
            EvtAdvanceClock(context, EvtReadU32(payload, bytes));
            break;
        case EVENT_ADVANCE:
            EvtFireTimers(context, eventFlags);
            break;
        case EVENT_START:
            EvtApplyStart(context, payload, bytes);
            break;
        case EVENT_DESTROY:
            context->flags |= EVT_CONTEXT_CLOSED;
            break;
        case EVENT_STARTED:
            context->flags |= EVT_CONTEXT_STARTED_SENT;
            break;
        case EVENT_ADVANCE_DONE:
            EvtCheckAdvanceDone(context, payload, bytes, eventFlags);
            break;
        default:
            break;
    }
}

// Each conditional picks the link to change: the neighbour's, or the list's own end where there is
// no neighbour. The node's own pointers stay as they were until it is linked again.
void EvtUnlink(Event::HandlerList& list, Event::HandlerNode* node) {
    (node->prev ? node->prev->next : list.head) = node->next;
    (node->next ? node->next->prev : list.tail) = node->prev;
}

// A null `after` puts the node at the front.
void EvtLinkAfter(Event::HandlerList& list, Event::HandlerNode* after, Event::HandlerNode* node) {
    node->prev = after;
    node->next = after ? after->next : list.head;
    (node->next ? node->next->prev : list.tail) = node;
    (after ? after->next : list.head) = node;
}

// Calls the id's handlers in list order. The walk's own cursor entry moves
// behind each handler before its call, so handlers may change the list; an
// enclosing walk's cursor ends the walk.
void EvtCallHandlers(Event::CContext* context, uint32_t id, uint32_t bytes, const void* payload,
                     uint32_t eventFlags) {
    CTelemetryZone zone("EvtDispatch");
    // The shift turns the event's replayed and live flags into the context's matching IN_ bits, so
    // the two sets of constants must stay eight places apart.
    context->flags = (context->flags & ~(EVT_CONTEXT_IN_REPLAYED | EVT_CONTEXT_IN_LIVE)) |
                     ((eventFlags & (EVT_FLAG_REPLAYED | EVT_FLAG_LIVE)) << 8);
    Event::HandlerList& list = context->handlers[id];
    Event::HandlerNode cursor{nullptr, nullptr, nullptr, 0};
    // The cursor lives on this stack frame and must be unlinked before the function returns.
    EvtLinkAfter(list, nullptr, &cursor);
    uint32_t stop = 0;
    // Only EVENT_ADVANCE handlers are given the advance request to fill in.
    const EvtRecord record{eventFlags, id, bytes, &stop,
                           id == EVENT_ADVANCE ? &context->advance : nullptr};
    while (!stop) {
        // Read after the previous handler has returned, so entries it added or removed are taken
        // into account.
        Event::HandlerNode* entry = cursor.next;
        if (!entry || !entry->handler)
            break;
        // With handlers A and B the list goes from cursor, A, B to A, cursor, B before A is
        // called. If A then removes itself, the cursor still stands in front of B.
        EvtUnlink(list, &cursor);
        EvtLinkAfter(list, entry, &cursor);
        entry->handler(&record, payload);
    }
    EvtUnlink(list, &cursor);
}

void EvtDispatchLive(Event::CContext* context, uint32_t id, uint32_t elapsed) {
    const uint32_t eventFlags = (context->flags & EVT_CONTEXT_REPLAY) ? 0 : EVT_FLAG_LIVE;
    EvtDispatchEvent(context, id, sizeof(elapsed), &elapsed, eventFlags);
}

// A replay context without recorded events starts itself.
void EvtStartReplayContext(Event::CContext* context) {
    if (!(context->flags & EVT_CONTEXT_STARTED)) {
        // The header goes to the front; any bytes behind it stay zero.
        uint8_t payload[24] = {};
        const EvtStartHeader header{TimeGetFileTime(), context->lastTick, 0};
        std::memcpy(payload, &header, sizeof(header));
        EvtDispatchEvent(context, EVENT_START, sizeof(payload), payload, 0);
    }
    // The event's effect sets this flag before its handlers run, so EVENT_STARTED is not sent
    // again in later steps.
    if (!(context->flags & EVT_CONTEXT_STARTED_SENT))
        EvtDispatchEvent(context, EVENT_STARTED, 0, nullptr, 0);
}

void EvtLiveStep(Event::CContext* context, uint32_t elapsed) {
    if (context->flags & EVT_CONTEXT_REPLAY) {
        if (context->flags & EVT_CONTEXT_REPLAY_CLOSE) {
            EvtDispatchEvent(context, EVENT_DESTROY, 0, nullptr, 0);
            return;
        }
        EvtStartReplayContext(context);
    }
    // Until EVENT_START has been dispatched the clock stands still and only queued events are
    // handled. A start found in the queue takes effect here, but the first advance comes with the
    // next frame.
    if (!(context->flags & EVT_CONTEXT_STARTED)) {
        EvtDispatchQueuedEvents(context);
        return;
    }
    {
        CTelemetryZone zone("EvtAdvanceBegin");
        // The clock moves before the queue is emptied, so handlers of queued events already see
        // this step's time.
        EvtDispatchLive(context, EVENT_ADVANCE_BEGIN, elapsed);
    }
    EvtDispatchQueuedEvents(context);
    // A queued EVENT_DESTROY ends the step here, before timers fire.
    if (context->flags & EVT_CONTEXT_CLOSED)
        return;
    CTelemetryZone zone("EvtAdvanceEnd");
    EvtDispatchLive(context, EVENT_ADVANCE, elapsed);
    // Recorded after the EVENT_ADVANCE handlers, once the request words are final. It goes to the
    // recorders directly, so no handler sees it.
    EvtRecordEvent(context, EVENT_ADVANCE_DONE, sizeof(context->advance.words),
                   context->advance.words, !(context->flags & EVT_CONTEXT_REPLAY));
}

}  // namespace

void EvtDispatchEvent(Event::CContext* context, uint32_t id, uint32_t bytes, const void* payload,
                      uint32_t eventFlags) {
    // The input state comes first, so a handler that asks for a key or the mouse sees this event
    // included. Recording precedes the handlers, so events they dispatch follow this one in the
    // record.
    EvtOsUpdateDispatched(id, payload);
    EvtApplyEffect(context, id, bytes, payload, eventFlags);
    EvtRecordEvent(context, id, bytes, payload, (eventFlags & EVT_FLAG_LIVE) != 0);
    if (id < EVENTS)
        EvtCallHandlers(context, id, bytes, payload, eventFlags);
}

void EvtRecordEvent(Event::CContext* context, uint32_t id, uint32_t bytes, const void* payload,
                    bool live) {
    // The two recorders are independent; an empty path or a null stream turns the respective one
    // off.
    if (context->filePath[0]) {
        CTelemetryZone zone("EvtFileRecord");
        context->fileRecorder.Record(id, bytes, payload, live);
    }
    if (context->sendStream) {
        CTelemetryZone zone("EvtSendStream");
        context->sendRecorder.Record(id, bytes, payload, live);
    }
}

void EvtDispatchQueuedEvents(Event::CContext* context) {
    CTelemetryZone zone("EvtDispatchQueuedEvents");
    Event::CQueue::Reader reader;
    context->postQueue.Take(&reader);
    uint32_t id = 0;
    uint32_t bytes = 0;
    bool live = false;
    while (const void* payload = context->postQueue.Next(&reader, &id, &bytes, &live))
        EvtDispatchEvent(context, id, bytes, payload, live ? EVT_FLAG_LIVE : 0);
    context->postQueue.Finish(&reader);
}

uint32_t EvtFrame(uint32_t now, Event::CContext* context) {
    // Signed, so a tick behind the last one counts as 0, while a wrapped counter still works: from
    // 0xFFFFFFF0 to 0x10 is 32 ms. Long gaps are cut to EVT_ELAPSED_MAX_MS.
    const int32_t diff = static_cast<int32_t>(now - context->lastTick);
    const uint32_t elapsed = diff <= 0                        ? 0
                             : uint32_t(diff) >= EVT_ELAPSED_MAX_MS ? EVT_ELAPSED_MAX_MS
                                                                    : uint32_t(diff);
    context->lastTick = now;
    PropContextSet(context->propContext);

    if (context->flags & EVT_CONTEXT_INTERACTIVE) {
        CTelemetryZone zone("EvtInput");
        // Fills the post queue before the step that empties it, so input is handled in the frame
        // that read it.
        EvtOsPumpInput(&context->postQueue);
    }

    // A requested quit replaces the whole step: queued events and timers are not handled.
    if (EvtIsQuitRequested()) {
        context->flags |= EVT_CONTEXT_CLOSED;
        EvtDispatchEvent(context, EVENT_DESTROY, 0, nullptr,
                         (context->flags & EVT_CONTEXT_REPLAY) ? 0 : EVT_FLAG_LIVE);
    } else if (!context->recvStream && context->replayQueue.IsEmpty()) {
        EvtLiveStep(context, elapsed);
    } else {
        EvtReplayStep(context);
    }

    // Sent after the step, so that a closing EVENT_DESTROY goes out too.
    if (context->sendStream)
        context->sendRecorder.Send(context->sendStream);
    // Returning 0 reports that the context is closed; its property context no longer exists then,
    // so no further frame may be run on it.
    if (context->flags & EVT_CONTEXT_CLOSED) {
        PropContextDestroy(context->propContext);
        return 0;
    }
    return 1;
}
