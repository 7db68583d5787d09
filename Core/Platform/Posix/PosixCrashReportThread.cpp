// Crash report text: the threads, with stack traces (libunwind), registers
// and the memory around them; and the state of the stack walker.

#include "Core/Platform/Posix/PosixCrashReport.h"

#include "Core/Basics/Str.h"
#include "Core/Common/CoreTypes.h"
#include "Core/Platform/Common/Log.h"
#include "Core/Platform/Common/Sync.h"

#include <cstring>
#include <dlfcn.h>
// Unwinding of this process only.
#define UNW_LOCAL_ONLY
#include <libunwind.h>
#undef UNW_LOCAL_ONLY

namespace {

// Upper limit for the lines of one trace, so that a damaged stack whose frames lead in a circle
// cannot keep the walk going.
constexpr unsigned CRASH_REPORT_MAX_FRAMES = 128;
constexpr unsigned CRASH_REPORT_ROW_BYTES = 16;
// At 16 bytes a row this gives at most 64 rows.
constexpr unsigned CRASH_REPORT_STACK_BYTES = 1024;
// With six rows of 16 bytes the code dump covers pc - 32 up to pc + 63, and the instruction at pc
// begins the third row.
constexpr unsigned CRASH_REPORT_CODE_BEFORE = 32;
constexpr unsigned CRASH_REPORT_CODE_ROWS = 6;

// The walker's state, filled once under its lock.
struct CrashReportWalkerState {
    CCritSect lock;
    char path[260];
    uint32_t version[4];
    uint32_t loads;
};
// Constructed ahead of globals without a priority, so the lock is ready if one of their
// constructors calls the functions below. Being static, path, version and loads are zero until the
// first load.
__attribute__((init_priority(104))) CrashReportWalkerState s_crashReportWalker;

uint64_t CrashReportRegister(const ucontext_t& context, int index) {
    return static_cast<uint64_t>(context.uc_mcontext.gregs[index]);
}

unsigned long long CrashReportWord(const uint8_t* bytes) {
    unsigned long long word;
    // Copied rather than read through a cast pointer, as the row is a plain byte array with no
    // alignment promise. On x86-64 the lowest byte comes first, so the bytes 78 56 34 12 00 00 00
    // 00 print as 0000000012345678.
    memcpy(&word, bytes, sizeof(word));
    return word;
}

// One trace line; the return address is the next frame's instruction.
struct CrashReportFrame {
    uint64_t pc;
    uint64_t frame;
    uint64_t offset;
    char name[128];
};

void CrashReportPrintFrame(Error::Posix::CErrorReport* report, const CrashReportFrame& frame,
                           uint64_t returnAddress) {
    report->Printf("Pc:%016llx Fr:%016llx Rt:%016llx %s+%#llx\r\n",
                   static_cast<unsigned long long>(frame.pc),
                   static_cast<unsigned long long>(frame.frame),
                   static_cast<unsigned long long>(returnAddress), frame.name[0] ? frame.name : "?",
                   static_cast<unsigned long long>(frame.offset));
}

void CrashReportReadFrame(unw_cursor_t* cursor, CrashReportFrame* frame) {
    // Start at zero so that a register that cannot be read prints as zeros.
    unw_word_t pc = 0, bp = 0, offset = 0;
    unw_get_reg(cursor, UNW_REG_IP, &pc);
    // This is the plain value of rbp. In code built without frame pointers it can hold anything,
    // so the Fr column need not be a frame address.
    unw_get_reg(cursor, UNW_X86_64_RBP, &bp);
    frame->pc = pc;
    frame->frame = bp;
    frame->name[0] = 0;
    // Any error clears the name, also the one libunwind gives for a name cut to fit the buffer.
    // The line then shows "?" in its place.
    if (unw_get_proc_name(cursor, frame->name, sizeof(frame->name), &offset) < 0)
        frame->name[0] = 0;
    frame->offset = offset;
}

void CrashReportStackTrace(Error::Posix::CErrorReport* report, ucontext_t* context) {
    unw_cursor_t cursor;
    // The flag says that the context is that of an interrupted instruction and not of a return
    // address. Without it the lookup would use the address before pc, and a fault on a function's
    // first instruction could be put down to the function before it.
    if (unw_init_local2(&cursor, context, UNW_INIT_SIGNAL_FRAME) < 0) {
        report->Printf("[Call stack not available]\r\n\r\n");
        return;
    }
    // A line needs the pc of the next frame as its return address, so printing runs one frame
    // behind reading. Two slots are enough: step 1 prints slot 0 after filling slot 1, step 2
    // prints slot 1 after filling slot 0 again.
    CrashReportFrame frames[2];
    CrashReportReadFrame(&cursor, &frames[0]);
    for (unsigned step = 1;; ++step) {
        const CrashReportFrame& frame = frames[(step - 1) & 1];
        // The last frame, or the one at the limit, has no known caller and prints a return address
        // of 0. The limit is tested first, so the cursor is not moved once it is reached.
        if (step == CRASH_REPORT_MAX_FRAMES || unw_step(&cursor) <= 0) {
            CrashReportPrintFrame(report, frame, 0);
            break;
        }
        CrashReportFrame& next = frames[step & 1];
        CrashReportReadFrame(&cursor, &next);
        CrashReportPrintFrame(report, frame, next.pc);
    }
    report->Printf("\r\n");
}

void CrashReportRegisters(Error::Posix::CErrorReport* report, const ucontext_t& c) {
    const auto r = [&c](int index) {
        return static_cast<unsigned long long>(CrashReportRegister(c, index));
    };
    // One 64-bit slot packs four 16-bit selectors, from the low end cs, gs, fs and ss. For example
    // 0x002b000000000033 gives cs=0033 and ss=002b.
    const uint64_t segments = CrashReportRegister(c, REG_CSGSFS);
    report->Printf(
        "*--> Thread registers <--*\r\n"
        "rax=%016llx rbx=%016llx rcx=%016llx rdx=%016llx\r\n"
        "rsi=%016llx rdi=%016llx rbp=%016llx rsp=%016llx\r\n"
        "r8=%016llx r9=%016llx r10=%016llx r11=%016llx\r\n"
        "r12=%016llx r13=%016llx r14=%016llx r15=%016llx\r\n"
        "rip=%016llx efl=%08llx cs=%04x gs=%04x fs=%04x ss=%04x\r\n\r\n",
        r(REG_RAX), r(REG_RBX), r(REG_RCX), r(REG_RDX), r(REG_RSI), r(REG_RDI), r(REG_RBP),
        r(REG_RSP), r(REG_R8), r(REG_R9), r(REG_R10), r(REG_R11), r(REG_R12), r(REG_R13),
        r(REG_R14), r(REG_R15), r(REG_RIP), r(REG_EFL), static_cast<unsigned>(segments & 0xFFFF),
        static_cast<unsigned>(segments >> 16 & 0xFFFF),
        static_cast<unsigned>(segments >> 32 & 0xFFFF),
        static_cast<unsigned>(segments >> 48 & 0xFFFF));
}

// The memory around the value of each general register; rows that cannot
// be read are left out.
void CrashReportRegisterMemory(Error::Posix::CErrorReport* report, const ucontext_t& context) {
    static const struct {
        const char* name;
        int index;
    } registers[] = {{"rax", REG_RAX}, {"rbx", REG_RBX}, {"rcx", REG_RCX},
                     {"rdx", REG_RDX}, {"rsi", REG_RSI}, {"rdi", REG_RDI}};
    for (const auto& reg : registers) {
        // The value is rounded down to 8 bytes, and the 32 taken off here are added again below.
        // For rax=0x1005 the six rows start at 0xfe0, 0xff0, 0x1000, 0x1010, 0x1020 and 0x1030.
        // Small values wrap around to the top of the address space, where a failed read drops the
        // row.
        const uint64_t base = (CrashReportRegister(context, reg.index) & ~uint64_t{7}) - 32;
        for (int offset = -32; offset <= 48; offset += CRASH_REPORT_ROW_BYTES) {
            const uint64_t address =
                base + 32 + static_cast<uint64_t>(static_cast<int64_t>(offset));
            // Memory is copied out through CrashReportReadMemory, never read directly: a register
            // can hold any value, and a second fault here would cost the rest of the report.
            uint8_t row[CRASH_REPORT_ROW_BYTES];
            if (!Error::Posix::CrashReportReadMemory(address, row, sizeof(row)))
                continue;
            report->Printf("%s%+ 3d %p  %016llx %016llx \r\n", reg.name, offset,
                           reinterpret_cast<void*>(address), CrashReportWord(row),
                           CrashReportWord(row + 8));
        }
    }
    report->Printf("\r\n");
}

void CrashReportCode(Error::Posix::CErrorReport* report, uint64_t pc) {
    report->Section("Code");
    const uint64_t start = pc - CRASH_REPORT_CODE_BEFORE;
    for (unsigned i = 0; i < CRASH_REPORT_CODE_ROWS; ++i) {
        const uint64_t address = start + i * CRASH_REPORT_ROW_BYTES;
        uint8_t b[CRASH_REPORT_ROW_BYTES];
        // Goes on instead of stopping, since the rows before pc may lie in an unmapped page while
        // those from pc on can be read.
        if (!Error::Posix::CrashReportReadMemory(address, b, sizeof(b)))
            continue;
        // Prints single bytes in memory order, the order of the instruction encoding, unlike the
        // 64-bit words of the other dumps.
        report->Printf("%p  %02x%02x%02x%02x %02x%02x%02x%02x %02x%02x%02x%02x %02x%02x%02x%02x ",
                       reinterpret_cast<void*>(address), b[0], b[1], b[2], b[3], b[4], b[5], b[6],
                       b[7], b[8], b[9], b[10], b[11], b[12], b[13], b[14], b[15]);
        report->AppendTextColumn(b);
        report->Printf("\r\n");
    }
    report->Printf("\r\n");
}

void CrashReportStack(Error::Posix::CErrorReport* report, uint64_t sp) {
    report->Section("Stack");
    for (unsigned used = 0; used < CRASH_REPORT_STACK_BYTES; used += CRASH_REPORT_ROW_BYTES) {
        const uint64_t address = sp + used;
        uint8_t row[CRASH_REPORT_ROW_BYTES];
        // Stops at the first unreadable row: the dump runs upward from the stack pointer, so this
        // is taken as the end of the stack.
        if (!Error::Posix::CrashReportReadMemory(address, row, sizeof(row)))
            break;
        report->Printf("%p  %016llx %016llx ", reinterpret_cast<void*>(address),
                       CrashReportWord(row), CrashReportWord(row + 8));
        report->AppendTextColumn(row);
        report->Printf("\r\n");
    }
    report->Printf("\r\n");
}

}  // namespace

namespace Error::Posix {

// Writes one thread: its heading, the trace and, if dumps is set, registers and memory. The trace
// comes first and does not depend on dumps. Without a context record nothing but a note follows
// the heading.
void CrashReportThread(CErrorReport* report, const IErrorReportInfo* info, unsigned index,
                       const ErrorCallLocation* callLocation, bool dumps) {
    if (info->IsDeadlockedThread(index))
        report->Section("THIS ONE IS DEADLOCKED");
    // %S takes the thread's name as UTF-16 text.
    report->Printf("*--> %S Thread %#x <--*\r\n\r\n", info->GetThreadName(index),
                   info->GetThreadId(index));
    report->Section("Trace");
    const ucontext_t* record = info->GetThreadContextRecord(index);
    if (!record) {
        report->Printf("[Context not available]\r\n\r\n");
        return;
    }
    // A copy: the walk and the call location must not change the caller's.
    ucontext_t context = *record;
    // Moves the start of the walk to the given call. Just rip, rsp and rbp are replaced; the other
    // registers keep their recorded values, while the code and stack dumps below follow the new
    // place.
    if (callLocation) {
        context.uc_mcontext.gregs[REG_RIP] = static_cast<greg_t>(callLocation->instruction);
        context.uc_mcontext.gregs[REG_RSP] = static_cast<greg_t>(callLocation->stack);
        context.uc_mcontext.gregs[REG_RBP] = static_cast<greg_t>(callLocation->frame);
    }
    CrashReportStackTrace(report, &context);
    if (!dumps)
        return;
    CrashReportRegisters(report, context);
    CrashReportRegisterMemory(report, context);
    CrashReportCode(report, CrashReportRegister(context, REG_RIP));
    CrashReportStack(report, CrashReportRegister(context, REG_RSP));
}

void CrashReportWalker(CErrorReport* report) {
    // A null report asks for loading alone and writes nothing.
    if (!report) {
        DebugHelpLoad();
        return;
    }
    // Read without the lock, so a report does not wait for a thread that holds it. Before the
    // first load the path is empty and the version all zeros.
    report->Printf("[libunwind is %s]\r\n", s_crashReportWalker.path);
    report->Printf("[libunwind version %u.%u.%u.%u (64-bit)]\r\n\r\n",
                   s_crashReportWalker.version[0], s_crashReportWalker.version[1],
                   s_crashReportWalker.version[2], s_crashReportWalker.version[3]);
}

}  // namespace Error::Posix

bool DebugHelpLoad() {
    CCritSectScope scope(s_crashReportWalker.lock);
    // The first call fills the state; later calls just count and log it again.
    if (!s_crashReportWalker.loads) {
        Dl_info library{};
        // Looks up the file that holds unw_backtrace, which is the library in use by this process.
        // If the lookup fails, the bare name "libunwind" stands in for the path.
        const bool found =
            dladdr(reinterpret_cast<void*>(&unw_backtrace), &library) && library.dli_fname;
        StrCopy(s_crashReportWalker.path, found ? library.dli_fname : "libunwind",
                arrsize(s_crashReportWalker.path));
        // These come from the header at build time, so they tell what the code was compiled
        // against and not what the file found above contains.
        s_crashReportWalker.version[0] = UNW_VERSION_MAJOR;
        s_crashReportWalker.version[1] = UNW_VERSION_MINOR;
        s_crashReportWalker.version[2] = UNW_VERSION_EXTRA;
        s_crashReportWalker.version[3] = 0;
    }
    ++s_crashReportWalker.loads;
    LogMsg(LOG_SEVERITY_PERF, "[libunwind is %s]", s_crashReportWalker.path);
    LogMsg(LOG_SEVERITY_PERF, "[libunwind version %u.%u.%u.%u (64-bit)]",
           s_crashReportWalker.version[0], s_crashReportWalker.version[1],
           s_crashReportWalker.version[2], s_crashReportWalker.version[3]);
    return true;
}

bool DebugHelpIsLoaded() {
    CCritSectScope scope(s_crashReportWalker.lock);
    return s_crashReportWalker.loads != 0;
}

// The bytes argument is the size of dest. Before the first load the result is an empty string.
void DebugHelpGetPath(char* dest, unsigned bytes) {
    CCritSectScope scope(s_crashReportWalker.lock);
    StrCopy(dest, s_crashReportWalker.path, bytes);
}

void DebugHelpGetVersion(uint32_t version[4]) {
    CCritSectScope scope(s_crashReportWalker.lock);
    // Takes the size from the member, because version is a pointer here despite its array form;
    // the caller must provide room for four values.
    memcpy(version, s_crashReportWalker.version, sizeof(s_crashReportWalker.version));
}
