// The client executable. The memory system and the error reporter are set up
// by the first static initialisers; main hands the arguments to the
// parameters and runs the client's entry.

#include "Core/Basics/Str.h"
#include "Core/Common/CoreTypes.h"
#include "Core/Platform/Common/Log.h"
#include "Game/Main/Main.h"
#include "Game/Param/Param.h"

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

int main(int argc, char** argv) {
    LogAddCallback(MainLogToStderr);
    ParamSetProcessArgs(argc, argv);
    const int result = ClientWinMain();
    LogRemoveCallback(MainLogToStderr);
    return result;
}
