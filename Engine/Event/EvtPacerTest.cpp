#include "Engine/Event/EvtPacer.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

// The starts of the frames a loop asks for during spanMs from startMs, each
// frame's work taking workMs before the next is asked for.
std::vector<uint32_t> EvtPacerRun(Event::CFramePacer* pacer, uint32_t fps, uint32_t startMs,
                                  uint32_t spanMs, uint32_t workMs) {
    std::vector<uint32_t> starts;
    uint32_t last = startMs;
    uint32_t now = startMs;
    while (now - startMs < spanMs) {
        const Event::CFramePacer::Step step = pacer->Next(last, now, fps);
        EXPECT_EQ(step.startMs, now + step.waitMs);
        starts.push_back(step.startMs);
        last = step.startMs;
        now = step.startMs + workMs;
    }
    return starts;
}

}  // namespace

TEST(EvtPacer, TenSecondsHoldTheCapsFramesAndNoMore) {
    struct Case {
        uint32_t fps;
        uint32_t workMs;
    };
    const Case cases[] = {{60, 0}, {60, 5}, {60, 16}, {30, 3}, {25, 10}, {10, 1}, {144, 2}, {75, 1}};
    for (const Case& c : cases) {
        Event::CFramePacer pacer;
        const std::vector<uint32_t> starts = EvtPacerRun(&pacer, c.fps, 1000, 10000, c.workMs);
        // One frame a period of the grid, which starts at the frame before.
        EXPECT_LE(starts.size(), c.fps * 10) << c.fps << " fps, work " << c.workMs;
        EXPECT_GE(starts.size(), c.fps * 10 - 2) << c.fps << " fps, work " << c.workMs;
        const uint32_t periodMs = 1000 / c.fps;
        for (size_t i = 1; i < starts.size(); ++i) {
            ASSERT_GE(starts[i] - starts[i - 1], periodMs) << c.fps << " fps, frame " << i;
            ASSERT_LE(starts[i] - starts[i - 1], periodMs + 1) << c.fps << " fps, frame " << i;
        }
    }
}

TEST(EvtPacer, AnUncappedFrameStartsAtOnce) {
    Event::CFramePacer pacer;
    for (uint32_t now : {5u, 6u, 6u, 100u}) {
        const Event::CFramePacer::Step step = pacer.Next(0, now, 0);
        EXPECT_EQ(step.waitMs, 0u);
        EXPECT_EQ(step.startMs, now);
    }
}

// Steps of one pacer: no cap, then 30 from the frame at 1000, then 10 from
// the frame at 1033.
TEST(EvtPacer, ANewCapCountsFromTheFrameBefore) {
    struct Case {
        uint32_t lastStartMs, nowMs, fps, waitMs, startMs;
    };
    const Case cases[] = {{900, 1000, 0, 0, 1000}, {1000, 1010, 30, 23, 1033}, {1033, 1040, 10, 93, 1133}};
    Event::CFramePacer pacer;
    for (const Case& c : cases) {
        const Event::CFramePacer::Step step = pacer.Next(c.lastStartMs, c.nowMs, c.fps);
        EXPECT_EQ(step.waitMs, c.waitMs) << c.fps;
        EXPECT_EQ(step.startMs, c.startMs) << c.fps;
    }
}

TEST(EvtPacer, ALateFrameKeepsTheGridAndAStallMovesIt) {
    Event::CFramePacer pacer;
    EXPECT_EQ(pacer.Next(0, 10, 50).startMs, 20u);
    // 5 ms late: at once, and the next turn is still on the grid, at 60 ms.
    EXPECT_EQ(pacer.Next(20, 45, 50).waitMs, 0u);
    EXPECT_EQ(pacer.Next(45, 50, 50).startMs, 60u);
    // A stall of 200 ms: at once, and the next frame a whole period later,
    // not the stalled frames caught up at once.
    EXPECT_EQ(pacer.Next(60, 260, 50).waitMs, 0u);
    const Event::CFramePacer::Step step = pacer.Next(260, 261, 50);
    EXPECT_EQ(step.startMs, 280u);
    EXPECT_EQ(step.waitMs, 19u);
}

TEST(EvtPacer, TheGridRunsOnOverTheClocksWrap) {
    Event::CFramePacer pacer;
    const uint32_t start = 0xFFFFFF00u;
    const std::vector<uint32_t> starts = EvtPacerRun(&pacer, 60, start, 1000, 2);
    EXPECT_GE(starts.size(), 60u);
    EXPECT_LE(starts.size(), 61u);
    for (size_t i = 1; i < starts.size(); ++i)
        ASSERT_LE(starts[i] - starts[i - 1], 17u) << i;
}
