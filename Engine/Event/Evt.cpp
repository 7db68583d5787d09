// Event contexts: creation and freeing, handlers, timers, posts, the quit
// request and the client context thread.

#include "Engine/Event/EvtContext.h"

#include "Core/Basics/Str.h"
#include "Core/Common/Assert.h"
#include "Core/Platform/Common/CrashReport.h"
#include "Core/Platform/Common/Mem.h"
#include "Core/Platform/Common/Platform.h"
#include "Core/Platform/Common/Time.h"

#include <cstdarg>
#include <cstring>
#include <new>
#include <semaphore.h>

namespace {

// Written from several threads and from signal handlers, hence the atomic accesses throughout. It
// stays set until EvtQuitReset.
volatile uint32_t s_evtQuitFlag;
// Set when the client thread starts and cleared once its last frame step has freed the context.
Event::CContext* s_interactiveContext;
FEvtThreadCallback s_evtEnterCallback;
FEvtThreadCallback s_evtLeaveCallback;
IThread* s_evtClientThread;
uint32_t s_evtFrameRateLimit;
uint32_t s_evtIdleFrameRateLimit;
FEvtFreeCallback s_evtFreeCallback;

// Signal handlers post the semaphore; the watcher signals the quit event.
struct EvtQuitSignal {
    // The count starts at 0, so the watcher sleeps until the first post.
    EvtQuitSignal() { sem_init(&sem, 0, 0); }
    ~EvtQuitSignal() { sem_destroy(&sem); }
    sem_t sem;
    volatile uint32_t stop = 0;
    IThread* thread = nullptr;
} s_evtQuitSignal;

// A signal handler may call only async-signal-safe functions such as sem_post, so
// PlatformSignalQuit is called here, on an ordinary thread. The stop word is looked at only after
// a wake-up: whoever sets it must post afterwards.
uint32_t EvtQuitSignalProc(IThreadContext*, void*) {
    for (;;) {
        // sem_wait also fails when a signal interrupts it; trying again keeps that from counting
        // as a post.
        while (sem_wait(&s_evtQuitSignal.sem) != 0) {
        }
        if (__atomic_load_n(&s_evtQuitSignal.stop, __ATOMIC_SEQ_CST))
            return 0;
        PlatformSignalQuit();
    }
}

void EvtFreeHandlers(Event::HandlerList& list) {
    for (Event::HandlerNode* node = list.head; node;) {
        // Read before the node is freed.
        Event::HandlerNode* next = node->next;
        MemFree(node);
        node = next;
    }
    list = {};
}

// Destroy procedure of PROP_SLOT_EVENT.
void EvtContextSlotDestroy(void* value) {
    // The order matters: the free callback runs while handlers and streams still exist, and the
    // quit is signalled last, when the context's memory is already gone. The interactive flag is
    // read up front because the context cannot be read at the end.
    auto* context = static_cast<Event::CContext*>(value);
    const bool interactive = (context->flags & EVT_CONTEXT_INTERACTIVE) != 0;
    if (interactive && s_evtFreeCallback) {
        FEvtFreeCallback callback = s_evtFreeCallback;
        // Cleared before the call, so the callback runs once even if it leads back here.
        s_evtFreeCallback = nullptr;
        callback();
    }
    for (Event::HandlerList& list : context->handlers)
        EvtFreeHandlers(list);
    if (context->recvStream)
        context->recvStream->Destroy(true);
    if (context->sendStream)
        context->sendStream->Destroy(true);
    // From here on a lookup through the property context finds null, not a dying context.
    context->propContext->slots[PROP_SLOT_EVENT] = nullptr;
    // The context was built with placement new in MEM_ALLOC memory, so its destructor is called by
    // hand before the memory is freed.
    context->~CContext();
    MemFree(context);
    if (interactive)
        PlatformSignalQuit();
}

struct EvtSlotSetup {
    // A static object's constructor registers the procedure during start-up, ahead of the contexts
    // made later.
    EvtSlotSetup() { PropRegisterDestroyProc(PROP_SLOT_EVENT, EvtContextSlotDestroy); }
} s_evtSlotSetup;

Event::CContext* EvtContextOf(PropContext* propContext) {
    return propContext ? static_cast<Event::CContext*>(propContext->slots[PROP_SLOT_EVENT])
                       : nullptr;
}

void EvtPostStart(Event::CContext* context, const EvtContextDesc& desc) {
    const EvtStartHeader header{TimeGetFileTime(), context->lastTick, desc.startBytes};
    context->postQueue.Post(EVENT_START, sizeof(header), &header, desc.startBytes, desc.startData,
                            true);
}

// The timer's place: behind every timer due at or before it.
unsigned EvtTimerIndex(const TFArray<Event::Timer>& timers, uint32_t due) {
    // The signed difference keeps the order right when the clock wraps: a timer due at 0xFFFFFFF0
    // is 32 ms ahead of one due at 0x10. This holds while due times lie less than 2^31 ms apart.
    // With timers due at 100, 200, 200 and 300, a new one for 200 gets index 3, so equal times
    // fire in the order they were added.
    unsigned index = 0;
    while (index < timers.Count() && static_cast<int32_t>(timers[index].due - due) <= 0)
        ++index;
    return index;
}

uint32_t EvtSecondsToMs(float seconds) {
    const double ms = double(seconds) * 1000.0;
    // Written as a negation so that NaN also gives 0, along with zero and negative times. The cap
    // below keeps a due time within the signed range that EvtTimerIndex compares; fractions of a
    // millisecond are dropped.
    if (!(ms > 0.0))
        return 0;
    return ms >= 2147483647.0 ? 2147483647u : static_cast<uint32_t>(ms);
}

// Entries are joined by '~' and the array ends in one terminator. With "Map(12)" stored, adding
// name "Quest" and text "a~b" gives "Map(12)~Quest(a>b)": a '~' inside an entry is replaced so
// that it cannot pass for a separator. Without a name the text stands bare.
void EvtCrashNoteAppend(Event::CContext* context, const char16_t* name, const char16_t* text) {
    TFArray<char16_t>& note = context->crashNote;
    if (note.Count())
        note.SetCount(note.Count() - 1);  // drop the terminator
    if (note.Count())
        note.Add(u'~');
    // Taken after the separator is added, so the replacement below leaves the separator and older
    // entries alone.
    const unsigned start = note.Count();
    if (name) {
        note.Add(name, StrLen(name));
        note.Add(u'(');
    }
    if (text)
        note.Add(text, StrLen(text));
    if (name)
        note.Add(u')');
    for (unsigned i = start; i < note.Count(); ++i) {
        if (note[i] == u'~')
            note[i] = u'>';
    }
    note.Add(u'\0');
}

// The client thread's section of its crash reports. It runs in the fatal
// signal's handler, so it only reads the context. (The world-state text is
// left out: writing it takes memory.)
void EvtCrashReportSection(IErrorCustomReport* report) {
    const Event::CContext* context = s_interactiveContext;
    if (!context)
        return;
    // The map id may have been set after this step's tick was taken.
    const int32_t elapsed = static_cast<int32_t>(context->lastTick - context->startTick);
    const uint32_t seconds = elapsed > 0 ? static_cast<uint32_t>(elapsed) / 1000 : 0;
    report->Section("Game Context");
    // For example, 3725000 ms are 3725 seconds, printed as 01:02:05. A negative difference was
    // already turned into 0.
    report->Printf("MapId: %u\r\nFlags: 0x%x\r\nElapsedTime: %02u:%02u:%02u\r\n", context->mapId,
                   context->flags, seconds / 3600, seconds / 60 % 60, seconds % 60);
    // The count includes the terminator, so 1 means an empty note.
    if (context->crashNote.Count() > 1)
        report->Printf("CurrentEventsString: %S\r\n", context->crashNote.Ptr());
    report->Printf("\r\n");
}

// The calling context's handler list of an id that takes handlers; null
// after the failed check.
Event::HandlerList* EvtHandlerListFor(uint32_t id, FEvtHandler handler) {
    Event::CContext* context = EvtContextCurrent();
    ASSERT(id < EVENTS);
    ASSERT(id != EVENT_TIMER);
    ASSERT(handler);
    // Repeats the asserted conditions, so a bad call gets null even where ASSERT lets the program
    // go on.
    if (!context || id >= EVENTS || id == EVENT_TIMER || !handler)
        return nullptr;
    return &context->handlers[id];
}

}  // namespace

// For callers that need a context: a missing one is asserted and still returned as null, so they
// test the result too.
Event::CContext* EvtContextCurrent() {
    Event::CContext* context = EvtContextOf(PropContextGet());
    ASSERT(context);
    return context;
}

// The new property context is made the thread's current one during the set-up, because
// EvtAddHandler finds its context that way; the previous one is put back at the end. EVENT_INIT is
// dispatched here, on the creating thread, while EVENT_START is only queued for a later frame
// step.
Event::CContext* EvtCreateContext(const EvtContextDesc& desc) {
    PropContext* propContext = PropContextCreate(
        (desc.flags & EVT_CONTEXT_INTERACTIVE) ? unsigned(PROP_CONTEXT_FLAG_CLIENT) : 0u);
    PropContext* const previous = PropContextGet();
    PropContextSet(propContext);

    void* memory = MEM_ALLOC(MEM_ARENA_DEFAULT, sizeof(Event::CContext), EVT_MEM_CATEGORY);
    auto* context = new (memory) Event::CContext;
    // Must be filled before the first EvtAddHandler, which looks the context up in this slot.
    propContext->slots[PROP_SLOT_EVENT] = context;
    context->mapId = desc.mapId;
    context->flags = desc.flags;
    context->propContext = propContext;
    // Both ticks start equal, so a crash before the first step reports no elapsed time.
    context->lastTick = context->startTick = TimeGetMs();
    context->postQueue.SetLive(!(desc.flags & EVT_CONTEXT_REPLAY));

    if (desc.recordPath) {
        // The limit is in characters, not bytes. The recorder then opens the context's own copy of
        // the path.
        StrCopy(context->filePath, desc.recordPath,
                sizeof(context->filePath) / sizeof(context->filePath[0]));
        context->fileRecorder.Open(context->filePath);
        context->fileRecorder.SetLimit(EVT_FILE_RECORD_LIMIT);
    }
    if (desc.replaySource) {
        context->recvStream = desc.replaySource;
        context->recvStream->Attach(context);
    }
    if (desc.sendStream) {
        context->sendStream = desc.sendStream;
        context->sendStream->Attach(context);
    }
    if (desc.initHandler) {
        EvtAddHandler(EVENT_INIT, desc.initHandler, 0);
        EvtDispatchEvent(context, EVENT_INIT, sizeof(desc.initValue), &desc.initValue,
                         EVT_FLAG_LIVE);
    }
    if (desc.startHandler)
        EvtAddHandler(EVENT_START, desc.startHandler, 0);
    // The start handler is registered for a replay too, but only other contexts get the event
    // posted here.
    if (!(desc.flags & EVT_CONTEXT_REPLAY))
        EvtPostStart(context, desc);

    PropContextSet(previous);
    return context;
}

void EvtDestroyContext(Event::CContext* context) {
    if (context)
        PropContextDestroy(context->propContext);
}

Event::CQueue* EvtGetPostQueue(Event::CContext* context) {
    return &context->postQueue;
}

Event::CQueue* EvtGetReplayQueue(Event::CContext* context) {
    return &context->replayQueue;
}

void EvtCreateClientContext(FEvtHandler createHandler, uint32_t bytes, const void* data,
                            FEvtThreadCallback enterCallback, FEvtThreadCallback leaveCallback) {
    // The calling thread must have no property context of its own. A second call while a client
    // thread exists does nothing after the assertion.
    ASSERT(!PropContextGet());
    ASSERT(createHandler);
    ASSERT(!s_evtClientThread);
    if (s_evtClientThread)
        return;
    EvtContextDesc desc;
    desc.startHandler = createHandler;
    desc.startData = data;
    desc.startBytes = bytes;
    desc.flags = EVT_CONTEXT_INTERACTIVE;
    Event::CContext* context = EvtCreateContext(desc);
    // Stored before the thread is created, since the thread reads them as it starts.
    s_evtEnterCallback = enterCallback;
    s_evtLeaveCallback = leaveCallback;

    // One watcher is kept until EvtStopClientThread ends it. The stop word is cleared first
    // because that call leaves it at 1, which would end a new watcher at its first wake-up.
    if (!s_evtQuitSignal.thread) {
        __atomic_store_n(&s_evtQuitSignal.stop, 0u, __ATOMIC_SEQ_CST);
        ThreadCreate(EvtQuitSignalProc, nullptr, u"EvtQuitSignal", &s_evtQuitSignal.thread);
    }
    // On success the context belongs to the new thread, whose last frame step frees it.
    if (!ThreadCreateWithStack(ClientContextThreadProc, context, u"ClientContextThreadProc",
                               EVT_CLIENT_STACK, &s_evtClientThread)) {
        // Freeing the interactive context signals the quit event.
        EvtDestroyContext(context);
    }
}

uint32_t ClientContextThreadProc(IThreadContext*, void* context) {
    s_interactiveContext = static_cast<Event::CContext*>(context);
    // Installed before the enter callback, so a fault in there already gets the context section;
    // removed again before the leave callback.
    ErrorSetThreadReportProc(EvtCrashReportSection);
    if (s_evtEnterCallback)
        s_evtEnterCallback();
    while (EvtClientFrame()) {
    }
    ErrorSetThreadReportProc(nullptr);
    ASSERT(!s_interactiveContext);
    if (s_evtLeaveCallback)
        s_evtLeaveCallback();
    return 0;
}

uint32_t EvtClientFrame() {
    if (!s_interactiveContext)
        return 0;
    // Faults end in the platform's crash reporter (fatal signal handler),
    // with this thread's section (EvtCrashReportSection).
    const uint32_t result = EvtFrame(TimeGetMs(), s_interactiveContext);
    // EvtFrame has freed the context when it answers 0, so the pointer must not stay for the crash
    // section or the next step.
    if (!result)
        s_interactiveContext = nullptr;
    return result;
}

void EvtStopClientThread() {
    if (s_evtClientThread) {
        // The thread ends on its next step once the quit flag is set.
        __atomic_store_n(&s_evtQuitFlag, 1u, __ATOMIC_SEQ_CST);
        // Waits for the thread, which is why the quit flag has to be set first.
        s_evtClientThread->Stop();
        s_evtClientThread->Release();
        s_evtClientThread = nullptr;
    }
    if (s_evtQuitSignal.thread) {
        // Set before the post: the watcher would otherwise wake, take it for a signal and wait
        // again, and the Stop below would not end.
        __atomic_store_n(&s_evtQuitSignal.stop, 1u, __ATOMIC_SEQ_CST);
        sem_post(&s_evtQuitSignal.sem);
        s_evtQuitSignal.thread->Stop();
        s_evtQuitSignal.thread->Release();
        s_evtQuitSignal.thread = nullptr;
    }
}

// Looks the context up without EvtContextCurrent, since a thread that has none may also ask for
// the quit and must not trip its assertion.
void EvtQuit() {
    Event::CContext* context = EvtContextOf(PropContextGet());
    if (context && (context->flags & EVT_CONTEXT_REPLAY))
        return;
    __atomic_store_n(&s_evtQuitFlag, 1u, __ATOMIC_SEQ_CST);
    PlatformSignalQuit();
}

void EvtQuitFromSignal() {
    // Only an atomic store and sem_post, both allowed in a signal handler.
    __atomic_store_n(&s_evtQuitFlag, 1u, __ATOMIC_SEQ_CST);
    sem_post(&s_evtQuitSignal.sem);
}

bool EvtIsQuitRequested() {
    return __atomic_load_n(&s_evtQuitFlag, __ATOMIC_SEQ_CST) != 0;
}

// Without this the flag of an earlier quit would still hold for a client started later.
void EvtQuitReset() {
    __atomic_store_n(&s_evtQuitFlag, 0u, __ATOMIC_SEQ_CST);
}

void EvtPostClose() {
    Event::CContext* context = EvtContextCurrent();
    if (context)
        context->postQueue.Post(EVENT_DESTROY, 0, nullptr);
}

void EvtAddHandler(uint32_t id, FEvtHandler handler, int32_t priority) {
    Event::HandlerList* found = EvtHandlerListFor(id, handler);
    if (!found)
        return;
    Event::HandlerList& list = *found;
    auto* entry = static_cast<Event::HandlerNode*>(
        MEM_ALLOC(MEM_ARENA_DEFAULT, sizeof(Event::HandlerNode), EVT_MEM_CATEGORY));
    entry->handler = handler;
    entry->priority = priority;
    Event::HandlerNode* before = list.head;
    // Higher priorities come first, and equal ones keep the order of adding: into 10, 5, 0 a new 5
    // goes just before the 0. Nodes with a null handler are passed over whatever their priority.
    while (before && (!before->handler || before->priority >= priority))
        before = before->next;
    entry->next = before;
    // With nothing behind it the node follows the tail; in an empty list that is null, and the two
    // lines below make the node both head and tail.
    entry->prev = before ? before->prev : list.tail;
    (entry->prev ? entry->prev->next : list.head) = entry;
    (before ? before->prev : list.tail) = entry;
}

void EvtRemoveHandler(uint32_t id, FEvtHandler handler) {
    Event::HandlerList* found = EvtHandlerListFor(id, handler);
    if (!found)
        return;
    Event::HandlerList& list = *found;
    // Takes out the first match only, so a handler added twice must be removed twice. An unknown
    // handler changes nothing.
    for (Event::HandlerNode* entry = list.head; entry; entry = entry->next) {
        if (entry->handler != handler)
            continue;
        (entry->prev ? entry->prev->next : list.head) = entry->next;
        (entry->next ? entry->next->prev : list.tail) = entry->prev;
        MemFree(entry);
        return;
    }
}

void EvtAddTimer(FEvtHandler handler, uint32_t param, float seconds) {
    Event::CContext* context = EvtContextCurrent();
    ASSERT(handler);
    if (!context || !handler)
        return;
    // Counted in the context's game clock, not in system ticks. The sum may wrap, which
    // EvtTimerIndex allows for.
    const uint32_t due = context->clock + EvtSecondsToMs(seconds);
    context->timers.Insert(EvtTimerIndex(context->timers, due),
                           Event::Timer{handler, param, context->clock, due});
}

void EvtRemoveTimer(FEvtHandler handler, uint32_t param) {
    Event::CContext* context = EvtContextCurrent();
    if (!context)
        return;
    // The list is sorted by due time, so of several equal pairs the one due first goes and the
    // rest stay.
    for (unsigned i = 0; i < context->timers.Count(); ++i) {
        if (context->timers[i].handler == handler && context->timers[i].param == param) {
            context->timers.Delete(i);
            return;
        }
    }
}

uint32_t EvtPost(Event::CContext* context, uint32_t source, uint32_t code, const void* data,
                 uint32_t bytes) {
    // Passes the addresses of its own parameters as arrays of one piece.
    return EvtPostGather(context, source, code, 1, &bytes, &data);
}

uint32_t EvtPostGather(Event::CContext* context, uint32_t source, uint32_t code, uint32_t count,
                       const uint32_t bytes[], const void* const data[]) {
    if (!context)
        return 0;
    const uint32_t flags = __atomic_load_n(&context->flags, __ATOMIC_RELAXED);
    if (flags & EVT_CONTEXT_NO_POSTS)
        return 0;
    // In a replay, posts from source 0 are dropped but answered with 1, so the caller goes on as
    // if they had been queued. Other sources still reach the queue.
    if ((flags & EVT_CONTEXT_REPLAY) && source == 0)
        return 1;
    return context->postQueue.PostQueued(source, code, count, bytes, data);
}

Event::CContext* EvtGetContext() {
    // Unlike EvtContextCurrent, this asserts only the property context; one without an event
    // context simply gives null.
    ASSERT(PropContextGet());
    return EvtContextOf(PropContextGet());
}

uint32_t EvtGetContextFlags() {
    Event::CContext* context = EvtContextCurrent();
    return context ? context->flags : 0;
}

bool EvtIsReplay() {
    Event::CContext* context = EvtContextCurrent();
    return context && (context->flags & EVT_CONTEXT_REPLAY);
}

uint32_t EvtGetClock() {
    Event::CContext* context = EvtContextCurrent();
    return context ? context->clock : 0;
}

void EvtSetMapId(uint32_t mapId) {
    Event::CContext* context = EvtContextCurrent();
    if (!context)
        return;
    context->mapId = mapId;
    // The elapsed time in crash reports counts from here, not from the context's creation.
    context->startTick = TimeGetMs();
}

void EvtSetFrameRateLimit(uint32_t fps) {
    __atomic_store_n(&s_evtFrameRateLimit, fps, __ATOMIC_RELAXED);
}

uint32_t EvtGetFrameRateLimit() {
    return __atomic_load_n(&s_evtFrameRateLimit, __ATOMIC_RELAXED);
}

void EvtSetIdleFrameRateLimit(uint32_t fps) {
    __atomic_store_n(&s_evtIdleFrameRateLimit, fps, __ATOMIC_RELAXED);
}

uint32_t EvtGetIdleFrameRateLimit() {
    return __atomic_load_n(&s_evtIdleFrameRateLimit, __ATOMIC_RELAXED);
}

uint32_t EvtGetPacedFrameRate() {
    const uint32_t limit = EvtGetFrameRateLimit();
    const uint32_t idle = EvtGetIdleFrameRateLimit();
    // With one limit missing the other one counts: 0 and 10 give 10, while 60 and 10 give 10
    // through the comparison below.
    if (!limit || !idle)
        return limit ? limit : idle;
    return limit < idle ? limit : idle;
}

uint32_t EvtGetMinFrameMs() {
    const uint32_t fps = EvtGetFrameRateLimit();
    // Whole milliseconds, rounded down: 60 gives 16, and limits above 1000 give 0. The idle limit
    // plays no part here.
    return fps ? 1000 / fps : 0;
}

void EvtSetFreeCallback(FEvtFreeCallback callback) {
    s_evtFreeCallback = callback;
}

void EvtAddCrashNote(const char16_t* name, const char16_t* text) {
    Event::CContext* context = EvtContextCurrent();
    if (context)
        EvtCrashNoteAppend(context, name, text);
}

void EvtAddCrashNoteF(const char16_t* format, ...) {
    Event::CContext* context = EvtContextCurrent();
    if (!context)
        return;
    char16_t text[512];
    va_list args;
    va_start(args, format);
    StrPrintfV(text, sizeof(text) / sizeof(text[0]), format, args);
    va_end(args);
    // No name is passed, so the formatted text is stored without parentheses.
    EvtCrashNoteAppend(context, nullptr, text);
}

const char16_t* EvtGetCrashNote() {
    Event::CContext* context = EvtContextCurrent();
    // A context without notes has an empty array, with no terminator to point at. The pointer
    // leads into the array itself, so adding a note may make it stale.
    return context && context->crashNote.Count() ? context->crashNote.Ptr() : u"";
}

// A live context sends the mark through its queue as an event. A replay context keeps marks as
// bits in an array, under the lock that EvtSyncMarkIsSet also takes: mark 70 is bit 6 of word 2.
void EvtMarkSync(Event::CContext* context, uint32_t value) {
    ASSERT(context);
    if (!context)
        return;
    if (!(__atomic_load_n(&context->flags, __ATOMIC_RELAXED) & EVT_CONTEXT_REPLAY)) {
        context->postQueue.Post(EVENT_SYNC_MARK, sizeof(value), &value);
        return;
    }
    CCritSectScope lock(context->syncLock);
    TFArray<uint32_t>& marks = context->syncMarks;
    const unsigned word = value / 32;
    if (word >= marks.Count()) {
        const unsigned old = marks.Count();
        marks.SetGrowSize(64);
        marks.SetCount(word + 1);
        // Clears just the words added: growing from 1 word to 4 zeroes words 1 to 3 and keeps the
        // marks in word 0.
        std::memset(marks.Ptr() + old, 0, (word + 1 - old) * sizeof(uint32_t));
    }
    marks[word] |= 1u << (value % 32);
}

bool EvtSyncMarkIsSet(Event::CContext* context, uint32_t value) {
    // Mark 0 counts as set at all times, without a look at the array.
    if (!value)
        return true;
    CCritSectScope lock(context->syncLock);
    const unsigned word = value / 32;
    // A word beyond the array's end means the mark was not set; the count is tested first so that
    // the read stays in range.
    return word < context->syncMarks.Count() && (context->syncMarks[word] & (1u << (value % 32)));
}
