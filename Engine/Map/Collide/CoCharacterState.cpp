// The five movement states of the character collider: each picks the next
// state from the step's input and turns the wanted movement into the
// proxy's velocity for the step.

#include "Engine/Map/Collide/CoCharacter.h"

#include <algorithm>
#include <cmath>

namespace MapCollide {

namespace {

// The largest finite float. As a velocity change per step it is never reached, so the whole wanted
// change is allowed at once.
constexpr float kCoCharStateNoLimit = 3.40282e38f;
// The side and back speeds are caps in kit units per second; a slower move speed stays as it is.
constexpr float kCoCharStateSideSpeed = 5.625f;
constexpr float kCoCharStateBackSpeed = 3.28125f;
constexpr float kCoCharStateJumpHeight = 1.75f;

// The kit hands the states its base types. These casts are unchecked, so a context that uses these
// states must be updated with a CharacterInput and a CharacterOutput.
const CharacterInput& CoCharStateIn(const PhysCharacterInput& input) {
    return static_cast<const CharacterInput&>(input);
}
CharacterOutput& CoCharStateOut(PhysCharacterOutput& output) {
    return static_cast<CharacterOutput&>(output);
}
CharacterContext& CoCharStateContext(CPhysCharacterContext& context) {
    return static_cast<CharacterContext&>(context);
}

// Height alone decides, with the water level at z 0, and the limit itself counts as water. With
// swimming disabled no depth counts, so the walking states go on below the surface.
bool CoCharStateInWater(const CharacterInput& input) {
    return !(input.flags & CHARACTER_FLAG_SWIMMING_DISABLED) && input.position.z <= CHARACTER_WATER_DEPTH;
}
// Used on entry from a state outside the water, where facing plays no part: a foot at -1.3 starts
// at the surface, one at -2 starts deep.
EPhysCharacterStateType CoCharStateSwimState(const CharacterInput& input) {
    return input.position.z >= CHARACTER_SURFACE_DEPTH ? CHARACTER_STATE_SWIMMING_SURFACE
                                                       : CHARACTER_STATE_SWIMMING_DEEP;
}
bool CoCharStateUnsupported(const CharacterInput& input) {
    return input.surfaceInfo.supportedState == PHYS_SUPPORT_UNSUPPORTED;
}
bool CoCharStateMovingToTarget(const CharacterInput& input) {
    return (input.flags & CHARACTER_FLAG_MOVING_TO_TARGET) != 0;
}

// The speed wanted this step.
float CoCharStateSpeed(const CharacterInput& input) {
    // Keeping the speed comes before the caps: the present horizontal speed is used even when
    // moving sideways or backward.
    if (input.flags & CHARACTER_FLAG_KEEP_SPEED)
        return std::sqrt(input.velocity.x * input.velocity.x + input.velocity.y * input.velocity.y);
    if (!(input.flags & CHARACTER_FLAG_LIMIT_SIDE_BACK))
        return input.moveSpeed;
    // With the default 7.625, sideways gives 5.625 and backward 3.28125; a move speed of 2 stays 2
    // in both.
    if (input.moveRelation == CHARACTER_MOVE_SIDEWAYS)
        return std::min(input.moveSpeed, kCoCharStateSideSpeed);
    if (input.moveRelation == CHARACTER_MOVE_BACKWARD)
        return std::min(input.moveSpeed, kCoCharStateBackSpeed);
    return input.moveSpeed;
}

// Stops at 255 instead of wrapping to 0, so a long fall or slide cannot drop back under the
// thresholds of 4.
uint8_t CoCharStateBump(uint8_t count) {
    return count == 255 ? count : uint8_t(count + 1);
}

// Counts steps in a row, so each kind of support clears the other counter. One sliding step in the
// middle of a fall starts the unsupported count again.
void CoCharStateCount(CharacterContext& context, EPhysSupportedState state) {
    if (state == PHYS_SUPPORT_SLIDING) {
        context.m_slidingCount = CoCharStateBump(context.m_slidingCount);
        context.m_unsupportedCount = 0;
    } else if (state == PHYS_SUPPORT_SUPPORTED) {
        context.m_slidingCount = 0;
        context.m_unsupportedCount = 0;
    } else {
        context.m_unsupportedCount = CoCharStateBump(context.m_unsupportedCount);
        context.m_slidingCount = 0;
    }
}

// What the five states share. Change picks the next state and Update writes the velocity; a switch
// runs Enter, so the new state fills the output within the same step. The states hold no data of a
// single character, since counters and entry marks live in the context, and one set can therefore
// serve many characters.
class CCharStateBase : public CPhysCharacterState {
public:
    void Enter(CPhysCharacterContext& context, EPhysCharacterStateType previous, const PhysCharacterInput& input,
               PhysCharacterOutput& output) override {
        CharacterContext& own = CoCharStateContext(context);
        // Bit 0 is set only while this first Update runs. Together with the previous state it lets
        // Update treat the moment of entry differently, as the swimming states do after a fall.
        own.m_entering |= 1;
        own.m_previousState = uint8_t(previous);
        Update(context, input, output);
        own.m_entering &= uint8_t(~1u);
    }

protected:
    // Water first, for every state but the swimming ones.
    static bool EnterWater(CPhysCharacterContext& context, const CharacterInput& input, PhysCharacterOutput& output) {
        if (!CoCharStateInWater(input))
            return false;
        context.SetState(CoCharStateSwimState(input), input, output);
        return true;
    }
    // Callers test water first, so a jump ordered on the step that enters water gives way to
    // swimming.
    static bool StartJump(CPhysCharacterContext& context, const CharacterInput& input, PhysCharacterOutput& output) {
        if (!(input.flags & CHARACTER_FLAG_JUMP))
            return false;
        context.SetState(CHARACTER_STATE_JUMPING, input, output);
        return true;
    }
};

// On ground and in air share one velocity rule.
class CCharStateWalk : public CCharStateBase {
protected:
    // gain is the share of the missing velocity made up in a step, and acceleration limits that
    // change per second.
    static void Walk(const CharacterInput& input, CharacterOutput& output, bool inAir, float gain,
                     float acceleration);
};

void CCharStateWalk::Walk(const CharacterInput& input, CharacterOutput& output, bool inAir, float gain,
                          float acceleration) {
    float lr = input.inputLR;
    float ud = input.inputUD;
    Vec3 direction;
    float remaining = 0.0f;
    const bool toTarget = CoCharStateMovingToTarget(input);
    if (toTarget) {
        // Only the horizontal distance counts, so a target above or below the foot is reached as
        // soon as the foot is level with it in x and y.
        direction = {input.targetPosition.x - input.position.x, input.targetPosition.y - input.position.y, 0.0f};
        remaining = MathLength(direction);
        // Within the tolerance the input is dropped, which makes the wanted velocity zero instead
        // of circling the target.
        if (remaining <= input.arrivalTolerance) {
            output.flags |= CHARACTER_OUTPUT_TARGET_REACHED;
            lr = ud = 0.0f;
            direction = {0, 0, 0};
        }
    } else {
        direction = {input.forward.x, input.forward.y, 0.0f};
    }
    // A forward pointing straight up or down has no horizontal part. The character then stands, as
    // no direction can be derived from it.
    if (!MathNormalizeInPlace(&direction, 1e-6f)) {
        direction = {0, 0, 0};
        lr = ud = 0.0f;
    }
    const float speed = CoCharStateSpeed(input);
    const bool supported = input.surfaceInfo.supportedState != PHYS_SUPPORT_UNSUPPORTED;
    PhysMovementInput movement;
    // The kit still needs an axis when there is no direction. Any would do, because the wanted
    // speed is zero in that case.
    movement.forward = MathLengthSq(direction) > 0.0f ? direction : Vec3{1, 0, 0};
    movement.up = input.up;
    movement.surfaceNormal = supported ? input.surfaceInfo.surfaceNormal : input.up;
    movement.currentVelocity = input.velocity;
    // Input of -1 means full speed forward; the kit's movement function takes the same sign, so
    // nothing is negated here.
    movement.desiredVelocity = {speed * ud, speed * lr, 0.0f};
    movement.surfaceVelocity = input.surfaceInfo.surfaceVelocity;
    movement.gain = gain;
    // With a step of 0.04 s an acceleration of 800 allows a change of 32, enough for full speed at
    // once, while 50 allows only 2.
    movement.maxVelocityDelta =
        (input.flags & CHARACTER_FLAG_NO_ACCELERATION_LIMIT) ? kCoCharStateNoLimit : acceleration * input.stepInfo.deltaTime;
    Vec3 velocity = PhysCharacterCalculateMovement(movement);
    // This is the speed asked for, before gain, acceleration and arrival change the velocity.
    output.speed = MathLength(movement.desiredVelocity);
    output.direction = direction;
    const float dt = input.stepInfo.deltaTime;
    if (inAir || input.surfaceInfo.supportedState != PHYS_SUPPORT_SUPPORTED) {
        // Steering must not alter a fall: the part along up is taken from the incoming velocity,
        // then gravity is added. A ground state that is sliding or has lost support falls at three
        // times gravity, -4.875 per step of 0.04 s.
        velocity = velocity - input.up * MathDot(velocity, input.up) + input.up * MathDot(input.velocity, input.up);
        velocity = velocity + input.characterGravity * (inAir ? dt : 3.0f * dt);
    } else {
        const Vec3 surfaceVelocity = input.surfaceInfo.surfaceVelocity;
        // The slope correction works relative to the surface, so the motion of a moving platform
        // is taken off first and added back unchanged.
        Vec3 v = velocity - surfaceVelocity;
        const Vec3 n = input.surfaceInfo.surfaceNormal;
        const float upDotN = MathDot(input.up, n);
        const float length = MathLength(v);
        // Applies only when moving upwards. The double cross product leaves a horizontal vector,
        // lengthened by the slope: straight up a 60 degree slope upDotN is 0.5, so 7.625 becomes
        // 15.25, whose part along the slope is 7.625 again. The first test also rules out a zero
        // length in the division.
        if (MathDot(input.up, v) > 0.001f && upDotN > 1e-6f)
            v = MathCross(MathCross(n, v / length), input.up) * (length / upDotN);
        velocity = v + surfaceVelocity;
    }
    const float step = dt * std::sqrt(velocity.x * velocity.x + velocity.y * velocity.y);
    // The last step is scaled to end on the target. With 0.05 remaining and a step of 0.305 the
    // scale is 0.164, turning 7.625 into 1.25. A remainder slightly longer than the step scales
    // up, so no sliver within the tolerance is left over.
    if (toTarget && step > 0.0f && remaining < input.arrivalTolerance + step) {
        output.flags |= CHARACTER_OUTPUT_ARRIVING;
        const float scale = remaining / step;
        velocity = {velocity.x * scale, velocity.y * scale, velocity.z};
    }
    output.velocity = velocity;
}

class CCharStateOnGround final : public CCharStateWalk {
public:
    EPhysCharacterStateType GetType() const override { return CHARACTER_STATE_ON_GROUND; }
    void Update(CPhysCharacterContext& context, const PhysCharacterInput& input, PhysCharacterOutput& output) override {
        CharacterContext& own = CoCharStateContext(context);
        CoCharStateCount(own, input.surfaceInfo.supportedState);
        // Counting comes first, so this step is included: three sliding steps keep full control,
        // and from the fourth on the character can barely steer.
        const bool firm = own.m_slidingCount < 4;
        Walk(CoCharStateIn(input), CoCharStateOut(output), false, firm ? 1.0f : 0.95f, firm ? 800.0f : 50.0f);
    }
    void Change(CPhysCharacterContext& context, const PhysCharacterInput& input, PhysCharacterOutput& output) override {
        const CharacterInput& in = CoCharStateIn(input);
        if (EnterWater(context, in, output) || StartJump(context, in, output))
            return;
        // The count is from earlier Updates, because Change runs before Update. Four unsupported
        // steps are still spent on the ground and the fifth goes to the air, which carries a
        // walker over small gaps. Support found again on this step keeps the ground state.
        if (CoCharStateUnsupported(in) && CoCharStateContext(context).m_unsupportedCount >= 4)
            context.SetState(CHARACTER_STATE_IN_AIR, input, output);
    }
};

class CCharStateInAir final : public CCharStateWalk {
public:
    EPhysCharacterStateType GetType() const override { return CHARACTER_STATE_IN_AIR; }
    void Update(CPhysCharacterContext& context, const PhysCharacterInput& input, PhysCharacterOutput& output) override {
        CharacterContext& own = CoCharStateContext(context);
        CoCharStateCount(own, input.surfaceInfo.supportedState);
        // A move to a target steers in the air as firmly as on the ground; free movement can
        // change the velocity by only 2 per step of 0.04 s.
        const bool steer = CoCharStateMovingToTarget(CoCharStateIn(input));
        Walk(CoCharStateIn(input), CoCharStateOut(output), true, steer ? 1.0f : 0.95f, steer ? 800.0f : 50.0f);
    }
    void Change(CPhysCharacterContext& context, const PhysCharacterInput& input, PhysCharacterOutput& output) override {
        const CharacterInput& in = CoCharStateIn(input);
        if (EnterWater(context, in, output) || StartJump(context, in, output))
            return;
        // Landing needs no count, and sliding support is enough.
        if (!CoCharStateUnsupported(in))
            context.SetState(CHARACTER_STATE_ON_GROUND, input, output);
    }
};

// Lasts for a single push: Enter sets the take-off speed and the next Change leaves for the water
// or the air.
class CCharStateJumping final : public CCharStateBase {
public:
    EPhysCharacterStateType GetType() const override { return CHARACTER_STATE_JUMPING; }
    void Update(CPhysCharacterContext&, const PhysCharacterInput& input, PhysCharacterOutput& output) override {
        const CharacterInput& in = CoCharStateIn(input);
        CharacterOutput& out = CoCharStateOut(output);
        float height = kCoCharStateJumpHeight;
        if (in.flags & CHARACTER_FLAG_JUMP_TIMED) {
            // Half the duration is spent rising, so the height is g * (t / 2)^2 / 2, or g * t * t
            // / 8. One second gives 5.078125.
            const float seconds = float(in.jumpDurationMs) / 1000.0f;
            height = seconds * seconds * -CHARACTER_DEFAULT_GRAVITY * 0.125f;
        }
        // Adds the depth below the swimming limit, so the jump clears the water by its usual
        // height: from -2.25 it is 1.75 + 1 = 2.75.
        if (CoCharStateInWater(in))
            height += -(in.position.z - CHARACTER_WATER_DEPTH);
        // Take-off speed is the root of 2 * g * height, with 81.25 as twice the default gravity. A
        // height of 1.75 needs about 11.92.
        const float takeOff = std::sqrt(height * 81.25f);
        // Measured against the surface, so a jump from a rising platform gains its full speed on
        // top. Only the missing part is added: rising at 5 already, the push is 6.92. Sideways
        // speed is kept.
        const float along = MathDot(in.velocity - in.surfaceInfo.surfaceVelocity, in.up);
        if (along < takeOff)
            out.velocity = in.velocity + in.up * (takeOff - along);
        out.direction = in.forward;
    }
    void Change(CPhysCharacterContext& context, const PhysCharacterInput& input, PhysCharacterOutput& output) override {
        // Support is ignored here, since the ground is still underfoot right after take-off and
        // would end the jump.
        if (!EnterWater(context, CoCharStateIn(input), output))
            context.SetState(CHARACTER_STATE_IN_AIR, input, output);
    }
};

// Swims along the facing, pitch included. Both depths share this Update and differ only in gain
// and acceleration.
class CCharStateSwimming : public CCharStateBase {
public:
    CCharStateSwimming(float gain, float acceleration) : m_gain(gain), m_acceleration(acceleration) {}
    void Update(CPhysCharacterContext& context, const PhysCharacterInput& input, PhysCharacterOutput& output) override;

protected:
    // Leaving the water first, for both swimming states.
    static bool LeaveWater(CPhysCharacterContext& context, const CharacterInput& input, PhysCharacterOutput& output) {
        if (CoCharStateInWater(input))
            return false;
        // Also taken when swimming is disabled in mid-water. A single unsupported step is enough
        // for the air; the ground's count of four is not used.
        context.SetState(CoCharStateUnsupported(input) ? CHARACTER_STATE_IN_AIR : CHARACTER_STATE_ON_GROUND, input,
                         output);
        return true;
    }

private:
    float m_gain;
    float m_acceleration;
};

void CCharStateSwimming::Update(CPhysCharacterContext& context, const PhysCharacterInput& input,
                                PhysCharacterOutput& output) {
    const CharacterInput& in = CoCharStateIn(input);
    CharacterOutput& out = CoCharStateOut(output);
    CharacterContext& own = CoCharStateContext(context);
    out.direction = in.forward;
    // The dot products below and the sum that rebuilds the velocity undo each other only for unit
    // axes, so forward must come in normalized or nearly zero.
    const Vec3 forward = MathLengthSq(in.forward) < 0.0001f ? Vec3{1, 0, 0} : in.forward;
    Vec3 side = MathCross(in.up, forward);
    // Facing straight up or down leaves no side axis, and any horizontal one will do.
    if (!MathNormalizeInPlace(&side, 1e-4f))
        side = {1, 0, 0};
    const Vec3 third = MathCross(forward, side);
    const Vec3 current = {MathDot(in.velocity, forward), MathDot(in.velocity, side), MathDot(in.velocity, third)};
    const float speed = CoCharStateSpeed(in);
    // Input of -1 is forward, hence the signs. The zero on the third axis makes drift out of the
    // swimming plane die away.
    const Vec3 wanted = {-speed * in.inputUD, -speed * in.inputLR, 0.0f};
    out.speed = MathLength(wanted);
    Vec3 change = wanted - current;
    if (!(in.flags & CHARACTER_FLAG_NO_ACCELERATION_LIMIT)) {
        const float largest = m_acceleration * in.stepInfo.deltaTime;
        const float length = MathLength(change);
        // Divides by the gain because it is applied again below. Deep at 0.04 s, largest is 0.8:
        // starting towards 7.625, the change becomes 1.067 and, times 0.75, adds 0.8.
        if (m_gain * length * length > largest * largest)
            change = change * (largest / (m_gain * length));
    }
    const Vec3 local = current + change * m_gain;
    Vec3 velocity = forward * local.x + side * local.y + third * local.z + in.surfaceInfo.surfaceVelocity;
    // Water brakes a plunge once, on entry from the air: falling at -10 becomes -3.5.
    if ((own.m_entering & 1) && own.m_previousState == CHARACTER_STATE_IN_AIR)
        velocity.z *= 0.35f;
    // Keeps an upward swimmer from leaving the water, by aiming at most 98 percent of the way to
    // -1.3. From -1.4 at 0.04 s the limit is 2.45, ending at -1.302. Above -1.3 the limit is
    // negative and pushes down.
    if (in.forward.z > 0.0f && in.position.z >= -2.75f)
        velocity.z = std::min(velocity.z, (-1.3f - in.position.z) * 0.98f * in.stepInfo.invDeltaTime);
    out.velocity = velocity;
}

class CCharStateSwimmingSurface final : public CCharStateSwimming {
public:
    CCharStateSwimmingSurface() : CCharStateSwimming(0.9f, 600.0f) {}
    EPhysCharacterStateType GetType() const override { return CHARACTER_STATE_SWIMMING_SURFACE; }
    void Change(CPhysCharacterContext& context, const PhysCharacterInput& input, PhysCharacterOutput& output) override {
        const CharacterInput& in = CoCharStateIn(input);
        if (LeaveWater(context, in, output))
            return;
        // Depth comes before the jump, so a jump ordered while sinking waits for the deep state.
        if (in.position.z < CHARACTER_SURFACE_DEPTH)
            context.SetState(CHARACTER_STATE_SWIMMING_DEEP, input, output);
        else
            StartJump(context, in, output);
    }
};

class CCharStateSwimmingDeep final : public CCharStateSwimming {
public:
    CCharStateSwimmingDeep() : CCharStateSwimming(0.75f, 20.0f) {}
    EPhysCharacterStateType GetType() const override { return CHARACTER_STATE_SWIMMING_DEEP; }
    void Change(CPhysCharacterContext& context, const PhysCharacterInput& input, PhysCharacterOutput& output) override {
        const CharacterInput& in = CoCharStateIn(input);
        if (LeaveWater(context, in, output))
            return;
        // A swimmer facing downwards stays deep even near the surface. The surface state ignores
        // facing, so it changes back only by depth.
        if (in.position.z >= CHARACTER_SURFACE_DEPTH && in.forward.z >= 0.0f)
            context.SetState(CHARACTER_STATE_SWIMMING_SURFACE, input, output);
        else
            StartJump(context, in, output);
    }
};

// Gives up the reference from new after registering; from then on the manager's hold keeps the
// state alive.
void CoCharStateRegister(CPhysCharacterStateManager* manager, CPhysCharacterState* state) {
    manager->RegisterState(state->GetType(), state);
    state->Release();
}

}  // namespace

// The states in use here never read the collider, so a context can run them without one.
CharacterContext::CharacterContext(CPhysCharacterStateManager* manager, CColliderCharacter* collider,
                                   EPhysCharacterStateType initial)
    : CPhysCharacterContext(manager, initial), m_collider(collider) {}

// The caller owns the returned manager and must release it. Every state that a Change above can
// pick has to be registered here.
CPhysCharacterStateManager* CollideCreateCharacterStateManager() {
    auto* manager = new CPhysCharacterStateManager();
    CoCharStateRegister(manager, new CCharStateOnGround());
    CoCharStateRegister(manager, new CCharStateInAir());
    CoCharStateRegister(manager, new CCharStateJumping());
    CoCharStateRegister(manager, new CCharStateSwimmingSurface());
    CoCharStateRegister(manager, new CCharStateSwimmingDeep());
    return manager;
}

// A fixed mapping, so the numbers callers see do not depend on the order of the kit's enum. Deep
// comes before surface, and kit states without a counterpart, such as climbing, give 5.
uint32_t CollideCharacterMovementMode(EPhysCharacterStateType state) {
    switch (state) {
    case CHARACTER_STATE_ON_GROUND: return 0;
    case CHARACTER_STATE_IN_AIR: return 1;
    case CHARACTER_STATE_JUMPING: return 2;
    case CHARACTER_STATE_SWIMMING_DEEP: return 3;
    case CHARACTER_STATE_SWIMMING_SURFACE: return 4;
    default: return 5;
    }
}

}  // namespace MapCollide
