#pragma once
// Threads: every thread of the program other than the main thread is made by
// one creation call, kept in one process-wide thread list under its full
// name, and counted in the platform counters.

#include "Core/Collections/List.h"
#include "Core/Common/Assert.h"
#include "Core/Platform/Common/Sync.h"

#include <cstdint>
#include <pthread.h>

// Base of every reference-counted platform interface. A create call hands
// its caller one reference; the last Release destroys the object.
class IRefCount {
public:
    virtual void Release() = 0;
    virtual void AddRef() = 0;
    virtual uint32_t GetRefCount() const = 0;

protected:
    virtual ~IRefCount() = default;
};

// The count of an interface used by one thread: it starts at 0, the
// creator adds the first reference. Releasing at 0 asserts and keeps the
// object.
template <class I>
class TRefCounted : public I {
public:
    void Release() override {
        ASSERTMSG(m_refCount, "m_refCount.count");
        if (m_refCount && !--m_refCount)
            delete this;
    }
    void AddRef() override { ++m_refCount; }
    uint32_t GetRefCount() const override { return m_refCount; }

private:
    uint32_t m_refCount = 0;
};

class IThread : public IRefCount {
public:
    // Sets the stop flag, wakes the thread and waits without limit for it
    // to end.
    virtual void Stop() = 0;
    // Ends the thread's current or next Wait.
    virtual void Wake() = 0;
    virtual uint32_t GetThreadId() const = 0;
};

// Answers of IThreadContext::Wait.
enum : uint32_t {
    THREAD_WAIT_STOP    = 0,  // the thread is asked to stop
    THREAD_WAIT_TIMEOUT = 1,
    THREAD_WAIT_WOKEN   = 2,
};

// What a thread's start routine receives.
class IThreadContext {
public:
    // From now on the watchdog may report the thread as hung.
    virtual void SetWatched() = 0;
    // Waits up to ms milliseconds (SYNC_WAIT_INFINITE: no limit) for Wake or
    // Stop.
    virtual uint32_t Wait(uint32_t ms) = 0;
    // The same; calls queued to the thread run during the wait, which then
    // goes on for the time still left.
    virtual uint32_t WaitAlertable(uint32_t ms) = 0;

protected:
    virtual ~IThreadContext() = default;
};

// A start routine; its result is the thread's exit code.
using FThreadProc = uint32_t (*)(IThreadContext* context, void* argument);
// A procedure posted to a pool or queued to a thread.
using FThreadPoolCallback = void (*)(void* argument);

enum : unsigned { THREAD_NAME_CHARS = 64 };

// Starts a thread named `name` (cut to 63 characters) that runs
// proc(context, argument). With `thread` given, the caller gets one
// reference. False when the thread could not be made (logged and asserted).
bool ThreadCreate(FThreadProc proc, void* argument, const char16_t* name, IThread** thread);
// The same with a stack of stackBytes (0: the default size).
bool ThreadCreateWithStack(FThreadProc proc, void* argument, const char16_t* name,
                           unsigned stackBytes, IThread** thread);

void ThreadSleep(uint32_t ms);
// Sleeps up to ms milliseconds, less when ThreadWakeMessages is called
// meanwhile (input for the program's windows); 0 or less returns at once.
void ThreadSleepMessages(int32_t ms);
// Ends a ThreadSleepMessages now running, or else the next one.
void ThreadWakeMessages();

// The system's id of the calling thread.
uint32_t ThreadGetCurrentId();
// The full name of the listed thread with this id; empty when none matches.
void ThreadGetName(uint32_t threadId, unsigned chars, char16_t* dest);
// Threads still listed: started and not yet ended.
unsigned ThreadGetListedCount();

// Runs proc(argument) on the calling thread as it ends, newest first: on a
// thread of ThreadCreate before the thread signals its end (so Stop returns
// after them), on any other thread at its exit. A thread's own objects are
// destroyed here, while the memory system and the modules still serve them.
// False (asserted) when the thread already has THREAD_END_PROCS.
using FThreadEndProc = void (*)(void* argument);
enum : unsigned { THREAD_END_PROCS = 8 };
bool ThreadAtEnd(FThreadEndProc proc, void* argument);
// Readies the calling thread's end procedures without adding one. The first
// use in a thread registers with the C library's thread exit, which takes
// the dynamic loader's lock: call this before taking a lock that code run
// under the loader's lock (a library's constructors) may also take.
void ThreadAtEndReady();
// Runs the calling thread's end procedures now and forgets them.
void ThreadRunEndProcs();

// A thread's own object of type T, made on first use and destroyed when the
// thread ends (ThreadAtEnd).
template <typename T>
class TThreadLocal {
public:
    static T& Get() {
        if (!s_object) {
            s_object = new T;
            ThreadAtEnd(Destroy, nullptr);
        }
        return *s_object;
    }

private:
    static void Destroy(void*) {
        T* object = s_object;
        s_object = nullptr;
        delete object;
    }
    static inline thread_local T* s_object = nullptr;
};

// Queues proc(argument) to the pool's wake-up thread
// "ThreadPoolComputeWakeUpAndAPC", which runs it during its waits. Starts
// the platform when needed.
void ThreadQueueApc(FThreadPoolCallback proc, void* argument);

// The lock of the thread list; it also guards the pools' per-thread
// callback list.
CCritSect& ThreadListGetLock();

namespace Platform {
class CThread;
}
// The first listed thread, or null; walk on with GetNextListed. The caller
// holds the thread-list lock.
Platform::CThread* ThreadListGetFirst();

namespace Platform {

// A thread of the program.
class CThread final : public IThread, public IThreadContext {
public:
    // IRefCount
    void Release() override;
    void AddRef() override;
    uint32_t GetRefCount() const override;
    // IThread
    void Stop() override;
    void Wake() override;
    uint32_t GetThreadId() const override;
    // IThreadContext
    void SetWatched() override;
    uint32_t Wait(uint32_t ms) override;
    uint32_t WaitAlertable(uint32_t ms) override;

    // Around a thread's own blocking waits (the pools' completion waits):
    // clears the awake flag, then stores the wake time and sets it again.
    void EnterWait();
    void LeaveWait();
    // Queues a call that the thread runs in its alertable waits, or at its
    // end; false once the thread has ended.
    bool QueueApc(FSyncApc proc, void* argument);
    const char16_t* GetName() const { return m_name; }

    // Read by the watchdog under the thread-list lock.
    bool IsWatched() const { return m_watched != 0; }
    bool IsAwake() const { return m_awake != 0; }
    uint32_t GetWakeTime() const { return m_wakeTime; }
    void SetWakeTime(uint32_t ms) { AtomicSet(&m_wakeTime, ms); }
    CThread* GetNextListed() {
        ListNode* node = m_listNode.link.Next();
        return node ? node->thread : nullptr;
    }

    // Thread list entry.
    struct ListNode {
        TLink<ListNode> link;
        CThread* thread;
    };

private:
    friend bool ::ThreadCreateWithStack(FThreadProc, void*, const char16_t*, unsigned, IThread**);
    struct RefCount {
        volatile uint32_t count;
    };

    CThread(FThreadProc proc, void* argument, const char16_t* name);
    ~CThread() override;
    static void* ThreadMain(void* self);
    void Run();
    void End();
    uint32_t WaitResult(bool signalled) const;

    RefCount m_refCount{0};
    ListNode m_listNode;
    volatile uint32_t m_stop = 0;
    volatile uint32_t m_watched = 0;
    volatile uint32_t m_awake = 0;    // 0 while blocked in one of the platform's waits
    volatile uint32_t m_wakeTime = 0; // TimeGetMs of the last return from such a wait
    CEvent m_pauseSignal{false, true};
    pthread_t m_handle{};
    bool m_handleValid = false;
    volatile uint32_t m_threadId = 0;
    FThreadProc m_proc;
    void* m_argument;
    char16_t m_name[THREAD_NAME_CHARS];
    CEvent m_startSignal;  // set once the thread id is known
    CEvent m_endSignal;    // set when the thread is done with the program's memory
    CSyncApcQueue m_apcs;
};

}  // namespace Platform
