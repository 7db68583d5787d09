// The log: formats each message, passes errors to the error reporter's hook
// and reports to the report hook, and delivers every line to the callbacks.

#include "Core/Platform/Common/Log.h"

#include "Core/Basics/Str.h"
#include "Core/Basics/String.h"
#include "Core/Collections/List.h"
#include "Core/Common/Assert.h"
#include "Core/Common/CoreTypes.h"
#include "Core/Platform/Common/Error.h"
#include "Core/Platform/Common/Mem.h"
#include "Core/Platform/Common/Sync.h"
#include "Core/Platform/Common/Time.h"

#include <atomic>
#include <cstddef>
#include <new>
#include <unistd.h>

namespace {

enum : unsigned {
    LOG_MAX_CALLBACKS   = 5,
    // Counts characters with the terminator, so a formatted message holds at most 1023.
    LOG_TEXT_CHARS      = 1024,
    LOG_FATAL_CHARS     = 256,
    LOG_REPORT_HISTORY  = 10,
    LOG_THROTTLE_MS     = 10000,
};

// Indexed by severity, so the order must match the LogSeverity values.
const char* const s_logTypes[] = {"Debug", "Perf", "Error", "Fatal", "Report"};

// One throttled message; its terminated text follows the node in the same
// block.
struct LogThrottleNode {
    TLink<LogThrottleNode> link;
    // Kept and compared as a pointer, not as text. It must stay valid and be the same pointer for
    // each call from one place, as a __FILE__ literal is.
    const char* file;
    int line;
    uint32_t time;

    // The text starts right behind the node. The node's size is a multiple of its alignment, which
    // is stricter than that of char16_t, so the text is aligned too.
    char16_t* Text() { return reinterpret_cast<char16_t*>(this + 1); }
};

// Unlinks the node (its link's destructor) and frees it.
void LogThrottleFree(LogThrottleNode* node) {
    node->~LogThrottleNode();
    MemFree(node);
}

// Declared ahead because LogState installs it as the initial report hook.
void LogReportHistoryAdd(LogSeverity severity, const char16_t* text);

// Callbacks, the report hook and the throttle list, changed under the lock;
// delivery reads the table and the hook without it.
struct LogState {
    CCritSect lock;
    std::atomic<FLogCallback> callbacks[LOG_MAX_CALLBACKS]{};
    std::atomic<FLogCallback> reportHook{LogReportHistoryAdd};
    std::atomic<FLogClock> throttleClock{nullptr};
    TList<LogThrottleNode> throttle;

    // The list finds the link inside a node by this offset, so it must be set before the first
    // insertion.
    LogState() { throttle.SetLinkOffset(offsetof(LogThrottleNode, link)); }
    ~LogState() {
        // Freeing a node unlinks it, which moves Head on to the next one and ends the loop.
        while (LogThrottleNode* node = throttle.Head())
            LogThrottleFree(node);
    }
};

// The last ten "Report" lines, as a ring.
struct LogReportHistory {
    CCritSect lock;
    unsigned next = 0;
    TString<char16_t> texts[LOG_REPORT_HISTORY];

    ~LogReportHistory() { LogReportHistoryDeliver(); }
};

// Set up before any other module logs, torn down after them.
__attribute__((init_priority(103))) LogState s_logState;
// Defined after s_logState with the same priority, so it is destroyed first. Its destructor
// delivers the remaining lines and still needs the callback table in s_logState.
__attribute__((init_priority(103))) LogReportHistory s_logReportHistory;

void LogReportHistoryAdd(LogSeverity, const char16_t* text) {
    CCritSectScope hold(s_logReportHistory.lock);
    s_logReportHistory.texts[s_logReportHistory.next].Set(text);
    // Once ten lines are stored, next points at the oldest one, which the following report
    // overwrites.
    s_logReportHistory.next = (s_logReportHistory.next + 1) % LOG_REPORT_HISTORY;
}

void LogDeliver(LogSeverity severity, const char16_t* text) {
    if (severity == LOG_SEVERITY_ERROR)
        ErrorLogHookCall(text);
    else if (severity == LOG_SEVERITY_REPORT)
        s_logState.reportHook.load()(severity, text);
    for (const std::atomic<FLogCallback>& entry : s_logState.callbacks) {
        // Loads each slot once and calls that copy, so a callback removed by another thread
        // between the test and the call cannot turn into a null call.
        if (FLogCallback callback = entry.load())
            callback(severity, text);
    }
}

// The result repeats the asserted conditions, so a message with bad arguments is dropped even when
// execution goes on after the assert. Taking const void* lets both character types share the
// check.
bool LogCheckArguments(LogSeverity severity, const void* format) {
    ASSERT(format);
    ASSERT(severity >= 0 && severity < LOG_NUM_LOGTYPES);
    return format && severity >= 0 && severity < LOG_NUM_LOGTYPES;
}

// Formats a message into text; false when the arguments are unusable.
bool LogFormat(char16_t (&text)[LOG_TEXT_CHARS], LogSeverity severity, const char* format,
               va_list args) {
    if (!LogCheckArguments(severity, format))
        return false;
    // A narrow format is expanded in chars first and widened afterwards; both buffers have the
    // same length, so the widening needs no more room.
    char narrow[LOG_TEXT_CHARS];
    StrPrintfV(narrow, arrsize(narrow), format, args);
    StrAsciiToUnicode(text, narrow, arrsize(text));
    return true;
}

bool LogFormat(char16_t (&text)[LOG_TEXT_CHARS], LogSeverity severity, const char16_t* format,
               va_list args) {
    if (!LogCheckArguments(severity, format))
        return false;
    StrPrintfV(text, arrsize(text), format, args);
    return true;
}

uint32_t LogThrottleNow() {
    FLogClock clock = s_logState.throttleClock.load();
    return clock ? clock() : TimeGetMs();
}

// True when the text has not passed from this file and line within the
// last ten seconds; then it is remembered.
bool LogThrottlePass(const char* file, int line, const char16_t* text) {
    // The lock covers the clock reading as well as the insertion, so nodes are appended in the
    // order of their times and the oldest stays at the head.
    CCritSectScope hold(s_logState.lock);
    TList<LogThrottleNode>& throttle = s_logState.throttle;
    const uint32_t now = LogThrottleNow();
    while (LogThrottleNode* oldest = throttle.Head()) {
        // The unsigned difference survives the wrap of the millisecond counter: from 0xFFFFF000 to
        // 0x1000 it is 8192, so that node is kept. The first node young enough ends the loop, as
        // those behind it are younger still.
        if (now - oldest->time < LOG_THROTTLE_MS)
            break;
        LogThrottleFree(oldest);
    }
    for (LogThrottleNode* node = throttle.Head(); node; node = throttle.Next(node)) {
        // A repeat does not renew the node's time. A message that passed at 0 is held back at 9999
        // and passes again at 10000, however often it was tried in between.
        if (node->file == file && node->line == line && !StrCmp(node->Text(), text))
            return false;
    }
    // Includes the terminator: "disk" needs 5 characters, so 10 bytes are added to the size of the
    // node.
    const unsigned chars = StrLen(text) + 1;
    void* block =
        MemAllocDefaultAlign(MEM_ARENA_DEFAULT, sizeof(LogThrottleNode) + chars * sizeof(char16_t),
                             false, __FILE__, __LINE__, MEM_CATEGORY_STRING, 0);
    auto* node = new (block) LogThrottleNode;
    node->file = file;
    node->line = line;
    node->time = now;
    StrCopy(node->Text(), text, chars);
    throttle.InsertTail(node);
    return true;
}

template <typename C>
void LogMsgVAny(LogSeverity severity, const C* format, va_list args) {
    // The text lives on this stack frame, so a callback that wants to keep it must copy it.
    char16_t text[LOG_TEXT_CHARS];
    if (LogFormat(text, severity, format, args))
        LogDeliver(severity, text);
}

template <typename C>
void LogMsgThrottledVAny(LogSeverity severity, const char* file, int line, const C* format,
                         va_list args) {
    char16_t text[LOG_TEXT_CHARS];
    // Formatting comes first because the throttle compares the finished text: "x=1" and "x=2" from
    // one line of code are separate messages. Unusable arguments are rejected before anything is
    // remembered.
    if (LogFormat(text, severity, format, args) && LogThrottlePass(file, line, text))
        LogDeliver(severity, text);
}

}  // namespace

void LogMsg(LogSeverity severity, const char* format, ...) {
    va_list args;
    va_start(args, format);
    // The variadic forms only collect their arguments. The character type of the format selects
    // the template instance, and with it the LogFormat overload.
    LogMsgVAny(severity, format, args);
    va_end(args);
}

void LogMsg(LogSeverity severity, const char16_t* format, ...) {
    va_list args;
    va_start(args, format);
    LogMsgVAny(severity, format, args);
    va_end(args);
}

void LogMsgV(LogSeverity severity, const char* format, va_list args) {
    // The va_list belongs to the caller, who must call va_end and must not read further arguments
    // from it after this returns.
    LogMsgVAny(severity, format, args);
}

void LogMsgV(LogSeverity severity, const char16_t* format, va_list args) {
    LogMsgVAny(severity, format, args);
}

void LogMsgThrottled(LogSeverity severity, const char* file, int line, const char* format, ...) {
    va_list args;
    va_start(args, format);
    // The file pointer may be kept in a throttle node after the call, so it must not point to a
    // temporary buffer.
    LogMsgThrottledVAny(severity, file, line, format, args);
    va_end(args);
}

void LogMsgThrottled(LogSeverity severity, const char* file, int line, const char16_t* format,
                     ...) {
    va_list args;
    va_start(args, format);
    LogMsgThrottledVAny(severity, file, line, format, args);
    va_end(args);
}

void LogMsgThrottledV(LogSeverity severity, const char* file, int line, const char* format,
                      va_list args) {
    LogMsgThrottledVAny(severity, file, line, format, args);
}

void LogMsgThrottledV(LogSeverity severity, const char* file, int line, const char16_t* format,
                      va_list args) {
    LogMsgThrottledVAny(severity, file, line, format, args);
}

void LogAddCallback(FLogCallback callback) {
    ASSERT(callback);
    if (!callback)
        return;
    CCritSectScope hold(s_logState.lock);
    // Takes the first free slot. A callback added twice fills two slots and receives each line
    // twice; with all five taken, the function returns without adding it.
    for (std::atomic<FLogCallback>& entry : s_logState.callbacks) {
        if (!entry.load()) {
            entry.store(callback);
            return;
        }
    }
}

void LogRemoveCallback(FLogCallback callback) {
    CCritSectScope hold(s_logState.lock);
    for (std::atomic<FLogCallback>& entry : s_logState.callbacks) {
        // Clears one slot at most, so a callback added twice needs two removals. Delivery takes no
        // lock, so a line already on its way may still reach the callback after this returns.
        if (entry.load() == callback) {
            entry.store(nullptr);
            return;
        }
    }
}

void LogSetReportHook(FLogCallback hook) {
    CCritSectScope hold(s_logState.lock);
    // Null restores the default. The hook is therefore never null, and LogDeliver calls it without
    // a test.
    s_logState.reportHook.store(hook ? hook : LogReportHistoryAdd);
}

void LogClearReportHook(FLogCallback hook) {
    CCritSectScope hold(s_logState.lock);
    // Restores the default only if the caller's hook is still installed, so a module shutting down
    // does not remove one set after its own. The lock keeps the test and the store together.
    if (s_logState.reportHook.load() == hook)
        s_logState.reportHook.store(LogReportHistoryAdd);
}

void LogFatal(const char* file, int line, const char* format, ...) {
    ASSERT(format);
    // Starts empty so that ErrorFatal still gets a valid string when the format is null.
    char text[LOG_FATAL_CHARS] = "";
    if (format) {
        va_list args;
        va_start(args, format);
        StrPrintfV(text, arrsize(text), format, args);
        va_end(args);
    }
    // If this returns, the process ends with _exit, which runs no static destructors, so the
    // report history's destructor does not deliver its lines.
    ErrorFatal(ERROR_KIND_FATAL, text, file, static_cast<unsigned>(line), nullptr);
    // Only a debugger can let the failure go on; the caller cannot.
    _exit(1);
}

const char* LogGetSeverityName(LogSeverity severity) {
    const bool valid = severity >= 0 && severity < static_cast<int>(arrsize(s_logTypes));
    ASSERTMSG(valid, "severity < static_cast<int>(arrsize(s_types))");
    // An unknown severity gives an empty string instead of null, so LogToStderr can format the
    // result as it is.
    return valid ? s_logTypes[severity] : "";
}

void LogReportHistoryDeliver() {
    bool delivered = false;
    {
        CCritSectScope hold(s_logReportHistory.lock);
        for (unsigned i = 0; i < LOG_REPORT_HISTORY; ++i) {
            // Starting at next visits the lines from oldest to newest. After 12 reports next is 2:
            // slots 2 to 9 hold reports 3 to 10, then slots 0 and 1 hold 11 and 12. In a ring not
            // yet full, the unused slots are empty and skipped.
            TString<char16_t>& text =
                s_logReportHistory.texts[(s_logReportHistory.next + i) % LOG_REPORT_HISTORY];
            if (!text.Length())
                continue;
            // Sent as errors, so they reach the error reporter's hook; as reports they would go to
            // the report hook, which by default stores them here again.
            LogDeliver(LOG_SEVERITY_ERROR, text.Str());
            // Emptying the slot keeps a later call, such as the one from the destructor, from
            // delivering the line twice.
            text.Free();
            delivered = true;
        }
        s_logReportHistory.next = 0;
    }
    // Raised after the scope above has released the history lock, and only if at least one line
    // was delivered.
    if (delivered)
        ASSERT_ALWAYS("Reporting Errors");
}

void LogSetThrottleClock(FLogClock clock) {
    s_logState.throttleClock.store(clock);
}

void LogToStderr(LogSeverity severity, const char16_t* text) {
    char line[4096];
    // The size passed is one less than the buffer, which leaves room for the newline.
    unsigned used = StrPrintf(line, arrsize(line) - 1, "%s: %S", LogGetSeverityName(severity), text);
    // The newline takes the terminator's place, as write goes by the length. Text and newline
    // leave in a single call.
    line[used++] = '\n';
    (void)!write(STDERR_FILENO, line, used);
}
