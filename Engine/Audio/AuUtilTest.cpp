/*
 * Tests the clock, timers, fades, random ranges, velocity tracker and conversions against values
 * worked out by hand or by a second copy of the formula. Time moves only through CAuTestClock:
 * Pass steps the clock by some milliseconds, after which the test advances its timer or fade,
 * which reads that pass's frame time. The random tests use their own seeded generators, so they
 * leave the shared AudioRandom alone.
 */
#include "Engine/Audio/AuUtil.h"

#include "Engine/Audio/AuTestClock.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace Audio;

namespace {

TEST(AuClock, FrameTimeIsTheClampedSignedTimeSinceTheLastPass) {
    struct Case {
        uint32_t startMs;
        uint32_t stepMs;
        float frameTime;
    };
    const Case cases[] = {
        {1000, 33, 0.033f},
        {1000, 500, 0.2f},      // a stall counts as 0.2 s
        {1000, 0, 0.0001f},     // two passes in the same millisecond
        {0xFFFFFFF0u, 0x20, 0.0001f},  // the timer wrapped: a negative difference
    };
    for (const Case& c : cases) {
        // A new clock for each case starts again with frame and total time at 0, as the next two
        // checks confirm.
        CAuTestClock clock(c.startMs);
        EXPECT_EQ(AudioClockGetFrameTime(), 0.0f);
        EXPECT_EQ(AudioClockGetTotalTime(), 0.0f);
        clock.Pass(c.stepMs);
        EXPECT_FLOAT_EQ(AudioClockGetFrameTime(), c.frameTime) << c.startMs << " + " << c.stepMs;
        EXPECT_FLOAT_EQ(AudioClockGetTotalTime(), c.frameTime);
        // The sum wraps in 32 bits just as the timer does: 0xFFFFFFF0 + 0x20 is 0x10.
        EXPECT_EQ(AudioClockGetTimeMs(), c.startMs + c.stepMs);
    }
}

TEST(AuClock, TotalTimeSumsTheFrameTimes) {
    CAuTestClock clock;
    clock.Pass(100);
    clock.Pass(1000);
    clock.Pass(50);
    // The passes last 1,150 ms in all, but the middle one counts as 0.2 s, so the total is 0.35.
    EXPECT_FLOAT_EQ(AudioClockGetTotalTime(), 0.1f + 0.2f + 0.05f);
    AudioClockReset();
    EXPECT_EQ(AudioClockGetTotalTime(), 0.0f);
}

TEST(AuTimer, RunsToItsDurationAndStopsThere) {
    CAuTestClock clock;
    CTimer timer;
    EXPECT_FALSE(timer.IsRunning());
    EXPECT_FALSE(timer.IsExpired());
    // Advancing a timer that was never started must not turn its -1 into a running time.
    timer.Advance();
    EXPECT_EQ(timer.GetElapsed(), -1.0f);  // stopped timers stay stopped

    timer.Start(0.25f);
    clock.Pass(100);
    timer.Advance();
    EXPECT_FLOAT_EQ(timer.GetElapsed(), 0.1f);
    EXPECT_FALSE(timer.IsExpired());
    clock.Pass(200);
    timer.Advance();
    EXPECT_FLOAT_EQ(timer.GetElapsed(), 0.25f);  // limited to the duration
    EXPECT_TRUE(timer.IsExpired());
    timer.Advance();
    EXPECT_FLOAT_EQ(timer.GetElapsed(), 0.25f);

    // Restarts the expired timer without a Stop in between. The passes of 200 ms are exactly the
    // largest frame time, so none of the 2 s is lost to the clamp.
    timer.StartUnlimited();
    for (int i = 0; i < 10; ++i) {
        clock.Pass(200);
        timer.Advance();
    }
    EXPECT_FLOAT_EQ(timer.GetElapsed(), 2.0f);
    EXPECT_TRUE(timer.IsRunning());
    EXPECT_FALSE(timer.IsExpired());
    timer.Stop();
    EXPECT_FALSE(timer.IsRunning());
}

// Each row sets a new fade, runs it for afterMs and compares the value. For example, 3.0 over 1 s
// after 400 ms is 1 + 0.4 * (3 - 1) = 1.8.
TEST(AuLinearFade, MovesInAStraightLineToItsTarget) {
    struct Case {
        float target;
        float time;
        uint32_t afterMs;
        float value;
    };
    const Case cases[] = {
        {0.5f, 2.0f, 0, 1.0f},      // starts from the default value 1
        {0.5f, 2.0f, 1000, 0.75f},
        {0.5f, 2.0f, 2000, 0.5f},
        {0.5f, 2.0f, 3000, 0.5f},
        {3.0f, 1.0f, 400, 1.8f},    // upward
        {3.0f, 1.0f, 5000, 3.0f},
        {0.25f, 0.0f, 0, 0.25f},    // a time of 0 jumps at once
        {0.25f, 0.0f, 200, 0.25f},
        {0.25f, -1.0f, 0, 0.25f},   // negative times jump too
        {0.25f, -1.0f, 600, 0.25f},
    };
    for (const Case& c : cases) {
        CAuTestClock clock;
        CLinearFade fade;
        fade.Set(c.target, c.time);
        // Steps of 200 ms are needed because a frame counts for at most 0.2 s; a single pass of
        // 1,000 ms would move the fade by only 0.2 s. With afterMs 0 the loop does not run, and
        // the row shows the value right after Set.
        for (uint32_t done = 0; done < c.afterMs; done += 200) {
            clock.Pass(200);
            fade.Advance();
        }
        EXPECT_NEAR(fade.GetCurrent(), c.value, 1e-5f) << c.target << " over " << c.time << " after " << c.afterMs;
    }
}

TEST(AuLinearFade, ProgressAndTheSettledState) {
    CAuTestClock clock;
    CLinearFade fade;
    EXPECT_EQ(fade.GetProgress(), 0.0f);  // stopped
    fade.Set(0.0f, 0.0f);
    EXPECT_EQ(fade.GetProgress(), 1.0f);  // zero duration
    // The jump changed the current value at once, but the previous one follows only at the next
    // Advance.
    EXPECT_EQ(fade.GetPrevious(), 1.0f);
    clock.Pass(100);
    fade.Advance();
    EXPECT_EQ(fade.GetPrevious(), 0.0f);
    EXPECT_EQ(fade.GetCurrent(), 0.0f);
    // This fade starts from the 0 reached above. One pass of 0.1 s out of 0.5 s gives a progress
    // of 0.2 and, over a distance of 1, the same value.
    fade.Set(1.0f, 0.5f);
    clock.Pass(100);
    fade.Advance();
    EXPECT_FLOAT_EQ(fade.GetProgress(), 0.2f);
    EXPECT_FLOAT_EQ(fade.GetCurrent(), 0.2f);
    EXPECT_FLOAT_EQ(fade.GetPrevious(), 0.0f);
}

// The value each distribution gives for the draws of a generator, computed
// here from the same draws.
float AuExpectedRangeValue(uint8_t distribution, float lo, float hi, CRandom draws) {
    // draws is a copy, so drawing here leaves the caller's generator where it was. The order has
    // to match AudioRandomBetween: the float first, then the integer that picks the side.
    const float u = draws.GetFloat();
    const float c = u * u * u;
    switch (distribution) {
        case 0: return lo + u * (hi - lo);
        case 1: return lo + c * (hi - lo);
        case 2: {
            const float half = (hi - lo) / 2.0f;
            return draws.GetUnsigned() % 2 ? lo + half + c * half : lo + half - c * half;
        }
        case 3: return lo + (1.0f - c) * (hi - lo);
        case 4: return c > 0.021952f ? lo + (1.0f - c) * (hi - lo) : lo + c * (hi - lo);
        default: return 0.0f;
    }
}

TEST(AuRandomRange, EachDistributionFollowsItsFormulaWithinTheRange) {
    // 5 is no known distribution and covers the fallback to 0.
    for (uint8_t distribution = 0; distribution <= 5; ++distribution) {
        CRandom random(77 + distribution);
        double sum = 0;
        const int draws = 2000;
        for (int i = 0; i < draws; ++i) {
            // Copied before the call, so that the expected value comes from the same draws as the
            // tested one.
            const CRandom before = random;
            // RangeValues lists max before min, so {10, 0} is the range 0 to 10.
            const float value = AudioRandomRange(RangeValues{10.0f, 0.0f, distribution}, random);
            ASSERT_FLOAT_EQ(value, AuExpectedRangeValue(distribution, 0.0f, 10.0f, before)) << int(distribution);
            if (distribution <= 4) {
                ASSERT_GE(value, 0.0f);
                ASSERT_LE(value, 10.0f);
            }
            sum += value;
        }
        const double mean = sum / draws;
        // The mean of a cubed uniform draw is 1/4, so over 0 to 10 LOW averages about 2.5 and HIGH
        // about 7.5. The limits leave room for the scatter of 2,000 draws. EDGES has no check on
        // its mean, only the one on each draw above.
        switch (distribution) {
            case 0: EXPECT_NEAR(mean, 5.0, 0.3); break;
            case 1: EXPECT_LT(mean, 3.0); break;  // toward min
            case 2: EXPECT_NEAR(mean, 5.0, 0.3); break;
            case 3: EXPECT_GT(mean, 7.0); break;  // toward max
            case 5: EXPECT_EQ(mean, 0.0); break;  // unknown distributions give 0
            default: break;
        }
    }
}

TEST(AuRandomRange, DegenerateRanges) {
    CRandom random(5);
    EXPECT_TRUE(AudioRangeIsEmpty(RangeValues{}));
    // Both ends must be 0 for a range to be empty; a max of 0 alone is not enough.
    EXPECT_FALSE(AudioRangeIsEmpty(RangeValues{0.0f, -1.0f, 0}));
    for (uint8_t distribution = 0; distribution <= 4; ++distribution) {
        // With a span of 0 every formula falls back to min, whatever was drawn.
        EXPECT_EQ(AudioRandomRange(RangeValues{4.0f, 4.0f, distribution}, random), 4.0f);
        EXPECT_EQ(AudioRandomRange(RangeValues{}, random), 0.0f);
    }
    // The edges distribution's split point itself gives min.
    EXPECT_EQ(AudioRandomBetween(2.0f, 2.0f, AUDIO_DISTRIBUTION_EDGES, random), 2.0f);
}

TEST(AuRandomPositionOffset, AngleAndDistanceRanges) {
    CRandom random(9);
    const RangeValues none{};
    EXPECT_EQ(AudioRandomPositionOffset(none, none, random), (Vec3{0, 0, 0}));
    // The distance range decides: without one, an angle range has no effect.
    EXPECT_EQ(AudioRandomPositionOffset(RangeValues{90, 10, 0}, none, random), (Vec3{0, 0, 0}));

    // 90 degrees: the offset points along -x.
    const Vec3 side = AudioRandomPositionOffset(RangeValues{90, 90, 0}, RangeValues{10, 10, 0}, random);
    // sin 90 is 1, so x is -10. y is only near 0 because the radians are rounded, while z is set
    // to 0 outright.
    EXPECT_NEAR(side.x, -10.0f, 1e-4f);
    EXPECT_NEAR(side.y, 0.0f, 1e-4f);
    EXPECT_EQ(side.z, 0.0f);

    for (int i = 0; i < 500; ++i) {
        // All round at the full distance range's length.
        const Vec3 round = AudioRandomPositionOffset(none, RangeValues{5, 5, 0}, random);
        ASSERT_NEAR(MathLength(round), 5.0f, 1e-4f);
        // An arc from 300 on through 0 to 60 degrees stays in front (+y).
        const Vec3 arc = AudioRandomPositionOffset(RangeValues{60, 300, 0}, RangeValues{1, 1, 0}, random);
        // The range becomes 300 to 420 degrees. Its ends lie 60 degrees from straight ahead, where
        // cos 60 = 0.5 is the smallest y.
        ASSERT_GE(arc.y, 0.5f - 1e-4f) << arc.x;
        const Vec3 near = AudioRandomPositionOffset(RangeValues{10, 0, 0}, RangeValues{4, 2, 0}, random);
        ASSERT_GE(MathLength(near), 2.0f - 1e-4f);
        ASSERT_LE(MathLength(near), 4.0f + 1e-4f);
        ASSERT_LE(near.x, 1e-4f);  // 0 to 10 degrees turn toward -x
    }
}

TEST(AuVelocityTracker, MeasuresPlausibleSpeedsOnly) {
    CVelocityTracker tracker;
    // Starts away from the origin, because a previous position of (0, 0, 0) would count as none.
    tracker.SetPosition({10, 0, 0});
    tracker.Update(1.0f, 1.0f);
    EXPECT_EQ(tracker.GetVelocity(), (Vec3{0, 0, 0}));  // no previous time yet
    tracker.SetPosition({11, 2, 0});
    // The move of (1, 2, 0) in 0.5 s gives a velocity of (2, 4, 0).
    tracker.Update(1.5f, 1.0f);
    EXPECT_NEAR(tracker.GetVelocity().x, 2.0f, 1e-5f);
    EXPECT_NEAR(tracker.GetVelocity().y, 4.0f, 1e-5f);

    // 1,000 device units per second (a teleport) keeps the old velocity.
    tracker.SetPosition({111, 2, 0});
    // 100 units in 0.1 s is over the limit of 500. The position is stored all the same, so the
    // next move is measured from 111.
    tracker.Update(1.6f, 1.0f);
    EXPECT_NEAR(tracker.GetVelocity().x, 2.0f, 1e-5f);
    // The same move is slow enough at a distance factor of 0.1.
    tracker.SetPosition({211, 2, 0});
    // 100 units in 0.2 s is 500 per second, which the factor scales to 50 for the limit check. The
    // velocity kept is the unscaled 500.
    tracker.Update(1.8f, 0.1f);
    EXPECT_NEAR(tracker.GetVelocity().x, 500.0f, 0.01f);
    // A second update at the same time divides by nothing.
    tracker.SetPosition({212, 2, 0});
    tracker.Update(1.8f, 1.0f);
    EXPECT_NEAR(tracker.GetVelocity().x, 500.0f, 0.01f);
    // The update at the same time kept the velocity but still took over the new position.
    EXPECT_EQ(tracker.GetPreviousPosition(), (Vec3{212, 2, 0}));
}

TEST(AuVelocityTracker, APreviousPositionAtTheOriginMeasuresNothing) {
    CVelocityTracker tracker;
    // Stores the starting position (0, 0, 0) together with a time, so in the next update only the
    // position at the origin stops the measurement; otherwise the velocity would be (1, 0, 0).
    tracker.Update(1.0f, 1.0f);
    tracker.SetPosition({1, 0, 0});
    tracker.Update(2.0f, 1.0f);
    EXPECT_EQ(tracker.GetVelocity(), (Vec3{0, 0, 0}));
}

TEST(AuConversions, Table) {
    struct Case {
        // The conversions share one signature, so one table of function pointers covers them all.
        float (*convert)(float);
        float in;
        float out;
    };
    const Case cases[] = {
        {AudioDecibelsToFactor, 0.0f, 1.0f},
        {AudioDecibelsToFactor, -20.0f, 0.1f},
        {AudioDecibelsToFactor, 6.0206f, 2.0f},
        {AudioSemitonesToRatio, 12.0f, 2.0f},
        {AudioSemitonesToRatio, -12.0f, 0.5f},
        {AudioSemitonesToRatio, 7.0f, 1.4983071f},
        {AudioFactorToMillibels, 1.0f, 0.0f},
        {AudioFactorToMillibels, 0.1f, -2000.0f},
        {AudioFactorToMillibels, 0.0000009f, -10000.0f},
        {AudioFactorToMillibels, 0.0f, -10000.0f},
        {AudioLowPassToFilterValue, 0.0f, 0.0f},
        {AudioLowPassToFilterValue, 0.9f, 8000.0f},
        {AudioLowPassToFilterValue, 1.0f, 20000.0f},
        {AudioLowPassToFilterValue, 0.9999995f, 20000.0f},
        {AudioLowPassToFilterValue, -3.0f, 0.0f},   // clamped to 0
        {AudioLowPassToFilterValue, 2.0f, 20000.0f},  // clamped to 1
    };
    // The tolerance has a relative part for large results such as 20,000 and a fixed part of
    // 0.001, without which rows that expect 0 would allow no error at all.
    for (const Case& c : cases)
        EXPECT_NEAR(c.convert(c.in), c.out, std::fabs(c.out) * 1e-4f + 1e-3f) << c.in;
}

}  // namespace
