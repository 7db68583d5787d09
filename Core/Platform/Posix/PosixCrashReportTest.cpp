/*
 * Builds crash reports from hand-made error infos and from real faults, then checks the text that
 * comes out. Most tests fill a CrashReportTestInfo for the calling thread, change the fields under
 * test, and turn it into a string with CrashReportTestText. The death tests instead fault in a
 * child process and read back the log it wrote. User name and custom section are process-wide, so
 * a test that sets them must clear them again, or later reports would carry them. Expected texts
 * use CR LF line ends throughout.
 */
#include "Core/Platform/Common/CrashReport.h"

#include "Core/Platform/Common/Env.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <new>
#include <regex>
#include <sstream>
#include <string>
#include <unistd.h>

namespace {

// One thread (the calling one) with its current context.
struct CrashReportTestInfo {
    // Left unset here and filled by getcontext in the constructor. The info and the pointers
    // member hold addresses of members of this same object, so an instance must not be copied or
    // moved: the copy would still point into the old one.
    ucontext_t context;
    uint32_t id = static_cast<uint32_t>(gettid());
    const char16_t* name = u"Main";
    siginfo_t signal{};
    ErrorExceptionPointers pointers{&signal, &context};
    Platform::CErrorReportInfo info;

    CrashReportTestInfo(unsigned kind, const char* message) {
        // The instruction pointer saved here lies in this constructor, which is why the first
        // trace line of a report made from this info names CrashReportTestInfo.
        getcontext(&context);
        info.m_kind = kind;
        info.m_message = message;
        info.m_file = "Core/Some/File.cpp";
        info.m_line = 12;
        info.m_threadCount = 1;
        info.m_threadIds = &id;
        info.m_contexts = &context;
        info.m_threadNames = &name;
        info.m_exceptionPointers = &pointers;
    }
};

std::string CrashReportTestText(const IErrorReportInfo& info, const char* logText = nullptr) {
    Error::Posix::CErrorReport* report = ErrorReportCreate(&info, logText);
    EXPECT_NE(report, nullptr);
    // Copied into a string first, because the text belongs to the report and is gone after
    // ErrorReportFree.
    const std::string text = ErrorReportGetText(report);
    ErrorReportFree(report);
    return text;
}

bool CrashReportTestHasBareLineFeed(const std::string& text) {
    for (size_t i = 0; i < text.size(); ++i) {
        // The test for i == 0 comes first so that text[i - 1] is not read before the start of the
        // string.
        if (text[i] == '\n' && (i == 0 || text[i - 1] != '\r'))
            return true;
    }
    return false;
}

}  // namespace

TEST(PosixCrashReport, AssertionReportHasEverySection) {
    CrashReportTestInfo test(ERROR_KIND_ASSERTION, "index < count");
    const std::string text = CrashReportTestText(test.info, "log line one\r\nlog line two");
    // rfind with position 0 can match at the very start alone, so a result of 0 means "starts
    // with". The other tests use the same form.
    EXPECT_EQ(text.rfind("*--> Crash <--*\r\nAssertion: index < count\r\n"
                         "File: Core/Some/File.cpp(12)\r\nApp: CoreTests \r\nPid: " +
                             std::to_string(getpid()) + "\r\nCmdline: ",
                         0),
              0u)
        << text;
    EXPECT_FALSE(CrashReportTestHasBareLineFeed(text));
    // Parts are searched one by one, so their order is not checked. A part that spans lines does
    // fix what follows what: the flags line must be followed by an empty line and then the System
    // section. The last part also shows that a log text without a final line end is given one.
    for (const char* part :
         {"\r\nBaseAddr: ", "\r\nWhen: ", "\r\nUptime: ",
          "\r\nFlags: 0\r\n\r\n*--> System <--*\r\nName: ", "\r\nProcessors: ",
          "\r\nOSVersion: Linux ", "*--> System Memory <--*\r\nPhysical: ",
          "*--> Process Memory <--*\r\nPrivate: ", "[libunwind is ", "*--> Main Thread 0x",
          "*--> Trace <--*\r\nPc:", "*--> Thread registers <--*\r\nrax=", "*--> Code <--*\r\n",
          "*--> Stack <--*\r\n", "*--> Error Logs <--*\r\nlog line one\r\nlog line two\r\n"})
        EXPECT_NE(text.find(part), std::string::npos) << part << "\n" << text;
    // The trace starts in this test's own code.
    EXPECT_TRUE(std::regex_search(text, std::regex("\\*--> Trace <--\\*\r\nPc:[0-9a-f]{16} "
                                                   "Fr:[0-9a-f]{16} Rt:[0-9a-f]{16} "
                                                   "[^\r]*CrashReportTestInfo")))
        << text;
    // Addresses are matched in upper case and memory bytes in lower case. The dot matches neither
    // CR nor LF, so .{16} also proves that the text column holds no raw line end.
    EXPECT_TRUE(std::regex_search(
        text, std::regex("\\*--> Code <--\\*\r\n[0-9A-F]{16}  [0-9a-f]{8} [0-9a-f]{8} [0-9a-f]{8} "
                         "[0-9a-f]{8} .{16}\r\n")));
    EXPECT_TRUE(std::regex_search(
        text,
        std::regex("\\*--> Stack <--\\*\r\n[0-9A-F]{16}  [0-9a-f]{16} [0-9a-f]{16} .{16}\r\n")));
    EXPECT_TRUE(std::regex_search(
        text, std::regex("\r\nWhen: \\d{4}-\\d\\d-\\d\\dT\\d\\d:\\d\\d:\\d\\dZ")));
}

// Checks the line that follows the report's title for several kinds. A deadlock message stands
// without a prefix, and a kind beyond the known range, such as ERROR_KINDS + 5, falls back to
// "Fatal Error".
TEST(PosixCrashReport, EachKindHasItsLine) {
    const struct {
        unsigned kind;
        const char* line;
    } cases[] = {
        {ERROR_KIND_DEADLOCK, "*--> Crash <--*\r\nbad\r\nApp: "},
        {ERROR_KIND_FATAL, "*--> Crash <--*\r\nFatal Error: bad\r\nApp: "},
        {ERROR_KIND_MEM_LEAK, "*--> Crash <--*\r\nMemory Leak: bad\r\nApp: "},
        {ERROR_KIND_OUT_OF_MEMORY, "*--> Crash <--*\r\nOut of Memory: bad\r\nApp: "},
        {ERROR_KIND_LOGGING_THREADS, "*--> Crash <--*\r\nFatal Error: bad\r\nApp: "},
        {ERROR_KIND_HANDLE_LEAK, "*--> Crash <--*\r\nHandle Leak: bad\r\nApp: "},
        {ERROR_KINDS + 5, "*--> Crash <--*\r\nFatal Error: bad\r\nApp: "},
    };
    for (const auto& c : cases) {
        CrashReportTestInfo test(c.kind, "bad");
        EXPECT_EQ(CrashReportTestText(test.info).rfind(c.line, 0), 0u) << c.kind;
    }
}

// CR and LF are dropped from the name, so a name cannot start a line of its own: "forged\r\nFlags:
// 0x4" stays on the App line as "forgedFlags: 0x4". A null name leaves just the blank after the
// program name.
TEST(PosixCrashReport, TheAppLineCarriesTheSignedInAccountName) {
    const struct {
        const char16_t* name;
        const char* line;
    } cases[] = {
        {u"player@example.com", "\r\nApp: CoreTests player@example.com\r\nPid: "},
        {u"forged\r\nFlags: 0x4", "\r\nApp: CoreTests forgedFlags: 0x4\r\nPid: "},
        {nullptr, "\r\nApp: CoreTests \r\nPid: "},
    };
    for (const auto& c : cases) {
        ErrorSetUserName(c.name);
        CrashReportTestInfo test(ERROR_KIND_ASSERTION, "bad");
        const std::string text = CrashReportTestText(test.info);
        EXPECT_NE(text.find(c.line), std::string::npos) << c.line << "\n" << text;
    }
    // The limit counts the terminator, so ERROR_USER_NAME_CHARS - 1 characters remain of a name
    // that is too long.
    const std::u16string longName(ERROR_USER_NAME_CHARS + 10, u'n');
    ErrorSetUserName(longName.c_str());
    EXPECT_EQ(std::u16string(ErrorGetUserName()), longName.substr(0, ERROR_USER_NAME_CHARS - 1));
    // The name outlives this test, and the assertion test expects an App line without one.
    ErrorSetUserName(u"");
    EXPECT_EQ(std::u16string(ErrorGetUserName()), u"");
}

// A lone LF turns into a blank, while a CR LF pair is kept and still breaks the line.
TEST(PosixCrashReport, BareLineFeedInAMessageBecomesABlank) {
    CrashReportTestInfo test(ERROR_KIND_FATAL, "two\nlines\r\nthird");
    EXPECT_EQ(CrashReportTestText(test.info).rfind(
                  "*--> Crash <--*\r\nFatal Error: two lines\r\nthird\r\n", 0),
              0u);
}

TEST(PosixCrashReport, AccessViolationNamesAddressAndAccess) {
    for (const bool write : {true, false}) {
        CrashReportTestInfo test(ERROR_KIND_EXCEPTION, "Exception");
        test.signal.si_signo = SIGSEGV;
        test.signal.si_code = SEGV_MAPERR;
        test.signal.si_addr = reinterpret_cast<void*>(uintptr_t{0x1234});
        // The access is read from the x86 page fault error code: 6 and 4 differ in bit 1, which is
        // set for a write.
        test.context.uc_mcontext.gregs[REG_ERR] = write ? 6 : 4;
        const std::string expected = std::string(
                                         "Exception: 0000000b SIGSEGV\r\n"
                                         "Memory at address 0000000000001234 could not be ") +
                                     (write ? "written" : "read") + "\r\nApp: ";
        EXPECT_NE(CrashReportTestText(test.info).find(expected), std::string::npos) << write;
    }
}

// A fault 8 bytes below the saved stack pointer looks like a push that ran off the end of the
// stack. Such a report keeps the trace but leaves out registers, code and stack, the result
// CrashReportThread gives when dumps is false.
TEST(PosixCrashReport, StackOverflowHasTraceButNoDumps) {
    CrashReportTestInfo test(ERROR_KIND_EXCEPTION, "Exception");
    test.signal.si_signo = SIGSEGV;
    test.signal.si_code = SEGV_ACCERR;
    test.signal.si_addr = reinterpret_cast<void*>(
        static_cast<uintptr_t>(test.context.uc_mcontext.gregs[REG_RSP]) - 8);
    const std::string text = CrashReportTestText(test.info);
    EXPECT_NE(text.find("*--> Trace <--*\r\nPc:"), std::string::npos);
    for (const char* part : {"Thread registers", "*--> Code <--*", "*--> Stack <--*"})
        EXPECT_EQ(text.find(part), std::string::npos) << part;
}

namespace {
void CrashReportTestCustomProc(IErrorCustomReport* report) {
    report->Section("Extra");
    // Ends in a lone LF on purpose: it becomes a blank, so the test below expects "value=7 " and
    // then the CR LF that closes the section.
    report->Printf("value=%d\n", 7);
}
}  // namespace

TEST(PosixCrashReport, CustomProcDescriptionAndCustomSection) {
    CrashReportTestInfo test(ERROR_KIND_FATAL, "bad");
    test.info.m_customReportProc = CrashReportTestCustomProc;
    test.info.m_description = "what happened";
    ErrorSetCustomSection(u"Device", u"Card: software");
    const std::string text = CrashReportTestText(test.info);
    // Cleared once the text is taken; otherwise the reports of later tests would end with the
    // Device section too.
    ErrorSetCustomSection(nullptr, nullptr);
    // The custom procedure's output must stand directly before the stack walker's lines, so ahead
    // of the threads.
    const size_t custom = text.find("*--> Extra <--*\r\nvalue=7 \r\n[libunwind is ");
    const std::string ending =
        "*--> Description <--*\r\nwhat happened\r\n\r\n*--> Device <--*\r\nCard: software\r\n\r\n";
    const size_t description = text.find(ending);
    EXPECT_NE(custom, std::string::npos) << text;
    EXPECT_NE(description, std::string::npos) << text;
    EXPECT_LT(custom, description);
    // Nothing may follow the custom section: the match has to reach the end of the text.
    EXPECT_EQ(text.size(), description + ending.size());
}

TEST(PosixCrashReport, CustomProcRunsOnlyOnTheFailingThread) {
    CrashReportTestInfo test(ERROR_KIND_FATAL, "bad");
    test.info.m_customReportProc = CrashReportTestCustomProc;
    // info.m_threadIds points at this member, so the reported thread is now another than the
    // calling one, and the procedure must not run for it.
    test.id += 1;
    EXPECT_EQ(CrashReportTestText(test.info).find("Extra"), std::string::npos);
}

// Without a context the trace is replaced by one line, and the report goes on with the sections
// after the threads.
TEST(PosixCrashReport, MissingContextIsNamedAndTheRestWritten) {
    CrashReportTestInfo test(ERROR_KIND_FATAL, "bad");
    test.info.m_contexts = nullptr;
    test.info.m_description = "after";
    const std::string text = CrashReportTestText(test.info);
    EXPECT_NE(text.find("*--> Trace <--*\r\n[Context not available]\r\n\r\n*--> Description"),
              std::string::npos)
        << text;
}

TEST(PosixCrashReport, TextIsCutAtTheCapacity) {
    // The report is built in place, so the block needs its alignment. The 64 bytes after the
    // object exceed both capacities used here, 20 and 40.
    alignas(Error::Posix::CErrorReport) char block[sizeof(Error::Posix::CErrorReport) + 64];
    auto* report = new (block) Error::Posix::CErrorReport(0, 20);
    report->Printf("%s", "0123456789abcdef");
    EXPECT_STREQ(report->GetText(), "0123456789abcdef");
    const uint8_t row[16] = {'A', 0,   31,  127, 200, 'z', ' ', '~',
                             'a', 'b', 'c', 'd', 'e', 'f', 'g', 'h'};
    // 16 of 20 characters are used and the column needs 16 more.
    report->AppendTextColumn(row);  // does not fit whole: left out
    EXPECT_EQ(report->GetLength(), 16u);
    // Printf, unlike the text column, is cut: of these five characters four fit, the LF as a blank
    // and then XYZ. After that the report is full and "more" adds nothing.
    report->Printf("%s", "\nXYZW");
    EXPECT_STREQ(report->GetText(), "0123456789abcdef XYZ");
    report->Printf("more");
    EXPECT_EQ(report->GetLength(), 20u);

    // Reuses the block, so the first report must not be touched from here on.
    auto* wide = new (block) Error::Posix::CErrorReport(0, 40);
    wide->AppendTextColumn(row);
    // The bytes 0, 31, 127 and 200 lie outside printable ASCII and each become a dot; the blank
    // and the tilde are kept.
    EXPECT_STREQ(wide->GetText(), "A....z ~abcdefgh");
}

TEST(PosixCrashReport, WriteSendsTheWholeText) {
    CrashReportTestInfo test(ERROR_KIND_FATAL, "to a pipe");
    // A writable array, since mkstemp replaces the X characters in place.
    char path[] = "/tmp/CrashReportTestXXXXXX";
    const int fd = mkstemp(path);
    ASSERT_GE(fd, 0);
    EXPECT_TRUE(ErrorReportWrite(&test.info, nullptr, fd));
    close(fd);
    std::ifstream file(path, std::ios::binary);
    std::stringstream text;
    text << file.rdbuf();
    unlink(path);
    EXPECT_EQ(text.str().rfind("*--> Crash <--*\r\nFatal Error: to a pipe\r\n", 0), 0u);
    EXPECT_NE(text.str().find("*--> Stack <--*"), std::string::npos);
    EXPECT_FALSE(ErrorReportWrite(nullptr, nullptr, fd));
}

TEST(PosixCrashReport, WalkerIsLoaded) {
    EXPECT_TRUE(DebugHelpLoad());
    EXPECT_TRUE(DebugHelpIsLoaded());
    char path[260];
    DebugHelpGetPath(path, sizeof(path));
    EXPECT_NE(std::string(path).find("libunwind"), std::string::npos) << path;
    uint32_t version[4];
    DebugHelpGetVersion(version);
    EXPECT_EQ(version[0], 1u);
}

// A real fault in a child process writes the full report to the crash log
// in the user data folder.
namespace {
uint32_t CrashReportTestHandler(const IErrorReportInfo* info) {
    ErrorReportAppendToCrashLog(info, "newest log line");
    return 0;
}

// The pointer itself is volatile, so the compiler has to load it at run time and cannot reason
// from its null value that the write may be dropped or changed.
int* volatile s_crashReportTestNull = nullptr;

// Kept out of line so that the trace has a frame with this name, and without the undefined
// behaviour sanitizer, which could report the null write before the signal is raised.
__attribute__((noinline, no_sanitize("undefined"))) void CrashReportTestWriteToNull() {
    *s_crashReportTestNull = 1;
    asm volatile("");
}

// Runs a child that sets the thread's report procedure and faults; answers
// the crash log it wrote, which must hold the fault's report.
std::string CrashReportTestFaultLog(FErrorCustomReportProc threadProc) {
    char pattern[] = "/tmp/CrashReportLogXXXXXX";
    const std::string folder = mkdtemp(pattern);
    // Widens byte by byte, which is right for ASCII paths such as the one mkdtemp makes from the
    // pattern.
    const std::u16string wide(folder.begin(), folder.end());
    // The block runs in the child, so the data path, handler and thread procedure set there never
    // reach this process. All that comes back is the exit code and the log file.
    EXPECT_EXIT(
        {
            PlatformSetUserDataPath(wide.c_str());
            ErrorSetReportHandler(CrashReportTestHandler, nullptr, ERROR_ASSERT_BEHAVIOR_RAISE,
                                  ERROR_EXCEPT_BEHAVIOR_TERMINATE);
            ErrorSetThreadReportProc(threadProc);
            CrashReportTestWriteToNull();
        },
        ::testing::ExitedWithCode(1), "");
    std::ifstream file(folder + "/Corvanth.log", std::ios::binary);
    std::stringstream stream;
    stream << file.rdbuf();
    std::filesystem::remove_all(folder);
    const std::string text = stream.str();
    // Also catches a log that was never written: the text is then empty and does not match.
    EXPECT_EQ(text.rfind("*--> Crash <--*\r\nException: 0000000b SIGSEGV\r\n", 0), 0u) << text;
    return text;
}

void CrashReportTestThreadSection(IErrorCustomReport* report) {
    report->Section("Thread State");
    report->Printf("Step: %u\r\n", 42u);
}
}  // namespace

TEST(PosixCrashReportDeathTest, FaultWritesTheReportToTheCrashLog) {
    const std::string text = CrashReportTestFaultLog(nullptr);
    EXPECT_EQ(text.rfind("*--> Crash <--*\r\nException: 0000000b SIGSEGV\r\n"
                         "Memory at address 0000000000000000 could not be written\r\n",
                         0),
              0u)
        << text;
    // The first trace line must name the faulting function, so the walk starts at the interrupted
    // code and not in the signal handling above it.
    EXPECT_TRUE(std::regex_search(
        text,
        std::regex("\\*--> Trace <--\\*\r\nPc:[0-9a-f]{16} [^\r]*CrashReportTestWriteToNull")))
        << text;
    for (const char* part : {"*--> Thread registers <--*", "*--> Code <--*", "*--> Stack <--*",
                             "*--> Error Logs <--*\r\nnewest log line\r\n"})
        EXPECT_NE(text.find(part), std::string::npos) << part;
}

TEST(PosixCrashReportDeathTest, ThreadReportProcAddsItsSection) {
    const std::string text = CrashReportTestFaultLog(CrashReportTestThreadSection);
    EXPECT_NE(text.find("*--> Thread State <--*\r\nStep: 42\r\n"), std::string::npos) << text;
    // Runs a second child without a procedure, to show that the section comes from the procedure
    // and not from the report itself.
    EXPECT_EQ(CrashReportTestFaultLog(nullptr).find("Thread State"), std::string::npos);
}
