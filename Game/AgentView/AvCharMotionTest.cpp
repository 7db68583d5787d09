/*
 * Drives CAvCharMotion frame by frame against a fake owner and checks the displayed values after
 * each step. A test sets the owner's fields, calls Ready to take them over without smoothing,
 * changes some of them and calls Advance with a chosen time. No real clock runs: a frame of 0.016
 * s shows a partial turn, while 1.0 s completes any turn because the step is clamped to 1. Timers
 * do not fire by themselves either, so a test calls OnModeTimer where the wait would end.
 */
#include "Game/AgentView/AvCharMotion.h"

#include "Game/AgentView/AvCharMachineStates.h"
#include "Game/AgentView/AvCharTestUtil.h"
#include "Game/AgentView/AvUtil.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace {

// Wide enough for the rounding of the quaternion round trip, from vector to rotation and back.
constexpr float kAvMotionTestEps = 1e-4f;
constexpr float kAvMotionTestFrame = 0.016f;

void AvMotionTestExpectNear(const Vec3& actual, const Vec3& expected) {
    EXPECT_NEAR(actual.x, expected.x, kAvMotionTestEps);
    EXPECT_NEAR(actual.y, expected.y, kAvMotionTestEps);
    EXPECT_NEAR(actual.z, expected.z, kAvMotionTestEps);
}

// Answers from its fields and records timer calls and turn codes in order. Assigning a fresh
// object over it restores the defaults while its address, which the motion holds, stays valid.
class CAvMotionTestOwner final : public AgentView::IAvCharMotionOwner {
public:
    uint32_t GetAgentMode() const override { return mode; }
    uint32_t GetAgentMedium() const override { return medium; }
    Vec3 GetAgentPosition() const override { return position; }
    Vec3 GetAgentFacing() const override { return facing; }
    Vec3 GetAgentVelocity() const override { return velocity; }
    float GetAgentRadius() const override { return 15.0f; }
    bool IsPlayer() const override { return player; }
    bool Is3dMovement() const override { return threeD; }
    bool GetDefinitionOffset(Vec3* out) const override {
        *out = offset;
        return hasOffset;
    }
    // Fills both outputs even when it answers false, so the tests would notice a motion that used
    // them without checking the answer.
    bool GetMovementDrive(Vec3* outFacing, Vec3* outMovement) const override {
        *outFacing = driveFacing;
        *outMovement = driveMovement;
        return driven;
    }
    // One flag serves all timer ids, and it stays set until CancelTimer, even after a test has
    // called OnModeTimer.
    void StartTimer(uint32_t id, uint32_t delayMs) override {
        started.push_back({id, delayMs});
        pending = true;
    }
    void CancelTimer(uint32_t id) override {
        cancelled.push_back(id);
        pending = false;
    }
    bool IsTimerPending(uint32_t) const override { return pending; }
    void SetTurnTransition(uint32_t code) override { turns.push_back(code); }

    uint32_t mode = AvChar::MOVE_MODE_GROUND_STANDING;
    uint32_t medium = AvChar::MEDIUM_GROUND;
    Vec3 position = {0.0f, 0.0f, 0.0f};
    Vec3 facing = {1.0f, 0.0f, 0.0f};
    Vec3 velocity = {0.0f, 0.0f, 0.0f};
    bool player = false;
    bool threeD = false;
    bool hasOffset = false;
    Vec3 offset = {0.0f, 0.0f, 0.0f};
    bool driven = false;
    Vec3 driveFacing = {1.0f, 0.0f, 0.0f};
    Vec3 driveMovement = {0.0f, 0.0f, 0.0f};
    bool pending = false;
    std::vector<std::pair<uint32_t, uint32_t>> started;
    std::vector<uint32_t> cancelled;
    std::vector<uint32_t> turns;
};

class AvCharMotionTest : public ::testing::Test {
protected:
    // Init resets the motion completely, so a test may call this again to start a second scenario.
    void Ready() {
        m_motion.Init(&m_owner);
        m_motion.OnModelReady();
    }
    // Declared before the motion, which points to it, and so destroyed after it.
    CAvMotionTestOwner m_owner;
    AgentView::CAvCharMotion m_motion;
};

TEST_F(AvCharMotionTest, StartValuesAndModelReady) {
    m_motion.Init(&m_owner);
    // Init alone does not read the agent: the mode is still the start value, although the owner
    // already reports standing.
    EXPECT_EQ(m_motion.GetMovementMode(), AvChar::MOVE_MODE_NONE);
    AvMotionTestExpectNear(m_motion.GetFacingVector(), {1.0f, 0.0f, 0.0f});
    m_owner.position = {5.0f, 6.0f, 7.0f};
    // Neither horizontal nor of unit length, so a correct result needs both the flattening and the
    // normalising.
    m_owner.facing = {0.0f, 2.0f, 0.5f};
    m_owner.mode = AvChar::MOVE_MODE_GROUND_MOVING;
    m_owner.velocity = {0.0f, 0.0f, -3.0f};
    m_motion.OnModelReady();
    AvMotionTestExpectNear(m_motion.GetDisplayedPosition(), m_owner.position);
    AvMotionTestExpectNear(m_motion.GetLastGroundPosition(), m_owner.position);
    // Flattened: the horizontal part normalised; a vertical velocity is kept.
    AvMotionTestExpectNear(m_motion.GetFacingVector(), {0.0f, 1.0f, 0.0f});
    AvMotionTestExpectNear(m_motion.GetMovementVector(), {0.0f, 0.0f, -1.0f});
    EXPECT_EQ(m_motion.GetMovementMode(), AvChar::MOVE_MODE_GROUND_MOVING);
    // The rotation and the forward vector are stored separately and must describe the same
    // direction.
    AvMotionTestExpectNear(AvUtil::ForwardFromRotation(m_motion.GetFacingRotation()), {0.0f, 1.0f, 0.0f});
}

// A monster that stops keeps its moving mode for 40 ms; a player's mode
// changes on the same frame.
TEST_F(AvCharMotionTest, StandingModeDebounce) {
    // Set before Ready, so the moving mode is taken over at once and the stop below is the first
    // change.
    m_owner.mode = AvChar::MOVE_MODE_GROUND_MOVING;
    Ready();
    m_owner.mode = AvChar::MOVE_MODE_GROUND_STANDING;
    m_motion.Advance(kAvMotionTestFrame);
    EXPECT_EQ(m_motion.GetMovementMode(), AvChar::MOVE_MODE_GROUND_MOVING);
    ASSERT_EQ(m_owner.started.size(), 1u);
    EXPECT_EQ(m_owner.started[0], (std::pair<uint32_t, uint32_t>{AvChar::TIMER_MOVE_MODE, 40u}));
    // The agent still stands and the timer is pending, so no second timer may start.
    m_motion.Advance(kAvMotionTestFrame);
    EXPECT_EQ(m_owner.started.size(), 1u);
    // A timer with another id must not end the wait.
    m_motion.OnModeTimer(AvChar::TIMER_FIDGET);
    EXPECT_EQ(m_motion.GetMovementMode(), AvChar::MOVE_MODE_GROUND_MOVING);
    // Plays the end of the 40 ms; the agent's current mode is taken over now.
    m_motion.OnModeTimer(AvChar::TIMER_MOVE_MODE);
    EXPECT_EQ(m_motion.GetMovementMode(), AvChar::MOVE_MODE_GROUND_STANDING);
    // Standing to standing needs no wait; moving again cancels the timer.
    m_owner.mode = AvChar::MOVE_MODE_SURFACE_STANDING;
    m_motion.Advance(kAvMotionTestFrame);
    EXPECT_EQ(m_motion.GetMovementMode(), AvChar::MOVE_MODE_SURFACE_STANDING);
    m_owner.mode = AvChar::MOVE_MODE_SURFACE_SWIMMING;
    m_motion.Advance(kAvMotionTestFrame);
    EXPECT_EQ(m_motion.GetMovementMode(), AvChar::MOVE_MODE_SURFACE_SWIMMING);
    // Only the change to swimming can have cancelled: the earlier frames all had a standing agent,
    // and those never reach CancelTimer.
    EXPECT_FALSE(m_owner.cancelled.empty());

    // The same stop again for a player, which must change mode without touching the timer.
    m_owner = CAvMotionTestOwner();
    m_owner.player = true;
    m_owner.mode = AvChar::MOVE_MODE_GROUND_MOVING;
    Ready();
    m_owner.mode = AvChar::MOVE_MODE_GROUND_STANDING;
    m_motion.Advance(kAvMotionTestFrame);
    EXPECT_EQ(m_motion.GetMovementMode(), AvChar::MOVE_MODE_GROUND_STANDING);
    EXPECT_TRUE(m_owner.started.empty());
}

TEST_F(AvCharMotionTest, SuddenTurns) {
    struct Case {
        uint32_t direction;
        std::vector<uint32_t> turns;
    };
    // Only the codes 2, 4 and 6 are passed on; 1 and 7 stand for the smaller turns to either side,
    // which must stay silent.
    const Case cases[] = {
        {0, {}}, {1, {}}, {2, {2}}, {4, {4}}, {6, {6}}, {7, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.direction);
        m_owner = CAvMotionTestOwner();
        Ready();
        m_owner.facing = AvCharTestDirection(c.direction);
        // A single frame, since a further one would classify the angle that is left after the
        // first step.
        m_motion.Advance(kAvMotionTestFrame);
        EXPECT_EQ(m_owner.turns, c.turns);
    }
}

TEST_F(AvCharMotionTest, FacingTurnsSmoothlyAndSnapsWhenClose) {
    Ready();
    m_owner.facing = {0.0f, 1.0f, 0.0f};
    // The step is 0.016 x 15 = 0.24 of 90 degrees, or 21.6 degrees, so y is about 0.37 and x about
    // 0.93: between the two directions and still of unit length.
    m_motion.Advance(kAvMotionTestFrame);
    const Vec3 partway = m_motion.GetFacingVector();
    EXPECT_GT(partway.y, 0.1f);
    EXPECT_GT(partway.x, 0.1f);
    EXPECT_NEAR(MathLength(partway), 1.0f, kAvMotionTestEps);
    m_motion.Advance(1.0f);
    AvMotionTestExpectNear(m_motion.GetFacingVector(), {0.0f, 1.0f, 0.0f});

    const Quat target = AvUtil::RotationFromForward({0.0f, 1.0f, 0.0f});
    // About 0.0002 radians, or 0.011 degrees, from the target and so under the snap limit. Without
    // the snap, 0.001 s would cover only 1.5 percent of the gap and the exact comparison would
    // fail.
    const Quat close = AvUtil::RotationFromForward({0.0002f, 1.0f, 0.0f});
    EXPECT_EQ(AgentView::CAvCharMotion::RotationStep(close, target, 0.001f), target);
    const Quat far = AvUtil::RotationFromForward({1.0f, 0.0f, 0.0f});
    EXPECT_NE(AgentView::CAvCharMotion::RotationStep(far, target, 0.001f), target);
    // One second would give a step of 15; the result must equal a step of 1.
    EXPECT_EQ(AgentView::CAvCharMotion::RotationStep(far, target, 1.0f), MathQuatSlerp(far, target, 1.0f));
}

// A character standing still has zero movement and the identity movement
// rotation whatever its facing; moving again jumps to the new direction.
TEST_F(AvCharMotionTest, MovementVectorAndScaledMovement) {
    m_owner.facing = {0.0f, -1.0f, 0.0f};
    // The velocity is not zero, yet the owner's default standing mode must keep the movement at
    // zero.
    m_owner.velocity = {30.0f, 0.0f, 0.0f};
    Ready();
    m_motion.Advance(kAvMotionTestFrame);
    AvMotionTestExpectNear(m_motion.GetMovementVector(), {0.0f, 0.0f, 0.0f});
    EXPECT_EQ(m_motion.GetMovementRotation(), MATH_QUAT_IDENTITY);

    m_owner.mode = AvChar::MOVE_MODE_GROUND_MOVING;
    // One short frame reaches the full direction, where a smoothed turn would cover only 0.24 of
    // the way.
    m_motion.Advance(kAvMotionTestFrame);
    AvMotionTestExpectNear(m_motion.GetMovementVector(), {1.0f, 0.0f, 0.0f});
    // The unit direction times the agent's speed of 30.
    AvMotionTestExpectNear(m_motion.GetScaledMovement(), {30.0f, 0.0f, 0.0f});
    // The mode still says moving; the missing speed alone must stop the movement.
    m_owner.velocity = {0.0f, 0.0f, 0.0f};
    m_motion.Advance(kAvMotionTestFrame);
    EXPECT_EQ(m_motion.GetMovementRotation(), MATH_QUAT_IDENTITY);
}

// Three-dimensional movement keeps the vertical part while swimming; the
// movement context's directions win over the agent's.
TEST_F(AvCharMotionTest, ThreeDimensionalAndDrivenDirections) {
    // Already of unit length, so the expected movement is this same vector after the velocity of
    // 50 is normalised.
    const Vec3 diving = {0.6f, 0.0f, 0.8f};
    m_owner.mode = AvChar::MOVE_MODE_UNDERWATER_SWIMMING;
    m_owner.medium = AvChar::MEDIUM_WATER;
    m_owner.threeD = true;
    m_owner.velocity = diving * 50.0f;
    Ready();
    AvMotionTestExpectNear(m_motion.GetMovementVector(), diving);
    // The same dive is now flattened: {0.6, 0, 0.8} loses its z and is normalised to {1, 0, 0}.
    m_owner.threeD = false;
    m_motion.Advance(1.0f);
    AvMotionTestExpectNear(m_motion.GetMovementVector(), {1.0f, 0.0f, 0.0f});

    // Facing and movement point opposite ways, and neither matches the agent's own values, so
    // mixing up the two or falling back to the agent would show.
    m_owner.driven = true;
    m_owner.driveFacing = {0.0f, 1.0f, 0.0f};
    m_owner.driveMovement = {0.0f, -1.0f, 0.0f};
    m_motion.Advance(1.0f);
    AvMotionTestExpectNear(m_motion.GetFacingVector(), {0.0f, 1.0f, 0.0f});
    AvMotionTestExpectNear(m_motion.GetMovementVector(), {0.0f, -1.0f, 0.0f});
}

// After a blend start the displayed position reaches the agent's position
// 0.5 seconds later; without one it equals the target every frame.
TEST_F(AvCharMotionTest, PositionBlend) {
    Ready();
    m_owner.position = {100.0f, 0.0f, 0.0f};
    m_motion.Advance(kAvMotionTestFrame);
    AvMotionTestExpectNear(m_motion.GetDisplayedPosition(), m_owner.position);

    m_motion.StartPositionBlend();
    // The gap is 100 units. After 0.25 s half of it is kept, giving 150; with 0.125 s left a
    // quarter of the remaining 50 is kept, giving 187.5; then the time is used up and the target
    // is taken exactly.
    m_owner.position = {200.0f, 0.0f, 0.0f};
    m_motion.Advance(0.25f);
    AvMotionTestExpectNear(m_motion.GetDisplayedPosition(), {150.0f, 0.0f, 0.0f});
    m_motion.Advance(0.125f);
    AvMotionTestExpectNear(m_motion.GetDisplayedPosition(), {187.5f, 0.0f, 0.0f});
    m_motion.Advance(0.125f);
    AvMotionTestExpectNear(m_motion.GetDisplayedPosition(), m_owner.position);
    // Exact, because the end of the blend stores zero instead of keeping the remainder of the
    // subtraction.
    EXPECT_EQ(m_motion.GetPositionBlendTime(), 0.0f);
}

TEST_F(AvCharMotionTest, OffsetTurnsWithTheFacingAndGroundIsKept) {
    m_owner.hasOffset = true;
    m_owner.offset = {0.0f, 10.0f, 0.0f};
    m_owner.facing = AvCharTestDirection(0);
    Ready();
    m_motion.Advance(kAvMotionTestFrame);
    const Vec3 ahead = m_motion.GetDisplayedPosition();
    // Turning the offset must not change its length; the half turn below checks its direction.
    EXPECT_NEAR(MathLength(ahead), 10.0f, kAvMotionTestEps);
    m_owner.facing = AvCharTestDirection(4);
    // Long enough to finish the half turn in one step. The offset is horizontal, so it must end up
    // exactly reversed.
    m_motion.Advance(1.0f);
    AvMotionTestExpectNear(m_motion.GetDisplayedPosition(), -ahead);

    m_owner.position = {1.0f, 2.0f, 3.0f};
    // In the air the agent's new position must not be stored, so the last ground position stays at
    // the origin where Ready took it.
    m_owner.medium = AvChar::MEDIUM_AIR;
    m_motion.Advance(kAvMotionTestFrame);
    AvMotionTestExpectNear(m_motion.GetLastGroundPosition(), {0.0f, 0.0f, 0.0f});
    m_owner.medium = AvChar::MEDIUM_GROUND;
    m_motion.Advance(kAvMotionTestFrame);
    AvMotionTestExpectNear(m_motion.GetLastGroundPosition(), m_owner.position);
}

TEST_F(AvCharMotionTest, ShadowPlace) {
    Ready();
    AgentView::AvCharShadowPlace place = {};
    // Before registration there is no place to draw at.
    EXPECT_FALSE(m_motion.GetShadowPlace(&place));
    m_motion.ShadowCasterInit();
    // Moved after registering: the place is read from the agent at each call, not stored.
    m_owner.position = {4.0f, 5.0f, 6.0f};
    m_motion.ShadowCasterAdvance(kAvMotionTestFrame);
    ASSERT_TRUE(m_motion.GetShadowPlace(&place));
    AvMotionTestExpectNear(place.position, m_owner.position);
    // Twice the fake owner's fixed radius of 15.
    EXPECT_FLOAT_EQ(place.scale, 30.0f);
    // Also takes the motion out of the shadow manager before the fixture destroys it.
    m_motion.ShadowCasterRelease();
    EXPECT_FALSE(m_motion.GetShadowPlace(&place));
}

}  // namespace
