// The start of every test program: Google Test, and a last word when a
// report ends the process in the middle of a test (an assertion that no
// catcher takes, a fatal error). The process then ends with exit code 1
// before Google Test can say anything, so the program names the running
// test and prints the report first.

#include "Core/Platform/Common/Error.h"
#include "Tests/ErrorReportPrinter.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstdio>

namespace {

// The running test, kept by a listener so that the last word takes no lock
// of Google Test's, whatever thread reports.
std::atomic<const ::testing::TestInfo*> s_testMainRunning{nullptr};

class CTestMainListener : public ::testing::EmptyTestEventListener {
    void OnTestStart(const ::testing::TestInfo& test) override { s_testMainRunning.store(&test); }
    void OnTestEnd(const ::testing::TestInfo&) override { s_testMainRunning.store(nullptr); }
};

void TestMainLastWord(const IErrorReportInfo* info) {
    if (const ::testing::TestInfo* test = s_testMainRunning.load())
        fprintf(stderr, "%s.%s ends the test program (exit code 1) with this report:\n", test->test_suite_name(),
                test->name());
    else
        fprintf(stderr, "The test program ends outside any test (exit code 1) with this report:\n");
    TestPrintErrorReport(info);
    fflush(stderr);
}

}  // namespace

int main(int argc, char** argv) {
    ::testing::InitGoogleTest(&argc, argv);
    ::testing::UnitTest::GetInstance()->listeners().Append(new CTestMainListener);
    ErrorSetEndHook(TestMainLastWord);
    return RUN_ALL_TESTS();
}
