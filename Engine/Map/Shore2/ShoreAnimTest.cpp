/*
 * Checks the phase and wave arithmetic on plain records, without a chain or a model. The wave
 * cases give the running position worked out by hand and rebuild the curves from it, so they test
 * the rest-time mapping as well as the curves.
 */
#include "Engine/Map/Shore2/ShoreAnim.h"

#include "Core/Basics/Math.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

constexpr ShoreAnimRecord kShoreAnimDefaults = {{0.0f, 0.37f, 0.25f, 0.63f, 0.5f, 0.89f, 0.75f, 1.0f}, 0.0f, 0.1f};

TEST(ShoreAnimTest, TheLayersRunHalfAPeriodApart) {
    struct Case {
        float speed, time, phase0, phase1;
    };
    // In the second row the period is 2: time 3 is 1.5 cycles, phase 0.5, and layer 1 is at (3 +
    // 1) / 2 = 2 whole cycles, which wraps to 0.
    const Case cases[] = {
        {0.1f, 2.5f, 0.25f, 0.75f},
        {0.5f, 3.0f, 0.5f, 0.0f},
        {0.25f, 0.0f, 0.0f, 0.5f},
        {0.0f, 7.0f, 0.5f, 0.5f},  // without a speed both rest at mid-phase
    };
    for (const Case& c : cases) {
        float phases[2];
        ShoreLayerPhases(c.speed, c.time, phases);
        EXPECT_NEAR(phases[0], c.phase0, 1e-5f) << c.speed << " " << c.time;
        EXPECT_NEAR(phases[1], c.phase1, 1e-5f) << c.speed << " " << c.time;
    }
}

TEST(ShoreAnimTest, TheWaveRestsThenRollsInAndFades) {
    struct Case {
        float restTime, phase, running;
    };
    // Past the rest, running is (phase - restTime) / (1 - restTime); the last row gives 0.4 / 0.8
    // = 0.5.
    const Case cases[] = {
        {0.5f, 0.2f, 0.0f},   // resting: the offset is -1
        {0.5f, 0.49f, 0.0f},
        {0.5f, 0.75f, 0.5f},
        {0.0f, 0.25f, 0.25f},
        {0.0f, 0.8f, 0.8f},
        {0.2f, 0.6f, 0.5f},
    };
    for (const Case& c : cases) {
        ShoreAnimRecord record = kShoreAnimDefaults;
        record.restTime = c.restTime;
        const ShoreWave wave = ShoreWaveAt(record, c.phase);
        const float r = c.running;
        const float offset =
            r < 0.5f ? std::sin(MATH_PI * r) - 1.0f : std::cos(0.85f * MATH_PI * (r - 0.5f)) - 1.0f;
        EXPECT_NEAR(wave.offset, offset, 1e-5f) << c.restTime << " " << c.phase;
        for (unsigned f = 0; f < 4; ++f) {
            const float lo = record.fadeRanges[2 * f], hi = record.fadeRanges[2 * f + 1];
            const float weight = r >= lo && r < hi ? std::sin(MATH_PI * (r - lo) / (hi - lo)) : 0.0f;
            EXPECT_NEAR(wave.weights[f], weight, 1e-5f) << c.restTime << " " << c.phase << " fade " << f;
        }
    }
    ShoreAnimRecord resting = kShoreAnimDefaults;
    resting.restTime = 0.5f;
    EXPECT_FLOAT_EQ(ShoreWaveAt(resting, 0.3f).offset, -1.0f);
    EXPECT_FLOAT_EQ(ShoreWaveAt(resting, 0.75f).offset, 0.0f);
}

TEST(ShoreAnimTest, AnEmptyFadeRangeWeighsNothing) {
    ShoreAnimRecord record = kShoreAnimDefaults;
    // The phase sits exactly on the empty range: lo <= running holds but running < hi fails, so
    // the division by hi - lo = 0 is not evaluated.
    record.fadeRanges[0] = record.fadeRanges[1] = 0.3f;
    const ShoreWave wave = ShoreWaveAt(record, 0.3f);
    EXPECT_EQ(wave.weights[0], 0.0f);
    EXPECT_TRUE(std::isfinite(wave.weights[0]));
}

}  // namespace
