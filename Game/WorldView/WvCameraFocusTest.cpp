// Where the camera aims: the air focus rules, the race height scales and
// the follow center with its height, pitch lean and center sweep.

#include "Game/WorldView/WvCamera.h"

#include "Game/WorldView/WvCameraTestRig.h"
#include "Game/WorldView/WvCameraTestScene.h"
#include "Game/WorldView/WvTweaker.h"
#include "Tests/AssertCatcher.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

namespace {

namespace Wv = WorldViewInt::Camera;

using WvCameraTest::CWvTestVisual;

TEST(WvCameraFocusRuleTest, AirFocusFollowsTheAgentDownOverTheRange) {
    struct Case {
        float positionZ, centerZ;
        float pointZ;    // the focus point
        float blendedZ;  // the blended one (blend 0.5)
    };
    const float range = 300.0f;
    const Case cases[] = {
        // Higher than the center: the point stays at the center's height.
        {-150, -100, -100, -150 + 0.5f * (1 - 50.0f / 300) * 50},
        // Level with it: the position.
        {-100, -100, -100, -100},
        // 100 below it: a third of the way down, 2/3 of the drop taken back.
        {0, -100, 0 - (1 - 100.0f / 300) * 100, 0 - 0.5f * (1 - 100.0f / 300) * 100},
        // Past the range: the position itself.
        {250, -100, 250, 250},
    };
    for (const Case& c : cases) {
        const Vec3 position = {5, 6, c.positionZ}, center = {5, 6, c.centerZ};
        const Vec3 point = Wv::CameraAirFocusPoint(position, center, range);
        const Vec3 blended = Wv::CameraAirFocusBlended(position, center, range, 0.5f);
        EXPECT_NEAR(point.z, c.pointZ, 1e-3f) << c.positionZ;
        EXPECT_NEAR(blended.z, c.blendedZ, 1e-3f) << c.positionZ;
        EXPECT_EQ(point.x, 5.0f);
        EXPECT_EQ(blended.y, 6.0f);
    }
    // A range of 0 leaves every position as it is and makes no NaN.
    const Vec3 flat = Wv::CameraAirFocusBlended({0, 0, 0}, {0, 0, 0}, 0.0f, 0.5f);
    EXPECT_EQ(flat.z, 0.0f);
    EXPECT_EQ(Wv::CameraAirFocusPoint({0, 0, 10}, {0, 0, 0}, 0.0f).z, 10.0f);
}

TEST(WvCameraFocusRuleTest, RacesScaleTheHeight) {
    const Wv::CameraRigTuning tuning = Wv::CameraRigTuningGet();
    struct Case {
        uint32_t race;
        float scale;
        bool reported;
    };
    const Case cases[] = {
        {0, tuning.raceHeightScaleSmall, false}, {1, tuning.raceHeightScaleLarge, false},
        {2, 1.0f, false},                        {3, tuning.raceHeightScaleLarge, false},
        {4, 1.0f, false},                        {5, 1.0f, false},
        {6, 1.0f, true},
    };
    for (const Case& c : cases) {
        CAssertCatcher asserts;
        EXPECT_EQ(Wv::CameraRaceHeightScale(c.race, tuning), c.scale) << c.race;
        EXPECT_EQ(asserts.Saw("No valid case for switch variable 'race'"), c.reported) << c.race;
    }
    EXPECT_EQ(tuning.raceHeightScaleSmall, 0.7f);
    EXPECT_EQ(tuning.raceHeightScaleLarge, 1.5f);
}

class WvCameraFollowTest : public WvCameraTest::CWvRigFixture {
protected:
    CWvTestVisual m_visual;
};

TEST_F(WvCameraFollowTest, TheCenterAimsAtTheHeightAndLeansWithThePitch) {
    const Vec2 pitchRange = Wv::CameraRigTuningGet().pitchRange;
    struct Case {
        float pitch, distance, yaw;
        float shift;  // along the yaw target
    };
    const float lo = pitchRange.x, hi = pitchRange.y;
    const Case cases[] = {
        {0.0f, 300, 0.0f, 0.0f},
        {0.4f * lo, 300, 0.0f, 0.0f},
        // All the way down: the center moves away by min(0.2 d, 50).
        {lo, 100, 0.0f, 20.0f},
        {lo, 300, 1.0f, 50.0f},
        // Halfway down the lean: a quarter of it.
        {0.7f * lo, 100, 0.0f, 0.25f * 20.0f},
        // All the way up: pulled back by min(0.25 d, 50).
        {hi, 100, 0.5f, -25.0f},
        {0.25f * hi, 100, 0.0f, 0.0f},
    };
    m_visual.m_position = {100, 200, -300};
    m_visual.m_agent.m_center = {100, 200, -330};
    for (const Case& c : cases) {
        m_rig.SetPitch(c.pitch);
        m_rig.SetDistance(c.distance);
        m_rig.SetYawTarget(c.yaw);
        m_rig.ComputeFollowCenter(&m_visual);
        const Vec3 expected = {100 + c.shift * std::cos(c.yaw), 200 + c.shift * std::sin(c.yaw), -300 - 80.0f};
        const Vec3 got = m_rig.GetCenterTarget();
        EXPECT_NEAR(got.x, expected.x, 1e-3f) << c.pitch;
        EXPECT_NEAR(got.y, expected.y, 1e-3f) << c.pitch;
        EXPECT_NEAR(got.z, expected.z, 1e-3f) << c.pitch;
    }
    // One center sphere of radius 22, made on the first follow.
    ASSERT_EQ(m_world.m_spheres.size(), 1u);
    EXPECT_EQ(m_world.m_spheres[0]->GetRadius(), Wv::CAMERA_CENTER_RADIUS);
}

TEST_F(WvCameraFollowTest, TheCenterIsSweptOutFromTheAgent) {
    m_visual.m_position = {0, 0, -300};
    m_visual.m_agent.m_center = {0, 0, -330};
    m_rig.SetPitch(Wv::CameraRigTuningGet().pitchRange.x);
    m_rig.SetDistance(300);
    m_rig.SetYawTarget(0.0f);
    // The lean of 50 along +x meets a wall at x = 40.
    m_world.m_wallX = 40.0f;
    m_rig.ComputeFollowCenter(&m_visual);
    EXPECT_NEAR(m_rig.GetCenterTarget().x, 40.0f - Wv::CAMERA_CENTER_RADIUS, 1e-3f);
    EXPECT_EQ(m_world.m_sweeps, 1);
}

TEST_F(WvCameraFollowTest, AnEmptyPitchRangeLeansNothing) {
    // The mend: a pitch limit at 0 makes the lean's range empty.
    CameraTweakerCreate();
    struct Case {
        Vec2 range;
        float pitchTarget;
    };
    const Case cases[] = {{{0.0f, 1.2f}, -0.5f}, {{-1.2f, 0.0f}, 0.5f}, {{0.0f, 0.0f}, -0.5f}};
    m_visual.m_position = {0, 0, -300};
    for (const Case& c : cases) {
        CameraSettings()->SetPitchRange(c.range);
        // A look-at sets the pitch target without clamping it.
        m_rig.LookAt({-100, 0, -300 - 100 * std::tan(-c.pitchTarget)}, {0, 0, -300}, 1.0f);
        m_rig.ComputeFollowCenter(&m_visual);
        const Vec3 center = m_rig.GetCenterTarget();
        EXPECT_FALSE(std::isnan(center.x) || std::isnan(center.y) || std::isnan(center.z)) << c.range.x;
        EXPECT_NEAR(center.x, 0.0f, 1e-3f) << c.range.x;
    }
    CameraTweakerDestroy();
}

TEST_F(WvCameraFollowTest, WithoutAnAgentTheCenterStays) {
    m_rig.SetCenterTarget({1, 2, 3});
    CAssertCatcher asserts;
    m_rig.ComputeFollowCenter(nullptr);
    EXPECT_TRUE(asserts.Saw("agent"));
    EXPECT_EQ(m_rig.GetCenterTarget(), (Vec3{1, 2, 3}));
    // The focus points of no visual are the origin, the height scale 1.
    asserts.Clear();
    EXPECT_EQ(Wv::CCamera::AgentFocusPoint(nullptr), (Vec3{0, 0, 0}));
    EXPECT_EQ(Wv::CCamera::AgentFocusBlended(nullptr), (Vec3{0, 0, 0}));
    EXPECT_EQ(Wv::CCamera::RaceHeightScale(nullptr), 1.0f);
    EXPECT_EQ(asserts.Texts(), (std::vector<std::string>{"agent", "agent", "avAgent"}));
    // Without a camera the center is not swept, and no sphere is made.
    m_world.m_available = false;
    m_visual.m_position = {0, 0, -300};
    m_rig.ComputeFollowCenter(&m_visual);
    EXPECT_TRUE(asserts.Saw("WorldView()->IsCameraAvailable()"));
    EXPECT_NEAR(m_rig.GetCenterTarget().z, -380.0f, 1e-3f);
    EXPECT_TRUE(m_world.m_spheres.empty());
}

TEST_F(WvCameraFollowTest, TheHeadPointIsRaisedByTheFocusHeight) {
    m_visual.m_position = {1, 2, -300};
    m_visual.m_agent.m_height = 50.0f;
    const Vec3 head = Wv::CCamera::AgentHeadPoint(&m_visual);
    EXPECT_NEAR(head.z, -300.0f - 50.0f * 0.8f, 1e-4f);
    EXPECT_EQ(Wv::CCamera::RaceHeightScale(&m_visual), 1.0f);
    EXPECT_EQ(Wv::CCamera::AgentFocusPoint(&m_visual), m_visual.m_position);
}

}  // namespace
