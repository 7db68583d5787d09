#pragma once
// Driving a collider's body towards a target once per 40 ms step: the
// velocities that reach the target in one step, set only when they differ
// from the body's, waking it.

#include "Kits/Physics/Physics.h"

namespace MapCollide {

// True while a velocity drives the body; false when the body is there, or
// when the target is too far for one step and the body was placed on it.
bool CollideDriveToPosition(CPhysBody* body, const Vec3& target);
// True while an angular velocity drives the body towards the rotation.
bool CollideDriveToRotation(CPhysBody* body, const Quat& target);

} // namespace MapCollide
