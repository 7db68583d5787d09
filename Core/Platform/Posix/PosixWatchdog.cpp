// The watchdog thread: every few seconds it looks for a hung watched thread
// and for the key chord that asks for a report of all threads.

#include "Core/Platform/Common/Watchdog.h"

#include "Core/Basics/Str.h"
#include "Core/Common/CoreTypes.h"
#include "Core/Common/Immortal.h"
#include "Core/Platform/Common/Error.h"
#include "Core/Platform/Common/Sync.h"
#include "Core/Platform/Common/Thread.h"
#include "Core/Platform/Common/Time.h"

#include <atomic>
#include <pthread.h>

namespace {

// Virtual-key codes of the chord.
constexpr uint32_t WATCHDOG_CHORD_KEYS[] = {'D', 'L', 0x12 /* Alt */, 0x10 /* Shift */,
                                            0x11 /* Ctrl */};

struct WatchdogState {
    CEvent event{false, true};
    std::atomic<uint32_t> mode{0};
    std::atomic<bool> started{false};
    std::atomic<bool> stop{false};
    pthread_t thread{};
    bool running = false;
    std::atomic<FThreadWatchdogKeyDown> keyDown{nullptr};
    std::atomic<uint32_t> waitMs{5000};
    std::atomic<uint32_t> hungMs{120000};
    std::atomic<uint32_t> quietMs{60000};
};
// Never destroyed: the thread may still wait on it while the process exits.
__attribute__((init_priority(105))) TImmortal<WatchdogState> s_watchdogState;

WatchdogState& Watchdog() {
    return s_watchdogState.Get();
}

bool WatchdogChordHeld() {
    FThreadWatchdogKeyDown keyDown = Watchdog().keyDown.load();
    if (!keyDown)
        return false;
    for (uint32_t key : WATCHDOG_CHORD_KEYS) {
        if (!keyDown(key))
            return false;
    }
    return true;
}

// The first watched thread outside its waits for longer than the hang time;
// none within the quiet time after a report began. The thread found gets a
// new wake time, so it is found again only after another hang time.
Platform::CThread* WatchdogFindHung() {
    const uint32_t now = TimeGetMs();
    if (ErrorWasReported() && static_cast<int32_t>(now - ErrorGetReportTime()) <=
                                  static_cast<int32_t>(Watchdog().quietMs.load()))
        return nullptr;
    for (Platform::CThread* thread = ThreadListGetFirst(); thread;
         thread = thread->GetNextListed()) {
        if (!thread->IsWatched() || !thread->IsAwake() ||
            static_cast<int32_t>(now - thread->GetWakeTime()) <=
                static_cast<int32_t>(Watchdog().hungMs.load()))
            continue;
        thread->SetWakeTime(now);
        return thread;
    }
    return nullptr;
}

void* WatchdogMain(void*) {
    for (;;) {
        const bool signalled = Watchdog().event.Wait(Watchdog().waitMs.load());
        if (Watchdog().stop.load())
            break;
        CCritSectScope scope(ThreadListGetLock());
        const uint32_t mode = Watchdog().mode.load();
        Platform::CThread* hung =
            mode & THREAD_WATCHDOG_HANG_DETECTION ? WatchdogFindHung() : nullptr;
        if (hung)
            ErrorReportThreads(hung);
        else if (signalled || (mode & THREAD_WATCHDOG_KEY_CHORD && WatchdogChordHeld()))
            ErrorReportThreads(nullptr);
    }
    return nullptr;
}

void WatchdogStart() {
    const int error = pthread_create(&Watchdog().thread, nullptr, WatchdogMain, nullptr);
    if (error) {
        char message[64];
        StrPrintf(message, arrsize(message), "_beginthreadex %#x", static_cast<unsigned>(error));
        ErrorFatal(ERROR_KIND_FATAL, message, __FILE__, __LINE__, nullptr);
        return;
    }
    pthread_setname_np(Watchdog().thread, "Watchdog");
    Watchdog().running = true;
}

}  // namespace

void ThreadWatchdogEnable(uint32_t mode) {
    Watchdog().mode.fetch_or(mode);
    if (mode && !Watchdog().started.exchange(true))
        WatchdogStart();
}

void ThreadWatchdogShutdown() {
    if (Watchdog().running) {
        Watchdog().stop.store(true);
        Watchdog().event.Signal();
        pthread_join(Watchdog().thread, nullptr);
        Watchdog().running = false;
    }
    CCritSectScope scope(ThreadListGetLock());
    if (ThreadListGetFirst())
        ErrorReportThreads(nullptr);
}

void ThreadWatchdogRequestReport() {
    Watchdog().event.Signal();
}

void ThreadWatchdogSetKeyState(FThreadWatchdogKeyDown keyDown) {
    Watchdog().keyDown.store(keyDown);
}

void ThreadWatchdogSetTimes(uint32_t waitMs, uint32_t hungMs, uint32_t quietMs) {
    Watchdog().waitMs.store(waitMs);
    Watchdog().hungMs.store(hungMs);
    Watchdog().quietMs.store(quietMs);
}
