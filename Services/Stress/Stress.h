#pragma once
// A background self-test of processor and memory. The game view gives it a
// few milliseconds a frame; it runs a fixed mix of integer and floating-point
// work over 4 MiB and compares every pass with its expected result. A
// mismatch means that the machine computed wrongly: the view then shuts its
// graphics down and calls StressFail. All calls come from one thread.

#include <cstdint>

enum : unsigned {
    STRESS_APP_NAME_CHARS = 256,  // with the terminator
};

// Crash reports of a run with the test enabled show this bit in their
// "Flags:" line.
inline constexpr uint32_t STRESS_REPORT_FLAG = 0x1;

// Keeps the name (at most 255 characters; initially "The application");
// when enabled, ORs STRESS_REPORT_FLAG into the crash-report flags.
void StressSetup(const char* name, bool enabled);

// Sets up the test on the first call, then runs as many steps as fit in
// the budget by their measured average cost. True while no mismatch has
// been seen; after one, false at once.
bool StressRun(uint32_t budgetMs);

// Tells the user (the support page, unless the name is empty, and a message
// box captioned with the name), marks the memory system's fatal error so
// that no leak report follows, and ends the process with exit code 1.
[[noreturn]] void StressFail();

// Shows the failure text; the game installs its message box here. Null
// restores the default, which logs the text as an error.
using FStressShowMessage = void (*)(const char* caption, const char* text);
void StressSetMessageProc(FStressShowMessage proc);
