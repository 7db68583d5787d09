// The crash handler: report to the crash log, dump, then the crash reporter
// process. Everything here runs in a signal handler, so it only uses the
// report's own memory, the stack and system calls.

#include "Core/Basics/Str.h"
#include "Core/Common/CoreTypes.h"
#include "Core/Platform/Common/CrashHandler.h"
#include "Core/Platform/Common/CrashReport.h"
#include "Core/Platform/Common/Env.h"
#include "Core/Platform/Posix/PosixCrashHandler.h"

#include <atomic>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

// Takes a failure from its error report through the crash log and the dump to a separate reporter
// process. ErrorCrashHandlerInstall registers ErrorCrashHandler for failures and
// ErrorLogRingAppend for log lines, which gather in a fixed buffer that is handed to the next
// report. Build, flags, dialog texts and reporter path sit in atomics, so the handler reads them
// without a lock. The reporter gets its input through the report file and a command line with a
// fixed argument order.
extern char** environ;

namespace {

// The position of a text matters: ErrorGetDialogText indexes this table, and the reporter gets the
// texts as arguments in the same order. An entry left out would be null and end the argument list
// early.
const char* const s_crashHandlerDefaultTexts[ERROR_DIALOG_TEXTS] = {
    "&Send report to Corvanth",
    "Don't send",
    ("A serious error has occurred that prevents the program from continuing to run; however, "
     "your help can help prevent this error from occurring in the future by reporting the error "
     "to Corvanth. Please press the send button to report this error."),
    ("Your assistance in tracking this error is greatly appreciated, and your email address will "
     "not be used for any purpose other than in relation to this error report."),
    "&Please enter any notes you think might be helpful to solving this problem.",
    "&Include email reply address",
    "Your error log has been sent to Corvanth. Your help is appreciated!",
    "An error prevented your email from being sent to Corvanth!",
    "Cancel send:%u",
    "Sho&w details >>",
};

// Only the pointer is kept, so a table given to ErrorSetDialogTexts must stay alive as long as a
// failure can happen.
std::atomic<const char* const*> s_crashHandlerTexts{s_crashHandlerDefaultTexts};
std::atomic<uint32_t> s_crashHandlerBuild{0};
std::atomic<uint32_t> s_crashHandlerFlags{0};
char s_crashHandlerReply[ERROR_REPLY_ADDRESS_CHARS];
// Null means the default, CrashReporter in the executable's own folder. A path that is set is not
// copied.
std::atomic<const char*> s_crashHandlerReporterPath{nullptr};

// The newest error lines. The last byte always stays 0, so a reader that
// does not take the lock still finds a terminated text.
char s_crashHandlerRing[ERROR_LOG_RING_BYTES];
// Counts the text without its terminator, at most ERROR_LOG_RING_BYTES - 1. It changes only while
// the ring lock is held.
std::atomic<unsigned> s_crashHandlerRingLength{0};
std::atomic_flag s_crashHandlerRingLock = ATOMIC_FLAG_INIT;

// Narrows wide text: characters above 127 become "?"; CR and LF are
// dropped when dropLineEnds is set. Answers the length.
unsigned CrashHandlerNarrow(char* dest, unsigned chars, const char16_t* text, bool dropLineEnds) {
    unsigned length = 0;
    // One place is held back for the terminator: with chars of 4, "abcdef" gives "abc" and the
    // answer 3. Null text gives an empty string, and chars of 0 writes nothing.
    for (; text && *text && length + 1 < chars; ++text) {
        if (dropLineEnds && (*text == u'\r' || *text == u'\n'))
            continue;
        dest[length++] = *text > 127 ? '?' : static_cast<char>(*text);
    }
    if (chars)
        dest[length] = 0;
    return length;
}

void CrashHandlerUserDataPath(char* dest, unsigned bytes, const char* name) {
    if (name[0] == '/')
        StrCopy(dest, name, bytes);
    else
        ErrorGetUserDataFilePath(dest, bytes, name);
}

// Goes on after a partial write until nothing is left, and repeats a write that a signal
// interrupted. A result of 0 counts as failure, so the loop cannot spin without progress.
bool CrashHandlerWriteAll(int file, const char* text, unsigned length) {
    while (length) {
        const ssize_t written = write(file, text, length);
        if (written < 0 && errno == EINTR)
            continue;
        if (written <= 0)
            return false;
        text += written;
        length -= static_cast<unsigned>(written);
    }
    return true;
}

// Writes the report for the reporter process, replacing an older one.
bool CrashHandlerWriteReportFile(const char* path, const char* text, unsigned length) {
    const int file = open(path, O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    if (file < 0)
        return false;
    const bool written = CrashHandlerWriteAll(file, text, length);
    close(file);
    return written;
}

// A path from ErrorSetReporterPath wins. Otherwise the executable's path is cut after its last
// slash: "/opt/kx/game" becomes "/opt/kx/" and then "/opt/kx/CrashReporter".
void CrashHandlerReporterPath(char* dest, unsigned bytes) {
    if (const char* path = s_crashHandlerReporterPath.load()) {
        StrCopy(dest, path, bytes);
        return;
    }
    char16_t exe[ENV_MAX_PATH];
    EnvGetExePath(arrsize(exe), exe);
    StrUnicodeToUtf8(dest, exe, bytes, arrsize(exe));
    char* slash = StrChrR(dest, '/');
    if (slash)
        slash[1] = 0;
    StrCat(dest, "CrashReporter", bytes);
}

// Accepts both kinds of slash and answers a pointer into file itself, so no buffer is needed. Null
// gives an empty string.
const char* CrashHandlerFileName(const char* file) {
    const char* name = file ? file : "";
    for (const char* c = name; *c; ++c) {
        if (*c == '/' || *c == '\\')
            name = c + 1;
    }
    return name;
}

// Starts the reporter with the report file and what the mail needs, and
// waits for it: the dialog is shown while the failing process still exists.
void CrashHandlerRunReporter(const IErrorReportInfo* info, const char* reportPath,
                             const char* app) {
    char reporter[ENV_MAX_PATH * 3];
    CrashHandlerReporterPath(reporter, arrsize(reporter));
    char build[16];
    StrPrintf(build, arrsize(build), "%u", s_crashHandlerBuild.load());
    char line[16];
    StrPrintf(line, arrsize(line), "%u", info->GetLine());
    const char* const* texts = s_crashHandlerTexts.load();
    // Nine fixed arguments, then the dialog texts. The last slot is never assigned, so
    // initialization leaves it null, and execve needs that null as the end of the list. A new
    // fixed argument also changes the 9 here and in the loop below.
    const char* argv[9 + ERROR_DIALOG_TEXTS + 1] = {
        reporter,
        "--crash-report",
        reportPath,
        ErrorGetKindName(info->GetKind()),
        app,
        build,
        CrashHandlerFileName(info->GetFile()),
        line,
        s_crashHandlerReply,
    };
    for (unsigned i = 0; i < ERROR_DIALOG_TEXTS; ++i)
        argv[9 + i] = texts[i];
    // _Fork skips the pthread_atfork handlers, which could wait for a lock that the failing thread
    // already holds. The child goes straight to execve for the same reason.
    const pid_t child = _Fork();
    if (child == 0) {
        execve(reporter, const_cast<char* const*>(argv), environ);
        // Reached only when execve fails. _exit leaves without running the exit handlers that the
        // child inherited.
        _exit(127);
    }
    if (child < 0)
        return;
    int status;
    // An interrupted wait is taken up again; any other error ends it. The status is not looked at,
    // because the handler goes on the same way whatever the reporter did.
    while (waitpid(child, &status, 0) < 0 && errno == EINTR) {
    }
}

}  // namespace

uint32_t ErrorCrashHandler(const IErrorReportInfo* info) {
    // The ring is read without its lock: the failing thread may be the one holding it, and waiting
    // here would then never end.
    Error::Posix::CErrorReport* report = ErrorReportCreate(info, s_crashHandlerRing);
    if (!report)
        return 0;
    ErrorAppendToLog(report->GetText(), report->GetLength(), "Corvanth.log");
    // The dump is taken before the reporter runs, while the other threads
    // are still close to where the failure found them.
    ErrorWriteDump(info, "Crash.dmp");
    // Mail is only ever sent by the user's choice in the dialog: the
    // silent-send flag ends the report here like the no-dialog flag.
    const uint32_t flags = s_crashHandlerFlags.load();
    if (!(flags & (ERROR_REPORT_FLAG_SILENT_SEND | ERROR_REPORT_FLAG_NO_DIALOG))) {
        char reportPath[ENV_MAX_PATH * 3 + 16];
        ErrorGetUserDataFilePath(reportPath, arrsize(reportPath), "CrashReport.txt");
        char app[ENV_MAX_PATH];
        ErrorGetExeName(app, arrsize(app));
        // The reporter is started only once the whole report is on disk, since its command line
        // carries just the path and not the text.
        if (CrashHandlerWriteReportFile(reportPath, report->GetText(), report->GetLength()))
            CrashHandlerRunReporter(info, reportPath, app);
    }
    ErrorReportFree(report);
    return 0;
}

void ErrorLogRingAppend(const char16_t* line) {
    char text[ERROR_LOG_LINE_CHARS + 3];
    // At most ERROR_LOG_LINE_CHARS characters are kept, so CR, which replaces the terminator, and
    // LF still fit in the buffer.
    unsigned length = CrashHandlerNarrow(text, ERROR_LOG_LINE_CHARS + 1, line, false);
    text[length++] = '\r';
    text[length++] = '\n';
    while (s_crashHandlerRingLock.test_and_set(std::memory_order_acquire)) {
    }
    unsigned ringLength = s_crashHandlerRingLength.load();
    const unsigned limit = ERROR_LOG_RING_BYTES - 1;
    // Makes room by dropping the oldest bytes. With a limit of 99, 90 bytes held and 12 new, drop
    // is 3: 87 bytes move to the front, and 87 + 12 fills the limit exactly. Bytes are dropped,
    // not lines, so the oldest line may be left cut.
    if (ringLength + length > limit) {
        const unsigned drop = ringLength + length - limit;
        memmove(s_crashHandlerRing, s_crashHandlerRing + drop, ringLength - drop);
        ringLength -= drop;
    }
    memcpy(s_crashHandlerRing + ringLength, text, length);
    s_crashHandlerRing[ringLength + length] = 0;
    s_crashHandlerRingLength.exchange(ringLength + length);
    s_crashHandlerRingLock.clear(std::memory_order_release);
}

const char* ErrorLogRingGetText() {
    return s_crashHandlerRing;
}

void ErrorCrashHandlerInstall() {
    // Set before the handler is registered, so that the first failure already finds its build
    // number. Flags of 0 leave the dialog on.
    ErrorSetReportConfig(14058, 101, 0);
    ErrorSetReportHandler(ErrorCrashHandler, ErrorLogRingAppend, ERROR_ASSERT_BEHAVIOR_RAISE,
                          ERROR_EXCEPT_BEHAVIOR_TERMINATE);
}

void ErrorSetReportConfig(uint32_t build, uint32_t programId, uint32_t flags) {
    s_crashHandlerBuild.store(build);
    s_crashHandlerFlags.store(flags);
    ErrorReportSetProgram(programId, build, flags);
}

void ErrorSetReportFlags(uint32_t flags) {
    s_crashHandlerFlags.store(flags);
}

uint32_t ErrorGetReportFlags() {
    return s_crashHandlerFlags.load();
}

void ErrorSetReplyAddress(const char16_t* address) {
    CrashHandlerNarrow(s_crashHandlerReply, arrsize(s_crashHandlerReply), address, true);
}

const char* ErrorGetReplyAddress() {
    return s_crashHandlerReply;
}

// Null or a table of another size is ignored and the old texts stay, because the reporter's
// argument list takes exactly ERROR_DIALOG_TEXTS entries.
void ErrorSetDialogTexts(unsigned count, const char* const* texts) {
    if (count == ERROR_DIALOG_TEXTS && texts)
        s_crashHandlerTexts.store(texts);
}

const char* ErrorGetDialogText(unsigned index) {
    return index < ERROR_DIALOG_TEXTS ? s_crashHandlerTexts.load()[index] : "";
}

bool ErrorAppendToLog(const char* text, unsigned length, const char* name) {
    char path[ENV_MAX_PATH * 3 + 16];
    CrashHandlerUserDataPath(path, arrsize(path), name);
    // O_APPEND places the text behind the earlier reports, where the report file and the dump are
    // replaced each time.
    const int file = open(path, O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0600);
    if (file < 0)
        return false;
    const bool written = CrashHandlerWriteAll(file, text, length);
    close(file);
    return written;
}

void ErrorSetReporterPath(const char* path) {
    s_crashHandlerReporterPath.store(path);
}

namespace Error::Posix {

void CrashHandlerFilePath(char* dest, unsigned bytes, const char* name) {
    CrashHandlerUserDataPath(dest, bytes, name);
}

}  // namespace Error::Posix
