/*
 * Sends one line naming logPath to the program's log and touches no file itself.
 */
#include "Game/Seams/Diag.h"

#include "Core/Platform/Common/Log.h"

void DiagRun(const char16_t* logPath) {
    LogMsg(LOG_SEVERITY_PERF, "Network diagnostics not available; %S not written", logPath);
}
