/*
 * Checks which text a failed assertion reports, that the code after it runs while a catcher is
 * present, and that the process exits with code 1 when there is none.
 */
#include "Core/Common/Assert.h"
#include "Tests/AssertCatcher.h"
#include "Tests/ErrorReportPrinter.h"

#include <gtest/gtest.h>

namespace {
enum EColor { COLOR_RED, COLOR_GREEN };

int CheckedIndex(unsigned index, unsigned count) {
    ASSERT(index < count);
    // The range is tested again because the assertion may return, and -1 shows the caller that it
    // did.
    return index < count ? static_cast<int>(index) : -1;
}

void SwitchOver(EColor color) {
    switch (color) {
        case COLOR_RED:
            break;
        default:
            ASSERT_SWITCH_DEFAULT(color);
    }
}
}  // namespace

TEST(Assert, ReportsExpressionAsWrittenAndGoesOn) {
    CAssertCatcher catcher;
    EXPECT_EQ(CheckedIndex(1, 2), 1);
    EXPECT_EQ(catcher.Count(), 0u);
    EXPECT_EQ(CheckedIndex(2, 2), -1);
    EXPECT_EQ(catcher.Texts(), std::vector<std::string>{"index < count"});
}

TEST(Assert, SwitchDefaultNamesTheVariable) {
    CAssertCatcher catcher;
    SwitchOver(COLOR_GREEN);
    EXPECT_TRUE(catcher.Saw("No valid case for switch variable 'color'"));
}

TEST(AssertDeathTest, EndsTheProcessWithoutARecorder) {
    // The block runs in a child process, so its exit doesn't end the test run.
    EXPECT_EXIT(
        {
            TestPrintErrorReports();
            CheckedIndex(3, 1);
        },
        ::testing::ExitedWithCode(1), "Assertion report: index < count\n");
}

TEST(Assert, NestedCatchersEachRecordAndTheOuterOneOutlivesTheInner) {
    CAssertCatcher outer;
    {
        CAssertCatcher inner;
        CheckedIndex(5, 1);
        EXPECT_EQ(inner.Count(), 1u);
    }
    CheckedIndex(6, 1);
    // One entry comes from index 5, reported while inner was also recording, and one from index 6
    // after inner had ended.
    EXPECT_EQ(outer.Texts(), (std::vector<std::string>{"index < count", "index < count"}));
}
