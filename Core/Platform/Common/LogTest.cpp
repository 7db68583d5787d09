/*
 * Tests the log through its public calls: formatting, callback slots, the throttle, the report
 * history, the last-ten-lines ring and the fatal path. The fixture puts a line catcher and a
 * hand-driven throttle clock around each of its tests, so a test sends messages, moves the clock
 * if needed and compares what was caught. The log's callback table and report history belong to
 * the process, not to the fixture, so a test that fills them also empties them. Death tests do
 * their work in a child process and are judged by its exit code and standard error.
 */
#include "Core/Platform/Common/Error.h"
#include "Core/Platform/Common/Log.h"
#include "Tests/AssertCatcher.h"
#include "Tests/ErrorReportPrinter.h"
#include "Tests/LogCatcher.h"

#include <gtest/gtest.h>

#include <csignal>
#include <cstdio>
#include <string>
#include <thread>
#include <unistd.h>
#include <vector>

namespace {

// One address for this file's name, however the compiler lays out literals.
const char* const s_file = __FILE__;

// The throttle's clock, set by the tests.
uint32_t s_now;
uint32_t TestClock() {
    // FLogClock is a plain function pointer without context, so the time has to come from a
    // file-level variable.
    return s_now;
}

class Log : public ::testing::Test {
protected:
    void SetUp() override {
        // The same start value for every test, far enough from zero and from the wrap that only
        // the wrap test meets it.
        s_now = 1000000;
        LogSetThrottleClock(TestClock);
    }
    // The clock pointer outlives the fixture; null puts the log back on the system tick.
    void TearDown() override { LogSetThrottleClock(nullptr); }

    // Occupies one of the five callback slots for the whole test, which leaves four for the test
    // itself.
    CLogCatcher m_lines;
};

// LogMsgV needs a va_list, which only a variadic function can build; this wrapper and the three
// below exist to reach the V calls.
void LogNarrowV(LogSeverity severity, const char* format, ...) {
    va_list args;
    va_start(args, format);
    LogMsgV(severity, format, args);
    va_end(args);
}

void LogWideV(LogSeverity severity, const char16_t* format, ...) {
    va_list args;
    va_start(args, format);
    LogMsgV(severity, format, args);
    va_end(args);
}

// Severity and file are fixed, so a call with the same line and text meets the same throttle entry
// as a direct call with s_file.
void LogThrottledNarrowV(int line, const char* format, ...) {
    va_list args;
    va_start(args, format);
    LogMsgThrottledV(LOG_SEVERITY_DEBUG, s_file, line, format, args);
    va_end(args);
}

void LogThrottledWideV(int line, const char16_t* format, ...) {
    va_list args;
    va_start(args, format);
    LogMsgThrottledV(LOG_SEVERITY_DEBUG, s_file, line, format, args);
    va_end(args);
}

}  // namespace

TEST_F(Log, NarrowAndWideMessagesAreFormatted) {
    // %S takes a string of the other width: wide in a narrow format, narrow in a wide one. %s
    // takes the format's own width.
    LogMsg(LOG_SEVERITY_DEBUG, "%s has %u items, %S", "list", 3u, u"wide");
    LogMsg(LOG_SEVERITY_PERF, u"%s took %d ms, %S", u"step", -4, "narrow");
    LogNarrowV(LOG_SEVERITY_FATAL, "v %d", 1);
    LogWideV(LOG_SEVERITY_DEBUG, u"w %d", 2);
    const std::vector<LogCaughtLine> expected = {
        {LOG_SEVERITY_DEBUG, u"list has 3 items, wide"},
        {LOG_SEVERITY_PERF, u"step took -4 ms, narrow"},
        {LOG_SEVERITY_FATAL, u"v 1"},
        {LOG_SEVERITY_DEBUG, u"w 2"},
    };
    EXPECT_EQ(m_lines.Lines(), expected);
}

TEST_F(Log, LongMessagesAreCutTo1023Characters) {
    const std::string narrow(1500, 'n');
    const std::u16string wide(1500, u'w');
    LogMsg(LOG_SEVERITY_DEBUG, "%s", narrow.c_str());
    LogMsg(LOG_SEVERITY_DEBUG, u"%s", wide.c_str());
    // Exactly at the limit: 1,023 characters arrive whole, so the limit does not count the
    // terminator.
    LogMsg(LOG_SEVERITY_DEBUG, "%s", narrow.substr(0, 1023).c_str());
    const std::vector<std::u16string> expected = {
        std::u16string(1023, u'n'), std::u16string(1023, u'w'), std::u16string(1023, u'n')};
    EXPECT_EQ(m_lines.Texts(LOG_SEVERITY_DEBUG), expected);
}

TEST_F(Log, NarrowBytesAbove0x7FAreDropped) {
    // The literal is split because a hex escape takes every hex digit that follows: \xE9 directly
    // before B would be read as \xE9B. 0x7F is the highest byte that is kept.
    LogMsg(LOG_SEVERITY_DEBUG, "A\xE9" "B\x80\xFF" "C\x7F");
    EXPECT_EQ(m_lines.Texts(LOG_SEVERITY_DEBUG), std::vector<std::u16string>{u"AB" u"C\x7F"});
}

TEST_F(Log, TextIsNeverFormattedTwice) {
    // The formatted text itself holds conversions. If a later stage used it as a format again, it
    // would read arguments that do not exist.
    LogMsg(LOG_SEVERITY_DEBUG, "%s", "100%s %d");
    LogMsg(LOG_SEVERITY_REPORT, u"%s", u"%S%n");
    EXPECT_EQ(m_lines.Texts(LOG_SEVERITY_DEBUG), std::vector<std::u16string>{u"100%s %d"});
    EXPECT_EQ(m_lines.Texts(LOG_SEVERITY_REPORT), std::vector<std::u16string>{u"%S%n"});
    // Delivering a kept report raises the "Reporting Errors" assertion; the catcher takes it so
    // that the test can go on.
    CAssertCatcher asserts;
    // Sends the report a second time as an error, a further place where its %S%n must pass through
    // as plain text.
    LogReportHistoryDeliver();
    EXPECT_EQ(m_lines.Texts(LOG_SEVERITY_ERROR), std::vector<std::u16string>{u"%S%n"});
}

TEST_F(Log, BadArgumentsAssertAndDeliverNothing) {
    CAssertCatcher asserts;
    // 5 equals LOG_NUM_LOGTYPES, the first value past the valid ones; -1 below tests the other
    // end.
    LogMsg(static_cast<LogSeverity>(5), "five");
    LogMsg(static_cast<LogSeverity>(-1), u"minus one");
    LogMsgThrottled(LOG_NUM_LOGTYPES, s_file, __LINE__, "throttled");
    // The cast picks the overload; a bare nullptr would fit both the narrow and the wide one.
    LogMsg(LOG_SEVERITY_DEBUG, static_cast<const char*>(nullptr));
    LogMsg(LOG_SEVERITY_DEBUG, static_cast<const char16_t*>(nullptr));
    EXPECT_EQ(m_lines.Count(), 0u);
    // One failed expression for each of the five calls, in call order.
    const std::vector<std::string> expected = {
        "severity >= 0 && severity < LOG_NUM_LOGTYPES",
        "severity >= 0 && severity < LOG_NUM_LOGTYPES",
        "severity >= 0 && severity < LOG_NUM_LOGTYPES",
        "format",
        "format",
    };
    EXPECT_EQ(asserts.Texts(), expected);
}

TEST_F(Log, SeverityNames) {
    const char* const names[] = {"Debug", "Perf", "Error", "Fatal", "Report"};
    for (int severity = 0; severity < LOG_NUM_LOGTYPES; ++severity)
        EXPECT_STREQ(LogGetSeverityName(static_cast<LogSeverity>(severity)), names[severity]);
    CAssertCatcher asserts;
    // An out-of-range severity yields an empty string, not null, so the result can still be
    // printed.
    EXPECT_STREQ(LogGetSeverityName(LOG_NUM_LOGTYPES), "");
    EXPECT_STREQ(LogGetSeverityName(static_cast<LogSeverity>(-1)), "");
    EXPECT_EQ(asserts.Texts(),
              std::vector<std::string>(2, "severity < static_cast<int>(arrsize(s_types))"));
}

// Five callback slots, beside the catcher of the fixture.
namespace {
std::vector<int> s_logCallbackCalls;
// Each N makes a separate function with its own address, which the log then treats as a separate
// callback.
template <int N>
void CountingCallback(LogSeverity, const char16_t*) {
    s_logCallbackCalls.push_back(N);
}
}  // namespace

TEST_F(Log, CallbacksRunInTableOrderAndASixthIsIgnored) {
    s_logCallbackCalls.clear();
    LogAddCallback(CountingCallback<1>);
    LogAddCallback(CountingCallback<2>);
    LogAddCallback(CountingCallback<3>);
    LogAddCallback(CountingCallback<4>);
    // The sixth callback in all, since the fixture's catcher already holds a slot; it is missing
    // from the calls below.
    LogAddCallback(CountingCallback<5>);
    // This one was never added, so removing it must leave the others in place.
    LogRemoveCallback(CountingCallback<9>);
    LogMsg(LOG_SEVERITY_DEBUG, "one");
    EXPECT_EQ(s_logCallbackCalls, (std::vector<int>{1, 2, 3, 4}));

    // A freed slot is reused in table order.
    s_logCallbackCalls.clear();
    LogRemoveCallback(CountingCallback<2>);
    // Takes the slot that callback 2 left, so 5 now runs between 1 and 3 and not at the end.
    LogAddCallback(CountingCallback<5>);
    LogMsg(LOG_SEVERITY_DEBUG, "two");
    EXPECT_EQ(s_logCallbackCalls, (std::vector<int>{1, 5, 3, 4}));
    EXPECT_EQ(m_lines.Count(), 2u);

    // The second round removes callbacks that are already gone. That must do no harm: the
    // fixture's catcher still gets line three.
    for (int i = 0; i < 2; ++i) {
        LogRemoveCallback(CountingCallback<1>);
        LogRemoveCallback(CountingCallback<3>);
        LogRemoveCallback(CountingCallback<4>);
        LogRemoveCallback(CountingCallback<5>);
    }
    s_logCallbackCalls.clear();
    LogMsg(LOG_SEVERITY_DEBUG, "three");
    EXPECT_TRUE(s_logCallbackCalls.empty());
    EXPECT_EQ(m_lines.Count(), 3u);
}

TEST_F(Log, NullCallbackAsserts) {
    CAssertCatcher asserts;
    LogAddCallback(nullptr);
    EXPECT_EQ(asserts.Texts(), std::vector<std::string>{"callback"});
    // The free slots are still free.
    s_logCallbackCalls.clear();
    // Four callbacks fit beside the fixture's catcher only if the null one took no slot.
    LogAddCallback(CountingCallback<1>);
    LogAddCallback(CountingCallback<2>);
    LogAddCallback(CountingCallback<3>);
    LogAddCallback(CountingCallback<4>);
    LogMsg(LOG_SEVERITY_DEBUG, "x");
    EXPECT_EQ(s_logCallbackCalls, (std::vector<int>{1, 2, 3, 4}));
    // The slots would otherwise stay taken for the tests that run later in this process.
    for (void (*callback)(LogSeverity, const char16_t*) :
         {CountingCallback<1>, CountingCallback<2>, CountingCallback<3>, CountingCallback<4>})
        LogRemoveCallback(callback);
}

TEST_F(Log, ThrottlePassesOncePerTenSeconds) {
    // One stored number gives all the calls below the same key; __LINE__ in each call would make
    // them differ.
    const int line = __LINE__;
    LogMsgThrottled(LOG_SEVERITY_DEBUG, s_file, line, "disk %d", 1);
    s_now += 5000;
    LogMsgThrottled(LOG_SEVERITY_DEBUG, s_file, line, "disk %d", 1);
    s_now += 4999;
    LogMsgThrottled(LOG_SEVERITY_DEBUG, s_file, line, "disk %d", 1);
    // Now 10,000 ms after the first line, so this one passes. The dropped calls at 5,000 and 9,999
    // ms did not restart the window; had they done so, only 1 ms would have gone by.
    s_now += 1;
    LogMsgThrottled(LOG_SEVERITY_DEBUG, s_file, line, "disk %d", 1);
    // The window restarted with the second delivered line, so 9,999 ms later the text is still
    // held back.
    s_now += 9999;
    LogMsgThrottled(LOG_SEVERITY_DEBUG, s_file, line, "disk %d", 1);
    EXPECT_EQ(m_lines.Texts(LOG_SEVERITY_DEBUG), std::vector<std::u16string>(2, u"disk 1"));
}

TEST_F(Log, ThrottleKeysOnFileLineAndText) {
    // Same characters as s_file but a different array, hence a different address and a different
    // throttle key.
    static const char otherFile[] = __FILE__;
    const int line = __LINE__;
    LogMsgThrottled(LOG_SEVERITY_ERROR, s_file, line, "same");
    LogMsgThrottled(LOG_SEVERITY_ERROR, s_file, line + 1, "same");
    LogMsgThrottled(LOG_SEVERITY_ERROR, otherFile, line, "same");
    LogMsgThrottled(LOG_SEVERITY_ERROR, s_file, line, "Same");
    LogMsgThrottled(LOG_SEVERITY_ERROR, s_file, line, "same");
    // Width is not part of the key: this wide text counts as a repeat of the narrow one.
    LogMsgThrottled(LOG_SEVERITY_ERROR, s_file, line, u"same");
    LogThrottledNarrowV(line, "same");
    LogThrottledWideV(line, u"Same");
    LogMsgThrottled(LOG_SEVERITY_ERROR, s_file, line, u"%s", u"wide");
    // The key uses the formatted text, not the format, so this repeats the wide line above.
    LogMsgThrottled(LOG_SEVERITY_ERROR, s_file, line, "%s", "wide");
    const std::vector<std::u16string> expected = {u"same", u"same", u"same", u"Same", u"wide"};
    EXPECT_EQ(m_lines.Texts(LOG_SEVERITY_ERROR), expected);
    // Debug lines of the same file, line and text are throttled with them.
    EXPECT_TRUE(m_lines.Texts(LOG_SEVERITY_DEBUG).empty());
}

TEST_F(Log, ThrottleSurvivesTheClockWrapping) {
    // 2,000 ms before the largest value. Adding 9,999 wraps the clock to 7,998, yet the elapsed
    // time is still 9,999 and the line is dropped; 1 ms more makes it pass.
    s_now = 0xFFFFFFFFu - 2000;
    const int line = __LINE__;
    LogMsgThrottled(LOG_SEVERITY_DEBUG, s_file, line, "wrap");
    s_now += 9999;
    LogMsgThrottled(LOG_SEVERITY_DEBUG, s_file, line, "wrap");
    s_now += 1;
    LogMsgThrottled(LOG_SEVERITY_DEBUG, s_file, line, "wrap");
    EXPECT_EQ(m_lines.Texts(LOG_SEVERITY_DEBUG), std::vector<std::u16string>(2, u"wrap"));
}

// The report hook.
namespace {
std::vector<std::u16string> s_hooked;
void RecordingHook(LogSeverity severity, const char16_t* text) {
    EXPECT_EQ(severity, LOG_SEVERITY_REPORT);
    s_hooked.push_back(text);
}
// Never installed; it serves to show that clearing with a hook that is not the current one changes
// nothing.
void OtherHook(LogSeverity, const char16_t*) {}
}  // namespace

TEST_F(Log, ReportHookGetsOnlyReportLines) {
    s_hooked.clear();
    LogSetReportHook(RecordingHook);
    for (int severity = 0; severity < LOG_NUM_LOGTYPES; ++severity)
        LogMsg(static_cast<LogSeverity>(severity), "line %d", severity);
    LogClearReportHook(OtherHook);
    LogMsg(LOG_SEVERITY_REPORT, "still hooked");
    // Clearing the current hook brings back the default one, so the next report goes into the
    // history.
    LogClearReportHook(RecordingHook);
    LogMsg(LOG_SEVERITY_REPORT, "kept again");
    EXPECT_EQ(s_hooked, (std::vector<std::u16string>{u"line 4", u"still hooked"}));
    // Every line still reaches the callbacks.
    EXPECT_EQ(m_lines.Count(), 7u);

    CAssertCatcher asserts;
    m_lines.Clear();
    LogReportHistoryDeliver();
    // The two reports that RecordingHook received were not kept as well: a hook of the program's
    // own replaces the history.
    EXPECT_EQ(m_lines.Texts(LOG_SEVERITY_ERROR), std::vector<std::u16string>{u"kept again"});
    EXPECT_EQ(asserts.Texts(), std::vector<std::string>{"Reporting Errors"});
}

// Records how many lines had been delivered when the assertion came.
namespace {
CLogCatcher* s_lineCounter;
std::vector<std::pair<std::string, size_t>> s_assertsAfterLines;
// The recorder is a plain function, so it reaches the catcher through s_lineCounter, which must be
// set before the recorder is installed.
void RecordAssertAfterLines(const char* expression, const char*, unsigned) {
    s_assertsAfterLines.emplace_back(expression, s_lineCounter->Count());
}
}  // namespace

TEST_F(Log, ReportHistoryKeepsTheLastTenAndDeliversThemOldestFirst) {
    // One more than the history holds, so "report 0" is pushed out and 1 to 10 remain.
    for (int i = 0; i < 11; ++i)
        LogMsg(LOG_SEVERITY_REPORT, "report %d", i);
    m_lines.Clear();
    s_lineCounter = &m_lines;
    s_assertsAfterLines.clear();
    ErrorSetAssertRecorder(RecordAssertAfterLines);
    LogReportHistoryDeliver();
    // Takes the recorder out again before CAssertCatcher is used below.
    ErrorSetAssertRecorder(nullptr);

    std::vector<LogCaughtLine> expected;
    for (int i = 1; i < 11; ++i) {
        const std::string text = "report " + std::to_string(i);
        expected.push_back({LOG_SEVERITY_ERROR, std::u16string(text.begin(), text.end())});
    }
    EXPECT_EQ(m_lines.Lines(), expected);
    // A single assertion for the whole history, raised when all ten lines were already out. An
    // assertion may end the process, so lines sent after it could be lost.
    const std::vector<std::pair<std::string, size_t>> asserts = {{"Reporting Errors", 10}};
    EXPECT_EQ(s_assertsAfterLines, asserts);

    // Delivered once: the history is empty now.
    CAssertCatcher again;
    m_lines.Clear();
    LogReportHistoryDeliver();
    EXPECT_EQ(m_lines.Count(), 0u);
    EXPECT_EQ(again.Count(), 0u);
}

TEST_F(Log, ReportHistoryStartsAgainAfterDelivery) {
    LogMsg(LOG_SEVERITY_REPORT, u"first");
    CAssertCatcher asserts;
    LogReportHistoryDeliver();
    LogMsg(LOG_SEVERITY_REPORT, u"second");
    LogMsg(LOG_SEVERITY_REPORT, u"third");
    m_lines.Clear();
    LogReportHistoryDeliver();
    EXPECT_EQ(m_lines.Texts(LOG_SEVERITY_ERROR),
              (std::vector<std::u16string>{u"second", u"third"}));
    // One assertion for each delivery that had something to deliver.
    EXPECT_EQ(asserts.Count(), 2u);
}

TEST_F(Log, TheLinesHookKeepsTheLastTenWhileInstalled) {
    LogLinesHookInstall();
    // Even numbers go out as Perf and odd ones as Debug, since the ring keeps lines whatever their
    // severity. From slot 0, "kept 10" and "kept 11" overwrite slots 0 and 1, the next slot is 2,
    // and index 0 reads (2 + 10 - 1 - 0) % 10 = 1, "kept 11".
    for (int i = 0; i < 12; ++i)
        LogMsg(i % 2 ? LOG_SEVERITY_DEBUG : LOG_SEVERITY_PERF, "kept %d", i);
    LogLinesHookRemove();
    LogMsg(LOG_SEVERITY_DEBUG, "after removal");

    std::vector<std::u16string> kept;
    // Runs one index past the ring on purpose, to get the empty string for an index out of range.
    for (unsigned index = 0; index <= LOG_LINES_KEPT; ++index)
        kept.push_back(LogLinesGet(index));
    std::vector<std::u16string> expected;
    for (int i = 11; i >= 2; --i) {
        const std::string text = "kept " + std::to_string(i);
        expected.emplace_back(text.begin(), text.end());
    }
    expected.emplace_back(u"");  // past the ring
    EXPECT_EQ(kept, expected);
}

TEST_F(Log, ManyThreadsLogAtOnce) {
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t) {
        threads.emplace_back([t] {
            for (int i = 0; i < 500; ++i) {
                LogMsg(LOG_SEVERITY_DEBUG, "thread %d line %d", t, i);
                // The thread number stands in as the line, which gives four keys. The test clock
                // stands still, so each key passes once however often it is logged.
                LogMsgThrottled(LOG_SEVERITY_PERF, s_file, t, "thread %d", t);
            }
        });
    }
    // The catcher is read only after all threads have ended, when its counts are final.
    for (std::thread& thread : threads)
        thread.join();
    // Only counts are compared, as the order of lines from different threads is not fixed.
    EXPECT_EQ(m_lines.Texts(LOG_SEVERITY_DEBUG).size(), 2000u);
    EXPECT_EQ(m_lines.Texts(LOG_SEVERITY_PERF).size(), 4u);
}

// Paths that end the process or need the reporter's registration.
namespace {
void PrintCallback(LogSeverity severity, const char16_t* text) {
    // Prints the length in place of the text, which keeps the wide string out of the narrow
    // output.
    fprintf(stderr, "callback %s %zu\n", LogGetSeverityName(severity),
            std::char_traits<char16_t>::length(text));
}
void PrintHook(const char16_t* text) {
    fprintf(stderr, "hook %zu\n", std::char_traits<char16_t>::length(text));
}
}  // namespace

TEST(LogDeathTest, ErrorLinesGoToTheErrorHookFirst) {
    // The hook's line comes before the callback's for the error, and the debug and report lines
    // never reach the hook. The child leaves through _exit, which skips the exit handlers;
    // otherwise the kept report would be delivered again and change the output.
    EXPECT_EXIT(
        {
            ErrorSetReportHandler(TestPrintErrorReport, PrintHook, ERROR_ASSERT_BEHAVIOR_RAISE,
                                  ERROR_EXCEPT_BEHAVIOR_TERMINATE);
            LogAddCallback(PrintCallback);
            LogMsg(LOG_SEVERITY_ERROR, "abc");
            LogMsg(LOG_SEVERITY_DEBUG, "abcd");
            LogMsg(LOG_SEVERITY_REPORT, "abcde");
            _exit(0);
        },
        ::testing::ExitedWithCode(0),
        "hook 3\ncallback Error 3\ncallback Debug 4\ncallback Report 5\n");
}

TEST(LogDeathTest, FatalReportsAndEnds) {
    // "failed 5: " is 10 characters, so 245 of the 300 x's fit into the 255. The pattern is
    // anchored at both ends, so a line from the hook or the callback would fail the test.
    EXPECT_EXIT(
        {
            ErrorSetReportHandler(TestPrintErrorReport, PrintHook, ERROR_ASSERT_BEHAVIOR_RAISE,
                                  ERROR_EXCEPT_BEHAVIOR_TERMINATE);
            LogAddCallback(PrintCallback);
            LogFatal("Core/E.cpp", 17, "failed %u: %s", 5u, std::string(300, 'x').c_str());
        },
        ::testing::ExitedWithCode(1),
        "^Fatal report: failed 5: x{245}\n  at Core/E.cpp\\(17\\)\n$");
}

TEST(LogDeathTest, FatalEndsEvenWhenTheFailureIsPassedOn) {
    // The empty SIGTRAP handler lets the child run on after a trap. LogFatal is declared noreturn,
    // so even then it has to end the process, with code 1.
    EXPECT_EXIT(
        {
            ErrorSetReportHandler(TestPrintErrorReport, nullptr, ERROR_ASSERT_BEHAVIOR_BREAK,
                                  ERROR_EXCEPT_BEHAVIOR_TERMINATE);
            signal(SIGTRAP, [](int) {});
            LogFatal("Core/E.cpp", 18, "fatal");
        },
        ::testing::ExitedWithCode(1), "Fatal report: fatal\n");
}

TEST(LogDeathTest, ReportsAreDeliveredAgainAtExit) {
    // exit() ends the thread pools, which a forked child does not have.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // The child asks for code 0 but ends with 1, because the assertion raised during exit takes
    // over. The pattern stops at the opening parenthesis, so it does not depend on a line number
    // in Log.cpp.
    EXPECT_EXIT(
        {
            ErrorSetReportHandler(TestPrintErrorReport, nullptr, ERROR_ASSERT_BEHAVIOR_RAISE,
                                  ERROR_EXCEPT_BEHAVIOR_TERMINATE);
            LogAddCallback(PrintCallback);
            LogMsg(LOG_SEVERITY_REPORT, "abcdef");
            exit(0);
        },
        ::testing::ExitedWithCode(1),
        "callback Report 6\ncallback Error 6\nAssertion report: Reporting Errors\n"
        "  at Core/Platform/Common/Log.cpp\\(");
}

TEST_F(Log, NestedCatchersEachGetEveryLineOnce) {
    {
        // A second catcher beside the fixture's: both must get "inner" once, and after this one is
        // destroyed the outer must still receive lines.
        CLogCatcher inner;
        LogMsg(LOG_SEVERITY_DEBUG, "inner");
        EXPECT_EQ(inner.Texts(LOG_SEVERITY_DEBUG), std::vector<std::u16string>{u"inner"});
    }
    LogMsg(LOG_SEVERITY_DEBUG, "outer");
    EXPECT_EQ(m_lines.Texts(LOG_SEVERITY_DEBUG), (std::vector<std::u16string>{u"inner", u"outer"}));
}
