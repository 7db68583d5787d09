// The bone-constraint simulation after inverse kinematics: each constrained
// bone's end is a point that keeps its velocity and angular velocity, is
// pulled by gravity and wind, held by springs and hard limits on direction,
// twist, links and length, optionally pushed out by the collision callback,
// and blended with the animation into the local pose.

#include "Engine/Model/ModelBoneConstraint.h"

#include "Engine/Model/ModelGranny.h"
#include "Engine/Model/ModelInt.h"

#include "Core/Basics/MathTransform.h"
#include "Core/Basics/Str.h"
#include "Core/Common/Assert.h"
#include "Core/Platform/Common/Log.h"
#include "Core/Platform/Common/Mem.h"
#include "Kits/Anim/Anim.h"
#include "Services/File3/File.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace NModel {

// Each frame is cut into sub-steps, and each sub-step walks the model's record list in order. For
// every record it predicts where the bone's end has moved, corrects that point in the space of the
// bone's parent, writes the local pose, derives new velocities and rebuilds the world pose below
// the bone before the next record is read. A BoneConstraintContext carries one record through one
// sub-step, while the BoneConstraint keeps what must survive between steps: position, tangent,
// twist sign and velocities. The correction order matters, because twist settles the tangent that
// the angle step reads, links then move the point, and the distance step has the last word on
// length.
Vec3 s_windForce = {0.0f, 0.0f, 0.0f};
// Shared by all models, so after one report later bad transforms are still reset but no longer
// logged.
bool CModel::s_boneConstraintsReported = false;

namespace {

constexpr float BCS_EPSILON = 0.000001f;
constexpr float BCS_MAX_DT = 0.5f;
// Longest sub-step, one fifteenth of a second; longer frames are split so that springs and
// velocities never act over a larger interval.
constexpr float BCS_STEP = 0.06666667f;
constexpr float BCS_HALF_PI = 1.5707964f;
constexpr float BCS_PI = 3.1415927f;
constexpr float BCS_TWO_PI = 6.2831855f;
constexpr float BCS_GRAVITY_SCALE = 384.0f;
constexpr float BCS_WIND_SCALE = 0.01666667f;
constexpr float BCS_MAX_VELOCITY = 10000.0f;
// Size of both report buffers; BoneConstraintCheckLocal appends within it using the length written
// so far.
constexpr unsigned BCS_REPORT_CHARS = 512;

// The evaluation of one record in one sub-step (the dump's names).
struct BoneConstraintContext {
    // Length of the animated local position, the length that the distance limits are measured
    // against.
    float aDistance = 0.0f;
    // Animated direction of the bone in its parent's space; the cone, the twist and the plane are
    // all built around it.
    Vec3 aNormal{};
    float cLength = 0.0f;
    Vec3 cNormal{};
    // The simulated end in the parent's space. Steps that change it also have to keep cNormal in
    // line, since later steps read the direction from there.
    Vec3 cPosition{};
    Quat cRotate = MATH_QUAT_IDENTITY;
    Vec3 cTangent{};
    Quat cTwist = MATH_QUAT_IDENTITY;
    Vec3 endPos{};
    // This pointer and the next refer to the pose itself, so writing through them changes the
    // model. They stay null until BoneConstraintSimulate has found the bone's local transform.
    Quat* localRotation = nullptr;
    Vec3* localPosition = nullptr;
    // World point that the motion of this step is measured from. Moving it together with the end
    // hides a correction from the velocity.
    Vec3 startPos{};
    // Set once a hard limit or a link has moved startPos, so that the distance step keeps it
    // consistent with the new length.
    bool startPosChanged = false;
    // World matrix of the bone's parent, not of the bone.
    Transform world{};
    Transform worldInv{};
    Vec3 worldVelocity{};
    float elapsed = 0.0f;
};

float BoneConstraintParam(const BoneConstraint& c, uint32_t index) { return c.currentParams[index]; }

// A blend of 1 means the animation wins entirely, so the limit is treated as switched off even
// though its flag is set.
bool BoneConstraintActive(const BoneConstraint& c, uint32_t flag) {
    return (c.flags & flag) && BoneConstraintParam(c, BONE_CONSTRAINT_PARAM_ANIM_BLEND) < 1.0f;
}

Vec3 BoneConstraintTranslation(const Transform& m) { return {m.m[0][3], m.m[1][3], m.m[2][3]}; }

// v turned about axis by angle (right-handed); v itself for a zero axis.
Vec3 BoneConstraintRotate(const Vec3& v, const Vec3& axis, float angle) {
    const Vec3 k = MathNormalizeCopy(axis, BCS_EPSILON);
    if (MathLengthSq(k) == 0.0f)
        return v;
    const float c = std::cos(angle), s = std::sin(angle);
    // Rodrigues' formula, which needs the unit axis made above. Turning (0,1,0) about (1,0,0) by a
    // quarter turn gives (0,0,1).
    return v * c + MathCross(k, v) * s + k * (MathDot(k, v) * (1.0f - c));
}

// The target vector need not be unit length; a zero one yields zero instead of a division by zero.
Vec3 BoneConstraintProject(const Vec3& v, const Vec3& onto) {
    const float lengthSq = MathLengthSq(onto);
    return lengthSq > 0.0f ? onto * (MathDot(v, onto) / lengthSq) : Vec3{};
}

// The angle between two directions (0 when either is degenerate).
float BoneConstraintAngle(const Vec3& u, const Vec3& v) {
    Vec3 axis;
    float angle;
    MathRotationBetween(u, v, &axis, &angle);
    return angle;
}

// Twist of the tangent about the bone's direction, with the sign memory
// that keeps a twist past half a turn going the same way.
void BoneConstraintTwist(BoneConstraint& c, BoneConstraintContext& x) {
    Vec3 axis;
    float theta;
    // Gives the shorter way round, so theta never exceeds half a turn and a longer twist shows up
    // as a smaller one about the opposite axis.
    MathRotationBetween(c.tangent, x.cTangent, &axis, &theta);
    // Positive or negative according to which way the tangent has turned about the animated
    // direction.
    const float s = MathDot(MathCross(c.tangent, x.cTangent), x.aNormal);
    const bool disagrees = (c.twistSign > BCS_EPSILON && s < BCS_EPSILON) ||
                           (c.twistSign < BCS_EPSILON && s > BCS_EPSILON);
    // After 170 degrees, a twist of 200 is measured as 160 the other way. The sign then differs
    // from the remembered one, so the axis is flipped and theta becomes 360 - 160 = 200. Below a
    // quarter turn a changed sign is a real crossing through zero and is accepted.
    if (theta > BCS_HALF_PI && disagrees) {
        axis = -axis;
        theta = BCS_TWO_PI - theta;
    } else {
        // Stored only when the measured sense is accepted; the flipped case keeps the old sign, so
        // the twist can stay past half a turn over many steps.
        c.twistSign = s;
    }
    const float lo = BoneConstraintParam(c, BONE_CONSTRAINT_PARAM_TWIST_MIN);
    const float hi = BoneConstraintParam(c, BONE_CONSTRAINT_PARAM_TWIST_MAX);
    float m = 0.0f;
    if (theta > lo) {
        float t = (theta - lo) / (hi - lo);
        float overshoot = 0.0f;
        // Equal limits leave no range to interpolate over, so they count as fully reached. The
        // part beyond the upper limit is removed at once, whatever the strength: 200 degrees
        // against a limit of 180 gives an overshoot of 20.
        if (hi == lo || t >= 1.0f) {
            t = 1.0f;
            overshoot = theta - hi;
        }
        m = BoneConstraintFalloff(c.twistType, t) * BoneConstraintParam(c, BONE_CONSTRAINT_PARAM_TWIST_STRENGTH) *
                x.elapsed +
            overshoot;
        // Spring and overshoot together may not turn the tangent back past the lower limit.
        m = std::min(m, theta - lo);
    }
    // The axis leads from the rest tangent to the current one, so a negative angle turns back
    // towards rest.
    x.cTangent = BoneConstraintRotate(x.cTangent, axis, -m);
    x.cTwist = MathQuatFromAxisAngle(axis, theta);
}

// Only the direction is taken from the animation here; the simulated length stays until the
// distance step decides it.
void BoneConstraintFollowAnimation(BoneConstraintContext& x) {
    x.cNormal = x.aNormal;
    x.cPosition = x.aNormal * x.cLength;
    x.cRotate = MATH_QUAT_IDENTITY;
}

// The direction held within the cone (scaled by an ellipse, or confined to
// a plane); a hard limit moves startPos so the snap is no velocity.
void BoneConstraintAngleStep(const BoneConstraint& c, BoneConstraintContext& x) {
    if (!BoneConstraintActive(c, BONE_CONSTRAINT_ANGLE))
        return BoneConstraintFollowAnimation(x);
    float lo = BoneConstraintParam(c, BONE_CONSTRAINT_PARAM_ANGLE_MIN);
    float hi = BoneConstraintParam(c, BONE_CONSTRAINT_PARAM_ANGLE_MAX);
    const float twistOffset = BoneConstraintParam(c, BONE_CONSTRAINT_PARAM_TWIST_OFFSET);
    if (c.flags & BONE_CONSTRAINT_ELLIPSE) {
        // The part of the direction across the animated axis, which tells towards which side the
        // bone leans.
        const Vec3 q = x.cNormal - BoneConstraintProject(x.cNormal, x.aNormal);
        const float phi = BoneConstraintAngle(q, x.cTangent);
        // Widens or narrows the cone by the side of the lean. With a ratio of 2 the factor is 1
        // where the sine is 0 and 2 where it is 1, and both limits scale alike.
        const float h =
            std::fabs(std::sin(twistOffset + phi)) * (BoneConstraintParam(c, BONE_CONSTRAINT_PARAM_ELLIPSE_RATIO) - 1.0f) +
            1.0f;
        lo *= h;
        hi *= h;
    } else if (c.flags & BONE_CONSTRAINT_PLANE) {
        // Normal of the allowed plane: the tangent turned about the animated direction by the
        // offset plus a quarter turn.
        const Vec3 n = BoneConstraintRotate(c.tangent, x.aNormal, twistOffset + BCS_HALF_PI);
        Vec3 inPlane = x.cNormal - BoneConstraintProject(x.cNormal, n);
        // A direction along the plane's normal has nothing left in the plane to normalise, so the
        // animated direction is used and the cone test is skipped.
        if (MathLengthSq(inPlane) < BCS_EPSILON)
            return BoneConstraintFollowAnimation(x);
        MathNormalizeInPlace(&inPlane, 0.0f);
        x.cNormal = inPlane;
        x.cPosition = x.cNormal * x.cLength;
    }
    // An angle between two directions cannot exceed half a turn, so a lower limit that large can
    // never be passed.
    if (lo < BCS_PI) {
        Vec3 axis;
        float psi;
        MathRotationBetween(x.cNormal, x.aNormal, &axis, &psi);
        // Inside the lower limit the bone swings freely. The axis runs from the simulated to the
        // animated direction, so a positive correction turns it back.
        if (psi > lo) {
            const float t = hi == lo ? 1.0f : (psi - lo) / (hi - lo);
            const float d =
                BoneConstraintFalloff(c.angleType, t) * BoneConstraintParam(c, BONE_CONSTRAINT_PARAM_ANGLE_STRENGTH) *
                x.elapsed;
            // The limit is hard when the spring alone would leave the bone outside it. At 1.57
            // radians with a limit of 0.2 and no strength, the correction is 1.37 and the angle
            // ends at exactly 0.2.
            const bool hard = psi - d > hi;
            // Capped so that a strong spring stops at the lower limit and does not swing through
            // the animated direction.
            const float correction = std::min(hard ? psi - hi : d, psi - lo);
            if (correction != 0.0f) {
                x.cNormal = BoneConstraintRotate(x.cNormal, axis, correction);
                x.cPosition = x.cNormal * x.cLength;
            }
            // With start and end at the same point, BoneConstraintFinish finds no rotation between
            // them and the snap adds no spin.
            if (hard) {
                x.startPos = MathTransformPoint(x.world, x.cPosition);
                x.startPosChanged = true;
            }
        }
    }
    // Rotation that carries the animated direction onto the simulated one; it is applied to the
    // bone or its parent when the pose is written.
    x.cRotate = MathQuatFromVectors(x.aNormal, x.cNormal);
}

// The point held between min and max along each link's direction from its
// bone; only the first links up to the buffer's size act.
void BoneConstraintApplyLinks(const CModel* model, const BoneConstraint& c, BoneConstraintContext& x) {
    const uint32_t linkCount = c.links.Count();
    Vec3 offsetBuffer[BONE_CONSTRAINT_MAX_LINKS];
    ASSERTMSG(linkCount <= BONE_CONSTRAINT_MAX_LINKS, "linkCount <= arrsize(offsetBuffer)");
    // The assertion may return, so the count is also capped here to keep the loop within the
    // buffer; further links are ignored.
    const uint32_t used = std::min(linkCount, BONE_CONSTRAINT_MAX_LINKS);
    uint32_t stored = 0;
    Vec3 sum{};
    const int boneParent = model->GetBoneParent(c.boneIndex);
    for (uint32_t i = 0; i < used; ++i) {
        const BoneConstraintLink link = c.links[i];
        const int linkParent = model->GetBoneParent(link.bone);
        Transform linkWorld, boneInvWorld;
        if (linkParent < 0 || !model->GetWorldBoneMatrix(uint32_t(linkParent), &linkWorld)) {
            ModelLog(model, LOG_SEVERITY_ERROR, "BoneConstraintApplyLinks:- \"linkWorld\" Bad Bone Matrix, Index = %d",
                     linkParent);
            // Ends the search for links, but corrections already gathered are still applied below.
            break;
        }
        if (boneParent < 0 || !model->GetWorldBoneMatrix(uint32_t(boneParent), &boneInvWorld)) {
            ModelLog(model, LOG_SEVERITY_ERROR,
                     "BoneConstraintApplyLinks:- \"boneInvWorld\" Bad Bone Matrix, Index = %d", boneParent);
            break;
        }
        MathTransformInvert(&boneInvWorld);
        // The link's direction is given in the space of the link bone's parent. It goes through
        // world space into the space of the constrained bone's parent, where cPosition lives.
        const Vec3 direction = MathNormalizeCopy(
            MathTransformVector(boneInvWorld, MathTransformVector(linkWorld, link.direction)), BCS_EPSILON);
        Vec3 linkPosition;
        model->GetBoneWorldPosition(&linkPosition, link.bone);
        const Vec3 offset = x.cPosition - MathTransformPoint(x.worldInv, linkPosition);
        const float s = MathDot(offset, direction);
        // With a minimum of 0.5 and the point at 0 along the direction, the correction is 0.5
        // along it; a point already between the limits needs none.
        const float target = s < link.min ? link.min : s > link.max ? link.max : s;
        const Vec3 correction = direction * (target - s);
        if (MathLengthSq(correction) == 0.0f)
            continue;
        offsetBuffer[stored++] = correction;
        sum = sum + correction;
    }
    if (!stored)
        return;
    // Links that ask for the same move must not add up. Two corrections of 0.5 in one direction
    // sum to 1.0, but the largest single share is 0.5, so the sum is scaled back to 0.5.
    float largest = 0.0f;
    for (uint32_t i = 0; i < stored; ++i)
        largest = std::max(largest, MathLengthSq(BoneConstraintProject(offsetBuffer[i], sum)));
    const float sumSq = MathLengthSq(sum);
    if (sumSq > BCS_EPSILON && sumSq > largest)
        sum = sum * std::sqrt(largest / sumSq);
    x.cPosition = x.cPosition + sum;
    // Length and direction are derived again because the distance step works from them, not from
    // the links.
    x.cLength = MathLength(x.cPosition);
    x.cNormal = MathNormalizeCopy(x.cPosition, BCS_EPSILON);
    // The start moves by the same amount as the end, so being held by a link does not count as
    // motion.
    x.startPos = x.startPos + MathTransformVector(x.world, sum);
    x.startPosChanged = true;
}

// The bone's length held within the inner and outer distances.
void BoneConstraintDistanceStep(const BoneConstraint& c, BoneConstraintContext& x) {
    // Without an active distance limit the bone keeps its animated length exactly, and a start
    // point that was moved earlier is brought to the same length.
    if (!BoneConstraintActive(c, BONE_CONSTRAINT_DISTANCE)) {
        x.cPosition = x.cNormal * x.aDistance;
        if (x.startPosChanged) {
            const Vec3 local = MathNormalizeCopy(MathTransformPoint(x.worldInv, x.startPos), BCS_EPSILON);
            x.startPos = MathTransformPoint(x.world, local * x.aDistance);
        }
        return;
    }
    // Positive when the bone is too short, negative when it is stretched; this picks the inner or
    // the outer set of limits.
    const float e = x.aDistance - x.cLength;
    const float m = std::fabs(e);
    const float sign = m > 0.0f ? e / m : 0.0f;
    const bool compressed = e > 0.0f;
    const float lo = BoneConstraintParam(
        c, compressed ? BONE_CONSTRAINT_PARAM_DISTANCE_INNER_MIN : BONE_CONSTRAINT_PARAM_DISTANCE_OUTER_MIN);
    const float hi = BoneConstraintParam(
        c, compressed ? BONE_CONSTRAINT_PARAM_DISTANCE_INNER_MAX : BONE_CONSTRAINT_PARAM_DISTANCE_OUTER_MAX);
    const float strength = BoneConstraintParam(
        c, compressed ? BONE_CONSTRAINT_PARAM_DISTANCE_INNER_STRENGTH : BONE_CONSTRAINT_PARAM_DISTANCE_OUTER_STRENGTH);
    const uint8_t type = compressed ? c.distanceInnerType : c.distanceOuterType;
    // No tolerance at all, so the length is set directly to the animated one.
    if (hi < BCS_EPSILON) {
        x.cPosition = x.cNormal * x.aDistance;
        return;
    }
    if (m <= lo)
        return;
    // Equal limits would divide by zero, so they count as the full range.
    const float t = hi == lo ? 1.0f : (m - lo) / (hi - lo);
    float l = BoneConstraintFalloff(type, t) * strength * x.elapsed;
    // A spring stronger than the error stops at the limit instead of
    // passing through it (a bone turned inside out).
    l = std::min(l, m - lo);
    // Taken when the spring leaves the error above the upper limit. An animated length of 1, a
    // simulated one of 1.5, an upper limit of 0.1 and no strength give a correction of 0.4 and a
    // length of 1.1.
    if (hi < m - l) {
        // If the start was moved already it follows the end. Otherwise it keeps its own direction,
        // so the swing survives as spin while the clamp adds no speed along the bone.
        const Vec3 from = x.startPosChanged ? x.cPosition : MathTransformPoint(x.worldInv, x.startPos);
        const Vec3 clamped = MathNormalizeCopy(from, BCS_EPSILON) * (x.aDistance - hi * sign);
        x.startPos = MathTransformPoint(x.world, clamped);
        x.startPosChanged = true;
        l = m - hi;
    }
    x.cPosition = x.cPosition + x.cNormal * (l * sign);
}

// The result blended with the animation by animBlend into the local pose
// of the bone, or of its parent with BONE_CONSTRAINT_ROTATE_PARENT.
void BoneConstraintWriteLocal(CModel* model, const BoneConstraint& c, int parent, BoneConstraintContext& x) {
    const float a = BoneConstraintParam(c, BONE_CONSTRAINT_PARAM_ANIM_BLEND);
    Quat* parentRotation = nullptr;
    Vec3* parentPosition = nullptr;
    // Falls back to turning the bone itself when the parent's local transform cannot be fetched.
    const bool parentMode = (c.flags & BONE_CONSTRAINT_ROTATE_PARENT) &&
                            model->GetBoneLocalTransform(uint32_t(parent), &parentRotation, &parentPosition);
    Quat& localRotation = *x.localRotation;
    Vec3& localPosition = *x.localPosition;
    const float cDistance = MathLength(x.cPosition);
    // Length and direction are blended separately, so a half blend swings the bone along an arc
    // instead of shortening it as a straight mix of two points would.
    if (a > BCS_EPSILON && !parentMode) {
        x.cRotate = MathQuatMultiply(x.cRotate, localRotation);
        // A simulated length of 1.2, an animated one of 1 and a blend of 0.25 give 1.15.
        const float length = cDistance + (MathLength(localPosition) - cDistance) * a;
        Vec3 axis;
        float angle;
        // Must run before localPosition is overwritten, since the animated direction is still read
        // from it.
        MathRotationBetween(x.cPosition, localPosition, &axis, &angle);
        const Vec3 turned = BoneConstraintRotate(x.cPosition, axis, a * angle);
        localPosition = MathNormalizeCopy(turned, BCS_EPSILON) * length;
        localRotation = MathQuatSlerp(x.cRotate, localRotation, a);
    } else if (a > BCS_EPSILON) {
        // In parent mode the bone changes only its length; its direction comes from the rotation
        // given to the parent, so turning both would count the swing twice.
        const Vec3 p = MathNormalizeCopy(localPosition, BCS_EPSILON) * cDistance;
        localPosition = p + (localPosition - p) * a;
        x.cRotate = MathQuatMultiply(*parentRotation, x.cRotate);
        *parentRotation = MathQuatSlerp(x.cRotate, *parentRotation, a);
    } else if (!parentMode) {
        localRotation = MathQuatMultiply(x.cRotate, localRotation);
        localPosition = x.cPosition;
    } else {
        localPosition = MathNormalizeCopy(localPosition, BCS_EPSILON) * cDistance;
        *parentRotation = MathQuatMultiply(*parentRotation, x.cRotate);
    }
}

// End position, collision, and the velocities the next step predicts with.
void BoneConstraintFinish(CModel* model, BoneConstraint& c, BoneConstraintContext& x, bool dynamic) {
    x.endPos = MathTransformPoint(x.world, x.cPosition);
    // Comes before the velocities are derived, so a push by the callback also changes the motion
    // carried into the next step.
    if ((c.flags & BONE_CONSTRAINT_COLLIDE) && model->m_collisionCallback) {
        const Vec3 away = x.startPos - x.endPos;
        // Limits the distance from start to end to one bone length, which bounds the speed that a
        // single step can produce.
        if (MathLength(away) > x.aDistance)
            x.startPos = x.endPos + MathNormalizeCopy(away, 0.0f) * x.aDistance;
        Vec3 pushed;
        if (model->m_collisionCallback(model, x.endPos,
                                       BoneConstraintParam(c, BONE_CONSTRAINT_PARAM_COLLISION_RADIUS), &pushed,
                                       model->m_collisionContext))
            x.endPos = pushed;
    }
    // Stored even when no time passes, so a step without integration still applies limits to the
    // kept position and tangent but leaves the velocities alone.
    c.worldPosition = x.endPos;
    c.worldTangent = MathTransformVector(x.world, x.cTangent);
    if (!dynamic)
        return;
    c.angularOrigin = BoneConstraintTranslation(x.world);
    const Vec3 fromOrigin = x.endPos - c.angularOrigin;
    const Vec3 startFromOrigin = x.startPos - c.angularOrigin;
    // Only the part of the movement along the bone is kept here; the sideways part is carried as
    // angular speed. Dividing by the elapsed time is possible because only dynamic steps get this
    // far.
    c.distanceVelocity = (c.flags & BONE_CONSTRAINT_DISTANCE)
                             ? BoneConstraintProject(x.endPos - x.startPos, fromOrigin) / x.elapsed
                             : Vec3{};
    c.angularAxis = {1.0f, 0.0f, 0.0f};
    c.angularSpeed = 0.0f;
    if ((c.flags & BONE_CONSTRAINT_ANGLE) && MathLengthSq(fromOrigin) >= BCS_EPSILON &&
        MathLengthSq(startFromOrigin) >= BCS_EPSILON) {
        Vec3 axis;
        float angle;
        // Measured from the end back to the start, which is why the prediction in
        // BoneConstraintSimulate uses the negated speed.
        MathRotationBetween(fromOrigin, startFromOrigin, &axis, &angle);
        if (MathLengthSq(axis) > 0.0f) {
            c.angularAxis = axis;
            c.angularSpeed = angle / x.elapsed;
        }
    }
    const float drag = BoneConstraintParam(c, BONE_CONSTRAINT_PARAM_DRAG);
    if (drag > BCS_EPSILON) {
        // Over a step of 1/15, drag 5 gives 2/3 and scales both velocities. Drag 20 gives -1/3:
        // the linear velocity becomes zero while the spin is left unchanged.
        const float k = 1.0f - x.elapsed * drag;
        c.distanceVelocity = k >= 0.0f ? c.distanceVelocity * k : Vec3{};
        if (k * c.angularSpeed * c.angularSpeed >= 0.0f)
            c.angularSpeed *= k;
    }
    c.distanceVelocity = {MathClamp(c.distanceVelocity.x, -BCS_MAX_VELOCITY, BCS_MAX_VELOCITY),
                          MathClamp(c.distanceVelocity.y, -BCS_MAX_VELOCITY, BCS_MAX_VELOCITY),
                          MathClamp(c.distanceVelocity.z, -BCS_MAX_VELOCITY, BCS_MAX_VELOCITY)};
}

void BoneConstraintDumpVec(const CModel* model, const char* name, const Vec3& v) {
    ModelLog(model, LOG_SEVERITY_ERROR, "%s [%.2f %.2f %.2f]", name, double(v.x), double(v.y), double(v.z));
}
void BoneConstraintDumpQuat(const CModel* model, const char* name, const Quat& q) {
    ModelLog(model, LOG_SEVERITY_ERROR, "%s [%.2f %.2f %.2f %.2f]", name, double(q.x), double(q.y), double(q.z),
             double(q.w));
}
void BoneConstraintDumpFloat(const CModel* model, const char* name, float f) {
    ModelLog(model, LOG_SEVERITY_ERROR, "%s [%.2f]", name, double(f));
}
void BoneConstraintDumpHex(const CModel* model, const char* name, uint32_t v) {
    ModelLog(model, LOG_SEVERITY_ERROR, "%s [%x]", name, v);
}
void BoneConstraintDumpMatrix(const CModel* model, const char* name, const Transform& m) {
    ModelLog(model, LOG_SEVERITY_ERROR, "%s [%.2f %.2f %.2f %.2f][%.2f %.2f %.2f %.2f][%.2f %.2f %.2f %.2f]", name,
             double(m.m[0][0]), double(m.m[0][1]), double(m.m[0][2]), double(m.m[0][3]), double(m.m[1][0]),
             double(m.m[1][1]), double(m.m[1][2]), double(m.m[1][3]), double(m.m[2][0]), double(m.m[2][1]),
             double(m.m[2][2]), double(m.m[2][3]));
}

// Reads the pose through the context's pointers, so it may be called only after
// BoneConstraintSimulate has returned true.
void BoneConstraintDump(const CModel* model, const BoneConstraint& c, const BoneConstraintContext& x) {
    BoneConstraintDumpFloat(model, "aDistance", x.aDistance);
    BoneConstraintDumpVec(model, "aNormal", x.aNormal);
    BoneConstraintDumpFloat(model, "cLength", x.cLength);
    BoneConstraintDumpVec(model, "cNormal", x.cNormal);
    BoneConstraintDumpVec(model, "cPosition", x.cPosition);
    BoneConstraintDumpQuat(model, "cRotate", x.cRotate);
    BoneConstraintDumpVec(model, "cTangent", x.cTangent);
    BoneConstraintDumpQuat(model, "cTwist", x.cTwist);
    BoneConstraintDumpVec(model, "endPos", x.endPos);
    BoneConstraintDumpQuat(model, "localRotation", *x.localRotation);
    BoneConstraintDumpVec(model, "localPosition", *x.localPosition);
    BoneConstraintDumpVec(model, "startPos", x.startPos);
    ModelLog(model, LOG_SEVERITY_ERROR, "%s [%s]", "startPosChanged", x.startPosChanged ? "true" : "false");
    BoneConstraintDumpMatrix(model, "world", x.world);
    BoneConstraintDumpMatrix(model, "worldInv", x.worldInv);
    BoneConstraintDumpVec(model, "worldVelocity", x.worldVelocity);
    BoneConstraintDumpHex(model, "flags", c.flags);
    BoneConstraintDumpHex(model, "boneIndex", c.boneIndex);
    BoneConstraintDumpHex(model, "linkCount", c.links.Count());
    BoneConstraintDumpVec(model, "tangent", c.tangent);
    BoneConstraintDumpVec(model, "angularAxis", c.angularAxis);
    BoneConstraintDumpVec(model, "angularOrigin", c.angularOrigin);
    BoneConstraintDumpFloat(model, "angularSpeed", c.angularSpeed);
    BoneConstraintDumpVec(model, "distanceVelocity", c.distanceVelocity);
    BoneConstraintDumpVec(model, "worldPosition", c.worldPosition);
    BoneConstraintDumpVec(model, "worldTangent", c.worldTangent);
    BoneConstraintDumpFloat(model, "animBlend", BoneConstraintParam(c, BONE_CONSTRAINT_PARAM_ANIM_BLEND));
    BoneConstraintDumpFloat(model, "drag", BoneConstraintParam(c, BONE_CONSTRAINT_PARAM_DRAG));
    BoneConstraintDumpFloat(model, "gravity", BoneConstraintParam(c, BONE_CONSTRAINT_PARAM_GRAVITY));
    BoneConstraintDumpFloat(model, "wind", BoneConstraintParam(c, BONE_CONSTRAINT_PARAM_WIND));
    ModelLog(model, LOG_SEVERITY_ERROR, "%s [%.2f %.2f]", "angle",
             double(BoneConstraintParam(c, BONE_CONSTRAINT_PARAM_ANGLE_MIN)),
             double(BoneConstraintParam(c, BONE_CONSTRAINT_PARAM_ANGLE_MAX)));
    BoneConstraintDumpFloat(model, "angleStrength", BoneConstraintParam(c, BONE_CONSTRAINT_PARAM_ANGLE_STRENGTH));
    BoneConstraintDumpFloat(model, "elapsed", x.elapsed);
}

// An unnamed bone gives an empty string, so the report can always print a name.
const char* BoneConstraintBoneName(const CModel* model, uint32_t bone) {
    const char* name = model->m_skeleton->Bones.Data()[bone].Name.Get();
    return name ? name : "";
}

// The world pose rebuilt below the changed bone; a bad result is dumped and
// reported as an assertion failure.
void BoneConstraintUpdatePose(CModel* model, const BoneConstraint& c, int parent, const Matrix& offset4x4,
                              const BoneConstraintContext& x) {
    // When the parent was turned, the rebuild has to start there, because its other children moved
    // as well.
    const uint32_t bone = (c.flags & BONE_CONSTRAINT_ROTATE_PARENT) ? uint32_t(parent) : c.boneIndex;
    Granny::BuildWorldPoseBelow(model->m_skeleton, int32_t(bone), model->m_localPose, &offset4x4,
                                model->m_worldPose);
    Transform world;
    // Only the matrix of the bone where the rebuild starts is examined.
    ModelMatrixFromGranny(&world, *Granny::GetWorldPose4x4(model->m_worldPose, int32_t(bone)));
    if (MathTransformIsValid(world))
        return;
    BoneConstraintDump(model, c, x);
    char16_t* name = FileRefFormatName(model->GetName());
    // Compares the parameters byte by byte to tell whether they currently differ from their base
    // values.
    const bool animated = std::memcmp(c.currentParams, c.baseParams, sizeof(c.baseParams)) != 0;
    char text[BCS_REPORT_CHARS];
    StrPrintf(text, sizeof(text), "Model %S: Bad bone constraint transform on bone(%s[%u]), flags(%x), animated(%s)",
              name, BoneConstraintBoneName(model, bone), bone, c.flags, animated ? "true" : "false");
    // The name was allocated for this report and may be freed only after the text has been
    // formatted.
    MemFree(name);
    ASSERT_ALWAYS(text);
}

// An invalid local transform is reset; the first one of the process is
// reported.
void BoneConstraintCheckLocal(CModel* model, uint32_t bone, const char* what, char* report, unsigned* length) {
    Quat* rotation;
    Vec3* position;
    if (!model->GetBoneLocalTransform(bone, &rotation, &position))
        return;
    Transform m;
    // Position and rotation are judged together as one matrix; if it is invalid both are reset,
    // even when only one was bad.
    MathTransformFromQuat(&m, *rotation, *position);
    if (MathTransformIsValid(m))
        return;
    *rotation = MATH_QUAT_IDENTITY;
    *position = {};
    if (!CModel::s_boneConstraintsReported)
        *length += StrPrintf(report + *length, BCS_REPORT_CHARS - *length, "%s(%u), \n", what, bone);
}

void BoneConstraintCheckLocals(CModel* model, const BoneConstraint& c, int parent) {
    char report[BCS_REPORT_CHARS] = "";
    unsigned length = 0;
    if (c.flags & BONE_CONSTRAINT_ROTATE_PARENT)
        BoneConstraintCheckLocal(model, uint32_t(parent), "parent bone", report, &length);
    BoneConstraintCheckLocal(model, c.boneIndex, "bone", report, &length);
    // Empty when the transforms were valid or when an earlier report has already been made.
    if (!length)
        return;
    LogMsg(LOG_SEVERITY_REPORT, "'0x%llx' %s: \n%s", static_cast<unsigned long long>(uintptr_t(model)),
           "Bone Constraints", report);
    CModel::s_boneConstraintsReported = true;
}

// Steps 2 to 12 of one record whose parent matrices are known; false when a
// degenerate length, direction or tangent leaves it for this step.
bool BoneConstraintSimulate(CModel* model, BoneConstraint& c, int parent, BoneConstraintContext& x, bool dynamic) {
    // Gravity and wind are added as velocities for this step, not accumulated. A gravity parameter
    // of 0.01 gives 3.84 units per second, or 0.256 units over a step of 1/15.
    x.worldVelocity = c.distanceVelocity +
                      Vec3{0.0f, 0.0f, BCS_GRAVITY_SCALE * BoneConstraintParam(c, BONE_CONSTRAINT_PARAM_GRAVITY)} +
                      s_windForce * (BoneConstraintParam(c, BONE_CONSTRAINT_PARAM_WIND) * BCS_WIND_SCALE);
    x.startPos = c.worldPosition;
    Vec3 p = x.startPos;
    if (dynamic) {
        // The stored rotation turns the end back to the start; going on
        // turns the other way.
        p = BoneConstraintRotate(p - c.angularOrigin, c.angularAxis, -c.angularSpeed * x.elapsed) + c.angularOrigin;
        p = p + x.worldVelocity * x.elapsed;
    }
    // From here on the point is corrected in the parent's space, so movement of the parent alone
    // already shows up as an offset from the animation.
    x.cPosition = MathTransformPoint(x.worldInv, p);
    x.cLength = MathLength(x.cPosition);
    // A point on the parent's origin has no direction, and dividing by its length would spoil
    // everything derived from it.
    if (x.cLength < BCS_EPSILON)
        return false;
    x.cNormal = x.cPosition / x.cLength;
    if (!model->GetBoneLocalTransform(c.boneIndex, &x.localRotation, &x.localPosition))
        return false;
    // Takes the offset from the skeleton's rest pose, so the limits below measure against that
    // instead of the sampled animation.
    if (c.flags & BONE_CONSTRAINT_RESET_POSITION) {
        const Granny::Transform rest = model->m_skeleton->Bones.Data()[c.boneIndex].LocalTransform;
        *x.localPosition = rest.Position;
    }
    x.aDistance = MathLength(*x.localPosition);
    if (x.aDistance < BCS_EPSILON)
        return false;
    x.aNormal = *x.localPosition / x.aDistance;
    const Vec3 tangent = MathTransformVector(x.worldInv, c.worldTangent);
    // The part along the bone is removed so that the tangent describes twist alone; if nothing
    // remains, the twist is undefined and the record is skipped.
    x.cTangent = tangent - BoneConstraintProject(tangent, x.aNormal);
    if (MathLengthSq(x.cTangent) < BCS_EPSILON)
        return false;
    MathNormalizeInPlace(&x.cTangent, 0.0f);
    // Has to precede the angle step, whose ellipse is oriented by the corrected tangent.
    if (BoneConstraintActive(c, BONE_CONSTRAINT_TWIST))
        BoneConstraintTwist(c, x);
    BoneConstraintAngleStep(c, x);
    if (c.links.Count())
        BoneConstraintApplyLinks(model, c, x);
    BoneConstraintDistanceStep(c, x);
    // Tests the flag alone, which is enough: with the limit inactive cTwist is still the identity.
    if (c.flags & BONE_CONSTRAINT_TWIST)
        x.cRotate = x.cRotate == MATH_QUAT_IDENTITY ? x.cTwist : MathQuatMultiply(x.cRotate, x.cTwist);
    BoneConstraintWriteLocal(model, c, parent, x);
    BoneConstraintFinish(model, c, x, dynamic);
    return true;
}

void BoneConstraintSubStep(CModel* model, const Matrix& offset4x4, float step) {
    // A zero frame time arrives here as one millionth, which is not above the threshold, so limits
    // are applied without integrating or dividing by a tiny time.
    const bool dynamic = step > BCS_EPSILON;
    // Differs from any real parent index and from -1, so the first record always fetches its
    // matrix.
    int lastParent = -2;
    bool parentValid = false;
    Transform world{}, worldInv{};
    // List order matters: a record whose parent is itself constrained sees the parent's new pose
    // in this sub-step only if it comes later in the list.
    for (uint32_t i = 0; i < model->m_boneConstraints->Count(); ++i) {
        BoneConstraint& c = *(*model->m_boneConstraints)[i];
        const int parent = model->GetBoneParent(c.boneIndex);
        // Neighbouring records with the same parent share one fetched matrix and its inverse, and
        // also a failure to fetch it.
        if (parent != lastParent) {
            lastParent = parent;
            parentValid = parent >= 0 && model->GetWorldBoneMatrix(uint32_t(parent), &world);
            worldInv = world;
            if (parentValid)
                MathTransformInvert(&worldInv);
        }
        if (!parentValid) {
            ModelLog(model, LOG_SEVERITY_ERROR, "BoneConstraintApplyAll:- Bad Bone Matrix, Index = %d", parent);
            continue;
        }
        BoneConstraintContext x;
        x.world = world;
        x.worldInv = worldInv;
        x.elapsed = step;
        if (!BoneConstraintSimulate(model, c, parent, x, dynamic))
            continue;
        // Has to run before the local check, because the dump reads the bad local values that the
        // check then resets.
        BoneConstraintUpdatePose(model, c, parent, offset4x4, x);
        BoneConstraintCheckLocals(model, c, parent);
    }
}

}  // namespace

void BoneConstraintApplyAll(CModel* model, const Matrix& offset4x4, float dt) {
    if (!model->HasBoneConstraints() || !model->m_skeleton || !model->m_localPose || !model->m_worldPose)
        return;
    // Raising zero or negative times to a tiny positive one makes the loop run once; the upper
    // bound keeps a long stall from being simulated in full.
    float remaining = MathClamp(dt, BCS_EPSILON, BCS_MAX_DT);
    while (remaining > 0.0f) {
        // A frame of 0.1 gives steps of about 0.067 and 0.033; one of 2 seconds is cut to 0.5 and
        // takes eight steps.
        const float step = std::min(remaining, BCS_STEP);
        BoneConstraintSubStep(model, offset4x4, step);
        remaining -= step;
    }
}

}  // namespace NModel
