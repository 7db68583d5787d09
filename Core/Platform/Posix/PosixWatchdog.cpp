// The watchdog thread: every few seconds it looks for a hung watched thread
// and for the key chord that asks for a report of all threads.

#include "Core/Platform/Common/Watchdog.h"

#include "Core/Basics/Str.h"
#include "Core/Common/CoreTypes.h"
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
__attribute__((init_priority(105))) WatchdogState s_watchdog;

bool WatchdogChordHeld() {
    FThreadWatchdogKeyDown keyDown = s_watchdog.keyDown.load();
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
                                  static_cast<int32_t>(s_watchdog.quietMs.load()))
        return nullptr;
    for (Platform::CThread* thread = ThreadListGetFirst(); thread;
         thread = thread->GetNextListed()) {
        if (!thread->IsWatched() || !thread->IsAwake() ||
            static_cast<int32_t>(now - thread->GetWakeTime()) <=
                static_cast<int32_t>(s_watchdog.hungMs.load()))
            continue;
        thread->SetWakeTime(now);
        return thread;
    }
    return nullptr;
}

void* WatchdogMain(void*) {
    for (;;) {
        const bool signalled = s_watchdog.event.Wait(s_watchdog.waitMs.load());
        if (s_watchdog.stop.load())
            break;
        CCritSectScope scope(ThreadListGetLock());
        const uint32_t mode = s_watchdog.mode.load();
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
    const int error = pthread_create(&s_watchdog.thread, nullptr, WatchdogMain, nullptr);
    if (error) {
        char message[64];
        StrPrintf(message, arrsize(message), "_beginthreadex %#x", static_cast<unsigned>(error));
        ErrorFatal(ERROR_KIND_FATAL, message, __FILE__, __LINE__, nullptr);
        return;
    }
    pthread_setname_np(s_watchdog.thread, "Watchdog");
    s_watchdog.running = true;
}

}  // namespace

void ThreadWatchdogEnable(uint32_t mode) {
    s_watchdog.mode.fetch_or(mode);
    if (mode && !s_watchdog.started.exchange(true))
        WatchdogStart();
}

void ThreadWatchdogShutdown() {
    if (s_watchdog.running) {
        s_watchdog.stop.store(true);
        s_watchdog.event.Signal();
        pthread_join(s_watchdog.thread, nullptr);
        s_watchdog.running = false;
    }
    CCritSectScope scope(ThreadListGetLock());
    if (ThreadListGetFirst())
        ErrorReportThreads(nullptr);
}

void ThreadWatchdogRequestReport() {
    s_watchdog.event.Signal();
}

void ThreadWatchdogSetKeyState(FThreadWatchdogKeyDown keyDown) {
    s_watchdog.keyDown.store(keyDown);
}

void ThreadWatchdogSetTimes(uint32_t waitMs, uint32_t hungMs, uint32_t quietMs) {
    s_watchdog.waitMs.store(waitMs);
    s_watchdog.hungMs.store(hungMs);
    s_watchdog.quietMs.store(quietMs);
}
