#pragma once
// Interlocked counters, critical sections, events, the reader-writer lock
// and procedure calls queued to a thread.

#include <cstdint>
#include <pthread.h>
#include <semaphore.h>
#include <type_traits>

// Atomics on 32-bit words (int32_t or uint32_t), all with full barriers.
// AtomicAdd and AtomicSet answer the previous value, AtomicIncrement and
// AtomicDecrement the new one; AtomicCompareExchange answers true when the
// target held `expected` and now holds `value`.
template <typename T>
concept SyncAtomicWord = std::is_integral_v<T> && sizeof(T) == 4;

template <SyncAtomicWord T>
inline T AtomicAdd(volatile T* target, std::type_identity_t<T> value) {
    return __atomic_fetch_add(target, value, __ATOMIC_SEQ_CST);
}
template <SyncAtomicWord T>
inline T AtomicIncrement(volatile T* target) {
    return __atomic_add_fetch(target, static_cast<T>(1), __ATOMIC_SEQ_CST);
}
template <SyncAtomicWord T>
inline T AtomicDecrement(volatile T* target) {
    return __atomic_sub_fetch(target, static_cast<T>(1), __ATOMIC_SEQ_CST);
}
template <SyncAtomicWord T>
inline bool AtomicCompareExchange(volatile T* target, std::type_identity_t<T> expected,
                                  std::type_identity_t<T> value) {
    return __atomic_compare_exchange_n(target, &expected, value, false, __ATOMIC_SEQ_CST,
                                       __ATOMIC_SEQ_CST);
}
template <SyncAtomicWord T>
inline T AtomicSet(volatile T* target, std::type_identity_t<T> value) {
    return __atomic_exchange_n(target, value, __ATOMIC_SEQ_CST);
}

// Wait time meaning "no limit".
enum : uint32_t { SYNC_WAIT_INFINITE = 0xFFFFFFFFu };

// Absolute CLOCK_MONOTONIC time `ms` milliseconds from now, for timed waits
// on condition variables that use that clock.
timespec SyncDeadline(uint32_t ms);

class CSyncApcQueue;

// Re-entrant critical section.
class CCritSect {
public:
    CCritSect();
    ~CCritSect();
    CCritSect(const CCritSect&) = delete;
    CCritSect& operator=(const CCritSect&) = delete;

    void Enter();
    void Leave();
    // True when entered.
    bool TryEnter();

private:
    pthread_mutex_t m_mutex;
};

// Holds a critical section for the life of the object.
class CCritSectScope {
public:
    explicit CCritSectScope(CCritSect& critSect) : m_critSect(critSect) { m_critSect.Enter(); }
    ~CCritSectScope() { m_critSect.Leave(); }
    CCritSectScope(const CCritSectScope&) = delete;
    CCritSectScope& operator=(const CCritSectScope&) = delete;

private:
    CCritSect& m_critSect;
};

// Event: manual-reset unless autoReset is set, in which case a successful
// wait resets it and Signal releases one waiter.
class CEvent {
public:
    explicit CEvent(bool initialState = false, bool autoReset = false);
    ~CEvent();
    CEvent(const CEvent&) = delete;
    CEvent& operator=(const CEvent&) = delete;

    // Both answer true on success.
    bool Signal();
    bool Reset();
    // Waits up to `ms` milliseconds (SYNC_WAIT_INFINITE or -1: no limit);
    // true when the event was set.
    bool Wait(uint32_t ms);
    bool Wait();
    // The same, alertable: calls queued to `apcs` run on the waiting thread
    // during the wait, which then goes on for the time still left.
    bool WaitAlertable(uint32_t ms, CSyncApcQueue& apcs);

private:
    friend class CSyncApcQueue;

    // Waits until set, alerted or past the deadline (null: no limit);
    // answers whether it was set and clears the alert.
    bool WaitUntil(const timespec* deadline, bool* alerted);
    // Ends a wait without setting the event.
    void Alert();

    pthread_mutex_t m_mutex;
    pthread_cond_t m_cond;
    bool m_state;
    bool m_autoReset;
    bool m_alerted = false;
    unsigned m_waiters = 0;   // threads in WaitUntil
    unsigned m_releases = 0;  // of them, released by a Signal but not yet awake
};

// Asynchronous procedure calls queued to one thread. They run on that thread,
// in queue order, during its alertable waits.
using FSyncApc = void (*)(void* argument);

class CSyncApcQueue {
public:
    CSyncApcQueue();
    ~CSyncApcQueue();
    CSyncApcQueue(const CSyncApcQueue&) = delete;
    CSyncApcQueue& operator=(const CSyncApcQueue&) = delete;

    // Queues a call without waiting for the owner; false once closed.
    bool Queue(FSyncApc proc, void* argument);
    // Runs the queued calls on the calling thread; true when any ran.
    bool Run();
    // Runs what is queued and refuses later calls.
    void Close();

private:
    friend class CEvent;
    struct Call;

    // The event the owner waits on; null when it is not in an alertable wait.
    void SetWaiter(CEvent* event);

    pthread_mutex_t m_mutex;
    Call* m_head = nullptr;
    Call* m_tail = nullptr;
    CEvent* m_waiter = nullptr;
    bool m_closed = false;
};

// Reader-writer lock. Waiting writers block new readers, and a writer that
// unlocks hands over to another writer before readers.
class CLock {
public:
    CLock();
    ~CLock();
    CLock(const CLock&) = delete;
    CLock& operator=(const CLock&) = delete;

    void ReadLock();
    void ReadUnlock();
    void WriteLock();
    void WriteUnlock();

private:
    friend struct CLockTestPeer;  // reads the state word

    void WaitReaders();
    void ReleaseReaders(uint32_t count);
    void WaitWriter();
    void WakeWriter();

    // Bits 0-9 active readers, 10-19 waiting readers, 20-29 waiting
    // writers, 31 a writer holds the lock.
    volatile uint32_t m_status;
    sem_t m_readers;
    CEvent m_writerEvent;
};
