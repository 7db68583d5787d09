#include "Game/Movement/MvMovementContext.h"
#include "Game/Movement/MvWorldTestUtil.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

class MvUpdateTest : public CMvContextFixture {
protected:
    void SetCameraYawDegrees(double degrees) {
        const double a = degrees * 3.14159265358979323846 / 180.0;
        m_world.cameraForward = {static_cast<float>(std::cos(a)), static_cast<float>(std::sin(a)), 0.0f};
    }
};

// The character faces the camera's direction and moves relative to it.
TEST_F(MvUpdateTest, FacingAndMoveFollowTheCamera) {
    const struct {
        const char* name;
        std::vector<uint32_t> held;
        Vec3 move;
    } cases[] = {
        {"forward", {201}, {0.0f, 1.0f, 0.0f}},
        {"back", {199}, {0.0f, -1.0f, 0.0f}},
        {"strafe right", {174}, {1.0f, 0.0f, 0.0f}},
        {"strafe left", {173}, {-1.0f, 0.0f, 0.0f}},
        {"forward right", {201, 174}, {0.5f, 0.8660254f, 0.0f}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Restart();
        SetCameraYawDegrees(90.0);
        m_world.cameraForward.z = -0.5f;  // looking down a little: the facing stays flat
        for (uint32_t control : c.held)
            Down(control);
        Frame();
        const std::vector<MvFakeCall> moves = Calls("move");
        ASSERT_EQ(moves.size(), 1u);
        MvExpectNear(moves[0].move, c.move);
        MvExpectNear(moves[0].facing, {0.0f, 1.0f, 0.0f});
        MvExpectNear(m_context.GetMoving(), c.move);
        MvExpectNear(m_context.GetFacing(), {0.0f, 1.0f, 0.0f});
    }
}

// A slowly turning camera while running (the character keeps the camera's
// direction, preference 21) hands over at most one move every 120 ms; a
// change below one degree is never handed over.
TEST_F(MvUpdateTest, HandOversAreLimitedToOneDegreeAnd120Ms) {
    m_world.prefs.insert(Movement::MV_PREF_KEEP_DIRECTION);
    Down(201);
    Frame();
    ASSERT_EQ(Calls("move").size(), 1u);
    std::vector<uint32_t> sendTimes;
    double yaw = 0.0;
    for (int frame = 0; frame < 60; ++frame) {
        yaw += 0.5;  // 0.5 degree a frame
        SetCameraYawDegrees(yaw);
        Frame(20);
        if (Calls("move").size() > sendTimes.size() + 1)
            sendTimes.push_back(m_world.now);
    }
    ASSERT_GE(sendTimes.size(), 5u);
    for (size_t i = 1; i < sendTimes.size(); ++i)
        EXPECT_GE(sendTimes[i] - sendTimes[i - 1], 120u);
    // Held still within a degree: nothing more is handed over.
    SetCameraYawDegrees(yaw);
    Frame(200);
    const size_t before = Calls("move").size();
    for (int frame = 0; frame < 30; ++frame) {
        SetCameraYawDegrees(yaw + ((frame & 1) ? 0.9 : 0.0));
        Frame(20);
    }
    EXPECT_EQ(Calls("move").size(), before);
}

// A change of the input goes over at once once 120 ms have passed.
TEST_F(MvUpdateTest, AnInputChangeWaitsFor120Ms) {
    Down(201);
    Frame();
    Down(174);
    Frame(50);
    EXPECT_EQ(Calls("move").size(), 1u);
    Frame(80);
    ASSERT_EQ(Calls("move").size(), 2u);
    MvExpectNear(Calls("move")[1].move, {0.8660254f, -0.5f, 0.0f});
}

// Releasing every control stops the character; a start right after a stop,
// in the direction handed over before it, goes over at once.
TEST_F(MvUpdateTest, StopAndRestartAreHandedOver) {
    Down(201);
    Frame();
    Up(201);
    Frame();
    EXPECT_EQ(Calls("stop").size(), 1u);
    MvExpectNear(m_context.GetMoving(), {0.0f, 0.0f, 0.0f});
    Down(201);
    Frame();
    ASSERT_EQ(Calls("move").size(), 2u);
    MvExpectNear(Calls("move")[1].move, {1.0f, 0.0f, 0.0f});
}

// A turn that begins while moving ramps up over a second; a turn in place
// keeps its full rate when the character starts to move.
TEST_F(MvUpdateTest, TurnRampAppliesOnlyToTurnsBegunWhileMoving) {
    Down(201);
    Frame();
    Down(183);
    const struct {
        uint32_t ms;
        float turn;
    } ramp[] = {{100, 0.425f}, {500, 0.425f}, {250, 0.565f}, {250, 0.752f}, {100, 1.0f}};
    for (const auto& step : ramp) {
        Frame(step.ms);
        EXPECT_FLOAT_EQ(m_context.GetTurn(), step.turn);
    }
    Up(201);
    Up(183);
    Frame();
    Down(183);
    Frame();
    EXPECT_FLOAT_EQ(m_context.GetTurn(), 1.0f);
    ASSERT_FALSE(Calls("turn").empty());
    EXPECT_FLOAT_EQ(Calls("turn").back().move.x, 1.0f);
    Down(201);
    Frame();
    EXPECT_FLOAT_EQ(m_context.GetTurn(), 1.0f);
}

// Turning left for a quarter of a second turns the facing by 30 degrees.
TEST_F(MvUpdateTest, TurningRotatesTheFacing) {
    Down(183);
    Frame(250);
    const Vec3 facing = m_context.GetFacing();
    EXPECT_NEAR(std::atan2(facing.y, facing.x), 2.0943952f * 0.25f, 1e-4f);
}

// At the water surface the upward control does nothing; looking down 30
// degrees or more while moving forward dives.
TEST_F(MvUpdateTest, WaterSurface) {
    m_world.character.mode = Movement::MV_MODE_WATER_SURFACE;
    Down(151);
    Frame();
    EXPECT_TRUE(Calls("move").empty());
    Up(151);
    const struct {
        double pitchDegrees;
        bool dives;
    } cases[] = {{20.0, false}, {40.0, true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.pitchDegrees);
        Restart();
        const double p = c.pitchDegrees * 3.14159265358979323846 / 180.0;
        m_world.cameraForward = {static_cast<float>(std::cos(p)), 0.0f, static_cast<float>(std::sin(p))};
        Down(201);
        Frame();
        ASSERT_EQ(Calls("move").size(), 1u);
        EXPECT_EQ(Calls("move")[0].move.z > 0.0f, c.dives);
    }
}

// With preference 40, running straight at the target stops inside the stop
// band, but not when already closer than r + 25.
TEST_F(MvUpdateTest, StopAtRangeOfTheTarget) {
    m_world.prefs.insert(Movement::MV_PREF_STOP_AT_RANGE);
    CMvFakeAgent target;
    target.radius = 10.0f;
    m_world.target = &target;
    const struct {
        float distance;  // r = 20
        bool moves;
    } cases[] = {{100.0f, true}, {60.0f, false}, {46.0f, false}, {44.0f, true}, {30.0f, true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.distance);
        Restart();
        target.position = {c.distance, 0.0f, 0.0f};
        Down(201);
        Frame();
        EXPECT_EQ(!Calls("move").empty(), c.moves);
    }
}

// Following the action-chase target runs towards it; a movement control
// stops following.
TEST_F(MvUpdateTest, FollowRunsTowardsTheChaseTarget) {
    CMvFakeAgent followed;
    followed.position = {0.0f, 300.0f, 0.0f};
    m_world.chase = &followed;
    Frame();
    EXPECT_EQ(m_context.GetFollow(), &followed);
    MvExpectNear(m_context.GetInput(), {0.0f, 1.0f, 0.0f});
    ASSERT_EQ(Calls("move").size(), 1u);
    MvExpectNear(Calls("move")[0].move, {0.0f, 1.0f, 0.0f});
    MvExpectNear(Calls("move")[0].facing, {0.0f, 1.0f, 0.0f});
    Down(174);
    EXPECT_EQ(m_context.GetFollow(), nullptr);
    EXPECT_EQ(Calls("cancel").size(), 1u);
}

// A jump request jumps once.
TEST_F(MvUpdateTest, UpControlJumpsOnce) {
    Down(151);
    Frame();
    Frame();
    EXPECT_EQ(Calls("jump").size(), 1u);
}

}  // namespace

namespace {

// With preference 8 the turn keys turn the camera at twice the facing's
// rate, and a standing character turns to the camera's direction once it
// is more than 7.5 degrees off.
TEST_F(MvUpdateTest, CameraTurnPreference) {
    m_world.prefs.insert(Movement::MV_PREF_CAMERA_TURN);
    Down(183);
    Frame(250);
    EXPECT_NEAR(m_world.yawTurned, 2.0f * 2.0943952f * 0.25f, 1e-4f);
    Up(183);
    Frame();
    const struct {
        double yaw;
        bool faces;
    } cases[] = {{5.0, false}, {10.0, true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.yaw);
        Restart();
        SetCameraYawDegrees(c.yaw);
        Frame();
        EXPECT_EQ(Calls("face").size(), c.faces ? 1u : 0u);
    }
}

}  // namespace

namespace {

// The down-walk control walks on land: the character hears each change.
TEST_F(MvUpdateTest, WalkOnAndOff) {
    Down(201);
    Down(150);
    Frame();
    Up(150);
    Frame();
    EXPECT_EQ(Calls("walk on").size(), 1u);
    EXPECT_EQ(Calls("walk off").size(), 1u);
}

// No evade in the water.
TEST_F(MvUpdateTest, NoEvadeInTheWater) {
    const struct {
        uint32_t mode;
        size_t evades;
    } cases[] = {{0, 1}, {Movement::MV_MODE_UNDER_WATER, 0}, {Movement::MV_MODE_WATER_SURFACE, 0}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.mode);
        Restart();
        m_world.character.mode = c.mode;
        Down(201);
        ASSERT_TRUE(m_context.RequestEvade());
        Frame();
        EXPECT_EQ(Calls("evade").size(), c.evades);
    }
}

}  // namespace
