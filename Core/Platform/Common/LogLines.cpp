// The last-ten-lines hook: a log callback that keeps the newest lines in a
// ring for crash reports.

#include "Core/Platform/Common/Log.h"

#include "Core/Basics/Str.h"
#include "Core/Platform/Common/Sync.h"

namespace {

CCritSect s_logLinesLock;
// The last unit of each line is never written but with the terminator, so a
// line read while it is replaced still ends inside its buffer.
char16_t s_logLines[LOG_LINES_KEPT][LOG_LINES_CHARS];
unsigned s_logLinesNext;

void LogLinesKeep(LogSeverity, const char16_t* text) {
    CCritSectScope hold(s_logLinesLock);
    StrCopy(s_logLines[s_logLinesNext], text, LOG_LINES_CHARS);
    s_logLinesNext = (s_logLinesNext + 1) % LOG_LINES_KEPT;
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
    return s_logLines[(s_logLinesNext + LOG_LINES_KEPT - 1 - index) % LOG_LINES_KEPT];
}
