// The play cameras: the right stick, the game pad's recentre and automatic
// turn, walking turns, the default camera without an agent and the frozen
// duel camera.

#include "Game/WorldView/WvControlTestUtil.h"
#include "Game/WorldView/WvManager.h"

#include "Game/Pref/PrefKeys.h"

#include <gtest/gtest.h>

#include <memory>
#include <numbers>

namespace {

using ControlPlayFixture = ControlTest::CFixture;
namespace Cam = WorldViewInt::Camera;

// Drives the play controllers and the free control functions on one camera and checks what they
// leave in it. A fixture test sets what the fake environment reports, such as the stick, the
// facing or the zoom range, then calls the code with an explicit number of seconds, so no result
// depends on a real clock. Table fields named in degrees are turned by this factor into the
// radians the camera works in. Loops that turn the camera put it back at the top of a pass,
// because the turns start from its present yaw and pitch target.
constexpr float kControlPlayDegree = std::numbers::pi_v<float> / 180.0f;

TEST(ControlPlayEnvironment, ReplacedAndPutBackWithoutAWorldViewAnswersFromTheTweaker) {
    CameraTweakerCreate();
    Cam::IControlEnvironment* program = Cam::ControlGetEnvironment();
    // Only a pointer to this local is kept by ControlSetEnvironment, so it has to be swapped out
    // again before the test ends.
    ControlTest::CEnvironment fake;
    EXPECT_EQ(Cam::ControlSetEnvironment(&fake), program);
    EXPECT_EQ(Cam::ControlGetEnvironment(), &fake);
    // Null selects the program's own environment; the return value is the one just replaced.
    EXPECT_EQ(Cam::ControlSetEnvironment(nullptr), &fake);
    EXPECT_EQ(Cam::ControlGetEnvironment(), program);
    CameraSettings()->SetZoomRange({60.0f, 600.0f});
    CameraSettings()->SetFov(1.0f);
    EXPECT_EQ(program->GetSmoothedZoomRange(), (Vec2{60.0f, 600.0f}));
    EXPECT_EQ(program->GetSmoothedFov(), 1.0f);
    // Zero keys and a speed of 1 are the program's answers while there is no camera manager.
    EXPECT_EQ(program->GetDebugKeys(), 0u);
    EXPECT_EQ(program->GetDebugSpeed(), 1.0f);
    Cam::ControlBattle battle{};
    EXPECT_FALSE(program->GetBattle(&battle));
    CameraTweakerDestroy();
}

TEST(ControlPlayLinkedDistance, FollowsThePitchBetweenLevelAndSixteenDegreesDown) {
    struct Case {
        float pitchDegrees;
        float distance;
    };
    // The outer cases lie past both ends and stay at 145 and 300. In between, -8 degrees is
    // -0.139626 rad, and 145 + 555.05286 * 0.139626 gives 222.5.
    const Case cases[] = {{10.0f, 145.0f}, {0.0f, 145.0f}, {-8.0f, 222.5f}, {-16.0f, 300.0f}, {-40.0f, 300.0f}};
    for (const Case& c : cases)
        EXPECT_NEAR(Cam::ControlLinkedDistance(c.pitchDegrees * kControlPlayDegree), c.distance, 0.01f)
            << c.pitchDegrees;
}

TEST_F(ControlPlayFixture, StickPitchLinksTheDistanceAndHonoursTheInversion) {
    struct Case {
        bool inverted;
        float pitchDegrees;
        float distance;
    };
    // The same stick push gives -8 degrees, or +8 when inverted; above level the linked distance
    // stays at its near end of 145.
    const Case cases[] = {{false, -8.0f, 222.5f}, {true, 8.0f, 145.0f}};
    for (const Case& c : cases) {
        // ControlStickPitch adds to the pitch target, so the turn of the case before has to be
        // cleared.
        camera.SetPitch(0.0f);
        // The preference constant is a bit index, not a mask, hence the shift.
        environment.prefFlags = c.inverted ? uint64_t(1) << PREF_FLAG_ACCOUNT_19 : 0;
        // Dividing by the pitch speed makes one second of this stick come to exactly -8 degrees,
        // whatever the speed setting is.
        environment.stick = {0.0f, -8.0f * kControlPlayDegree / Tweaker()->GetGamepadPitchSpeed()};
        Cam::ControlStickPitch(&camera, 1.0f, true);
        EXPECT_NEAR(camera.GetPitchTarget(), c.pitchDegrees * kControlPlayDegree, 1e-5f);
        EXPECT_NEAR(camera.GetPitch(), camera.GetPitchTarget(), 1e-6f);
        EXPECT_NEAR(camera.GetDistanceTarget(), c.distance, 0.01f);
        // No Update runs here: the current and the reverse distance have to jump to the target
        // inside the call itself.
        EXPECT_NEAR(camera.GetDistance(), c.distance, 0.01f);
        EXPECT_NEAR(camera.GetReverseDistance(), c.distance, 0.01f);
    }
}

// A resting stick returns before the distance is linked to the pitch, so a distance chosen some
// other way is not overwritten.
TEST_F(ControlPlayFixture, StickPitchAtRestChangesNothing) {
    float pitch = camera.GetPitchTarget();
    float distance = camera.GetDistanceTarget();
    Cam::ControlStickPitch(&camera, 1.0f, true);
    EXPECT_EQ(camera.GetPitchTarget(), pitch);
    EXPECT_EQ(camera.GetDistanceTarget(), distance);
}

TEST_F(ControlPlayFixture, StickYawTurnsAgainstTheStickBySquare) {
    struct Case {
        float x;
        float yaw;
    };
    const float speed = 1.570796f;
    // Half a stick counts a quarter: 0.5 * 0.5 * 1.570796 is 0.392699 rad in one second, with the
    // sign opposite to the stick's.
    const Case cases[] = {{0.5f, -0.25f * speed}, {-0.5f, 0.25f * speed}, {0.0f, 0.0f}};
    for (const Case& c : cases) {
        camera.SetYaw(0.0f);
        camera.SetYawTarget(0.0f);
        environment.stick = {c.x, 0.0f};
        Cam::ControlStickYaw(&camera, 1.0f);
        EXPECT_NEAR(camera.GetYaw(), c.yaw, 1e-5f) << c.x;
        // Both yaws are given the same value, so exact equality holds and nothing is left to
        // blend.
        EXPECT_EQ(camera.GetYawTarget(), camera.GetYaw());
    }
}

TEST_F(ControlPlayFixture, GamepadRecenterTurnsToTheFacingAtItsRateForItsTime) {
    // Facing along +y is a yaw of atan2(1, 0), a quarter turn from the camera's yaw of 0.
    environment.facing = {0.0f, 1.0f, 0.0f};
    Cam::CControlGamepad gamepad(&camera, nullptr);
    EXPECT_EQ(gamepad.IsInputActive(), 0);
    gamepad.OnCameraCommand(Cam::CAMERA_COMMAND_BUTTON);
    // The quarter turn is spread over 0.35 s, about 4.49 rad/s, while the recentre itself runs 0.4
    // s; the turn is therefore due to finish a little before the recentre ends.
    const float rate = std::numbers::pi_v<float> / 2.0f / 0.35f;
    EXPECT_NEAR(gamepad.GetRecenterRate(), rate, 1e-4f);
    EXPECT_NEAR(gamepad.GetRecenterTimeLeft(), 0.4f, 1e-6f);
    EXPECT_NEAR(camera.GetYawTarget(), std::numbers::pi_v<float> / 2.0f, 1e-6f);
    // -0.2268928 rad is 13 degrees down.
    EXPECT_NEAR(camera.GetPitchTarget(), -0.2268928f, 1e-6f);
    // Three frames use 0.3 s of the 0.4 s, so the recentre is still active after each and its rate
    // is the blend rate.
    for (int frame = 0; frame < 3; ++frame) {
        gamepad.Advance(0.1f);
        EXPECT_EQ(gamepad.IsInputActive(), 1) << frame;
        EXPECT_NEAR(camera.GetBlendRate(), rate, 1e-4f);
    }
    // The last frame takes the rest of the 0.4 s (and a little more).
    gamepad.Advance(0.11f);
    EXPECT_EQ(gamepad.IsInputActive(), 0);
    // The time stops at exactly zero and does not run on to -0.01.
    EXPECT_EQ(gamepad.GetRecenterTimeLeft(), 0.0f);
}

TEST_F(ControlPlayFixture, GamepadIgnoresOtherCommands) {
    // The facing is a quarter turn away, so a recentre started by mistake would show in the yaw
    // target.
    environment.facing = {0.0f, 1.0f, 0.0f};
    Cam::CControlGamepad gamepad(&camera, nullptr);
    gamepad.OnCameraCommand(Cam::CAMERA_COMMAND_BUTTON - 1);
    EXPECT_EQ(gamepad.IsInputActive(), 0);
    EXPECT_EQ(camera.GetYawTarget(), 0.0f);
}

TEST_F(ControlPlayFixture, GamepadRecenterWithoutTimeTurnsAtOnce) {
    environment.facing = {0.0f, 1.0f, 0.0f};
    // With this short a time the turn is a jump: the current yaw and pitch are already there
    // before any Advance, and input never becomes active.
    Tweaker()->SetGamepadRecenterTime(0.05f);
    Cam::CControlGamepad gamepad(&camera, nullptr);
    gamepad.OnCameraCommand(Cam::CAMERA_COMMAND_BUTTON);
    EXPECT_EQ(gamepad.IsInputActive(), 0);
    EXPECT_NEAR(camera.GetYaw(), std::numbers::pi_v<float> / 2.0f, 1e-6f);
    EXPECT_NEAR(camera.GetPitch(), -0.2268928f, 1e-6f);
    gamepad.Advance(0.1f);
    // A turn spread over no time would have an infinite rate; none may reach the camera's
    // blending.
    EXPECT_TRUE(std::isfinite(camera.GetBlendRate()));
}

TEST_F(ControlPlayFixture, GamepadAutoTurnFadesWithTheAngleToTheMovement) {
    struct Case {
        float moveDegrees;  // 0 for standing still
        bool moving;
        float blend;
        float yawTarget;
    };
    const float follow = 2.0f;
    // Moving straight toward the camera stops the turn, moving away from it or standing still
    // follows at the full rate of 2. The fade is not a straight line from 0 to 180 degrees: that
    // would give 1.06 at 85 degrees, outside the tolerance around 1.
    const Case cases[] = {
        {180.0f, true, 0.0f, 180.0f},
        {85.0f, true, follow * 0.5f, 85.0f},
        {0.0f, true, follow, 0.0f},
        {0.0f, false, follow, 0.0f},
    };
    for (const Case& c : cases) {
        LookFrom(0.0f, -0.2268928f, 150.0f);
        float a = c.moveDegrees * kControlPlayDegree;
        environment.move = c.moving ? Vec3{std::cos(a), std::sin(a), 0.0f} : Vec3{0.0f, 0.0f, 0.0f};
        Cam::CControlGamepad gamepad(&camera, nullptr);
        gamepad.Advance(0.01f);
        EXPECT_NEAR(camera.GetBlendRate(), c.blend, 0.01f) << c.moveDegrees;
        // A half turn may come out as plus or minus pi, so only the size is compared.
        EXPECT_NEAR(std::fabs(camera.GetYawTarget()), c.yawTarget * kControlPlayDegree, 1e-4f) << c.moveDegrees;
    }
}

TEST_F(ControlPlayFixture, WalkCamerasTurnBehindTheFacingOnceLeftAlone) {
    struct Case {
        bool mouseWalk;
        bool held;
        float yawTarget;
        float blend;
    };
    const float behind = std::numbers::pi_v<float> / 2.0f;
    // A held input stops the key walk's turn but not the mouse walk's, which turns regardless and
    // blends ten times slower.
    const Case cases[] = {{false, false, behind, 8.0f},
                          {false, true, 0.0f, 8.0f},
                          {true, false, behind, 0.8f},
                          {true, true, behind, 0.8f}};
    for (const Case& c : cases) {
        LookFrom(0.0f, -0.2268928f, 150.0f);
        environment.facing = {0.0f, 1.0f, 0.0f};
        if (c.held)
            camera.SetFlags(Cam::CAMERA_FLAG_INPUT_HOLD);
        std::unique_ptr<Cam::CControlBase> control;
        if (c.mouseWalk)
            control = std::make_unique<Cam::CControlMouseWalk>(&camera, nullptr);
        else
            control = std::make_unique<Cam::CControlKeyWalk>(&camera, nullptr);
        // Not within a quarter second of the reset.
        control->Advance(0.3f);
        // The wait is judged by the time before the frame: the first 0.3 s frame does not turn
        // yet, the second finds 0.3 s passed and does.
        EXPECT_EQ(camera.GetYawTarget(), 0.0f);
        control->Advance(0.3f);
        EXPECT_NEAR(camera.GetYawTarget(), c.yawTarget, 1e-6f) << c.mouseWalk << c.held;
        EXPECT_NEAR(camera.GetBlendRate(), c.blend, 1e-6f);
    }
}

TEST_F(ControlPlayFixture, MouseWalkIgnoresTheMouse) {
    Cam::CControlMouseWalk walk(&camera, nullptr);
    float distance = camera.GetDistanceTarget();
    walk.OnMouseLook(1, {100.0f, 100.0f});
    walk.OnMouseWheel(2);
    EXPECT_EQ(camera.GetYawTarget(), 0.0f);
    EXPECT_EQ(camera.GetDistanceTarget(), distance);
}

TEST_F(ControlPlayFixture, DefaultCameraWithoutAnAgentSmoothsTowardItsTargets) {
    Cam::CControlDefault control(&camera, nullptr);
    // This moves only the target; the current distance is still 150, so one short frame has to end
    // strictly between the two.
    camera.ClampDistance(300.0f);
    control.Advance(0.1f);
    EXPECT_GT(camera.GetDistance(), 150.0f);
    EXPECT_LT(camera.GetDistance(), 300.0f);
    EXPECT_EQ(camera.GetCenterTarget(), (Vec3{100.0f, 0.0f, -50.0f}));
}

TEST_F(ControlPlayFixture, ZoomLimitsFollowTheSettingsWhileRegistered) {
    environment.zoomRange = {100.0f, 200.0f};
    auto control = std::make_unique<Cam::CControlMouseLook>(&camera, nullptr);
    EXPECT_EQ(camera.GetMinDistance(), 100.0f);
    EXPECT_EQ(camera.GetMaxDistance(), 200.0f);
    environment.zoomRange = {50.0f, 500.0f};
    // The environment is changed before the tweaker, because the tweaker's change is what makes
    // the registered controller fetch the range.
    Tweaker()->SetZoomRange({50.0f, 500.0f});
    EXPECT_EQ(camera.GetMinDistance(), 50.0f);
    EXPECT_EQ(camera.GetMaxDistance(), 500.0f);
    // Destroying the controller ends its registration, so the 600 set below does not arrive and
    // the maximum stays at 500.
    control.reset();
    environment.zoomRange = {60.0f, 600.0f};
    Tweaker()->SetZoomRange({60.0f, 600.0f});
    EXPECT_EQ(camera.GetMaxDistance(), 500.0f);
}

TEST_F(ControlPlayFixture, DuelWithoutAnOpponentFreezesTheCamera) {
    Cam::CControlDueling duel(&camera, nullptr, nullptr);
    // Distance and yaw targets are moved away from the current values, so any smoothing in the
    // half second below would show.
    camera.ClampDistance(300.0f);
    camera.SetYawTarget(1.0f);
    duel.OnCameraCommand(Cam::CAMERA_COMMAND_BUTTON);
    duel.Advance(0.5f);
    EXPECT_EQ(camera.GetDistance(), 150.0f);
    EXPECT_EQ(camera.GetYaw(), 0.0f);
    EXPECT_EQ(camera.GetYawTarget(), 1.0f);
}

}  // namespace
