// Foot IK for four-legged models: the body pitched along the ground between
// its front and back probes, the legs carried with it, then planted like a
// biped's without the pelvis drop; three-segment legs get a knee pre-solve
// and a reach limit, and every foot rolls sideways toward the slope.

#include "Engine/Model/ModelIKFoot.h"

#include "Engine/Model/ModelGranny.h"
#include "Engine/Model/ModelIK.h"
#include "Engine/Model/ModelInt.h"

#include "Core/Basics/MathQuery.h"
#include "Core/Common/Assert.h"

#include "Kits/Anim/Anim.h"

#include <cmath>
#include <cstring>

namespace NModel {

namespace {

constexpr float FOOT_QUAD_MAX_BODY_TILT = 0.7853982f;  // pi/4
constexpr float FOOT_QUAD_MAX_ROLL = 0.17453294f;      // 10 degrees
// Scales the front point in the front ankle's target only; the clavicle's placement subtracts the
// whole front point. With a front point of (0, -0.1, 0) the ankle's target gains 0.00254 along y
// instead of 0.1.
constexpr float FOOT_QUAD_FRONT_TARGET_FACTOR = 0.025400052f;
constexpr float FOOT_QUAD_REACH_MARGIN = 0.05f;
constexpr float FOOT_QUAD_REACH = 0.95f;

// Leg order is part of the contract: 0 and 1 are front, later ones hind, and legs with the same
// low bit share a side. Having three segments is a separate property, read from quadrupedLeg.
bool ModelIKFootQuadIsFront(uint32_t leg) { return leg < 2; }

void ModelIKFootQuadSolveBone(CModel* model, const ModelIKFootFrame& frame, int32_t end, const Vec3& target,
                              const Vec3& bendNormal) {
    Granny::SolveTwoBone(model->m_skeleton, end, target, bendNormal, &frame.root4x4, model->m_localPose,
                         model->m_worldPose, FOOT_IK_HYPER_START, FOOT_IK_HYPER_SCALE);
    // Later steps read bone positions from the world pose, so it has to be rebuilt after each
    // solve and not once at the end.
    ModelIKFootRebuild(model, frame);
}

// The last leg with (quadruped) or without three segments; -1 for none.
int32_t ModelIKFootQuadLastLeg(const ModelIKFootData& foot, bool quadruped) {
    int32_t last = -1;
    for (uint32_t i = 0; i < foot.legCount; ++i) {
        if (foot.quadrupedLeg[i] == quadruped)
            last = int32_t(i);
    }
    return last;
}

// The animated legs in model space, before the body moves.
void ModelIKFootQuadRecordLegs(const CModel* model, const ModelIKFootData& foot, ModelIKFootFrame* frame) {
    for (uint32_t i = 0; i < foot.legCount; ++i) {
        const Vec3 ankle = ModelIKFootBonePosition(model, foot.ankle[i]);
        const Vec3 clavicle = ModelIKFootBonePosition(model, foot.clavicle[i]);
        // Needs the untilted root: ModelIKFootQuadTiltRoot replaces rootInverse. The distance
        // stored below becomes the radius of the sphere that holds the carried ankle.
        frame->ankleModelPosition[i] = MathTransformPoint(frame->rootInverse, ankle);
        frame->clavicleModelPosition[i] = MathTransformPoint(frame->rootInverse, clavicle);
        frame->clavicleDistance[i] = MathLength(ankle - clavicle);
    }
}

// The body normal and offset of the two hits, smoothed.
void ModelIKFootQuadSmoothBody(ModelIKFootData* foot, const Vec3& front, const Vec3& back, const Vec3& rootPosition,
                               const Vec3& D, float r) {
    const Vec3 d = MathNormalizeCopy(back - front, 1e-6f);
    // The double cross product leaves the part of -D square to the line between the hits. With D =
    // (0, 0, 1) and a line falling 20 degrees toward the back, n is (0, 0.342, -0.940).
    Vec3 n = MathNormalizeCopy(MathCross(MathCross(D, d), d), 1e-6f);
    if (MathDot(n, D) > 0.0f)
        n = -n;
    const Vec3 toFront = front - rootPosition;
    const float lineDistance = MathLength(toFront - d * MathDot(toFront, d));
    // Distance from the root bone to the line through the hits, positive when the front hit lies
    // on the n side of the root. On level ground 0.1 below the root it is -0.1.
    const float o = (MathDot(toFront, n) < 0.0f ? -1.0f : 1.0f) * lineDistance;
    if (foot->reset) {
        foot->smoothedBodyNormal = n;
        foot->smoothedBodyOffset = o;
    } else {
        // r is the share of the old value that is kept. At r = 0.1, ground that falls from 0 to
        // 0.1 below the root gives an offset of 0.9 * -0.1 = -0.09. The blended normal is not of
        // unit length; ModelIKFootQuadTiltRoot normalises it.
        foot->smoothedBodyNormal = foot->smoothedBodyNormal * r + n * (1.0f - r);
        foot->smoothedBodyOffset = (1.0f - r) * o + r * foot->smoothedBodyOffset;
    }
}

// The root turned toward the smoothed body normal (at most pi/4) about the
// front point raised to the root bone's rest height; with both hits also
// moved so that the root bone keeps the smoothed offset from the front hit
// along the body normal.
void ModelIKFootQuadTiltRoot(CModel* model, ModelIKFootFrame* frame, bool bothHit, const Vec3& frontHit) {
    const ModelIKFootData& foot = ModelIKFootIKData(model)->foot;
    const Vec3 D = frame->down;
    const Vec3 normal = MathNormalizeCopy(foot.smoothedBodyNormal, 1e-6f);
    Quat q = {0, 0, 0, 1};
    // Tells a unit normal (1) from a zero one, which gives no direction to turn to and leaves q
    // the identity.
    if (MathLengthSq(normal) > 0.5f) {
        Vec3 axis;
        float angle;
        MathRotationBetween(-D, normal, &axis, &angle);
        q = MathQuatFromAxisAngle(axis, MathClamp(angle, -FOOT_QUAD_MAX_BODY_TILT, FOOT_QUAD_MAX_BODY_TILT));
    }
    const int32_t rootBone = ModelIKFootIKData(model)->rootBone;
    const float rootHeight = rootBone >= 0 ? ModelIKFootRestHeight(model, rootBone) : 0.0f;
    // Up is -z, so subtracting the height raises the point.
    const Vec3 pivotModel = foot.frontPoint - Vec3{0, 0, rootHeight};
    const Vec3 pivot = MathTransformPoint(frame->root, pivotModel);
    Transform turn;
    MathTransformFromQuat(&turn, q);
    Transform tilted;
    MathTransformMultiply(&tilted, frame->root, turn);
    const Vec3 rootPosition = ModelIKFootRootPosition(model, *frame);
    Vec3 moved = pivot + MathTransformVector(turn, ModelIKFootTranslation(frame->root) - pivot);
    if (bothHit) {
        const Vec3 rootAfter = pivot + MathTransformVector(turn, rootPosition - pivot);
        // Slides the root along the normal until its distance to the front hit equals the smoothed
        // offset. With the hit 0.1 below the root and a smoothed offset of -0.09, the move is -0.1
        // + 0.09 = -0.01 along the up normal, so the body sinks 0.01 this frame.
        moved = moved + normal * (MathDot(frontHit - rootAfter, normal) - foot.smoothedBodyOffset);
    }
    // The turn is about the pivot, not the root's own origin, so the product's translation is
    // replaced by the one worked out above.
    for (int i = 0; i < 3; ++i)
        tilted.m[i][3] = (&moved.x)[i];
    // From here on frame->down is the tilted axis; only initialDown still holds the earlier one.
    ModelIKFootSetRoot(model, frame, tilted);
}

// The legs carried with the tilted body: a front leg's clavicle and ankle
// placed from the front hit, a hind leg's ankle following the front leg on
// its side; each target held at the clavicle's animated distance.
void ModelIKFootQuadCarryLegs(CModel* model, ModelIKFootFrame* frame, const Vec3& frontHit, bool frontOk,
                              const Vec3& backHit, bool backOk) {
    const ModelIKFootData& foot = ModelIKFootIKData(model)->foot;
    // Legs 0 and 1 fill this and the hind legs read it through i & 1, so the loop must reach the
    // front legs first.
    Vec3 displacement[2] = {};
    for (uint32_t i = 0; i < foot.legCount; ++i) {
        const bool front = ModelIKFootQuadIsFront(i);
        // A hind leg needs both hits: its target uses the front leg's displacement and compares
        // the heights of the two hits.
        if (front ? !frontOk : !(backOk && frontOk))
            continue;
        Vec3 target;
        const Vec3 ankle = ModelIKFootBonePosition(model, foot.ankle[i]);
        if (front) {
            Transform parent;
            const int32_t above = model->GetBoneParent(uint32_t(foot.clavicle[i]));
            if (above >= 0 && model->GetWorldBoneMatrix(uint32_t(above), &parent)) {
                // The clavicle's offset from the front point, turned with the body and set on the
                // hit. Where both front clavicles hang from one bone, the solve for the second
                // also moves the first.
                const Vec3 place = MathTransformVector(frame->root, frame->clavicleModelPosition[i] - foot.frontPoint);
                ModelIKFootQuadSolveBone(model, *frame, foot.clavicle[i], frontHit + place,
                                         -ModelIKFootColumn(parent, 1));
            }
            target = frontHit + MathTransformVector(frame->root, frame->ankleModelPosition[i] -
                                                                     foot.frontPoint * FOOT_QUAD_FRONT_TARGET_FACTOR);
            // The ankle was read before the clavicle solve, so this includes the clavicle's move.
            // It is taken before the slide onto the sphere, so the hind leg follows the unslid
            // target.
            displacement[i] = target - ankle;
        } else {
            target = ModelIKFootQuadFollowTarget(foot, ankle, displacement[i & 1], frontHit, backHit);
        }
        // The clavicle is read again because the solve above may have moved it. Holding the
        // recorded distance keeps the leg as bent or stretched as it was animated.
        target = ModelIKFootQuadOntoSphere(target, frame->down, ModelIKFootBonePosition(model, foot.clavicle[i]),
                                           frame->clavicleDistance[i]);
        Transform W;
        if (model->GetWorldBoneMatrix(uint32_t(foot.ankle[i]), &W))
            ModelIKFootQuadSolveBone(model, *frame, foot.ankle[i], target, MathTransformVector(W, foot.kneeAxis[i]));
    }
}

void ModelIKFootQuadBody(CModel* model, ModelIKData* ik, ModelIKFootFrame* frame, float r) {
    ModelIKFootData& foot = ik->foot;
    // These legs only lend their length and rest height to the two body probes; the last leg of
    // each kind is used.
    const int32_t backLeg = ModelIKFootQuadLastLeg(foot, true);
    const int32_t frontLeg = ModelIKFootQuadLastLeg(foot, false);
    ASSERTMSG(backLeg != -1 && frontLeg != -1, "quadLeg != -1 && nonQuadLeg != -1");
    if (backLeg < 0 || frontLeg < 0)
        return;
    ModelIKFootQuadRecordLegs(model, foot, frame);
    Vec3 frontHit{}, backHit{}, normal;
    const bool frontOk = ModelIKFootProbeGround(foot, *frame, MathTransformPoint(frame->root, foot.frontPoint),
                                                uint32_t(frontLeg), &frontHit, &normal);
    const bool backOk = ModelIKFootProbeGround(foot, *frame, MathTransformPoint(frame->root, foot.backPoint),
                                               uint32_t(backLeg), &backHit, &normal);
    // With a hit missing, the smoothed normal and offset stay as they were. The root is still
    // turned by the last normal, but not shifted to the front hit.
    if (frontOk && backOk)
        ModelIKFootQuadSmoothBody(&foot, frontHit, backHit, ModelIKFootRootPosition(model, *frame), frame->down, r);
    ModelIKFootQuadTiltRoot(model, frame, frontOk && backOk, frontHit);
    frame->bodyAxis = MathTransformVector(frame->root, foot.frontPoint - foot.backPoint);
    ModelIKFootQuadCarryLegs(model, frame, frontHit, frontOk, backHit, backOk);
}

// Body bone A keeps its orientation while the body tilts.
void ModelIKFootQuadTurnBodyBack(CModel* model, const ModelIKFootData& foot, const ModelIKFootFrame& frame) {
    // Turns the tilted down axis back onto the initial one, which undoes the body's tilt for this
    // bone and leaves it alone when there was none.
    ModelIKApplyWorldRotation(model, uint32_t(foot.bodyBoneA), MathQuatFromVectors(frame.down, frame.initialDown));
    model->BuildWorldPoseBelow(uint32_t(foot.bodyBoneA), frame.root);
}

// Before the ankle solve: the knee carried with the ankle's move (and
// pushed down by the knee push) by the hip's parent and the hip.
void ModelIKFootQuadKnee(CModel* model, const ModelIKFootData& foot, const ModelIKFootFrame& frame, uint32_t i) {
    Transform hip;
    if (!foot.quadrupedLeg[i] || !model->GetWorldBoneMatrix(uint32_t(foot.hip[i]), &hip))
        return;
    const Vec3 K = ModelIKFootBonePosition(model, foot.knee[i]);
    const Vec3 A = ModelIKFootBonePosition(model, foot.ankle[i]);
    const Vec3 T = frame.target[i];
    // The knee gets the ankle's move T - A plus a push along D in proportion to its length. With
    // the ankle going 0.05 down and a knee push of 1, the knee goes 0.1 down. The length has no
    // sign, so an ankle moving up pushes the knee the same way.
    const Vec3 kneeTarget = T + (K - A) + frame.down * (MathLength(T - A) * foot.kneePush);
    ModelIKFootQuadSolveBone(model, frame, foot.knee[i], kneeTarget, MathTransformVector(hip, foot.kneeAxis[i]));
}

// Each grounded foot rolled about the body's direction toward the ground's
// sideways slope, at most 10 degrees.
void ModelIKFootQuadRoll(CModel* model, const ModelIKFootData& foot, const ModelIKFootFrame& frame) {
    const Vec3 D = frame.down;
    const Vec3 s = MathNormalizeCopy(frame.bodyAxis - D * MathDot(frame.bodyAxis, D), 1e-6f);
    for (uint32_t i = 0; i < foot.legCount; ++i) {
        if (!(frame.groundedMask & (1u << i)))
            continue;
        // Removing the part along s leaves only the sideways slope; ground that merely rises or
        // falls along the body causes no roll.
        const Vec3 m = frame.groundNormal[i] - s * MathDot(frame.groundNormal[i], s);
        Vec3 axis;
        float angle;
        MathRotationBetween(-D, m, &axis, &angle);
        // -D and m are both square to s, so the axis lies along s or against it. The flip makes
        // the angle a signed turn about s.
        if (MathDot(axis, s) < 0.0f)
            angle = -angle;
        const float lift = frame.ankleHeight[i] - foot.ankleRestHeight[i];
        // A foot held above its rest height rolls less: a lift of 0.5 turns 12 degrees into 8. The
        // clamp comes afterwards, so 30 degrees at that lift still ends at 10.
        if (lift > 0.0f)
            angle /= lift + 1.0f;
        angle = MathClamp(angle, -FOOT_QUAD_MAX_ROLL, FOOT_QUAD_MAX_ROLL);
        ModelIKApplyWorldRotation(model, uint32_t(foot.ankle[i]), MathQuatFromAxisAngle(s, angle));
        ModelIKFootRebuild(model, frame);
    }
}

}  // namespace

Vec3 ModelIKFootQuadFollowTarget(const ModelIKFootData& foot, const Vec3& ankle, const Vec3& frontDisplacement,
                                 const Vec3& frontHit, const Vec3& backHit) {
    // Larger z is lower, so a front hit level with or below the back one takes the front follow.
    const float follow = frontHit.z >= backHit.z ? foot.frontFollow : foot.backFollow;
    return ankle + frontDisplacement * follow;
}

Vec3 ModelIKFootQuadOntoSphere(const Vec3& target, const Vec3& D, const Vec3& centre, float radius) {
    float first = 0.0f, second = 0.0f;
    // The results are signed distances along D. For target (0.6, 0, 0), D = (0, 0, 1), centre (0,
    // 0, -1) and radius 1 they are -0.2 and -1.8, and -0.2 wins, raising the target to z = -0.2.
    if (!MathLineSphere(target, D, centre, radius, &first, &second))
        return target;
    return target + D * (std::fabs(second) < std::fabs(first) ? second : first);
}

void ModelIKFootQuadReachLimit(const CModel* model, const ModelIKFootData& foot, ModelIKFootFrame* frame) {
    const Vec3 D = frame->down;
    for (uint32_t i = 0; i < foot.legCount; ++i) {
        const int32_t above = model->GetBoneParent(uint32_t(foot.hip[i]));
        if (!foot.quadrupedLeg[i] || !(frame->groundedMask & (1u << i)) || above < 0)
            continue;
        const Vec3 C = ModelIKFootBonePosition(model, above);
        const Vec3 A = ModelIKFootBonePosition(model, foot.ankle[i]);
        const float L = foot.legLength[i];
        const float reach = MathLength(frame->target[i] - C);
        if (reach <= L - FOOT_QUAD_REACH_MARGIN)
            continue;
        // Pulls the target toward C. For a leg of 0.921 hanging straight down with its ankle 0.8
        // below C, a target 1.3 below C is held at 0.875, which leaves an offset of 0.075.
        const Vec3 held = C + (frame->target[i] - C) * (FOOT_QUAD_REACH * L / reach);
        frame->targetOffset[i] = ModelIKFootAlong(held - A, D);
        // Keeps the ground distance equal to ankle height plus offset after the offset was cut.
        frame->groundDistance[i] = frame->ankleHeight[i] + frame->targetOffset[i];
        frame->target[i] = A + D * frame->targetOffset[i];
    }
}

// The body goes first because it moves the root, the down axis and the legs that the ankle probes
// start from. The reach limit edits finished targets, so it sits between making them and solving
// the legs. The roll comes after the leg solve and adds to its foot tilt: a 20 degree side slope
// ends at 30. One retention r serves the body, the offsets and the legs.
void ModelIKFootQuadruped(CModel* model, ModelIKFootFrame* frame) {
    ModelIKData* ik = ModelIKFootIKData(model);
    ModelIKFootData& foot = ik->foot;
    const float r = ModelIKRetention(frame->dt, FOOT_IK_SMOOTHING_TIME);
    ModelIKFootQuadBody(model, ik, frame, r);
    ModelIKFootProbe(model, ik, frame);
    ModelIKFootOffsets(&foot, frame, r);
    ModelIKFootTargets(model, foot, frame);
    ModelIKFootQuadReachLimit(model, foot, frame);
    ModelIKFootQuadTurnBodyBack(model, foot, *frame);
    ModelIKFootSolveLegs(model, &foot, frame, r, ModelIKFootQuadKnee);
    ModelIKFootQuadRoll(model, foot, *frame);
    ModelIKFootHistory(&foot, *frame);
}

}  // namespace NModel
