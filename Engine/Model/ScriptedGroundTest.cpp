// The scripted ground the IK and constraint tests stand on: traces over
// planes, steps, slopes and gaps, the recorded probes, and the collision
// push.

#include "Tests/ScriptedGround.h"

#include <gtest/gtest.h>

namespace {

TEST(ScriptedGroundTest, ATraceFindsTheFirstSurfaceAlongTheSegment) {
    CScriptedGround ground;
    ground.AddPlane(10.0f);
    ground.AddPlane(4.0f, {0, 2, -1, 1});  // a step up over 0 <= x <= 2
    ground.AddSlope({-5, 0, 10}, {0, 1, 0}, MATH_PI / 4, {-4, -1, -1, 1});
    ground.AddGap({20, 30, -100, 100});
    struct {
        Vec3 start, end;
        bool hit;
        Vec3 at;
    } const cases[] = {
        {{5, 0, 0}, {5, 0, 20}, true, {5, 0, 10}},    // the plane
        {{1, 0, 0}, {1, 0, 20}, true, {1, 0, 4}},     // the step above it
        {{1, 0, 5}, {1, 0, 20}, true, {1, 0, 10}},    // starting below the step
        {{25, 0, 0}, {25, 0, 20}, false, {}},         // the gap
        {{5, 0, 0}, {5, 0, 8}, false, {}},            // too short
        {{-3, 0, -5}, {-3, 0, 20}, true, {-3, 0, 8}}, // the slope rises toward +x
    };
    for (const auto& c : cases) {
        Vec3 hit{}, normal{};
        ASSERT_EQ(ground.Trace(c.start, c.end, &hit, &normal), c.hit) << c.start.x;
        if (c.hit) {
            EXPECT_NEAR(MathLength(hit - c.at), 0.0f, 1e-4f) << c.start.x;
        }
    }
    Vec3 normal{};
    ASSERT_TRUE(ground.Trace({-3, 0, -5}, {-3, 0, 20}, nullptr, &normal));
    EXPECT_NEAR(normal.x, -std::sqrt(0.5f), 1e-6f);
    EXPECT_NEAR(normal.z, -std::sqrt(0.5f), 1e-6f);
}

TEST(ScriptedGroundTest, TheProbeCallbackRecordsEveryProbe) {
    CScriptedGround ground;
    ground.AddPlane(0.0f);
    Vec3 hit{}, normal{};
    EXPECT_EQ(CScriptedGround::ProbeCallback({0, 0, -1}, {0, 0, 1}, &hit, &normal, 1, &ground), 1);
    EXPECT_EQ(CScriptedGround::ProbeCallback({0, 0, -3}, {0, 0, -2}, nullptr, &normal, 0, &ground), 0);
    ASSERT_EQ(ground.Probes().size(), 2u);
    EXPECT_EQ(ground.Probes()[0].flag, 1);
    EXPECT_FALSE(ground.Probes()[1].hit);
    EXPECT_EQ(ground.Hits(), 1);
    ground.ClearProbes();
    EXPECT_TRUE(ground.Probes().empty());
}

TEST(ScriptedGroundTest, CollisionLiftsAPointToTheRadiusAboveTheGround) {
    CScriptedGround ground;
    ground.AddPlane(0.0f);
    Vec3 out{};
    EXPECT_EQ(CScriptedGround::CollideCallback(nullptr, {1, 2, 0.5f}, 1.0f, &out, &ground), 1);
    EXPECT_NEAR(out.z, -1.0f, 1e-6f);
    EXPECT_EQ(CScriptedGround::CollideCallback(nullptr, {1, 2, -2.0f}, 1.0f, &out, &ground), 0);
}

}  // namespace
