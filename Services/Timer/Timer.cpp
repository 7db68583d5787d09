#include "Services/Timer/Timer.h"

#include "Core/Collections/List.h"
#include "Core/Collections/PriQ.h"
#include "Core/Common/Assert.h"
#include "Core/Platform/Common/Log.h"
#include "Core/Platform/Common/Mem.h"
#include "Core/Platform/Common/Platform.h"
#include "Core/Platform/Common/Sync.h"
#include "Core/Platform/Common/Time.h"

#include <atomic>
#include <cstddef>
#include <new>

namespace Timer {

class CTimer final : public ITimer, public TPriorityTime<CTimer> {
public:
    explicit CTimer(ITimerNotify* notify) : m_notify(notify) { m_closeNode.timer = this; }

    // IRefCount
    void Release() override;
    void AddRef() override;
    uint32_t GetRefCount() const override;
    // ITimer
    void Set(int32_t delayMs, bool onlySooner) override;
    void Close() override;

    // Close list entry.
    struct CloseNode {
        TLink<CloseNode> link;
        CTimer* timer;
    };

    // All under the timer lock.
    // Due in delayMs from now (negative delays are logged once and clamped).
    void SetDue(int32_t delayMs, bool onlySooner);
    void QueueAt(uint32_t due, bool onlySooner);
    void WakeThreadIfFirst();
    // Takes the timer off the lists and calls OnTimerClosed with the lock
    // released.
    void FinishClose();
    // Calls OnTimer with the lock released, then queues the timer again as
    // its answer says.
    void Fire();

private:
    struct RefCount {
        std::atomic<uint32_t> count;
    };

    ~CTimer() override = default;
    void Delete();
    // Lists the close for TimerThread; without the thread finishes it now.
    void BeginClose();
    bool IsClosed() const { return m_deleteId != 0; }
    bool IsCloseFinished();

    RefCount m_refCount{1};
    CloseNode m_closeNode;
    ITimerNotify* m_notify;
    bool m_negativeLogged = false;
    uint32_t m_deleteId = 0;  // 0 until closed
    bool m_closeFinished = false;  // OnTimerClosed has returned
};

}  // namespace Timer

namespace {

using Timer::CTimer;

constexpr int32_t TIMER_NEGATIVE_DELAY_MS = 120000;

CCritSect s_timerLock;
TPriQ<CTimer, TPriorityTime<CTimer>> s_timerQueue(PriQBaseOffset<CTimer, TPriorityTime<CTimer>>());
TList<CTimer::CloseNode> s_closeList(offsetof(CTimer::CloseNode, link));
uint32_t s_closeIdNext;
IThread* s_timerThread;
bool s_timerStarted;

thread_local bool t_onTimerThread;

// The thread looks at the queue again after every callback, so only other
// threads wake it.
void TimerWakeThread() {
    if (s_timerThread && !t_onTimerThread)
        s_timerThread->Wake();
}

uint32_t TimerNextCloseId() {
    if (!++s_closeIdNext)
        ++s_closeIdNext;
    return s_closeIdNext;
}

// Finishes every close now listed, oldest first.
void TimerFinishCloses() {
    while (CTimer::CloseNode* node = s_closeList.Head())
        node->timer->FinishClose();
}

// Under the lock: runs the due timers and the closes, and answers how long
// the thread may sleep.
uint32_t TimerRunDue() {
    for (;;) {
        TimerFinishCloses();
        CTimer* first = s_timerQueue.Top();
        if (!first)
            return SYNC_WAIT_INFINITE;
        const int32_t ahead = static_cast<int32_t>(first->GetPriority() - TimeGetMs());
        if (ahead > 0)
            return static_cast<uint32_t>(ahead);
        s_timerQueue.PopTop();
        first->Fire();
    }
}

uint32_t TimerThreadProc(IThreadContext* context, void*) {
    t_onTimerThread = true;
    for (;;) {
        s_timerLock.Enter();
        const uint32_t wait = TimerRunDue();
        s_timerLock.Leave();
        if (context->Wait(wait) == THREAD_WAIT_STOP)
            return 0;
    }
}

// Platform shut-down: the thread ends, then the closes still listed finish
// here. Timers still queued are not called again.
void TimerShutdown() {
    s_timerLock.Enter();
    IThread* thread = s_timerThread;
    s_timerLock.Leave();
    if (!thread)
        return;
    thread->Stop();
    CCritSectScope scope(s_timerLock);
    s_timerThread = nullptr;
    thread->Release();
    TimerFinishCloses();
}

}  // namespace

namespace Timer {

void CTimer::AddRef() {
    ++m_refCount.count;
}

uint32_t CTimer::GetRefCount() const {
    return m_refCount.count;
}

void CTimer::Release() {
    ASSERT(m_refCount.count);
    if (!m_refCount.count || --m_refCount.count)
        return;
    CCritSectScope scope(s_timerLock);
    if (m_closeNode.link.IsLinked())
        return;  // the listed close releases it again when done
    if (IsClosed())
        Delete();
    else
        BeginClose();
}

void CTimer::Delete() {
    this->~CTimer();
    MemFree(this);
}

void CTimer::Set(int32_t delayMs, bool onlySooner) {
    CCritSectScope scope(s_timerLock);
    if (IsClosed())
        return;
    SetDue(delayMs, onlySooner);
    WakeThreadIfFirst();
}

void CTimer::SetDue(int32_t delayMs, bool onlySooner) {
    if (delayMs == TIMER_INFINITE) {
        if (!onlySooner)
            Unlink();
        return;
    }
    if (delayMs < 0) {
        if (!m_negativeLogged) {
            LogMsg(LOG_SEVERITY_ERROR, "Timer: negative sleep from %p", m_notify);
            m_negativeLogged = true;
        }
        delayMs = TIMER_NEGATIVE_DELAY_MS;
    }
    QueueAt(TimeGetMs() + static_cast<uint32_t>(delayMs), onlySooner);
}

void CTimer::QueueAt(uint32_t due, bool onlySooner) {
    if (!IsLinked()) {
        SetPriority(due);
        s_timerQueue.Add(this);
    } else if (!onlySooner || static_cast<int32_t>(due - GetPriority()) < 0) {
        SetPriority(due);
    }
}

void CTimer::WakeThreadIfFirst() {
    if (s_timerQueue.Top() == this)
        TimerWakeThread();
}

void CTimer::Close() {
    s_timerLock.Enter();
    if (!IsClosed())
        BeginClose();
    s_timerLock.Leave();
    if (t_onTimerThread)
        return;
    // The caller's reference keeps the timer alive while it waits.
    while (!IsCloseFinished())
        ThreadSleep(1);
}

bool CTimer::IsCloseFinished() {
    CCritSectScope scope(s_timerLock);
    return m_closeFinished;
}

void CTimer::BeginClose() {
    m_deleteId = TimerNextCloseId();
    if (!s_timerThread) {
        FinishClose();
        return;
    }
    s_closeList.InsertTail(&m_closeNode);
    TimerWakeThread();
}

void CTimer::FinishClose() {
    ASSERT(!s_timerThread || m_deleteId);
    AddRef();
    m_closeNode.link.Unlink();
    Unlink();
    s_timerLock.Leave();
    m_notify->OnTimerClosed();
    s_timerLock.Enter();
    m_closeFinished = true;
    Release();
}

void CTimer::Fire() {
    s_timerLock.Leave();
    const int32_t delayMs = m_notify->OnTimer();
    s_timerLock.Enter();
    if (IsClosed())
        return;
    // Queued again meanwhile: the earlier time wins.
    SetDue(delayMs, true);
}

}  // namespace Timer

void TimerCreate(ITimerNotify* notify, int32_t delayMs, ITimer** timer) {
    ASSERT(notify);
    ASSERT(timer);
    if (!notify || !timer)
        return;
    void* memory = MemAlloc(MEM_ARENA_DEFAULT, sizeof(CTimer), alignof(CTimer), false, __FILE__,
                            __LINE__, MEM_CATEGORY_SERVICES, 0);
    CTimer* created = new (memory) CTimer(notify);
    CCritSectScope scope(s_timerLock);
    if (!s_timerStarted) {
        s_timerStarted = true;
        // The platform's shut-down ends the thread, so the platform must run.
        PlatformInit();
        ThreadCreate(TimerThreadProc, nullptr, u"TimerThread", &s_timerThread);
        PlatformAddShutdownProc(TimerShutdown);
    }
    if (delayMs != TIMER_INFINITE) {
        created->QueueAt(TimeGetMs() + static_cast<uint32_t>(delayMs), false);
        created->WakeThreadIfFirst();
    }
    *timer = created;
}
