/*
 * Advance reads the agent's state through the owner once per frame and moves the displayed values
 * toward it. The mode is settled first, because it decides whether a direction may keep its
 * vertical part and whether velocity counts as movement; the position comes last, because its
 * offset turns with the new facing. Init must run before anything else, as it stores the owner,
 * and OnModelReady then takes the starting values without smoothing.
 */
#include "Game/AgentView/AvCharMotion.h"

#include "Engine/Gr/GrModel.h"
#include "Engine/Gr/GrTrans.h"
#include "Game/AgentView/AvCharMachineStates.h"
#include "Game/AgentView/AvUtil.h"

#include <cmath>

namespace AgentView {

namespace {

constexpr float kAvMotionMovingSq = 0.0001f;
constexpr float kAvMotionUnitTolerance = 0.01f;
constexpr float kAvMotionFlattenTolerance = 1e-6f;
// Two rotations closer than 0.03 degrees count as equal.
const float kAvMotionSnapCos = std::cos(0.00052359875f);

// Rotates v by q without building a matrix; q must have unit length. A quarter turn about z, q =
// {0, 0, 0.7071, 0.7071}, takes {1, 0, 0} to {0, 1, 0}.
Vec3 AvMotionRotate(const Quat& q, const Vec3& v) {
    const Vec3 u = {q.x, q.y, q.z};
    const Vec3 t = MathCross(u, v) * 2.0f;
    return v + t * q.w + MathCross(u, t);
}

Quat AvMotionLookAlong(const Vec3& direction) {
    return AvUtil::RotationFromForward(MathNormalizeSafe(direction, kAvMotionFlattenTolerance));
}

}  // namespace

Quat CAvCharMotion::RotationStep(const Quat& current, const Quat& target, float elapsed) {
    const float d = MathDot(current, target);
    // The dot product is the cosine of half the angle between the rotations, so 2dd - 1 is the
    // cosine of the whole angle. Squaring also makes q and -q, which are the same rotation, count
    // as equal.
    if (2.0f * d * d - 1.0f > kAvMotionSnapCos)
        return target;
    // The step is a share of the angle still left, so a turn slows as it closes in: a 0.016 s
    // frame gives 0.24, or 21.6 of 90 degrees. The clamp keeps a long frame from turning past the
    // target.
    const float t = elapsed * TURN_RATE;
    return MathQuatSlerp(current, target, t < 1.0f ? t : 1.0f);
}

// The reset clears the shadow registration flag too, so call this before ShadowCasterInit. The
// owner is not owned here and must outlive its use.
void CAvCharMotion::Init(IAvCharMotionOwner* owner) {
    *this = CAvCharMotion();
    m_owner = owner;
}

// Gives the unit horizontal direction, except that three-dimensional movement in a non-stationary
// mode keeps v as it is. A v with no horizontal part also comes back unchanged, so zero stays zero
// and straight down stays straight down.
Vec3 CAvCharMotion::Flatten(const Vec3& v) const {
    if (m_owner->Is3dMovement() && !AvChar::MoveModeIsStationary(m_mode))
        return v;
    Vec3 horizontal = {v.x, v.y, 0.0f};
    if (!MathNormalizeSafeInPlace(&horizontal, kAvMotionFlattenTolerance))
        return v;
    return horizontal;
}

Vec3 CAvCharMotion::TargetFacing() const {
    Vec3 facing = {};
    Vec3 movement = {};
    if (!m_owner->GetMovementDrive(&facing, &movement))
        facing = m_owner->GetAgentFacing();
    return Flatten(facing);
}

Vec3 CAvCharMotion::TargetMovement() const {
    Vec3 facing = {};
    Vec3 movement = {};
    if (!m_owner->GetMovementDrive(&facing, &movement)) {
        // The owner may have written to movement although it answered false, so it is cleared
        // again.
        movement = {0.0f, 0.0f, 0.0f};
        const Vec3 velocity = m_owner->GetAgentVelocity();
        if (!AvChar::MoveModeIsStationary(m_mode) && MathLengthSq(velocity) > kAvMotionMovingSq)
            movement = MathNormalizeSafe(velocity, kAvMotionFlattenTolerance);
    }
    return Flatten(movement);
}

void CAvCharMotion::OnModelReady() {
    m_lastGroundPosition = m_position = m_owner->GetAgentPosition();
    // The mode must be set before the two targets are computed, since both depend on m_mode.
    m_mode = m_owner->GetAgentMode();
    const Vec3 facing = TargetFacing();
    if (MathIsUnitVector(facing, kAvMotionUnitTolerance)) {
        m_facing = facing;
        m_facingRotation = AvMotionLookAlong(facing);
    }
    m_movement = TargetMovement();
    m_movementRotation =
        MathLengthSq(m_movement) <= kAvMotionMovingSq ? MATH_QUAT_IDENTITY : AvMotionLookAlong(m_movement);
}

void CAvCharMotion::UpdateMode() {
    const uint32_t agentMode = m_owner->GetAgentMode();
    const bool player = m_owner->IsPlayer();
    if (player || !AvChar::MoveModeIsStationary(agentMode)) {
        m_mode = agentMode;
        if (!player)
            m_owner->CancelTimer(AvChar::TIMER_MOVE_MODE);
        return;
    }
    if (AvChar::MoveModeIsStationary(m_mode)) {
        m_mode = agentMode;
        return;
    }
    // A pending timer is left to run, so the wait counts from the first standing frame; restarting
    // it on each frame would keep pushing the change back.
    if (!m_owner->IsTimerPending(AvChar::TIMER_MOVE_MODE))
        m_owner->StartTimer(AvChar::TIMER_MOVE_MODE, MODE_DEBOUNCE_MS);
}

void CAvCharMotion::UpdateFacing(float elapsed) {
    const Vec3 target = TargetFacing();
    // Measured before the step below, while m_facing is still the direction shown.
    const uint32_t turn = AvUtil::ClassifyDirection(m_facing, target).planar;
    if (turn == 2 || turn == 4 || turn == 6)
        m_owner->SetTurnTransition(turn);
    if (!MathIsUnitVector(target, kAvMotionUnitTolerance))
        return;
    m_facingRotation = RotationStep(m_facingRotation, AvMotionLookAlong(target), elapsed);
    m_facing = AvUtil::ForwardFromRotation(m_facingRotation);
}

void CAvCharMotion::UpdateMovement(float elapsed) {
    const Vec3 target = TargetMovement();
    if (MathLengthSq(target) <= kAvMotionMovingSq) {
        m_movementRotation = MATH_QUAT_IDENTITY;
        m_movement = {0.0f, 0.0f, 0.0f};
        return;
    }
    // The identity rotation marks a character that was not moving: there is no old direction to
    // turn from, so the new one is taken at once.
    if (m_movementRotation == MATH_QUAT_IDENTITY) {
        m_movement = target;
        m_movementRotation = AvMotionLookAlong(target);
        return;
    }
    m_movementRotation = RotationStep(m_movementRotation, AvMotionLookAlong(target), elapsed);
    m_movement = AvUtil::ForwardFromRotation(m_movementRotation);
}

void CAvCharMotion::UpdatePosition(float elapsed) {
    Vec3 target = m_owner->GetAgentPosition();
    Vec3 offset = {};
    if (m_owner->GetDefinitionOffset(&offset) && MathLengthSq(offset) > 0.0f)
        target = target + AvMotionRotate(m_facingRotation, offset);
    m_blendTime -= elapsed;
    if (m_blendTime > 0.0f) {
        // The share of the gap kept is 1 at the start and 0 at the end because 2 is one over
        // POSITION_BLEND_SECONDS; change them together. It applies to the gap left by the previous
        // frame, so the glide is not linear and its path depends on the frame times.
        m_position = target + (m_position - target) * (2.0f * m_blendTime);
        return;
    }
    m_blendTime = 0.0f;
    m_position = target;
}

void CAvCharMotion::Advance(float elapsed) {
    UpdateMode();
    if (m_owner->GetAgentMedium() == AvChar::MEDIUM_GROUND)
        m_lastGroundPosition = m_owner->GetAgentPosition();
    UpdateFacing(elapsed);
    UpdateMovement(elapsed);
    UpdatePosition(elapsed);
}

// Takes the agent's mode at the moment the timer fires, not the one that started the wait.
void CAvCharMotion::OnModeTimer(uint32_t timerId) {
    if (timerId == AvChar::TIMER_MOVE_MODE)
        m_mode = m_owner->GetAgentMode();
}

void CAvCharMotion::StartPositionBlend() {
    m_blendTime = POSITION_BLEND_SECONDS;
}

Vec3 CAvCharMotion::GetScaledMovement() const {
    return m_movement * MathLength(m_owner->GetAgentVelocity());
}

void CAvCharMotion::ShadowCasterInit() {
    if (m_shadowRegistered)
        return;
    // Cleared before AddCaster, so that a blob handed over during that call would be kept.
    m_shadowBlob = nullptr;
    m_shadowRegistered = true;
    AvShadowManagerGet()->AddCaster(this);
}

void CAvCharMotion::ShadowCasterRelease() {
    if (!m_shadowRegistered)
        return;
    m_shadowRegistered = false;
    AvShadowManagerGet()->RemoveCaster(this);
    m_shadowBlob = nullptr;
}

void CAvCharMotion::ShadowCasterAdvance(float) {
    AvCharShadowPlace place;
    if (!m_shadowBlob || !GetShadowPlace(&place))
        return;
    // The push and pop leave the caller's world transform as it was.
    GrTransPush(GR_TRANSFORM_WORLD);
    GrTransLoadIdentity(GR_TRANSFORM_WORLD);
    GrTransComposeEuler(GR_TRANSFORM_WORLD, place.position, {0.0f, 0.0f, 0.0f}, place.scale);
    GrModelSetTransform(m_shadowBlob, 0);
    GrTransPop(GR_TRANSFORM_WORLD, 1);
}

bool CAvCharMotion::GetShadowPlace(AvCharShadowPlace* out) const {
    if (!m_shadowRegistered)
        return false;
    *out = {m_owner->GetAgentPosition(), 2.0f * m_owner->GetAgentRadius()};
    return true;
}

}  // namespace AgentView
