#pragma once
// The log: the one entry for the program's text messages. Lines are formatted,
// errors go to the error reporter's hook, reports to the report hook, and
// every line to up to five callbacks. The log writes no file itself.

#include <cstdarg>
#include <cstdint>

enum LogSeverity : int {
    LOG_SEVERITY_DEBUG,
    LOG_SEVERITY_PERF,
    LOG_SEVERITY_ERROR,
    LOG_SEVERITY_FATAL,
    LOG_SEVERITY_REPORT,
    LOG_NUM_LOGTYPES
};

using FLogCallback = void (*)(LogSeverity severity, const char16_t* text);

// A narrow message is formatted into at most 1,023 characters and widened,
// dropping bytes of 0x80 and above; a wide one into at most 1,023 characters.
void LogMsg(LogSeverity severity, const char* format, ...);
void LogMsg(LogSeverity severity, const char16_t* format, ...);
void LogMsgV(LogSeverity severity, const char* format, va_list args);
void LogMsgV(LogSeverity severity, const char16_t* format, va_list args);

// Delivered only when the same text from the same file and line has not
// passed within the last ten seconds. The file is compared by address.
void LogMsgThrottled(LogSeverity severity, const char* file, int line, const char* format, ...);
void LogMsgThrottled(LogSeverity severity, const char* file, int line, const char16_t* format, ...);
void LogMsgThrottledV(LogSeverity severity, const char* file, int line, const char* format,
                      va_list args);
void LogMsgThrottledV(LogSeverity severity, const char* file, int line, const char16_t* format,
                      va_list args);

// Up to five callbacks; a sixth is ignored. A callback must stay callable
// until it has been removed and no delivery is in progress.
void LogAddCallback(FLogCallback callback);
void LogRemoveCallback(FLogCallback callback);
// A callback for programs: writes each line to standard error as
// "<severity>: <text>".
void LogToStderr(LogSeverity severity, const char16_t* text);

// The report hook receives every "Report" line; by default the last ten are
// kept and delivered again as errors at process exit.
void LogSetReportHook(FLogCallback hook);
// Restores the default when hook is the current one.
void LogClearReportHook(FLogCallback hook);

// The last-ten-lines hook for crash reports: while installed (by the
// start-up, removed by the shut-down) it keeps the newest LOG_LINES_KEPT
// lines of every severity, each cut to LOG_LINES_CHARS - 1 characters.
enum : unsigned {
    LOG_LINES_KEPT = 10,
    LOG_LINES_CHARS = 4096,
};
void LogLinesHookInstall();
void LogLinesHookRemove();
// The index-th newest kept line (0 the newest); empty when there is none.
// Read without the lock: a crash cannot wait for it.
const char16_t* LogLinesGet(unsigned index);

// Formats into at most 255 characters and raises a "Fatal" error; the text
// does not reach the callbacks.
[[noreturn]] void LogFatal(const char* file, int line, const char* format, ...);

const char* LogGetSeverityName(LogSeverity severity);

// Exit step of the default report hook, also run by tests: delivers the kept
// reports again as errors, oldest first, asserts "Reporting Errors" when
// there were any, and empties the history.
void LogReportHistoryDeliver();

// Test support: the millisecond clock of the throttle; null restores the tick.
using FLogClock = uint32_t (*)();
void LogSetThrottleClock(FLogClock clock);
