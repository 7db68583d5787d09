// The camera rig's frame: its views against glm's look-at, look-at round
// trips, the center snap, the blend rate, the first-person distance, the
// look-up field of view, the zoom range, ground clearance, eye collision
// and path recording.

#include "Game/WorldView/WvCamera.h"

#include "Game/WorldView/WvCameraTestRig.h"
#include "Game/WorldView/WvTweaker.h"

#include <glm/glm.hpp>
#include <glm/gtc/matrix_transform.hpp>

#include <gtest/gtest.h>

#include <cmath>

namespace {

namespace Wv = WorldViewInt::Camera;
using WvCameraTest::CWvRigFixture;

constexpr float WV_RIG_TEST_DEG = 0.017453292f;

glm::vec3 WvRigTestGlm(const Vec3& v) {
    return {v.x, v.y, v.z};
}

// The view the rig should give, built with glm alone: the eye behind the
// center along the direction of pitch and yaw, the world's up (0, 0, -1)
// rolled about the direction.
glm::mat4 WvRigTestReferenceView(const Vec3& center, float distance, float pitch, float yaw, float roll,
                                 bool reverse) {
    // Reverse flips only the horizontal part of the direction. The z part keeps its sign, so the
    // reverse eye lies across the center at the same height as the normal one.
    const float side = reverse ? -1.0f : 1.0f;
    // With z pointing down, a positive pitch gives a negative z, which looks up.
    const glm::vec3 forward(side * std::cos(yaw) * std::cos(pitch), side * std::sin(yaw) * std::cos(pitch),
                            -std::sin(pitch));
    const glm::vec3 c = WvRigTestGlm(center);
    // A w of 0 makes this a direction, which the matrix turns but cannot move.
    const glm::vec4 up = glm::rotate(glm::mat4(1.0f), roll, forward) * glm::vec4(0.0f, 0.0f, -1.0f, 0.0f);
    return glm::lookAt(c - forward * distance, c, glm::vec3(up));
}

void WvRigTestExpectNear(const glm::mat4& a, const glm::mat4& b, float tolerance) {
    for (int i = 0; i < 4; ++i) {
        for (int j = 0; j < 4; ++j)
            EXPECT_NEAR(a[i][j], b[i][j], tolerance) << i << "," << j;
    }
}

using WvCameraRigTest = CWvRigFixture;

TEST_F(WvCameraRigTest, ViewsMatchGlmLookAt) {
    struct Case {
        Vec3 center;
        float distance, pitchDeg, yawDeg, rollDeg;
    };
    const Case cases[] = {
        {{0, 0, -500}, 300, -20, 0, 0},       {{100, -40, -800}, 150, -60, 135, 0},
        {{-5, 7, -300}, 75, 45, -90, 0},      {{20, 30, -400}, 450, -10, 200, 25},
        {{0, 0, -1000}, 1000, 70, 10, -40},
    };
    // Collision may pull an eye in, and the reference view knows only the angles and the distance.
    m_rig.ClearFlags(Wv::CAMERA_FLAGS_COLLIDE);
    for (const Case& c : cases) {
        const float pitch = c.pitchDeg * WV_RIG_TEST_DEG, yaw = c.yawDeg * WV_RIG_TEST_DEG,
                    roll = c.rollDeg * WV_RIG_TEST_DEG;
        Settle(c.center, c.distance, pitch, yaw, roll);
        for (bool reverse : {false, true}) {
            Wv::CameraView snapshot;
            Wv::CameraViewOut out;
            m_rig.GetView({{0.0f, 0.0f}, true, true}, reverse, &snapshot, &out);
            const glm::mat4 view = glm::lookAt(WvRigTestGlm(out.eye), WvRigTestGlm(out.center), WvRigTestGlm(out.up));
            SCOPED_TRACE(testing::Message() << c.pitchDeg << " " << c.yawDeg << " " << c.rollDeg << " " << reverse);
            // The tolerance grows with the distance, from 0.15 at 75 units to 2 at 1000, as the
            // translation part of the matrix holds values of that size.
            WvRigTestExpectNear(view, WvRigTestReferenceView(c.center, c.distance, pitch, yaw, roll, reverse),
                                2e-3f * c.distance);
            // The up is a unit vector across the view.
            EXPECT_NEAR(glm::length(WvRigTestGlm(out.up)), 1.0f, 1e-5f);
            // The view direction is normalized first; otherwise the dot product would grow with
            // the distance and the fixed tolerance would mean something else in each case.
            EXPECT_NEAR(glm::dot(WvRigTestGlm(out.up), glm::normalize(WvRigTestGlm(out.center - out.eye))), 0.0f, 1e-4f);
        }
    }
}

TEST_F(WvCameraRigTest, LookAtRoundTripsThroughTheAngles) {
    struct Case {
        Vec3 eye, center;
    };
    const Case cases[] = {
        {{-300, 0, -600}, {0, 0, -500}},
        {{50, 80, -200}, {-100, 10, -250}},
        {{0, 400, -900}, {0, 0, -300}},
    };
    m_rig.ClearFlags(Wv::CAMERA_FLAGS_COLLIDE);
    for (const Case& c : cases) {
        m_rig.LookAt(c.eye, c.center, 1.0f);
        const Vec3 d = c.center - c.eye;
        const float distance = MathLength(d);
        EXPECT_NEAR(m_rig.GetDistanceTarget(), distance, 1e-3f);
        // In the first case d is (300, 0, 100) and the distance 316.2. The center lies lower than
        // the eye, since z points down, so the pitch is negative: -asin(0.316) = -0.322.
        EXPECT_NEAR(m_rig.GetPitch(), -std::asin(d.z / distance), 1e-5f);
        EXPECT_NEAR(m_rig.GetYaw(), std::atan2(d.y, d.x), 1e-5f);
        EXPECT_EQ(m_rig.GetFovTarget(), 1.0f);
        // The reverse eye sits one unit off the eye, along d horizontally.
        const float h = std::hypot(d.x, d.y);
        // For the first case the offset is (1, 0, -0.316): a full unit horizontally, with the sine
        // of the slope added in z.
        WvCameraTest::WvExpectNear(m_rig.GetReverseEye() - c.eye, {d.x / h, d.y / h, -d.z / distance}, 1e-4f);
        // The zoom range of the fixture survives the look-at; the next
        // frame puts the eye back where it was.
        EXPECT_EQ(m_rig.GetMaxDistance(), 10000.0f);
        // A whole second is long enough for the blends to arrive, so the eye can be compared with
        // the one given to LookAt. The tolerance is wider because the position comes back by way
        // of the angles.
        m_rig.Update(1.0f, 8.0f, 1.0f);
        WvCameraTest::WvExpectNear(m_rig.GetEye(), c.eye, 2e-2f);
    }
}

TEST_F(WvCameraRigTest, ACenterJumpOfTheSnapDistanceMovesTheEyesAtOnce) {
    struct Case {
        float jump;
        bool snaps;
    };
    // The limit itself snaps: 150 does and 149 does not.
    const Case cases[] = {{150.0f, true}, {149.0f, false}, {1000.0f, true}};
    m_rig.ClearFlags(Wv::CAMERA_FLAGS_COLLIDE);
    for (const Case& c : cases) {
        Settle({0, 0, -500}, 300, -0.3f, 0.5f);
        // Must follow Settle, which sets the snap distance to 0 and would otherwise make every
        // case snap.
        m_rig.SetSnapDistance(Wv::CAMERA_SNAP_DISTANCE_DEFAULT);
        m_rig.SetCenterTarget({c.jump, 0, -500});
        m_rig.Update(0.01f, 8.0f, 1.0f);
        // Exact equality tells the two apart: a snap copies the target, while a blend over 0.01 s
        // is still well short of it.
        EXPECT_EQ(m_rig.GetCenter() == m_rig.GetCenterTarget(), c.snaps) << c.jump;
        EXPECT_EQ(m_rig.GetEye() == m_rig.GetEyeTarget(), c.snaps) << c.jump;
        EXPECT_EQ(m_rig.GetReverseEye() == m_rig.GetReverseEyeTarget(), c.snaps) << c.jump;
    }
    // Never: even a long jump blends.
    Settle({0, 0, -500}, 300, -0.3f, 0.5f);
    m_rig.SetSnapDistance(Wv::CAMERA_SNAP_NEVER);
    m_rig.SetCenterTarget({5000, 0, -500});
    m_rig.Update(0.01f, 8.0f, 1.0f);
    // A tenth of the way in 0.01 s, which is a rate of 10 per second for the center although the
    // call passes a blend of 8.
    EXPECT_NEAR(m_rig.GetCenter().x, 500.0f, 1e-2f);
}

TEST_F(WvCameraRigTest, TheDefaultBlendEasesInAndOthersTakeEffectAtOnce) {
    struct Case {
        float seconds, blend, rate;
    };
    // 1.5 is the blend that eases in: after half a second from 8 it has covered half the
    // difference, 8 - 6.5 * 0.5 = 4.75, and after two seconds the share is limited to 1. The other
    // values hold from the first frame, even one of zero length.
    const Case cases[] = {
        {0.5f, 1.5f, 8.0f + (1.5f - 8.0f) * 0.5f},
        {2.0f, 1.5f, 1.5f},
        {0.1f, 3.0f, 3.0f},
        {0.0f, 0.25f, 0.25f},
    };
    for (const Case& c : cases) {
        // The ease starts from the current rate, so each case has to put it back to 8.
        m_rig.SetBlendRate(8.0f);
        m_rig.Update(c.seconds, c.blend, 1.0f);
        EXPECT_NEAR(m_rig.GetBlendRate(), c.rate, 1e-5f) << c.seconds << " " << c.blend;
    }
    // At sixty frames a second the first second removes about 63 % of the
    // difference.
    m_rig.SetBlendRate(8.0f);
    for (int frame = 0; frame < 60; ++frame)
        m_rig.Update(1.0f / 60.0f, 1.5f, 1.0f);
    // Each frame leaves 59/60 of the difference, and 60 of them leave 0.365. A single step of one
    // second would remove all of it, so the ease depends on the frame length. 6.5 is 8 - 1.5.
    EXPECT_NEAR((8.0f - m_rig.GetBlendRate()) / 6.5f, 0.63f, 0.01f);
}

TEST_F(WvCameraRigTest, FirstPersonHoldsTheDistanceAtFiveWithoutBlending) {
    m_rig.ClearFlags(Wv::CAMERA_FLAGS_COLLIDE);
    // Settled before the preference is set, so the distance starts at 300. Reaching 5 within 0.01
    // s then proves a jump and not a blend.
    Settle({0, 0, -500}, 300, -0.3f, 0.0f);
    // The fixture's preference hold puts the user's value back, even when a check below fails.
    PrefSetFlagInternal(PREF_FLAG_CAMERA_FIRST_PERSON, 1);
    m_rig.ClampDistance(300.0f);
    m_rig.Update(0.01f, 1.5f, 1.0f);
    EXPECT_EQ(m_rig.GetDistanceTarget(), Wv::CAMERA_FIRST_PERSON_DISTANCE);
    EXPECT_EQ(m_rig.GetDistance(), Wv::CAMERA_FIRST_PERSON_DISTANCE);
    EXPECT_EQ(m_rig.GetReverseDistance(), Wv::CAMERA_FIRST_PERSON_DISTANCE);
    // Without it the distance blends toward the target.
    PrefSetFlagInternal(PREF_FLAG_CAMERA_FIRST_PERSON, 0);
    // First person has left the target at 5, so 300 must be asked for again before there is
    // anything to blend toward.
    m_rig.ClampDistance(300.0f);
    m_rig.Update(0.01f, 10.0f, 1.0f);
    EXPECT_NEAR(m_rig.GetDistance(), 5.0f + 295.0f * 0.1f, 1e-3f);
}

TEST_F(WvCameraRigTest, LookingUpWidensTheFieldOfView) {
    const Wv::CameraRigTuning tuning = Wv::CameraRigTuningGet();
    struct Case {
        float pitch;
        bool flag;
        float share;  // of the way from the given field of view to the look-up one
    };
    // The share follows the pitch's place in the look-up range: half at its middle, 0 below it and
    // 1 beyond it. The last case repeats the middle pitch without the flag, which must leave the
    // given field of view.
    const Case cases[] = {
        {0.5f * (tuning.lookUpPitchRange.x + tuning.lookUpPitchRange.y), true, 0.5f},
        {tuning.lookUpPitchRange.x - 0.1f, true, 0.0f},
        {tuning.lookUpPitchRange.y + 0.05f, true, 1.0f},
        {0.5f * (tuning.lookUpPitchRange.x + tuning.lookUpPitchRange.y), false, 0.0f},
    };
    const float fov = 75.0f * WV_RIG_TEST_DEG;
    for (const Case& c : cases) {
        m_rig.SetPitch(c.pitch);
        // Set or cleared in every case, because the rig and its flags carry over from one case to
        // the next.
        if (c.flag)
            m_rig.SetFlags(Wv::CAMERA_FLAG_LOOK_UP_FOV);
        else
            m_rig.ClearFlags(Wv::CAMERA_FLAG_LOOK_UP_FOV);
        // A frame of zero length is enough, as the target is worked out without blending; only the
        // current value would need time.
        m_rig.Update(0.0f, 1.5f, fov);
        EXPECT_NEAR(m_rig.GetFovTarget(), fov + (tuning.lookUpFov - fov) * c.share, 1e-5f) << c.pitch;
    }
}

TEST_F(WvCameraRigTest, ApplyZoomRangeKeepsThePlaceInTheRange) {
    struct Case {
        Vec2 before;
        float distance;
        Vec2 after;
        float expected;
    };
    // 262.5 lies halfway in 75 to 450, (262.5 - 75) / 375 = 0.5, and halfway in 100 to 200 is 150.
    const Case cases[] = {
        {{75, 450}, 262.5f, {100, 200}, 150.0f},
        {{75, 450}, 75.0f, {100, 200}, 100.0f},
        {{75, 450}, 450.0f, {50, 900}, 900.0f},
        {{200, 200}, 200.0f, {100, 300}, 100.0f},  // an empty range counts as its start
        {{0, 0}, 0.0f, {75, 450}, 75.0f},
    };
    for (const Case& c : cases) {
        // The range goes first: the one left by the case before would clamp the new distance, so
        // 75 would become 100 in the second case.
        m_rig.SetDistanceRange(c.before.x, c.before.y);
        m_rig.ClampDistance(c.distance);
        m_rig.ApplyZoomRange(c.after);
        EXPECT_EQ(m_rig.GetMinDistance(), c.after.x);
        EXPECT_EQ(m_rig.GetMaxDistance(), c.after.y);
        EXPECT_NEAR(m_rig.GetDistanceTarget(), c.expected, 1e-3f) << c.distance;
    }
}

TEST_F(WvCameraRigTest, ClampsKeepTheTargetsInTheirRanges) {
    const Vec2 pitchRange = Wv::CameraRigTuningGet().pitchRange;
    struct Case {
        float value, distance, pitch;
    };
    // One value feeds both clamps. 500 fits the distance range of 1 to 10000 but is far beyond the
    // highest pitch.
    const Case cases[] = {
        {0.0f, 1.0f, 0.0f},
        {20000.0f, 10000.0f, pitchRange.y},
        {-3.0f, 1.0f, pitchRange.x},
        {500.0f, 500.0f, pitchRange.y},
    };
    for (const Case& c : cases) {
        m_rig.ClampDistance(c.value);
        m_rig.SetPitch(c.value);
        EXPECT_EQ(m_rig.GetDistanceTarget(), c.distance);
        EXPECT_EQ(m_rig.GetPitchTarget(), c.pitch);
        // No frame runs in between, so SetPitch must move the current pitch along with its target.
        EXPECT_EQ(m_rig.GetPitch(), c.pitch);
    }
}

TEST_F(WvCameraRigTest, EyesKeepClearOfTheGroundWhenAsked) {
    m_rig.ClearFlags(Wv::CAMERA_FLAGS_COLLIDE);
    m_world.m_ground = -350.0f;
    m_rig.SetFlags(Wv::CAMERA_FLAG_ABOVE_GROUND);
    // Looking up from below: the eye would sit under the center.
    Settle({0, 0, -400}, 300, 0.6f, 0.0f);
    // The center is 50 above the ground at -350, and the eye would drop to -400 + 169.4 = -230.6,
    // below it. It is held at -450, 100 units above the ground, since smaller z is higher.
    EXPECT_NEAR(m_rig.GetEyeTarget().z, -450.0f, 1e-3f);
    EXPECT_NEAR(m_rig.GetReverseEyeTarget().z, -450.0f, 1e-3f);
    // High eyes stay where they are.
    Settle({0, 0, -400}, 300, -0.6f, 0.0f);
    // At -569.4 the eye is already above -450, so the clearance only ever raises an eye.
    EXPECT_NEAR(m_rig.GetEyeTarget().z, -400.0f - 300.0f * std::sin(0.6f), 1e-3f);
    m_rig.ClearFlags(Wv::CAMERA_FLAG_ABOVE_GROUND);
    Settle({0, 0, -400}, 300, 0.6f, 0.0f);
    EXPECT_NEAR(m_rig.GetEyeTarget().z, -400.0f + 300.0f * std::sin(0.6f), 1e-3f);
}

TEST_F(WvCameraRigTest, AnEyeInsideAWallIsPulledToTheHitAndTheDistanceShrinks) {
    // Yaw 0 looks along +x, so the eye lies toward -x; the reverse eye
    // toward +x, where the wall stands.
    m_world.m_wallX = 100.0f;
    Settle({0, 0, -500}, 300, 0.0f, 0.0f);
    // Unhindered, this eye would stand at x = 300; it stops 10 short of the wall.
    EXPECT_NEAR(m_rig.GetReverseEyeTarget().x, 90.0f, 1e-3f);
    EXPECT_NEAR(m_rig.GetReverseDistance(), 90.0f, 1e-3f);
    // Each eye has its own distance, so the wall on one side leaves the other at its full 300.
    EXPECT_NEAR(m_rig.GetEyeTarget().x, -300.0f, 1e-3f);
    EXPECT_NEAR(m_rig.GetDistance(), 300.0f, 1e-3f);
    // One eye sphere, made once and kept between frames.
    m_rig.Update(0.1f, 1.5f, 1.0f);
    // An ASSERT, because the lines below index the list.
    ASSERT_EQ(m_world.m_spheres.size(), 1u);
    EXPECT_EQ(m_world.m_spheres[0]->GetRadius(), Wv::CAMERA_EYE_RADIUS);
    EXPECT_EQ(m_world.m_spheres[0]->m_refs, 1u);
    // Reset lets it go.
    m_rig.Reset();
    EXPECT_EQ(m_world.m_spheres[0]->m_refs, 0u);
    EXPECT_EQ(m_rig.GetFlags(), Wv::CAMERA_FLAGS_RESET);
    EXPECT_EQ(m_rig.GetFov(), Wv::CAMERA_FOV_DEFAULT);
    EXPECT_EQ(m_rig.GetTimeSinceReset(), 0.0f);
    // The clocks run with the frames; input sets its own.
    m_rig.SetTimeSinceInput(0.0f);
    m_rig.Update(0.25f, 1.5f, 1.0f);
    m_rig.Update(0.5f, 1.5f, 1.0f);
    // 0.25, 0.5 and their sum are exact in binary, so the clocks can be compared without a
    // tolerance.
    EXPECT_EQ(m_rig.GetTimeSinceReset(), 0.75f);
    EXPECT_EQ(m_rig.GetTimeSinceInput(), 0.75f);
}

TEST_F(WvCameraRigTest, AnEmptyLookUpRangeWidensNothing) {
    CameraTweakerCreate();
    // With both ends at 0.9 the place in the range would be 0 / 0 for a pitch of 0.9, and a NaN
    // would spread into the field of view. The loop tries below, at and above that pitch.
    CameraSettings()->SetLookUpPitchRange({0.9f, 0.9f});
    m_rig.SetFlags(Wv::CAMERA_FLAG_LOOK_UP_FOV);
    for (float pitch : {0.8f, 0.9f, 1.0f}) {
        m_rig.SetPitch(pitch);
        m_rig.Update(0.1f, 1.5f, 1.0f);
        // EXPECT and not ASSERT in this loop: a failed ASSERT would return before the tweaker is
        // destroyed and leave the changed range to later tests.
        EXPECT_EQ(m_rig.GetFovTarget(), 1.0f) << pitch;
        EXPECT_FALSE(std::isnan(m_rig.GetFov())) << pitch;
    }
    CameraTweakerDestroy();
}

TEST_F(WvCameraRigTest, PathRecordingAddsARecordEvery250Units) {
    m_rig.ClearFlags(Wv::CAMERA_FLAGS_COLLIDE);
    Settle({0, 0, -500}, 200, -0.3f, 0.0f);
    m_rig.BeginCameraPath({1.0f, 0.0f, 0.0f});
    ASSERT_EQ(m_rig.GetPath().size(), 2u);
    // The first record lies one distance behind the center along the facing, 0 - 200 on x; the
    // second is the center itself, from which spacing is measured.
    WvCameraTest::WvExpectNear(m_rig.GetPath()[0].center, {-200, 0, -500}, 1e-3f);
    WvCameraTest::WvExpectNear(m_rig.GetPath()[1].center, {0, 0, -500}, 1e-3f);
    EXPECT_TRUE(m_rig.IsRecordingPath());
    struct Case {
        float x;
        size_t records;
    };
    // Spacing counts from the last record, not the last frame. 249 is too near to 0 and 250 is
    // just far enough; 300 is only 50 from the record at 250, and 500 is again 250 away.
    const Case cases[] = {{249.0f, 2}, {250.0f, 3}, {300.0f, 3}, {500.0f, 4}};
    for (const Case& c : cases) {
        m_rig.SetCenter({c.x, 0, -500});
        m_rig.Update(0.01f, 1.5f, 1.0f);
        EXPECT_EQ(m_rig.GetPath().size(), c.records) << c.x;
    }
    m_rig.EndCameraPath();
    // A jump of 4500 units would add a record if recording still ran. Ending it keeps the records
    // already made.
    m_rig.SetCenter({5000, 0, -500});
    m_rig.Update(0.01f, 1.5f, 1.0f);
    EXPECT_EQ(m_rig.GetPath().size(), 4u);
    EXPECT_FALSE(m_rig.IsRecordingPath());
}

}  // namespace
