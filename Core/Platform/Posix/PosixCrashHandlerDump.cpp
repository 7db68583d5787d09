// "Crash.dmp": the program's own small dump (docs/core-crash.md), written
// from a signal handler with system calls and stack buffers only.

#include "Core/Basics/Str.h"
#include "Core/Common/CoreTypes.h"
#include "Core/Platform/Common/CrashHandler.h"
#include "Core/Platform/Common/Env.h"
#include "Core/Platform/Posix/PosixCrashHandler.h"
#include "Core/Platform/Posix/PosixCrashReport.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/syscall.h>
#include <unistd.h>

namespace {

// Writes the dump as a 16-byte head (magic, version, process id) followed by streams, each with a
// type, a byte count that leaves out these 8 bytes, and its data. ErrorWriteDump opens the file
// and calls the stream writers one after the other. They share one CrashDumpWriter, whose failed
// flag sticks and turns its later writes into no-ops, so the result is checked once at the end. A
// source that cannot be opened or read gives an empty or shorter stream and does not stop the
// dump.
enum : uint32_t {
    CRASH_DUMP_VERSION      = 1,
    CRASH_DUMP_END          = 0,
    CRASH_DUMP_EXCEPTION    = 1,
    CRASH_DUMP_THREAD       = 2,
    CRASH_DUMP_STACK        = 3,
    CRASH_DUMP_TASKS        = 4,
    CRASH_DUMP_MAPS         = 5,
    CRASH_DUMP_STACK_BYTES  = 16 * 1024,
    CRASH_DUMP_PAGE_BYTES   = 4096,
    CRASH_DUMP_MAX_TASKS    = 1024,
};

#if defined(__x86_64__)
// NGREG is the length of gregs, the register array in the signal context. On other processors the
// count is 0 and the thread streams carry no registers.
const unsigned CRASH_DUMP_REGISTERS = NGREG;
#else
const unsigned CRASH_DUMP_REGISTERS = 0;
#endif

// Little-endian fields into a stack buffer, then to the file.
struct CrashDumpWriter {
    int file;
    bool failed = false;

    // Goes on after a partial write and repeats an interrupted one. An error or a result of 0 sets
    // failed for good, so nothing is written behind a gap.
    void Bytes(const void* bytes, size_t count) {
        const char* cursor = static_cast<const char*>(bytes);
        while (count && !failed) {
            const ssize_t written = write(file, cursor, count);
            if (written < 0 && errno == EINTR)
                continue;
            failed = written <= 0;
            if (!failed) {
                cursor += written;
                count -= static_cast<size_t>(written);
            }
        }
    }
    // Shifts make the byte order independent of the machine: 0x12345678 is written as 78 56 34 12.
    void U32(uint32_t value) {
        uint8_t bytes[4];
        for (unsigned i = 0; i < 4; ++i)
            bytes[i] = static_cast<uint8_t>(value >> (8 * i));
        Bytes(bytes, sizeof(bytes));
    }
    void U64(uint64_t value) {
        U32(static_cast<uint32_t>(value));
        U32(static_cast<uint32_t>(value >> 32));
    }
    // bytes must equal what the caller writes next, since it alone tells where the following
    // stream starts.
    void Stream(uint32_t type, uint32_t bytes) {
        U32(type);
        U32(bytes);
    }
};

uint64_t CrashDumpRegister(const ucontext_t* context, unsigned index) {
#if defined(__x86_64__)
    return static_cast<uint64_t>(context->uc_mcontext.gregs[index]);
#else
    return 0;
#endif
}

uintptr_t CrashDumpStackPointer(const ucontext_t* context) {
#if defined(__x86_64__)
    return static_cast<uintptr_t>(context->uc_mcontext.gregs[REG_RSP]);
#else
    return 0;
#endif
}

void CrashDumpException(CrashDumpWriter& out, const IErrorReportInfo* info) {
    const siginfo_t* signal = info->GetExceptionPointers()->info;
    const ErrorCallLocation* call = info->GetCallLocation();
    // The call location wins when there is one. Otherwise this is the signal's fault address, or 0
    // without signal information.
    const uint64_t address = call ? call->instruction
                                  : reinterpret_cast<uintptr_t>(signal ? signal->si_addr : nullptr);
    // 24 is the sum of the fields below: 4 + 4 + 8 + 4 + 4.
    out.Stream(CRASH_DUMP_EXCEPTION, 24);
    out.U32(static_cast<uint32_t>(signal ? signal->si_signo : 0));
    out.U32(static_cast<uint32_t>(signal ? signal->si_code : 0));
    out.U64(address);
    out.U32(info->GetThreadId(0));
    out.U32(info->GetKind());
}

void CrashDumpThreads(CrashDumpWriter& out, const IErrorReportInfo* info) {
    for (unsigned i = 0; i < info->GetThreadCount(); ++i) {
        // A thread without a context still gets a stream of full size, with zeros as registers, so
        // that the announced size holds.
        const ucontext_t* context = info->GetThreadContextRecord(i);
        // Three 4-byte fields, then 8 bytes for each register: with the 23 of x86-64 that is 12 +
        // 184 = 196.
        out.Stream(CRASH_DUMP_THREAD, 12 + 8 * CRASH_DUMP_REGISTERS);
        out.U32(info->GetThreadId(i));
        out.U32(info->IsDeadlockedThread(i) ? 1 : 0);
        out.U32(CRASH_DUMP_REGISTERS);
        for (unsigned r = 0; r < CRASH_DUMP_REGISTERS; ++r)
            out.U64(context ? CrashDumpRegister(context, r) : 0);
    }
}

// The failing thread's stack from its stack pointer up, page by page until
// a page cannot be read.
void CrashDumpStack(CrashDumpWriter& out, const IErrorReportInfo* info) {
    const ErrorCallLocation* call = info->GetCallLocation();
    const ucontext_t* context = info->GetThreadContextRecord(0);
    // Stays 0 when neither source is known; the stream then holds only its 12 fixed bytes.
    const uintptr_t start = call ? call->stack : context ? CrashDumpStackPointer(context) : 0;
    uint8_t bytes[CRASH_DUMP_STACK_BYTES];
    uint32_t count = 0;
    uintptr_t address = start;
    while (start && count < sizeof(bytes)) {
        // Each read ends at a page border, so an unreadable page costs nothing of the page before
        // it. From 0x7A38 the first chunk is 0x8000 - 0x7A38 = 1480 bytes, then come three pages
        // of 4096, and the last chunk is cut to the 2616 bytes left of 16384.
        const uintptr_t pageEnd = (address | (CRASH_DUMP_PAGE_BYTES - 1)) + 1;
        const uint32_t chunk =
            static_cast<uint32_t>(pageEnd - address < sizeof(bytes) - count ? pageEnd - address
                                                                   : sizeof(bytes) - count);
        if (!Error::Posix::CrashReportReadMemory(address, bytes + count, chunk))
            break;
        count += chunk;
        address += chunk;
    }
    // The header follows the reads because count is only known now. The 12 covers the thread id
    // and the start address.
    out.Stream(CRASH_DUMP_STACK, 12 + count);
    out.U32(info->GetThreadId(0));
    out.U64(start);
    out.Bytes(bytes, count);
}

// Every thread of the process, from /proc/self/task.
void CrashDumpTasks(CrashDumpWriter& out) {
    uint32_t ids[CRASH_DUMP_MAX_TASKS];
    uint32_t count = 0;
    const int folder = open("/proc/self/task", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    alignas(8) char entries[4096];
    ssize_t got;
    // Uses the raw system call because opendir allocates memory, which a signal handler must not
    // do. One call can return many records; 0 means the end.
    while (folder >= 0 && (got = syscall(SYS_getdents64, folder, entries, sizeof(entries))) > 0) {
        for (ssize_t offset = 0; offset < got;) {
            // linux_dirent64: inode (8), offset (8), record length (2), type (1), name.
            uint16_t length;
            memcpy(&length, entries + offset + 16, sizeof(length));
            const char* name = entries + offset + 19;
            // The digit test passes over "." and "..". Once ids is full, further threads are left
            // out.
            if (name[0] >= '0' && name[0] <= '9' && count < arrsize(ids))
                ids[count++] = StrToUnsigned(name);
            offset += length;
        }
    }
    if (folder >= 0)
        close(folder);
    out.Stream(CRASH_DUMP_TASKS, 4 * count);
    for (uint32_t i = 0; i < count; ++i)
        out.U32(ids[i]);
}

// The modules: /proc/self/maps as text. Its length is only known once it is
// read, so the stream's size is written afterwards.
void CrashDumpMaps(CrashDumpWriter& out) {
    const int maps = open("/proc/self/maps", O_RDONLY | O_CLOEXEC);
    // Remembers where the stream's type will lie; its size field is 4 bytes further on.
    const off_t header = lseek(out.file, 0, SEEK_CUR);
    out.Stream(CRASH_DUMP_MAPS, 0);
    uint32_t total = 0;
    char chunk[4096];
    ssize_t got;
    while (maps >= 0 && !out.failed && (got = read(maps, chunk, sizeof(chunk))) > 0) {
        out.Bytes(chunk, static_cast<size_t>(got));
        total += static_cast<uint32_t>(got);
    }
    if (maps >= 0)
        close(maps);
    uint8_t size[4];
    for (unsigned i = 0; i < 4; ++i)
        size[i] = static_cast<uint8_t>(total >> (8 * i));
    // pwrite leaves the file position alone, so the end stream still lands behind the text. On
    // Linux it would ignore the offset in a file opened with O_APPEND, so that flag must stay out
    // of ErrorWriteDump.
    if (header < 0 || pwrite(out.file, size, sizeof(size), header + 4) != sizeof(size))
        out.failed = true;
}

}  // namespace

bool ErrorWriteDump(const IErrorReportInfo* info, const char* name) {
    // The stream writers use the exception pointers and thread 0 without a test. Checking before
    // the open also keeps an older dump from being emptied for nothing.
    if (!info || !info->GetExceptionPointers() || !info->GetThreadCount())
        return false;
    char path[ENV_MAX_PATH * 3 + 16];
    Error::Posix::CrashHandlerFilePath(path, arrsize(path), name);
    CrashDumpWriter out{open(path, O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600)};
    if (out.file < 0)
        return false;
    // The length is given by hand because the magic contains zero bytes, at which a string
    // function would stop.
    out.Bytes("KXDUMP\0\0", 8);
    out.U32(CRASH_DUMP_VERSION);
    out.U32(static_cast<uint32_t>(getpid()));
    CrashDumpException(out, info);
    CrashDumpThreads(out, info);
    CrashDumpStack(out, info);
    CrashDumpTasks(out);
    CrashDumpMaps(out);
    // A dump that was cut short lacks this closing stream.
    out.Stream(CRASH_DUMP_END, 0);
    close(out.file);
    return !out.failed;
}
