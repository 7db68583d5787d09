// The debug cameras by their key bits, the travel camera's speeds, the
// scenic camera's mouse, wheel and print key, the tracking viewport, the
// rig put back for play, and the sliding sweep.

#include "Game/WorldView/WvControlTestUtil.h"
#include "Game/WorldView/WvManager.h"

#include "Tests/LogCatcher.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <numbers>

namespace {

using ControlDebugFixture = ControlTest::CFixture;
namespace Cam = WorldViewInt::Camera;

// Degrees times this give radians, the unit of the camera's angles and of the field of view; 75
// degrees come out as about 1.309.
constexpr float kControlDebugDegree = std::numbers::pi_v<float> / 180.0f;

// Any type other than scenic or tracking falls through to travel, so a mistyped constant in a
// table quietly tests the travel camera. The caller owns the result, and its destruction is part
// of what some tests check, since that is when the rig is put back.
std::unique_ptr<Cam::CControlBase> ControlDebugMake(int type, Cam::CCamera* camera) {
    if (type == WorldViewInt::CAMERA_DEBUG_SCENIC)
        return std::make_unique<Cam::CControlDebugScenic>(camera);
    if (type == WorldViewInt::CAMERA_DEBUG_TRACKING)
        return std::make_unique<Cam::CControlDebugTracking>(camera);
    return std::make_unique<Cam::CControlDebugTravel>(camera);
}

// Compares each component on its own to a hundredth of a unit; the label names the table row that
// failed.
void ControlDebugExpectNear(const Vec3& actual, const Vec3& expected, const char* what) {
    EXPECT_NEAR(actual.x, expected.x, 0.01f) << what;
    EXPECT_NEAR(actual.y, expected.y, 0.01f) << what;
    EXPECT_NEAR(actual.z, expected.z, 0.01f) << what;
}

// One second with the keys held, from a level look along +x at (100, 0, -50).
TEST_F(ControlDebugFixture, EachDebugCameraAnswersItsKeyBits) {
    // One row holds a single key and the whole pose expected after it, so a key that also disturbs
    // another part of the pose fails too.
    struct Case {
        const char* name;
        int type;
        uint32_t keys;
        Vec3 center;
        float distance;
        float yaw;
        float roll;
    };
    const int scenic = WorldViewInt::CAMERA_DEBUG_SCENIC;
    const int tracking = WorldViewInt::CAMERA_DEBUG_TRACKING;
    const int travel = WorldViewInt::CAMERA_DEBUG_TRAVEL;
    // Expected centre of the rows whose key must turn, roll or zoom without moving the camera.
    const Vec3 here{100.0f, 0.0f, -50.0f};
    // 9 degrees of yaw and, below, 6 degrees of roll, in radians: what the scenic and tracking
    // cameras show after one second.
    const float yawStep = 0.1570796f;
    const float rollStep = 0.1047198f;
    // Worked rows: scenic forward sends the fly point from x = 100 to 300, and half-way is 200.
    // The vertical scenic keys shift the centre by 50 where the level ones shift it by 100.
    // Tracking in takes the distance from 300 to 100, half-way 200. Travel down moves 50 / 5 = 10,
    // from -50 to -60. The scenic and travel rows expect a distance of 75 although the look starts
    // at 150, because those cameras bring their own.
    const Case cases[] = {
        // Scenic: the fly point moves 200 a second, the centre half-way to it.
        {"scenic forward", scenic, Cam::CAMERA_KEY_FORWARD, {200.0f, 0.0f, -50.0f}, 75.0f, 0.0f, 0.0f},
        {"scenic back", scenic, Cam::CAMERA_KEY_BACK, {0.0f, 0.0f, -50.0f}, 75.0f, 0.0f, 0.0f},
        {"scenic left", scenic, Cam::CAMERA_KEY_LEFT, {100.0f, 100.0f, -50.0f}, 75.0f, 0.0f, 0.0f},
        {"scenic right", scenic, Cam::CAMERA_KEY_RIGHT, {100.0f, -100.0f, -50.0f}, 75.0f, 0.0f, 0.0f},
        {"scenic down", scenic, Cam::CAMERA_KEY_DOWN, {100.0f, 0.0f, -100.0f}, 75.0f, 0.0f, 0.0f},
        {"scenic up", scenic, Cam::CAMERA_KEY_UP, {100.0f, 0.0f, 0.0f}, 75.0f, 0.0f, 0.0f},
        {"scenic yaw", scenic, Cam::CAMERA_KEY_YAW_LEFT, here, 75.0f, yawStep, 0.0f},
        {"scenic yaw back", scenic, Cam::CAMERA_KEY_YAW_RIGHT, here, 75.0f, -yawStep, 0.0f},
        {"scenic roll", scenic, Cam::CAMERA_KEY_ROLL_RIGHT, here, 75.0f, 0.0f, rollStep},
        {"scenic roll back", scenic, Cam::CAMERA_KEY_ROLL_LEFT, here, 75.0f, 0.0f, -rollStep},
        // Tracking: the distance moves 200 a second, the rig half-way to it.
        {"tracking in", tracking, Cam::CAMERA_KEY_FORWARD, here, 200.0f, 0.0f, 0.0f},
        {"tracking out", tracking, Cam::CAMERA_KEY_BACK, here, 400.0f, 0.0f, 0.0f},
        {"tracking roll", tracking, Cam::CAMERA_KEY_ROLL_RIGHT, here, 300.0f, 0.0f, rollStep},
        // Travel: the centre moves at the starting speed of 50, a fifth of it
        // vertically.
        {"travel forward", travel, Cam::CAMERA_KEY_FORWARD, {150.0f, 0.0f, -50.0f}, 75.0f, 0.0f, 0.0f},
        {"travel left", travel, Cam::CAMERA_KEY_LEFT, {100.0f, 50.0f, -50.0f}, 75.0f, 0.0f, 0.0f},
        {"travel down", travel, Cam::CAMERA_KEY_DOWN, {100.0f, 0.0f, -60.0f}, 75.0f, 0.0f, 0.0f},
        {"travel roll", travel, Cam::CAMERA_KEY_ROLL_RIGHT, here, 75.0f, 0.0f, 0.5235988f},
        {"travel roll back", travel, Cam::CAMERA_KEY_ROLL_LEFT, here, 75.0f, 0.0f, -0.5235988f},
    };
    for (const Case& c : cases) {
        // The camera and the settings are shared by all rows, so the pose is set again before each
        // controller is built.
        LookFrom(0.0f, 0.0f, 150.0f);
        // Set before the controller exists, so that tracking starts at 300; the 200 and 400 in its
        // rows are counted from there.
        Tweaker()->SetDebugTrackDistance(300.0f);
        auto control = ControlDebugMake(c.type, &camera);
        environment.keys = c.keys;
        control->Advance(1.0f);
        // Travel rows give the centre the camera is heading for, the others the centre it has
        // reached. A new travel row must be written as a target.
        ControlDebugExpectNear(c.type == travel ? camera.GetCenterTarget() : camera.GetCenter(), c.center, c.name);
        EXPECT_NEAR(camera.GetDistanceTarget(), c.distance, 0.01f) << c.name;
        EXPECT_NEAR(camera.GetYaw(), c.yaw, 1e-4f) << c.name;
        EXPECT_NEAR(camera.GetRoll(), c.roll, 1e-4f) << c.name;
        // Compared exactly: a debug roll takes effect at once and leaves nothing between the
        // current roll and its target.
        EXPECT_EQ(camera.GetRollTarget(), camera.GetRoll()) << c.name;
        // The environment outlives the row; a key left down would still be held when the next
        // controller is built.
        environment.keys = 0;
    }
}

TEST_F(ControlDebugFixture, TravelSpeedsUpWhileAMoveKeyIsHeldAndSlowsWhenReleased) {
    Cam::CControlDebugTravel travel(&camera);
    environment.keys = Cam::CAMERA_KEY_FORWARD;
    // Ten seconds in steps of a tenth, long enough to run the speed up from 50 to its ceiling.
    for (int frame = 0; frame < 100; ++frame)
        travel.Advance(0.1f);
    // An exact comparison, because the speed has to rest on the ceiling of 5000 and not merely
    // come near it.
    EXPECT_EQ(travel.GetSpeed(), 5000.0f);
    // A roll key does not count as a move key. Within this one second the travel speed drops by
    // 2500 while the roll speed climbs by 0.8727, or 50 degrees a second, from its start of 30.
    environment.keys = Cam::CAMERA_KEY_ROLL_LEFT;
    for (int frame = 0; frame < 10; ++frame)
        travel.Advance(0.1f);
    // The tolerance absorbs the rounding of ten separate steps of a tenth.
    EXPECT_NEAR(travel.GetSpeed(), 2500.0f, 0.5f);
    EXPECT_NEAR(travel.GetRollSpeed(), 0.5235988f + 0.87266463f, 1e-4f);
    environment.keys = 0;
    // Another second would take 2500 down to 0, but the speed stops at its starting value of 50.
    // The roll speed likewise returns exactly to its own start.
    for (int frame = 0; frame < 10; ++frame)
        travel.Advance(0.1f);
    EXPECT_EQ(travel.GetSpeed(), 50.0f);
    EXPECT_EQ(travel.GetRollSpeed(), 0.5235988f);
}

TEST_F(ControlDebugFixture, DebugCamerasFlyAndPutTheRigBackForPlay) {
    // Which of the two environment switches the camera turns on while it lives: the scenic camera
    // the map module, the travel camera the path recording. Each row also checks that the other
    // switch stays off.
    struct Case {
        int type;
        bool pathRecording;
        bool mapModule;
    };
    const Case cases[] = {{WorldViewInt::CAMERA_DEBUG_SCENIC, false, true},
                          {WorldViewInt::CAMERA_DEBUG_TRAVEL, true, false}};
    for (const Case& c : cases) {
        // 200 differs from the debug distance of 75, so finding 200 again at the end shows that
        // the rig was put back and not just left alone.
        LookFrom(0.0f, 0.0f, 200.0f);
        auto control = ControlDebugMake(c.type, &camera);
        // Everything from here to the reset is the state held while the controller lives; no
        // Advance is needed, so the constructor alone must set it up.
        EXPECT_EQ(camera.GetSnapDistance(), 0.0f) << c.type;
        EXPECT_TRUE(camera.TestFlags(Cam::CAMERA_FLAG_INPUT_HOLD));
        EXPECT_TRUE(camera.TestFlags(Cam::CAMERA_FLAG_PINNED));
        EXPECT_FALSE(camera.TestFlags(Cam::CAMERA_FLAG_LOOK_UP_FOV));
        EXPECT_FALSE(camera.TestFlags(Cam::CAMERA_FLAGS_COLLIDE));
        EXPECT_EQ(camera.GetDistance(), 75.0f);
        EXPECT_EQ(environment.pathRecording, c.pathRecording);
        EXPECT_EQ(environment.mapModule, c.mapModule);
        // Destroying the controller is what hands the rig back, so the checks below must come
        // after it.
        control.reset();
        EXPECT_EQ(camera.GetSnapDistance(), 150.0f);
        // Looks at bits 0 to 3 and bit 5 only: bits 0, 1 and 5 must be set, bits 2 and 3 clear.
        // Bit 4 lies outside the mask and may have either value.
        EXPECT_EQ(camera.GetFlags() & 0x2Fu, 0x23u);
        EXPECT_EQ(camera.GetDistanceTarget(), 200.0f);
        // Current distance and target are both 200, so play resumes without a zoom from 75.
        EXPECT_EQ(camera.GetDistance(), 200.0f);
        EXPECT_FALSE(environment.pathRecording);
        EXPECT_FALSE(environment.mapModule);
    }
}

TEST_F(ControlDebugFixture, DebugCollisionSetsTheRigCollisionBits) {
    Cam::CControlDebugScenic scenic(&camera);
    EXPECT_FALSE(camera.TestFlags(Cam::CAMERA_FLAGS_COLLIDE));
    // The camera already exists and is not advanced, so a changed setting has to reach the living
    // controller by itself.
    Tweaker()->SetDebugCollision(true);
    // The masked comparison requires the full set of collision bits, not just one of them.
    EXPECT_EQ(camera.GetFlags() & Cam::CAMERA_FLAGS_COLLIDE, Cam::CAMERA_FLAGS_COLLIDE);
    Tweaker()->SetDebugCollision(false);
    EXPECT_FALSE(camera.TestFlags(Cam::CAMERA_FLAGS_COLLIDE));
}

TEST_F(ControlDebugFixture, ScenicMouseTurnsOnlyWithTheLookButtons) {
    struct Case {
        int buttons;
        float yaw;
        float pitch;
    };
    // 100 counts of mouse travel make about 0.2094 radians, or 12 degrees.
    const float turn = 100.0f * 0.002094395f;
    // The button values are bits: 1 and 4 turn the camera, 2 does not. Mouse travel to positive x
    // lowers the yaw, and to positive y raises the pitch.
    const Case cases[] = {{1, -turn, turn}, {4, -turn, turn}, {2, 0.0f, 0.0f}};
    for (const Case& c : cases) {
        LookFrom(0.0f, 0.0f, 150.0f);
        // A new controller for each row, so that no mouse travel is carried over from the row
        // before.
        Cam::CControlDebugScenic scenic(&camera);
        scenic.OnMouseLook(c.buttons, {100.0f, 100.0f});
        scenic.Advance(1.0f);
        EXPECT_NEAR(camera.GetYaw(), c.yaw, 1e-4f) << c.buttons;
        EXPECT_NEAR(camera.GetPitch(), c.pitch, 1e-4f) << c.buttons;
    }
}

TEST_F(ControlDebugFixture, WheelChangesTheFieldOfViewOnlyWhenAsked) {
    struct Case {
        bool wheelFov;
        float degrees;
    };
    // Two notches at 5 degrees each narrow 75 to 65 when the wheel setting is on.
    const Case cases[] = {{false, 75.0f}, {true, 65.0f}};
    for (const Case& c : cases) {
        // The wheel writes into the shared setting, so 75 is restored for each row; otherwise the
        // second loop would begin at the 65 left by the first.
        Tweaker()->SetFov(75.0f * kControlDebugDegree);
        Tweaker()->SetDebugWheelFov(c.wheelFov);
        Cam::CControlDebugScenic scenic(&camera);
        scenic.OnMouseWheel(2);
        scenic.Advance(1.0f);
        EXPECT_NEAR(camera.GetFovTarget(), c.degrees * kControlDebugDegree, 1e-4f) << c.wheelFov;
        // The new angle must land in the setting as well as in the camera, or it would be lost
        // with the controller.
        EXPECT_NEAR(Tweaker()->GetFov(), c.degrees * kControlDebugDegree, 1e-4f);
    }
    // The travel camera is checked through the setting alone and without an Advance: its wheel has
    // to write the setting directly.
    for (const Case& c : cases) {
        Tweaker()->SetFov(75.0f * kControlDebugDegree);
        Tweaker()->SetDebugWheelFov(c.wheelFov);
        Cam::CControlDebugTravel travel(&camera);
        travel.OnMouseWheel(2);
        EXPECT_NEAR(Tweaker()->GetFov(), c.degrees * kControlDebugDegree, 1e-4f) << c.wheelFov;
    }
}

TEST_F(ControlDebugFixture, ScenicPrintsTheCameraOncePerPress) {
    Cam::CControlDebugScenic scenic(&camera);
    // The key is held for three frames, released, pressed for one and released: five frames after
    // the first, only two presses have begun. Printing on each frame with the key down would give
    // 4.
    const uint32_t presses[] = {1, 1, 1, 0, 1, 0};
    for (uint32_t press : presses) {
        environment.keys = press ? uint32_t(Cam::CAMERA_KEY_PRINT) : 0u;
        scenic.Advance(0.1f);
    }
    EXPECT_EQ(environment.prints, 2);
}

TEST_F(ControlDebugFixture, TrackingCentresItsFrameAndGivesTheScreenBack) {
    // The whole screen runs from -1 to 1 on both axes, so this frame is one quarter of it with its
    // centre at (0.5, 0.5).
    Tweaker()->SetDebugTrackFrame({0.0f, 0.0f, 1.0f, 1.0f});
    auto tracking = std::make_unique<Cam::CControlDebugTracking>(&camera);
    // The viewport keeps its full size of 2 and shifts by minus the frame's centre: -1 - 0.5 =
    // -1.5 and 1 - 0.5 = 0.5.
    EXPECT_EQ(environment.viewport, (MathRect{-1.5f, -1.5f, 0.5f, 0.5f}));
    EXPECT_EQ(camera.GetMinDistance(), 1.0f);
    EXPECT_EQ(camera.GetMaxDistance(), 300000.0f);
    // This test has not set a tracking distance, so 300 is the one the settings start with.
    EXPECT_EQ(camera.GetDistance(), 300.0f);
    // A frame centred on (-0.5, -0.5) shifts the viewport the other way. No Advance follows, so
    // the living camera must answer the setting itself, as it must for the distance below.
    Tweaker()->SetDebugTrackFrame({-1.0f, -1.0f, 0.0f, 0.0f});
    EXPECT_EQ(environment.viewport, (MathRect{-0.5f, -0.5f, 1.5f, 1.5f}));
    Tweaker()->SetDebugTrackDistance(500.0f);
    EXPECT_EQ(camera.GetDistanceTarget(), 500.0f);
    EXPECT_EQ(camera.GetDistance(), 500.0f);
    // The destructor has to return all that tracking took over: the full viewport, the distance,
    // its upper limit and the collision bits.
    tracking.reset();
    EXPECT_EQ(environment.viewport, (MathRect{-1.0f, -1.0f, 1.0f, 1.0f}));
    EXPECT_EQ(camera.GetDistanceTarget(), 150.0f);
    EXPECT_EQ(camera.GetMaxDistance(), 450.0f);
    EXPECT_EQ(camera.GetFlags() & Cam::CAMERA_FLAGS_COLLIDE, Cam::CAMERA_FLAGS_COLLIDE);
}

TEST_F(ControlDebugFixture, SlideFollowsTheWallAndStaysAboveTheGround) {
    // The layer of the one hit, the ground height under the sweep and the place where the sweep
    // must end.
    struct Case {
        int32_t kind;
        float ground;
        Vec3 result;
    };
    // As z points down, no place can lie below a ground at infinity, so those rows test the wall
    // without the ground.
    const float inf = std::numeric_limits<float>::infinity();
    // What is left of the move after the wall, (50, 0, 50), is about 70.71 long.
    const float slid = std::sqrt(50.0f * 50.0f * 2.0f);
    // Layers 4 and 14 stop the sweep at x = 50. The slide then spends the full remaining length
    // along the wall, so z reaches 70.71 and not the plain share of 50. In the second row 70.71
    // would be under the ground at 60, and the result is held at 50, ten above it. Layer 3 does
    // not block, so the sweep reaches its goal.
    const Case cases[] = {
        {4, inf, {50.0f, 0.0f, slid}},
        {14, 60.0f, {50.0f, 0.0f, 50.0f}},
        {3, inf, {100.0f, 0.0f, 50.0f}},
    };
    for (const Case& c : cases) {
        CollideHit hit{};
        hit.layer = c.kind;
        hit.position = {50.0f, 0.0f, 0.0f};
        hit.normal = {-1.0f, 0.0f, 0.0f};
        world.hits = {hit};
        world.height = c.ground;
        std::vector<CollideHit> hits;
        Vec3 result = Cam::ControlCollideSlide(&world, &world.sphere, &hits, {0.0f, 0.0f, 0.0f}, {100.0f, 0.0f, 50.0f});
        ControlDebugExpectNear(result, c.result, "slide");
    }
}

TEST_F(ControlDebugFixture, SlideWithoutAMapGoesStraightAndWithoutASphereReports) {
    struct Case {
        bool hasWorld;
        bool reported;
    };
    const Case cases[] = {{false, false}, {true, true}};
    // The hit lies half-way to the goal, so ending at x = 10 shows that the wall was not
    // consulted.
    CollideHit hit{};
    hit.layer = 4;
    hit.position = {5.0f, 0.0f, 0.0f};
    hit.normal = {-1.0f, 0.0f, 0.0f};
    world.hits = {hit};
    for (const Case& c : cases) {
        // A catcher for each row keeps an error logged in one from counting in another.
        CLogCatcher log;
        std::vector<CollideHit> hits;
        Vec3 result = Cam::ControlCollideSlide(c.hasWorld ? &world : nullptr, nullptr, &hits, {0.0f, 0.0f, 0.0f},
                                               {10.0f, 0.0f, 0.0f});
        EXPECT_EQ(result, (Vec3{10.0f, 0.0f, 0.0f})) << c.hasWorld;
        // A missing world is an ordinary case and stays silent; a world without a sphere has to
        // leave an error in the log. Both still return the goal.
        EXPECT_EQ(!log.Texts(LOG_SEVERITY_ERROR).empty(), c.reported) << c.hasWorld;
    }
}

TEST_F(ControlDebugFixture, CollidingDebugCamerasSlideAlongTheWall) {
    CollideHit hit{};
    hit.layer = 4;
    hit.position = {150.0f, 0.0f, -50.0f};
    hit.normal = {-1.0f, 0.0f, 0.0f};
    world.hits = {hit};
    // Switched on before the camera is built, so the constructor has to pick the setting up, not
    // only a later change.
    Tweaker()->SetDebugCollision(true);
    LookFrom(0.0f, 0.0f, 150.0f);
    Cam::CControlDebugTravel travel(&camera);
    environment.keys = Cam::CAMERA_KEY_FORWARD;
    // Two seconds at the starting speed of 50. The part left after the hit points straight into
    // the wall, so there is no direction to slide in.
    travel.Advance(2.0f);
    // 100 forward from (100, 0, -50) stops at the wall's hit at x = 150.
    ControlDebugExpectNear(camera.GetCenterTarget(), {150.0f, 0.0f, -50.0f}, "travel");
}

}  // namespace
