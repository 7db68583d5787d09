#pragma once
// Error reporter: assertions, fatal errors and operating-system exceptions
// all end in one report handler.

#include <cstdint>
#include <signal.h>
#include <ucontext.h>

// Test support: while a recorder is set, a failed assertion is handed to it
// and the asserting call then goes on, as after a debugger continued it.
// Null restores normal reporting.
using FErrorAssertRecorder = void (*)(const char* expression, const char* file, unsigned line);
void ErrorSetAssertRecorder(FErrorAssertRecorder recorder);

class IErrorReportInfo;
// Test support: a hook that sees an assertion's or fatal error's report
// after the default report handler, once the process is to end (exit code
// 1), just before it ends; a test program names the running test there. A
// program that registered a report handler of its own reports for itself:
// the hook stays silent. Null for none.
using FErrorEndHook = void (*)(const IErrorReportInfo* info);
void ErrorSetEndHook(FErrorEndHook hook);

// Error kinds, in the order of their report names.
enum ErrorKind : unsigned {
    ERROR_KIND_ASSERTION,
    ERROR_KIND_DEADLOCK,
    ERROR_KIND_EXCEPTION,
    ERROR_KIND_FATAL,
    ERROR_KIND_MEM_LEAK,
    ERROR_KIND_OUT_OF_MEMORY,
    ERROR_KIND_LOGGING_THREADS,
    ERROR_KIND_HANDLE_LEAK,
    ERROR_KINDS
};

// Report name of a kind ("Assertion" ... "Handle Leak"); empty when out of range.
const char* ErrorGetKindName(unsigned kind);

// What follows a failed assertion or fatal error once it is reported.
enum : unsigned {
    ERROR_ASSERT_BEHAVIOR_TERMINATE,  // end the process with exit code 1
    ERROR_ASSERT_BEHAVIOR_BREAK,      // pass the failure to a debugger or the system
    ERROR_ASSERT_BEHAVIOR_RAISE,      // as 0 here; the program registers this one
    ERROR_ASSERT_BEHAVIORS
};

// What follows a reported exception.
enum : unsigned {
    ERROR_EXCEPT_BEHAVIOR_TERMINATE,  // the filter handles it: the process ends
    ERROR_EXCEPT_BEHAVIOR_PASS_ON,    // the filter passes it on
    ERROR_EXCEPT_BEHAVIORS
};

// Answers of the exception filters.
enum : int {
    ERROR_FILTER_CONTINUE_EXECUTION = -1,
    ERROR_FILTER_CONTINUE_SEARCH    = 0,
    ERROR_FILTER_EXECUTE_HANDLER    = 1,
};

// An operating-system exception: the signal's information and the
// interrupted thread's context.
struct ErrorExceptionPointers {
    siginfo_t* info;
    ucontext_t* context;
};

// Where the failing code called into the reporter.
struct ErrorCallLocation {
    uintptr_t instruction;  // the call instruction (return address minus 5)
    uintptr_t stack;        // stack pointer at the call
    uintptr_t frame;        // frame pointer of the calling function
};

class IErrorCustomReport;
// Writes extra text into a crash report.
using FErrorCustomReportProc = void (*)(IErrorCustomReport* report);

// Everything a report handler learns about one failure.
class IErrorReportInfo {
public:
    virtual unsigned GetKind() const = 0;
    virtual const char* GetMessageText() const = 0;
    virtual const char* GetFile() const = 0;
    virtual unsigned GetLine() const = 0;
    virtual const char* GetDescription() const = 0;
    virtual const ErrorExceptionPointers* GetExceptionPointers() const = 0;
    virtual const ErrorCallLocation* GetCallLocation() const = 0;
    virtual unsigned GetThreadCount() const = 0;
    virtual const char16_t* GetThreadName(unsigned index) const = 0;
    virtual bool IsDeadlockedThread(unsigned index) const = 0;
    virtual uint32_t GetThreadId(unsigned index) const = 0;
    virtual const ucontext_t* GetThreadContextRecord(unsigned index) const = 0;
    virtual FErrorCustomReportProc GetCustomReportProc() const = 0;

protected:
    ~IErrorReportInfo() = default;
};

namespace Platform {

// Plain report information. It never owns the arrays it points to: whoever
// builds it keeps them alive until the handler returns.
class CErrorReportInfo final : public IErrorReportInfo {
public:
    unsigned GetKind() const override { return m_kind; }
    const char* GetMessageText() const override { return m_message; }
    const char* GetFile() const override { return m_file; }
    unsigned GetLine() const override { return m_line; }
    const char* GetDescription() const override { return m_description; }
    const ErrorExceptionPointers* GetExceptionPointers() const override {
        return m_exceptionPointers;
    }
    const ErrorCallLocation* GetCallLocation() const override { return m_callLocation; }
    unsigned GetThreadCount() const override { return m_threadCount; }
    const char16_t* GetThreadName(unsigned index) const override;
    bool IsDeadlockedThread(unsigned index) const override;
    uint32_t GetThreadId(unsigned index) const override;
    const ucontext_t* GetThreadContextRecord(unsigned index) const override;
    FErrorCustomReportProc GetCustomReportProc() const override { return m_customReportProc; }

    unsigned m_kind = 0;
    const char* m_message = nullptr;
    const char* m_file = nullptr;
    unsigned m_line = 0;
    const char* m_description = nullptr;
    unsigned m_threadCount = 0;
    const uint32_t* m_threadIds = nullptr;
    const ucontext_t* m_contexts = nullptr;
    const char16_t* const* m_threadNames = nullptr;
    const ErrorExceptionPointers* m_exceptionPointers = nullptr;
    const ErrorCallLocation* m_callLocation = nullptr;
    FErrorCustomReportProc m_customReportProc = nullptr;
    int32_t m_deadlockedIndex = -1;
};

}  // namespace Platform

// The report handler answers 0 to end the process, non-zero to pass the
// failure on.
using FErrorReportHandler = uint32_t (*)(const IErrorReportInfo* info);
// Receives every log line of severity "Error".
using FErrorLogHook = void (*)(const char16_t* text);

// Reports an error of any kind; returns only when the configured behaviour
// lets the program go on (and at once for a deferred handle leak).
void ErrorFatal(unsigned kind, const char* message, const char* file, unsigned line,
                const char* description);

// Registers the report handler, the log hook and the two behaviours; may be
// called once. A null handler or hook stands for the default.
void ErrorSetReportHandler(FErrorReportHandler handler, FErrorLogHook logHook,
                           unsigned assertBehavior, unsigned exceptBehavior);

// Forwards one "Error" log line to the registered log hook.
void ErrorLogHookCall(const char16_t* text);

// Whether the calling thread's crash handling runs on a stack of its own;
// set by every thread start.
void ErrorSetStackGuarantee(bool flag);

// Run from the first static initialiser, and at platform shut-down.
void ErrorInstall();
void ErrorShutdown();

// The process's top-level handler of operating-system exceptions: ends the
// process with exit code 1 when the report says so, else hands the signal to
// the handler installed before this one (or to the system's default).
int ErrorUnhandledExceptionFilter(ErrorExceptionPointers* pointers);

// For the program's own exception filters around thread bodies and event
// dispatch. IsReportable answers 0 for a breakpoint (the system has already
// stepped over it), else 1. Report answers one of the filter answers: a
// breakpoint continues without a report; anything else is reported, then
// handled (the process is to end) or passed on. ReportWithProc answers true
// when the process is to end.
int ErrorFilterIsReportable(ErrorExceptionPointers* pointers, FErrorCustomReportProc proc);
int ErrorFilterReport(ErrorExceptionPointers* pointers);
bool ErrorFilterReportWithProc(ErrorExceptionPointers* pointers, FErrorCustomReportProc proc);

// The custom report procedure of the calling thread: the fatal signals that
// reach the process's handlers on this thread are reported with it, as if
// the thread body ran under a filter with that procedure. Null for none.
// The procedure runs in the signal handler: it may only read memory and
// write into the report.
void ErrorSetThreadReportProc(FErrorCustomReportProc proc);

// Appends a short record to "Corvanth.log" in the user data folder; answers 0.
uint32_t PlatformDefaultErrorReportHandler(const IErrorReportInfo* info);

// Installs the run-time library hooks (abort).
void WinErrorHandlerInstall();

// Millisecond tick of the last report; the watchdog reads it.
uint32_t ErrorGetReportTime();
// Set by the first report and kept for the rest of the run.
bool ErrorWasReported();

// Stamps the report time, calls the registered report handler on the
// calling thread and marks the run as one that reported an error; answers
// the handler's answer.
uint32_t ErrorCallReportHandler(const IErrorReportInfo* info);

// Whether a fault is taken for a stack overflow: a fault of the system close
// to the faulting thread's stack pointer.
bool ErrorIsStackOverflow(const ErrorExceptionPointers* pointers);

// The executable's file name, without its folder (UTF-8).
void ErrorGetExeName(char* dest, unsigned bytes);
// Path of a file in the user data folder (UTF-8).
void ErrorGetUserDataFilePath(char* dest, unsigned bytes, const char* name);
