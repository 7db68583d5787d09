// The watch of the first frames after a load and the count of whole frames
// in a row.

#include "Game/WorldView/WvFrameWatch.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

using WorldViewInt::CFrameWatch;
using WorldViewInt::CWholeFrames;
using WorldViewInt::FrameClocks;

constexpr uint64_t kWvWatchTestStartUs = 1'000'000;
constexpr int64_t kWvWatchTestSpanUs = int64_t(WorldViewInt::WORLD_VIEW_FRAME_WATCH_SECONDS) * 1'000'000;

// Frame lengths in microseconds (a negative one: the clock went back by
// as much).
std::vector<int64_t> WvWatchTestFrames(size_t count, int64_t length) {
    return std::vector<int64_t>(count, length);
}

std::vector<int64_t> WvWatchTestJoin(std::initializer_list<std::vector<int64_t>> parts) {
    std::vector<int64_t> all;
    for (const auto& part : parts)
        all.insert(all.end(), part.begin(), part.end());
    return all;
}

// The clocks at a wall time: the thread worked a quarter of the time.
FrameClocks WvWatchTestClocks(int64_t wallUs) {
    return {uint64_t(wallUs), uint64_t(wallUs) / 4};
}

}  // namespace

// The longest frame of the span is told once, at the first frame that ends
// past it (that frame counts too), by each clock, the span passing by the
// wall clock; a clock that goes back counts no time.
TEST(WvFrameWatch, TellsTheLongestFrameOnceTheSpanHasPassed) {
    const struct {
        const char* name;
        std::vector<int64_t> frames;
        size_t toldAt;  // the frame whose end tells
        uint64_t longestUs;
    } cases[] = {
        {"steady frames", WvWatchTestFrames(60, 100'000), 49, 100'000},
        {"one long frame among short ones",
         WvWatchTestJoin({WvWatchTestFrames(10, 16'000), {4'500'000}, WvWatchTestFrames(100, 16'000)}), 32,
         4'500'000},
        {"a long frame across the span's end", WvWatchTestJoin({WvWatchTestFrames(45, 100'000), {2'000'000}}), 45,
         2'000'000},
        {"the clock went back", WvWatchTestJoin({{50'000, -40'000}, WvWatchTestFrames(60, 90'000)}), 57, 90'000},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        CFrameWatch watch;
        watch.Begin(WvWatchTestClocks(int64_t(kWvWatchTestStartUs)));
        int64_t now = int64_t(kWvWatchTestStartUs);
        std::vector<size_t> told;
        FrameClocks longest = {};
        for (size_t frame = 0; frame < c.frames.size(); ++frame) {
            now += c.frames[frame];
            if (watch.OnFrame(WvWatchTestClocks(now), &longest))
                told.push_back(frame);
        }
        EXPECT_EQ(told, std::vector<size_t>{c.toldAt});
        EXPECT_EQ(longest.wallUs, c.longestUs);
        EXPECT_EQ(longest.cpuUs, c.longestUs / 4);
        EXPECT_FALSE(watch.IsWatching());
    }
}

TEST(WvFrameWatch, NothingIsToldUnbegunOrStopped) {
    FrameClocks longest = {7, 7};
    CFrameWatch unbegun;
    EXPECT_FALSE(unbegun.OnFrame(WvWatchTestClocks(kWvWatchTestSpanUs * 2), &longest));
    CFrameWatch stopped;
    stopped.Begin(WvWatchTestClocks(int64_t(kWvWatchTestStartUs)));
    EXPECT_FALSE(stopped.OnFrame(WvWatchTestClocks(int64_t(kWvWatchTestStartUs) + 100'000), &longest));
    stopped.Stop();
    EXPECT_FALSE(stopped.OnFrame(WvWatchTestClocks(int64_t(kWvWatchTestStartUs) + kWvWatchTestSpanUs * 2), &longest));
    EXPECT_EQ(longest.wallUs, 7u);
    EXPECT_EQ(longest.cpuUs, 7u);
}

// A frame drawn while a file is pending starts the count again.
TEST(WvWholeFrames, TheWorldIsWholeAfterEnoughWholeFramesInARow) {
    CWholeFrames frames;
    for (uint32_t i = 0; i + 1 < CWholeFrames::NEEDED; ++i)
        frames.OnFrameDrawn(false);
    EXPECT_FALSE(frames.IsWhole());
    frames.OnFrameDrawn(true);
    for (uint32_t i = 0; i + 1 < CWholeFrames::NEEDED; ++i)
        frames.OnFrameDrawn(false);
    EXPECT_FALSE(frames.IsWhole()) << "a pending file in between";
    frames.OnFrameDrawn(false);
    EXPECT_TRUE(frames.IsWhole());
    frames.Reset();
    EXPECT_FALSE(frames.IsWhole());
}
