/*
 * Calls each scheduled notify at its due time, from one queue that is ordered by due time and
 * guarded by one lock. The timing thread sleeps until the head is due, then posts a pass to the
 * Socket pool; the pass pops due entries, runs each callback with the lock released and
 * reschedules by its answer. StsTimerCancel first detaches an entry from its notify; once the
 * timers are started, the entry itself is deleted later, by a pass or by StsTimerStop. Entries may
 * be queued before StsTimerStart, but wait for it to be called.
 */
#include "Services/StsLib/StsTimer.h"

#include "Core/Collections/PriQ.h"
#include "Core/Common/Assert.h"
#include "Core/Common/Immortal.h"
#include "Core/Platform/Common/Log.h"
#include "Core/Platform/Common/Sync.h"
#include "Core/Platform/Common/Thread.h"
#include "Core/Platform/Common/ThreadPool.h"
#include "Core/Platform/Common/Time.h"

#include <atomic>

enum : uint32_t {
    STS_TIMER_FLAG_ORPHANED        = 0x1,
    STS_TIMER_FLAG_NEGATIVE_LOGGED = 0x2,
    STS_TIMER_FLAG_WAITING         = 0x4,
    STS_TIMER_FLAG_RUNNING         = 0x8,
};

// One sink's place in the schedule; its priority is the due time.
class CStsTimer final : public TPriorityTime<CStsTimer> {
public:
    explicit CStsTimer(IStsTimerNotify* notify) : m_notify(notify) {}

    IStsTimerNotify* m_notify;
    uint32_t m_flags = 0;
    CEvent* m_waiter = nullptr;  // with STS_TIMER_FLAG_WAITING
};

namespace {

constexpr int32_t STS_TIMER_NEGATIVE_DELAY_MS = 120000;

struct StsTimerState {
    CCritSect lock;
    TPriQ<CStsTimer, TPriorityTime<CStsTimer>> queue{
        PriQBaseOffset<CStsTimer, TPriorityTime<CStsTimer>>()};
    // 0 between callbacks. Lets StsTimerCancel and StsTimerStop recognise a call made from inside
    // the callback, which would otherwise wait for itself.
    uint32_t runningThreadId = 0;  // the thread in a callback
    bool passActive = false;
    CEvent passIdle{true};         // set while no pass is active
    IThread* thread = nullptr;
    bool started = false;
};

StsTimerState& StsTimerGlobals() {
    static TImmortal<StsTimerState> s_state;
    return s_state.Get();
}

std::atomic<FStsClock> s_stsClock{nullptr};

// Lock held.
void StsTimerWakeThread() {
    if (StsTimerState& state = StsTimerGlobals(); state.thread)
        state.thread->Wake();
}

// Lock held: due in delayMs, as StsTimerSet describes.
void StsTimerSchedule(CStsTimer* timer, int32_t delayMs, bool keepEarlier) {
    StsTimerState& state = StsTimerGlobals();
    if (delayMs == STS_TIMER_NONE) {
        // A callback's answer comes here with keepEarlier true, so answering STS_TIMER_NONE does
        // not undo a StsTimerSet made while the callback ran.
        if (!keepEarlier)
            timer->Unlink();
        return;
    }
    if (delayMs < 0) {
        if (!(timer->m_flags & STS_TIMER_FLAG_NEGATIVE_LOGGED)) {
            timer->m_flags |= STS_TIMER_FLAG_NEGATIVE_LOGGED;
            LogMsg(LOG_SEVERITY_ERROR, "StsTimer: negative sleep from %p",
                   static_cast<void*>(timer->m_notify));
        }
        delayMs = STS_TIMER_NEGATIVE_DELAY_MS;
    }
    const uint32_t due = StsTimeNow() + static_cast<uint32_t>(delayMs);
    // An unlinked entry has no time to keep. For a linked one the signed difference orders times
    // across the wrap: a new due time of 0x100 against 0xFFFFFF00 gives +0x200, so the entry keeps
    // the earlier 0xFFFFFF00.
    if (!timer->IsLinked()) {
        timer->SetPriority(due);
        state.queue.Add(timer);
    } else if (!keepEarlier || static_cast<int32_t>(due - timer->GetPriority()) < 0) {
        timer->SetPriority(due);
    }
}

// Lock held: runs the head's callback with the lock released and applies
// its answer.
void StsTimerRunHead() {
    StsTimerState& state = StsTimerGlobals();
    // Popping before the call lets a StsTimerSet during the callback link the entry afresh; the
    // answer then moves that time only if it is earlier.
    CStsTimer* timer = state.queue.PopTop();
    timer->m_flags |= STS_TIMER_FLAG_RUNNING;
    state.runningThreadId = ThreadGetCurrentId();
    IStsTimerNotify* notify = timer->m_notify;
    state.lock.Leave();
    const int32_t delayMs = notify->OnStsTimer();
    state.lock.Enter();
    timer->m_flags &= ~STS_TIMER_FLAG_RUNNING;
    state.runningThreadId = 0;
    if (timer->m_flags & STS_TIMER_FLAG_WAITING) {
        timer->m_flags &= ~STS_TIMER_FLAG_WAITING;
        timer->m_waiter->Signal();
        timer->m_waiter = nullptr;
    }
    if (timer->m_flags & STS_TIMER_FLAG_ORPHANED)
        delete timer;
    else
        StsTimerSchedule(timer, delayMs, true);
}

// On a Socket pool thread: calls every due sink, one at a time.
void StsTimerPass(void*) {
    StsTimerState& state = StsTimerGlobals();
    CCritSectScope hold(state.lock);
    // The active pass reads the head again after each callback, so it also serves whatever this
    // one was posted for.
    if (state.passActive)
        return;
    state.passActive = true;
    state.passIdle.Reset();
    while (CStsTimer* head = state.queue.Top()) {
        if (head->m_flags & STS_TIMER_FLAG_ORPHANED) {
            delete state.queue.PopTop();
            continue;
        }
        // The timing thread sleeps without limit after posting a pass, so it must be woken to time
        // the new head. An empty queue needs no wake: the next StsTimerSet does it.
        if (StsTimeLeft(head->GetPriority()) > 0) {
            StsTimerWakeThread();
            break;
        }
        StsTimerRunHead();
    }
    state.passActive = false;
    state.passIdle.Signal();
}

// Lock held: how long the thread may sleep; 0 once the head is due.
uint32_t StsTimerSleepMs() {
    const CStsTimer* head = StsTimerGlobals().queue.Top();
    if (!head)
        return SYNC_WAIT_INFINITE;
    const int32_t left = StsTimeLeft(head->GetPriority());
    return left > 0 ? static_cast<uint32_t>(left) : 0;
}

uint32_t StsTimerThreadProc(IThreadContext* context, void*) {
    StsTimerState& state = StsTimerGlobals();
    for (;;) {
        state.lock.Enter();
        uint32_t sleepMs = StsTimerSleepMs();
        state.lock.Leave();
        // The head stays due until the pass pops it, so sleeping 0 ms here would post passes in a
        // tight loop; a wake from the pass or from StsTimerSet ends the unlimited sleep.
        if (!sleepMs) {
            ThreadPoolPostSocketCallback(StsTimerPass, nullptr);
            sleepMs = SYNC_WAIT_INFINITE;
        }
        if (context->Wait(sleepMs) == THREAD_WAIT_STOP)
            return 0;
    }
}

// Lock held: returns once no pass runs, unless the caller is in a callback.
void StsTimerWaitPassIdle() {
    StsTimerState& state = StsTimerGlobals();
    // The lock is released for the wait so that the pass can finish, and the loop tests again
    // because another pass may have begun before the lock is retaken.
    while (state.passActive && state.runningThreadId != ThreadGetCurrentId()) {
        state.lock.Leave();
        state.passIdle.Wait();
        state.lock.Enter();
    }
}

}  // namespace

uint32_t StsTimeNow() {
    // Loaded once, so a clock reset to null by another thread cannot slip in between the test and
    // the call.
    const FStsClock clock = s_stsClock.load();
    return clock ? clock() : TimeGetMs();
}

void StsTimeSetClock(FStsClock clock) {
    s_stsClock.store(clock);
    StsTimerState& state = StsTimerGlobals();
    CCritSectScope hold(state.lock);
    StsTimerWakeThread();
}

void StsTimerStart() {
    StsTimerState& state = StsTimerGlobals();
    CCritSectScope hold(state.lock);
    if (state.started)
        return;
    state.started = true;
    ThreadCreate(StsTimerThreadProc, nullptr, u"StsTimer", &state.thread);
}

void StsTimerSet(IStsTimerNotify* notify, int32_t delayMs, bool keepEarlier) {
    ASSERT(notify);
    if (!notify)
        return;
    StsTimerState& state = StsTimerGlobals();
    CCritSectScope hold(state.lock);
    if (!notify->m_stsTimer) {
        if (delayMs == STS_TIMER_NONE)
            return;
        notify->m_stsTimer = new CStsTimer(notify);
    }
    CStsTimer* timer = notify->m_stsTimer;
    StsTimerSchedule(timer, delayMs, keepEarlier);
    // Only a new head can shorten the sleep, and an active pass looks at the head itself before it
    // ends.
    if (state.queue.Top() == timer && !state.passActive)
        StsTimerWakeThread();
}

void StsTimerCancel(IStsTimerNotify* notify) {
    StsTimerState& state = StsTimerGlobals();
    CEvent callbackDone;
    {
        CCritSectScope hold(state.lock);
        CStsTimer* timer = notify ? notify->m_stsTimer : nullptr;
        if (!timer)
            return;
        notify->m_stsTimer = nullptr;
        // Without the timing thread no new pass would come to collect the entry, so it is deleted
        // here.
        if (!state.started && !(timer->m_flags & STS_TIMER_FLAG_RUNNING)) {
            delete timer;
            return;
        }
        timer->m_flags |= STS_TIMER_FLAG_ORPHANED;
        timer->Unlink();
        timer->SetPriority(StsTimeNow());
        state.queue.Add(timer);
        if (!state.passActive)
            StsTimerWakeThread();
        // Inside its own callback the caller would wait for itself; StsTimerRunHead deletes the
        // entry after the callback returns.
        if (!(timer->m_flags & STS_TIMER_FLAG_RUNNING) ||
            state.runningThreadId == ThreadGetCurrentId())
            return;
        ASSERTMSG(!(timer->m_flags & STS_TIMER_FLAG_WAITING),
                  "!(timer->m_flags & STS_TIMER_FLAG_WAITING)");
        if (timer->m_flags & STS_TIMER_FLAG_WAITING)
            return;
        timer->m_flags |= STS_TIMER_FLAG_WAITING;
        timer->m_waiter = &callbackDone;
    }
    callbackDone.Wait();
    // The pass signals under the lock: once the lock is free again it no
    // longer touches the event.
    CCritSectScope settle(state.lock);
}

void StsTimerStop() {
    StsTimerState& state = StsTimerGlobals();
    state.lock.Enter();
    IThread* thread = state.thread;
    state.thread = nullptr;
    state.started = false;
    state.lock.Leave();
    if (thread) {
        thread->Stop();
        thread->Release();
    }
    CCritSectScope hold(state.lock);
    StsTimerWaitPassIdle();
    // Entries still owned by a notify are only unlinked; their m_stsTimer stays valid for a later
    // StsTimerSet or StsTimerCancel.
    while (CStsTimer* timer = state.queue.PopTop()) {
        if (timer->m_flags & STS_TIMER_FLAG_ORPHANED)
            delete timer;
    }
    state.queue.Clear();
}
