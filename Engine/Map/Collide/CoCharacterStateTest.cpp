// The character states on their own: transitions, counters, jump heights,
// swimming, arrival at a move-to target and the sideways and backward caps.

#include "Engine/Map/Collide/CoCharacter.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace MapCollide;

namespace {

// Drives the states through a bare context, with no collider, proxy or scene: each test builds an
// input by hand, updates once or more and reads the state, counters and output. The manager lives
// as long as the test, while contexts are replaced.
class CoCharStateTest : public ::testing::Test {
protected:
    CoCharStateTest() : m_manager(CollideCreateCharacterStateManager()) {}
    ~CoCharStateTest() override {
        // The context was made with the manager, so it goes first.
        PhysRelease(m_context);
        m_manager->Release();
    }

    // Replaces the context, so counters and entry marks start afresh. A reference from an earlier
    // call is no longer valid afterwards.
    CharacterContext& Context(EPhysCharacterStateType initial) {
        PhysRelease(m_context);
        m_context = new CharacterContext(m_manager, nullptr, initial);
        return *m_context;
    }

    // A character facing along x with full forward input, which is -1. Velocity and step time stay
    // at their defaults, and the tests count on a step of 0.04 s and a start from rest.
    static CharacterInput Input(float z, EPhysSupportedState support = PHYS_SUPPORT_SUPPORTED) {
        CharacterInput input;
        input.position = {10, 10, z};
        input.surfaceInfo.supportedState = support;
        input.characterGravity = {0, 0, CHARACTER_DEFAULT_GRAVITY};
        input.forward = {1, 0, 0};
        input.inputUD = -1.0f;
        return input;
    }

    CPhysCharacterStateManager* m_manager;
    CharacterContext* m_context = nullptr;
};

TEST_F(CoCharStateTest, TransitionsFollowDepthSupportAndJump) {
    struct Case {
        EPhysCharacterStateType from;
        float z;
        float forwardZ;
        EPhysSupportedState support;
        uint32_t flags;
        EPhysCharacterStateType to;
    } cases[] = {
        {CHARACTER_STATE_ON_GROUND, 0.0f, 0, PHYS_SUPPORT_SUPPORTED, 0, CHARACTER_STATE_ON_GROUND},
        {CHARACTER_STATE_ON_GROUND, 0.0f, 0, PHYS_SUPPORT_SUPPORTED, CHARACTER_FLAG_JUMP, CHARACTER_STATE_JUMPING},
        {CHARACTER_STATE_ON_GROUND, -1.3f, 0, PHYS_SUPPORT_SUPPORTED, 0, CHARACTER_STATE_SWIMMING_SURFACE},
        {CHARACTER_STATE_ON_GROUND, -2.0f, 0, PHYS_SUPPORT_SUPPORTED, 0, CHARACTER_STATE_SWIMMING_DEEP},
        {CHARACTER_STATE_ON_GROUND, -2.0f, 0, PHYS_SUPPORT_SUPPORTED, CHARACTER_FLAG_SWIMMING_DISABLED,
         CHARACTER_STATE_ON_GROUND},
        {CHARACTER_STATE_IN_AIR, 0.0f, 0, PHYS_SUPPORT_UNSUPPORTED, 0, CHARACTER_STATE_IN_AIR},
        {CHARACTER_STATE_IN_AIR, 0.0f, 0, PHYS_SUPPORT_SLIDING, 0, CHARACTER_STATE_ON_GROUND},
        {CHARACTER_STATE_IN_AIR, 0.0f, 0, PHYS_SUPPORT_UNSUPPORTED, CHARACTER_FLAG_JUMP, CHARACTER_STATE_JUMPING},
        {CHARACTER_STATE_JUMPING, 0.0f, 0, PHYS_SUPPORT_SUPPORTED, 0, CHARACTER_STATE_IN_AIR},
        {CHARACTER_STATE_JUMPING, -2.0f, 0, PHYS_SUPPORT_SUPPORTED, 0, CHARACTER_STATE_SWIMMING_DEEP},
        {CHARACTER_STATE_SWIMMING_DEEP, -1.4f, -0.5f, PHYS_SUPPORT_UNSUPPORTED, 0, CHARACTER_STATE_SWIMMING_DEEP},
        {CHARACTER_STATE_SWIMMING_DEEP, -1.4f, 0.0f, PHYS_SUPPORT_UNSUPPORTED, 0, CHARACTER_STATE_SWIMMING_SURFACE},
        {CHARACTER_STATE_SWIMMING_DEEP, -3.0f, 0, PHYS_SUPPORT_UNSUPPORTED, CHARACTER_FLAG_JUMP,
         CHARACTER_STATE_JUMPING},
        {CHARACTER_STATE_SWIMMING_DEEP, -3.0f, 0, PHYS_SUPPORT_UNSUPPORTED, CHARACTER_FLAG_SWIMMING_DISABLED,
         CHARACTER_STATE_IN_AIR},
        {CHARACTER_STATE_SWIMMING_DEEP, -1.0f, 0, PHYS_SUPPORT_SUPPORTED, 0, CHARACTER_STATE_ON_GROUND},
        {CHARACTER_STATE_SWIMMING_SURFACE, -1.5f, 0, PHYS_SUPPORT_UNSUPPORTED, 0, CHARACTER_STATE_SWIMMING_DEEP},
        {CHARACTER_STATE_SWIMMING_SURFACE, -1.3f, 0, PHYS_SUPPORT_UNSUPPORTED, CHARACTER_FLAG_JUMP,
         CHARACTER_STATE_JUMPING},
        {CHARACTER_STATE_SWIMMING_SURFACE, -1.0f, 0, PHYS_SUPPORT_UNSUPPORTED, 0, CHARACTER_STATE_IN_AIR},
    };
    for (const Case& c : cases) {
        // A new context for each row, or the unsupported count of one would leak into the next.
        CharacterContext& context = Context(c.from);
        CharacterInput input = Input(c.z, c.support);
        // Only the sign of z matters to the transitions; normalizing keeps forward a unit vector,
        // as swimming needs.
        input.forward = MathNormalizeCopy(Vec3{1, 0, c.forwardZ}, 1e-6f);
        input.flags = c.flags;
        CharacterOutput output;
        context.Update(input, output);
        EXPECT_EQ(context.GetState(), c.to) << int(c.from) << " at z " << c.z << " flags " << c.flags;
    }
}

TEST_F(CoCharStateTest, SupportIsLostAfterFourUnsupportedSteps) {
    CharacterContext& context = Context(CHARACTER_STATE_ON_GROUND);
    // Height 5 is far above the water, so only support can change the state. The input is not fed
    // back from the output, which is why each step gives the same -4.875 instead of a growing
    // fall.
    const CharacterInput input = Input(5.0f, PHYS_SUPPORT_UNSUPPORTED);
    for (int step = 1; step <= 4; ++step) {
        CharacterOutput output;
        context.Update(input, output);
        ASSERT_EQ(context.GetState(), CHARACTER_STATE_ON_GROUND) << step;
        // The count reaches 4 on the fourth step while the state is still the ground, since Change
        // saw only 3 before this Update.
        EXPECT_EQ(context.m_unsupportedCount, step);
        // On the ground the fall is three times gravity per step.
        EXPECT_NEAR(output.velocity.z, 3.0f * CHARACTER_DEFAULT_GRAVITY * 0.04f, 1e-4f);
    }
    CharacterOutput output;
    // Now Change finds a count of 4 and leaves the ground.
    context.Update(input, output);
    EXPECT_EQ(context.GetState(), CHARACTER_STATE_IN_AIR);
}

// Sliding, sliding, unsupported, supported: each change of support clears the other counter. The
// runs stay below 4, so the ground state does the counting throughout.
TEST_F(CoCharStateTest, CountersFollowTheSupport) {
    CharacterContext& context = Context(CHARACTER_STATE_ON_GROUND);
    const EPhysSupportedState sequence[] = {PHYS_SUPPORT_SLIDING, PHYS_SUPPORT_SLIDING, PHYS_SUPPORT_UNSUPPORTED,
                                            PHYS_SUPPORT_SUPPORTED};
    const uint8_t sliding[] = {1, 2, 0, 0};
    const uint8_t unsupported[] = {0, 0, 1, 0};
    for (int i = 0; i < 4; ++i) {
        CharacterOutput output;
        context.Update(Input(0.0f, sequence[i]), output);
        EXPECT_EQ(context.m_slidingCount, sliding[i]) << i;
        EXPECT_EQ(context.m_unsupportedCount, unsupported[i]) << i;
    }
}

// Covers the plain height, timed jumps and the extra height for depth. Half the duration gives a
// quarter of the height, as it grows with the square of the time. At -2.25 the foot is 1 below the
// swimming limit, which adds 1 unless swimming is disabled.
TEST_F(CoCharStateTest, JumpTakeOffSpeedFollowsHeightAndDepth) {
    struct Case {
        uint32_t flags;
        uint32_t durationMs;
        float z;
        float height;
    } cases[] = {
        {0, 0, 0.0f, 1.75f},
        {CHARACTER_FLAG_JUMP_TIMED, 1000, 0.0f, 5.078125f},
        {CHARACTER_FLAG_JUMP_TIMED, 500, 0.0f, 5.078125f / 4.0f},
        {0, 0, -2.25f, 2.75f},
        {CHARACTER_FLAG_SWIMMING_DISABLED, 0, -2.25f, 1.75f},
    };
    for (const Case& c : cases) {
        CharacterContext& context = Context(CHARACTER_STATE_ON_GROUND);
        CharacterInput input = Input(c.z);
        // The product adds the flag only to rows at z 0. The rows at -2.25 must set it themselves,
        // because it decides whether depth counts.
        input.flags = c.flags | CHARACTER_FLAG_JUMP | CHARACTER_FLAG_SWIMMING_DISABLED * (c.z == 0.0f);
        input.jumpDurationMs = c.durationMs;
        CharacterOutput output;
        // Entering the state directly runs its Update through Enter, so the output holds the push
        // before a Change can move on to the air. Starting from rest, its z is the whole take-off
        // speed.
        context.SetState(CHARACTER_STATE_JUMPING, input, output);
        const float takeOff = std::sqrt(c.height * 81.25f);
        EXPECT_NEAR(output.velocity.z, takeOff, 1e-3f) << c.height;
        // The jump's peak under the default gravity is the height.
        EXPECT_NEAR(takeOff * takeOff / (2.0f * -CHARACTER_DEFAULT_GRAVITY), c.height, 1e-4f);
    }
    // A one second jump rises for half a second, and 40.625 * 0.5 is 20.3125.
    EXPECT_NEAR(std::sqrt(5.078125f * 81.25f), 20.3125f, 1e-3f);
}

// One case for each outcome of a step of 7.625 * 0.04 = 0.305: within the tolerance, within reach
// of the step, and too far for either.
TEST_F(CoCharStateTest, MoveToReachesOrArrivesOnTheTarget) {
    struct Case {
        float distance;
        uint32_t outputFlags;
    } cases[] = {{0.01f, CHARACTER_OUTPUT_TARGET_REACHED}, {0.05f, CHARACTER_OUTPUT_ARRIVING}, {2.0f, 0}};
    for (const Case& c : cases) {
        CharacterContext& context = Context(CHARACTER_STATE_ON_GROUND);
        CharacterInput input = Input(0.0f);
        input.flags = CHARACTER_FLAG_MOVING_TO_TARGET | CHARACTER_FLAG_NO_ACCELERATION_LIMIT;
        // The target lies along x at the same height, so the distance is exactly the one in the
        // row.
        input.targetPosition = input.position + Vec3{c.distance, 0, 0};
        CharacterOutput output;
        context.Update(input, output);
        // Compares all flags, so arriving and reached must not be reported together here.
        EXPECT_EQ(output.flags, c.outputFlags) << c.distance;
        if (c.outputFlags == CHARACTER_OUTPUT_ARRIVING) {
            // The shortened velocity covers exactly the distance left: 1.25 * 0.04 = 0.05.
            EXPECT_NEAR(output.velocity.x * 0.04f, c.distance, 1e-5f);
        } else if (c.outputFlags == 0) {
            // A target 2 away does not slow the walker down.
            EXPECT_NEAR(output.velocity.x, CHARACTER_DEFAULT_MOVE_SPEED, 1e-4f);
        }
    }
}

// The caps need both the flag and the relation: moving backward without the flag keeps 7.625, and
// so does moving forward with it.
TEST_F(CoCharStateTest, SidewaysAndBackwardSpeedsAreCapped) {
    struct Case {
        uint32_t flags;
        int32_t relation;
        float speed;
    } cases[] = {
        {0, CHARACTER_MOVE_BACKWARD, 7.625f},
        {CHARACTER_FLAG_LIMIT_SIDE_BACK, CHARACTER_MOVE_FORWARD, 7.625f},
        {CHARACTER_FLAG_LIMIT_SIDE_BACK, CHARACTER_MOVE_SIDEWAYS, 5.625f},
        {CHARACTER_FLAG_LIMIT_SIDE_BACK, CHARACTER_MOVE_BACKWARD, 3.28125f},
    };
    for (const Case& c : cases) {
        CharacterContext& context = Context(CHARACTER_STATE_ON_GROUND);
        CharacterInput input = Input(0.0f);
        input.flags = c.flags;
        // The relation alone selects the cap. The input still points forward in each row, as the
        // speed does not look at it.
        input.moveRelation = c.relation;
        CharacterOutput output;
        context.Update(input, output);
        // Reads the wanted speed and not the velocity, so the acceleration limit has no influence.
        EXPECT_FLOAT_EQ(output.speed, c.speed) << c.relation;
    }
}

// Facing straight up also takes the path where up and forward give no side axis.
TEST_F(CoCharStateTest, SwimmingCannotRiseThroughTheSurfaceInOneStep) {
    CharacterContext& context = Context(CHARACTER_STATE_SWIMMING_SURFACE);
    CharacterInput input = Input(-1.4f, PHYS_SUPPORT_UNSUPPORTED);
    input.forward = MathNormalizeCopy(Vec3{0, 0, 1}, 1e-6f);
    // Fast enough to matter: even after the gain pulls 30 towards 7.625, about 9.86 is left, which
    // would lift the foot to about -1.0 and out of the water.
    input.velocity = {0, 0, 30};
    input.flags = CHARACTER_FLAG_NO_ACCELERATION_LIMIT;
    CharacterOutput output;
    context.Update(input, output);
    // The limit allows 2.45, so the foot ends near -1.302; the small margin is for rounding.
    EXPECT_LE(input.position.z + output.velocity.z * 0.04f, -1.3f + 1e-4f);
}

// The numbers are spelled out because callers of the collider see them. The last two rows are kit
// states this collider does not register, and both must give 5.
TEST(CoCharStateModeTest, MovementModesByState) {
    const struct {
        EPhysCharacterStateType state;
        uint32_t mode;
    } cases[] = {{CHARACTER_STATE_ON_GROUND, 0}, {CHARACTER_STATE_IN_AIR, 1},
                 {CHARACTER_STATE_JUMPING, 2},   {CHARACTER_STATE_SWIMMING_DEEP, 3},
                 {CHARACTER_STATE_SWIMMING_SURFACE, 4}, {PHYS_CHARACTER_CLIMBING, 5},
                 {PHYS_CHARACTER_FLYING, 5}};
    for (const auto& c : cases)
        EXPECT_EQ(CollideCharacterMovementMode(c.state), c.mode) << int(c.state);
}

}  // namespace
