/*
 * Feeds CGrPerfCounters made-up amounts and tick values and checks what each period then reads,
 * how many frame records stay and which misuses assert. Every test builds its own object instead
 * of using the shared one behind the GrPerf functions, so no counts carry over between tests.
 * Ticks are passed straight to EndFrame, which lets a stall or a wrapping clock be played without
 * waiting.
 */
#include "Engine/Gr/GrPerfInt.h"

#include "Tests/ArenaStats.h"
#include "Tests/AssertCatcher.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <iterator>

namespace {

// Frame i of a steady 60 frames per second, in milliseconds.
uint32_t GrPerfTestFrameMs(uint32_t frame) {
    // Whole-number division gives 16, 33, 50 and so on, yet frames 60 apart always differ by
    // exactly 1000 ms, which the record counts below rely on.
    return frame * 50 / 3;
}

// Three frames adding 10, 20 and 6 draw calls, then 5 in the running one.
void GrPerfTestThreeFrames(CGrPerfCounters* counters) {
    // The frames end at 100, 200 and 300 ms, too close together for a record to be dropped, so the
    // start record stays as the oldest.
    const uint32_t added[] = {10, 20, 6};
    uint32_t nowMs = 100;
    for (uint32_t amount : added) {
        counters->Add(GR_COUNTER_DRAW_CALLS, amount);
        counters->EndFrame(nowMs);
        nowMs += 100;
    }
    counters->Add(GR_COUNTER_DRAW_CALLS, 5);
}

TEST(GrPerfCountersTest, PeriodsReadDifferencesBetweenFrameRecords) {
    CGrPerfCounters counters;
    GrPerfTestThreeFrames(&counters);
    // The draw call total stands at 36 in the newest record and at 41 in the running counters.
    // That gives 41 - 36 = 5 for the running frame, 36 - 30 = 6 for the last one and (36 + 1) / 3
    // = 12 on average. Frames are counted when they end, so the running frame has none.
    struct {
        uint32_t counter;
        uint32_t period;
        uint32_t expected;
    } const cases[] = {
        {GR_COUNTER_DRAW_CALLS, GR_PERIOD_AVERAGE, 12},
        {GR_COUNTER_DRAW_CALLS, GR_PERIOD_RUNNING_FRAME, 5},
        {GR_COUNTER_DRAW_CALLS, GR_PERIOD_LAST_FRAME, 6},
        {GR_COUNTER_DRAW_CALLS, GR_PERIOD_TOTAL, 36},
        {GR_COUNTER_DRAW_CALLS, GR_PERIOD_SINCE_START, 36},
        {GR_COUNTER_FRAMES, GR_PERIOD_AVERAGE, 1},
        {GR_COUNTER_FRAMES, GR_PERIOD_RUNNING_FRAME, 0},
        {GR_COUNTER_FRAMES, GR_PERIOD_TOTAL, 3},
        {GR_COUNTER_UMBRA_RESOLVE_VISIBILITY_CALLS, GR_PERIOD_LAST_FRAME, 0},
    };
    for (const auto& test : cases) {
        SCOPED_TRACE(testing::Message() << "counter " << test.counter << " period " << test.period);
        EXPECT_EQ(counters.Get(test.counter, test.period), test.expected);
    }
    EXPECT_EQ(counters.FrameCount(), 4u);
}

TEST(GrPerfCountersTest, AverageRoundsToNearest) {
    CGrPerfCounters counters;
    // Half the frame count is itself cut to a whole number: (2 + 1) / 3 and (2 + 2) / 4 give 1,
    // while (2 + 2) / 5 gives 0.
    const uint32_t added[] = {1, 1, 0};  // 2 / 3 rounds up
    uint32_t nowMs = 10;
    for (uint32_t amount : added) {
        counters.Add(GR_COUNTER_DRAW_CALLS, amount);
        counters.EndFrame(nowMs += 10);
    }
    EXPECT_EQ(counters.Get(GR_COUNTER_DRAW_CALLS, GR_PERIOD_AVERAGE), 1u);
    counters.Add(GR_COUNTER_DRAW_CALLS, 0);
    counters.EndFrame(nowMs += 10);  // 2 / 4 rounds half up
    EXPECT_EQ(counters.Get(GR_COUNTER_DRAW_CALLS, GR_PERIOD_AVERAGE), 1u);
    counters.EndFrame(nowMs += 10);  // 2 / 5 rounds down
    EXPECT_EQ(counters.Get(GR_COUNTER_DRAW_CALLS, GR_PERIOD_AVERAGE), 0u);
}

TEST(GrPerfCountersTest, WithOnlyTheStartRecordNoFrameHasElapsed) {
    CGrPerfCounters counters;
    // Without a frame end the 9 calls are in no record, so only the running frame can show them.
    counters.Add(GR_COUNTER_DRAW_CALLS, 9);
    EXPECT_EQ(counters.FrameCount(), 1u);
    EXPECT_EQ(counters.Get(GR_COUNTER_DRAW_CALLS, GR_PERIOD_LAST_FRAME), 0u);
    EXPECT_EQ(counters.Get(GR_COUNTER_DRAW_CALLS, GR_PERIOD_AVERAGE), 0u);
    EXPECT_EQ(counters.Get(GR_COUNTER_DRAW_CALLS, GR_PERIOD_TOTAL), 0u);
    EXPECT_EQ(counters.Get(GR_COUNTER_DRAW_CALLS, GR_PERIOD_RUNNING_FRAME), 9u);
}

TEST(GrPerfCountersTest, SixtyFramesPerSecondKeepJustOverOneSecond) {
    CGrPerfCounters counters;
    for (uint32_t frame = 1; frame <= 300; ++frame) {
        // Odd frames add 9 and even ones 7, so any two neighbours add 16: 60 frames make 480 and
        // 300 frames make 2400.
        counters.Add(GR_COUNTER_DRAW_CALLS, 7 + frame % 2 * 2);  // 7 and 9 in turn
        counters.EndFrame(GrPerfTestFrameMs(frame));
        // At frame 60 the start record and 60 frames are held. At frame 61 (1016 ms) frame 1 (16
        // ms) is exactly 1000 ms old, so the start record goes, and from then on one record leaves
        // for each that comes.
        if (frame >= 60) {
            ASSERT_EQ(counters.FrameCount(), 61u) << "frame " << frame;
        }
    }
    EXPECT_EQ(counters.Get(GR_COUNTER_FRAMES, GR_PERIOD_TOTAL), 60u);
    EXPECT_EQ(counters.Get(GR_COUNTER_DRAW_CALLS, GR_PERIOD_TOTAL), 480u);
    EXPECT_EQ(counters.Get(GR_COUNTER_DRAW_CALLS, GR_PERIOD_AVERAGE), 8u);
    EXPECT_EQ(counters.Get(GR_COUNTER_DRAW_CALLS, GR_PERIOD_SINCE_START), 2400u);
}

TEST(GrPerfCountersTest, AStallDropsAllButTheLastTwoRecords) {
    CGrPerfCounters counters;
    for (uint32_t frame = 1; frame <= 30; ++frame)
        counters.EndFrame(GrPerfTestFrameMs(frame));
    counters.Add(GR_COUNTER_DRAW_CALLS, 4);
    // Frame 30 ended at 500 ms and is now 5000 ms old, so everything before it is dropped. It
    // stays itself as the record the long frame is measured against.
    counters.EndFrame(GrPerfTestFrameMs(30) + 5000);
    EXPECT_EQ(counters.FrameCount(), 2u);
    EXPECT_EQ(counters.Get(GR_COUNTER_DRAW_CALLS, GR_PERIOD_TOTAL), 4u);
    EXPECT_EQ(counters.Get(GR_COUNTER_DRAW_CALLS, GR_PERIOD_LAST_FRAME), 4u);
}

TEST(GrPerfCountersTest, TheTickMayWrapAround) {
    CGrPerfCounters counters;
    // The tick passes zero 256 ms after this start, during frame 16. Comparing ages rather than
    // raw times keeps the usual 61 records.
    const uint32_t start = 0xFFFFFF00u;
    for (uint32_t frame = 1; frame <= 120; ++frame)
        counters.EndFrame(start + GrPerfTestFrameMs(frame));
    EXPECT_EQ(counters.FrameCount(), 61u);
}

TEST(GrPerfCountersTest, SteadyFramesReuseTheirRecords) {
    CGrPerfCounters counters;
    uint32_t frame = 1;
    // Frame 61 puts the first record on the spare list. From frame 62 each frame end takes one
    // spare and gives one back, so the arena's block count should stand still.
    for (; frame <= 120; ++frame)
        counters.EndFrame(GrPerfTestFrameMs(frame));
    const unsigned live = TestArenaLiveBlocks(MEM_ARENA_DEFAULT);
    for (; frame <= 600; ++frame)
        counters.EndFrame(GrPerfTestFrameMs(frame));
    EXPECT_EQ(TestArenaLiveBlocks(MEM_ARENA_DEFAULT), live);
}

TEST(GrPerfCountersTest, RestoreKeepsWhatAuxiliaryPassesAddedToSevenCounters) {
    CGrPerfCounters counters;
    const auto addToAll = [&](uint32_t amount) {
        for (uint32_t counter = 0; counter < GR_COUNTERS; ++counter) {
            // Adding to the frame counter by hand would trip the assertion in EndFrame; its
            // expected 1 comes from the frame end itself.
            if (counter != GR_COUNTER_FRAMES)
                counters.Add(counter, amount);
        }
    };
    addToAll(1);
    counters.Save();
    addToAll(10);
    counters.Restore();
    counters.EndFrame(10);
    const uint32_t kept[] = {7, 9, 14, 15, 16, 17, 33};
    for (uint32_t counter = 0; counter < GR_COUNTERS; ++counter) {
        const bool isKept = std::find(std::begin(kept), std::end(kept), counter) != std::end(kept);
        // The 1 added before Save survives everywhere, and the 10 added after it only in the kept
        // counters, hence 11 or 1.
        EXPECT_EQ(counters.Get(counter, GR_PERIOD_LAST_FRAME), isKept ? 11u : 1u) << "counter " << counter;
    }
}

TEST(GrPerfCountersTest, MisuseIsAnAssertion) {
    // A period out of range asserts twice, at the check on entry and again in the switch, so that
    // input is listed once for each text.
    struct {
        uint32_t counter;
        uint32_t period;
        const char* text;  // null: no assertion
    } const cases[] = {
        {GR_COUNTERS, GR_PERIOD_TOTAL, "counter < GR_COUNTERS"},
        {GR_COUNTER_DRAW_CALLS, GR_PERIODS, "period < GR_PERIODS"},
        {GR_COUNTER_DRAW_CALLS, GR_PERIODS, "No valid case for switch variable 'period'"},
        {GR_COUNTER_UMBRA_RESOLVE_VISIBILITY_CALLS, GR_PERIOD_AVERAGE,
         "(period == GR_PERIOD_LAST_FRAME) || ( (counter != GR_COUNTER_UMBRA_RESOLVE_VISIBILITY_CALLS) "
         "&& (counter != GR_COUNTER_UMBRA_OBJECT_MATRIX_UPDATES) )"},
        {GR_COUNTER_UMBRA_OBJECT_MATRIX_UPDATES, GR_PERIOD_SINCE_START,
         "(period == GR_PERIOD_LAST_FRAME) || ( (counter != GR_COUNTER_UMBRA_RESOLVE_VISIBILITY_CALLS) "
         "&& (counter != GR_COUNTER_UMBRA_OBJECT_MATRIX_UPDATES) )"},
        {GR_COUNTER_UMBRA_OBJECT_MATRIX_UPDATES, GR_PERIOD_LAST_FRAME, nullptr},
    };
    CGrPerfCounters counters;
    counters.EndFrame(10);
    for (const auto& test : cases) {
        SCOPED_TRACE(testing::Message() << "counter " << test.counter << " period " << test.period);
        CAssertCatcher catcher;
        // The call carries on after a failed assertion. An invalid input returns 0, and the others
        // read 0 because nothing was added to those counters.
        EXPECT_EQ(counters.Get(test.counter, test.period), 0u);
        if (test.text)
            EXPECT_TRUE(catcher.Saw(test.text));
        else
            EXPECT_EQ(catcher.Count(), 0u);
    }
    CAssertCatcher catcher;
    counters.Add(GR_COUNTERS, 1);
    EXPECT_TRUE(catcher.Saw("counter < GR_COUNTERS"));
}

TEST(GrPerfCountersTest, FramesCountedByHandAreAnAssertion) {
    CGrPerfCounters counters;
    CAssertCatcher catcher;
    counters.Add(GR_COUNTER_FRAMES, 1);
    counters.EndFrame(10);
    EXPECT_TRUE(catcher.Saw("counter[GR_COUNTER_FRAMES] == m_frameList.Tail()->counter[GR_COUNTER_FRAMES] + 1"));
    // The record is added even though the assertion failed.
    EXPECT_EQ(counters.FrameCount(), 2u);
}

}  // namespace
