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

// The position p placed by a row-vector world matrix, summed as the world
// poses sum it.
Vec3 SolvePlace(const Vec3& p, const Matrix& m) {
    return {p.x * m.m[0][0] + p.y * m.m[1][0] + p.z * m.m[2][0] + m.m[3][0],
            p.x * m.m[0][1] + p.y * m.m[1][1] + p.z * m.m[2][1] + m.m[3][1],
            p.x * m.m[0][2] + p.y * m.m[1][2] + p.z * m.m[2][2] + m.m[3][2]};
}

// The cosine and sine of an angle.
struct SolveTurn {
    float cosine, sine;
};

// Those of half the angle, from those of the whole (on the unit circle).
// (1 + cos, sin) and (sin, 1 - cos) both point along the half angle; each is
// taken on the side where it keeps its precision, so no turn needs a
// trigonometric call.
SolveTurn SolveHalve(float cosine, float sine) {
    float x = 1.0f + cosine, y = sine;
    if (cosine < 0.0f) {
        const float sign = sine < 0.0f ? -1.0f : 1.0f;
        x = sine * sign;
        y = (1.0f - cosine) * sign;
    }
    // At least 1: one of x and |y| is.
    const float length = std::sqrt(x * x + y * y);
    return {x / length, y / length};
}

// Turns the bone about the unit world axis through its own origin. The axis
// goes into the frame of the parent's world matrix through its rotation: its
// rows with their scale taken off.
void TurnBone(Transform* local, const Matrix& frame, const Vec3& axis, const SolveTurn& half) {
    float inParent[3];
    for (int i = 0; i < 3; ++i) {
        const Vec3 row = {frame.m[i][0], frame.m[i][1], frame.m[i][2]};
        const float length = MathLength(row);
        inParent[i] = length > 0.0f ? MathDot(row, axis) / length : 0.0f;
    }
    const float length = std::sqrt(inParent[0] * inParent[0] + inParent[1] * inParent[1] +
                                   inParent[2] * inParent[2]);
    if (!(length > 1e-7f))
        return;
    const float scale = half.sine / length;
    const Quat turn = {inParent[0] * scale, inParent[1] * scale, inParent[2] * scale, half.cosine};
    local->Orientation = MathQuatNormalizeFast(MathQuatMultiply(turn, local->Orientation));
    local->Flags |= TRANSFORM_HAS_ORIENTATION;
}

// The cosine and sine of the angle between two directions; no turn when
// either has no length.
SolveTurn SolveAngle(const Vec3& u, const Vec3& v, float lengths) {
    if (!(lengths > 0.0f))
        return {1.0f, 0.0f};
    return {MathClamp(MathDot(u, v) / lengths, -1.0f, 1.0f), MathLength(MathCross(u, v)) / lengths};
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
    const Matrix& offset = offset4x4 ? *offset4x4 : KIT_IDENTITY_4X4;

    // The bones before the base are final; the base, the joint and the end
    // are placed from their local transforms.
    BuildWorldPose(skeleton, 0, base, localPose, offset4x4, worldPose);
    const int32_t baseParent = KitBone(*skeleton, base).ParentIndex;
    const Matrix& baseFrame = baseParent >= 0 && baseParent < base ? worldPose->world[baseParent] : offset;
    Transform& baseLocal = localPose->bones[base].transform;
    Transform& jointLocal = localPose->bones[joint].transform;
    const Vec3& endPosition = localPose->bones[endBone].transform.Position;
    Matrix baseWorld, jointWorld;
    KitBuildBoneWorld(baseLocal, baseFrame, &baseWorld);
    KitBuildBoneWorld(jointLocal, baseWorld, &jointWorld);
    const Vec3 a = Origin(baseWorld);
    const Vec3 b = Origin(jointWorld);
    const Vec3 c = SolvePlace(endPosition, jointWorld);
    const float upper = MathLength(b - a);
    const float lower = MathLength(c - b);
    const float reach = HyperExtendedReach(MathClamp(MathLength(target - a), std::fabs(upper - lower), upper + lower),
                                           upper + lower, hyperExtensionStart, hyperExtensionScale);
    // The joint's inner angle for that reach, its sine from the factored law
    // of cosines, exact at full stretch.
    const float lengths = 2.0f * upper * lower;
    SolveTurn wanted = {1.0f, 0.0f};
    if (lengths > 0.0f) {
        const float sines = std::max(0.0f, upper + lower - reach) * (upper + lower + reach) *
                            std::max(0.0f, reach - upper + lower) * std::max(0.0f, reach + upper - lower);
        wanted = {MathClamp((upper * upper + lower * lower - reach * reach) / lengths, -1.0f, 1.0f),
                  std::sqrt(sines) / lengths};
    }
    const SolveTurn now = SolveAngle(a - b, c - b, upper * lower);
    const Vec3 bendAxis = MathLengthSq(MathCross(a - b, c - b)) > 1e-12f ? Across(a - b, c - b)
                                                                          : BendNormal(a - b, bendHint);
    // The turn by wanted - now.
    TurnBone(&jointLocal, baseWorld, bendAxis,
             SolveHalve(wanted.cosine * now.cosine + wanted.sine * now.sine,
                        wanted.sine * now.cosine - wanted.cosine * now.sine));
    KitBuildBoneWorld(jointLocal, baseWorld, &jointWorld);

    const Vec3 reached = SolvePlace(endPosition, jointWorld) - a;
    const Vec3 toTarget = target - a;
    const SolveTurn turn = SolveAngle(reached, toTarget, MathLength(reached) * MathLength(toTarget));
    // Pointing straight away: any axis across the reach turns it round.
    if (turn.sine > 1e-6f || turn.cosine < 0.0f)
        TurnBone(&baseLocal, baseFrame, Across(reached, toTarget), SolveHalve(turn.cosine, turn.sine));
    BuildWorldPose(skeleton, base, count - base, localPose, offset4x4, worldPose);
    return true;
}

}  // namespace Granny
