// The rig's views: the water plane rule, the validity test that keeps the
// last good view, shakes, the map tool's camera and the target view.

#include "Game/WorldView/WvCamera.h"

#include "Game/WorldView/WvCameraTestRig.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace {

namespace Wv = WorldViewInt::Camera;
using WvCameraViewTest = WvCameraTest::CWvRigFixture;

// In the second case the shift is -15, which puts the eye at z = 10 and the reverse eye at -65;
// the eye's line from -20 to 10 meets -10 after a third, hence x = -100 / 3. In the third case the
// center needs no shift, and the eye's line from 30 to -70 meets 10 after 20 / 100, hence x = -20.
TEST(WvCameraPlaneTest, TheCenterKeepsOffTheWaterAndTheEyesStayOnItsSide) {
    struct Case {
        Vec3 center, eye, reverseEye;
        Vec3 expectCenter, expectEye, expectReverse;
    };
    const Case cases[] = {
        // Far above: nothing moves.
        {{0, 0, -100}, {-100, 0, -150}, {100, 0, -150}, {0, 0, -100}, {-100, 0, -150}, {100, 0, -150}},
        // Above but near: the center rises to 20 above, the eye that dips
        // under z = -10 stops on it.
        {{0, 0, -5}, {-100, 0, 25}, {100, 0, -50}, {0, 0, -20}, {-100.0f / 3.0f, 0, -10}, {100, 0, -65}},
        // Below: the center sinks to 20 under, a high eye stops at z = 10.
        {{0, 0, 30}, {-100, 0, -70}, {100, 0, 80}, {0, 0, 30}, {-20, 0, 10}, {100, 0, 80}},
        // Just below at z = 2: 40 % toward the below-plane answer.
        {{0, 0, 2}, {-100, 0, 2}, {100, 0, 2}, {0, 0, -4}, {-100, 0, -4}, {100, 0, -4}},
        // On the plane: the above-plane answer.
        {{0, 0, 0}, {-100, 0, 0}, {100, 0, 0}, {0, 0, -20}, {-100, 0, -20}, {100, 0, -20}},
    };
    for (const Case& c : cases) {
        Vec3 center = c.center, eye = c.eye, reverse = c.reverseEye;
        Wv::CCamera::KeepOffPlane(&center, &eye, &reverse);
        // Names a failing case by its starting center height, which differs in each case.
        SCOPED_TRACE(c.center.z);
        WvCameraTest::WvExpectNear(center, c.expectCenter, 1e-4f);
        WvCameraTest::WvExpectNear(eye, c.expectEye, 1e-4f);
        WvCameraTest::WvExpectNear(reverse, c.expectReverse, 1e-4f);
    }
}

// The same settled rig is asked twice and only the context changes: an empty context leaves the
// rule on and lifts the center from -5 to -20, while planeRuleOff, the third field, lets -5
// through.
TEST_F(WvCameraViewTest, ThePlaneRuleAppliesUnlessTheModeTurnsItOff) {
    m_rig.ClearFlags(Wv::CAMERA_FLAGS_COLLIDE);
    Settle({0, 0, -5}, 100, 0.0f, 0.0f);
    Wv::CameraView snapshot;
    Wv::CameraViewOut out;
    m_rig.GetView({}, false, &snapshot, &out);
    EXPECT_NEAR(out.center.z, -20.0f, 1e-4f);
    m_rig.GetView({{0, 0}, false, true}, false, &snapshot, &out);
    EXPECT_NEAR(out.center.z, -5.0f, 1e-4f);
}

// Each case breaks at most one condition: the fov cases keep the eye 300 away, and the case with
// the eye on the center uses a valid fov of 1.
TEST_F(WvCameraViewTest, ADegenerateViewKeepsTheLastGoodOne) {
    m_rig.ClearFlags(Wv::CAMERA_FLAGS_COLLIDE);
    const Wv::CameraViewContext noPlane = {{0, 0}, false, true};
    // The pitch of -0.3 makes the good eye differ from the level eye each case sets, so a rejected
    // view that leaked its eye into the result would be noticed.
    Settle({0, 0, -500}, 300, -0.3f, 0.0f);
    Wv::CameraView snapshot;
    Wv::CameraViewOut good;
    m_rig.GetView(noPlane, false, &snapshot, &good);
    struct Case {
        const char* what;
        float fov;
        float distance;
        bool valid;
    };
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const Case cases[] = {
        {"fov below 1 degree", 0.0174f, 300, false},
        {"fov above 179 degrees", 3.125f, 300, false},
        {"fov not a number", nan, 300, false},
        {"eye on the center", 1.0f, 0, false},
        {"fov at 1 degree", Wv::CAMERA_FOV_MIN, 300, true},
        {"fov at 179 degrees", Wv::CAMERA_FOV_MAX, 300, true},
    };
    for (const Case& c : cases) {
        // Each case starts from its own copy of the good snapshot, so an accepted view cannot
        // become the fallback of a later case.
        Wv::CameraView kept = snapshot;
        m_rig.SetFov(c.fov);
        m_rig.SetEye(m_rig.GetCenter() - Vec3{c.distance, 0, 0});
        Wv::CameraViewOut out;
        m_rig.GetView(noPlane, false, &kept, &out);
        SCOPED_TRACE(c.what);
        if (c.valid) {
            EXPECT_EQ(out.fov, c.fov);
        } else {
            // Exact equality is right here, since the kept values are copied and not computed
            // again.
            EXPECT_EQ(out.fov, good.fov);
            EXPECT_EQ(out.eye, good.eye);
            EXPECT_EQ(out.center, good.center);
            EXPECT_EQ(out.up, good.up);
        }
    }
}

// With the offset (3, 4), right (0, -1, 0) and up (0, 0, -1), the whole view moves by 3 * right +
// 4 * up = (0, -3, -4). The cases show that the preference must be on and the pinned flag clear.
TEST_F(WvCameraViewTest, ShakesMoveTheWholeViewAcrossTheScreenUnlessPinned) {
    m_rig.ClearFlags(Wv::CAMERA_FLAGS_COLLIDE);
    // Yaw 0, level: right is (0, -1, 0) x ... the up is (0, 0, -1).
    Settle({0, 0, -500}, 300, 0.0f, 0.0f);
    const Wv::CameraViewContext shaken = {{3.0f, 4.0f}, false, true};
    struct Case {
        int32_t preference;
        bool pinned;
        bool moves;
    };
    const Case cases[] = {{1, false, true}, {1, true, false}, {0, false, false}};
    for (const Case& c : cases) {
        PrefSetFlagInternal(PREF_FLAG_CAMERA_SHAKE, c.preference);
        // The rig is shared by the cases, so the flag is set or cleared explicitly each time.
        if (c.pinned)
            m_rig.SetFlags(Wv::CAMERA_FLAG_PINNED);
        else
            m_rig.ClearFlags(Wv::CAMERA_FLAG_PINNED);
        Wv::CameraView snapshot;
        Wv::CameraViewOut out;
        m_rig.GetView(shaken, false, &snapshot, &out);
        // right = up x forward = (0, 0, -1) x (1, 0, 0) = (0, -1, 0).
        const Vec3 offset = c.moves ? Vec3{0.0f, -3.0f, -4.0f} : Vec3{0.0f, 0.0f, 0.0f};
        SCOPED_TRACE(testing::Message() << c.preference << " " << c.pinned);
        WvCameraTest::WvExpectNear(out.center, Vec3{0, 0, -500} + offset, 1e-3f);
        WvCameraTest::WvExpectNear(out.eye, Vec3{-300, 0, -500} + offset, 1e-3f);
        // Read from the snapshot because out holds only the shown eye; the eye that is not shown
        // must move too.
        WvCameraTest::WvExpectNear(snapshot.reverseEye, Vec3{300, 0, -500} + offset, 1e-3f);
    }
}

// The reverse eye sits opposite the eye, at x = 300 instead of -300, so the sign of x tells which
// one was picked. Both views are checked because each combines the two conditions itself.
TEST_F(WvCameraViewTest, TheReverseEyeNeedsBothTheRequestAndTheReverseFlag) {
    m_rig.ClearFlags(Wv::CAMERA_FLAGS_COLLIDE);
    Settle({0, 0, -500}, 300, 0.0f, 0.0f);
    struct Case {
        bool useReverse, reverse;
        float eyeX;
    };
    const Case cases[] = {{true, true, 300}, {true, false, -300}, {false, true, -300}, {false, false, -300}};
    for (const Case& c : cases) {
        // New snapshots for each case keep an earlier result from standing in for a rejected view.
        Wv::CameraView snapshot, targetSnapshot;
        Wv::CameraViewOut out, target;
        m_rig.GetView({{0, 0}, c.reverse, true}, c.useReverse, &snapshot, &out);
        m_rig.GetTargetView({{0, 0}, c.reverse, true}, c.useReverse, &targetSnapshot, &target);
        EXPECT_NEAR(out.eye.x, c.eyeX, 1e-3f);
        EXPECT_NEAR(target.eye.x, c.eyeX, 1e-3f);
    }
}

TEST_F(WvCameraViewTest, TheTargetViewHasNoShakeNorPlaneRule) {
    m_rig.ClearFlags(Wv::CAMERA_FLAGS_COLLIDE);
    // The preference is on, the offset is not zero and the plane rule is left on, so any of these
    // steps would show if the target view applied it: the plane rule alone would lift the center
    // from -5 to -20.
    PrefSetFlagInternal(PREF_FLAG_CAMERA_SHAKE, 1);
    Settle({0, 0, -5}, 100, 0.0f, 0.0f);
    m_rig.SetCenterTarget({10, 0, -5});
    Wv::CameraView snapshot;
    Wv::CameraViewOut out;
    m_rig.GetTargetView({{3.0f, 4.0f}, false, false}, false, &snapshot, &out);
    WvCameraTest::WvExpectNear(out.center, {10, 0, -5}, 1e-5f);
    WvCameraTest::WvExpectNear(out.eye, m_rig.GetEyeTarget(), 1e-5f);
    EXPECT_EQ(out.fov, m_rig.GetFovTarget());
    // A degenerate target keeps the snapshot.
    m_rig.SetFovTarget(0.0f);
    Wv::CameraViewOut kept;
    m_rig.GetTargetView({}, false, &snapshot, &kept);
    EXPECT_EQ(kept.fov, out.fov);
}

// The expected values are the fixed ones GetToolView writes in the test world.
TEST_F(WvCameraViewTest, TheMapToolsCameraWinsWhileItDrives) {
    m_world.m_tool = true;
    Wv::CameraView snapshot;
    Wv::CameraViewOut out;
    for (bool target : {false, true}) {
        if (target)
            m_rig.GetTargetView({}, false, &snapshot, &out);
        else
            m_rig.GetView({}, false, &snapshot, &out);
        EXPECT_EQ(out.eye, (Vec3{1, 2, 3}));
        EXPECT_EQ(out.center, (Vec3{4, 5, 6}));
        EXPECT_EQ(out.fov, 0.5f);
    }
    // The snapshot is the rig's own.
    EXPECT_EQ(snapshot.fov, Wv::CAMERA_FOV_DEFAULT);
}

// The ground is at -480 and the eyes are expected at -580, so the clearance is 100. The reverse
// eye is then swept from (0, 0, -500) toward (300, 0, -580) and stops at x = 90, fraction 0.3,
// which gives z = -524. Sweeping before the ground step would have aimed at z = -300 and stopped
// at -440, so the result also pins the order of the two steps.
TEST_F(WvCameraViewTest, CollisionAndGroundApplyToTheShownEyes) {
    m_world.m_wallX = 100.0f;
    m_world.m_ground = -480.0f;
    m_rig.SetFlags(Wv::CAMERA_FLAG_ABOVE_GROUND);
    Settle({0, 0, -500}, 300, 0.0f, 0.0f);
    // Move the current eyes past the wall and below the clearance again.
    m_rig.SetReverseEye({300, 0, -300});
    m_rig.SetEye({-300, 0, -300});
    Wv::CameraView snapshot;
    Wv::CameraViewOut out;
    // Reverse is both requested and flagged, so out shows the reverse eye and the plain eye is
    // read from the snapshot. The plane rule is off to keep it out of the numbers.
    m_rig.GetView({{0, 0}, true, true}, true, &snapshot, &out);
    // The eye drops to the clearance; the reverse eye, dropped too, is
    // then swept out from the center to the wall.
    WvCameraTest::WvExpectNear(snapshot.eye, {-300, 0, -580}, 1e-3f);
    WvCameraTest::WvExpectNear(out.eye, {90, 0, -500 - 80 * 0.3f}, 1e-3f);
}

}  // namespace
