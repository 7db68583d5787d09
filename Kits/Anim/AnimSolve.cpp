// The two-bone solver.

#include "Kits/Anim/Anim.h"
#include "Kits/Anim/AnimPose.h"

#include "Core/Common/Assert.h"

#include <algorithm>
#include <cmath>

namespace Granny {

namespace {

Vec3 Origin(const Matrix& world) {
    return {world.m[3][0], world.m[3][1], world.m[3][2]};
}

// The rotation of a row-vector world matrix, scale removed.
Quat WorldRotation(const Matrix& world) {
    ::Transform columns;
    for (int i = 0; i < 3; ++i) {
        for (int j = 0; j < 3; ++j)
            columns.m[i][j] = world.m[j][i];
        columns.m[i][3] = 0.0f;
    }
    return MathTransformToQuat(columns);
}

Vec3 Rotate(const Quat& q, const Vec3& v) {
    ::Transform m;
    MathTransformFromQuat(&m, q);
    return MathTransformVector(m, v);
}

// Turns the bone by angle about the world axis through its own origin.
void TurnBone(const Skeleton& skeleton, int32_t bone, const Vec3& axis, float angle,
              const Matrix& offset, LocalPose* pose, const WorldPose& world) {
    const int32_t parent = KitBone(skeleton, bone).ParentIndex;
    const Quat parentRotation = WorldRotation(parent == NO_PARENT ? offset : world.world[parent]);
    const Quat inverseParent = {-parentRotation.x, -parentRotation.y, -parentRotation.z,
                                parentRotation.w};
    const Quat turn = MathQuatFromAxisAngle(Rotate(inverseParent, axis), angle);
    Transform& local = pose->bones[bone].transform;
    local.Orientation = MathQuatNormalizeFast(MathQuatMultiply(turn, local.Orientation));
    local.Flags |= TRANSFORM_HAS_ORIENTATION;
}

// The angle between two directions.
float AngleBetween(const Vec3& u, const Vec3& v) {
    const float lengths = MathLength(u) * MathLength(v);
    return lengths > 0.0f ? MathAcosClamped(MathDot(u, v) / lengths) : 0.0f;
}

// A unit vector across u: along u x hint, or any when they are parallel.
Vec3 Across(const Vec3& u, const Vec3& hint) {
    const Vec3 candidates[3] = {MathCross(u, hint), MathCross(u, {0, 0, 1}), MathCross(u, {0, 1, 0})};
    for (const Vec3& c : candidates) {
        if (MathLengthSq(c) > 1e-12f)
            return MathNormalizeCopy(c, 0.0f);
    }
    return {1, 0, 0};
}

// A straight chain bends about the hint's part across it (the bend plane's
// normal), or about any axis across it when the hint lies along it.
Vec3 BendNormal(const Vec3& chain, const Vec3& hint) {
    const float length = MathLengthSq(chain);
    const Vec3 across = length > 0.0f ? hint - chain * (MathDot(hint, chain) / length) : hint;
    return MathLengthSq(across) > 1e-12f ? MathNormalizeCopy(across, 0.0f) : Across(chain, hint);
}

}  // namespace

float HyperExtendedReach(float distance, float fullReach, float start, float scale) {
    const float knee = fullReach * (1.0f - MathClamp(start, 0.0f, 1.0f));
    if (start <= 0.0f || distance <= knee)
        return distance;
    return std::min(fullReach, knee + (distance - knee) * scale);
}

bool SolveTwoBone(const Skeleton* skeleton, int32_t endBone, const Vec3& target,
                  const Vec3& bendHint, const Matrix* offset4x4, LocalPose* localPose,
                  WorldPose* worldPose, float hyperExtensionStart, float hyperExtensionScale) {
    ASSERT(skeleton && localPose && worldPose);
    if (!skeleton || !localPose || !worldPose)
        return false;
    const int32_t count = KitBoneCount(*skeleton);
    ASSERT(endBone >= 0 && endBone < count && count <= localPose->boneCount &&
           count <= worldPose->boneCount);
    if (endBone < 0 || endBone >= count || count > localPose->boneCount ||
        count > worldPose->boneCount)
        return false;
    const int32_t joint = KitBone(*skeleton, endBone).ParentIndex;
    const bool hasJoint = joint >= 0 && joint < endBone;
    const int32_t base = hasJoint ? KitBone(*skeleton, joint).ParentIndex : NO_PARENT;
    ASSERT(hasJoint && base >= 0 && base < joint);
    if (!hasJoint || base < 0 || base >= joint)
        return false;
    Matrix identity;
    MathMatrixIdentity(&identity);
    const Matrix& offset = offset4x4 ? *offset4x4 : identity;

    BuildWorldPose(skeleton, 0, count, localPose, offset4x4, worldPose);
    const Vec3 a = Origin(worldPose->world[base]);
    const Vec3 b = Origin(worldPose->world[joint]);
    const Vec3 c = Origin(worldPose->world[endBone]);
    const float upper = MathLength(b - a);
    const float lower = MathLength(c - b);
    const float reach = HyperExtendedReach(MathClamp(MathLength(target - a), std::fabs(upper - lower), upper + lower),
                                           upper + lower, hyperExtensionStart, hyperExtensionScale);
    // The joint's inner angle for that reach.
    const float lengths = 2.0f * upper * lower;
    const float wanted =
        lengths > 0.0f ? MathAcosClamped((upper * upper + lower * lower - reach * reach) / lengths)
                       : 0.0f;
    const Vec3 bendAxis = MathLengthSq(MathCross(a - b, c - b)) > 1e-12f ? Across(a - b, c - b)
                                                                          : BendNormal(a - b, bendHint);
    TurnBone(*skeleton, joint, bendAxis, wanted - AngleBetween(a - b, c - b), offset, localPose,
             *worldPose);
    BuildWorldPose(skeleton, 0, count, localPose, offset4x4, worldPose);

    const Vec3 reached = Origin(worldPose->world[endBone]) - a;
    const Vec3 toTarget = target - a;
    const float turn = AngleBetween(reached, toTarget);
    if (turn > 1e-6f) {
        // Pointing straight away: any axis across the reach turns it round.
        TurnBone(*skeleton, base, Across(reached, toTarget), turn, offset, localPose, *worldPose);
        BuildWorldPose(skeleton, 0, count, localPose, offset4x4, worldPose);
    }
    return true;
}

}  // namespace Granny
