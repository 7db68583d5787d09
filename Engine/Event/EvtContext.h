#pragma once
// The event context record and the steps shared by the event module's files.

#include "Engine/Event/EvtPacer.h"
#include "Engine/Event/EvtQueue.h"

#include "Core/Collections/Array.h"
#include "Core/Common/Prop.h"

namespace Event {

// A handler list entry; an entry without handler is the cursor of a walk.
struct HandlerNode {
    HandlerNode* prev;
    HandlerNode* next;
    FEvtHandler handler;
    int32_t priority;
};

struct HandlerList {
    HandlerNode* head;
    HandlerNode* tail;
};

struct Timer {
    FEvtHandler handler;
    uint32_t param;
    uint32_t start;
    uint32_t due;
};

class CContext {
public:
    uint32_t mapId = 0;
    uint32_t flags = 0;
    PropContext* propContext = nullptr;
    HandlerList handlers[EVENTS] = {};
    CQueue postQueue;
    CQueue replayQueue;
    TFArray<Timer> timers;  // by due clock, equal dues in order of adding
    EvtAdvanceRequest advance = {{0, 0}, EVT_ADVANCE_WAIT_MS};
    uint32_t lastTick = 0;
    CFramePacer pacer;      // the frame-rate cap's grid (interactive contexts)
    uint32_t lastWait = 0;  // the frame-rate wait of the last step, ms
    uint32_t startTick = 0;
    uint32_t clock = 0;
    uint32_t clockAtStart = 0;
    TFArray<char16_t> crashNote;  // terminated once anything was added
    char16_t filePath[260] = {};
    CIRecord fileRecorder;
    IReplaySource* recvStream = nullptr;
    ISendStream* sendStream = nullptr;
    CIRecord sendRecorder;
    CCritSect syncLock;
    TFArray<uint32_t> syncMarks;
    uint32_t syncWait = 0;
};

}  // namespace Event

// The calling thread's context; asserts "context" when there is none.
Event::CContext* EvtContextCurrent();

// The common path of one event: input state, the id's own effect,
// recorders, then the handlers (ids below EVENTS).
void EvtDispatchEvent(Event::CContext* context, uint32_t id, uint32_t bytes, const void* payload,
                      uint32_t eventFlags);
// Hands an event to the context's recorders only.
void EvtRecordEvent(Event::CContext* context, uint32_t id, uint32_t bytes, const void* payload,
                    bool live);
// Dispatches every record of the post queue in posting order.
void EvtDispatchQueuedEvents(Event::CContext* context);
// Replays recorded events instead of the live advance.
void EvtReplayStep(Event::CContext* context);
// Whether sync mark `value` is set (0 always is).
bool EvtSyncMarkIsSet(Event::CContext* context, uint32_t value);

// Minimum frame time of the frame-rate limit in ms; 0 for none.
uint32_t EvtGetMinFrameMs();

// Clears the quit flag (tests that request a quit).
void EvtQuitReset();
