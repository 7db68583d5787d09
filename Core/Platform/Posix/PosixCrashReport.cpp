// Crash report text: the report object, its memory block and the layout of
// the report.

#include "Core/Platform/Posix/PosixCrashReport.h"

#include "Core/Basics/Str.h"
#include "Core/Collections/Array.h"
#include "Core/Common/CoreTypes.h"
#include "Core/Platform/Common/Env.h"
#include "Core/Platform/Common/Sync.h"

#include <atomic>
#include <fcntl.h>
#include <new>
#include <string.h>
#include <sys/mman.h>
#include <unistd.h>

namespace {

// Text bytes of the first block asked for, and the least worth having.
constexpr uint32_t CRASH_REPORT_TEXT_BYTES = 512 * 1024;
// The loop in ErrorReportCreate stops before it reaches this size, so the smallest block tried has
// 4 KiB of text.
constexpr uint32_t CRASH_REPORT_MIN_TEXT_BYTES = 2 * 1024;
// The x86 code of an access violation.
constexpr uint64_t CRASH_REPORT_PAGE_FAULT_WRITE = 2;

// The lock keeps writers apart. A report reads the text without it, so the lock does not protect
// that reader.
struct CrashReportCustomSection {
    CCritSect lock;
    TFArray<char, CArenaAllocator> text;
};
// Priority 105 constructs this before objects of default priority, so their constructors can
// already set a section.
__attribute__((init_priority(105))) CrashReportCustomSection s_crashReportCustom;

// Written under the lock; its last unit stays 0, so a report reads it
// without the lock.
struct CrashReportUserName {
    CCritSect lock;
    char16_t text[ERROR_USER_NAME_CHARS];
};
__attribute__((init_priority(105))) CrashReportUserName s_crashReportUserName;

// Atomics, so a report can read them in a signal handler without a lock. They are stored one after
// the other, and a report made in between may see a mix of old and new values.
std::atomic<uint32_t> s_crashReportProgramId{0};
std::atomic<uint32_t> s_crashReportBuild{0};
std::atomic<uint32_t> s_crashReportFlags{0};

// Object and text share one block, the text right behind the object. Mapping and unmapping both
// take their size from here and must agree.
size_t CrashReportBlockBytes(uint32_t textBytes) {
    return sizeof(Error::Posix::CErrorReport) + textBytes;
}

// Writes the first lines of the report, chosen by the kind of error. Null strings become empty
// ones before they reach a %s.
void CrashReportFailure(Error::Posix::CErrorReport* report, const IErrorReportInfo* info) {
    const char* message = info->GetMessageText() ? info->GetMessageText() : "";
    switch (info->GetKind()) {
        case ERROR_KIND_ASSERTION:
            report->Printf("Assertion: %s\r\nFile: %s(%d)\r\n", message,
                           info->GetFile() ? info->GetFile() : "",
                           static_cast<int>(info->GetLine()));
            break;
        case ERROR_KIND_DEADLOCK:
            report->Printf("%s\r\n", message);
            break;
        case ERROR_KIND_EXCEPTION: {
            const ErrorExceptionPointers* pointers = info->GetExceptionPointers();
            const siginfo_t* signal = pointers ? pointers->info : nullptr;
            const int number = signal ? signal->si_signo : 0;
            // The name comes without its prefix, or null for an unknown number. Signal 11 gives
            // "SEGV", and the line reads "Exception: 0000000b SIGSEGV"; without signal data the
            // number is 0 and no name follows.
            const char* name = number ? sigabbrev_np(number) : nullptr;
            report->Printf("%s: %08x %s%s\r\n", message, static_cast<unsigned>(number),
                           name ? "SIG" : "", name ? name : "");
            // A fault of the system on a data access names the address.
            if (number == SIGSEGV && signal->si_code > 0 && pointers->context) {
                // Codes above 0 mark signals raised by the kernel, while one sent by kill has no
                // fault address to show. Bit 1 of the error code is set for a write: 6 reads as
                // "written", 4 as "read".
                const uint64_t error = pointers->context->uc_mcontext.gregs[REG_ERR];
                report->Printf(
                    "Memory at address %016llx could not be %s\r\n",
                    static_cast<unsigned long long>(reinterpret_cast<uintptr_t>(signal->si_addr)),
                    error & CRASH_REPORT_PAGE_FAULT_WRITE ? "written" : "read");
            }
            break;
        }
        case ERROR_KIND_MEM_LEAK:
            report->Printf("Memory Leak: %s\r\n", message);
            break;
        case ERROR_KIND_OUT_OF_MEMORY:
            report->Printf("Out of Memory: %s\r\n", message);
            break;
        case ERROR_KIND_HANDLE_LEAK:
            report->Printf("Handle Leak: %s\r\n", message);
            break;
        default:
            report->Printf("Fatal Error: %s\r\n", message);
            break;
    }
}

// The recorded call location wins over the signal context. With neither the answer is 0, and the
// report then has no Module line.
uintptr_t CrashReportFailingInstruction(const IErrorReportInfo* info) {
    if (const ErrorCallLocation* call = info->GetCallLocation())
        return call->instruction;
    const ErrorExceptionPointers* pointers = info->GetExceptionPointers();
    if (!pointers || !pointers->context)
        return 0;
    return static_cast<uintptr_t>(pointers->context->uc_mcontext.gregs[REG_RIP]);
}

// A stack overflow leaves out the dumps: the stack is what failed.
bool CrashReportIsStackOverflow(const IErrorReportInfo* info) {
    return info->GetKind() == ERROR_KIND_EXCEPTION &&
           ErrorIsStackOverflow(info->GetExceptionPointers());
}

// The failing thread is found by comparing context pointers, not thread ids. Without a failing
// context no thread gets the call location, even if its own record is null.
void CrashReportThreads(Error::Posix::CErrorReport* report, const IErrorReportInfo* info) {
    const ErrorExceptionPointers* pointers = info->GetExceptionPointers();
    const ucontext_t* failing = pointers ? pointers->context : nullptr;
    const bool dumps = !CrashReportIsStackOverflow(info);
    for (unsigned i = 0; i < info->GetThreadCount(); ++i) {
        // The call location belongs to the failing thread's context.
        const bool isFailing = failing && info->GetThreadContextRecord(i) == failing;
        Error::Posix::CrashReportThread(report, info, i,
                                        isFailing ? info->GetCallLocation() : nullptr, dumps);
    }
}

void CrashReportCustomProc(Error::Posix::CErrorReport* report, const IErrorReportInfo* info) {
    FErrorCustomReportProc proc = info->GetCustomReportProc();
    // The callback runs only when the report's first thread is the one now running. A report made
    // on another thread leaves it out.
    if (!proc || !info->GetThreadCount() || info->GetThreadId(0) != static_cast<uint32_t>(gettid()))
        return;
    proc(report);
    report->Printf("\r\n");
}

// Lays out the whole report in order. Text beyond the capacity is dropped, so the failure comes
// first and a small block loses the end of the report, not its cause.
void CrashReportBuild(Error::Posix::CErrorReport* report, const IErrorReportInfo* info,
                      const char* logText) {
    report->Section("Crash");
    CrashReportFailure(report, info);
    Error::Posix::CrashReportApplication(report, info, CrashReportFailingInstruction(info));
    Error::Posix::CrashReportSystem(report);
    CrashReportCustomProc(report, info);
    Error::Posix::CrashReportWalker(report);
    CrashReportThreads(report, info);
    if (logText && *logText) {
        report->Section("Error Logs");
        report->Printf("%s\r\n", logText);
    }
    // Description and custom section follow the thread traces, so they are among the first parts
    // to go when the block is full.
    if (const char* description = info->GetDescription()) {
        report->Section("Description");
        report->Printf("%s\r\n\r\n", description);
    }
    // Read without the lock: a crash cannot wait for it.
    const TFArray<char, CArenaAllocator>& custom = s_crashReportCustom.text;
    // A count of 0 or 1 is taken as no custom text.
    if (custom.Count() > 1)
        report->Printf("%s\r\n", custom.Ptr());
}

}  // namespace

namespace Error::Posix {

// The text starts at the first byte behind the object, so a report must be built at the start of a
// block sized by CrashReportBlockBytes. On its own it would write into foreign memory.
CErrorReport::CErrorReport(uint32_t build, uint32_t capacity)
    : m_build(build), m_capacity(capacity), m_text(reinterpret_cast<char*>(this + 1)) {
    ErrorGetExeName(m_app, arrsize(m_app));
    m_text[0] = 0;
}

void CErrorReport::Section(const char* title) {
    Printf("*--> %s <--*\r\n", title);
}

void CErrorReport::Printf(const char* format, ...) {
    va_list args;
    va_start(args, format);
    PrintfV(format, args);
    va_end(args);
}

// Appends at the end of the text and does nothing once the capacity is reached, so callers need
// not check for room.
void CErrorReport::PrintfV(const char* format, va_list args) {
    const uint32_t start = m_length;
    if (start >= m_capacity)
        return;
    // The size includes the terminator, hence the extra 1: with one character left, the formatter
    // gets 2 bytes.
    m_length += StrPrintfV(m_text + start, m_capacity + 1 - start, format, args);
    // Only CR LF line ends: a bare line feed becomes a blank.
    for (uint32_t i = start; i < m_length; ++i) {
        if (m_text[i] == '\n' && (i == 0 || m_text[i - 1] != '\r'))
            m_text[i] = ' ';
    }
}

// Adds exactly 16 characters or nothing, so a column is not cut in half. Bytes outside 32 to 126
// show as a dot: 0x41 gives "A", 0x0A gives ".".
void CErrorReport::AppendTextColumn(const uint8_t* bytes) {
    constexpr unsigned columns = 16;
    if (m_length + columns > m_capacity)
        return;
    for (unsigned i = 0; i < columns; ++i)
        m_text[m_length + i] = bytes[i] < 32 || bytes[i] > 126 ? '.' : static_cast<char>(bytes[i]);
    m_length += columns;
    m_text[m_length] = 0;
}

}  // namespace Error::Posix

// Maps its own pages instead of using the arena, so a report can still be made when that memory is
// damaged or used up. Answers null without info or when no block can be mapped. The caller
// releases the report with ErrorReportFree.
Error::Posix::CErrorReport* ErrorReportCreate(const IErrorReportInfo* info, const char* logText) {
    if (!info)
        return nullptr;
    // Tries 512 KiB, then 256 and so on down to 4 KiB; a shorter report is better than none.
    for (uint32_t textBytes = CRASH_REPORT_TEXT_BYTES; textBytes > CRASH_REPORT_MIN_TEXT_BYTES;
         textBytes /= 2) {
        void* block = mmap(nullptr, CrashReportBlockBytes(textBytes), PROT_READ | PROT_WRITE,
                           MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
        if (block == MAP_FAILED)
            continue;
        // Half of the text bytes become the capacity, 256 KiB for the first size. ErrorReportFree
        // doubles it again to find the size of the block, so the two must change together.
        auto* report =
            new (block) Error::Posix::CErrorReport(s_crashReportBuild.load(), textBytes / 2);
        CrashReportBuild(report, info, logText);
        return report;
    }
    return nullptr;
}

// Gives back object and text in one step, so pointers from ErrorReportGetText end here too. No
// destructor runs.
void ErrorReportFree(Error::Posix::CErrorReport* report) {
    if (!report)
        return;
    // The capacity is half the text bytes of the block.
    munmap(report, CrashReportBlockBytes(report->GetCapacity() * 2));
}

// The text belongs to the report and lives as long as it does.
const char* ErrorReportGetText(const Error::Posix::CErrorReport* report) {
    return report ? report->GetText() : "";
}

bool ErrorReportWrite(const IErrorReportInfo* info, const char* logText, int fd) {
    Error::Posix::CErrorReport* report = ErrorReportCreate(info, logText);
    if (!report)
        return false;
    const char* text = report->GetText();
    uint32_t left = report->GetLength();
    // A write may take only part of the text, so the loop goes on with the rest. A result of 0 or
    // less leaves the remainder counted and makes the answer false; what was already written stays
    // in the file.
    while (left) {
        const ssize_t written = write(fd, text, left);
        if (written <= 0)
            break;
        text += written;
        left -= static_cast<uint32_t>(written);
    }
    ErrorReportFree(report);
    return !left;
}

bool ErrorReportAppendToCrashLog(const IErrorReportInfo* info, const char* logText) {
    // UTF-8 needs at most three bytes for one UTF-16 unit. The 16 more cover a separator, the 12
    // characters of the file name and the terminator.
    char path[ENV_MAX_PATH * 3 + 16];
    ErrorGetUserDataFilePath(path, arrsize(path), "Corvanth.log");
    // Appending keeps the earlier reports in the log. The descriptor closes on exec, so a program
    // started meanwhile does not inherit it.
    const int file = open(path, O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0600);
    if (file < 0)
        return false;
    const bool written = ErrorReportWrite(info, logText, file);
    close(file);
    return written;
}

void ErrorSetCustomSection(const char16_t* title, const char16_t* text) {
    CCritSectScope scope(s_crashReportCustom.lock);
    // Setting a section replaces the former one; without this the new text would be added behind
    // it.
    s_crashReportCustom.text.SetCount(0);
    StrBufAppendPrintf(s_crashReportCustom.text, "*--> %S <--*\r\n%S\r\n", title ? title : u"",
                       text ? text : u"");
}

// Drops control characters, so a name cannot break the report's lines: "Al\tice" is stored as
// "Alice". Null or an empty name clears the text.
void ErrorSetUserName(const char16_t* name) {
    CCritSectScope scope(s_crashReportUserName.lock);
    char16_t* text = s_crashReportUserName.text;
    unsigned length = 0;
    // Stops one unit before the end of the buffer, which keeps the last unit 0 for readers without
    // the lock.
    for (; name && *name && length + 1 < ERROR_USER_NAME_CHARS; ++name) {
        if (*name >= u' ')
            text[length++] = *name;
    }
    // Fills the whole rest, so nothing remains of a longer name set before.
    while (length < ERROR_USER_NAME_CHARS)
        text[length++] = 0;
}

// Hands out the live buffer, not a copy. The pointer stays valid, but a later ErrorSetUserName
// changes the text behind it.
const char16_t* ErrorGetUserName() {
    return s_crashReportUserName.text;
}

// Reports take these values when they are built, so only those made after this call show them.
void ErrorReportSetProgram(uint32_t programId, uint32_t build, uint32_t flags) {
    s_crashReportProgramId.store(programId);
    s_crashReportBuild.store(build);
    s_crashReportFlags.store(flags);
}

namespace Error::Posix {

// Stays 0 until ErrorReportSetProgram runs, and the report then leaves out the ProgramId line.
uint32_t CrashReportGetProgramId() {
    return s_crashReportProgramId.load();
}

uint32_t CrashReportGetFlags() {
    return s_crashReportFlags.load();
}

}  // namespace Error::Posix
