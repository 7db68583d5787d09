// Crash report text: the program and the machine. Everything here is read
// with system calls into stack buffers, so it can run in a signal handler.

#include "Core/Platform/Posix/PosixCrashReport.h"

#include "Core/Basics/Str.h"
#include "Core/Common/CoreTypes.h"
#include "Core/Platform/Common/Time.h"

#include <arpa/inet.h>
#include <cpuid.h>
#include <cstring>
#include <fcntl.h>
#include <net/if.h>
#include <sched.h>
#include <sys/ioctl.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/sysinfo.h>
#include <sys/uio.h>
#include <sys/utsname.h>
#include <unistd.h>

// Provided by the linker, and only its address means anything: the start of the program image. The
// report prints it so that code addresses can be related to the file even when the program is
// loaded at a varying address.
extern "C" char __executable_start;

namespace {

// File time counts in steps of 100 nanoseconds, so ten million make a second.
constexpr uint64_t CRASH_REPORT_UNITS_PER_SECOND = 10000000;
constexpr uint64_t CRASH_REPORT_UNITS_PER_MINUTE = 60 * CRASH_REPORT_UNITS_PER_SECOND;
constexpr uint64_t CRASH_REPORT_UNITS_PER_HOUR = 60 * CRASH_REPORT_UNITS_PER_MINUTE;
constexpr uint64_t CRASH_REPORT_UNITS_PER_DAY = 24 * CRASH_REPORT_UNITS_PER_HOUR;
constexpr uint64_t CRASH_REPORT_MIB = 1024 * 1024;
// A 64-bit process's user address space when no limit is set: 47 bits.
constexpr uint64_t CRASH_REPORT_ADDRESS_SPACE = uint64_t{1} << 47;

// Captured once at start-up, since reading the time zone is not safe in a
// signal handler: the offset of local time (seconds east of UTC) and the
// file time of the start.
struct CrashReportClock {
    int64_t localOffset;
    uint64_t start;
    CrashReportClock() {
        start = TimeGetFileTime();
        // The unsigned difference wraps for zones west of UTC, and the cast turns it negative
        // again: five hours behind gives -18000. The offset is fixed from here on, so a later
        // change to or from summer time does not show in the report.
        localOffset = static_cast<int64_t>(TimeFileTimeToLocal(start) - start) /
                      static_cast<int64_t>(CRASH_REPORT_UNITS_PER_SECOND);
        Error::Posix::CrashReportWalker(nullptr);
    }
};
// After the log and the walker's lock.
__attribute__((init_priority(105))) CrashReportClock s_crashReportClock;

// The kernel separates the arguments with zero bytes. "app", "-a" and "-b" arrive as 10 bytes, the
// first zero at 3, so the printed text starts at 4 and reads "-a -b".
void CrashReportCommandLine(Error::Posix::CErrorReport* report) {
    char line[4096];
    const unsigned length =
        Error::Posix::CrashReportReadFile("/proc/self/cmdline", line, sizeof(line));
    // The arguments after the program path, one blank between them.
    unsigned first = 0;
    while (first < length && line[first])
        ++first;
    // With no arguments this points at the terminator behind the last byte, and after a failed
    // read at the empty string, so an empty text is printed.
    const unsigned start = first < length ? first + 1 : length;
    // The last byte is left alone, since it is normally the zero that ends the last argument.
    for (unsigned i = start; i + 1 < length; ++i) {
        if (!line[i])
            line[i] = ' ';
    }
    report->Printf("Cmdline: %s\r\n", line + start);
}

// The file of the mapping that holds an address (from /proc/self/maps),
// read in blocks since the list may be long.
bool CrashReportFindModule(uintptr_t address, char* path, unsigned bytes) {
    const int file = open("/proc/self/maps", O_RDONLY | O_CLOEXEC);
    if (file < 0)
        return false;
    char block[4096];
    unsigned used = 0;
    bool found = false;
    for (;;) {
        // New bytes go behind the unfinished line kept from the last round. One byte stays free
        // for the terminator.
        const ssize_t got = read(file, block + used, sizeof(block) - 1 - used);
        if (got <= 0)
            break;
        used += static_cast<unsigned>(got);
        block[used] = 0;
        char* line = block;
        // Handles complete lines only; what follows the last line feed waits for the next read.
        for (char* end; !found && (end = StrChr(line, '\n')); line = end + 1) {
            *end = 0;
            const char* cursor = line;
            const uint64_t low = StrToUnsigned64(cursor, &cursor, 16);
            // A line starts with the two ends in hexadecimal, as in "5581a000-5581c000". If the
            // dash is missing the upper end becomes 0 and no address can match.
            const uint64_t high = *cursor == '-' ? StrToUnsigned64(cursor + 1, &cursor, 16) : 0;
            // The path begins at the first slash. Anonymous mappings and names such as [stack]
            // have none and are passed over.
            const char* file = StrChr(line, '/');
            if (address >= low && address < high && file) {
                StrCopy(path, file, bytes);
                found = true;
            }
        }
        // Moves the start of the unfinished line to the front of the block, where the next read
        // completes it.
        used = static_cast<unsigned>(block + used - line);
        memmove(block, line, used);
        // A full block without a line end leaves no room to read more, so the search gives up.
        if (found || used == sizeof(block) - 1)
            break;
    }
    close(file);
    return found;
}

// Names the module only when the failure lies outside the program itself, as in a shared library.
// Without an instruction or a matching mapping there is no line.
void CrashReportModule(Error::Posix::CErrorReport* report, uintptr_t instruction) {
    char module[512];
    char exe[512];
    if (!instruction || !CrashReportFindModule(instruction, module, arrsize(module)))
        return;
    const ssize_t exeBytes = readlink("/proc/self/exe", exe, sizeof(exe) - 1);
    // The link text comes without a terminator. On failure the result is negative and the path
    // becomes empty, so the module is then printed even if it is the program.
    exe[exeBytes > 0 ? exeBytes : 0] = 0;
    if (!StrCmp(module, exe))
        return;
    // Just the last part of the path is shown: "/usr/lib/libc.so.6" gives "libc.so.6".
    const char* slash = StrChrR(module, '/');
    report->Printf("Module: %s\r\n", slash ? slash + 1 : module);
}

// Prints the time in UTC and, unless local time is the same, a second time with its offset. The
// local one is computed from the offset taken at start-up.
void CrashReportWhen(Error::Posix::CErrorReport* report) {
    const uint64_t now = TimeGetFileTime();
    TimeDate utc;
    TimeFileTimeToDate(&utc, now);
    report->Printf("When: %4d-%02d-%02dT%02d:%02d:%02dZ", static_cast<int>(utc.year),
                   static_cast<int>(utc.month), static_cast<int>(utc.day),
                   static_cast<int>(utc.hour), static_cast<int>(utc.minute),
                   static_cast<int>(utc.second));
    // The bias is what local time lies behind UTC, in minutes.
    const int64_t bias = -s_crashReportClock.localOffset / 60;
    if (bias) {
        TimeDate local;
        // A negative offset wraps when converted to unsigned, and the addition wraps back, so
        // zones west of UTC subtract correctly.
        TimeFileTimeToDate(&local, now + static_cast<uint64_t>(
                                             s_crashReportClock.localOffset *
                                             static_cast<int64_t>(CRASH_REPORT_UNITS_PER_SECOND)));
        // The sign is printed apart from the digits. A bias of -330 has the absolute value 330 and
        // comes out as "+05:30".
        const unsigned absolute = static_cast<unsigned>(bias < 0 ? -bias : bias);
        report->Printf(" %4u-%02u-%02uT%02u:%02u:%02u%c%02u:%02u", local.year, local.month,
                       local.day, local.hour, local.minute, local.second, bias <= 0 ? '+' : '-',
                       absolute / 60, absolute % 60);
    }
    report->Printf("\r\n");
}

void CrashReportUptime(Error::Posix::CErrorReport* report) {
    // Measured between two readings of the clock, so setting the system time while the program
    // runs shifts the result. 93784 seconds come out as 1 day and 2:03:04.
    const uint64_t up = TimeGetFileTime() - s_crashReportClock.start;
    report->Printf(
        "Uptime: %3u days %2u:%02u:%02u\r\n",
        static_cast<unsigned>(up / CRASH_REPORT_UNITS_PER_DAY),
        static_cast<unsigned>(up % CRASH_REPORT_UNITS_PER_DAY / CRASH_REPORT_UNITS_PER_HOUR),
        static_cast<unsigned>(up % CRASH_REPORT_UNITS_PER_HOUR / CRASH_REPORT_UNITS_PER_MINUTE),
        static_cast<unsigned>(up % CRASH_REPORT_UNITS_PER_MINUTE / CRASH_REPORT_UNITS_PER_SECOND));
}

// The host's IPv4 addresses other than loopback, one blank between them.
void CrashReportAddresses(char* dest, unsigned bytes) {
    // The text is valid from the start, so a failure below leaves an empty list.
    dest[0] = 0;
    const int sock = socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0);
    if (sock < 0)
        return;
    ifreq requests[32];
    ifconf config{};
    // The length goes in as the size of the buffer and comes back as the bytes filled in. At most
    // 32 entries fit, and further ones are left out.
    config.ifc_len = sizeof(requests);
    config.ifc_req = requests;
    if (!ioctl(sock, SIOCGIFCONF, &config)) {
        const unsigned count = static_cast<unsigned>(config.ifc_len) / sizeof(ifreq);
        for (unsigned i = 0; i < count; ++i) {
            const sockaddr_in* address =
                reinterpret_cast<const sockaddr_in*>(&requests[i].ifr_addr);
            const uint32_t host = ntohl(address->sin_addr.s_addr);
            if (address->sin_family != AF_INET || host >> 24 == 127)
                continue;
            // A blank, 15 characters of address and the terminator need 17 bytes.
            char text[20];
            StrPrintf(text, arrsize(text), "%s%u.%u.%u.%u", *dest ? " " : "", host >> 24,
                      host >> 16 & 0xFF, host >> 8 & 0xFF, host & 0xFF);
            StrCat(dest, text, bytes);
        }
    }
    close(sock);
}

void CrashReportProcessors(Error::Posix::CErrorReport* report) {
    cpu_set_t set;
    // Counts the processors this process may run on, which can be fewer than the machine has. A
    // failed call gives 0.
    const unsigned count = sched_getaffinity(0, sizeof(set), &set) ? 0 : CPU_COUNT(&set);
    unsigned top = 0, ebx = 0, ecx = 0, edx = 0, eax = 0;
    char vendor[13] = {};  // terminated: the formatter may look past the precision
    int family = 0, model = 0, stepping = 0;
    if (__get_cpuid(0, &top, &ebx, &ecx, &edx)) {
        // The processor returns its vendor name in the order EBX, EDX, ECX. Copying in register
        // order would scramble it.
        memcpy(vendor, &ebx, 4);
        memcpy(vendor + 4, &edx, 4);
        memcpy(vendor + 8, &ecx, 4);
        // Leaf 0 also tells the highest leaf there is, so leaf 1 is asked for only when it exists.
        if (top >= 1 && __get_cpuid(1, &eax, &ebx, &ecx, &edx)) {
            // Only the base fields are used, without the extended family and model bits. A
            // signature of 0x906EA gives family 6, model 14 and stepping 10.
            family = static_cast<int>(eax >> 8 & 0xF);
            model = static_cast<int>(eax >> 4 & 0xF);
            stepping = static_cast<int>(eax & 0xF);
        }
    }
    report->Printf("Processors: %u [%.*s:%d:%d:%d]\r\n", count,
                   static_cast<int>(sizeof(vendor) - 1), vendor, family, model, stepping);
}

void CrashReportMachine(Error::Posix::CErrorReport* report) {
    report->Section("System");
    utsname names;
    const bool named = !uname(&names);
    report->Printf("Name: %.128s\r\n", named ? names.nodename : "*unknown*");
    char addresses[256];
    CrashReportAddresses(addresses, arrsize(addresses));
    report->Printf("IpAddr: %s\r\n", addresses);
    CrashReportProcessors(report);
    // The release text is read up to its second number: "5.15.0-generic" gives 5 and 15. Without a
    // name both numbers are 0.
    const char* cursor = named ? names.release : "";
    const unsigned major = StrToUnsigned(cursor, &cursor, 10);
    const unsigned minor = *cursor == '.' ? StrToUnsigned(cursor + 1, &cursor, 10) : 0;
    report->Printf("OSVersion: Linux %d.%d (%s bit)\r\n\r\n", major, minor, "64");
}

unsigned CrashReportPercent(uint64_t part, uint64_t whole) {
    // A machine without swap has a total of 0, which must not be divided by. The result is rounded
    // down, so a third is 33.
    return whole ? static_cast<unsigned>(part * 100 / whole) : 0;
}

unsigned CrashReportMib(uint64_t bytes) {
    return static_cast<unsigned>(bytes / CRASH_REPORT_MIB);
}

// Physical memory, swap and the process's address space; then the system's
// commit figures, file handles and threads.
void CrashReportSystemMemory(Error::Posix::CErrorReport* report) {
    using Error::Posix::CrashReportFindNumber;
    struct sysinfo system;
    char meminfo[4096];
    // If either source fails the whole section is left out, since most of its figures depend on
    // both.
    if (sysinfo(&system) ||
        !Error::Posix::CrashReportReadFile("/proc/meminfo", meminfo, sizeof(meminfo)))
        return;
    // The kernel counts these totals in units of this size; a unit of 0 is taken as single bytes.
    const uint64_t unit = system.mem_unit ? system.mem_unit : 1;
    const uint64_t physical = system.totalram * unit;
    // This file gives kibibytes, hence the factor. The available figure includes caches the system
    // can reclaim, so it is larger than the memory that is merely unused.
    const uint64_t physicalFree = CrashReportFindNumber(meminfo, "MemAvailable:") * 1024;
    const uint64_t swap = system.totalswap * unit;
    const uint64_t swapFree = system.freeswap * unit;
    rlimit limit{};
    // A limit on the address space, when one is set, takes the place of the 47-bit default.
    const uint64_t space = !getrlimit(RLIMIT_AS, &limit) && limit.rlim_cur != RLIM_INFINITY
                               ? limit.rlim_cur
                               : CRASH_REPORT_ADDRESS_SPACE;
    char status[4096];
    // The answer is not checked: a failed read leaves the text empty, the used size becomes 0 and
    // the whole space counts as free.
    Error::Posix::CrashReportReadFile("/proc/self/status", status, sizeof(status));
    const uint64_t used = CrashReportFindNumber(status, "VmSize:") * 1024;
    // Keeps the unsigned difference from wrapping when more is mapped than the limit now allows.
    const uint64_t spaceFree = used < space ? space - used : 0;
    report->Section("System Memory");
    // The left figure of each pair is what is free, not what is used. Load is the rest of the
    // physical memory: 25% free gives a load of 75%.
    report->Printf(
        "Physical: %5uMB/%5uMB  %u%%\r\nPaged:    %5uMB/%5uMB  %u%%\r\n"
        "Virtual:  %5uMB/%5uMB  %u%%\r\nLoad: %u%%\r\n",
        CrashReportMib(physicalFree), CrashReportMib(physical),
        CrashReportPercent(physicalFree, physical), CrashReportMib(swapFree), CrashReportMib(swap),
        CrashReportPercent(swapFree, swap), CrashReportMib(spaceFree), CrashReportMib(space),
        CrashReportPercent(spaceFree, space), 100 - CrashReportPercent(physicalFree, physical));
    char handles[128];
    char load[128];
    Error::Posix::CrashReportReadFile("/proc/sys/fs/file-nr", handles, sizeof(handles));
    Error::Posix::CrashReportReadFile("/proc/loadavg", load, sizeof(load));
    // The fourth field has the form running/total, as in "2/512", so the number behind the slash
    // counts the threads of the whole system.
    const char* threads = StrChr(load, '/');
    report->Printf(
        "CommitTotal:  %5uMB\r\nCommitLimit:  %5uMB\r\nSystemCache:  %5uMB\r\n"
        "HandleCount:  %5u\r\nThreadCount:  %5u\r\n\r\n",
        CrashReportMib(CrashReportFindNumber(meminfo, "Committed_AS:") * 1024),
        CrashReportMib(CrashReportFindNumber(meminfo, "CommitLimit:") * 1024),
        CrashReportMib(CrashReportFindNumber(meminfo, "Cached:") * 1024),
        static_cast<unsigned>(CrashReportFindNumber(handles, "")),
        static_cast<unsigned>(threads ? CrashReportFindNumber(threads + 1, "") : 0));
}

// Leaves the section out when either source fails. The sizes come in kibibytes, so one division
// gives megabytes, and page faults are the sum of those with and without disk access.
void CrashReportProcessMemory(Error::Posix::CErrorReport* report) {
    using Error::Posix::CrashReportFindNumber;
    char status[4096];
    rusage usage{};
    if (!Error::Posix::CrashReportReadFile("/proc/self/status", status, sizeof(status)) ||
        getrusage(RUSAGE_SELF, &usage))
        return;
    report->Section("Process Memory");
    report->Printf(
        "Private:        % 5dMB\r\nWorkingSet:     % 5dMB\r\nPeakWorkingSet: % 5dMB\r\n"
        "PageFaults:  % 8u\r\n\r\n",
        static_cast<int>(CrashReportFindNumber(status, "VmData:") / 1024),
        static_cast<int>(CrashReportFindNumber(status, "VmRSS:") / 1024),
        static_cast<int>(CrashReportFindNumber(status, "VmHWM:") / 1024),
        static_cast<unsigned>(usage.ru_minflt + usage.ru_majflt));
}

}  // namespace

namespace Error::Posix {

// Writes the lines that follow the failure and closes the block with a blank line. A program id or
// build of 0 counts as not set and gets no line.
void CrashReportApplication(CErrorReport* report, const IErrorReportInfo* info,
                            uintptr_t failingInstruction) {
    report->Printf("App: %s %S\r\n", report->GetApp(), ErrorGetUserName());
    report->Printf("Pid: %d\r\n", static_cast<int>(getpid()));
    CrashReportCommandLine(report);
    report->Printf("BaseAddr: %p\r\n", static_cast<void*>(&__executable_start));
    if (const uint32_t programId = CrashReportGetProgramId())
        report->Printf("ProgramId: %u\r\n", programId);
    if (const uint32_t build = report->GetBuild())
        report->Printf("Build: %u\r\n", build);
    CrashReportModule(report, failingInstruction);
    CrashReportWhen(report);
    CrashReportUptime(report);
    report->Printf("Flags: %#x\r\n\r\n", CrashReportGetFlags());
}

// The memory blocks leave themselves out when their data cannot be read, without affecting the
// others.
void CrashReportSystem(CErrorReport* report) {
    CrashReportMachine(report);
    CrashReportSystemMemory(report);
    CrashReportProcessMemory(report);
}

// Lets the kernel do the copy, so a bad address makes the call fail instead of raising another
// fault inside the crash handler. Anything short of the full count is false, and dest should then
// not be used.
bool CrashReportReadMemory(uintptr_t address, void* dest, size_t bytes) {
    iovec local{dest, bytes};
    iovec remote{reinterpret_cast<void*>(address), bytes};
    return process_vm_readv(getpid(), &local, 1, &remote, 1, 0) == static_cast<ssize_t>(bytes);
}

// The buffer needs room for at least the terminator. A longer file is cut at bytes - 1 without
// notice, and an unreadable one leaves an empty string.
unsigned CrashReportReadFile(const char* path, char* dest, unsigned bytes) {
    dest[0] = 0;
    const int file = open(path, O_RDONLY | O_CLOEXEC);
    if (file < 0)
        return 0;
    unsigned used = 0;
    // Files under /proc may arrive in pieces, so reading goes on until the end, an error or a full
    // buffer.
    for (ssize_t got; used + 1 < bytes && (got = read(file, dest + used, bytes - 1 - used)) > 0;)
        used += static_cast<unsigned>(got);
    close(file);
    dest[used] = 0;
    return used;
}

// An absent key and a stored 0 give the same answer, so callers cannot tell them apart.
uint64_t CrashReportFindNumber(const char* text, const char* key) {
    const unsigned keyLength = StrLen(key);
    for (const char* line = text; line && *line;) {
        // Compared only at the start of a line, so "Cached:" does not match inside "SwapCached:".
        if (!StrCmp(line, key, keyLength)) {
            const char* cursor = line + keyLength;
            // Values are padded with blanks or tabs. "VmRSS:", a tab and "2048 kB" give 2048, and
            // the unit is ignored.
            while (*cursor == ' ' || *cursor == '\t')
                ++cursor;
            return StrToUnsigned64(cursor, nullptr, 10);
        }
        // Without a further line feed this becomes null and ends the loop.
        line = StrChr(line, '\n');
        if (line)
            ++line;
    }
    return 0;
}

}  // namespace Error::Posix
