// The controllers with an agent to follow: the follow centre and velocity,
// the duel's slacks, the dead camera's orbit direction and the centres of the
// downed and paper-doll cameras.

#include "Game/WorldView/WvControlTestUtil.h"
#include "Game/WorldView/WvManager.h"

#include "Game/WorldView/WvCameraMath.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <numbers>

namespace {

using ControlFollowFixture = ControlTest::CFixture;
namespace Cam = WorldViewInt::Camera;

// The yaw of an opponent on the +y side for a viewpoint at the origin: atan2(100, 0).
constexpr float kControlFollowHalfPi = std::numbers::pi_v<float> / 2.0f;
constexpr float kControlFollowDegree = std::numbers::pi_v<float> / 180.0f;

void ControlFollowExpectNear(const Vec3& actual, const Vec3& expected, const char* what) {
    EXPECT_NEAR(actual.x, expected.x, 1e-3f) << what;
    EXPECT_NEAR(actual.y, expected.y, 1e-3f) << what;
    EXPECT_NEAR(actual.z, expected.z, 1e-3f) << what;
}

TEST_F(ControlFollowFixture, FollowingCamerasAimAtTheAgentsHeightAndTakeItsVelocity) {
    using Make = std::function<std::unique_ptr<Cam::CControlBase>(Cam::CCamera*, IAvAgent*)>;
    // Each row carries a factory because the controllers take their camera and agent in the
    // constructor and must be built anew for each pose.
    struct Case {
        const char* name;
        Make make;
    };
    const Case cases[] = {
        {"default", [](Cam::CCamera* c, IAvAgent* a) { return std::make_unique<Cam::CControlDefault>(c, a); }},
        {"mouse look", [](Cam::CCamera* c, IAvAgent* a) { return std::make_unique<Cam::CControlMouseLook>(c, a); }},
        {"key walk", [](Cam::CCamera* c, IAvAgent* a) { return std::make_unique<Cam::CControlKeyWalk>(c, a); }},
        {"mouse walk", [](Cam::CCamera* c, IAvAgent* a) { return std::make_unique<Cam::CControlMouseWalk>(c, a); }},
        {"map transition",
         [](Cam::CCamera* c, IAvAgent* a) { return std::make_unique<Cam::CControlMapTransition>(c, a); }},
    };
    ControlTest::CVisual visual;
    // Far from the starting centre, so a controller that does not follow the agent cannot pass by
    // chance.
    visual.agent.position = {500.0f, 0.0f, -20.0f};
    visual.agent.velocity = {10.0f, 0.0f, 0.0f};
    visual.agent.height = 100.0f;
    for (const Case& c : cases) {
        // A pitch of 13 degrees down, in radians.
        LookFrom(0.0f, -0.2268928f, 150.0f);
        auto control = c.make(&camera, &visual);
        // Only the centre target is checked: a tenth of a second is enough to set it, while the
        // current centre may still be on its way.
        control->Advance(0.1f);
        // Eight tenths of the height above the feet (z points down).
        ControlFollowExpectNear(camera.GetCenterTarget(), {500.0f, 0.0f, -100.0f}, c.name);
        EXPECT_EQ(camera.GetAgentVelocity(), (Vec3{10.0f, 0.0f, 0.0f})) << c.name;
    }
}

TEST_F(ControlFollowFixture, GamepadCentreJumpsToTheFollowCentre) {
    ControlTest::CVisual visual;
    visual.agent.position = {140.0f, 0.0f, -20.0f};
    Cam::CControlGamepad gamepad(&camera, &visual);
    // A hundredth of a second leaves hardly any time to ease, so the current centre can only match
    // if Advance copies the target into it. With no height given, the follow centre is the agent's
    // own position.
    gamepad.Advance(0.01f);
    ControlFollowExpectNear(camera.GetCenter(), {140.0f, 0.0f, -20.0f}, "gamepad");
}

// Sets up a duel at right angles: the camera looks along +x while the opponent stands 100 away on
// +y, a yaw error of 90 degrees.
class ControlFollowDuelFixture : public ControlTest::CFixture {
protected:
    void SetUp() override {
        CFixture::SetUp();
        opponent.agent.position = {0.0f, 100.0f, 0.0f};
        LookFrom(0.0f, 0.0f, 150.0f);
    }
    // The duel controller keeps plain pointers to these two, so they belong to the fixture and
    // outlive a controller built inside a test.
    ControlTest::CVisual viewpoint;
    ControlTest::CVisual opponent;
};

TEST_F(ControlFollowDuelFixture, KeepsTheOpponentWithinTheSlackOnceLeftAlone) {
    // The opponent to the camera's left and to its right.
    const float sides[] = {1.0f, -1.0f};
    for (float side : sides) {
        LookFrom(0.0f, 0.0f, 150.0f);
        opponent.agent.position = {0.0f, 100.0f * side, 0.0f};
        Cam::CControlDueling duel(&camera, &viewpoint, &opponent);
        // The error of 90 degrees would open the slack that far, but the largest allowed slack
        // holds it at 20.
        EXPECT_NEAR(duel.GetYawHardSlack(), 20.0f * kControlFollowDegree, 1e-5f);
        EXPECT_NEAR(duel.GetYawSoftSlack(), 20.0f * kControlFollowDegree, 1e-5f);
        // Both agents are at the same height, so the pitch error is 0 and the slack is its
        // smallest value, 9 degrees.
        EXPECT_NEAR(duel.GetPitchHardSlack(), 9.0f * kControlFollowDegree, 1e-5f);
        // Within a quarter second of the reset nothing turns.
        duel.Advance(0.3f);
        EXPECT_NEAR(camera.GetYaw(), 0.0f, 1e-6f);
        // Advance asks whether the camera may turn before it passes the time on, so the wait used
        // up by the first step counts only from this second one.
        duel.Advance(0.3f);
        // Turned toward the opponent, up to the slack's edge.
        float off = MathWrapAngle(camera.GetYaw() - side * kControlFollowHalfPi) * -side;
        // For the opponent at +90 degrees the camera stops at 70, and (70 - 90) * -1 = 20. The
        // factor of the side makes the mirrored case positive too.
        EXPECT_LE(off, 20.0f * kControlFollowDegree + 1e-4f) << side;
        EXPECT_GE(off, 19.0f * kControlFollowDegree) << side;
        EXPECT_NEAR(camera.GetYawTarget(), camera.GetYaw(), 1e-6f);
        // The centre is expected at the viewpoint's own place, so at these settings the blend
        // between the two heads does not lean toward the opponent.
        ControlFollowExpectNear(camera.GetCenter(), {0.0f, 0.0f, 0.0f}, "between");
        // The duel uses its fixed field of view, not the player's setting.
        EXPECT_NEAR(camera.GetFovTarget(), Cam::CONTROL_FIXED_FOV, 1e-6f);
    }
}

TEST_F(ControlFollowDuelFixture, SoftSlackPullsBackAtItsRateOnceNarrowed) {
    // A hard slack of 100 is wider than the error of 90, so the hard clamp stays out of this test.
    // The raised maximum lets the soft slack open to the full 90. Both must be set before the
    // constructor, which measures the slacks.
    Tweaker()->SetDuelYawHardSlack(100.0f * kControlFollowDegree);
    Tweaker()->SetDuelYawSlackMax(100.0f * kControlFollowDegree);
    Cam::CControlDueling duel(&camera, &viewpoint, &opponent);
    EXPECT_NEAR(duel.GetYawSoftSlack(), 90.0f * kControlFollowDegree, 1e-5f);
    duel.Advance(0.3f);
    // The player turns toward the opponent: the soft slack narrows to 30.
    camera.SetYaw(60.0f * kControlFollowDegree);
    // The target moves along with the yaw, so that the update has no turn of its own to add.
    camera.SetYawTarget(camera.GetYaw());
    duel.Advance(0.3f);
    EXPECT_NEAR(camera.GetYaw(), 60.0f * kControlFollowDegree, 1e-5f);
    EXPECT_NEAR(duel.GetYawSoftSlack(), 30.0f * kControlFollowDegree, 1e-4f);
    // Turned away again: pulled toward the slack's edge (60) at rate 1.
    camera.SetYaw(0.0f);
    camera.SetYawTarget(0.0f);
    duel.Advance(0.3f);
    // From 0 toward 60 at rate 1 for 0.3 seconds is 18 degrees; the narrowed slack of 30 puts the
    // edge at 90 - 30.
    EXPECT_NEAR(camera.GetYaw(), 0.3f * 60.0f * kControlFollowDegree, 1e-4f);
}

TEST_F(ControlFollowDuelFixture, HeldOrFirstPersonCameraIsNotTurned) {
    struct Case {
        bool held;
        bool firstPerson;
    };
    const Case cases[] = {{true, false}, {false, true}};
    for (const Case& c : cases) {
        LookFrom(0.0f, 0.0f, 150.0f);
        if (c.held)
            camera.SetFlags(Cam::CAMERA_FLAG_INPUT_HOLD);
        // The preference is one bit of a 64-bit mask, so the 1 is widened before the shift.
        environment.prefFlags = c.firstPerson ? uint64_t(1) << PREF_FLAG_CAMERA_FIRST_PERSON : 0;
        Cam::CControlDueling duel(&camera, &viewpoint, &opponent);
        duel.Advance(0.3f);
        // The second step lies past the quarter-second wait, where a free camera would turn.
        duel.Advance(0.3f);
        EXPECT_NEAR(camera.GetYawTarget(), 0.0f, 1e-6f) << c.held;
    }
}

TEST_F(ControlFollowDuelFixture, CameraButtonFacesTheOpponent) {
    Cam::CControlDueling duel(&camera, &viewpoint, &opponent);
    camera.SetPitch(-0.3f);
    // No Advance follows: the command has to turn the camera at once.
    duel.OnCameraCommand(Cam::CAMERA_COMMAND_BUTTON);
    EXPECT_NEAR(camera.GetYaw(), kControlFollowHalfPi, 1e-6f);
    EXPECT_EQ(camera.GetYawTarget(), camera.GetYaw());
    // The pitch was moved to -0.3 first, so reading 0 shows that the button also levels the view
    // at an opponent of equal height.
    EXPECT_NEAR(camera.GetPitch(), 0.0f, 1e-6f);
}

TEST_F(ControlFollowFixture, DeadCameraOrbitsTheShortWayRoundTowardTheFacing) {
    struct Case {
        float facingYaw;
        float direction;
    };
    // The camera looks along yaw 0. A facing of 3 radians is still less than half a turn away, so
    // the short way remains the positive one.
    const Case cases[] = {{1.0f, 1.0f}, {-1.0f, -1.0f}, {3.0f, 1.0f}};
    for (const Case& c : cases) {
        LookFrom(0.0f, -0.2268928f, 150.0f);
        ControlTest::CVisual visual;
        visual.agent.position = {50.0f, 60.0f, -10.0f};
        visual.forward = {std::cos(c.facingYaw), std::sin(c.facingYaw), 0.0f};
        Cam::CControlDead dead(&camera, &visual);
        EXPECT_EQ(dead.GetOrbitDirection(), c.direction) << c.facingYaw;
        dead.Advance(0.1f);
        // 36 above the agent's position: -10 - 36 = -46, as z points down.
        EXPECT_EQ(camera.GetCenterTarget(), (Vec3{50.0f, 60.0f, -46.0f}));
    }
}

TEST_F(ControlFollowFixture, DownedCameraStandsBesideTheCharacterAboveThePlane) {
    struct Case {
        Vec3 position;
        Vec3 center;
    };
    // The centre stands 20 aside in y and 25 up. An agent at z = 50 is below the plane at 0, so
    // the height is counted from the plane: 0 - 25 = -25.
    const Case cases[] = {{{100.0f, 200.0f, -10.0f}, {100.0f, 180.0f, -35.0f}},
                          {{100.0f, 200.0f, 50.0f}, {100.0f, 180.0f, -25.0f}}};
    for (const Case& c : cases) {
        LookFrom(0.0f, -0.2268928f, 150.0f);
        ControlTest::CVisual visual;
        visual.agent.position = c.position;
        Cam::CControlDownedGround downed(&camera, &visual);
        downed.Advance(0.1f);
        ControlFollowExpectNear(camera.GetCenterTarget(), c.center, "downed");
    }
}

TEST_F(ControlFollowFixture, PaperdollLooksAtTheChestJustInFrontOfTheCharacter) {
    ControlTest::CVisual visual;
    visual.agent.position = {10.0f, 20.0f, -5.0f};
    visual.agent.height = 70.0f;
    visual.agent.velocity = {1.0f, 2.0f, 0.0f};
    Cam::CControlPaperdoll doll(&camera, &visual);
    // Checked without an Advance, so the constructor must place the centre: 5 forward in x, and
    // 0.55 of the height up, -5 - 38.5 = -43.5.
    ControlFollowExpectNear(camera.GetCenterTarget(), {15.0f, 20.0f, -43.5f}, "doll");
    EXPECT_EQ(camera.GetAgentVelocity(), (Vec3{1.0f, 2.0f, 0.0f}));
}

TEST_F(ControlFollowFixture, OwnedTurretTurnsToTheTurretsYaw) {
    ControlTest::CVisual turret;
    turret.forward = {0.0f, 1.0f, 0.0f};
    Cam::CControlOwnedTurret control(&camera, &turret);
    // The yaw target comes from the constructor: a forward vector along +y is a quarter turn.
    EXPECT_NEAR(camera.GetYawTarget(), kControlFollowHalfPi, 1e-6f);
    control.Advance(0.1f);
    // The centre target stays where the fixture put it; this camera takes the turret's yaw but
    // does not move to its position.
    EXPECT_EQ(camera.GetCenterTarget(), (Vec3{100.0f, 0.0f, -50.0f}));
}

}  // namespace
