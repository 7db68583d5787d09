// The replay step: recorded events from the replay queue take the place of
// the live advance, one recorded frame per step, paced by real time and held
// at sync marks.

#include "Engine/Event/EvtContext.h"

#include <cstring>

namespace {

enum EEvtReplayAction {
    EVT_REPLAY_NEXT,      // go on with the next record
    EVT_REPLAY_HOLD,      // put the record back and end the step
    EVT_REPLAY_END_STEP,  // end the step after this record
};

// Holds a replayed advance until real time has caught up with it.
EEvtReplayAction EvtReplayAdvanceBegin(Event::CContext* context, uint32_t recordedElapsed) {
    context->flags &= ~EVT_CONTEXT_REPLAY_WAITING;
    if (context->flags & EVT_CONTEXT_REPLAY_UNPACED)
        return EVT_REPLAY_NEXT;
    const uint32_t due = context->clock - context->clockAtStart + recordedElapsed;
    const uint32_t real = context->lastTick - context->startTick;
    if (static_cast<int32_t>(due - real) <= 0)
        return EVT_REPLAY_NEXT;
    context->advance.waitMs = due - real;
    context->flags |= EVT_CONTEXT_REPLAY_WAITING;
    return EVT_REPLAY_HOLD;
}

EEvtReplayAction EvtReplayRecord(Event::CContext* context, uint32_t id, uint32_t bytes,
                                 const void* payload, uint32_t eventFlags) {
    uint32_t value = 0;
    if (bytes >= sizeof(value))
        std::memcpy(&value, payload, sizeof(value));
    switch (id) {
        case EVENT_ADVANCE_BEGIN:
            if (EvtReplayAdvanceBegin(context, value) == EVT_REPLAY_HOLD)
                return EVT_REPLAY_HOLD;
            break;
        case EVENT_ADVANCE:
            // Live input and posts go first.
            EvtDispatchQueuedEvents(context);
            if (context->flags & EVT_CONTEXT_CLOSED)
                return EVT_REPLAY_HOLD;
            EvtDispatchEvent(context, id, bytes, payload, eventFlags);
            return EVT_REPLAY_END_STEP;
        case EVENT_DESTROY:
        case EVENT_INIT:
        case EVENT_STARTED:
            return EVT_REPLAY_NEXT;
        case EVENT_SYNC_MARK:
            context->syncWait = value;
            if (!EvtSyncMarkIsSet(context, value))
                return EVT_REPLAY_HOLD;
            context->syncWait = 0;
            break;
        default:
            break;
    }
    EvtDispatchEvent(context, id, bytes, payload, eventFlags);
    return EVT_REPLAY_NEXT;
}

}  // namespace

void EvtReplayStep(Event::CContext* context) {
    Event::CQueue& queue = context->replayQueue;
    Event::CQueue::Reader reader;
    queue.Take(&reader);
    uint32_t id = 0;
    uint32_t bytes = 0;
    bool live = false;
    while (const void* payload = queue.Next(&reader, &id, &bytes, &live)) {
        if ((context->flags & EVT_CONTEXT_REPLAY_LIVE) && !live)
            continue;
        const uint32_t eventFlags = EVT_FLAG_REPLAYED | (live ? EVT_FLAG_LIVE : 0);
        const EEvtReplayAction action = EvtReplayRecord(context, id, bytes, payload, eventFlags);
        if (action == EVT_REPLAY_HOLD)
            queue.PutBack(&reader, id, bytes, live);
        if (action != EVT_REPLAY_NEXT)
            break;
    }
    queue.Finish(&reader);

    if (context->recvStream && !context->recvStream->Update(queue.PendingBytes())) {
        context->recvStream->Destroy(true);
        context->recvStream = nullptr;
    }
}
