#include "Core/Common/RandomNoise.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

// The reference replays the noise in double from a generator of the same
// seed: targets and stretch lengths come in the order the noise draws them.

namespace {

struct RandomNoiseTestModel {
    CRandom random{RANDOM_SUBSTITUTE_SEED};
    double from = random.GetFloat();
    double to = random.GetFloat();
    double phase = 0.0;
    double span = 1.0;
    double amount = 1.0;
    double value = from;

    void Advance(double dt) {
        const double speed = std::fabs(value) + 0.01;
        phase += dt * (speed + amount * (1.0 - speed));
        if (phase >= span) {
            const double over = phase - span;
            from = to;
            to = random.GetFloat();
            span = double(random.GetFloat()) + 0.2;
            phase = std::fmod(over, span);
        }
        const double a = phase / span;
        value = from + (to - from) * (3.0 - 2.0 * a) * a * a;
    }
};

TEST(RandomNoiseTest, FollowsTheSmoothedTargetsAtEachAmount) {
    for (const float amount : {1.0f, 0.5f, 0.0f}) {
        CRandomNoise noise;
        RandomNoiseTestModel model;
        noise.SetAmount(amount);
        model.amount = amount;
        EXPECT_EQ(noise.GetValue(), float(model.value));
        float previous = noise.GetValue();
        for (int i = 0; i < 2000; ++i) {
            const float dt = 0.005f + 0.01f * float(i % 7);
            noise.Advance(dt);
            model.Advance(dt);
            ASSERT_NEAR(noise.GetValue(), model.value, 2e-4) << amount << " " << i;
            ASSERT_GE(noise.GetValue(), 0.0f);
            ASSERT_LT(noise.GetValue(), 1.0f);
            // No jump where one stretch hands over to the next: the
            // smoothing's slope is at most 1.5 over the shortest stretch, 0.2.
            ASSERT_LE(std::fabs(noise.GetValue() - previous), 7.5f * dt + 1e-5f)
                << amount << " " << i;
            previous = noise.GetValue();
        }
    }
}

TEST(RandomNoiseTest, AmountIsClampedAndTinyOrBadStepsChangeNothing) {
    CRandomNoise noise;
    const struct {
        float amount, expected;
    } amounts[] = {{-1.0f, 0.0f},
                   {0.25f, 0.25f},
                   {7.0f, 1.0f},
                   {std::numeric_limits<float>::quiet_NaN(), 0.0f}};
    for (const auto& c : amounts) {
        noise.SetAmount(c.amount);
        EXPECT_EQ(noise.GetAmount(), c.expected) << c.amount;
    }

    noise.SetAmount(1.0f);
    noise.Advance(0.3f);
    const float value = noise.GetValue();
    for (const float dt : {0.0f, 9e-7f, -1.0f, std::numeric_limits<float>::quiet_NaN(),
                           std::numeric_limits<float>::infinity()}) {
        noise.Advance(dt);
        EXPECT_EQ(noise.GetValue(), value) << dt;
    }
    // The next real step goes on from where the noise stood.
    RandomNoiseTestModel model;
    model.Advance(0.3);
    model.Advance(0.2);
    noise.Advance(0.2f);
    EXPECT_NEAR(noise.GetValue(), model.value, 1e-5);
}

// A step far longer than any stretch draws one new target and lands inside
// the new stretch; the walk goes on from there.
TEST(RandomNoiseTest, LongStepDrawsOnce) {
    CRandomNoise noise;
    RandomNoiseTestModel model;
    for (const float dt : {50.0f, 0.1f, 0.1f}) {
        noise.Advance(dt);
        model.Advance(dt);
        EXPECT_NEAR(noise.GetValue(), model.value, 1e-4) << dt;
    }
}

}  // namespace
