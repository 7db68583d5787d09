/*
 * Turns the gap between a body's pose and a target into the velocity that closes it in one 40 ms
 * step. Both functions start from a wanted velocity of zero, raise it only when the gap is large
 * enough, and write it only when it differs from the body's own. Callers repeat the call each
 * step, because a velocity once set is only brought back to zero by a later call that finds the
 * body arrived.
 */
#include "Engine/Map/Collide/CoDrive.h"

#include <cmath>

namespace MapCollide {

namespace {

// One step of 40 ms: 25 steps a second.
constexpr float COLLIDE_DRIVE_STEPS_PER_SECOND = 25.0f;
// Above this squared speed the body jumps to its target instead.
constexpr float COLLIDE_DRIVE_MAX_SPEED_SQ = 1024.64f;
constexpr float COLLIDE_DRIVE_ARRIVED = 0.01f;
constexpr float COLLIDE_DRIVE_VELOCITY_CHANGE = 0.001f;
constexpr float COLLIDE_DRIVE_MIN_ANGLE = 0.001f;
// 2^-46: a rotation's vector part this small is none.
constexpr float COLLIDE_DRIVE_MIN_AXIS_SQ = 1.4210855e-14f;

bool CoDriveDiffers(const Vec3& a, const Vec3& b, float tolerance) {
    return std::fabs(a.x - b.x) > tolerance || std::fabs(a.y - b.y) > tolerance || std::fabs(a.z - b.z) > tolerance;
}

Vec3 CoDriveScale(const Vec3& v, float factor) { return {v.x * factor, v.y * factor, v.z * factor}; }

} // namespace

bool CollideDriveToPosition(CPhysBody* body, const Vec3& target) {
    const Vec3 position = body->GetPosition();
    Vec3 wanted = {0, 0, 0};
    bool driving = false;
    if (CoDriveDiffers(target, position, COLLIDE_DRIVE_ARRIVED)) {
        wanted = CoDriveScale(target - position, COLLIDE_DRIVE_STEPS_PER_SECOND);
        driving = MathLengthSq(wanted) <= COLLIDE_DRIVE_MAX_SPEED_SQ;
        if (!driving) {
            // The jump leaves wanted at zero, so the check below also stops any speed the body had
            // before.
            body->SetPosition(target);
            wanted = {0, 0, 0};
        }
    }
    if (CoDriveDiffers(wanted, body->GetLinearVelocity(), COLLIDE_DRIVE_VELOCITY_CHANGE)) {
        body->Activate();
        body->SetLinearVelocity(wanted);
    }
    return driving;
}

bool CollideDriveToRotation(CPhysBody* body, const Quat& target) {
    const Quat current = body->GetRotation();
    // For a unit quaternion the conjugate is the inverse, so this is the turn that leads from the
    // current rotation to the target.
    Quat relative = MathQuatMultiply(target, {-current.x, -current.y, -current.z, current.w});
    const float length = std::sqrt(MathDot(relative, relative));
    if (length > 0.0f)
        relative = {relative.x / length, relative.y / length, relative.z / length, relative.w / length};
    const Vec3 axis = {relative.x, relative.y, relative.z};
    const float axisSq = MathLengthSq(axis);
    Vec3 wanted = {0, 0, 0};
    bool driving = false;
    if (axisSq > COLLIDE_DRIVE_MIN_AXIS_SQ) {
        // q and -q are the same rotation. Taking |w| gives the shorter way round, and the sign of
        // w then flips the axis to match.
        const float w = std::fabs(relative.w);
        const float angle = w >= 1.0f ? 0.0f : 2.0f * std::acos(w);
        if (angle >= COLLIDE_DRIVE_MIN_ANGLE) {
            // The vector part has length sin(angle / 2), so dividing by it makes the axis a unit:
            // 0.4 rad gives 10 rad/s.
            const float speed = COLLIDE_DRIVE_STEPS_PER_SECOND * angle / std::sqrt(axisSq);
            wanted = CoDriveScale(axis, relative.w < 0.0f ? -speed : speed);
            driving = true;
        }
    }
    if (CoDriveDiffers(wanted, body->GetAngularVelocity(), COLLIDE_DRIVE_VELOCITY_CHANGE)) {
        body->Activate();
        body->SetAngularVelocity(wanted);
    }
    return driving;
}

} // namespace MapCollide
