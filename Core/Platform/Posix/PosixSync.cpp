/*
 * Builds the blocking primitives on pthread mutexes, condition variables and a semaphore. Plain
 * and alertable event waits share one wait loop, and the alertable one runs queued calls between
 * rounds. The reader/writer lock keeps its whole state in one word changed by
 * compare-and-exchange, and blocks only when that word says so: readers on the semaphore, writers
 * on an auto-reset event. An unlock changes the word first and wakes threads after.
 */
#include "Core/Platform/Common/Sync.h"

#include "Core/Common/Assert.h"
#include "Core/Platform/Common/Mem.h"

#include <cerrno>
#include <ctime>

namespace {

// State word fields of CLock.
constexpr uint32_t SYNC_LOCK_READER_ACTIVE     = 0x00000001;
// Each waiting unit is the lowest bit of its count, so adding it counts one more thread. A count
// holds up to 1023; one more would carry into the bits above.
constexpr uint32_t SYNC_LOCK_READER_WAITING    = 0x00000400;
constexpr uint32_t SYNC_LOCK_WRITER_WAITING    = 0x00100000;
constexpr uint32_t SYNC_LOCK_WRITER_OWNED      = 0x80000000;
constexpr uint32_t SYNC_LOCK_MASK_ACTIVE       = 0x000003FF;
constexpr uint32_t SYNC_LOCK_MASK_WAITING_READ = 0x000FFC00;
constexpr uint32_t SYNC_LOCK_MASK_WAITING      = 0x3FFFFC00;
constexpr uint32_t SYNC_LOCK_MASK_WRITERS      = 0x3FF00000;
// The owner bit plus the waiting writers: a queued writer already holds back new readers, so a
// stream of them cannot starve it.
constexpr uint32_t SYNC_LOCK_MASK_BLOCK_READ   = 0xBFF00000;
// The owner bit plus the active readers; waiting threads do not keep a writer out.
constexpr uint32_t SYNC_LOCK_MASK_BLOCK_WRITE  = 0x800003FF;

}  // namespace

// The deadline is absolute, so waking early and sleeping again does not lengthen a wait. At 5.6 s,
// 2700 ms gives 7 s and 1300000000 ns, carried to 8 s and 300000000 ns.
timespec SyncDeadline(uint32_t ms) {
    timespec when;
    clock_gettime(CLOCK_MONOTONIC, &when);
    when.tv_sec += ms / 1000;
    when.tv_nsec += static_cast<decltype(when.tv_nsec)>(ms % 1000) * 1000000;
    if (when.tv_nsec >= 1000000000) {
        when.tv_sec += 1;
        when.tv_nsec -= 1000000000;
    }
    return when;
}

// ---------------------------------------------------------------------------
// CCritSect

CCritSect::CCritSect() {
    pthread_mutexattr_t attr;
    pthread_mutexattr_init(&attr);
    // Recursive, so the owner may enter again; it must leave as often as it entered before another
    // thread gets in.
    pthread_mutexattr_settype(&attr, PTHREAD_MUTEX_RECURSIVE);
    pthread_mutex_init(&m_mutex, &attr);
    pthread_mutexattr_destroy(&attr);
}

CCritSect::~CCritSect() {
    pthread_mutex_destroy(&m_mutex);
}

void CCritSect::Enter() {
    pthread_mutex_lock(&m_mutex);
}

void CCritSect::Leave() {
    pthread_mutex_unlock(&m_mutex);
}

bool CCritSect::TryEnter() {
    return pthread_mutex_trylock(&m_mutex) == 0;
}

// ---------------------------------------------------------------------------
// CEvent

CEvent::CEvent(bool initialState, bool autoReset)
    : m_state(initialState), m_autoReset(autoReset) {
    pthread_mutex_init(&m_mutex, nullptr);
    pthread_condattr_t attr;
    pthread_condattr_init(&attr);
    // SyncDeadline reads this clock, so the condition variable must measure its deadlines by the
    // same one.
    pthread_condattr_setclock(&attr, CLOCK_MONOTONIC);
    pthread_cond_init(&m_cond, &attr);
    pthread_condattr_destroy(&attr);
}

CEvent::~CEvent() {
    pthread_cond_destroy(&m_cond);
    pthread_mutex_destroy(&m_mutex);
}

// An auto-reset event releases one waiting thread per Signal and stays
// unset; only with no thread left to release does it stay set, for the next
// wait. So two Signals with two waiters release both.
bool CEvent::Signal() {
    pthread_mutex_lock(&m_mutex);
    int rc;
    // A released thread counts as a waiter until it runs. With two waiters and one release
    // pending, 2 > 1 adds a second release; a third Signal then sets m_state.
    if (m_autoReset && m_waiters > m_releases) {
        ++m_releases;
        rc = pthread_cond_signal(&m_cond);
    } else {
        m_state = true;
        rc = m_autoReset ? pthread_cond_signal(&m_cond) : pthread_cond_broadcast(&m_cond);
    }
    pthread_mutex_unlock(&m_mutex);
    return rc == 0;
}

bool CEvent::Reset() {
    pthread_mutex_lock(&m_mutex);
    m_state = false;
    pthread_mutex_unlock(&m_mutex);
    return true;
}

// A null deadline waits without limit. A null alerted ignores alerts and leaves them pending for a
// later alertable wait.
bool CEvent::WaitUntil(const timespec* deadline, bool* alerted) {
    pthread_mutex_lock(&m_mutex);
    ++m_waiters;
    while (!m_state && !m_releases && !(alerted && m_alerted)) {
        int rc = deadline ? pthread_cond_timedwait(&m_cond, &m_mutex, deadline)
                          : pthread_cond_wait(&m_cond, &m_mutex);
        if (rc == ETIMEDOUT)
            break;
    }
    --m_waiters;
    // The result comes from the state and not from rc, so a Signal that arrives as the time runs
    // out still counts. Using up a release before m_state keeps m_releases from exceeding
    // m_waiters.
    bool set = true;
    if (m_releases)
        --m_releases;
    else if (m_state && m_autoReset)
        m_state = false;
    else
        set = m_state;
    if (alerted) {
        *alerted = m_alerted;
        m_alerted = false;
    }
    pthread_mutex_unlock(&m_mutex);
    return set;
}

void CEvent::Alert() {
    pthread_mutex_lock(&m_mutex);
    m_alerted = true;
    pthread_cond_broadcast(&m_cond);
    pthread_mutex_unlock(&m_mutex);
}

bool CEvent::Wait(uint32_t ms) {
    if (ms == SYNC_WAIT_INFINITE)
        return WaitUntil(nullptr, nullptr);
    const timespec deadline = SyncDeadline(ms);
    return WaitUntil(&deadline, nullptr);
}

bool CEvent::Wait() {
    return Wait(SYNC_WAIT_INFINITE);
}

bool CEvent::WaitAlertable(uint32_t ms, CSyncApcQueue& apcs) {
    const bool infinite = ms == SYNC_WAIT_INFINITE;
    const timespec deadline = infinite ? timespec{} : SyncDeadline(ms);
    const timespec* until = infinite ? nullptr : &deadline;
    // Must come before the first Run. A call queued earlier is then found by Run, and a later one
    // alerts the event; in the other order a call could slip between and wake nobody.
    apcs.SetWaiter(this);
    bool set;
    for (;;) {
        apcs.Run();
        bool alerted = false;
        set = WaitUntil(until, &alerted);
        if (set || !alerted)
            break;
    }
    apcs.SetWaiter(nullptr);
    return set;
}

// ---------------------------------------------------------------------------
// CSyncApcQueue

struct CSyncApcQueue::Call {
    Call* next;
    FSyncApc proc;
    void* argument;
};

CSyncApcQueue::CSyncApcQueue() {
    pthread_mutex_init(&m_mutex, nullptr);
}

CSyncApcQueue::~CSyncApcQueue() {
    Close();
    pthread_mutex_destroy(&m_mutex);
}

void CSyncApcQueue::SetWaiter(CEvent* event) {
    pthread_mutex_lock(&m_mutex);
    m_waiter = event;
    pthread_mutex_unlock(&m_mutex);
}

bool CSyncApcQueue::Queue(FSyncApc proc, void* argument) {
    Call* call = static_cast<Call*>(
        MEM_ALLOC(MEM_ARENA_DEFAULT, sizeof(Call), MEM_CATEGORY_THREADING));
    *call = {nullptr, proc, argument};
    pthread_mutex_lock(&m_mutex);
    const bool queued = !m_closed;
    if (queued) {
        (m_tail ? m_tail->next : m_head) = call;
        m_tail = call;
        // Under the queue's lock, so the waiter cannot leave and free its
        // event meanwhile.
        if (m_waiter)
            m_waiter->Alert();
    }
    pthread_mutex_unlock(&m_mutex);
    if (!queued)
        MemFree(call);
    return queued;
}

// Takes one call at a time and runs it with the mutex free, so a call may queue another, which
// this same loop then runs.
bool CSyncApcQueue::Run() {
    bool ran = false;
    for (;;) {
        pthread_mutex_lock(&m_mutex);
        Call* call = m_head;
        if (call) {
            m_head = call->next;
            if (!m_head)
                m_tail = nullptr;
        }
        pthread_mutex_unlock(&m_mutex);
        if (!call)
            return ran;
        const Call run = *call;
        MemFree(call);
        run.proc(run.argument);
        ran = true;
    }
}

// The flag goes up before the drain, so nothing can join the list behind it. What is left runs on
// the closing thread.
void CSyncApcQueue::Close() {
    pthread_mutex_lock(&m_mutex);
    m_closed = true;
    pthread_mutex_unlock(&m_mutex);
    Run();
}

// ---------------------------------------------------------------------------
// CLock

CLock::CLock() : m_status(0), m_writerEvent(false, true) {
    sem_init(&m_readers, 0, 0);
}

CLock::~CLock() {
    ASSERT(!m_status);
    sem_destroy(&m_readers);
}

void CLock::WaitReaders() {
    int rc;
    do {
        rc = sem_wait(&m_readers);
    } while (rc && errno == EINTR);
    ASSERT(!rc);
}

// The semaphore counts, so a post made before its reader reaches sem_wait is kept.
void CLock::ReleaseReaders(uint32_t count) {
    ASSERT(count);
    bool rc = true;
    for (uint32_t i = 0; i < count; ++i)
        rc = sem_post(&m_readers) == 0 && rc;
    ASSERT(rc);
}

void CLock::WaitWriter() {
    int rc = m_writerEvent.Wait() ? 0 : 1;
    ASSERT(!rc);
}

void CLock::WakeWriter() {
    bool rc = m_writerEvent.Signal();
    ASSERT(rc);
}

void CLock::ReadLock() {
    for (;;) {
        uint32_t status = m_status;
        if (status & SYNC_LOCK_MASK_BLOCK_READ) {
            if (AtomicCompareExchange(&m_status, status, status + SYNC_LOCK_READER_WAITING)) {
                // The releasing writer has already counted us as active.
                WaitReaders();
                return;
            }
        } else if (AtomicCompareExchange(&m_status, status, status + SYNC_LOCK_READER_ACTIVE)) {
            return;
        }
    }
}

void CLock::ReadUnlock() {
    for (;;) {
        uint32_t status = m_status;
        if (!(status & SYNC_LOCK_MASK_ACTIVE)) {
            ASSERTMSG(false, "CLock: reader not owned");
            return;
        }
        if (AtomicCompareExchange(&m_status, status, status - SYNC_LOCK_READER_ACTIVE)) {
            // Judged by the status the exchange replaced, so only the reader that took the count
            // from 1 to 0 wakes a writer.
            bool lastReader = (status & SYNC_LOCK_MASK_ACTIVE) == SYNC_LOCK_READER_ACTIVE;
            if (lastReader && (status & SYNC_LOCK_MASK_WRITERS))
                WakeWriter();
            return;
        }
    }
}

void CLock::WriteLock() {
    for (;;) {
        uint32_t status = m_status;
        // Queued writers are not looked at here, so a newly arriving writer can take a free lock
        // ahead of them.
        if (!(status & SYNC_LOCK_MASK_BLOCK_WRITE)) {
            if (AtomicCompareExchange(&m_status, status, status | SYNC_LOCK_WRITER_OWNED))
                return;
        } else if (AtomicCompareExchange(&m_status, status, status + SYNC_LOCK_WRITER_WAITING)) {
            break;
        }
    }
    // Waking does not grant the lock, since another writer may have taken it first. That writer's
    // unlock still finds this one counted as waiting and signals again.
    for (;;) {
        WaitWriter();
        for (;;) {
            uint32_t status = m_status;
            if (status & SYNC_LOCK_MASK_BLOCK_WRITE)
                break;
            uint32_t taken = (status - SYNC_LOCK_WRITER_WAITING) | SYNC_LOCK_WRITER_OWNED;
            if (AtomicCompareExchange(&m_status, status, taken))
                return;
        }
    }
}

void CLock::WriteUnlock() {
    for (;;) {
        uint32_t status = m_status;
        if (!(status & SYNC_LOCK_WRITER_OWNED)) {
            ASSERTMSG(false, "CLock: writer not owned");
            return;
        }
        uint32_t released = status & ~SYNC_LOCK_WRITER_OWNED;
        if (!(released & SYNC_LOCK_MASK_WAITING)) {
            if (AtomicCompareExchange(&m_status, status, released))
                return;
        } else if (released & SYNC_LOCK_MASK_WRITERS) {
            if (AtomicCompareExchange(&m_status, status, released)) {
                WakeWriter();
                return;
            }
        } else {
            // Moves all waiting readers to the active count in one exchange, so no writer gets
            // between. From 0x80000C00, released is 0xC00, waiting is 3 and active becomes 3;
            // three posts then let them through.
            uint32_t waiting = (released & SYNC_LOCK_MASK_WAITING_READ) / SYNC_LOCK_READER_WAITING;
            uint32_t active = released - waiting * SYNC_LOCK_READER_WAITING + waiting;
            if (AtomicCompareExchange(&m_status, status, active)) {
                ReleaseReaders(waiting);
                return;
            }
        }
    }
}
