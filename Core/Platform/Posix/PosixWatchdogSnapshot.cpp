// Thread snapshots: each listed thread gets a real-time signal whose handler
// saves the thread's registers and waits, async-signal-safe, until the
// snapshot resumes all threads.

#include "Core/Platform/Common/Watchdog.h"

#include "Core/Platform/Common/Error.h"
#include "Core/Platform/Common/Thread.h"

#include <atomic>
#include <cerrno>
#include <climits>
#include <cstring>
#include <linux/futex.h>
#include <signal.h>
#include <sys/mman.h>
#include <sys/syscall.h>
#include <unistd.h>

namespace {

// How long a thread may take to answer the snapshot signal.
constexpr long WATCHDOG_CAPTURE_NS = 1000L * 1000 * 1000;

// A function rather than a constant, because glibc works out SIGRTMIN at run time.
int WatchdogSnapshotSignal() {
    return SIGRTMIN + 4;
}

// What the signal handlers of a running snapshot read.
struct WatchdogSnapshotState {
    // Set to 1 only after the plain fields below are filled, so a handler that loads 1 also sees
    // the arrays and the count.
    std::atomic<int> active{0};
    std::atomic<int> resume{0};  // bumped to let the handlers return
    const uint32_t* ids = nullptr;
    ucontext_t* contexts = nullptr;
    std::atomic<int>* captured = nullptr;
    unsigned count = 0;
};
WatchdogSnapshotState s_watchdogSnapshot;
std::atomic<bool> s_watchdogSnapshotInstalled{false};

// The kernel sleeps only if the word still equals value, so a wake between the caller's load and
// this call is not lost. A null limit sets no time bound. The wait can also end early, for example
// on a signal, so callers test their word again in a loop.
void WatchdogFutexWait(std::atomic<int>* word, int value, const timespec* limit) {
    syscall(SYS_futex, reinterpret_cast<int*>(word), FUTEX_WAIT_PRIVATE, value, limit, nullptr, 0);
}

void WatchdogFutexWake(std::atomic<int>* word) {
    syscall(SYS_futex, reinterpret_cast<int*>(word), FUTEX_WAKE_PRIVATE, INT_MAX, nullptr, nullptr,
            0);
}

void WatchdogSnapshotHandler(int, siginfo_t*, void* raw) {
    // The handler interrupts its thread anywhere, perhaps between a failed call and the read of
    // errno, and the futex calls below may overwrite it.
    const int savedErrno = errno;
    // The generation first: a snapshot ends by clearing active, then
    // bumping the generation.
    const int generation = s_watchdogSnapshot.resume.load();
    const uint32_t self = static_cast<uint32_t>(gettid());
    for (unsigned i = 0; s_watchdogSnapshot.active.load() && i < s_watchdogSnapshot.count; ++i) {
        if (s_watchdogSnapshot.ids[i] != self)
            continue;
        ucontext_t* context = &s_watchdogSnapshot.contexts[i];
        memcpy(static_cast<void*>(context), raw, sizeof(*context));
        // The floating-point state stays in the signal frame.
        context->uc_mcontext.fpregs = nullptr;
        // Stored after the copy, so whoever loads 1 finds the whole context in place.
        s_watchdogSnapshot.captured[i].store(1);
        WatchdogFutexWake(&s_watchdogSnapshot.captured[i]);
        // If generation was read as 4 and the snapshot has since moved resume to 5, the test fails
        // at once and the thread goes on without sleeping.
        while (s_watchdogSnapshot.resume.load() == generation)
            WatchdogFutexWait(&s_watchdogSnapshot.resume, generation, nullptr);
        break;
    }
    errno = savedErrno;
}

void WatchdogSnapshotInstall() {
    // Has to come before the first tgkill: the default action of a real-time signal ends the
    // process.
    if (s_watchdogSnapshotInstalled.exchange(true))
        return;
    struct sigaction action {};
    action.sa_sigaction = WatchdogSnapshotHandler;
    // SA_RESTART lets restartable system calls of the stopped threads carry on instead of failing
    // with EINTR.
    action.sa_flags = SA_SIGINFO | SA_RESTART;
    sigemptyset(&action.sa_mask);
    sigaction(WatchdogSnapshotSignal(), &action, nullptr);
}

// Stops one thread in the snapshot handler; its context stays zero when it
// does not answer in time.
void WatchdogCapture(unsigned index) {
    const uint32_t id = s_watchdogSnapshot.ids[index];
    std::atomic<int>& captured = s_watchdogSnapshot.captured[index];
    // The reporting thread may be listed itself. Sending itself the signal would park it in the
    // handler, waiting for a resume that only it can give, so it records its own registers
    // directly.
    if (id == static_cast<uint32_t>(gettid())) {
        getcontext(&s_watchdogSnapshot.contexts[index]);
        return;
    }
    // The send fails if, for example, the thread has already ended; its context then stays zero
    // and the snapshot moves on to the next index.
    if (syscall(SYS_tgkill, getpid(), id, WatchdogSnapshotSignal()))
        return;
    timespec limit{0, WATCHDOG_CAPTURE_NS};
    while (!captured.load()) {
        WatchdogFutexWait(&captured, 0, &limit);
        if (!captured.load() && errno == ETIMEDOUT)
            return;
    }
}

void WatchdogResumeAll() {
    // Clearing active has to come before the bump. A handler that reads the new generation then
    // finds active at 0 and never parks; the other way round it could park on a generation that
    // nothing bumps until the next snapshot.
    s_watchdogSnapshot.active.store(0);
    s_watchdogSnapshot.resume.fetch_add(1);
    WatchdogFutexWake(&s_watchdogSnapshot.resume);
}

// The snapshot's arrays, in one block from virtual memory.
struct WatchdogSnapshotArrays {
    uint32_t* ids;
    ucontext_t* contexts;
    const char16_t** names;
    std::atomic<int>* captured;
    // Kept because munmap needs the mapped length again.
    size_t bytes;
    void* block;
};

// Lays the arrays out by falling alignment, so none needs padding. With count 3 on a 64-bit
// system, names starts after three contexts, captured 24 bytes later and ids another 12 bytes on.
// Anonymous pages start zeroed, which gives captured its initial 0 and unanswered threads their
// zero context.
bool WatchdogAllocArrays(unsigned count, WatchdogSnapshotArrays* arrays) {
    const size_t bytes = count * (sizeof(ucontext_t) + sizeof(const char16_t*) +
                                  sizeof(std::atomic<int>) + sizeof(uint32_t));
    // mmap rejects a length of zero, so an empty list still maps one byte.
    arrays->bytes = bytes ? bytes : 1;
    arrays->block =
        mmap(nullptr, arrays->bytes, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (arrays->block == MAP_FAILED)
        return false;
    char* cursor = static_cast<char*>(arrays->block);
    arrays->contexts = reinterpret_cast<ucontext_t*>(cursor);
    cursor += count * sizeof(ucontext_t);
    arrays->names = reinterpret_cast<const char16_t**>(cursor);
    cursor += count * sizeof(const char16_t*);
    arrays->captured = reinterpret_cast<std::atomic<int>*>(cursor);
    cursor += count * sizeof(std::atomic<int>);
    arrays->ids = reinterpret_cast<uint32_t*>(cursor);
    return true;
}

unsigned WatchdogCountListed() {
    unsigned count = 0;
    for (Platform::CThread* thread = ThreadListGetFirst(); thread; thread = thread->GetNextListed())
        ++count;
    return count;
}

}  // namespace

// The list is walked twice, to count and to fill, so it must not change in between; the watchdog
// thread and ThreadWatchdogShutdown hold the list lock around this call. With a hung thread the
// call does not return.
void ErrorReportThreads(Platform::CThread* hung) {
    WatchdogSnapshotInstall();
    WatchdogSnapshotArrays arrays{};
    unsigned count = WatchdogCountListed();
    // Without arrays the report still goes out, with no threads and null array pointers.
    if (!WatchdogAllocArrays(count, &arrays))
        count = 0;

    // Stays -1 when no hung thread was given or when the arrays could not be mapped.
    int32_t hungIndex = -1;
    unsigned index = 0;
    for (Platform::CThread* thread = ThreadListGetFirst(); thread && index < count;
         thread = thread->GetNextListed(), ++index) {
        if (thread == hung)
            hungIndex = static_cast<int32_t>(index);
        arrays.ids[index] = thread->GetThreadId();
        arrays.names[index] = thread->GetName();
    }
    s_watchdogSnapshot.ids = arrays.ids;
    s_watchdogSnapshot.contexts = arrays.contexts;
    s_watchdogSnapshot.captured = arrays.captured;
    s_watchdogSnapshot.count = count;
    s_watchdogSnapshot.active.store(1);
    for (unsigned i = 0; i < count; ++i)
        WatchdogCapture(i);
    // The threads run again before the report handler is called, since a stopped thread may hold a
    // lock, such as the heap's, that the handler needs.
    WatchdogResumeAll();

    siginfo_t record{};
    record.si_signo = WatchdogSnapshotSignal();
    record.si_code = SI_TKILL;
    // The exception context is the hung thread's, or the first listed thread's if there is none:
    // hungIndex 1 shows contexts[1], -1 shows contexts[0]. With count 0 the pointer is null.
    const unsigned shown = hungIndex >= 0 ? static_cast<unsigned>(hungIndex) : 0;
    ErrorExceptionPointers pointers{&record, count ? &arrays.contexts[shown] : nullptr};
    Platform::CErrorReportInfo info;
    info.m_kind = hung ? ERROR_KIND_DEADLOCK : ERROR_KIND_LOGGING_THREADS;
    info.m_message = hung ? "Deadlock" : "Logging threads";
    info.m_file = __FILE__;
    info.m_line = __LINE__;
    info.m_threadCount = count;
    info.m_threadIds = arrays.ids;
    info.m_contexts = arrays.contexts;
    info.m_threadNames = arrays.names;
    info.m_exceptionPointers = &pointers;
    info.m_deadlockedIndex = hungIndex;
    ErrorCallReportHandler(&info);

    if (arrays.block != MAP_FAILED && arrays.block)
        munmap(arrays.block, arrays.bytes);
    // _exit skips exit handlers and static destructors, which could block on something the hung
    // thread holds.
    if (hung)
        _exit(1);
}
