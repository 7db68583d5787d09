/*
 * Drives the watchdog through its public calls and checks the reports it causes. Since a report
 * may end the process, the reporting tests run in death-test children: each installs a handler
 * that prints a summary and the full report, starts threads that wait or hang, and provokes a
 * report by chord, hang, request or shutdown. The parent matches the child's stderr and exit code.
 * Where the child has to outlive the report, an event tells it that the handler is done.
 */
#include "Core/Platform/Common/Watchdog.h"

#include "Core/Platform/Common/CrashReport.h"
#include "Core/Platform/Common/Sync.h"
#include "Core/Platform/Common/Thread.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <dirent.h>
#include <fstream>
#include <string>
#include <unistd.h>

namespace {

// Set once the report handler has run.
CEvent* s_watchdogTestReported = nullptr;

// Signals last, so a test woken by the event finds the summary line and the report already
// written.
uint32_t WatchdogTestHandler(const IErrorReportInfo* info) {
    fprintf(stderr, "kind=%u message=%s threads=%u\n", info->GetKind(), info->GetMessageText(),
            info->GetThreadCount());
    ErrorReportWrite(info, nullptr, 2);
    if (s_watchdogTestReported)
        s_watchdogTestReported->Signal();
    return 0;
}

uint32_t WatchdogTestWaiter(IThreadContext* context, void*) {
    context->SetWatched();
    // Spends its time inside the context's wait, so WatchdogFindHung does not take it for hung
    // however long it lives.
    while (context->Wait(SYNC_WAIT_INFINITE) != THREAD_WAIT_STOP) {
    }
    return 0;
}

// Watched, and never back in a wait.
uint32_t WatchdogTestHanger(IThreadContext* context, void*) {
    // WatchdogFindHung skips threads that are not watched, so without this call the loop below
    // would go unnoticed.
    context->SetWatched();
    for (;;)
        ThreadSleep(1000);
    return 0;
}

bool WatchdogTestAllKeysDown(uint32_t) {
    return true;
}

// The process's threads named "Watchdog".
unsigned WatchdogTestCountThreads() {
    unsigned count = 0;
    DIR* tasks = opendir("/proc/self/task");
    while (dirent* entry = readdir(tasks)) {
        std::ifstream comm(std::string("/proc/self/task/") + entry->d_name + "/comm");
        std::string name;
        std::getline(comm, name);
        count += name == "Watchdog";
    }
    closedir(tasks);
    return count;
}

// Has to run in the child before the watchdog is enabled, or a report could come before the
// handler and the event exist. The event is static because the handler uses it after this function
// returns.
void WatchdogTestStartReporting() {
    static CEvent reported(false, false);
    s_watchdogTestReported = &reported;
    ErrorSetReportHandler(WatchdogTestHandler, nullptr, ERROR_ASSERT_BEHAVIOR_RAISE,
                          ERROR_EXCEPT_BEHAVIOR_TERMINATE);
}

}  // namespace

TEST(PosixWatchdog, ModeZeroStartsNoThread) {
    // Mode 0 also leaves the started flag clear, so a later call with a mode bit can still start
    // the thread.
    ThreadWatchdogEnable(0);
    EXPECT_EQ(WatchdogTestCountThreads(), 0u);
}

TEST(PosixWatchdogDeathTest, KeyChordLogsEveryThreadAndTheProgramGoesOn) {
    // In this style the child runs the test binary afresh up to the EXPECT_EXIT, instead of going
    // on from a fork of a process that may have threads.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // With all keys down, each 20 ms tick reports again until the key state is cleared, so the
    // pattern allows further text between its parts. Both waiters are created before the watchdog
    // is enabled because the first report must already count two. The watchdog comes straight from
    // pthread_create and is not among them.
    EXPECT_EXIT(
        {
            WatchdogTestStartReporting();
            ThreadCreate(WatchdogTestWaiter, nullptr, u"WaiterOne", nullptr);
            ThreadCreate(WatchdogTestWaiter, nullptr, u"WaiterTwo", nullptr);
            ThreadWatchdogSetTimes(20, 120000, 60000);
            ThreadWatchdogSetKeyState(WatchdogTestAllKeysDown);
            ThreadWatchdogEnable(THREAD_WATCHDOG_KEY_CHORD);
            const bool reported = s_watchdogTestReported->Wait(60000);
            ThreadWatchdogSetKeyState(nullptr);
            fprintf(stderr, "reported=%d watchdogs=%u\n", reported, WatchdogTestCountThreads());
            _exit(0);
        },
        ::testing::ExitedWithCode(0),
        "kind=6 message=Logging threads threads=2\n"
        "\\*--> Crash <--\\*\r\nFatal Error: Logging threads\r\n(.|\r|\n)*"
        "\\*--> WaiterOne Thread 0x[0-9a-f]+ <--\\*\r\n\r\n\\*--> Trace <--\\*\r\nPc:(.|\r|\n)*"
        "\\*--> WaiterTwo Thread 0x[0-9a-f]+ <--\\*\r\n\r\n\\*--> Trace <--\\*\r\nPc:(.|\r|\n)*"
        "reported=1 watchdogs=1");
}

TEST(PosixWatchdogDeathTest, HungThreadIsReportedAsDeadlockAndEndsTheProcess) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // The hanger counts as hung once it has been awake for more than 200 ms, which the 20 ms ticks
    // notice soon after. The child loops for ever, so exit code 1 can only come from the report's
    // own ending. The pattern wants the deadlock mark directly before Hanger, not Waiter.
    EXPECT_EXIT(
        {
            WatchdogTestStartReporting();
            ThreadCreate(WatchdogTestWaiter, nullptr, u"Waiter", nullptr);
            ThreadCreate(WatchdogTestHanger, nullptr, u"Hanger", nullptr);
            ThreadWatchdogSetTimes(20, 200, 60000);
            ThreadWatchdogEnable(THREAD_WATCHDOG_HANG_DETECTION);
            for (;;)
                ThreadSleep(1000);
        },
        ::testing::ExitedWithCode(1),
        "kind=1 message=Deadlock threads=2\n"
        "\\*--> Crash <--\\*\r\nDeadlock\r\n(.|\r|\n)*"
        "\\*--> Waiter Thread 0x[0-9a-f]+ <--\\*\r\n(.|\r|\n)*"
        "\\*--> THIS ONE IS DEADLOCKED <--\\*\r\n\\*--> Hanger Thread 0x[0-9a-f]+ <--\\*\r\n\r\n"
        "\\*--> Trace <--\\*\r\nPc:");
}

TEST(PosixWatchdogDeathTest, RequestedReportWithoutWatchdogModeBits) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // Hang detection is enabled only to get the thread started; a signalled event leads to a
    // report whatever the mode bits. The request also cuts short the default wait of 5000 ms.
    EXPECT_EXIT(
        {
            WatchdogTestStartReporting();
            ThreadCreate(WatchdogTestWaiter, nullptr, u"Waiter", nullptr);
            ThreadWatchdogEnable(THREAD_WATCHDOG_HANG_DETECTION);
            ThreadWatchdogRequestReport();
            fprintf(stderr, "reported=%d\n", s_watchdogTestReported->Wait(60000));
            _exit(0);
        },
        ::testing::ExitedWithCode(0),
        "kind=6 message=Logging threads threads=1\n(.|\r|\n)*reported=1");
}

TEST(PosixWatchdogDeathTest, ShutdownReportsThreadsStillListed) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // No key state is set, so the chord cannot cause this report. Shutdown joins the watchdog
    // first and then reports from the calling thread, because Leftover never returns and is still
    // listed; hence no watchdog is left in the count.
    EXPECT_EXIT(
        {
            WatchdogTestStartReporting();
            ThreadWatchdogEnable(THREAD_WATCHDOG_KEY_CHORD);
            ThreadCreate(WatchdogTestHanger, nullptr, u"Leftover", nullptr);
            ThreadWatchdogShutdown();
            fprintf(stderr, "watchdogs=%u\n", WatchdogTestCountThreads());
            _exit(0);
        },
        ::testing::ExitedWithCode(0),
        "kind=6 message=Logging threads threads=1\n(.|\r|\n)*"
        "\\*--> Leftover Thread 0x[0-9a-f]+ <--\\*(.|\r|\n)*watchdogs=0");
}
