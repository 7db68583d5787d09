/*
 * Runs timer callbacks on one thread, driven by a queue ordered by due time. The public calls
 * change that queue under one lock and wake the thread when the changed timer is now first. Each
 * pass of the thread frees the deleted timers, fires what is due and then waits for the next due
 * time. The lock is released while a callback runs, so callbacks may create, set and delete
 * timers. While the thread exists, a deleted timer is only listed, and its memory goes between
 * callbacks.
 */
#include "Services/IoTimer/IoTimer.h"

#include "Core/Collections/List.h"
#include "Core/Collections/PriQ.h"
#include "Core/Common/Assert.h"
#include "Core/Platform/Common/Log.h"
#include "Core/Platform/Common/Mem.h"
#include "Core/Platform/Common/Platform.h"
#include "Core/Platform/Common/Sync.h"
#include "Core/Platform/Common/Thread.h"
#include "Core/Platform/Common/Time.h"

#include <cstddef>
#include <new>

struct IoTimer;

// Entry of the deletion list.
struct IoTimerDeleteNode {
    TLink<IoTimerDeleteNode> link;
    IoTimer* timer;

    bool IsLinked() const { return link.IsLinked(); }
};

struct IoTimer final : TPriorityTime<IoTimer> {
    IoTimer(FIoTimerProc proc_, void* userValue_, const char* name_)
        : proc(proc_), userValue(userValue_), name(name_) {
        deleteLink.timer = this;
    }

    FIoTimerProc proc;
    void* userValue;
    const char* name;
    bool negativeWarned = false;
    IoTimerDeleteNode deleteLink;
};

namespace {

constexpr int32_t IO_TIMER_NEGATIVE_DELAY_MS = 120000;
#ifdef KX_SANITIZE
// The sanitizers' frames are several times larger.
constexpr unsigned IO_TIMER_STACK_BYTES = 256 * 1024;
#else
constexpr unsigned IO_TIMER_STACK_BYTES = 64 * 1024;
#endif

CCritSect s_ioTimerLock;
TPriQ<IoTimer, TPriorityTime<IoTimer>> s_timerProcs(PriQBaseOffset<IoTimer, TPriorityTime<IoTimer>>());
TList<IoTimerDeleteNode> s_ioTimerDeletes(offsetof(IoTimerDeleteNode, link));
// Null before the first timer and after a shutdown; IoTimerDelete then frees at once instead of
// listing.
IThread* s_ioTimerThread = nullptr;
bool s_ioTimerShutdownAdded = false;
// Written and read under the lock.
const IoTimer* s_ioTimerRunning = nullptr;  // the timer whose callback runs
FIoTimerClock s_ioTimerClock = nullptr;

thread_local bool t_onIoTimerThread = false;

uint32_t IoTimerNow() {
    return s_ioTimerClock ? s_ioTimerClock() : TimeGetMs();
}

// Counterpart of the placement new in IoTimerCreate. The timer must be out of both the queue and
// the deletion list.
void IoTimerFree(IoTimer* timer) {
    timer->~IoTimer();
    MemFree(timer);
}

// Lock held: frees every deleted timer.
void IoTimerFreeDeleted() {
    while (IoTimerDeleteNode* node = s_ioTimerDeletes.Head()) {
        node->link.Unlink();
        node->timer->Unlink();
        IoTimerFree(node->timer);
    }
}

// Lock held: schedules the timer as a callback's answer or IoTimerSet asks.
void IoTimerSchedule(IoTimer* timer, int32_t delayMs, bool onlySooner) {
    if (delayMs == IO_TIMER_NEVER) {
        if (!onlySooner)
            timer->Unlink();
        return;
    }
    if (delayMs < 0) {
        if (!timer->negativeWarned) {
            timer->negativeWarned = true;
            LogMsg(LOG_SEVERITY_ERROR, "ExeTimer: negative sleep from %s(%p)", timer->name,
                   reinterpret_cast<void*>(timer->proc));
        }
        delayMs = IO_TIMER_NEGATIVE_DELAY_MS;
    }
    // The sum may wrap: 0xFFFFF000 + 5000 gives 0x388. The signed difference below still orders
    // it: against a priority of 0xFFFFFF00 it is +1160, so later. This holds while the times lie
    // less than 2^31 ms apart.
    const uint32_t due = IoTimerNow() + static_cast<uint32_t>(delayMs);
    if (!timer->IsLinked()) {
        timer->SetPriority(due);
        s_timerProcs.Add(timer);
    } else if (!onlySooner || static_cast<int32_t>(due - timer->GetPriority()) < 0) {
        timer->SetPriority(due);
    }
}

// Lock held.
void IoTimerWakeIfFirst(const IoTimer* timer) {
    // A timer that is not first cannot shorten the current wait. If the first one moved later, the
    // thread wakes at the old time, finds nothing due and waits again.
    if (s_timerProcs.Top() == timer && s_ioTimerThread)
        s_ioTimerThread->Wake();
}

// Lock held: runs the callback with the lock released.
void IoTimerFire(IoTimer* timer) {
    s_ioTimerRunning = timer;
    s_ioTimerLock.Leave();
    const int32_t delayMs = timer->proc(timer->userValue);
    s_ioTimerLock.Enter();
    s_ioTimerRunning = nullptr;
    // A timer deleted during its callback must not return to the queue, so its answer is dropped.
    // Otherwise the earlier of the answer and an IoTimerSet made meanwhile wins.
    if (!timer->deleteLink.IsLinked())
        IoTimerSchedule(timer, delayMs, true);
}

// Lock held: frees the deleted timers, fires the due ones and answers how
// long the thread may wait.
uint32_t IoTimerStep() {
    for (;;) {
        // Repeated before each pick, because the last callback or another thread may have deleted
        // the timer that is now first.
        IoTimerFreeDeleted();
        IoTimer* first = s_timerProcs.Top();
        if (!first)
            return SYNC_WAIT_INFINITE;
        const int32_t ahead = static_cast<int32_t>(first->GetPriority() - IoTimerNow());
        if (ahead > 0)
            return static_cast<uint32_t>(ahead);
        // Out of the queue before the call, so that an IoTimerSet during the callback adds it
        // afresh.
        s_timerProcs.PopTop();
        IoTimerFire(first);
    }
}

uint32_t IoTimerThreadProc(IThreadContext* context, void*) {
    t_onIoTimerThread = true;
    for (;;) {
        s_ioTimerLock.Enter();
        const uint32_t waitMs = IoTimerStep();
        s_ioTimerLock.Leave();
        // Waits without the lock, or the other calls would block until the next timer.
        if (context->Wait(waitMs) == THREAD_WAIT_STOP)
            return 0;
    }
}

// Lock held.
void IoTimerStartThread() {
    if (s_ioTimerThread)
        return;
    ThreadCreateWithStack(IoTimerThreadProc, nullptr, u"IoTimer", IO_TIMER_STACK_BYTES,
                          &s_ioTimerThread);
    if (!s_ioTimerShutdownAdded) {
        s_ioTimerShutdownAdded = true;
        PlatformAddShutdownProc(IoTimerShutdown);
    }
}

bool IoTimerIsRunning(const IoTimer* timer) {
    CCritSectScope hold(s_ioTimerLock);
    return s_ioTimerRunning == timer;
}

}  // namespace

void IoTimerCreate(IoTimer** timer, FIoTimerProc proc, int32_t delayMs, const char* name,
                   void* userValue) {
    ASSERT(proc);
    void* block = MEM_ALLOC(MEM_ARENA_DEFAULT, sizeof(IoTimer), MEM_CATEGORY_SERVICES);
    IoTimer* created = new (block) IoTimer(proc, userValue, name);
    *timer = created;
    // A thread started here blocks on this lock until the new timer is scheduled.
    CCritSectScope hold(s_ioTimerLock);
    IoTimerStartThread();
    IoTimerSchedule(created, delayMs, false);
    IoTimerWakeIfFirst(created);
}

void IoTimerSet(IoTimer* timer, int32_t delayMs, unsigned flags) {
    CCritSectScope hold(s_ioTimerLock);
    IoTimerSchedule(timer, delayMs, (flags & IO_TIMER_SET_ONLY_SOONER) != 0);
    IoTimerWakeIfFirst(timer);
}

void IoTimerDelete(IoTimer* timer, unsigned flags) {
    {
        CCritSectScope hold(s_ioTimerLock);
        ASSERT(!timer->deleteLink.IsLinked());
        if (timer->deleteLink.IsLinked())
            return;
        // Without the thread nothing can run the timer any more.
        if (!s_ioTimerThread) {
            timer->Unlink();
            IoTimerFree(timer);
            return;
        }
        // It may still be in the queue, but the thread empties this list under the same lock
        // before it picks a timer.
        s_ioTimerDeletes.InsertTail(&timer->deleteLink);
    }
    // A callback on the IoTimer thread would wait for itself.
    if (!(flags & IO_TIMER_DELETE_WAIT) || t_onIoTimerThread)
        return;
    // Compares the address only, since the thread may already have freed the timer.
    while (IoTimerIsRunning(timer))
        ThreadSleep(1);
}

void IoTimerShutdown() {
    s_ioTimerLock.Enter();
    // Stop is called without the lock, which the thread needs to finish its pass and reach Wait.
    // The pointer stays set meanwhile, so deletions are still listed and freed below.
    IThread* thread = s_ioTimerThread;
    s_ioTimerLock.Leave();
    if (thread)
        thread->Stop();
    CCritSectScope hold(s_ioTimerLock);
    s_ioTimerThread = nullptr;
    if (thread)
        thread->Release();
    IoTimerFreeDeleted();
    ASSERTMSG(!s_timerProcs.Top(), "!s_timerProcs.Root()");
}

void IoTimerSetClock(FIoTimerClock clock) {
    CCritSectScope hold(s_ioTimerLock);
    s_ioTimerClock = clock;
    // The current wait was computed from the old clock.
    if (s_ioTimerThread)
        s_ioTimerThread->Wake();
}
