// Threads: pthreads listed under their full names, each with its own stack
// for signal handlers.

#include "Core/Platform/Common/Thread.h"

#include "Core/Basics/Str.h"
#include "Core/Common/Assert.h"
#include "Core/Common/CoreTypes.h"
#include "Core/Platform/Common/Error.h"
#include "Core/Platform/Common/Log.h"
#include "Core/Platform/Common/Mem.h"
#include "Core/Platform/Common/Perf.h"
#include "Core/Platform/Common/Time.h"

#include <cerrno>
#include <cstddef>
#include <ctime>
#include <new>
#include <pthread.h>
#include <signal.h>
#include <sys/mman.h>
#include <unistd.h>

namespace {

// The system keeps 15 bytes of a thread's name.
constexpr unsigned THREAD_SYSTEM_NAME_BYTES = 16;
// Stack of a thread's signal handlers, and the least one it may keep.
constexpr size_t THREAD_ALT_STACK_BYTES = 64 * 1024;
constexpr size_t THREAD_MIN_ALT_STACK_BYTES = 16 * 1024;

struct ThreadList {
    CCritSect lock;
    TList<Platform::CThread::ListNode> threads;

    ThreadList() { threads.SetLinkOffset(offsetof(Platform::CThread::ListNode, link)); }
};
// Built before the modules' own static initialisers run.
__attribute__((init_priority(104))) ThreadList s_threadList;

// Ends ThreadSleepMessages early.
__attribute__((init_priority(104))) CEvent s_threadMessageSignal(false, true);

// Gives the calling thread a stack for its signal handlers unless it has a
// large enough one already (the sanitizers give their own). Answers the
// stack to free at the thread's end, or null.
void* ThreadAltStackEnter(bool* guaranteed) {
    stack_t current{};
    if (!sigaltstack(nullptr, &current) && !(current.ss_flags & SS_DISABLE) &&
        current.ss_size >= THREAD_MIN_ALT_STACK_BYTES) {
        *guaranteed = true;
        return nullptr;
    }
    void* memory = mmap(nullptr, THREAD_ALT_STACK_BYTES, PROT_READ | PROT_WRITE,
                        MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    *guaranteed = false;
    if (memory == MAP_FAILED)
        return nullptr;
    stack_t stack{};
    stack.ss_sp = memory;
    stack.ss_size = THREAD_ALT_STACK_BYTES;
    if (sigaltstack(&stack, nullptr)) {
        munmap(memory, THREAD_ALT_STACK_BYTES);
        return nullptr;
    }
    *guaranteed = true;
    return memory;
}

void ThreadAltStackLeave(void* memory) {
    ErrorSetStackGuarantee(false);
    if (!memory)
        return;
    stack_t stack{};
    stack.ss_flags = SS_DISABLE;
    sigaltstack(&stack, nullptr);
    munmap(memory, THREAD_ALT_STACK_BYTES);
}

// The system's name of the calling thread: the first 15 characters.
void ThreadSetSystemName(const char16_t* name) {
    char systemName[THREAD_SYSTEM_NAME_BYTES];
    StrUnicodeToUtf8(systemName, name, arrsize(systemName), arrsize(systemName) - 1);
    pthread_setname_np(pthread_self(), systemName);
}

}  // namespace

namespace Platform {

CThread::CThread(FThreadProc proc, void* argument, const char16_t* name)
    : m_proc(proc), m_argument(argument) {
    m_listNode.thread = this;
    StrCopy(m_name, name ? name : u"", arrsize(m_name));
}

CThread::~CThread() {
    if (!m_handleValid)
        return;
    // The last reference may be the thread's own, dropped at its end.
    if (pthread_equal(m_handle, pthread_self()))
        pthread_detach(m_handle);
    else
        pthread_join(m_handle, nullptr);
}

void CThread::Release() {
    ASSERT(m_refCount.count);
    if (!m_refCount.count)
        return;
    if (AtomicDecrement(&m_refCount.count))
        return;
    this->~CThread();
    MemFree(this);
}

void CThread::AddRef() {
    AtomicIncrement(&m_refCount.count);
}

uint32_t CThread::GetRefCount() const {
    return m_refCount.count;
}

void CThread::Stop() {
    AtomicSet(&m_stop, 1u);
    m_pauseSignal.Signal();
    m_endSignal.Wait();
}

void CThread::Wake() {
    m_pauseSignal.Signal();
}

uint32_t CThread::GetThreadId() const {
    return m_threadId;
}

void CThread::SetWatched() {
    AtomicSet(&m_watched, 1u);
}

void CThread::EnterWait() {
    AtomicSet(&m_awake, 0u);
}

void CThread::LeaveWait() {
    AtomicSet(&m_wakeTime, TimeGetMs());
    AtomicSet(&m_awake, 1u);
}

uint32_t CThread::WaitResult(bool signalled) const {
    if (!signalled)
        return THREAD_WAIT_TIMEOUT;
    return m_stop ? THREAD_WAIT_STOP : THREAD_WAIT_WOKEN;
}

uint32_t CThread::Wait(uint32_t ms) {
    EnterWait();
    const bool signalled = m_pauseSignal.Wait(ms);
    LeaveWait();
    return WaitResult(signalled);
}

uint32_t CThread::WaitAlertable(uint32_t ms) {
    EnterWait();
    const bool signalled = m_pauseSignal.WaitAlertable(ms, m_apcs);
    LeaveWait();
    return WaitResult(signalled);
}

bool CThread::QueueApc(FSyncApc proc, void* argument) {
    return m_apcs.Queue(proc, argument);
}

void* CThread::ThreadMain(void* self) {
    static_cast<CThread*>(self)->Run();
    return nullptr;
}

void CThread::Run() {
    m_threadId = ThreadGetCurrentId();
    ThreadSetSystemName(m_name);
    bool guaranteed = false;
    void* altStack = ThreadAltStackEnter(&guaranteed);
    ErrorSetStackGuarantee(guaranteed);
    PerfIncrement(PERF_THREADS_STARTED);
    PerfIncrement(PERF_THREADS_LIVE);
    m_startSignal.Signal();

    m_proc(this, m_argument);

    // Calls still queued run now; later ones are refused.
    m_apcs.Close();
    ThreadRunEndProcs();
    {
        CCritSectScope scope(s_threadList.lock);
        m_listNode.link.Unlink();
    }
    PerfDecrement(PERF_THREADS_LIVE);
    ThreadAltStackLeave(altStack);
    Release();  // the list's; the thread's own reference remains
    End();
}

// Nothing of the thread touches the program's memory after this. When the
// thread holds the last reference nobody can wait for its end, and it frees
// its object; otherwise it signals, and the holder whose Release is the
// last joins the thread before freeing the object.
void CThread::End() {
    if (AtomicDecrement(&m_refCount.count)) {
        m_endSignal.Signal();
        return;
    }
    this->~CThread();
    MemFree(this);
}

}  // namespace Platform

bool ThreadCreateWithStack(FThreadProc proc, void* argument, const char16_t* name,
                           unsigned stackBytes, IThread** thread) {
    if (thread)
        *thread = nullptr;
    void* memory = MEM_ALLOC(MEM_ARENA_DEFAULT, sizeof(Platform::CThread), MEM_CATEGORY_THREADING);
    Platform::CThread* object = new (memory) Platform::CThread(proc, argument, name);
    // The list's, the thread's own and, until the thread has started, ours
    // (then the caller's).
    object->m_refCount.count = 3;
    object->LeaveWait();
    {
        CCritSectScope scope(s_threadList.lock);
        s_threadList.threads.InsertTail(&object->m_listNode);
    }

    pthread_attr_t attr;
    pthread_attr_init(&attr);
    int error = stackBytes ? pthread_attr_setstacksize(&attr, stackBytes) : 0;
    object->m_handleValid = true;
    if (!error)
        error = pthread_create(&object->m_handle, &attr, Platform::CThread::ThreadMain, object);
    pthread_attr_destroy(&attr);
    if (error) {
        LogMsg(LOG_SEVERITY_ERROR, "ThreadCreate failed (%d)", error);
        ASSERT_ALWAYS("_beginthreadex");
        object->m_handleValid = false;
        {
            CCritSectScope scope(s_threadList.lock);
            object->m_listNode.link.Unlink();
        }
        object->~CThread();
        MemFree(object);
        return false;
    }

    object->m_startSignal.Wait();
    if (thread)
        *thread = object;
    else
        object->Release();
    return true;
}

namespace {

struct ThreadEndProcs {
    struct Entry {
        FThreadEndProc proc;
        void* argument;
    } entries[THREAD_END_PROCS];
    unsigned count;
};
thread_local ThreadEndProcs t_threadEndProcs;

// Runs what is left at the exit of threads that ThreadCreate did not make.
struct CThreadEndGuard {
    bool armed = false;
    ~CThreadEndGuard() { ThreadRunEndProcs(); }
};
thread_local CThreadEndGuard t_threadEndGuard;

}  // namespace

bool ThreadAtEnd(FThreadEndProc proc, void* argument) {
    ThreadEndProcs& procs = t_threadEndProcs;
    ASSERT(procs.count < THREAD_END_PROCS);
    if (procs.count >= THREAD_END_PROCS)
        return false;
    t_threadEndGuard.armed = true;
    procs.entries[procs.count++] = {proc, argument};
    return true;
}

void ThreadAtEndReady() {
    t_threadEndGuard.armed = true;
}

void ThreadRunEndProcs() {
    ThreadEndProcs& procs = t_threadEndProcs;
    while (procs.count) {
        const ThreadEndProcs::Entry entry = procs.entries[--procs.count];
        entry.proc(entry.argument);
    }
}

bool ThreadCreate(FThreadProc proc, void* argument, const char16_t* name, IThread** thread) {
    return ThreadCreateWithStack(proc, argument, name, 0, thread);
}

void ThreadSleep(uint32_t ms) {
    timespec remaining{};
    remaining.tv_sec = ms / 1000;
    remaining.tv_nsec = (ms % 1000) * 1000000;
    while (nanosleep(&remaining, &remaining) && errno == EINTR) {
    }
}

void ThreadSleepMessages(int32_t ms) {
    if (ms <= 0)
        return;
    s_threadMessageSignal.Wait(static_cast<uint32_t>(ms));
}

void ThreadWakeMessages() {
    s_threadMessageSignal.Signal();
}

namespace {

// The calling thread's id, asked of the system once: the engine's thread
// checks ask for it on every call. A forked child's only thread is another
// thread than the one that forked, so the child forgets the copied id.
thread_local uint32_t t_threadId;

void ThreadForgetIdInChild() {
    t_threadId = 0;
}

}  // namespace

uint32_t ThreadGetCurrentId() {
    if (!t_threadId) {
        static const bool s_forgetInChild = !pthread_atfork(nullptr, nullptr, ThreadForgetIdInChild);
        (void)s_forgetInChild;
        t_threadId = static_cast<uint32_t>(gettid());
    }
    return t_threadId;
}

void ThreadGetName(uint32_t threadId, unsigned chars, char16_t* dest) {
    if (!chars)
        return;
    dest[0] = 0;
    CCritSectScope scope(s_threadList.lock);
    for (Platform::CThread::ListNode* node = s_threadList.threads.Head(); node;
         node = node->link.Next()) {
        if (threadId && node->thread->GetThreadId() == threadId) {
            StrCopy(dest, node->thread->GetName(), chars);
            return;
        }
    }
}

unsigned ThreadGetListedCount() {
    CCritSectScope scope(s_threadList.lock);
    unsigned count = 0;
    for (Platform::CThread::ListNode* node = s_threadList.threads.Head(); node;
         node = node->link.Next())
        ++count;
    return count;
}

CCritSect& ThreadListGetLock() {
    return s_threadList.lock;
}

Platform::CThread* ThreadListGetFirst() {
    Platform::CThread::ListNode* node = s_threadList.threads.Head();
    return node ? node->thread : nullptr;
}
