// Aim and eye IK: the curves, the chain operations, the aim and eye solves
// of the IK step and the registry of aim configurations.

#include "Engine/Model/ModelIKAim.h"

#include "Engine/Model/ModelGranny.h"
#include "Engine/Model/ModelIK.h"
#include "Engine/Model/ModelInt.h"

#include "Core/Basics/MathQuery.h"
#include "Core/Collections/Dictionary.h"
#include "Core/Common/Assert.h"
#include "Core/Platform/Common/Log.h"
#include "Core/Platform/Common/Mem.h"

#include <cmath>
#include <cstring>
#include <limits>

namespace NModel {

// Turns a chain of joints, then the eyes, so that the model looks at a target point.
// ModelIKAimStep drives this from the IK step, reading state that the CModel::AimIK setters leave
// in the model's ModelIKAimData. The solve resolves bones, finds the eye and direction points,
// follows and clamps the target, then turns the joints in order and rebuilds the pose below each,
// so the next joint works on the result of the last. Joints carry a smoothed rotation between
// steps; it also feeds the fade-out, whose end may free the IK data. The registry holds named
// configurations that ModelIKApplyAimConfig replays through the same setters.
const ModelIKHeadLookCurve ModelIKHeadLookCurve::s_instance;
const ModelIKSpineLookCurve ModelIKSpineLookCurve::s_instance;

namespace {

// One frame at 30 per second, the interval that joint rates are expressed in and the shortest one
// a speed limit is computed for.
constexpr float AIM_FRAME_SECONDS = 0.033333335f;
// Low enough that in practice no target is pushed forward when the yaw clamp is off.
constexpr float AIM_NO_MIN_FORWARD = -100000.0f;
// Each of the config record's arrays is this many bytes per joint.
constexpr uint32_t AIM_CONFIG_JOINT_BYTES = sizeof(Token64) + 3 * sizeof(float);

// Null until foot or aim IK has created the data, and null again once it is freed, so the setters
// check it before writing.
ModelIKAimData* ModelIKAimDataOf(const CModel* model) {
    return model->m_ikc && model->m_ikc->ikData ? &model->m_ikc->ikData->aim : nullptr;
}

ModelIKData* ModelIKDataOf(const CModel* model) { return model->m_ikc ? model->m_ikc->ikData : nullptr; }

// Columns 0 to 2 are the axes and column 3 is the position.
Vec3 ModelIKAimColumn(const Transform& m, int column) { return {m.m[0][column], m.m[1][column], m.m[2][column]}; }

Vec3 ModelIKAimRotate(const Quat& q, const Vec3& v) {
    Transform rotation;
    MathTransformFromQuat(&rotation, q);
    return MathTransformVector(rotation, v);
}

// The inverse rotation, for unit quaternions only.
Quat ModelIKAimConjugate(const Quat& q) { return {-q.x, -q.y, -q.z, q.w}; }

// The test is on the squared length, so lengths from about 0.975 to 1.025 still pass as
// normalised.
bool ModelIKAimUnnormalized(const Quat& q) { return std::fabs(MathDot(q, q) - 1.0f) >= 0.05f; }

// The rotation part of parent^-1 world.
Quat ModelIKAimLocalRotation(const Transform& parentInverse, const Transform& world) {
    Transform local;
    // The first argument is applied first: world, then the parent's inverse.
    MathTransformMultiply(&local, world, parentInverse);
    return MathTransformToQuat(local);
}

// The turn taking the ray from eye along reference through target, with
// the up vector's twist undone; false when it came out unnormalised.
bool ModelIKAimCompound(const Vec3& eye, const Vec3& reference, Vec3 target, const Vec3& up, const Vec3& pivot,
                        float minForward, const Quat* smoothed, Quat* out) {
    *out = MATH_QUAT_IDENTITY;
    // With the eye on the pivot, turning the bone cannot move the eye, so the joint is left with
    // no turn.
    if (MathLength(eye - pivot) <= 0.0001f)
        return true;
    // Distance of the target ahead of the eye. With a minForward of -20, a target 50 behind the
    // eye is moved 30 along the reference and ends 20 behind it.
    const float forward = MathDot(target - eye, reference);
    if (forward < minForward)
        target = target + reference * (minForward - forward);
    // The target has to lie farther from the pivot than the eye does, so that the eye is inside
    // the sphere intersected below and its ray has a way out. An eye 10 from the pivot and a
    // target 4 from it put the target at 10.1.
    const float reach = MathLength(eye - pivot) + 0.1f;
    if (MathLength(target - pivot) < reach)
        target = pivot + MathNormalizeCopy(target - pivot, 0.0f) * reach;
    const Vec3 toTarget = target - pivot;
    float t = 0.0f;
    // The sphere around the pivot passes through the target, so the point where the eye's ray
    // leaves it can be rotated onto the target about the pivot. That turn carries the whole ray
    // through the target, not just its direction. Without a hit, the last smoothed rotation stands
    // in.
    if (MathLengthSq(toTarget) > 0.001f && MathRaySphere(eye, reference, pivot, MathLength(toTarget), &t)) {
        const Vec3 hit = eye + reference * t - pivot;
        Quat q = MathQuatFromVectors(hit, toTarget);
        const Vec3 n = MathNormalizeCopy(toTarget, 0.0f);
        const Vec3 turnedUp = ModelIKAimRotate(q, up);
        // Both up vectors are flattened into the plane across the target direction, so the turn
        // between them is about that direction and undoes the roll without moving the aim.
        const Vec3 a = turnedUp - n * MathDot(turnedUp, n);
        const Vec3 b = up - n * MathDot(up, n);
        q = MathQuatMultiply(MathQuatFromVectors(a, b), q);
        if (ModelIKAimUnnormalized(q)) {
            LogMsg(LOG_SEVERITY_REPORT, "ModelIKAimBone: Compound is unnormalized. q = (%.3f, %.3f, %.3f, %.3f)", q.x,
                   q.y, q.z, q.w);
            return false;
        }
        *out = q;
        return true;
    }
    *out = smoothed ? MathQuatNormalizeFast(*smoothed) : MATH_QUAT_IDENTITY;
    return true;
}

// The head and spine curves are shared instances; otherwise the result refers to the caller's
// clamp, which has to outlive it.
const IIKCurveCallback& ModelIKAimCurve(const ModelIKAimJoint& joint, ModelIKAimClampCurve* clamp) {
    if (joint.curveType == AIM_CURVE_HEAD_LOOK)
        return ModelIKHeadLookCurve::s_instance;
    if (joint.curveType == AIM_CURVE_SPINE_LOOK)
        return ModelIKSpineLookCurve::s_instance;
    clamp->m_limit = joint.limit;
    return *clamp;
}

Transform ModelIKAimWorldOrIdentity(const CModel* model, uint32_t bone) {
    Transform world;
    if (!model->GetWorldBoneMatrix(bone, &world))
        MathTransformIdentity(&world);
    return world;
}

Vec3 ModelIKAimBonePosition(const CModel* model, int32_t bone) {
    Vec3 position{};
    model->GetBoneWorldPosition(&position, uint32_t(bone));
    return position;
}

// The model's frame: the root transform with a "root" bone, else identity.
Transform ModelIKAimFrame(const ModelIKData& ik, const Transform& root) {
    Transform frame = root;
    if (ik.rootBone < 0)
        MathTransformIdentity(&frame);
    return frame;
}

// The eye point and the direction point, raised to the head.
void ModelIKAimEyeFrame(CModel* model, const ModelIKData& ik, const Transform& frame, Vec3* eye, Vec3* direction) {
    const ModelIKAimData& aim = ik.aim;
    // The height is negative for an eye above the model's origin, so subtracting it along the
    // frame's third axis raises the point.
    const float height = model->AimIKGetEyeHeight();
    *eye = aim.eyeBone >= 0 ? ModelIKAimBonePosition(model, aim.eyeBone)
                            : ModelIKAimColumn(frame, 3) - ModelIKAimColumn(frame, 2) * height;
    *direction = aim.directionBone >= 0 ? ModelIKAimBonePosition(model, aim.directionBone)
                                        : *eye - ModelIKAimColumn(frame, 1);
    if (ik.headBone < 0)
        return;
    const Vec3 head = ModelIKAimBonePosition(model, ik.headBone);
    // Puts the eye point at the left eye's height over the head's x and y: with the head at z 70
    // and the eye at z 66 the lift is 4. Without a left eye bone it sits 1 unit below the head.
    const float lift = ik.leftEyeBone >= 0 ? head.z - ModelIKAimBonePosition(model, ik.leftEyeBone).z : 1.0f;
    // Eye and direction move by the same shift, which keeps the view direction between them.
    const Vec3 shift = head + Vec3{0.0f, 0.0f, -lift} - *eye;
    *eye = *eye + shift;
    *direction = *direction + shift;
}

void ModelIKAimResolveBones(CModel* model, ModelIKAimData* aim) {
    // Bones are stored as tokens and looked up here, since the indexes depend on the skeleton.
    // Until loading is finalized the dirty flag stays set and the lookup is repeated on each
    // solve.
    aim->eyeBone = model->GetBoneIndex(aim->eyeBoneToken);
    aim->directionBone = model->GetBoneIndex(aim->directionBoneToken);
    for (ModelIKAimJoint& joint : aim->aimJoints)
        joint.bone = model->GetBoneIndex(joint.boneToken);
    // The skeleton is settled once the model is finalized.
    if (model->IsLoadFinalized())
        aim->bonesDirty = false;
}

// The target after the speed limit and the fade-in, with the joints'
// weights of this solve scaled by the fade.
Vec3 ModelIKAimFollowTarget(ModelIKAimData* aim, float dt, TFArray<float>* weights) {
    Vec3 target = aim->target;
    if (aim->targetSpeed > 0.0f) {
        const Vec3 d = target - aim->smoothedTarget;
        // At a speed of 100 and a dt of 0.1 the followed target moves 10 units; if the request is
        // 30 away, it takes three such steps to arrive.
        const float step = aim->targetSpeed * dt;
        if (MathLength(d) >= step + 0.0001f)
            target = aim->smoothedTarget + MathNormalizeCopy(d, 0.0f) * step;
    }
    if (aim->fadeInTotal > 0.0f) {
        aim->fadeInElapsed += dt;
        if (aim->fadeInElapsed < aim->fadeInTotal) {
            // During the fade-in the speed limit is bypassed: the target is the requested one at
            // once and the growing weights make the motion gradual. Halfway through, the fade is
            // 0.5 and a weight of 0.8 counts as 0.4.
            target = aim->target;
            const float fade = ModelIKFade(aim->fadeInElapsed / aim->fadeInTotal);
            for (float& weight : *weights)
                weight *= fade;
        } else {
            aim->fadeInElapsed = aim->fadeInTotal;
        }
    }
    return target;
}

// The target limited by the yaw and pitch clamp; false when it is too
// close to the eye for a direction.
bool ModelIKAimClampTarget(const ModelIKAimData& aim, const Transform& frame, const Vec3& eye, const Vec3& direction,
                           Vec3* target) {
    // A yaw limit of 0 switches the whole clamp off, pitch included.
    if (aim.yawLimit <= 1e-6f)
        return true;
    Vec3 forward = aim.directionFromBones ? direction - eye : -ModelIKAimColumn(frame, 1);
    // The side vector is kept horizontal. A forward of (0, -1, 0) gives side (-1, 0, 0) and up (0,
    // 0, -1), so the vector called up points down in the world, as it does in ModelIKAimJoints.
    Vec3 side{forward.y, -forward.x, 0.0f};
    Vec3 up = MathCross(forward, side);
    MathNormalizeInPlace(&forward, 1e-6f);
    MathNormalizeInPlace(&side, 1e-6f);
    MathNormalizeInPlace(&up, 1e-6f);
    const Vec3 d = *target - eye;
    const float distance = MathLength(d);
    // The caller then turns no joint in this step.
    if (distance < 0.01f)
        return false;
    const Vec3 clamped =
        ModelIKAimClampDirection(d / distance, forward, up, side, aim.yawLimit, aim.pitchLimitA, aim.pitchLimitB);
    *target = eye + clamped * distance;
    return true;
}

// Turns each joint in order; a turned joint carries the eye frame along.
void ModelIKAimJoints(CModel* model, ModelIKAimData* aim, const Transform& root, float dt, Vec3 eye, Vec3 direction,
                      const Vec3& target, const TFArray<float>& weights) {
    // Points down the model's third axis, matching the convention of the target clamp.
    const Vec3 up = -ModelIKAimColumn(model->m_transform, 2);
    const float minForward = aim->yawLimit > 0.0f ? aim->minForward : AIM_NO_MIN_FORWARD;
    // Two counters are needed because expired joints are deleted during the loop: i follows the
    // weights copied before the solve, index the shrinking joint array.
    uint32_t index = 0;
    for (uint32_t i = 0; i < weights.Count(); ++i) {
        ModelIKAimJoint& joint = aim->aimJoints[index];
        // Zero marks a live joint. Leftovers from an earlier AimIKSetJoints count down here while
        // their smoothed rotation eases back, and are then removed.
        if (joint.linger != 0.0f) {
            joint.linger -= dt;
            // At exactly 0 it would pass for a live joint and stay.
            if (joint.linger <= 0.0f) {
                aim->aimJoints.Delete(index);
                continue;
            }
        }
        ++index;
        if (joint.bone < 0)
            continue;
        const uint32_t bone = uint32_t(joint.bone);
        ModelIKAimClampCurve clamp(joint.limit);
        const IIKCurveCallback& curve = ModelIKAimCurve(joint, &clamp);
        const Transform before = ModelIKAimWorldOrIdentity(model, bone);
        joint.blend = 1.0f - ModelIKRetention(dt, joint.timeConstant);
        // Recovers the fade-in factor from the scaled weight, so the speed limit fades with it. A
        // leftover joint of weight 0 gets a step of 0, which ModelIKAimBone takes as no limit.
        const float share = joint.weight != 0.0f ? weights[i] / joint.weight : 0.0f;
        const float maxStep = std::fmax(dt, AIM_FRAME_SECONDS) * joint.angularSpeed * share;
        ModelIKAimBone(model, bone, eye, direction - eye, target, up, curve, weights[i], maxStep, joint.blend,
                       minForward, &joint.smoothed);
        // The next joint reads world matrices, so they have to include this turn before the loop
        // goes on.
        model->BuildWorldPoseBelow(bone, root);
        // An excluded joint turns itself but leaves the eye and direction points where they are
        // for the joints after it.
        if (joint.excluded)
            continue;
        Transform after = ModelIKAimWorldOrIdentity(model, bone);
        Transform beforeInverse = before;
        MathTransformInvert(&beforeInverse);
        Transform delta;
        // The world-space turn this joint actually made, which after curve, weight and smoothing
        // can be smaller than the one aimed for.
        MathTransformMultiply(&delta, beforeInverse, after);
        const Quat turn = MathTransformToQuat(delta);
        const Vec3 pivot = ModelIKAimColumn(after, 3);
        eye = pivot + ModelIKAimRotate(turn, eye - pivot);
        direction = pivot + ModelIKAimRotate(turn, direction - pivot);
    }
}

// Replays each joint's smoothed rotation scaled down; switches the aim off
// when the fade is over (which may free the IK data).
void ModelIKAimFadeOut(CModel* model, ModelIKAimData* aim, const Transform& root, float dt) {
    aim->fadeOutRemaining -= dt;
    if (aim->fadeOutRemaining < 0.0f) {
        model->AimIKEnable(false, 0.0f, true);
        // The aim data may be gone after the call above, so nothing here may touch it again.
        return;
    }
    // The stored rotation itself is not changed, so each step scales the same full turn and lays
    // it over the newly animated orientation.
    const float fade = ModelIKFade(aim->fadeOutRemaining / aim->fadeOutTotal);
    for (const ModelIKAimJoint& joint : aim->aimJoints) {
        Quat* orientation = nullptr;
        Vec3* position = nullptr;
        if (joint.bone < 0 || !model->GetBoneLocalTransform(uint32_t(joint.bone), &orientation, &position))
            continue;
        *orientation = MathQuatMultiply(MathQuatNlerp(MATH_QUAT_IDENTITY, joint.smoothed, fade), *orientation);
    }
    model->BuildWorldPose(root);
}

void ModelIKAimSolve(CModel* model, ModelIKData* ik, const Transform& root, float dt) {
    ModelIKAimData* aim = &ik->aim;
    // This has to come before the eye frame, which reads the resolved indexes.
    if (aim->bonesDirty)
        ModelIKAimResolveBones(model, aim);
    const Transform frame = ModelIKAimFrame(*ik, root);
    Vec3 eye, direction;
    ModelIKAimEyeFrame(model, *ik, frame, &eye, &direction);
    if (aim->fadeOutTotal > 0.0f) {
        ModelIKAimFadeOut(model, aim, root, dt);
        return;
    }
    TFArray<float> weights;
    for (const ModelIKAimJoint& joint : aim->aimJoints)
        weights.Add(joint.weight);
    Vec3 target = ModelIKAimFollowTarget(aim, dt, &weights);
    // Stored before the clamp, so the speed limit follows the path of the requested target and not
    // its clamped image.
    aim->smoothedTarget = target;
    if (!ModelIKAimClampTarget(*aim, frame, eye, direction, &target))
        return;
    ModelIKAimJoints(model, aim, root, dt, eye, direction, target, weights);
}

void ModelIKEyeSolve(CModel* model, const ModelIKData& ik, const Transform& root) {
    if (ik.leftEyeBone < 0 || ik.rightEyeBone < 0)
        return;
    Transform left;
    if (!model->GetWorldBoneMatrix(uint32_t(ik.leftEyeBone), &left))
        return;
    // The axes taken from this matrix below serve as unit vectors in dot products.
    MathTransformRemoveScale(&left);
    const Vec3 centre =
        (ModelIKAimBonePosition(model, ik.leftEyeBone) + ModelIKAimBonePosition(model, ik.rightEyeBone)) * 0.5f;
    // Both eyes use one view direction, taken from the midpoint between them, and later get the
    // same turn, so they stay parallel.
    const Vec3 view = MathNormalizeCopy(ik.aim.target - centre, 0.0f);
    const Vec3 forward = MathTransformVector(left, {0.0f, -1.0f, 0.0f});
    const Vec3 up = MathTransformVector(left, {0.0f, 0.0f, -1.0f});
    const Vec3 side = MathTransformVector(left, {1.0f, 0.0f, 0.0f});
    // The part of the view across forward; x and y are its coordinates toward side and up.
    const Vec3 across = view - forward * MathDot(forward, view);
    const float x = MathDot(side, across);
    const float y = MathDot(up, across);
    constexpr float v = AIM_EYE_LIMIT_VERTICAL;
    constexpr float h = AIM_EYE_LIMIT_HORIZONTAL;
    // Scaling (x, y) by v * h / spread puts it on an ellipse with half axes h and v. For a purely
    // sideways view, y is 0 and k is h / x, so the rim lies exactly h to the side.
    const float spread = std::sqrt(x * x * v * v + y * y * h * h);
    Vec3 look = view;
    // When x and y are both 0 there is no direction to limit toward, and k would divide by 0.
    if (spread > 0.0f) {
        const float k = v * h / spread;
        const Vec3 rim = MathNormalizeCopy(forward + side * (k * x) + up * (k * y), 0.0f);
        // A smaller dot product means a wider angle from forward: the view lies outside the
        // ellipse and is replaced by its rim.
        if (MathDot(forward, view) < MathDot(forward, rim))
            look = rim;
    }
    Vec3 axis;
    float angle = 0.0f;
    MathRotationBetween(forward, look, &axis, &angle);
    const Quat turn = MathQuatFromAxisAngle(axis, ik.eyeWeight * angle);
    for (const int32_t eye : {ik.leftEyeBone, ik.rightEyeBone}) {
        // This changes only the local pose, so the world pose below each eye is rebuilt right
        // after it.
        ModelIKApplyWorldRotation(model, uint32_t(eye), turn);
        model->BuildWorldPoseBelow(uint32_t(eye), root);
    }
}

// ---- The registry ----

TDictionary<Token64, ModelIKAimConfig*>* s_aimConfigs = nullptr;

}  // namespace

// Each curve maps the full angle a joint would need to the angle it may take, in radians;
// ModelIKAimBone applies the weight afterwards.
float ModelIKAimClampCurve::Evaluate(float angle) const { return MathClamp(angle, -m_limit, m_limit); }

float ModelIKHeadLookCurve::Evaluate(float angle) const {
    // The polynomial's input stops at 36 degrees, and from there on the share stays at about 0.93:
    // a needed turn of 36 degrees gives about 33.5.
    const float a = MathClamp(angle, 0.0f, 0.62831855f);
    const float poly =
        ((((((-124.4f * a + 189.3f) * a - 102.8f) * a + 25.49f) * a - 2.466f) * a + 0.1594f) * a - 0.0007295f);
    return 3.0f * angle * poly;
}

float ModelIKSpineLookCurve::Evaluate(float angle) const {
    // The polynomial works in degrees, but the result is a share of the radian angle. At 6 degrees
    // and below the share is almost 0, and from 70 degrees up it stays at about 0.74, so small
    // turns are left to other joints.
    const float a = MathClamp(angle * 57.29578f, 6.0f, 70.0f);
    const float poly =
        (((((3.76e-11f * a - 9.135e-9f) * a + 7.841e-7f) * a - 2.95e-5f) * a + 0.000563f) * a - 0.004278f) * a +
        0.01057f;
    return 3.0f * angle * poly;
}

// Converts a share kept per 1/30 second into the time constant ModelIKRetention expects. A rate of
// 0.5 gives about 0.111 s, and after 1/30 s the retention is again 0.5, which makes the smoothing
// independent of the frame rate.
float ModelIKAimTimeConstant(float rate) {
    // NaN and rates below the range take its low end.
    const float kept = !(rate >= 0.5f) ? 0.5f : rate > 1.0f ? 1.0f : rate;
    // The power is never negative; its fabs makes log(1) a +0, so a rate of
    // 1 gives +infinity (no smoothing away).
    return AIM_FRAME_SECONDS / std::fabs(std::log(kept) / std::log(0.1f));
}

Vec3 ModelIKAimClampDirection(const Vec3& direction, const Vec3& forward, const Vec3& up, const Vec3& side,
                              float yawLimit, float pitchLimitA, float pitchLimitB) {
    // Since up points down in the world, a direction toward the sky has an angle of pi to it and
    // an elevation of +pi/2; pitchLimitB therefore limits looking up and pitchLimitA looking down.
    const float elevation =
        MathClamp(MathAcosClamped(MathDot(direction, up)) - MATH_HALF_PI, -MATH_HALF_PI, MATH_HALF_PI);
    const float yaw = MathClamp(MathSignedAngleAbout(forward, direction, up), -MATH_PI, MATH_PI);
    // 1 up to the yaw limit, falling to 0 straight behind. With a limit of 90 degrees and a target
    // at 135, back is 0.5 and the yaw kept is 45. The look thus returns to the front as the target
    // passes behind, instead of jumping from one side to the other.
    const float back = MathClamp((MATH_PI - std::fabs(yaw)) / (MATH_PI - yawLimit), 0.0f, 1.0f);
    const float yawKept = std::fabs(yaw) <= yawLimit ? yaw : std::copysign(yawLimit * back, yaw);
    const float pitchKept = MathClamp(elevation, -pitchLimitA, pitchLimitB) * back;
    // The right-hand factor acts first: pitch about the unturned side axis, then yaw about up.
    const Quat turn =
        MathQuatMultiply(MathQuatFromAxisAngle(up, yawKept), MathQuatFromAxisAngle(side, pitchKept));
    return ModelIKAimRotate(turn, forward);
}

void ModelIKAimBone(CModel* model, uint32_t bone, const Vec3& eye, const Vec3& reference, const Vec3& target,
                    const Vec3& up, const IIKCurveCallback& curve, float weight, float maxStep, float blend,
                    float minForward, Quat* smoothed) {
    const int parent = model->GetBoneParent(bone);
    Transform world, parentWorld;
    Quat* orientation = nullptr;
    Vec3* position = nullptr;
    // A bone with no parent, world matrix or local transform keeps its pose, and its smoothed
    // rotation is not updated.
    if (parent < 0 || !model->GetWorldBoneMatrix(bone, &world) ||
        !model->GetWorldBoneMatrix(uint32_t(parent), &parentWorld) ||
        !model->GetBoneLocalTransform(bone, &orientation, &position))
        return;
    const Vec3 pivot = ModelIKAimColumn(world, 3);
    Vec3 ray = reference;
    if (!MathNormalizeInPlace(&ray, 1e-6f))
        return;
    Quat compound;
    if (!ModelIKAimCompound(eye, ray, target, up, pivot, minForward, smoothed, &compound))
        return;
    if (ModelIKAimUnnormalized(compound)) {
        LogMsg(LOG_SEVERITY_REPORT, "ModelIKAimBone: Compound is unnormalized. resultLocalQDelta = %s",
               smoothed ? "true" : "false");
        return;
    }
    // The bone's axes turned by the compound about its own origin.
    Transform result;
    MathTransformFromQuat(&result, MathQuatNormalizeFast(MathQuatMultiply(compound, MathTransformToQuat(world))), pivot);
    Transform parentInverse = parentWorld;
    MathTransformInvert(&parentInverse);
    // Both rotations are taken in the parent's space, where the bone's orientation is stored. The
    // old one comes from the world matrices, so those have to be current.
    const Quat oldLocal = ModelIKAimLocalRotation(parentInverse, world);
    const Quat newLocal = ModelIKAimLocalRotation(parentInverse, result);
    Vec3 axis;
    float angle = 0.0f;
    MathQuatToAxisAngle(MathQuatMultiply(newLocal, ModelIKAimConjugate(oldLocal)), &axis, &angle);
    // The curve sees the full angle and the weight scales its result, so the weight does not shift
    // where the curve limits.
    const Quat delta = MathQuatFromAxisAngle(axis, curve.Evaluate(angle) * weight);
    Quat local = MathQuatNormalizeFast(MathQuatMultiply(delta, oldLocal));
    if (smoothed) {
        // Moves the remembered turn toward the new one by blend: 0 keeps the old turn, 1 takes the
        // new one at once.
        const Quat step = MathQuatNlerp(*smoothed, delta, blend);
        MathQuatToAxisAngle(MathQuatMultiply(step, ModelIKAimConjugate(*smoothed)), &axis, &angle);
        // Limits how far the remembered turn may change in this step; a maxStep of 0 means no
        // limit.
        const float limited = maxStep != 0.0f ? MathClamp(angle, -maxStep, maxStep) : angle;
        *smoothed = limited == angle ? step : MathQuatMultiply(MathQuatFromAxisAngle(axis, limited), *smoothed);
        local = MathQuatMultiply(*smoothed, oldLocal);
    }
    if (ModelIKAimUnnormalized(local)) {
        LogMsg(LOG_SEVERITY_REPORT, "ModelIKAimBone: localQ is unnormalized. (%.3f, %.3f, %.3f, %.3f)", local.x,
               local.y, local.z, local.w);
        // A quaternion too short to normalise is replaced by the identity, so no degenerate
        // rotation reaches the pose.
        local = MathDot(local, local) > 1e-6f ? MathQuatNormalizeFast(local) : MATH_QUAT_IDENTITY;
    }
    *orientation = local;
}

uint32_t ModelIKAimStep(CModel* model, const Matrix& root4x4, float dt) {
    ModelIKData* ik = ModelIKDataOf(model);
    if (!ik || !ik->bonesResolved)
        return 0;
    Transform root;
    ModelMatrixFromGranny(&root, root4x4);
    // The aim does not run until AimIKSetTarget has been called at least once on this data.
    constexpr uint32_t aimed = IK_FLAG_AIM | IK_FLAG_TARGET_SET;
    if ((ik->flags & aimed) == aimed)
        ModelIKAimSolve(model, ik, root, dt);
    // Fetched again because the end of a fade-out inside the solve may have freed the data the old
    // pointer referred to.
    ik = ModelIKDataOf(model);
    if (!ik || !ik->bonesResolved)
        return 0;
    // The eyes also need the aim flag, so they stop with the aim even when their own flag stays
    // set.
    constexpr uint32_t eyes = IK_FLAG_AIM | IK_FLAG_EYES;
    if ((ik->flags & eyes) == eyes)
        ModelIKEyeSolve(model, *ik, root);
    // The flags as they stand after the solves; 0 is also returned when there is no data left.
    return ik->flags;
}

// ---- Operations ----

void CModel::AimIKEnable(bool enable, float blendTime, bool freeWhenOff) {
    if (enable) {
        ModelIKComponent* ikc = EnsureIKComponent();
        if (!ikc->ikData)
            ikc->ikData = ModelIKDataCreate(this);
        ModelIKData* ik = ikc->ikData;
        ik->flags |= IK_FLAG_AIM;
        ik->aim.fadeInTotal = blendTime;
        ik->aim.fadeInElapsed = 0.0f;
        ik->aim.fadeOutTotal = 0.0f;
        ik->aim.fadeOutRemaining = 0.0f;
        // The fade-in starts from the animated pose, with no turn remembered from an earlier aim.
        // A running fade-out is cancelled as well.
        for (ModelIKAimJoint& joint : ik->aim.aimJoints)
            joint.smoothed = MATH_QUAT_IDENTITY;
        ik->freeWhenAimOff = freeWhenOff;
        return;
    }
    ModelIKData* ik = ModelIKDataOf(this);
    if (!ik)
        return;
    ik->aim.fadeOutTotal = blendTime;
    ik->aim.fadeOutRemaining = blendTime;
    // With a blend time the aim flag stays set, so ModelIKAimStep keeps running; ModelIKAimFadeOut
    // calls back with a time of 0 to finish. Whether the data is then freed depends on the value
    // stored when the aim was enabled.
    if (blendTime != 0.0f)
        return;
    ik->flags &= ~IK_FLAG_AIM;
    // Only the kinds keep the data; the state flags do not.
    if (!(ik->flags & IK_FLAGS_POSE_CHANGING) && ik->freeWhenAimOff)
        ModelIKDataFree(this);
}

// An aim that is fading out already counts as off, although its flag is still set.
int CModel::IsAimIKOn() const {
    const ModelIKData* ik = ModelIKDataOf(this);
    return ik && (ik->flags & IK_FLAG_AIM) && ik->aim.fadeOutRemaining <= 0.0f;
}

Token64 CModel::AimIKGetConfig() const {
    const ModelIKAimData* aim = ModelIKAimDataOf(this);
    // 0 stands for no configuration, including joints set directly through AimIKSetJoints.
    return aim ? aim->appliedConfig : 0;
}

void CModel::AimIKSetConfig(Token64 config) {
    ASSERTMSG(m_ikc, "m_ikc");
    ModelIKAimData* aim = ModelIKAimDataOf(this);
    if (!aim)
        return;
    // Applied only if no configuration is in place or the one in place is the last one requested
    // here. If another was applied directly through ModelIKApplyAimConfig, the request is just
    // recorded.
    if (aim->appliedConfig == 0 || aim->appliedConfig == aim->requestedConfig)
        ModelIKApplyAimConfig(this, config);
    aim->requestedConfig = config;
}

void CModel::AimIKSetTarget(const Vec3& origin, const Vec3& target) {
    ASSERTMSG(m_ikc, "m_ikc");
    ModelIKData* ik = ModelIKDataOf(this);
    if (!ik)
        return;
    ModelIKAimData& aim = ik->aim;
    aim.targetOrigin = origin;
    if (!(ik->flags & IK_FLAG_KEEP_OFFSET)) {
        aim.targetOffset = target - origin;
        aim.target = target;
    } else {
        // The passed target is ignored for aiming while the offset is kept: an offset of (0, 0, 5)
        // and an origin of (10, 0, 0) aim at (10, 0, 5).
        aim.target = origin + aim.targetOffset;
    }
    // Remembered even while the offset is kept, so AimIKKeepTargetOffset can derive a new offset
    // from it.
    aim.lastRequestedTarget = target;
    ik->flags |= IK_FLAG_TARGET_SET;
}

void CModel::AimIKSetTargetPoint(const Vec3& target) { static_cast<IModel*>(this)->AimIKSetTarget(target, target); }

void CModel::AimIKKeepTargetOffset(bool keep) {
    ModelIKData* ik = ModelIKDataOf(this);
    if (!ik)
        return;
    // The flag has to be off during the AimIKSetTarget call below, which otherwise would reuse the
    // old offset instead of taking a new one from the last request.
    ik->flags &= ~IK_FLAG_KEEP_OFFSET;
    if (!keep)
        return;
    static_cast<IModel*>(this)->AimIKSetTarget(ik->aim.targetOrigin, ik->aim.lastRequestedTarget);
    ik->flags |= IK_FLAG_KEEP_OFFSET;
}

void CModel::AimIKSetSourceBones(Token64 eyeBone, Token64 directionBone) {
    ASSERTMSG(m_ikc, "m_ikc");
    ModelIKAimData* aim = ModelIKAimDataOf(this);
    if (!aim)
        return;
    aim->eyeBoneToken = eyeBone;
    aim->directionBoneToken = directionBone;
    aim->bonesDirty = true;
}

// Replaces the chain without a jump: joints that stay keep their smoothed rotation, and dropped
// ones linger at weight 0 until they have eased out. The target speed, curve types and joint
// speeds start over, so their setters have to be called after this one.
void CModel::AimIKSetJoints(Token64 eyeBone, Token64 directionBone, uint32_t count, const Token64* bones,
                            const float* weights, const float* limits, const float* rates, bool normalize) {
    ASSERTMSG(m_ikc, "m_ikc");
    ModelIKAimData* aim = ModelIKAimDataOf(this);
    if (!aim)
        return;
    ASSERTMSG(!count || (bones && weights && limits && rates), "bones && weights && limits && rates");
    if (count && !(bones && weights && limits && rates))
        count = 0;
    aim->targetSpeed = 0.0f;
    aim->eyeBoneToken = eyeBone;
    aim->directionBoneToken = directionBone;
    aim->bonesDirty = true;
    // Stale indexes must not be used between this call and the next solve, for example by
    // AimIKGetEyeHeight.
    aim->eyeBone = -1;
    aim->directionBone = -1;
    TFArray<ModelIKAimJoint>& joints = aim->aimJoints;
    for (ModelIKAimJoint& joint : joints) {
        joint.weight = 0.0f;
        joint.linger = AIM_LINGER_SECONDS;
        joint.excluded = true;
    }
    // Going backward and inserting at the front leaves the joints in the caller's order, ahead of
    // the leftovers.
    for (uint32_t i = count; i-- > 0;) {
        ModelIKAimJoint joint{};
        joint.bone = -1;
        joint.weight = std::fabs(weights[i]);
        // A negative weight marks the joint as excluded; its magnitude is still the weight.
        joint.excluded = weights[i] < 0.0f;
        joint.timeConstant = ModelIKAimTimeConstant(rates[i]);
        joint.limit = std::fmin(std::fabs(limits[i]), AIM_LIMIT_MAX);
        joint.curveType = AIM_CURVE_CLAMP;
        joint.boneToken = bones[i];
        joint.smoothed = MATH_QUAT_IDENTITY;
        // The leftovers lie after the joints inserted so far.
        for (uint32_t k = count - 1 - i; k < joints.Count(); ++k) {
            if (joints[k].boneToken == bones[i]) {
                // The new joint continues from the leftover's rotation, and the leftover is
                // deleted so that the bone is not turned twice.
                joint.smoothed = joints[k].smoothed;
                joints.Delete(k);
                break;
            }
        }
        joints.Insert(0, joint);
    }
    if (normalize) {
        float sum = 0.0f;
        for (uint32_t i = 0; i < count; ++i)
            sum += joints[i].excluded ? 0.0f : joints[i].weight;
        // Weights of 2, 1 and 1 become 0.5, 0.25 and 0.25. A sum near 0 leaves them as they are
        // instead of dividing by it.
        if (std::fabs(sum) > 1e-6f) {
            for (uint32_t i = 0; i < count; ++i)
                if (!joints[i].excluded)
                    joints[i].weight /= sum;
        }
    }
    // Each joint takes its share of what the joints before it left.
    for (uint32_t i = 0; i < count; ++i) {
        if (joints[i].excluded)
            continue;
        // Weights of 0.2, 0.3 and 0.5 become 0.2, 0.375 and 1: the second takes 0.375 of the 0.8
        // left, which is 0.3, and the last takes all that remains. After a weight of 1 nothing is
        // left to share, so the scale stays 1 rather than dividing by 0.
        const float rest = 1.0f - joints[i].weight;
        const float scale = rest <= 0.0001f ? 1.0f : 1.0f / rest;
        for (uint32_t k = i + 1; k < joints.Count(); ++k)
            joints[k].weight *= scale;
    }
    // These joints belong to no named configuration; ModelIKApplyAimConfig sets its token after
    // this call.
    aim->appliedConfig = 0;
}

void CModel::AimIKSetParams2(float yawLimit, float pitchDownLimit, float pitchUpLimit, float minForward) {
    ASSERTMSG(m_ikc, "m_ikc");
    ModelIKAimData* aim = ModelIKAimDataOf(this);
    if (!aim)
        return;
    // Limits are magnitudes, so their sign is dropped; minForward keeps its sign, because a
    // negative value allows targets behind the eye.
    aim->yawLimit = std::fmin(std::fabs(yawLimit), AIM_LIMIT_MAX);
    aim->pitchLimitA = std::fmin(std::fabs(pitchDownLimit), AIM_LIMIT_MAX);
    aim->pitchLimitB = std::fabs(pitchUpLimit);
    aim->minForward = minForward;
}

void CModel::AimIKGetParams2(float* yawLimit, float* pitchDownLimit, float* pitchUpLimit, float* minForward) const {
    const ModelIKAimData* aim = ModelIKAimDataOf(this);
    ASSERTMSG(aim, "IK must be enabled before calling AimIKGetParams2");
    // Without IK data the outputs get the default values of a new record.
    const ModelIKAimData none;
    const ModelIKAimData& from = aim ? *aim : none;
    *yawLimit = from.yawLimit;
    *pitchDownLimit = from.pitchLimitA;
    *pitchUpLimit = from.pitchLimitB;
    *minForward = from.minForward;
}

void CModel::AimIKSetFrustum(uint32_t count, const int* curveTypes) {
    ModelIKAimData* aim = ModelIKAimDataOf(this);
    ASSERTMSG(aim, "IK must be enabled before calling AimIKSetFrustum");
    if (!aim)
        return;
    // The types are matched to the joints by index, in the order of aimJoints.
    ASSERTMSG(count == aim->aimJoints.Count(), "jointCount == modelIKData->aimJoints.Count()");
    for (uint32_t i = 0; i < count && i < aim->aimJoints.Count(); ++i)
        aim->aimJoints[i].curveType = curveTypes[i];
}

void CModel::AimIKSetTargetSpeed(float unitsPerSecond) {
    // A speed of 0 or less lets the target move without a limit.
    if (ModelIKAimData* aim = ModelIKAimDataOf(this))
        aim->targetSpeed = unitsPerSecond;
}

void CModel::AimIKSetDirectionFromBones(int mode) {
    // Decides only where the target clamp takes its forward from: the direction point for a mode
    // of 1, else the model's frame.
    if (ModelIKAimData* aim = ModelIKAimDataOf(this))
        aim->directionFromBones = mode == 1;
}

void CModel::AimIKSetJointSpeed(uint32_t index, float radiansPerSecond) {
    ASSERTMSG(m_ikc, "m_ikc");
    ModelIKAimData* aim = ModelIKAimDataOf(this);
    ASSERTMSG(!aim || index < aim->aimJoints.Count(), "index < modelIKData->aimJoints.Count()");
    if (aim && index < aim->aimJoints.Count())
        aim->aimJoints[index].angularSpeed = radiansPerSecond;
}

float CModel::AimIKGetEyeHeight() const {
    const ModelIKData* ik = ModelIKDataOf(this);
    if (!ik || ik->headBone < 0)
        return 0.0f;
    // Negated height above the model's origin, the sign ModelIKAimEyeFrame expects.
    if (ik->aim.eyeBone >= 0)
        return -(ModelIKAimBonePosition(this, ik->aim.eyeBone).z - m_transform.m[2][3]);
    if (!m_skeleton || uint32_t(ik->headBone) >= m_skeleton->Bones.Count())
        return 0.0f;
    Matrix rest;
    // Without an eye bone the head's rest pose gives the height. The skeleton stores the inverse
    // of that matrix, so it is inverted back; the translation is in row 3, and element 2 of it is
    // z.
    std::memcpy(&rest, m_skeleton->Bones.Data()[ik->headBone].InverseWorld4x4, sizeof(rest));
    MathMatrixInvert(&rest);
    return -rest.m[3][2];
}

void CModel::AimIKEnableEyes(bool enable) {
    EnsureIKComponent();
    // Only aim or foot IK creates the data, so turning the eyes on before that logs an error,
    // while turning them off is silently accepted.
    ModelIKData* ik = ModelIKDataOf(this);
    if (ik)
        ik->flags = enable ? (ik->flags | IK_FLAG_EYES) : (ik->flags & ~IK_FLAG_EYES);
    else if (enable)
        LogMsg(LOG_SEVERITY_ERROR, "AimIK must be enabled prior to AimIKEnableEyes");
}

bool CModel::AimIKIsEyesOn() const {
    const ModelIKData* ik = ModelIKDataOf(this);
    return ik && (ik->flags & IK_FLAG_EYES);
}

void CModel::AimIKSetEyesWeight(float weight) {
    // Scales the angle of the eye turn: 0 leaves the eyes as animated, 1 turns them fully to the
    // limited view.
    if (ModelIKData* ik = ModelIKDataOf(this))
        ik->eyeWeight = weight;
}

// ---- The registry ----

void ModelIKRegisterAimConfig(uint32_t count, const Token64* tokens, Token64 key, Token64 eyeBone,
                              Token64 directionBone, float yaw, float pitch, float backDistance, float targetSpeed,
                              const float* limits, const float* weights, const float* rates, uint32_t flags) {
    // The largest joint count whose record size still fits in 32 bits; beyond it the byte count
    // would wrap and the copies would overrun the block.
    constexpr uint32_t maxCount = (std::numeric_limits<uint32_t>::max() - sizeof(ModelIKAimConfig)) /
                                  AIM_CONFIG_JOINT_BYTES;
    const bool arrays = !count || (tokens && limits && weights && rates);
    ASSERTMSG(arrays && count <= maxCount, "tokens && limits && weights && rates");
    if (!arrays || count > maxCount)
        return;
    // Record and arrays share one block, laid out as record, tokens, limits, weights, rates, so a
    // single MemFree releases them all.
    const uint32_t bytes = uint32_t(sizeof(ModelIKAimConfig)) + count * AIM_CONFIG_JOINT_BYTES;
    auto* record = static_cast<ModelIKAimConfig*>(MemAlloc(MODEL_MEM_ARENA, bytes, alignof(ModelIKAimConfig), false,
                                                           __FILE__, __LINE__, MODEL_MEM_CATEGORY, 0));
    *record = {eyeBone, directionBone, yaw, pitch, backDistance, targetSpeed, flags, count,
               nullptr, nullptr, nullptr, nullptr};
    record->boneTokens = reinterpret_cast<Token64*>(record + 1);
    record->limits = reinterpret_cast<float*>(record->boneTokens + count);
    record->weights = record->limits + count;
    record->rates = record->weights + count;
    // With no joints the source pointers may be null, which memcpy does not allow even for 0
    // bytes.
    if (count) {
        std::memcpy(record->boneTokens, tokens, count * sizeof(Token64));
        std::memcpy(record->limits, limits, count * sizeof(float));
        std::memcpy(record->weights, weights, count * sizeof(float));
        std::memcpy(record->rates, rates, count * sizeof(float));
    }
    if (!s_aimConfigs)
        s_aimConfigs = new TDictionary<Token64, ModelIKAimConfig*>;
    // Registering a key again frees the old record, so a pointer from ModelIKFindAimConfig is
    // valid only until its key is registered again or the registry is cleared.
    if (ModelIKAimConfig** old = s_aimConfigs->Find(key))
        MemFree(*old);
    s_aimConfigs->Set(key, record);
}

const ModelIKAimConfig* ModelIKFindAimConfig(Token64 key) {
    ModelIKAimConfig** found = s_aimConfigs ? s_aimConfigs->Find(key) : nullptr;
    return found ? *found : nullptr;
}

void ModelIKApplyAimConfig(IModel* model, Token64 token) {
    const ModelIKAimConfig* config = ModelIKFindAimConfig(token);
    auto* instance = static_cast<CModel*>(model);
    const ModelIKAimData* aim = ModelIKAimDataOf(instance);
    // Applying the configuration already in place does nothing, so fades and smoothing are not
    // restarted by repeated calls.
    if (!config || !aim || aim->appliedConfig == token)
        return;
    const bool on = config->flags & AIM_CONFIG_AIM_ON;
    // The blend time must not be 0 here: the aim would be switched off at once and the data
    // possibly freed, while the last line of this function still writes to it.
    if (!on && model->IsAimIKOn() == 1)
        model->AimIKEnable(false, 0.25f, true);
    else if (on && model->IsAimIKOn() == 0)
        model->AimIKEnable(true, 0.25f, true);
    // This comes before the other setters because it resets the target speed and the applied
    // configuration.
    model->AimIKSetJoints(config->eyeBone, config->directionBone, config->jointCount, config->boneTokens,
                          config->weights, config->limits, config->rates, config->flags & AIM_CONFIG_NORMALIZE);
    // One pitch limit serves both down and up. The back distance is negated into minForward: 20
    // lets the target lie up to 20 behind the eye.
    model->AimIKSetParams2(config->yawLimit, config->pitchLimit, config->pitchLimit, -config->backDistance);
    model->AimIKSetTargetSpeed(config->targetSpeed);
    model->AimIKKeepTargetOffset(config->flags & AIM_CONFIG_KEEP_OFFSET);
    ModelIKAimDataOf(instance)->appliedConfig = token;
}

void ModelIKClearAimConfigs() {
    if (!s_aimConfigs)
        return;
    // The dictionary holds plain pointers, so deleting it would not release the records.
    for (unsigned i = 0; i < s_aimConfigs->Capacity(); ++i)
        if (s_aimConfigs->IsUsed(i))
            MemFree(s_aimConfigs->ValueAt(i));
    delete s_aimConfigs;
    // Lets a later registration create a new dictionary and makes lookups until then find nothing.
    s_aimConfigs = nullptr;
}

}  // namespace NModel
