/*
 * Passes its own clock values, so that pauses and wraps need no waiting.
 */
#include "Services/FloodTimer/FloodTimer.h"

#include <gtest/gtest.h>

namespace {

TEST(FloodTimerTest, SevenInARowThenRefusalsAddPenaltyAndAPauseRestarts) {
    FloodTimer timer;
    FloodTimerInit(&timer, 1000);
    for (uint32_t i = 0; i < 7; ++i)
        EXPECT_TRUE(FloodTimerTryCharge(&timer, 1000, 8000, 1000)) << i;
    // An eighth charge would reach 8000, which is not below the maximum; the penalty turns 7000
    // into 7500.
    EXPECT_FALSE(FloodTimerTryCharge(&timer, 1000, 8000, 1000));
    EXPECT_EQ(FloodTimerRemaining(&timer, 1000), 7500u);
    EXPECT_FALSE(FloodTimerTryCharge(&timer, 1000, 8000, 1000));
    EXPECT_EQ(FloodTimerRemaining(&timer, 1000), 8000u);
    // The charge stands at 9000, long past, so it restarts at 100000.
    EXPECT_TRUE(FloodTimerTryCharge(&timer, 1000, 8000, 100000));
    EXPECT_EQ(FloodTimerRemaining(&timer, 100000), 1000u);
    EXPECT_FALSE(FloodTimerTryCharge(&timer, 8000, 8000, 0)) << "a charge that never fits";
}

TEST(FloodTimerTest, TheClockWrapDoesNotStallIt) {
    FloodTimer timer;
    FloodTimerInit(&timer, 0xFFFFFF00u);
    EXPECT_TRUE(FloodTimerTryCharge(&timer, 1000, 8000, 0xFFFFFF00u));
    // 0x200 (512) ms have passed across the wrap, which leaves 488.
    EXPECT_EQ(FloodTimerRemaining(&timer, 0x100u), 1000u - 0x200u);
}

}  // namespace
