// The client executable. The memory system and the error reporter are set up
// by the first static initialisers; start-up proper comes with the client
// shell.

#include "Core/Basics/Str.h"
#include "Core/Common/Build.h"
#include "Core/Common/CoreTypes.h"
#include "Core/Platform/Common/Log.h"

#include <unistd.h>

namespace {

// Writes each log line to standard error as "<severity>: <text>".
void MainLogToStderr(LogSeverity severity, const char16_t* text) {
    char line[4096];
    unsigned used = StrPrintf(line, arrsize(line) - 1, "%s: %S", LogGetSeverityName(severity), text);
    line[used++] = '\n';
    (void)!write(STDERR_FILENO, line, used);
}

}  // namespace

int main() {
    LogAddCallback(MainLogToStderr);
    LogMsg(LOG_SEVERITY_PERF, "Build %u", BuildGetId());
    LogRemoveCallback(MainLogToStderr);
    return 0;
}
