// The state cameras without their agents: the dead camera's orbit, the
// downed camera's distance, the map transition, the mini-pet battle, the
// owned turret and the paper doll's focus, each putting the rig back.

#include "Game/WorldView/WvControlTestUtil.h"

#include "Tests/LogCatcher.h"

#include <gtest/gtest.h>

#include <memory>
#include <numbers>

namespace {

using ControlStatesFixture = ControlTest::CFixture;
namespace Cam = WorldViewInt::Camera;

// Radians per degree: the rig's angles are in radians, so -45.0f times this gives about -0.785.
constexpr float kControlStatesDegree = std::numbers::pi_v<float> / 180.0f;

// The controller is on the heap so that its destructor runs while the camera still exists, and the
// values it puts back can be checked. Yaw 0.5 and pitch -0.1 are set first because the constructor
// saves whatever the rig holds at that moment.
TEST_F(ControlStatesFixture, DeadCameraOrbitsWhenIdleAndMouseInputPausesIt) {
    camera.SetYawTarget(0.5f);
    camera.ClampPitch(-0.1f);
    auto dead = std::make_unique<Cam::CControlDead>(&camera, nullptr);
    EXPECT_EQ(camera.GetMinDistance(), 150.0f);
    EXPECT_EQ(camera.GetMaxDistance(), 700.0f);
    EXPECT_EQ(camera.GetDistanceTarget(), 700.0f);
    EXPECT_TRUE(camera.TestFlags(Cam::CAMERA_FLAG_PINNED));
    EXPECT_EQ(camera.GetYawTarget(), camera.GetYaw());

    // A new dead camera orbits on its very first frame, without waiting out the idle time. One
    // second turns the yaw target by 0.04 radians, signed by the orbit direction.
    float yaw = camera.GetYawTarget();
    dead->Advance(1.0f);
    EXPECT_NEAR(camera.GetYawTarget() - yaw, 0.04f * dead->GetOrbitDirection(), 1e-6f);

    // Even a wheel event of zero notches counts as input and sets the idle time back to 0.
    dead->OnMouseWheel(0);
    EXPECT_EQ(dead->GetIdleTime(), 0.0f);
    yaw = camera.GetYawTarget();
    // Ten frames of 0.49 make 4.9 idle seconds, just short of five, so the yaw target must not
    // move at all.
    for (int frame = 0; frame < 10; ++frame)
        dead->Advance(0.49f);
    EXPECT_EQ(camera.GetYawTarget(), yaw);
    // This frame carries the idle time from 4.9 to 5.1 but doesn't turn yet, since the idle time
    // from before the frame decides. Only the next full second counts: 0.04 in all, where turning
    // here too would give 0.048.
    dead->Advance(0.2f);
    dead->Advance(1.0f);
    EXPECT_NEAR(camera.GetYawTarget() - yaw, 0.04f * dead->GetOrbitDirection(), 1e-6f);

    dead.reset();
    EXPECT_FALSE(camera.TestFlags(Cam::CAMERA_FLAG_PINNED));
    EXPECT_EQ(camera.GetMaxDistance(), 450.0f);
    EXPECT_EQ(camera.GetDistanceTarget(), 150.0f);
    EXPECT_EQ(camera.GetPitchTarget(), -0.1f);
    EXPECT_EQ(camera.GetYawTarget(), 0.5f);
}

// The constructor has set the distance target to its maximum of 700, and there the pitch target is
// 45 degrees down.
TEST_F(ControlStatesFixture, DeadCameraLooksDownMoreWhenFar) {
    Cam::CControlDead dead(&camera, nullptr);
    dead.Advance(0.1f);
    EXPECT_NEAR(camera.GetPitchTarget(), -45.0f * kControlStatesDegree, 1e-5f);
}

// The minimum, maximum and target distance are all the race's one value, so no wheel turn can
// change it. Each pass destroys its controller before the next is built, so every case starts from
// a distance target of 150.
TEST_F(ControlStatesFixture, DownedCameraKeepsTheRaceDistance) {
    struct Case {
        uint32_t race;
        float distance;
    };
    const Case cases[] = {{0, 128.0f}, {1, 208.0f}, {3, 128.0f}};
    for (const Case& c : cases) {
        // Set before the controller is built, because the distances are checked straight after
        // construction. The test environment's GetRace ignores its agent, so the null agent still
        // gets this race.
        environment.race = c.race;
        auto downed = std::make_unique<Cam::CControlDownedGround>(&camera, nullptr);
        EXPECT_EQ(camera.GetMinDistance(), c.distance) << c.race;
        EXPECT_EQ(camera.GetMaxDistance(), c.distance);
        EXPECT_EQ(camera.GetDistanceTarget(), c.distance);
        // The wheel leaves the distance alone but the automatic pitch is off afterwards. The 6
        // degree roll below doesn't depend on it and is still applied.
        downed->OnMouseWheel(3);
        EXPECT_EQ(camera.GetDistanceTarget(), c.distance);
        EXPECT_FALSE(downed->IsAutoPitch());
        downed->Advance(0.1f);
        EXPECT_NEAR(camera.GetRollTarget(), 6.0f * kControlStatesDegree, 1e-6f);
        downed.reset();
        EXPECT_EQ(camera.GetRollTarget(), 0.0f);
        EXPECT_EQ(camera.GetDistanceTarget(), 150.0f);
        EXPECT_EQ(camera.GetMaxDistance(), 450.0f);
        EXPECT_FALSE(camera.TestFlags(Cam::CAMERA_FLAG_PINNED));
    }
}

TEST_F(ControlStatesFixture, DownedCameraPitchesByDistanceUntilTheMouseTurnsIt) {
    Cam::CControlDownedGround downed(&camera, nullptr);
    downed.Advance(0.1f);
    EXPECT_NEAR(camera.GetPitchTarget(), -15.0f * kControlStatesDegree, 1e-5f);
    // A delta of 100 turns the yaw target by -10 degrees (-0.1745 radians), 0.1 degree a unit. The
    // current pitch jumps along with its target, and the next Advance must leave that pitch alone
    // instead of returning to -15 degrees.
    downed.OnMouseLook(1, {100.0f, 50.0f});
    EXPECT_FALSE(downed.IsAutoPitch());
    EXPECT_NEAR(camera.GetYawTarget(), -0.17453292f, 1e-5f);
    float pitch = camera.GetPitchTarget();
    EXPECT_EQ(camera.GetPitch(), pitch);
    downed.Advance(0.1f);
    EXPECT_EQ(camera.GetPitchTarget(), pitch);
}

TEST_F(ControlStatesFixture, MapTransitionZoomsOutToTheLowestPitchAndPutsTheRigBack) {
    struct Case {
        float t;
        float distance;
        float pitch;
    };
    const float start = -0.2268928f;
    // Distance runs linearly from 150 to 1000, so t = 0.5 gives 150 + 0.5 * 850 = 575. Pitch heads
    // for straight down (-1.5707964) but stops at the rig's lowest pitch: halfway it is about
    // -0.899, and at t = 1 it is held at -1.256637, 72 degrees down.
    const Case cases[] = {{0.0f, 150.0f, start},
                          {0.5f, 575.0f, start + 0.5f * (-1.5707964f - start)},
                          {1.0f, 1000.0f, -1.256637f}};
    for (const Case& c : cases) {
        // Places the rig afresh for each case, since the transition changes the current distance
        // and pitch as well as their targets and starts from what it finds.
        LookFrom(0.0f, start, 150.0f);
        auto transition = std::make_unique<Cam::CControlMapTransition>(&camera, nullptr);
        EXPECT_FALSE(camera.TestFlags(Cam::CAMERA_FLAGS_COLLIDE));
        EXPECT_TRUE(camera.TestFlags(Cam::CAMERA_FLAG_INPUT_HOLD));
        // Both targets and current values are in place when this returns; no Advance is needed.
        transition->OnTransition(c.t);
        EXPECT_NEAR(camera.GetDistanceTarget(), c.distance, 0.01f) << c.t;
        EXPECT_NEAR(camera.GetDistance(), c.distance, 0.01f);
        EXPECT_NEAR(camera.GetPitchTarget(), c.pitch, 1e-5f);
        EXPECT_EQ(camera.GetPitch(), camera.GetPitchTarget());
        transition.reset();
        // Compares the low three flag bits as a whole, so a bit wrongly left on among them fails
        // as well as one left off.
        EXPECT_EQ(camera.GetFlags() & 7u, Cam::CAMERA_FLAGS_COLLIDE);
        EXPECT_EQ(camera.GetMaxDistance(), 450.0f);
        EXPECT_NEAR(camera.GetDistanceTarget(), 150.0f, 1e-3f);
        EXPECT_NEAR(camera.GetPitchTarget(), start, 1e-6f);
    }
}

// The catcher is made before the controller because the error is reported during construction.
// GetBattle fills in a zero battle even when it answers false, so a controller that ignored the
// answer would move the centre away from (100, 0, -50).
TEST_F(ControlStatesFixture, MinipetBattleWithoutABattleReportsAndKeepsItsPlace) {
    CLogCatcher log;
    Cam::CControlMinipetBattle battle(&camera);
    EXPECT_EQ(log.Texts(LOG_SEVERITY_ERROR).size(), 1u);
    EXPECT_EQ(camera.GetCenterTarget(), (Vec3{100.0f, 0.0f, -50.0f}));
    EXPECT_EQ(camera.GetYawTarget(), 0.0f);
    EXPECT_NEAR(camera.GetPitchTarget(), -30.0f * kControlStatesDegree, 1e-5f);
    EXPECT_EQ(camera.GetDistanceTarget(), 450.0f);
    // The height change reaches the controller through the tweaker's listener, and without a
    // battle it must leave the centre alone.
    Tweaker()->SetMinipetHeight(80.0f);
    EXPECT_EQ(camera.GetCenterTarget(), (Vec3{100.0f, 0.0f, -50.0f}));
}

// Each setter below takes effect at once through the controller's listener methods; Advance is
// never called.
TEST_F(ControlStatesFixture, MinipetBattleLooksAtTheBattleAndFollowsItsTuning) {
    environment.hasBattle = true;
    environment.battle = {{300.0f, 200.0f, -40.0f}, 1.0f};
    Cam::CControlMinipetBattle battle(&camera);
    // Up is negative z: the default height of 50 lifts the centre from -40 to -90, and a height of
    // 80 lifts it to -120.
    EXPECT_EQ(camera.GetCenterTarget(), (Vec3{300.0f, 200.0f, -90.0f}));
    // The yaw is the battle's facing plus the tweaker's yaw offset, by default a quarter turn
    // back; with the offset at 0 it is the facing itself.
    EXPECT_NEAR(camera.GetYawTarget(), 1.0f - std::numbers::pi_v<float> / 2.0f, 1e-6f);
    EXPECT_EQ(camera.GetAgentVelocity(), (Vec3{0.0f, 0.0f, 0.0f}));

    Tweaker()->SetMinipetHeight(80.0f);
    EXPECT_EQ(camera.GetCenterTarget(), (Vec3{300.0f, 200.0f, -120.0f}));
    Tweaker()->SetMinipetYawOffset(0.0f);
    EXPECT_NEAR(camera.GetYawTarget(), 1.0f, 1e-6f);
    Tweaker()->SetMinipetPitch(-0.4f);
    EXPECT_NEAR(camera.GetPitchTarget(), -0.4f, 1e-6f);
    Tweaker()->SetMinipetZoomFraction(0.5f);
    // The fraction runs across the zoom range of 75 to 450: 0.5 * 375 + 75 = 262.5.
    EXPECT_NEAR(camera.GetDistanceTarget(), 0.5f * 375.0f + 75.0f, 1e-3f);
    Tweaker()->SetMinipetZoomRange({100.0f, 200.0f});
    EXPECT_EQ(camera.GetMinDistance(), 100.0f);
    EXPECT_EQ(camera.GetMaxDistance(), 200.0f);
}

TEST_F(ControlStatesFixture, OwnedTurretWithoutATurretLevelsThePitchAndPutsItBack) {
    camera.SetYawTarget(0.7f);
    auto turret = std::make_unique<Cam::CControlOwnedTurret>(&camera, nullptr);
    EXPECT_EQ(camera.GetPitchTarget(), 0.0f);
    EXPECT_EQ(camera.GetYawTarget(), 0.7f);
    // Disturbs distance and yaw after construction; the destructor must discard both changes and
    // return to the saved 150 and 0.7.
    camera.ClampDistance(400.0f);
    camera.SetYawTarget(2.0f);
    turret->Advance(0.1f);
    EXPECT_EQ(camera.GetCenterTarget(), (Vec3{100.0f, 0.0f, -50.0f}));
    turret.reset();
    EXPECT_EQ(camera.GetYawTarget(), 0.7f);
    EXPECT_NEAR(camera.GetPitchTarget(), -0.2268928f, 1e-6f);
    EXPECT_EQ(camera.GetDistanceTarget(), 150.0f);
}

TEST_F(ControlStatesFixture, PaperdollFocusKeepsTheFirstSavedDistance) {
    auto doll = std::make_unique<Cam::CControlPaperdoll>(&camera, nullptr);
    EXPECT_EQ(camera.GetMinDistance(), 30.0f);
    EXPECT_EQ(camera.GetMaxDistance(), 150.0f);
    EXPECT_EQ(camera.GetDistanceTarget(), 85.0f);
    EXPECT_NEAR(camera.GetPitchTarget(), -10.0f * kControlStatesDegree, 1e-6f);
    EXPECT_FALSE(camera.TestFlags(Cam::CAMERA_FLAGS_COLLIDE));

    // One notch outward from 85 already reaches the maximum of 150.
    doll->OnMouseWheel(-1);
    EXPECT_EQ(camera.GetDistanceTarget(), 150.0f);
    // Gaining a focus saves the distance in force, 150, and moves in to 60.
    doll->SetFocusToken(5, 0);
    EXPECT_EQ(doll->GetPreFocusDistance(), 150.0f);
    EXPECT_EQ(camera.GetDistanceTarget(), 60.0f);
    doll->OnMouseWheel(-1);
    // Going straight from one focus to another changes the distance to 135 but keeps the first
    // saved 150, so the wheel turn made while focused isn't saved over it.
    doll->SetFocusToken(0, 7);
    EXPECT_EQ(doll->GetPreFocusDistance(), 150.0f);
    EXPECT_EQ(camera.GetDistanceTarget(), 135.0f);
    // A token with both halves zero ends the focus: the saved distance comes back and -1 marks
    // that none is held.
    doll->SetFocusToken(0, 0);
    EXPECT_EQ(doll->GetPreFocusDistance(), -1.0f);
    EXPECT_EQ(camera.GetDistanceTarget(), 150.0f);
    doll->Advance(0.1f);
    EXPECT_NEAR(camera.GetFovTarget(), Cam::CONTROL_FIXED_FOV, 1e-6f);

    doll.reset();
    EXPECT_TRUE(camera.TestFlags(Cam::CAMERA_FLAGS_COLLIDE));
    EXPECT_EQ(camera.GetDistanceTarget(), 150.0f);
    EXPECT_NEAR(camera.GetPitchTarget(), -0.2268928f, 1e-6f);
    EXPECT_EQ(camera.GetMaxDistance(), 450.0f);
}

}  // namespace
