#include "Game/WorldView/WvShake.h"

#include "Core/Common/Random.h"
#include "Game/WorldView/WvCameraMath.h"
#include "Tests/TestPropContext.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace {

using WorldViewInt::Camera::CSimpleShake;
using WorldViewInt::Camera::CSplineShake;
using WorldViewInt::Camera::KickSpring;

constexpr uint32_t kWvShakeTestSeed = 1234;

// The random points the shakes will draw after a reseed.
std::vector<Vec2> WvShakeTestDraws(size_t count, float amplitude) {
    RandomSeed(kWvShakeTestSeed);
    std::vector<Vec2> points;
    for (size_t i = 0; i < count; ++i) {
        const float x = (RandomGetFloat() - 0.5f) * amplitude;
        const float y = (RandomGetFloat() - 0.5f) * amplitude;
        points.push_back({x, y});
    }
    RandomSeed(kWvShakeTestSeed);
    return points;
}

Vec2 WvShakeTestOffset(WorldViewInt::Camera::IShake* shake) {
    Vec2 out = {99.0f, 99.0f};
    EXPECT_EQ(shake->GetOffset(&out), &out);
    return out;
}

// The shakes draw from the thread's generator.
class WvShakeTest : public CTestPropContext {};

}  // namespace

// Full amplitude until the fade, then amplitude (remaining / fade)^2; a
// shake with no fade keeps full amplitude to its end, and then rests.
TEST_F(WvShakeTest, SimpleShakeAmplitudeAndEnd) {
    struct Case {
        float duration;
        float fade;
        std::vector<float> factors;  // per 0.25 s step; 0 once it ended
    };
    const Case cases[] = {
        {1.0f, 0.0f, {1.0f, 1.0f, 1.0f, 0.0f}},
        {0.5f, 1.0f, {1.0f, 1.0f, 0.75f * 0.75f, 0.5f * 0.5f, 0.25f * 0.25f, 0.0f}},
    };
    for (const Case& c : cases) {
        const float amplitude = 8.0f;
        const std::vector<Vec2> unit = WvShakeTestDraws(c.factors.size(), 1.0f);
        CSimpleShake shake;
        EXPECT_EQ(shake.Advance(0.25f), 0) << "idle";
        shake.Start(amplitude, c.duration, c.fade);
        for (size_t step = 0; step < c.factors.size(); ++step) {
            const int running = shake.Advance(0.25f);
            const Vec2 offset = WvShakeTestOffset(&shake);
            if (c.factors[step] == 0.0f) {
                EXPECT_EQ(running, 0) << step;
                EXPECT_EQ(offset, (Vec2{}));
                EXPECT_EQ(shake.GetRemaining(), 0.0f);
                continue;
            }
            EXPECT_EQ(running, 1) << step;
            const float a = amplitude * c.factors[step];
            EXPECT_FLOAT_EQ(offset.x, unit[step].x * a) << c.fade << " step " << step;
            EXPECT_FLOAT_EQ(offset.y, unit[step].y * a) << c.fade << " step " << step;
        }
    }
}

// The spline starts through its second point, moves along the curve by
// phase and takes a new point per period passed.
TEST_F(WvShakeTest, SplineShakeFollowsItsPoints) {
    const std::vector<Vec2> p = WvShakeTestDraws(6, 6.0f);
    CSplineShake shake;
    shake.Start(6.0f, 0.5f, 2.0f);
    EXPECT_EQ(WvShakeTestOffset(&shake), p[1]);
    EXPECT_EQ(shake.Advance(0.25f), 1);
    EXPECT_FLOAT_EQ(shake.GetPhase(), 0.5f);
    const Vec2 half = MathSpline3(p[0], p[1], p[2], 0.5f);
    EXPECT_EQ(WvShakeTestOffset(&shake), half);
    EXPECT_EQ(shake.Advance(0.5f), 1);  // one period on: p1, p2, p3
    EXPECT_EQ(WvShakeTestOffset(&shake), MathSpline3(p[1], p[2], p[3], 0.5f));
    EXPECT_EQ(shake.Advance(0.75f), 1);  // 1.5 periods: two new points
    EXPECT_FLOAT_EQ(shake.GetPhase(), 0.0f);
    EXPECT_EQ(WvShakeTestOffset(&shake), p[4]) << "at phase 0 the curve is at its middle point";
    EXPECT_EQ(shake.Advance(0.5f), 0);
    EXPECT_EQ(WvShakeTestOffset(&shake), (Vec2{}));
    EXPECT_EQ(shake.Advance(0.5f), 0) << "idle";
}

// A period of no time, or a huge step, still ends the step.
TEST_F(WvShakeTest, SplineShakeDegeneratePeriods) {
    CSplineShake zero;
    zero.Start(4.0f, 0.0f, 1.0f);
    EXPECT_EQ(zero.Advance(0.1f), 1);
    EXPECT_EQ(zero.GetPhase(), 0.0f);
    CSplineShake tiny;
    tiny.Start(4.0f, 1e-30f, 1e30f);
    EXPECT_EQ(tiny.Advance(1.0f), 1);
    EXPECT_TRUE(std::isfinite(tiny.GetPhase()));
    EXPECT_LT(tiny.GetPhase(), 1.0f);
}

// The spring swings out along its direction and comes to rest at 0.
TEST(WvKickSpring, Settles) {
    KickSpring kick;
    EXPECT_EQ(kick.done, 1);
    WorldViewInt::Camera::KickStart(&kick, 200.0f, {0.0f, 1.0f}, 150.0f, 12.0f);
    EXPECT_EQ(kick.done, 0);
    WorldViewInt::Camera::KickUpdate(&kick, 0.05f);
    // Three steps: 1/60, 1/60 and the rest.
    KickSpring stepped;
    WorldViewInt::Camera::KickStart(&stepped, 200.0f, {0.0f, 1.0f}, 150.0f, 12.0f);
    for (float step : {0.016666668f, 0.016666668f, 0.05f - 2 * 0.016666668f})
        WorldViewInt::Camera::KickUpdate(&stepped, step);
    EXPECT_NEAR(kick.position, stepped.position, 1e-3f);
    EXPECT_GT(kick.position, 5.0f);
    Vec2 offset;
    WorldViewInt::Camera::KickGetOffset(kick, &offset);
    EXPECT_EQ(offset, (Vec2{0.0f, kick.position}));

    int frames = 0;
    while (!kick.done && frames < 1000) {
        WorldViewInt::Camera::KickUpdate(&kick, 0.033f);
        ++frames;
    }
    EXPECT_EQ(kick.done, 1);
    EXPECT_EQ(kick.position, 0.0f);
    EXPECT_LT(std::fabs(kick.velocity), 1.0f);
    const KickSpring rested = kick;
    WorldViewInt::Camera::KickUpdate(&kick, 0.1f);
    EXPECT_EQ(kick.velocity, rested.velocity) << "a spring at rest stays";
}

// No time, negative or NaN time moves nothing; a stall of hours ends.
TEST(WvKickSpring, OddSteps) {
    for (float dt : {0.0f, -1.0f, NAN}) {
        KickSpring kick;
        WorldViewInt::Camera::KickStart(&kick, 50.0f, {1.0f, 0.0f}, 10.0f, 0.0f);
        WorldViewInt::Camera::KickUpdate(&kick, dt);
        EXPECT_EQ(kick.position, 0.0f) << dt;
        EXPECT_EQ(kick.velocity, 50.0f) << dt;
    }
    KickSpring undamped;
    WorldViewInt::Camera::KickStart(&undamped, 50.0f, {1.0f, 0.0f}, 10.0f, 0.0f);
    WorldViewInt::Camera::KickUpdate(&undamped, 1e30f);
    EXPECT_TRUE(std::isfinite(undamped.position));
}
