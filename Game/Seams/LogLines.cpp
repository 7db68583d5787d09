/*
 * Keeps the latest log lines in a ring: the callback copies each into the next slot under a lock,
 * and LogLinesGet counts back from there.
 */
#include "Game/Seams/LogLines.h"

#include "Core/Basics/Str.h"
#include "Core/Platform/Common/Log.h"
#include "Core/Platform/Common/Sync.h"

namespace {

CCritSect s_logLinesLock;
char16_t s_logLines[LOG_LINES_KEPT][LOG_LINES_CHARS];
unsigned s_logLinesNext;

void LogLinesKeep(LogSeverity, const char16_t* text) {
    s_logLinesLock.Enter();
    StrCopy(s_logLines[s_logLinesNext], text, LOG_LINES_CHARS);
    s_logLinesNext = (s_logLinesNext + 1) % LOG_LINES_KEPT;
    s_logLinesLock.Leave();
}

}  // namespace

void LogLinesHookInstall() {
    LogAddCallback(LogLinesKeep);
}

void LogLinesHookRemove() {
    LogRemoveCallback(LogLinesKeep);
}

const char16_t* LogLinesGet(unsigned index) {
    if (index >= LOG_LINES_KEPT)
        return u"";
    // s_logLinesNext is the slot to be overwritten next, so the newest line lies one before it:
    // with 3, index 0 gives 12 % 10 = 2. Adding LOG_LINES_KEPT keeps the unsigned sum from
    // wrapping below 0.
    return s_logLines[(s_logLinesNext + LOG_LINES_KEPT - 1 - index) % LOG_LINES_KEPT];
}
