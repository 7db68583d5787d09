#include "Services/Random/Random.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

// Expected values were computed with a short Python program that runs the
// core generator's step and the formulas of these draws, rounding every float
// step to a 32-bit float with struct.pack('<f', x).

namespace {

// Restarts the effects generator's sequence from its start-up seed.
CRandom& RandomEffectsRestart() {
    CRandom& effects = *RandomGetEffectsGenerator();
    effects.Reset();
    return effects;
}

TEST(RandomEffectsTest, GeneratorStartsFromItsSeed) {
    CRandom& effects = RandomEffectsRestart();
    EXPECT_EQ(effects.GetSeed(), 0x35855C60u);
    const uint32_t expected[] = {1431660663, 1668103213, 1110850458};
    for (uint32_t value : expected)
        EXPECT_EQ(effects.GetUnsigned(), value);
}

TEST(RandomEffectsTest, RangeDrawsOnlyWithASpread) {
    RandomEffectsRestart();
    EXPECT_EQ(RandomRange({2.5f, 0}), 2.5f);
    const float expected[] = {4.000006675720215f, 4.330313205718994f, 3.55184006690979f};
    for (float value : expected)
        EXPECT_EQ(RandomRange({2, 3}), value);  // the first draw was not used up
}

TEST(RandomEffectsTest, ShellPoints) {
    struct Case {
        CRandomSpread range;
        float points[2][3];
        uint32_t nextDraw;  // the draw that follows: shows how many were used
    };
    const Case cases[] = {
        // Directions of length 2.
        {{2, 0},
         {{1.0302773714065552f, 1.710882306098938f, 0.10681795328855515f},
          {-1.590155005455017f, -0.8496993184089661f, -0.8656893372535706f}},
         665717489},
        // Directions of length 2 + 3u, u drawn after the direction.
        {{2, 3},
         {{1.9969532489776611f, 3.316147804260254f, 0.20704177021980286f},
          {-2.8142151832580566f, -2.8671741485595703f, -2.7443013191223145f}},
         1132417830},
        // Points of the ball of radius 4.
        {{0, 4},
         {{1.3333516120910645f, 2.2141685485839844f, 0.13824033737182617f},
          {-2.9170632362365723f, -1.5587327480316162f, -1.5880656242370605f}},
         665717489},
        // No draw at all.
        {{0, 0}, {{0, 0, 0}, {0, 0, 0}}, 1431660663},
    };
    for (const Case& c : cases) {
        CRandom& effects = RandomEffectsRestart();
        for (const auto& expected : c.points) {
            float point[3] = {9, 9, 9};
            RandomInShell(c.range, point);
            for (unsigned i = 0; i < 3; ++i)
                EXPECT_EQ(point[i], expected[i]) << c.range.base << " " << c.range.spread;
        }
        EXPECT_EQ(effects.GetUnsigned(), c.nextDraw) << c.range.base << " " << c.range.spread;
    }
}

// The same draws from a generator of one's own, the effects generator left
// where it was.
TEST(RandomEffectsTest, OwnGeneratorsDrawAlike) {
    CRandom own(0x35855C60);
    CRandom& effects = RandomEffectsRestart();
    EXPECT_EQ(RandomRange(&own, {2, 3}), 4.000006675720215f);
    float point[3];
    RandomInShell(&own, {0, 4}, point);
    EXPECT_EQ(effects.GetUnsigned(), 1431660663u);
    RandomEffectsRestart();
    RandomRange({2, 3});
    float expected[3];
    RandomInShell({0, 4}, expected);
    for (unsigned i = 0; i < 3; ++i)
        EXPECT_EQ(point[i], expected[i]);
}

TEST(RandomFlickerTest, StartsAtOneAndIgnoresTinySteps) {
    CRandomFlicker flicker;
    EXPECT_EQ(flicker.GetValue(), 1.0f);
    for (float dt : {0.0f, -1.0f, 0.0000009f}) {
        flicker.Advance(dt);
        EXPECT_EQ(flicker.GetValue(), 1.0f) << dt;
    }
    flicker.Advance(0.05f);
    const float moved = flicker.GetValue();
    EXPECT_NE(moved, 1.0f);
    flicker.Advance(0);
    EXPECT_EQ(flicker.GetValue(), moved);
}

// Periods 0.12319254 (current) and 0.62723136 (previous) at creation; the
// third step starts a new period of 0.28476536.
TEST(RandomFlickerTest, CurveAtFullWeight) {
    struct Point {
        unsigned steps;
        float value;
    };
    const Point points[] = {
        {1, 0.9926047921180725f},  {2, 0.9943526983261108f},  {3, 0.9960033893585205f},
        {10, 0.7960822582244873f}, {20, 0.7339584231376648f}, {40, 0.5445951223373413f},
    };
    CRandomFlicker flicker;
    unsigned steps = 0;
    for (const Point& point : points) {
        while (steps < point.steps) {
            flicker.Advance(0.05f);
            ++steps;
        }
        EXPECT_EQ(flicker.GetValue(), point.value) << steps;
    }
}

TEST(RandomFlickerTest, WeightIsClampedAndSlowsTheCurve) {
    struct Case {
        float weight;
        float value;  // after ten steps of 0.1
    };
    const Case cases[] = {
        {0.25f, 0.5457645654678345f},
        {0.0f, 0.5302569270133972f},
        {-3.0f, 0.5302569270133972f},  // as 0
        {1.0f, 0.6925517320632935f},
        {7.0f, 0.6925517320632935f},  // as 1
    };
    for (const Case& c : cases) {
        CRandomFlicker flicker;
        flicker.SetWeight(c.weight);
        for (unsigned i = 0; i < 10; ++i)
            flicker.Advance(0.1f);
        EXPECT_EQ(flicker.GetValue(), c.value) << c.weight;
    }
}

}  // namespace
