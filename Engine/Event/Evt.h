#pragma once
// Event contexts: every client thread runs its game logic from one event
// context (slot PROP_SLOT_EVENT of its property context): a table of
// handlers per event id, a queue that any thread may post into, one-shot
// timers and a game clock. The client context thread repeats one frame step
// (EvtFrame) until its context closes.
//
// Threads: everything here runs on the context's own thread, except EvtPost,
// EvtPostGather, EvtQuit, EvtQuitFromSignal and EvtMarkSync (Event/EvtQueue.h).

#include "Core/Platform/Common/Thread.h"

#include <cstdint>

// Event ids. Handlers may be registered for ids below EVENTS except
// EVENT_TIMER; EVENT_SYNC_MARK and EVENT_ADVANCE_DONE live only in queues
// and recorded streams.
enum : uint32_t {
    EVENT_APP_ACTIVE       = 0,   // u32
    EVENT_ADVANCE_BEGIN    = 1,   // u32 elapsed ms
    EVENT_ADVANCE          = 2,   // u32 elapsed ms; extra: EvtAdvanceRequest
    EVENT_CHAR             = 3,   // 16 bytes
    EVENT_START            = 4,   // EvtStartHeader + start data
    EVENT_MOUSE_CAPTURE    = 5,   // u32
    EVENT_DESTROY          = 6,   // none
    EVENT_ADVANCE_REQUEST  = 7,   // 16 bytes: recorded words, produced words
    // 8, 9, 11, 16, 22, 25, 31: window, focus and input-method notices (none)
    // 10, 12, 15, 18: input-method records (variable)
    EVENT_CHAR_INJECTED    = 13,  // 16 bytes
    EVENT_IME_STATUS       = 14,  // 12 bytes
    // 17: input-method text selection (12 bytes)
    EVENT_INIT             = 19,  // u32 given at creation
    EVENT_KEY_DOWN         = 20,  // 16 bytes
    EVENT_KEY_UP           = 21,  // 16 bytes
    // 23, 24, 26, 27, 28: mouse events (24 bytes)
    EVENT_WINDOW_MOVED     = 29,  // 8 bytes
    EVENT_QUEUED           = 30,  // EvtPostHeader + data
    EVENT_WINDOW_SIZED     = 32,  // 8 bytes
    EVENT_STARTED          = 33,  // none; replay contexts, once
    EVENT_TIMER            = 35,  // EvtTimerPayload; reserved for timers
    // 36 to 39: tablet and game-pad events (12 bytes); 34, 40 reserved
    EVENTS                 = 41,  // handlers exist for ids below this
    EVENT_SYNC_MARK        = 41,  // u32 mark
    EVENT_ADVANCE_DONE     = 42,  // u32 words[2] of the advance request
    EVENT_IDS              = 43,
};

// Flags of EvtRecord::flags.
inline constexpr uint32_t EVT_FLAG_REPLAYED = 1u << 0;
inline constexpr uint32_t EVT_FLAG_LIVE = 1u << 1;  // every event of a live context

// Context flags (EvtGetContextFlags).
// Interactive: pumps input, caps the frame rate, signals quit when freed.
inline constexpr uint32_t EVT_CONTEXT_INTERACTIVE = 0x1;
inline constexpr uint32_t EVT_CONTEXT_REPLAY = 0x4;
// Replay only the events that were live when recorded.
inline constexpr uint32_t EVT_CONTEXT_REPLAY_LIVE = 0x8;
inline constexpr uint32_t EVT_CONTEXT_REPLAY_CLOSE = 0x10;
inline constexpr uint32_t EVT_CONTEXT_NO_POSTS = 0x20;
inline constexpr uint32_t EVT_CONTEXT_STARTED = 0x40;
inline constexpr uint32_t EVT_CONTEXT_CLOSED = 0x80;
inline constexpr uint32_t EVT_CONTEXT_IN_REPLAYED = 0x100;  // the event being dispatched was replayed
inline constexpr uint32_t EVT_CONTEXT_IN_LIVE = 0x200;  // the event being dispatched was live
inline constexpr uint32_t EVT_CONTEXT_REPLAY_WAITING = 0x400;
inline constexpr uint32_t EVT_CONTEXT_STARTED_SENT = 0x800;
inline constexpr uint32_t EVT_CONTEXT_REPLAY_UNPACED = 0x1000;

// What a handler receives with the payload. Payloads are 4-byte aligned:
// read 8-byte fields (EvtStartHeader::realTime) with memcpy.
struct EvtRecord {
    uint32_t flags;   // EVT_FLAG_*
    uint32_t id;
    uint32_t bytes;   // payload bytes
    uint32_t* stop;   // 0 on entry; set non-zero to skip the handlers after this one
    void* extra;      // EVENT_ADVANCE: the context's EvtAdvanceRequest; else null
};

using FEvtHandler = void (*)(const EvtRecord* record, const void* payload);

// Payload head of EVENT_START; the start data follows.
struct EvtStartHeader {
    uint64_t realTime;  // UTC file time
    uint32_t tick;      // the context's last tick at the post
    uint32_t bytes;     // start data bytes that follow
};
static_assert(sizeof(EvtStartHeader) == 16);

// Payload head of EVENT_QUEUED; the posted data follows.
struct EvtPostHeader {
    uint32_t code;
    uint32_t source;
    uint32_t bytes;
};
static_assert(sizeof(EvtPostHeader) == 12);

// Payload of a timer handler's call (record id EVENT_TIMER).
struct EvtTimerPayload {
    uint32_t param;
    float elapsed;  // seconds since the timer was added, in game time
};
static_assert(sizeof(EvtTimerPayload) == 8);

// What EVENT_ADVANCE handlers may ask of the next frame; reset to
// {0, 0, EVT_ADVANCE_WAIT_MS} before every EVENT_ADVANCE.
struct EvtAdvanceRequest {
    uint32_t words[2];
    uint32_t waitMs;
};
inline constexpr uint32_t EVT_ADVANCE_WAIT_MS = 600000;
inline constexpr uint32_t EVT_ELAPSED_MAX_MS = 600000;  // a step never reports more
inline constexpr uint32_t EVT_CLIENT_STACK = 0x40000;

namespace Event {
class CContext;
}

// Called on the client context thread when it starts and before it ends.
using FEvtThreadCallback = void (*)();
// Called once when the interactive context is freed.
using FEvtFreeCallback = void (*)();

// Main thread: creates the client context (interactive) with createHandler
// for EVENT_START, copies `bytes` of `data` into the start event (the caller
// may wipe its copy on return) and starts "ClientContextThreadProc".
void EvtCreateClientContext(FEvtHandler createHandler, uint32_t bytes, const void* data,
                            FEvtThreadCallback enterCallback, FEvtThreadCallback leaveCallback);
// The client context thread's routine; argument is the context. Answers 0.
uint32_t ClientContextThreadProc(IThreadContext* thread, void* context);
// One guarded step of the client context; 0 once it has ended.
uint32_t EvtClientFrame();
// One frame step at tick `now`; 0 once the context closed and was freed.
uint32_t EvtFrame(uint32_t now, Event::CContext* context);
// Main thread, shut-down: stops and joins the client context thread.
void EvtStopClientThread();

// Requests the quit from any thread: sets the quit flag and signals the
// quit event (PlatformSignalQuit; the main thread waits in
// PlatformWaitQuit). Does nothing on a replay context's thread.
void EvtQuit();
// The same, async-signal-safe, for SIGINT and SIGTERM handlers: sets the
// quit flag at once (the client thread closes on its next step) and wakes a
// helper thread that signals the quit event.
void EvtQuitFromSignal();
bool EvtIsQuitRequested();

// Posts EVENT_DESTROY into the calling thread's own queue (closing it).
void EvtPostClose();

void EvtAddHandler(uint32_t id, FEvtHandler handler, int32_t priority);
void EvtRemoveHandler(uint32_t id, FEvtHandler handler);

// One-shot timer due `seconds` of game time from now; the handler is called
// with an EVENT_TIMER record and an EvtTimerPayload.
void EvtAddTimer(FEvtHandler handler, uint32_t param, float seconds);
void EvtRemoveTimer(FEvtHandler handler, uint32_t param);

// Any thread: posts an EVENT_QUEUED record. 0 when the context is null,
// refuses posts or its queue is closed (the caller keeps its data); 1
// otherwise. Post data is at most EVT_POST_MAX_BYTES.
uint32_t EvtPost(Event::CContext* context, uint32_t source, uint32_t code, const void* data,
                 uint32_t bytes);
uint32_t EvtPostGather(Event::CContext* context, uint32_t source, uint32_t code, uint32_t count,
                       const uint32_t bytes[], const void* const data[]);
inline constexpr uint32_t EVT_POST_MAX_BYTES = 0xFFFFu - sizeof(EvtPostHeader);

// The calling thread's event context, or null.
Event::CContext* EvtGetContext();
uint32_t EvtGetContextFlags();
bool EvtIsReplay();
// The window's client size in pixels as the last dispatched
// EVENT_WINDOW_SIZED gave it; 0 x 0 before the first.
void EvtGetWindowSize(uint32_t* width, uint32_t* height);
// How many of the user's keys (down and up), characters and mouse events
// (buttons, moves, wheel) were dispatched so far; it only grows (wrapping).
uint32_t EvtGetInputCount();
// The calling thread's game clock in ms.
uint32_t EvtGetClock();
void EvtSetMapId(uint32_t mapId);

// 0: no limit.
void EvtSetFrameRateLimit(uint32_t fps);
uint32_t EvtGetFrameRateLimit();
// A second, lower limit for a client that draws nothing (its window hidden
// or minimised), kept apart from the one above so that neither forgets the
// other; 0: none. The steps run at the lower of the two.
void EvtSetIdleFrameRateLimit(uint32_t fps);
uint32_t EvtGetIdleFrameRateLimit();
// The rate the interactive context's steps keep: the lower of the limits
// that are set, 0 when neither is.
uint32_t EvtGetPacedFrameRate();

// Set once by the game; run when the interactive context is freed.
void EvtSetFreeCallback(FEvtFreeCallback callback);

// Crash notes of the calling thread's context, shown in crash reports.
void EvtAddCrashNote(const char16_t* name, const char16_t* text);
void EvtAddCrashNoteF(const char16_t* format, ...);
// The calling thread's notes ("" when none).
const char16_t* EvtGetCrashNote();
