#pragma once
// Watchdog: a thread that looks at the registered threads every few
// seconds. On request (a key chord held down, or ThreadWatchdogRequestReport)
// it reports all of them and the program goes on; with hang detection, a
// watched thread that has not returned to one of its waits for two minutes
// is reported as "Deadlock" and the process ends.

#include <cstdint>

namespace Platform {
class CThread;
}

// Mode bits.
enum : uint32_t {
    THREAD_WATCHDOG_KEY_CHORD = 1,  // Ctrl, Alt, Shift, D and L held together
    THREAD_WATCHDOG_HANG_DETECTION = 2,
};

// ORs the mode in; a non-zero mode starts the watchdog once per process.
void ThreadWatchdogEnable(uint32_t mode);
// Platform shut-down: stops the watchdog and waits for it; then, when
// threads are still listed, reports them.
void ThreadWatchdogShutdown();
// Wakes the watchdog now for a report of all threads.
void ThreadWatchdogRequestReport();

// Answers whether a key (virtual-key code) is held down now; published by
// the input layer. Until then the chord is never held.
using FThreadWatchdogKeyDown = bool (*)(uint32_t virtualKey);
void ThreadWatchdogSetKeyState(FThreadWatchdogKeyDown keyDown);

// Tests: the wait between looks, the time after which a watched thread
// counts as hung and the quiet time after any report (defaults 5,000,
// 120,000 and 60,000 ms).
void ThreadWatchdogSetTimes(uint32_t waitMs, uint32_t hungMs, uint32_t quietMs);

// Suspends every listed thread, captures its registers, resumes them all and
// hands the snapshot to the report handler: "Deadlock" naming `hung` (then
// the process ends with exit code 1), or "Logging threads" when hung is
// null. The caller holds the thread-list lock.
void ErrorReportThreads(Platform::CThread* hung);
