/*
 * Tests the self-test at three levels: the mix against its table of expected words, the runner's
 * order of steps, failure and pacing, and the process-wide functions. Runner tests use a fake
 * clock that moves only when it is read, so measured times are exact and do not depend on the
 * machine. The failure exit ends the process, so it runs in a death-test child whose printed text
 * is matched.
 */
#include "Services/Stress/Stress.h"
#include "Services/Stress/StressRunner.h"

#include "Core/Platform/Common/CrashHandler.h"
#include "Core/Platform/Common/Log.h"
#include "Services/Url/Url.h"

#include <gtest/gtest.h>

#include <bit>
#include <cstdio>
#include <cstring>
#include <vector>

namespace {

// Each read of the clock is the set number of milliseconds later.
uint32_t s_stressTestNow = 0;
uint32_t s_stressTestAdvance = 1;
// Run reads the clock once before and once after its steps, so each run measures exactly
// s_stressTestAdvance milliseconds, however many steps it makes.
uint32_t StressTestClock() {
    return s_stressTestNow += s_stressTestAdvance;
}

constexpr uint32_t kStressRefillSteps = STRESS_LANES;
// One full cycle: 8 refill steps and 8 x 1024 mixing steps, 8200 in all.
constexpr uint32_t kStressCycleSteps = STRESS_LANES + STRESS_LANES * STRESS_PASSES;

class StressRunnerTest : public ::testing::Test {
protected:
    // The clock variables are shared by the whole program, and the pacing test changes the
    // advance, so every test starts by resetting them.
    void SetUp() override {
        s_stressTestNow = 0;
        s_stressTestAdvance = 1;
    }
    // Calls Step directly, so the pacing totals, which only Run adds to, stay untouched.
    void StepTimes(uint32_t steps) {
        for (uint32_t i = 0; i < steps && !m_runner.HasFailed(); ++i)
            m_runner.Step();
    }
    bool LaneIsFresh(uint32_t lane) {
        const double* values = m_runner.GetLane(lane);
        for (uint32_t k = 0; k < STRESS_LANE_VALUES; ++k) {
            // Exact comparison is right here: whole numbers up to 65536 have exact doubles.
            if (values[k] != double(k + 1))
                return false;
        }
        return true;
    }

    CStressRunner m_runner{StressTestClock};
};

}  // namespace

// The table is the mix of this very build: the same words under every
// compiler and optimisation level, or a sound machine would fail.
TEST(StressMixTest, EveryPassOfAFreshLaneMatchesTheTable) {
    std::vector<double> lane(STRESS_LANE_VALUES);
    StressFillLane(lane.data());
    uint32_t state = 0;
    for (uint32_t pass = 0; pass < STRESS_PASSES; ++pass) {
        state = StressMixLane(lane.data(), state);
        ASSERT_EQ(state, StressExpectedState(pass)) << "pass " << pass;
    }
}

TEST(StressMixTest, ValuesOfSoundLanesStayFiniteAndAtLeastOne) {
    std::vector<double> lane(STRESS_LANE_VALUES);
    StressFillLane(lane.data());
    uint32_t state = 0;
    for (uint32_t pass = 0; pass < STRESS_PASSES; ++pass)
        state = StressMixLane(lane.data(), state);
    for (double value : lane) {
        ASSERT_GE(value, 1.0);
        // The bound starts at 65536 in each step and grows by 1 per iteration, so no stored value
        // can exceed 65536 + 1024 = 66560.
        ASSERT_LE(value, 65536.0 + double(STRESS_MIX_ITERATIONS));
    }
}

// Faulty memory may hold anything: the step still ends (or the test hangs).
TEST(StressMixTest, LanesOfInfinitiesAndNotANumberStillEnd) {
    // In a lane of -1 the first quotient is (-1 - 1) * -1 / (-1 + 1) = 2 / 0, an infinity that
    // halving never shrinks; only the halving limit ends that loop. A NaN ends it at once, since
    // it compares as not greater than the bound.
    for (const double bad : {__builtin_inf(), -__builtin_inf(), __builtin_nan(""), -1.0, 0.0}) {
        std::vector<double> lane(STRESS_LANE_VALUES, bad);
        StressMixLane(lane.data(), 0);
    }
}

TEST_F(StressRunnerTest, TheFirstRunRefillsLaneZeroOnly) {
    EXPECT_EQ(m_runner.GetPass(), STRESS_PASS_REFILL);
    // Nothing has been measured yet, so the budget of 5 still gives a single step.
    EXPECT_TRUE(m_runner.Run(5));
    EXPECT_EQ(m_runner.GetTotalSteps(), 1u);
    EXPECT_EQ(m_runner.GetLanePosition(), 1u);
    EXPECT_EQ(m_runner.GetPass(), STRESS_PASS_REFILL);
    EXPECT_TRUE(LaneIsFresh(0));
}

TEST_F(StressRunnerTest, EightStepsFillEveryLaneAndStartPassZero) {
    EXPECT_TRUE(m_runner.Run(1));
    // 1 step x 7 ms / 1 ms = 7 steps, which together with the first make up the eight refills.
    EXPECT_TRUE(m_runner.Run(7));  // one step took 1 ms
    EXPECT_EQ(m_runner.GetTotalSteps(), kStressRefillSteps);
    EXPECT_EQ(m_runner.GetPass(), 0u);
    EXPECT_EQ(m_runner.GetLanePosition(), 0u);
    for (uint32_t lane = 0; lane < STRESS_LANES; ++lane) {
        EXPECT_EQ(m_runner.GetLaneState(lane), 0u) << lane;
        EXPECT_TRUE(LaneIsFresh(lane)) << lane;
    }
}

TEST_F(StressRunnerTest, ASoundMachinePassesAWholeCycleAndRefillsAgain) {
    StepTimes(kStressCycleSteps);
    ASSERT_FALSE(m_runner.HasFailed());
    // The pass equals STRESS_PASSES here, and that alone makes the next step a refill; the pass
    // only returns to 0 once all eight lanes are filled.
    EXPECT_EQ(m_runner.GetPass(), STRESS_PASSES);
    for (uint32_t lane = 0; lane < STRESS_LANES; ++lane)
        EXPECT_EQ(m_runner.GetLaneState(lane), StressExpectedState(STRESS_PASSES - 1)) << lane;
    m_runner.Step();
    EXPECT_EQ(m_runner.GetLanePosition(), 1u);
    EXPECT_TRUE(LaneIsFresh(0));
    EXPECT_FALSE(m_runner.HasFailed());
}

// One value of one lane changed in its upper half, as a memory or
// arithmetic fault would: the first pass that reads it fails, on that lane.
TEST_F(StressRunnerTest, ACorruptedValueFailsOnItsLaneAndStopsTheTest) {
    struct Case {
        uint32_t lane;
        uint32_t index;
        uint64_t flip;
    };
    // The flips lie in the upper 32 bits because the mix feeds only that half of a value directly
    // into the state word.
    const Case cases[] = {
        {0, 0, uint64_t(1) << 63},           // sign
        {3, 40000, uint64_t(1) << 52},       // exponent
        {5, 65535, uint64_t(1) << 51},       // top of the fraction
        {7, 1234, uint64_t(1) << 32},        // lowest bit of the upper half
    };
    for (const Case& c : cases) {
        CStressRunner runner(StressTestClock);
        // 8 refills and 3 x 8 mixing steps complete passes 0 to 2, so the fault is planted at the
        // start of pass 3.
        for (uint32_t i = 0; i < kStressRefillSteps + STRESS_LANES * 3; ++i)
            runner.Step();
        double* value = runner.GetLane(c.lane) + c.index;
        *value = std::bit_cast<double>(std::bit_cast<uint64_t>(*value) ^ c.flip);
        // The fault shows only when a pass happens to read the changed entry, so the loop allows
        // many steps but still has an end.
        for (uint32_t i = 0; i < kStressCycleSteps && !runner.HasFailed(); ++i)
            runner.Step();
        ASSERT_TRUE(runner.HasFailed()) << c.lane << " " << c.index;
        EXPECT_EQ(runner.GetLanePosition(), c.lane);
        EXPECT_GE(runner.GetPass(), 3u);
        const uint32_t steps = runner.GetTotalSteps();
        // After a failure even a large budget must run nothing: neither the total nor the position
        // moves.
        EXPECT_FALSE(runner.Run(100));
        EXPECT_EQ(runner.GetTotalSteps(), steps);
        EXPECT_EQ(runner.GetLanePosition(), c.lane);
    }
}

// Steps of a run: total steps x budget / total milliseconds, at least one.
TEST_F(StressRunnerTest, RunsArePacedByTheAverageCostOfAStep) {
    struct Case {
        const char* what;
        uint32_t msPerClockRead;
        std::vector<uint32_t> budgets;
        std::vector<uint32_t> totalSteps;  // after each run
        uint32_t totalMs;
    };
    // In the first row the runs take 1 step, then 1 x 7 / 1 = 7, then 8 x 4 / 2 = 16, then 24 x 0
    // / 3 = 0, raised to 1. In the last row a second 0x80000000 ms would overflow the sum, so the
    // totals restart with that run alone.
    const Case cases[] = {
        {"1 ms a run", 1, {1, 7, 4, 0}, {1, 8, 24, 25}, 4},
        {"nothing measured", 0, {100, 100}, {1, 2}, 0},
        {"totals restart before they overflow", 0x80000000, {5, 5}, {1, 1}, 0x80000000},
    };
    for (const Case& c : cases) {
        s_stressTestAdvance = c.msPerClockRead;
        CStressRunner runner(StressTestClock);
        for (size_t i = 0; i < c.budgets.size(); ++i) {
            EXPECT_TRUE(runner.Run(c.budgets[i]));
            EXPECT_EQ(runner.GetTotalSteps(), c.totalSteps[i]) << c.what << ", run " << i;
        }
        EXPECT_EQ(runner.GetTotalMs(), c.totalMs) << c.what;
    }
}

TEST(StressTest, ASoundMachinePassesTheProcessWideTest) {
    // Uses the real clock and the one runner of the process, so the number of steps behind these
    // runs varies from machine to machine.
    for (int i = 0; i < 20; ++i)
        ASSERT_TRUE(StressRun(1));
}

TEST(StressTest, AnEnabledTestMarksCrashReports) {
    // The flags belong to the whole process, so they are put back at the end for the tests that
    // follow.
    const uint32_t saved = ErrorGetReportFlags();
    ErrorSetReportFlags(0x10);
    StressSetup("Corvanth", false);
    EXPECT_EQ(ErrorGetReportFlags(), 0x10u);
    StressSetup("Corvanth", true);
    EXPECT_EQ(ErrorGetReportFlags(), 0x10u | STRESS_REPORT_FLAG);
    ErrorSetReportFlags(saved);
}

namespace {

// The death-test child's record of what the failure exit did: each "Url:"
// log line is a start of the page's opener (which cannot run here).
int s_stressTestPagesOpened = 0;
void StressTestCountPages(LogSeverity, const char16_t* text) {
    if (!std::memcmp(text, u"Url:", 4 * sizeof(char16_t)))
        ++s_stressTestPagesOpened;
}
// Writes to stderr because that is the output EXPECT_EXIT matches. The page count printed with the
// box shows that the page was opened before the message appeared.
void StressTestPrintBox(const char* caption, const char* text) {
    std::fprintf(stderr, "box [%s] [%s] pages %d\n", caption, text, s_stressTestPagesOpened);
}

// Runs in the death-test child, so the callback, opener and message procedure set here do not
// reach the parent process.
void StressTestFailAs(const char* name) {
    LogAddCallback(StressTestCountPages);
    UrlSetLanguage(0);
    UrlSetOpenProgram("/nonexistent/stress-test-opener");
    StressSetMessageProc(StressTestPrintBox);
    StressSetup(name, false);
    StressFail();
}

}  // namespace

TEST(StressFailTest, TheFailureExitTellsTheUserAndEndsWithCodeOne) {
    struct Case {
        const char* name;
        const char* output;
    };
    // The outputs are regular expressions, hence the escaped brackets and dots. With the empty
    // name the text begins with the space that follows the name, and the count stays at 0 because
    // no page is opened.
    const Case cases[] = {
        {"Corvanth",
         "box \\[Corvanth\\] \\[Corvanth detected a possible hardware malfunction\\. This may be due "
         "to a faulty or overheating processor or memory chip\\. The application will now "
         "terminate\\.\\] pages 1"},
        {"", "box \\[\\] \\[ detected a possible hardware malfunction\\..*\\] pages 0"},
    };
    for (const Case& c : cases)
        EXPECT_EXIT(StressTestFailAs(c.name), ::testing::ExitedWithCode(1), c.output) << c.name;
}
