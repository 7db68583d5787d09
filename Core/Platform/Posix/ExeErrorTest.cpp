/*
 * Exercises the error reporter from both sides: plain tests check names, report fields and the log
 * text in the running process, while death tests let EXPECT_EXIT run a fatal path in a child and
 * judge it by exit code, signal and stderr. A typical child registers a report handler with an
 * assertion and an exception behaviour, provokes a failure, and the parent matches what the
 * handler printed. Registration works once per process, so tests that register a handler do it
 * inside the child and leave the parent's default in place. Log tests point the user data path at
 * a temporary folder and read Corvanth.log back from it.
 */
#include "Core/Common/Assert.h"
#include "Core/Platform/Common/Env.h"
#include "Core/Platform/Common/Error.h"
#include "Core/Platform/Common/Mem.h"
#include "Tests/AssertCatcher.h"
#include "Tests/ErrorReportPrinter.h"
#include "Tests/TestProgram.h"

#include <gtest/gtest.h>

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <functional>
#include <regex>
#include <sstream>
#include <string>
#include <unistd.h>

namespace {

// Prints the report and passes the failure on.
uint32_t PassingOnHandler(const IErrorReportInfo* info) {
    TestPrintErrorReport(info);
    // A nonzero answer declines the failure: the cases below then expect a SIGTRAP, or for a fault
    // the previous signal handler, where an answer of 0 ends with code 1.
    return 1;
}

// A folder in the temporary directory, removed with the object.
class CTempFolder {
public:
    CTempFolder() {
        // mkdtemp writes the generated name over the six X characters, so this must be a writable
        // array and not a pointer to a literal.
        char pattern[] = "/tmp/ErrorTestXXXXXX";
        m_path = mkdtemp(pattern);
    }
    // A child that EXPECT_EXIT forks ends without unwinding the test's locals, so only the parent
    // removes the folder, after it has read what the child logged.
    ~CTempFolder() { std::filesystem::remove_all(m_path); }
    const std::filesystem::path& Path() const { return m_path; }
    std::u16string Wide() const {
        const std::string text = m_path.string();
        // Widens byte by byte, which is correct only for ASCII; the fixed /tmp pattern and the
        // characters mkdtemp fills in keep to that.
        return std::u16string(text.begin(), text.end());
    }
    // Returns the whole file with its \r\n line ends intact. A file that cannot be opened gives an
    // empty string, so a missing log shows up as a failed match in the caller.
    std::string Read(const char* name) const {
        std::ifstream file(m_path / name, std::ios::binary);
        std::stringstream text;
        text << file.rdbuf();
        return text.str();
    }

private:
    std::filesystem::path m_path;
};

// Puts the user data folder back to the executable's folder.
class CUserDataFolderScope {
public:
    // Declare this after the CTempFolder: locals are destroyed in reverse order, so the path is
    // put back before the folder it pointed to is deleted.
    ~CUserDataFolderScope() {
        char16_t folder[ENV_MAX_PATH];
        PlatformGetExeDirectory(ENV_MAX_PATH, folder);
        PlatformSetUserDataPath(folder);
    }
};

// Holds a copy of the text, so the test can compare it after the recorder has returned. Assigning
// from a null pointer is not allowed, so the recorder relies on being handed a real file name.
std::string s_recordedFile;
unsigned s_recordedLine;
void RecordFileAndLine(const char*, const char* file, unsigned line) {
    s_recordedFile = file;
    s_recordedLine = line;
}

}  // namespace

TEST(ExeError, KindNames) {
    // The position in this array is the numeric kind, so the order matters: 0 is the assertion, 2
    // the exception and 3 the fatal error, the same numbers that the log records and the printed
    // reports show.
    const char* const expected[] = {"Assertion", "Deadlock",      "Exception",       "Fatal",
                                    "Mem Leak",  "Out of Memory", "Logging Threads", "Handle Leak"};
    for (unsigned kind = 0; kind < ERROR_KINDS; ++kind)
        EXPECT_STREQ(ErrorGetKindName(kind), expected[kind]) << kind;
    // ERROR_KINDS is the first value past the valid range, and it must give an empty string rather
    // than a null pointer.
    EXPECT_STREQ(ErrorGetKindName(ERROR_KINDS), "");
}

TEST(ExeError, RecorderGetsTheReportersFileForANullFile) {
    // While a recorder is set, ErrorAssert comes back to the caller, so the test can go on. The
    // recorder is process-wide and must be cleared again before later tests run.
    ErrorSetAssertRecorder(RecordFileAndLine);
    ErrorAssert("text", nullptr, 7);
    ErrorSetAssertRecorder(nullptr);
    // A null file is replaced by the reporter's own source path, but the line stays the caller's
    // 7.
    EXPECT_EQ(s_recordedFile, "Core/Platform/Posix/ExeError.cpp");
    EXPECT_EQ(s_recordedLine, 7u);
}

TEST(ExeError, ReportInfoAnswersNeutrallyOutsideItsThreads) {
    const uint32_t ids[] = {11, 22};
    const char16_t* const names[] = {u"Main", nullptr};
    // Left unfilled on purpose of the comparison alone: only the addresses of the elements are
    // checked, never their contents.
    ucontext_t contexts[2];
    Platform::CErrorReportInfo info;
    // With a count of 2, indices 0 and 1 are valid and 2 is the first one outside. Index 1 has a
    // null name, so the empty string is checked both for a missing name and for a missing thread.
    info.m_threadCount = 2;
    info.m_threadIds = ids;
    info.m_threadNames = names;
    info.m_contexts = contexts;
    info.m_deadlockedIndex = 1;
    EXPECT_EQ(std::u16string(info.GetThreadName(0)), u"Main");
    EXPECT_EQ(std::u16string(info.GetThreadName(1)), u"");
    EXPECT_EQ(std::u16string(info.GetThreadName(2)), u"");
    EXPECT_EQ(info.GetThreadId(1), 22u);
    EXPECT_EQ(info.GetThreadId(2), 0u);
    EXPECT_EQ(info.GetThreadContextRecord(1), &contexts[1]);
    EXPECT_EQ(info.GetThreadContextRecord(2), nullptr);
    EXPECT_FALSE(info.IsDeadlockedThread(0));
    EXPECT_TRUE(info.IsDeadlockedThread(1));
    // An index of -1 means that no thread is deadlocked, so thread 1 loses the mark it had a
    // moment ago.
    info.m_deadlockedIndex = -1;
    EXPECT_FALSE(info.IsDeadlockedThread(1));
}

TEST(ExeError, DefaultHandlerAppendsTheRecord) {
    CTempFolder folder;
    CUserDataFolderScope restore;
    ASSERT_TRUE(PlatformSetUserDataPath(folder.Wide().c_str()));
    Platform::CErrorReportInfo info;
    info.m_kind = ERROR_KIND_FATAL;
    info.m_message = "Disk full";
    info.m_file = "Core/Some/File.cpp";
    info.m_line = 42;
    info.m_description = "first";

    // The two clock readings enclose both handler calls, which gives the window that the logged
    // time must fall into.
    const time_t before = time(nullptr);
    EXPECT_EQ(PlatformDefaultErrorReportHandler(&info), 0u);
    info.m_kind = ERROR_KIND_ASSERTION;
    // The second record differs in kind and has no description. The log must then still hold the
    // line end of the description, which is why the pattern finishes with two \r\n pairs.
    info.m_description = nullptr;
    EXPECT_EQ(PlatformDefaultErrorReportHandler(&info), 0u);
    const time_t after = time(nullptr);

    // regex_match needs the pattern to cover the entire text, so this proves that the file holds
    // exactly two records in call order. Only the first record's time is captured, as groups 1 to
    // 6.
    const std::regex record(
        "App: CoreTests\r\nFatal error \\(3\\): Disk full\r\n"
        "When: (\\d+)/(\\d+)/(\\d+) (\\d\\d):(\\d\\d):(\\d\\d)\r\n"
        "File: Core/Some/File.cpp\\(42\\)\r\nfirst\r\n"
        "App: CoreTests\r\nFatal error \\(0\\): Disk full\r\n"
        "When: [0-9/: ]+\r\nFile: Core/Some/File.cpp\\(42\\)\r\n\r\n");
    std::smatch match;
    // The match results keep iterators into this string, so it has to be a named object that lives
    // until the last group is read.
    const std::string text = folder.Read("Corvanth.log");
    ASSERT_TRUE(std::regex_match(text, match, record)) << text;
    // The time is local time, as the C library sees it.
    tm when{};
    // struct tm counts months from 0 and years from 1900, so a logged 3/14/2024 becomes month 2
    // and year 124.
    when.tm_mon = std::stoi(match[1]) - 1;
    when.tm_mday = std::stoi(match[2]);
    when.tm_year = std::stoi(match[3]) - 1900;
    when.tm_hour = std::stoi(match[4]);
    when.tm_min = std::stoi(match[5]);
    when.tm_sec = std::stoi(match[6]);
    // A negative value makes mktime work out for itself whether daylight saving time applies; a
    // fixed 0 or 1 could shift the result by an hour.
    when.tm_isdst = -1;
    const time_t written = mktime(&when);
    // The log holds whole seconds, so one second of slack on each side keeps a tick at the edge
    // from failing the test.
    EXPECT_GE(written, before - 1);
    EXPECT_LE(written, after + 1);
}

TEST(ExeError, DefaultHandlerWritesNothingWhenTheLogCannotBeOpened) {
    CTempFolder folder;
    CUserDataFolderScope restore;
    ASSERT_TRUE(PlatformSetUserDataPath(folder.Wide().c_str()));
    // A directory that already has the log's name makes opening it for writing fail, even for a
    // user whom file permissions would not stop.
    std::filesystem::create_directory(folder.Path() / "Corvanth.log");
    Platform::CErrorReportInfo info;
    info.m_message = "text";
    info.m_file = "file";
    // The answer stays 0 although nothing could be written, so a failing log does not change what
    // follows the report.
    EXPECT_EQ(PlatformDefaultErrorReportHandler(&info), 0u);
    EXPECT_TRUE(std::filesystem::is_empty(folder.Path() / "Corvanth.log"));
}

TEST(ExeErrorDeathTest, FatalErrorAndAssertionWriteTheLogAndEndWithCode1) {
    CTempFolder folder;
    // Taken once in front of both children, so they append to the same log and the parent finds
    // the fatal error's record followed by the assertion's.
    const std::u16string path = folder.Wide();
    EXPECT_EXIT(
        {
            PlatformSetUserDataPath(path.c_str());
            ErrorFatal(ERROR_KIND_FATAL, "Out of handles", "Core/A.cpp", 12, "details");
        },
        ::testing::ExitedWithCode(1), "");
    EXPECT_EXIT(
        {
            PlatformSetUserDataPath(path.c_str());
            ErrorAssert("index < count", "Core/B.cpp", 34);
        },
        ::testing::ExitedWithCode(1), "");
    const std::regex records(
        "App: CoreTests\r\nFatal error \\(3\\): Out of handles\r\nWhen: [0-9/: ]+\r\n"
        "File: Core/A.cpp\\(12\\)\r\ndetails\r\n"
        "App: CoreTests\r\nFatal error \\(0\\): index < count\r\nWhen: [0-9/: ]+\r\n"
        "File: Core/B.cpp\\(34\\)\r\n\r\n");
    const std::string text = folder.Read("Corvanth.log");
    EXPECT_TRUE(std::regex_match(text, records)) << text;
}

// The report of an assertion describes the failing thread and call.
namespace {
// Must stay a function of its own, since the report check looks for the failing call within its
// first 64 bytes.
__attribute__((noinline)) void AssertFromHere() {
    ErrorAssert("expression", "Core/C.cpp", 56);
    // Leaves something to do after the call, so the compiler cannot turn it into a jump. A jump
    // would drop this frame, and the recorded return address would lie in the caller.
    asm volatile("");
}

// Runs inside the child, where a failed expectation would not reach the parent, so the verdict is
// printed to stderr and matched there. The stack test relies on the stack growing downwards: the
// handler runs deeper on the same thread, so the failing call's stack address is higher than that
// of a local here.
uint32_t CheckAssertionReport(const IErrorReportInfo* info) {
    const ErrorCallLocation* call = info->GetCallLocation();
    const uintptr_t start = reinterpret_cast<uintptr_t>(&AssertFromHere);
    const ErrorExceptionPointers* pointers = info->GetExceptionPointers();
    const bool ok = info->GetKind() == ERROR_KIND_ASSERTION &&
                    std::string(info->GetMessageText()) == "expression" &&
                    std::string(info->GetFile()) == "Core/C.cpp" && info->GetLine() == 56 &&
                    !info->GetDescription() && info->GetThreadCount() == 1 &&
                    info->GetThreadId(0) == static_cast<uint32_t>(gettid()) &&
                    !*info->GetThreadName(0) && info->GetThreadContextRecord(0) &&
                    !info->GetCustomReportProc() && !info->IsDeadlockedThread(0) && call &&
                    call->instruction >= start && call->instruction < start + 64 &&
                    call->stack > reinterpret_cast<uintptr_t>(&call) && pointers &&
                    pointers->info->si_signo == SIGTRAP &&
                    pointers->context == info->GetThreadContextRecord(0);
    fprintf(stderr, "report %s\n", ok ? "complete" : "wrong");
    return 0;
}
}  // namespace

TEST(ExeErrorDeathTest, AssertionReportDescribesTheFailingCall) {
    EXPECT_EXIT(
        {
            ErrorSetReportHandler(CheckAssertionReport, nullptr, ERROR_ASSERT_BEHAVIOR_RAISE,
                                  ERROR_EXCEPT_BEHAVIOR_TERMINATE);
            AssertFromHere();
        },
        ::testing::ExitedWithCode(1), "report complete");
}

TEST(ExeErrorDeathTest, ReportSetsTheFlagsAndTheTime) {
    // The handler passes the assertion on, which raises SIGTRAP. The empty signal handler lets
    // execution continue behind ErrorAssert, so the flags and the report time can still be read.
    // They are sampled before the report as well, to show that the report is what sets them.
    EXPECT_EXIT(
        {
            ErrorSetReportHandler(PassingOnHandler, nullptr, ERROR_ASSERT_BEHAVIOR_TERMINATE,
                                  ERROR_EXCEPT_BEHAVIOR_TERMINATE);
            signal(SIGTRAP, [](int) {});
            const bool before = ErrorWasReported() || MemGetFatalFlag();
            ErrorAssert("x", "f", 1);
            fprintf(stderr, "before=%d after=%d %d time=%d\n", before, ErrorWasReported(),
                    MemGetFatalFlag(), ErrorGetReportTime() != 0);
            _exit(0);
        },
        ::testing::ExitedWithCode(0), "before=0 after=1 1 time=1");
}

// What follows a report, by the assertion behaviour and the handler's answer.
TEST(ExeErrorDeathTest, BehaviourAndAnswerDecideTheEnd) {
    struct Case {
        unsigned behavior;
        FErrorReportHandler handler;
        std::function<bool(int)> ends;
    };
    // A declined report traps under both behaviours listed with PassingOnHandler. An answer of 0
    // exits with code 1, except under the break behaviour, which traps anyway. The cases use
    // ErrorFatal, so the assertion behaviour is shown to govern fatal errors too.
    const Case cases[] = {
        {ERROR_ASSERT_BEHAVIOR_TERMINATE, TestPrintErrorReport, ::testing::ExitedWithCode(1)},
        {ERROR_ASSERT_BEHAVIOR_RAISE, TestPrintErrorReport, ::testing::ExitedWithCode(1)},
        {ERROR_ASSERT_BEHAVIOR_BREAK, TestPrintErrorReport, ::testing::KilledBySignal(SIGTRAP)},
        {ERROR_ASSERT_BEHAVIOR_TERMINATE, PassingOnHandler, ::testing::KilledBySignal(SIGTRAP)},
        {ERROR_ASSERT_BEHAVIOR_RAISE, PassingOnHandler, ::testing::KilledBySignal(SIGTRAP)},
    };
    for (const Case& c : cases) {
        EXPECT_EXIT(
            {
                ErrorSetReportHandler(c.handler, nullptr, c.behavior,
                                      ERROR_EXCEPT_BEHAVIOR_TERMINATE);
                ErrorFatal(ERROR_KIND_FATAL, "stop", "Core/D.cpp", 78, nullptr);
            },
            c.ends, "Fatal report: stop\n  at Core/D.cpp\\(78\\)\n")
            << c.behavior;
    }
}

namespace {
void PrintEndHook(const IErrorReportInfo* info) {
    fprintf(stderr, "ends after: %s\n", info->GetMessageText());
}
}  // namespace

// The end hook speaks after the default handler, and only when the process
// ends; a handler of the program's own has reported already.
TEST(ExeErrorDeathTest, TheEndHookSeesTheReportThatEndsTheProcess) {
    CTempFolder folder;
    const std::u16string path = folder.Wide();
    // Nothing is registered here, so the default handler runs. The anchors admit no other stderr
    // output than the hook's line, and the log read afterwards proves that the default handler
    // wrote its record as well.
    EXPECT_EXIT(
        {
            PlatformSetUserDataPath(path.c_str());
            ErrorSetEndHook(PrintEndHook);
            ErrorFatal(ERROR_KIND_FATAL, "stop", "Core/E.cpp", 9, nullptr);
        },
        ::testing::ExitedWithCode(1), "^ends after: stop\n$");
    EXPECT_NE(folder.Read("Corvanth.log").find("stop"), std::string::npos);
    // The program's own handler answers 0 and the process ends, yet the anchored pattern leaves no
    // room for a line from the hook.
    EXPECT_EXIT(
        {
            ErrorSetReportHandler(TestPrintErrorReport, nullptr, ERROR_ASSERT_BEHAVIOR_TERMINATE,
                                  ERROR_EXCEPT_BEHAVIOR_TERMINATE);
            ErrorSetEndHook(PrintEndHook);
            ErrorFatal(ERROR_KIND_FATAL, "stop", "Core/E.cpp", 9, nullptr);
        },
        ::testing::ExitedWithCode(1), "^Fatal report: stop\n  at Core/E.cpp\\(9\\)\n$");
    // The report is passed on and the trap is swallowed, so the process goes on. As nothing ended,
    // the hook must stay silent.
    EXPECT_EXIT(
        {
            ErrorSetReportHandler(PassingOnHandler, nullptr, ERROR_ASSERT_BEHAVIOR_TERMINATE,
                                  ERROR_EXCEPT_BEHAVIOR_TERMINATE);
            ErrorSetEndHook(PrintEndHook);
            signal(SIGTRAP, [](int) {});
            ErrorAssert("x", "f", 1);
            fprintf(stderr, "returned\n");
            _exit(0);
        },
        ::testing::ExitedWithCode(0), "^Assertion report: x\n  at f\\(1\\)\nreturned\n$");
}

// Run by the next test in a program of its own: an assertion that no
// catcher takes, with the default handler writing into the folder given.
TEST(ExeErrorChild, DISABLED_AssertsWithoutACatcher) {
    // The DISABLED_ prefix keeps this out of ordinary runs, and the variable is set by the parent
    // test. The null check has to come first, because a std::string cannot be built from a null
    // pointer.
    const char* folder = getenv("EXE_ERROR_TEST_FOLDER");
    ASSERT_NE(folder, nullptr);
    // Both iterators below must come from one string object, hence the named copy.
    const std::string path = folder;
    ASSERT_TRUE(PlatformSetUserDataPath(std::u16string(path.begin(), path.end()).c_str()));
    ErrorAssert("no catcher takes this", "Core/F.cpp", 12);
}

// The test program names the running test and prints the report before it
// ends, which Google Test never gets to do.
TEST(ExeError, AnAssertionWithoutACatcherNamesTheRunningTestBeforeTheProgramEnds) {
    CTempFolder folder;
    // A copy, so that the extra variable reaches this child only.
    std::vector<std::string> env = TEST_CHILD_ENV;
    env.push_back("EXE_ERROR_TEST_FOLDER=" + folder.Path().string());
    int out = -1;
    CTestProgram child(TestChildTestArgs("ExeErrorChild.DISABLED_AssertsWithoutACatcher"), &out, true, env);
    ASSERT_TRUE(child.Started());
    const std::string output = TestReadProgram(out, false);
    // Code 1 shows that the assertion ended the whole program; a test that merely failed would be
    // reported by Google Test, so the text below is checked too.
    EXPECT_EQ(child.Wait(), 1);
    EXPECT_NE(output.find("ExeErrorChild.DISABLED_AssertsWithoutACatcher ends the test program (exit code 1) "
                          "with this report:\nAssertion report: no catcher takes this\n  at Core/F.cpp(12)\n"),
              std::string::npos)
        << output;
    // The report handler still did its part.
    EXPECT_NE(folder.Read("Corvanth.log").find("no catcher takes this"), std::string::npos);
}

TEST(ExeErrorDeathTest, ContinuedBreakReturnsToTheCaller) {
    // The handler answers 0, but the break behaviour traps all the same. With the signal handled,
    // ErrorAssert returns to its caller instead of ending the process.
    EXPECT_EXIT(
        {
            ErrorSetReportHandler(TestPrintErrorReport, nullptr, ERROR_ASSERT_BEHAVIOR_BREAK,
                                  ERROR_EXCEPT_BEHAVIOR_TERMINATE);
            // Stands for a debugger that continues after the break.
            signal(SIGTRAP, [](int) {});
            ErrorAssert("x", "f", 1);
            fprintf(stderr, "returned\n");
            _exit(0);
        },
        ::testing::ExitedWithCode(0), "Assertion report: x\n  at f\\(1\\)\nreturned\n");
}

TEST(ExeErrorDeathTest, SecondRegistrationAndBadBehavioursAssert) {
    // The catcher collects assertion texts and lets execution continue. The first call passes both
    // counts, each one past its valid range, and so yields two texts. It still installs the
    // handler, which is why the second call, with valid behaviours, fails the check that the
    // default handler is in place.
    EXPECT_EXIT(
        {
            CAssertCatcher catcher;
            ErrorSetReportHandler(TestPrintErrorReport, nullptr, ERROR_ASSERT_BEHAVIORS,
                                  ERROR_EXCEPT_BEHAVIORS);
            ErrorSetReportHandler(TestPrintErrorReport, nullptr, ERROR_ASSERT_BEHAVIOR_TERMINATE,
                                  ERROR_EXCEPT_BEHAVIOR_TERMINATE);
            for (const std::string& text : catcher.Texts())
                fprintf(stderr, "[%s]", text.c_str());
            _exit(0);
        },
        ::testing::ExitedWithCode(0),
        "\\[assertBehavior < ERROR_ASSERT_BEHAVIORS\\]"
        "\\[exceptBehavior < ERROR_EXCEPT_BEHAVIORS\\]"
        "\\[s_errorHandler == PlatformDefaultErrorReportHandler\\]");
}

// Signals of faulting code reach the handler as exceptions.
namespace {
// Volatile makes the program read these values at run time. With plain constants the compiler
// could see the division by zero or the null write and remove or replace it, and no fault would
// occur.
volatile int s_zero = 0;
volatile int s_one = 1;
int* volatile s_nullPointer = nullptr;

// Real faults, which the undefined-behaviour checker must not stop first.
__attribute__((no_sanitize("undefined"))) void RaiseSignal(int signal) {
    switch (signal) {
        case SIGSEGV:
            *s_nullPointer = 1;
            break;
#if defined(__x86_64__)
        // Integer division by zero traps on x86-64 but not on every processor, so elsewhere SIGFPE
        // falls to the default case and is raised by hand.
        case SIGFPE:
            s_zero = s_one / s_zero;
            break;
#endif
        default:
            raise(signal);
    }
}

// A fault that is passed on goes to the handler installed before ours (the
// sanitizer's, when there is one), or gets the system's default action.
#ifdef KX_SANITIZE
const std::function<bool(int)> s_passedOnEnd = ::testing::ExitedWithCode(1);
// Both reports are expected in this order: ours first, then the sanitizer's, which ends the
// process with code 1.
const char* const s_passedOnText = "Exception report: Exception \\(signal 11\\).*AddressSanitizer: SEGV";
#else
// Without a sanitizer the default action applies, so the process dies from the signal itself
// rather than by an exit code.
const std::function<bool(int)> s_passedOnEnd = ::testing::KilledBySignal(SIGSEGV);
const char* const s_passedOnText = "Exception report: Exception \\(signal 11\\)\n";
#endif
}  // namespace

TEST(ExeErrorDeathTest, FaultsReachTheHandlerAndEndWithCode1) {
    // A signal carries no source position, so the report names the reporter's own file. The
    // pattern accepts any line number there, so edits to that file do not break the test.
    for (const int signal : {SIGSEGV, SIGFPE, SIGBUS, SIGILL}) {
        EXPECT_EXIT(
            {
                ErrorSetReportHandler(TestPrintErrorReport, nullptr, ERROR_ASSERT_BEHAVIOR_RAISE,
                                      ERROR_EXCEPT_BEHAVIOR_TERMINATE);
                RaiseSignal(signal);
            },
            ::testing::ExitedWithCode(1),
            "Exception report: Exception \\(signal " + std::to_string(signal) +
                "\\)\n  at Core/Platform/Posix/ExeError.cpp\\([0-9]+\\)\n")
            << signal;
    }
}

// There are two ways to pass a fault on: the pass-on behaviour, even with a handler that answers
// 0, or a handler that answers nonzero under the terminate behaviour. Both must end alike.
TEST(ExeErrorDeathTest, PassedOnFaultsGoToThePreviousHandler) {
    EXPECT_EXIT(
        {
            ErrorSetReportHandler(TestPrintErrorReport, nullptr, ERROR_ASSERT_BEHAVIOR_RAISE,
                                  ERROR_EXCEPT_BEHAVIOR_PASS_ON);
            RaiseSignal(SIGSEGV);
        },
        s_passedOnEnd, s_passedOnText);
    EXPECT_EXIT(
        {
            ErrorSetReportHandler(PassingOnHandler, nullptr, ERROR_ASSERT_BEHAVIOR_RAISE,
                                  ERROR_EXCEPT_BEHAVIOR_TERMINATE);
            RaiseSignal(SIGSEGV);
        },
        s_passedOnEnd, s_passedOnText);
}

// Abort arrives as signal 6 and takes the exception path, but it ends with code 3 where the faults
// above end with 1.
TEST(ExeErrorDeathTest, AbortReportsAndEndsWithCode3) {
    EXPECT_EXIT(
        {
            ErrorSetReportHandler(TestPrintErrorReport, nullptr, ERROR_ASSERT_BEHAVIOR_RAISE,
                                  ERROR_EXCEPT_BEHAVIOR_TERMINATE);
            abort();
        },
        ::testing::ExitedWithCode(3), "Exception report: Exception \\(signal 6\\)\n");
}

// The call goes through the object's table while the base is being built;
// the classes are visible to other files so that the call is not resolved
// at compile time.
struct ExeErrorTestPureBase {
    ExeErrorTestPureBase();
    virtual ~ExeErrorTestPureBase() = default;
    virtual void Pure() = 0;
};
// Exists only to make the base constructible. This override is not reached from the base
// constructor, because the object still counts as a base at that point.
struct ExeErrorTestPureDerived : ExeErrorTestPureBase {
    void Pure() override {}
};
// The pointer itself is volatile, so it is loaded again for the call and the compiler cannot carry
// over what it knows about the object.
ExeErrorTestPureBase* volatile g_exeErrorTestPureObject = nullptr;

__attribute__((noinline)) void ExeErrorTestCallPure() {
    g_exeErrorTestPureObject->Pure();
}

ExeErrorTestPureBase::ExeErrorTestPureBase() {
    // Published before the derived part exists, so the call below finds the base's table, where
    // Pure has no implementation.
    g_exeErrorTestPureObject = this;
    ExeErrorTestCallPure();
}

TEST(ExeErrorDeathTest, PureVirtualCallAsserts) {
    EXPECT_EXIT(
        {
            ErrorSetReportHandler(TestPrintErrorReport, nullptr, ERROR_ASSERT_BEHAVIOR_RAISE,
                                  ERROR_EXCEPT_BEHAVIOR_TERMINATE);
            ExeErrorTestPureDerived derived;
        },
        ::testing::ExitedWithCode(1),
        "Assertion report: A pure virtual function is called\\.\n"
        "  at Core/Platform/Posix/PosixErrorHandler.cpp\\([0-9]+\\)\n");
}

// Out of memory: a second report while the first runs ends the process.
namespace {
// The exit code tells how the nested report went: 9 if it reached this handler again, 8 if it
// returned here. The test expects 1, so the reporter itself has to end the process during the
// second report.
uint32_t OutOfMemoryAgainHandler(const IErrorReportInfo* info) {
    static int s_calls = 0;
    if (++s_calls > 1)
        _exit(9);
    TestPrintErrorReport(info);
    ErrorFatal(ERROR_KIND_OUT_OF_MEMORY, "again", "f", 2, nullptr);
    _exit(8);
}
}  // namespace

TEST(ExeErrorDeathTest, OutOfMemoryDuringItsReportEndsTheProcess) {
    EXPECT_EXIT(
        {
            ErrorSetReportHandler(OutOfMemoryAgainHandler, nullptr, ERROR_ASSERT_BEHAVIOR_RAISE,
                                  ERROR_EXCEPT_BEHAVIOR_TERMINATE);
            ErrorFatal(ERROR_KIND_OUT_OF_MEMORY, "first", "f", 1, nullptr);
        },
        ::testing::ExitedWithCode(1), "Out of Memory report: first\n");
}

TEST(ExeErrorDeathTest, HandleLeakIsReportedAtShutdown) {
    // Each text is longer than what is kept: 40, 70 and 130 characters are cut to 31, 63 and 127,
    // which with a terminating zero makes 32, 64 and 128.
    const std::string message(40, 'm'), file(70, 'f'), description(130, 'd');
    // A handle leak is the kind that does not end the process at once. ErrorFatal returns, the cut
    // texts wait, and ErrorShutdown delivers the report, so "returned" must come before it in the
    // output.
    EXPECT_EXIT(
        {
            ErrorSetReportHandler(TestPrintErrorReport, nullptr, ERROR_ASSERT_BEHAVIOR_RAISE,
                                  ERROR_EXCEPT_BEHAVIOR_TERMINATE);
            ErrorFatal(ERROR_KIND_HANDLE_LEAK, message.c_str(), file.c_str(), 99,
                       description.c_str());
            fprintf(stderr, "returned\n");
            ErrorShutdown();
        },
        ::testing::ExitedWithCode(1),
        "returned\nHandle Leak report: m{31}\n  at f{63}\\(99\\): d{127}\n");
}

TEST(ExeErrorDeathTest, ShutdownWithoutHandleLeakReportsNothing) {
    // The exit code carries the check: a report at shutdown would end the child with 1 before
    // _exit(0) is reached.
    EXPECT_EXIT(
        {
            ErrorSetReportHandler(TestPrintErrorReport, nullptr, ERROR_ASSERT_BEHAVIOR_RAISE,
                                  ERROR_EXCEPT_BEHAVIOR_TERMINATE);
            ErrorShutdown();
            _exit(0);
        },
        ::testing::ExitedWithCode(0), "");
}

// The program's own filters.
namespace {
// Never needs to do anything; only its address is compared, to see that the report hands on the
// procedure it was given.
void CustomReport(IErrorCustomReport*) {}

uint32_t CheckFilterReport(const IErrorReportInfo* info) {
    fprintf(stderr, "report kind=%u proc=%d context=%d\n", info->GetKind(),
            info->GetCustomReportProc() == CustomReport,
            info->GetThreadContextRecord(0) == info->GetExceptionPointers()->context);
    return 0;
}

// Calls the filters directly with hand-made signal data, without a real fault. The pointers refer
// to the local info, so changing si_signo changes what the next filter call sees.
void RunFilters() {
    ErrorSetReportHandler(CheckFilterReport, nullptr, ERROR_ASSERT_BEHAVIOR_RAISE,
                          ERROR_EXCEPT_BEHAVIOR_TERMINATE);
    ucontext_t context;
    getcontext(&context);
    siginfo_t info{};
    ErrorExceptionPointers pointers{&info, &context};
    info.si_signo = SIGTRAP;
    // A trap is not reportable: the first filter gives 0 and the second -1, and the handler prints
    // nothing.
    fprintf(stderr, "trap %d %d\n", ErrorFilterIsReportable(&pointers, nullptr),
            ErrorFilterReport(&pointers));
    info.si_signo = SIGILL;
    fprintf(stderr, "ill %d\n", ErrorFilterIsReportable(&pointers, nullptr));
    // The argument is evaluated before fprintf runs, so the handler's line comes out ahead of the
    // result. The result is 1 although the handler answers 0.
    fprintf(stderr, "report %d\n", ErrorFilterReport(&pointers));
    fprintf(stderr, "with proc %d\n", ErrorFilterReportWithProc(&pointers, CustomReport));
    _exit(0);
}
}  // namespace

TEST(ExeErrorDeathTest, FilterResults) {
    EXPECT_EXIT(RunFilters(), ::testing::ExitedWithCode(0),
                "trap 0 -1\nill 1\nreport kind=2 proc=0 context=1\nreport 1\n"
                "report kind=2 proc=1 context=1\nwith proc 1\n");
}

// A stack overflow is reported on a fresh thread unless the failing thread
// has a stack of its own for its signal handlers.
namespace {
// Stays false. Being volatile, it keeps the compiler from concluding that the recursion has no
// end.
volatile bool s_stopRecursion = false;

__attribute__((noinline)) int Recurse(int depth) {
    // Makes each frame at least 512 bytes, so an 8 MiB stack is used up within 16384 calls.
    // Reading pad after the inner call also keeps the recursion from becoming a loop that needs no
    // stack.
    volatile char pad[512];
    pad[0] = static_cast<char>(depth);
    if (s_stopRecursion)
        return 0;
    return Recurse(depth + 1) + pad[0];
}

uint32_t ReportThread(const IErrorReportInfo* info) {
    fprintf(stderr, "report kind=%u on %s thread\n", info->GetKind(),
            info->GetThreadId(0) == static_cast<uint32_t>(gettid()) ? "failing" : "fresh");
    return 0;
}
}  // namespace

TEST(ExeErrorDeathTest, StackOverflowIsReported) {
    // With the guarantee the failing thread can run the handler itself; without it the report has
    // to come from a fresh thread. The overflow is an exception, kind 2, and ends with code 1 both
    // ways.
    for (const bool guarantee : {true, false}) {
        EXPECT_EXIT(
            {
                ErrorSetReportHandler(ReportThread, nullptr, ERROR_ASSERT_BEHAVIOR_RAISE,
                                      ERROR_EXCEPT_BEHAVIOR_TERMINATE);
                ErrorSetStackGuarantee(guarantee);
                Recurse(0);
            },
            ::testing::ExitedWithCode(1),
            guarantee ? "report kind=2 on failing thread" : "report kind=2 on fresh thread");
    }
}

TEST(ExeErrorDeathTest, LogHookReceivesForwardedLines) {
    // The first call is made while no hook is registered and must simply return. The handler
    // argument is null because only the log hook matters here, and the 12 is the length of "twelve
    // chars" in char16_t units.
    EXPECT_EXIT(
        {
            ErrorLogHookCall(u"before registration");
            ErrorSetReportHandler(nullptr,
                                  [](const char16_t* text) {
                                      fprintf(stderr, "hook %zu\n",
                                              std::char_traits<char16_t>::length(text));
                                  },
                                  ERROR_ASSERT_BEHAVIOR_RAISE, ERROR_EXCEPT_BEHAVIOR_TERMINATE);
            ErrorLogHookCall(u"twelve chars");
            _exit(0);
        },
        ::testing::ExitedWithCode(0), "hook 12\n");
}
