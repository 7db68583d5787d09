// The error reporter: assertions, fatal errors and signals of faulting code
// are described in one report-information object and handed to the report
// handler; the configured behaviour decides what follows.

#include "Core/Basics/Str.h"
#include "Core/Common/Assert.h"
#include "Core/Common/CoreTypes.h"
#include "Core/Platform/Common/Env.h"
#include "Core/Platform/Common/Error.h"
#include "Core/Platform/Common/Mem.h"
#include "Core/Platform/Common/Thread.h"
#include "Core/Platform/Common/Time.h"

#include <atomic>
#include <fcntl.h>
#include <pthread.h>
#include <signal.h>
#include <unistd.h>

namespace {

// Indexed by the ERROR_KIND_ values, so the order of the names must follow that enumeration.
// ErrorGetKindName does the range check.
const char* const s_errorKindNames[ERROR_KINDS] = {
    "Assertion", "Deadlock",      "Exception",       "Fatal",
    "Mem Leak",  "Out of Memory", "Logging Threads", "Handle Leak",
};

// Stands in for a missing log hook, so that ErrorLogHookCall can call the stored pointer without a
// null test.
void ErrorLogHookNone(const char16_t*) {}

std::atomic<FErrorAssertRecorder> s_errorAssertRecorder{nullptr};
std::atomic<FErrorEndHook> s_errorEndHook{nullptr};
// Holds the default handler until ErrorSetReportHandler replaces it. ErrorDispatch also compares
// against that default to decide whether the end hook runs.
std::atomic<FErrorReportHandler> s_errorHandler{PlatformDefaultErrorReportHandler};
std::atomic<FErrorLogHook> s_errorLogHook{ErrorLogHookNone};
std::atomic<unsigned> s_errorAssertBehavior{ERROR_ASSERT_BEHAVIOR_TERMINATE};
std::atomic<unsigned> s_errorExceptBehavior{ERROR_EXCEPT_BEHAVIOR_TERMINATE};
std::atomic<bool> s_errorReported{false};
std::atomic<uint32_t> s_errorReportTime{0};
std::atomic<bool> s_errorInstalled{false};
// Thread id of the running out-of-memory report; 0 when there is none.
std::atomic<uint32_t> s_errorOutOfMemoryThread{0};
// Whether this thread's signal handlers run on a stack of their own.
thread_local bool t_errorStackGuarantee = false;
// Passed along by ErrorUnhandledExceptionFilter and ErrorFilterReport; being thread-local, it
// covers only failures on the thread that set it.
thread_local FErrorCustomReportProc t_errorThreadReportProc = nullptr;

// A handle leak is reported at shut-down.
struct ErrorHandleLeakRecord {
    std::atomic<bool> stored;
    unsigned line;
    char message[32];
    char file[64];
    char description[128];
};
ErrorHandleLeakRecord s_errorHandleLeak;

// The signals of faulting code, and their handlers before ours.
const int s_errorSignals[] = {SIGSEGV, SIGBUS, SIGFPE, SIGILL};
// Parallel to s_errorSignals: entry i is the action that signal i had before
// ErrorInstallSignalHandlers. ErrorPassOn relies on the shared index.
struct sigaction s_errorPreviousActions[arrsize(s_errorSignals)];

// Stack for the installing thread's signal handlers.
enum : unsigned { ERROR_ALT_STACK_BYTES = 64 * 1024, ERROR_MIN_ALT_STACK_BYTES = 16 * 1024 };
// One buffer for one thread. Two threads handling signals on it at once would overwrite each
// other's frames; ErrorInstall hands it out a single time.
alignas(16) char s_errorAltStack[ERROR_ALT_STACK_BYTES];

// A fault this close to the stack pointer is taken for a stack overflow.
const uintptr_t ERROR_STACK_OVERFLOW_REACH = 64 * 1024;

// Kernel thread ids are never 0, which lets s_errorOutOfMemoryThread use 0 for "no reporter".
uint32_t ErrorCurrentThreadId() {
    return static_cast<uint32_t>(gettid());
}

// Built in the entry points themselves, so that the return address and the
// frame are those of the failing call.
ErrorCallLocation ErrorMakeCallLocation(void* returnAddress, void* frame) {
    // The frame starts with two saved words: the caller's frame pointer, then the return address.
    // Skipping both gives the caller's stack position, so a frame at 0x1000 yields 0x1010, and
    // word 0 yields the caller's frame.
    const uintptr_t* frameWords = static_cast<const uintptr_t*>(frame);
#if defined(__x86_64__)
    // Length of a direct near call. A return address of 0x401005 becomes 0x401000, the call
    // instruction itself.
    const uintptr_t callBytes = 5;
#else
    const uintptr_t callBytes = 4;
#endif
    return {reinterpret_cast<uintptr_t>(returnAddress) - callBytes,
            reinterpret_cast<uintptr_t>(frameWords + 2), frameWords[0]};
}

// Reads the stack pointer of the interrupted code. The handler's own would be useless for
// ErrorIsStackOverflow, since the handler may run on the alternate stack.
uintptr_t ErrorContextStackPointer(const ucontext_t* context) {
#if defined(__x86_64__)
    return static_cast<uintptr_t>(context->uc_mcontext.gregs[REG_RSP]);
#elif defined(__aarch64__)
    return static_cast<uintptr_t>(context->uc_mcontext.sp);
#else
#error "stack pointer of a signal context is not known for this processor"
#endif
}

// Runs the handler on a fresh thread, for a thread whose own stack is spent.
void* ErrorHandlerThread(void* info) {
    const uint32_t answer = ErrorCallReportHandler(static_cast<const IErrorReportInfo*>(info));
    return reinterpret_cast<void*>(static_cast<uintptr_t>(answer));
}

// The report object lives on the failing thread's stack; the join keeps that frame alive until the
// handler has finished with it. If no thread can be made, the handler runs here after all. The
// answer is reduced to 1 or 0.
uint32_t ErrorCallHandlerOnFreshThread(const IErrorReportInfo* info) {
    pthread_t thread;
    if (pthread_create(&thread, nullptr, ErrorHandlerThread, const_cast<IErrorReportInfo*>(info)))
        return ErrorCallReportHandler(info);
    void* answer = nullptr;
    pthread_join(thread, &answer);
    return answer ? 1 : 0;
}

// Calls the handler once, on a fresh thread when the failing thread's stack
// is spent.
uint32_t ErrorReport(const Platform::CErrorReportInfo& info, bool onFreshThread) {
    return onFreshThread ? ErrorCallHandlerOnFreshThread(&info) : ErrorCallReportHandler(&info);
}

// Reports an assertion or fatal error on the failing thread, then ends the
// process or passes the failure on (a debugger stops at the trap; continuing
// returns to the caller).
void ErrorDispatch(unsigned kind, const char* message, const char* file, unsigned line,
                   const char* description, const ErrorCallLocation* callLocation) {
    // No signal has occurred on this path, so the registers are captured here and a breakpoint
    // signal is made up. Handlers thus find the same exception pointers as for a real fault.
    ucontext_t context;
    getcontext(&context);
    siginfo_t breakInfo{};
    breakInfo.si_signo = SIGTRAP;
    breakInfo.si_code = TRAP_BRKPT;
    // Null for the handle leak that ErrorShutdown reports, which has no failing call to point at.
    breakInfo.si_addr = callLocation ? reinterpret_cast<void*>(callLocation->instruction) : nullptr;
    ErrorExceptionPointers pointers{&breakInfo, &context};
    const uint32_t threadId = ErrorCurrentThreadId();
    char16_t threadNameText[THREAD_NAME_CHARS];
    ThreadGetName(threadId, arrsize(threadNameText), threadNameText);
    const char16_t* const threadName = threadNameText;

    Platform::CErrorReportInfo info;
    info.m_kind = kind;
    info.m_message = message;
    info.m_file = file;
    info.m_line = line;
    info.m_description = description;
    info.m_threadCount = 1;
    info.m_threadIds = &threadId;
    info.m_contexts = &context;
    info.m_threadNames = &threadName;
    info.m_exceptionPointers = &pointers;
    info.m_callLocation = callLocation;

    const uint32_t answer = ErrorReport(info, false);
    // A zero answer ends the process, unless the behaviour is BREAK. A nonzero answer, or BREAK,
    // reaches the trap below.
    if (!answer && s_errorAssertBehavior.load() != ERROR_ASSERT_BEHAVIOR_BREAK) {
        // A program that registered a handler of its own has reported.
        const FErrorEndHook hook = s_errorEndHook.load();
        if (hook && s_errorHandler.load() == PlatformDefaultErrorReportHandler)
            hook(&info);
        // Leaves at once, without exit handlers or static destructors, which could run into the
        // state that just failed.
        _exit(1);
    }
    raise(SIGTRAP);
}

// A second out-of-memory failure while one is being reported ends the
// process; from another thread only after the first had time to finish.
void ErrorEnterOutOfMemory() {
    const uint32_t self = ErrorCurrentThreadId();
    uint32_t reporter = 0;
    // On failure the exchange writes the current owner into `reporter`, which the test below
    // needs. The same id means that the report itself ran out of memory, so waiting would be
    // pointless.
    if (s_errorOutOfMemoryThread.compare_exchange_strong(reporter, self))
        return;
    if (reporter != self)
        sleep(10);
    _exit(1);
}

void ErrorStoreHandleLeak(const char* message, const char* file, unsigned line,
                          const char* description) {
    s_errorHandleLeak.line = line;
    StrCopy(s_errorHandleLeak.message, message ? message : "", arrsize(s_errorHandleLeak.message));
    StrCopy(s_errorHandleLeak.file, file ? file : "", arrsize(s_errorHandleLeak.file));
    StrCopy(s_errorHandleLeak.description, description ? description : "",
            arrsize(s_errorHandleLeak.description));
    // Stored last: a reader that sees true also sees the complete texts. There is one record, so a
    // later leak replaces an earlier one that is still unreported.
    s_errorHandleLeak.stored.store(true);
}

// Exception analysis for every signal that reaches a program filter.
int ErrorAnalyzeException(ErrorExceptionPointers* pointers, FErrorCustomReportProc proc) {
    if (!pointers || !pointers->info)
        return ERROR_FILTER_CONTINUE_SEARCH;
    // A breakpoint compiled into the program: the system has already
    // stepped over it.
    if (pointers->info->si_signo == SIGTRAP)
        return ERROR_FILTER_CONTINUE_EXECUTION;

    const uint32_t threadId = ErrorCurrentThreadId();
    // Left empty here, whereas ErrorDispatch looks the name up.
    const char16_t* const threadName = u"";
    Platform::CErrorReportInfo info;
    info.m_kind = ERROR_KIND_EXCEPTION;
    info.m_message = s_errorKindNames[ERROR_KIND_EXCEPTION];
    info.m_file = __FILE__;
    info.m_line = __LINE__;
    info.m_threadCount = 1;
    info.m_threadIds = &threadId;
    info.m_contexts = pointers->context;
    info.m_threadNames = &threadName;
    info.m_exceptionPointers = pointers;
    info.m_customReportProc = proc;

    // A thread with its own signal stack still has room to run the handler after an overflow. Only
    // an overflow without that guarantee needs the fresh thread.
    const bool onFreshThread = ErrorIsStackOverflow(pointers) && !t_errorStackGuarantee;
    const uint32_t answer = ErrorReport(info, onFreshThread);
    // The handler has run in either case; this only chooses what follows. PASS_ON or a nonzero
    // answer leaves the signal to others, and otherwise the caller is told to handle it.
    if (s_errorExceptBehavior.load() == ERROR_EXCEPT_BEHAVIOR_PASS_ON || answer)
        return ERROR_FILTER_CONTINUE_SEARCH;
    return ERROR_FILTER_EXECUTE_HANDLER;
}

// Hands a signal on to the handler that was installed before ours, or to the
// system's default action once this handler returns.
void ErrorPassOn(const ErrorExceptionPointers* pointers) {
    const int signal = pointers->info->si_signo;
    for (unsigned i = 0; i < arrsize(s_errorSignals); ++i) {
        if (s_errorSignals[i] != signal)
            continue;
        const struct sigaction& previous = s_errorPreviousActions[i];
        // The two handler members may share storage, so SA_SIGINFO must decide which of them is
        // valid.
        if ((previous.sa_flags & SA_SIGINFO) && previous.sa_sigaction) {
            previous.sa_sigaction(signal, pointers->info, pointers->context);
            return;
        }
        // SIG_DFL and SIG_IGN are markers, not functions to call. Both lead to the default action
        // below.
        if (previous.sa_handler != SIG_DFL && previous.sa_handler != SIG_IGN) {
            previous.sa_handler(signal);
            return;
        }
        break;
    }
    struct sigaction defaultAction {};
    defaultAction.sa_handler = SIG_DFL;
    sigaction(signal, &defaultAction, nullptr);
    // Within ErrorSignalHandler this signal is blocked, because SA_NODEFER is not set. The raised
    // signal therefore stays pending and takes its default action when the handler returns.
    raise(signal);
}

void ErrorSignalHandler(int, siginfo_t* info, void* context) {
    ErrorExceptionPointers pointers{info, static_cast<ucontext_t*>(context)};
    ErrorUnhandledExceptionFilter(&pointers);
}

// Gives the calling thread a stack for its signal handlers unless it has a
// large enough one already.
bool ErrorSetUpAltStack() {
    stack_t current{};
    // A null first argument only queries. An existing stack is kept if it is enabled and holds at
    // least 16 KiB; otherwise the 64 KiB static buffer is installed.
    if (!sigaltstack(nullptr, &current) && !(current.ss_flags & SS_DISABLE) &&
        current.ss_size >= ERROR_MIN_ALT_STACK_BYTES)
        return true;
    stack_t stack{};
    stack.ss_sp = s_errorAltStack;
    stack.ss_size = sizeof(s_errorAltStack);
    return !sigaltstack(&stack, nullptr);
}

void ErrorInstallSignalHandlers() {
    struct sigaction action {};
    action.sa_sigaction = ErrorSignalHandler;
    // SA_ONSTACK moves the handler to the alternate stack. Without it a stack overflow would leave
    // no room to deliver the signal.
    action.sa_flags = SA_SIGINFO | SA_ONSTACK;
    sigemptyset(&action.sa_mask);
    for (unsigned i = 0; i < arrsize(s_errorSignals); ++i)
        sigaction(s_errorSignals[i], &action, &s_errorPreviousActions[i]);
}

// The first static initialiser of the program.
struct ErrorInstaller {
    ErrorInstaller() { ErrorInstall(); }
};
// 101 is the earliest priority open to programs, as those up to 100 are reserved. The atomics
// above are constant-initialised, so they already hold their values when this constructor runs.
__attribute__((init_priority(101))) ErrorInstaller s_errorInstaller;

}  // namespace

namespace Platform {

// Never answers null: a bad index, a missing array or a missing entry all give an empty string.
const char16_t* CErrorReportInfo::GetThreadName(unsigned index) const {
    if (index >= m_threadCount || !m_threadNames || !m_threadNames[index])
        return u"";
    return m_threadNames[index];
}

bool CErrorReportInfo::IsDeadlockedThread(unsigned index) const {
    // A negative index means no deadlocked thread. It is tested before the cast, which would turn
    // -1 into 4294967295.
    return m_deadlockedIndex >= 0 && index == static_cast<unsigned>(m_deadlockedIndex);
}

uint32_t CErrorReportInfo::GetThreadId(unsigned index) const {
    return index < m_threadCount && m_threadIds ? m_threadIds[index] : 0;
}

const ucontext_t* CErrorReportInfo::GetThreadContextRecord(unsigned index) const {
    return index < m_threadCount && m_contexts ? &m_contexts[index] : nullptr;
}

}  // namespace Platform

const char* ErrorGetKindName(unsigned kind) {
    return kind < ERROR_KINDS ? s_errorKindNames[kind] : "";
}

void ErrorSetAssertRecorder(FErrorAssertRecorder recorder) {
    s_errorAssertRecorder.store(recorder);
}

void ErrorSetEndHook(FErrorEndHook hook) {
    s_errorEndHook.store(hook);
}

// Must not be inlined: the return address and frame at level 0 would then belong to the enclosing
// function, not to the failing call.
__attribute__((noinline)) void ErrorAssert(const char* expression, const char* file,
                                           unsigned line) {
    if (!file)
        file = __FILE__;
    // With a recorder set, the assertion is only recorded and the caller continues; no report is
    // made and the process does not end.
    if (FErrorAssertRecorder recorder = s_errorAssertRecorder.load()) {
        recorder(expression, file, line);
        return;
    }
    const ErrorCallLocation callLocation =
        ErrorMakeCallLocation(__builtin_return_address(0), __builtin_frame_address(0));
    ErrorDispatch(ERROR_KIND_ASSERTION, expression, file, line, nullptr, &callLocation);
}

__attribute__((noinline)) void ErrorFatal(unsigned kind, const char* message, const char* file,
                                          unsigned line, const char* description) {
    // A leak does not stop the program: it is kept for ErrorShutdown and control returns to the
    // caller.
    if (kind == ERROR_KIND_HANDLE_LEAK) {
        ErrorStoreHandleLeak(message, file, line, description);
        return;
    }
    // Claims the report before any other work, so that a nested out-of-memory failure ends the
    // process instead of recursing.
    if (kind == ERROR_KIND_OUT_OF_MEMORY)
        ErrorEnterOutOfMemory();
    const ErrorCallLocation callLocation =
        ErrorMakeCallLocation(__builtin_return_address(0), __builtin_frame_address(0));
    ErrorDispatch(kind, message, file ? file : __FILE__, line, description, &callLocation);
}

void ErrorSetReportHandler(FErrorReportHandler handler, FErrorLogHook logHook,
                           unsigned assertBehavior, unsigned exceptBehavior) {
    // A handler is expected to be set only while the default is in place. Passing null keeps the
    // default, so a later call still meets this condition.
    ASSERT(s_errorHandler == PlatformDefaultErrorReportHandler);
    ASSERT(assertBehavior < ERROR_ASSERT_BEHAVIORS);
    ASSERT(exceptBehavior < ERROR_EXCEPT_BEHAVIORS);
    s_errorHandler.store(handler ? handler : PlatformDefaultErrorReportHandler);
    s_errorLogHook.store(logHook ? logHook : ErrorLogHookNone);
    s_errorAssertBehavior.store(assertBehavior);
    s_errorExceptBehavior.store(exceptBehavior);
}

void ErrorLogHookCall(const char16_t* text) {
    s_errorLogHook.load()(text);
}

void ErrorSetStackGuarantee(bool flag) {
    t_errorStackGuarantee = flag;
}

void ErrorInstall() {
    // The exchange lets one caller through, so a second call cannot record our own handler as the
    // previous one, which would make ErrorPassOn call itself in a loop.
    if (s_errorInstalled.exchange(true))
        return;
    // The signal stack is set up before the handlers that ask for it, and its success is
    // remembered for this thread only.
    ErrorSetStackGuarantee(ErrorSetUpAltStack());
    ErrorInstallSignalHandlers();
    WinErrorHandlerInstall();
    // Loads the time zone now, so that the crash path does not allocate.
    TimeFileTimeToLocal(TimeGetFileTime());
}

void ErrorShutdown() {
    // Clearing the flag while testing it reports a stored leak at most once. ErrorDispatch may end
    // the process here.
    if (s_errorHandleLeak.stored.exchange(false))
        ErrorDispatch(ERROR_KIND_HANDLE_LEAK, s_errorHandleLeak.message, s_errorHandleLeak.file,
                      s_errorHandleLeak.line, s_errorHandleLeak.description, nullptr);
}

// Turns the analysis into action: EXECUTE_HANDLER ends the process, CONTINUE_SEARCH passes the
// signal on, and CONTINUE_EXECUTION simply returns. Passing on needs the signal number, hence the
// repeated null tests.
int ErrorUnhandledExceptionFilter(ErrorExceptionPointers* pointers) {
    const int result = ErrorAnalyzeException(pointers, t_errorThreadReportProc);
    if (result == ERROR_FILTER_EXECUTE_HANDLER)
        _exit(1);
    if (result == ERROR_FILTER_CONTINUE_SEARCH && pointers && pointers->info)
        ErrorPassOn(pointers);
    return result;
}

int ErrorFilterIsReportable(ErrorExceptionPointers* pointers, FErrorCustomReportProc) {
    return pointers && pointers->info && pointers->info->si_signo == SIGTRAP ? 0 : 1;
}

int ErrorFilterReport(ErrorExceptionPointers* pointers) {
    return ErrorAnalyzeException(pointers, t_errorThreadReportProc);
}

void ErrorSetThreadReportProc(FErrorCustomReportProc proc) {
    t_errorThreadReportProc = proc;
}

bool ErrorFilterReportWithProc(ErrorExceptionPointers* pointers, FErrorCustomReportProc proc) {
    // True only when the report handler answered 0 and the behaviour is not PASS_ON. Breakpoints
    // and null pointers give false.
    return ErrorAnalyzeException(pointers, proc) == ERROR_FILTER_EXECUTE_HANDLER;
}

uint32_t ErrorGetReportTime() {
    return s_errorReportTime.load();
}

bool ErrorWasReported() {
    return s_errorReported.load();
}

uint32_t ErrorCallReportHandler(const IErrorReportInfo* info) {
    // The time is taken before the handler runs, the reported flag set after it returns. While a
    // handler is still at work, ErrorWasReported can therefore still answer false.
    s_errorReportTime.store(TimeGetMs());
    const uint32_t answer = s_errorHandler.load()(info);
    s_errorReported.store(true);
    MemSetFatalFlag();
    return answer;
}

bool ErrorIsStackOverflow(const ErrorExceptionPointers* pointers) {
    // Only a fault raised by the system carries a fault address.
    if (!pointers || !pointers->info || pointers->info->si_signo != SIGSEGV ||
        pointers->info->si_code <= 0 || !pointers->context)
        return false;
    const uintptr_t fault = reinterpret_cast<uintptr_t>(pointers->info->si_addr);
    const uintptr_t stack = ErrorContextStackPointer(pointers->context);
    // Subtracts the smaller from the larger, as the unsigned difference would otherwise wrap. With
    // the stack at 0x70000000 and a fault at 0x6FFFF000 the distance is 4096, within reach;
    // exactly 65536 is not.
    const uintptr_t distance = fault > stack ? fault - stack : stack - fault;
    return distance < ERROR_STACK_OVERFLOW_REACH;
}

void ErrorGetUserDataFilePath(char* dest, unsigned bytes, const char* name) {
    char16_t folder[ENV_MAX_PATH];
    PlatformGetUserDataPath(arrsize(folder), folder);
    StrUnicodeToUtf8(dest, folder, bytes, arrsize(folder));
    StrCat(dest, "/", bytes);
    StrCat(dest, name, bytes);
}

void ErrorGetExeName(char* dest, unsigned bytes) {
    char16_t path[ENV_MAX_PATH];
    EnvGetExePath(arrsize(path), path);
    const char16_t* slash = StrChrR(path, u'/');
    // Keeps what follows the last slash: "/opt/app/game" gives "game". A path without a slash is
    // used whole.
    StrUnicodeToUtf8(dest, slash ? slash + 1 : path, bytes, arrsize(path));
}

uint32_t PlatformDefaultErrorReportHandler(const IErrorReportInfo* info) {
    // One UTF-16 unit takes at most 3 bytes in UTF-8. The extra 16 cover the slash, the
    // 12-character file name and the terminator.
    char path[ENV_MAX_PATH * 3 + 16];
    ErrorGetUserDataFilePath(path, arrsize(path), "Corvanth.log");
    // Appends, so earlier reports survive, and a newly created file is readable by its owner only.
    // If it cannot be opened the report is dropped, with the same answer 0.
    const int file = open(path, O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0600);
    if (file < 0)
        return 0;
    char app[ENV_MAX_PATH * 3];
    ErrorGetExeName(app, arrsize(app));
    TimeDate when;
    TimeFileTimeToDate(&when, TimeFileTimeToLocal(TimeGetFileTime()));
    const char* description = info->GetDescription();
    char text[1024];
    const unsigned length = StrPrintf(
        text, arrsize(text),
        "App: %s\r\nFatal error (%u): %s\r\nWhen: %d/%d/%d %02d:%02d:%02d\r\n"
        "File: %s(%u)\r\n%s\r\n",
        app, info->GetKind(), info->GetMessageText(), static_cast<int>(when.month),
        static_cast<int>(when.day), static_cast<int>(when.year), static_cast<int>(when.hour),
        static_cast<int>(when.minute), static_cast<int>(when.second), info->GetFile(),
        info->GetLine(), description ? description : "");
    // A failed write changes nothing: the answer stays 0, and the configured behaviour decides
    // what follows.
    [[maybe_unused]] const ssize_t written = write(file, text, length);
    close(file);
    return 0;
}
