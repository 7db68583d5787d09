// Foot IK: the operations, the set-up of the legs, the steps the two solvers
// share, the biped solver and the footstep event.

#include "Engine/Model/ModelIKFoot.h"

#include "Engine/Model/ModelGranny.h"
#include "Engine/Model/ModelIK.h"
#include "Engine/Model/ModelInt.h"

#include "Core/Common/Assert.h"
#include "Core/Platform/Common/Log.h"

#include "Kits/Anim/Anim.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace NModel {

namespace {

// Bends the legs of an animated pose so the ankles follow ground found by a callback, moves the
// body to suit the lowest footing and reports footsteps. The CModel operations store settings and
// tokens; the bones are looked up during ModelIKFootSolve, which then goes straight to the solver
// kept in step. A biped solve passes one ModelIKFootFrame through probe, offsets, pelvis, targets,
// legs and history, in that order, because later steps read what earlier ones wrote. Smoothing and
// probe results that outlive a solve are in ModelIKFootData. FootIKEnable must precede the
// setters, since it creates that data and resets the knee axes.
constexpr float FOOT_IK_PROBE_REACH = 1.2799417f;
constexpr float FOOT_IK_MAX_TILT = 0.61086524f;  // 35 degrees
constexpr float FOOT_IK_FOOTSTEP_HEIGHT = 1.2f;  // of the rest height

// Zero counts as positive, so the result is never 0 and can be used as a factor.
float ModelIKFootSign(float value) { return value < 0.0f ? -1.0f : 1.0f; }

// The deferred ankles: at most four are kept, the rest logged.
void ModelIKFootDeferAnkles(CModel* model, ModelIKFootData* foot, uint32_t count, const Token64* tokens) {
    if (count > MAX_FEET)
        ModelLog(model, LOG_SEVERITY_ERROR, "Foot IK keeps %u of %u ankles\n", MAX_FEET, count);
    // Only tokens are stored here. ModelIKFootResolve turns them into bones later, and legCount
    // stays as it was until ModelIKFootSetUp succeeds.
    foot->deferredAnkleCount = std::min(count, MAX_FEET);
    for (uint32_t i = 0; i < foot->deferredAnkleCount; ++i)
        foot->deferredAnkles[i] = tokens[i];
}

// ---- The frame ----

void ModelIKFootBuildFrame(const Matrix& root4x4, float dt, ModelIKFootFrame* frame) {
    *frame = ModelIKFootFrame{};
    // The root is held in two layouts plus an inverse and a down direction taken from its third
    // column. They must agree, so later changes go through ModelIKFootSetRoot, which renews them
    // together; initialDown keeps the direction from before any such change.
    frame->root4x4 = root4x4;
    ModelMatrixFromGranny(&frame->root, root4x4);
    frame->rootInverse = frame->root;
    MathTransformInvert(&frame->rootInverse);
    frame->down = MathNormalizeCopy(ModelIKFootColumn(frame->root, 2), 1e-6f);
    frame->initialDown = frame->down;
    frame->dt = dt;
    for (Vec3& normal : frame->groundNormal)
        normal = {1, 0, 0};
}

// Walks backwards and checks the index again before each call, because a listener may shorten the
// list while it runs. With three listeners, if the call at index 2 removes two, index 1 is skipped
// and index 0 is still called.
void ModelIKFootNotify(CModel* model, uint32_t leg, const Vec3& position, const Vec3& normal) {
    for (uint32_t i = model->m_listeners.Count(); i-- > 0;) {
        if (i < model->m_listeners.Count())
            model->m_listeners[i]->OnFootstep(model, leg, position, normal);
    }
}

// Moves the root (and the world pose with it) by offset.
void ModelIKFootMoveRoot(CModel* model, ModelIKFootFrame* frame, const Vec3& offset) {
    // A Transform has its translation in the fourth column, whereas the Matrix read in
    // ModelIKFootRestHeight has it in the fourth row.
    Transform moved = frame->root;
    for (int i = 0; i < 3; ++i)
        moved.m[i][3] += (&offset.x)[i];
    ModelIKFootSetRoot(model, frame, moved);
}

}  // namespace

ModelIKData* ModelIKFootIKData(const CModel* model) { return model->m_ikc ? model->m_ikc->ikData : nullptr; }

Vec3 ModelIKFootBonePosition(const CModel* model, int32_t bone) {
    Vec3 position;
    return *model->GetBoneWorldPosition(&position, uint32_t(bone));
}

// Gives the full length of v, signed by whether it points along down; it is not a projection. A
// vector 3 down and 4 sideways gives 5, and the same one pointing up gives -5.
float ModelIKFootAlong(const Vec3& v, const Vec3& down) {
    return ModelIKFootSign(MathDot(v, down)) * MathLength(v);
}

// Inverts a local copy of the bone's inverse rest matrix, leaving the shared skeleton untouched.
// Down is +z, so the sign is flipped: a rest z of -4 gives a height of 4.
float ModelIKFootRestHeight(const CModel* model, int32_t bone) {
    Matrix rest;
    std::memcpy(&rest, model->m_skeleton->Bones.Data()[bone].InverseWorld4x4, sizeof(rest));
    MathMatrixInvert(&rest);
    return -rest.m[3][2];
}

// A negative rootBone means none is set, and the frame's own root stands in for it.
Vec3 ModelIKFootRootPosition(const CModel* model, const ModelIKFootFrame& frame) {
    const ModelIKData* ik = ModelIKFootIKData(model);
    return ik->rootBone >= 0 ? ModelIKFootBonePosition(model, ik->rootBone) : ModelIKFootTranslation(frame.root);
}

// Casts a segment along down through the ankle P. Its far end lies k + h below the root origin
// however high the animation lifts the foot, because z, the ankle's depth in root space, cancels
// out. This takes a root without scale.
bool ModelIKFootProbeGround(const ModelIKFootData& foot, const ModelIKFootFrame& frame, const Vec3& P, uint32_t leg,
                            Vec3* hit, Vec3* normal) {
    const Vec3 D = frame.down;
    const float z = MathTransformPoint(frame.rootInverse, P).z;
    const float L = foot.legLength[leg];
    const float h = foot.ankleRestHeight[leg];
    const float k = (L + h) * FOOT_IK_PROBE_REACH;
    // The start is at least half a leg above the ankle, so ground higher than the foot can still
    // be hit. With L = 30, h = 4 and z = -4, k is about 43.5; the second term is about 13.5, so 15
    // wins, and the end lies about 51.5 below the ankle.
    const Vec3 start = P - D * std::max(0.5f * L, k + (h - L) + z);
    const Vec3 end = P + D * (k + h - z);
    return foot.callback(start, end, hit, normal, 1, foot.callbackData) != 0;
}

// Changing the root without the rebuild would leave the world pose at the old place, and the later
// steps read bone positions from it.
void ModelIKFootSetRoot(CModel* model, ModelIKFootFrame* frame, const Transform& root) {
    frame->root = root;
    ModelMatrixToGranny(&frame->root4x4, root);
    frame->rootInverse = root;
    MathTransformInvert(&frame->rootInverse);
    frame->down = MathNormalizeCopy(ModelIKFootColumn(root, 2), 1e-6f);
    ModelIKFootRebuild(model, *frame);
}

void ModelIKFootRebuild(CModel* model, const ModelIKFootFrame& frame) {
    Granny::BuildWorldPose(model->m_skeleton, 0, int32_t(model->m_skeleton->Bones.Count()), model->m_localPose,
                           &frame.root4x4, model->m_worldPose);
}

// ---- The steps ----

// Step 2: the ground under each ankle, probed or kept from last frame.
void ModelIKFootProbe(CModel* model, ModelIKData* ik, ModelIKFootFrame* frame) {
    ModelIKFootData& foot = ik->foot;
    const Vec3 D = frame->down;
    const Vec3 rootBone = ModelIKFootRootPosition(model, *frame);
    for (uint32_t i = 0; i < foot.legCount; ++i) {
        Transform W;
        if (!model->GetWorldBoneMatrix(uint32_t(foot.ankle[i]), &W))
            continue;
        const Vec3 P = ModelIKFootTranslation(W);
        frame->ankleXAxis[i] = ModelIKFootColumn(W, 0);
        // Height of the ankle above the root bone, measured against down; negative when the ankle
        // is lower.
        frame->ankleHeight[i] = MathDot(rootBone - P, D);
        const float reuse = foot.probeReuseDistance;
        // lastProbePosition is not renewed on reuse, so slow drift adds up until it reaches the
        // limit and forces a probe. The comparison is strict, so a reuse distance of 0 probes
        // every time.
        if ((foot.lastGroundedMask & (1u << i)) && MathLengthSq(P - foot.lastProbePosition[i]) < reuse * reuse) {
            frame->ankleHeight[i] = foot.lastAnkleHeight[i];
            // The stored distance was taken after ModelIKFootPelvis subtracted the drop, and this
            // pose has not been lowered yet, so the drop is added back. A distance of 10 with a
            // drop of 3 was stored as 7 and becomes 10 again.
            frame->groundDistance[i] = foot.lastGroundDistance[i] + foot.lastPelvisDrop;
            frame->groundNormal[i] = foot.lastGroundNormal[i];
            frame->groundedMask |= 1u << i;
            continue;
        }
        Vec3 hit{};
        // On a miss the grounded bit stays clear, so the offset, target and leg steps pass over
        // this leg, and the next solve probes it again.
        if (ModelIKFootProbeGround(foot, *frame, P, i, &hit, &frame->groundNormal[i]))
            frame->groundedMask |= 1u << i;
        frame->groundDistance[i] = ModelIKFootAlong(hit - P, D);
        foot.lastProbePosition[i] = P;
    }
}

// Step 3: the smoothed target offsets and the pelvis drop.
void ModelIKFootOffsets(ModelIKFootData* foot, ModelIKFootFrame* frame, float r) {
    // The lowest ground decides, as p is the largest d, with each d capped at half its leg. For
    // leg lengths of 30 and d of -4 and 6, p goes from -15 to -4 to 6.
    float p = -0.5f * foot->legLength[0];
    for (uint32_t i = 0; i < foot->legCount; ++i) {
        if (!(frame->groundedMask & (1u << i)))
            continue;
        // How far the ground lies below the root bone. An ankle 5 above the root bone and 8 above
        // the ground gives 3; ground level with the root bone gives 0.
        const float d = frame->groundDistance[i] - frame->ankleHeight[i];
        // r is the share of the old value that is kept. After a reset the old value is stale, so d
        // is taken whole.
        const float o = foot->reset ? d : (1.0f - r) * d + r * foot->smoothedOffset[i];
        frame->targetOffset[i] = o;
        foot->smoothedOffset[i] = o;
        p = std::max(p, std::min(d, 0.5f * foot->legLength[i]));
    }
    frame->pelvisDrop = p;
}

namespace {

// Step 4: the body goes down by the smoothed drop.
void ModelIKFootPelvis(CModel* model, ModelIKFootData* foot, ModelIKFootFrame* frame, float r) {
    const float p = frame->pelvisDrop;
    // With no grounded leg, p is still its starting value of minus half a leg, which would lift
    // the body, so the goal becomes zero and the body eases back.
    const Vec3 v = frame->down * (frame->groundedMask ? p : 0.0f);
    foot->smoothedPelvisOffset = foot->reset ? v : foot->smoothedPelvisOffset * r + v * (1.0f - r);
    ModelIKFootMoveRoot(model, frame, foot->smoothedPelvisOffset);
    for (uint32_t i = 0; i < foot->legCount; ++i) {
        // The targets are measured from the moved body, so the drop comes off. With offsets of -4
        // and 6 and p = 6, the first foot must rise 10 and the second keeps its place relative to
        // the body.
        frame->groundDistance[i] -= p;
        frame->targetOffset[i] -= p;
    }
    foot->lastPelvisDrop = p;
}

}  // namespace

// Step 5: the ankle targets, a raised foot held below the knee limit.
void ModelIKFootTargets(const CModel* model, const ModelIKFootData& foot, ModelIKFootFrame* frame) {
    const Vec3 D = frame->down;
    for (uint32_t i = 0; i < foot.legCount; ++i) {
        if (!(frame->groundedMask & (1u << i)))
            continue;
        const Vec3 A = ModelIKFootBonePosition(model, foot.ankle[i]);
        const Vec3 H = ModelIKFootBonePosition(model, foot.hip[i]);
        // The point level with the hip on the vertical line through the ankle, so the limit below
        // works on height alone.
        const Vec3 hipAbove = A + D * MathDot(H - A, D);
        frame->target[i] = A + D * frame->targetOffset[i];
        // K is the highest point the ankle may reach. With the hip 30 above the ankle and a limit
        // of 0.6, K is 18 below the hip and 12 above the ankle, so an offset of -15 becomes -12. A
        // limit of 1 allows no lift, and a limit of 0 never triggers the test.
        const Vec3 K = hipAbove + (A - hipAbove) * foot.kneeLimit[i];
        if (MathDot(frame->target[i] - K, K - hipAbove) < 0.0f) {
            frame->targetOffset[i] = ModelIKFootAlong(K - A, D);
            // Reverses d = distance - height from ModelIKFootOffsets, so the distance matches the
            // limited offset when the footstep test reads it.
            frame->groundDistance[i] = frame->ankleHeight[i] + frame->targetOffset[i];
            frame->target[i] = A + D * frame->targetOffset[i];
        }
    }
}

namespace {

// Step 6c: the foot turned toward the ground's slope.
void ModelIKFootTilt(CModel* model, ModelIKFootData* foot, const ModelIKFootFrame& frame, uint32_t i, float r) {
    Transform W;
    const uint32_t ankle = uint32_t(foot->ankle[i]);
    if (!model->GetWorldBoneMatrix(ankle, &W))
        return;
    Vec3 axis;
    float angle;
    MathRotationBetween(-frame.down, frame.groundNormal[i], &axis, &angle);
    angle = MathClamp(angle, -FOOT_IK_MAX_TILT, FOOT_IK_MAX_TILT);
    // A foot that was not grounded in the last solve has no useful tilt to blend from, so it takes
    // the new one at once.
    if (foot->lastGroundedMask & (1u << i)) {
        foot->smoothedTiltAxis[i] = foot->smoothedTiltAxis[i] * r + axis * (1.0f - r);
        foot->smoothedTiltAngle[i] = (1.0f - r) * angle + r * foot->smoothedTiltAngle[i];
    } else {
        foot->smoothedTiltAxis[i] = axis;
        foot->smoothedTiltAngle[i] = angle;
    }
    // A foot raised above its rest height follows the slope less. At 3 above rest, a tilt of 20
    // degrees is divided by 4 and becomes 5.
    const float lift = frame.ankleHeight[i] - foot->ankleRestHeight[i];
    const float tilt = lift > 0.0f ? foot->smoothedTiltAngle[i] / (lift + 1.0f) : foot->smoothedTiltAngle[i];
    Transform turn;
    MathTransformFromQuat(&turn, MathQuatFromAxisAngle(foot->smoothedTiltAxis[i], tilt));
    // ankleXAxis was read in ModelIKFootProbe before the leg was bent, so the foot is turned
    // toward its animated direction plus the slope, whatever the bending did to it.
    const Vec3 tilted = MathTransformVector(turn, frame.ankleXAxis[i]);
    ModelIKApplyWorldRotation(model, ankle, MathQuatFromVectors(ModelIKFootColumn(W, 0), tilted));
}

// Step 6e: a foot that came down tells the listeners.
void ModelIKFootstep(CModel* model, ModelIKFootData* foot, const ModelIKFootFrame& frame, uint32_t i,
                     bool* fired) {
    const Vec3 F = frame.target[i] + frame.down * frame.groundDistance[i];
    const float h = foot->ankleRestHeight[i];
    // The second test wants the ankle close to the ground: with a rest height of 4, the distance
    // must be under 4.8.
    if (MathLengthSq(foot->lastFootstep[i] - F) <= h || frame.groundDistance[i] >= FOOT_IK_FOOTSTEP_HEIGHT * h)
        return;
    // A biped's feet must take turns. Without fired, leg 0 could pass the turn to leg 1 and both
    // would report in one solve.
    if (!foot->quadruped && (i != foot->nextFootstepLeg || *fired))
        return;
    ModelIKFootNotify(model, i, F, frame.groundNormal[i]);
    foot->lastFootstep[i] = F;
    if (!foot->quadruped) {
        // Swaps 0 and 1. For leg 0 the unsigned subtraction wraps round to all ones, whose low bit
        // is 1.
        foot->nextFootstepLeg = (i - 1) & 1;
        *fired = true;
    }
}

}  // namespace

// Step 6: each grounded leg bent onto its target, its foot tilted.
void ModelIKFootSolveLegs(CModel* model, ModelIKFootData* foot, ModelIKFootFrame* frame, float r,
                          ModelIKFootPreSolve preSolve) {
    bool fired = false;
    for (uint32_t i = 0; i < foot->legCount; ++i) {
        Transform W;
        if (!(frame->groundedMask & (1u << i)) || !model->GetWorldBoneMatrix(uint32_t(foot->ankle[i]), &W))
            continue;
        if (preSolve) {
            preSolve(model, *foot, *frame, i);
            // preSolve may have moved the leg, and the bend normal comes from the ankle's matrix,
            // so it is read again.
            model->GetWorldBoneMatrix(uint32_t(foot->ankle[i]), &W);
        }
        // kneeAxis is given in the ankle's own space and is turned into world space here.
        const Vec3 bendNormal = MathTransformVector(W, foot->kneeAxis[i]);
        Granny::SolveTwoBone(model->m_skeleton, foot->ankle[i], frame->target[i], bendNormal, &frame->root4x4,
                             model->m_localPose, model->m_worldPose, FOOT_IK_HYPER_START, FOOT_IK_HYPER_SCALE);
        ModelIKFootTilt(model, foot, *frame, i, r);
        // Brings the world pose in line with the local pose before listeners are told and before
        // the next leg is solved.
        ModelIKFootRebuild(model, *frame);
        ModelIKFootstep(model, foot, *frame, i, &fired);
    }
}

// Step 7: what the next solve remembers.
void ModelIKFootHistory(ModelIKFootData* foot, const ModelIKFootFrame& frame) {
    for (uint32_t i = 0; i < foot->legCount; ++i) {
        foot->lastGroundDistance[i] = frame.groundDistance[i];
        foot->lastAnkleHeight[i] = frame.ankleHeight[i];
        foot->lastGroundNormal[i] = frame.groundNormal[i];
    }
    foot->lastGroundedMask = frame.groundedMask;
    foot->reset = false;
}

namespace {

// The probe must see the pose before the pelvis moves it, and the targets must see it afterwards.
// There is no preSolve, as both legs are bent straight onto their targets.
void ModelIKFootBiped(CModel* model, ModelIKFootFrame* frame) {
    ModelIKData* ik = ModelIKFootIKData(model);
    ModelIKFootData& foot = ik->foot;
    const float r = ModelIKRetention(frame->dt, FOOT_IK_SMOOTHING_TIME);
    ModelIKFootProbe(model, ik, frame);
    ModelIKFootOffsets(&foot, frame, r);
    ModelIKFootPelvis(model, &foot, frame, r);
    ModelIKFootTargets(model, foot, frame);
    ModelIKFootSolveLegs(model, &foot, frame, r, nullptr);
    ModelIKFootHistory(&foot, *frame);
}

// ---- The set-up ----

// The leg's length and the ankle's rest height.
void ModelIKFootMeasure(const CModel* model, ModelIKFootData* foot, uint32_t i) {
    const Vec3 ankle = ModelIKFootBonePosition(model, foot->ankle[i]);
    const Vec3 knee = ModelIKFootBonePosition(model, foot->knee[i]);
    const Vec3 hip = ModelIKFootBonePosition(model, foot->hip[i]);
    foot->legLength[i] = MathLength(ankle - knee) + MathLength(knee - hip);
    const int32_t above = model->GetBoneParent(uint32_t(foot->hip[i]));
    if (foot->quadrupedLeg[i] && above >= 0)
        foot->legLength[i] += MathLength(hip - ModelIKFootBonePosition(model, above));
    foot->ankleRestHeight[i] = ModelIKFootRestHeight(model, foot->ankle[i]);
}

// The ankles' legs found; false when a bone is missing.
bool ModelIKFootResolve(const CModel* model, ModelIKFootData* foot) {
    for (uint32_t i = 0; i < foot->deferredAnkleCount; ++i) {
        foot->ankle[i] = model->GetBoneIndex(foot->deferredAnkles[i]);
        foot->knee[i] = foot->ankle[i] >= 0 ? model->GetBoneParent(uint32_t(foot->ankle[i])) : -1;
        foot->hip[i] = foot->knee[i] >= 0 ? model->GetBoneParent(uint32_t(foot->knee[i])) : -1;
        if (foot->hip[i] < 0)
            return false;
    }
    if (!foot->quadruped)
        return true;
    foot->bodyBoneA = model->GetBoneIndex(foot->bodyBoneATokens);
    foot->bodyBoneB = model->GetBoneIndex(foot->bodyBoneBTokens);
    bool found = foot->bodyBoneA >= 0 && foot->bodyBoneB >= 0;
    for (uint32_t i = 0; i < MAX_FEET; ++i) {
        foot->clavicle[i] = model->GetBoneIndex(foot->clavicleTokens[i]);
        found = found && foot->clavicle[i] >= 0;
    }
    return found;
}

void ModelIKFootSetUp(CModel* model, ModelIKFootFrame* frame) {
    if (!model->m_skeleton)
        return;
    ModelIKFootData& foot = ModelIKFootIKData(model)->foot;
    ASSERTMSG(foot.deferredAnkleCount <= MAX_FEET, "ik.deferredAnkleBoneCount <= MAX_FEET");
    // On failure step stays null and the ankles stay deferred, so the set-up is tried again at the
    // next solve.
    if (!ModelIKFootResolve(model, &foot))
        return;
    foot.legCount = foot.deferredAnkleCount;
    foot.deferredAnkleCount = 0;
    for (uint32_t i = 0; i < foot.legCount; ++i)
        ModelIKFootMeasure(model, &foot, i);
    if (foot.quadruped) {
        foot.step = ModelIKFootQuadruped;
    } else {
        ASSERTMSG(foot.legCount == 2, "ik.legCount == 2");
        foot.step = ModelIKFootBiped;
    }
    // The frame that triggered the set-up is solved too, so the first pose is not left
    // uncorrected.
    foot.step(model, frame);
}

}  // namespace

// ---- The solve ----

void ModelIKFootSolve(CModel* model, const Matrix& root4x4, float dt) {
    ModelIKData* ik = ModelIKFootIKData(model);
    if (!ik || !ik->foot.callback || !(ik->flags & IK_FLAG_FOOT))
        return;
    // A skipped solve breaks the smoothing history, so the next one that runs starts from fresh
    // values and doesn't blend from old ones.
    if (!(ik->flags & IK_FLAG_NEW_POSE) || !ik->foot.active) {
        ik->foot.reset = true;
        return;
    }
    ModelIKFootFrame frame;
    ModelIKFootBuildFrame(root4x4, dt, &frame);
    (ik->foot.step ? ik->foot.step : ModelIKFootSetUp)(model, &frame);
    // Marks the pose as used. Solving it twice would bend legs that are already bent.
    ik->flags &= ~IK_FLAG_NEW_POSE;
}

// With no callback, ModelIKFootSolve returns before doing any work, even while IK_FLAG_FOOT is
// set.
void ModelIKFootClearCallback(ModelIKFootData* foot) {
    foot->callback = nullptr;
    foot->callbackData = nullptr;
}

bool ModelIKFootKneeAxis(Token64 token, Vec3* axis) {
    static const struct {
        uint32_t token;
        Vec3 axis;
    } axes[] = {{0x013AB218, {1, 0, 0}},  {0x013AB219, {0, 0, -1}}, {0x013AB21A, {0, -1, 0}},
                {0x275725B8, {-1, 0, 0}}, {0x275725B9, {0, 0, 1}},  {0x275725BA, {0, 1, 0}}};
    // The table holds 32-bit values, so a wider token is refused before it is cut down. Otherwise
    // 0x1013AB218 would match the first entry.
    if (token >> 32)
        return false;
    for (const auto& entry : axes) {
        if (uint32_t(token) == entry.token) {
            *axis = entry.axis;
            return true;
        }
    }
    // For an unknown token axis is left as it was, so the caller's earlier value stays in force.
    return false;
}

// ---- Operations ----

void CModel::FootIKEnable(ModelWorldCallback groundCallback, void* userData) {
    // A null callback means switching off.
    if (!groundCallback) {
        FootIKDisable();
        return;
    }
    ModelIKComponent* ikc = EnsureIKComponent();
    if (!ikc->ikData)
        ikc->ikData = ModelIKDataCreate(this);
    ModelIKData* ik = ikc->ikData;
    ik->foot.reset = true;
    // Each enable puts the axes back to this default, so FootIKSetKneeAxii has to be called after
    // it.
    for (Vec3& axis : ik->foot.kneeAxis)
        axis = {0, 0, 1};
    // reset alone doesn't stop a probe from being reused; clearing the mask does.
    ik->foot.lastGroundedMask = 0;
    ik->freeWhenAimOff = false;
    ik->foot.callback = groundCallback;
    ik->foot.callbackData = userData;
    ik->flags |= IK_FLAG_FOOT;
}

void CModel::FootIKSetParams(uint32_t count, const Token64* ankles, float, float probeReuseDistance,
                             const float* kneeLimits) {
    ModelIKData* ik = ModelIKFootIKData(this);
    ASSERTMSG(ik, "Foot IK must be enabled prior to calling FootIKSetParams");
    if (!ik)
        return;
    ModelIKFootDeferAnkles(this, &ik->foot, count, ankles);
    // A null kneeLimits keeps the present limits. Otherwise the array needs an entry for each
    // ankle kept, at most four.
    for (uint32_t i = 0; kneeLimits && i < ik->foot.deferredAnkleCount; ++i)
        ik->foot.kneeLimit[i] = kneeLimits[i];
    ik->foot.probeReuseDistance = probeReuseDistance;
    // Returns the set-up to a biped, so the quadruped settings must be given after this call.
    ik->foot.quadruped = false;
    std::fill(std::begin(ik->foot.quadrupedLeg), std::end(ik->foot.quadrupedLeg), false);
}

uint32_t CModel::FootIKSetAnkleTokens(uint32_t count, const Token64* tokens) {
    ModelIKData* ik = ModelIKFootIKData(this);
    ASSERTMSG(ik, "Foot IK must be enabled prior to calling FootIKSetAnkleTokens");
    if (ik)
        ModelIKFootDeferAnkles(this, &ik->foot, count, tokens);
    // Returns the count passed in, even when fewer tokens were kept or there is no IK data.
    return count;
}

uint32_t CModel::FootIKSetKneeAxii(uint32_t count, const Token64* axisTokens) {
    ModelIKData* ik = ModelIKFootIKData(this);
    ASSERTMSG(ik, "Foot IK must be enabled prior to calling FootIKSetKneeAxii");
    const uint32_t used = std::min(count, MAX_FEET);
    for (uint32_t i = 0; ik && i < used; ++i)
        ModelIKFootKneeAxis(axisTokens[i], &ik->foot.kneeAxis[i]);
    // Unlike FootIKSetAnkleTokens, this returns the capped count: 6 tokens give 4.
    return used;
}

void CModel::FootIKSetQuadrupedByToken(float kneePush, uint32_t count, const int32_t* quadLegs,
                                       const Vec3& front, const Vec3& back, Token64 bodyA, Token64 bodyB,
                                       uint32_t clavicleCount, const Token64* clavicles, float,
                                       float frontFollow, float backFollow) {
    ASSERTMSG(m_ikc, "m_ikc");
    ModelIKData* ik = ModelIKFootIKData(this);
    ASSERTMSG(ik, "modelIKData");
    ASSERTMSG(clavicleCount == MAX_FEET, "nQuadClavicles == 4");
    // ModelIKFootResolve looks up MAX_FEET clavicles, so any other number is refused and the
    // earlier settings stay untouched.
    if (!ik || clavicleCount != MAX_FEET)
        return;
    ModelIKFootData& foot = ik->foot;
    std::fill(std::begin(foot.quadrupedLeg), std::end(foot.quadrupedLeg), false);
    for (uint32_t i = 0; i < count; ++i) {
        // Indices outside 0 to 3 are skipped, and a repeated one just sets the same entry again.
        if (quadLegs[i] >= 0 && quadLegs[i] < int32_t(MAX_FEET))
            foot.quadrupedLeg[quadLegs[i]] = true;
    }
    foot.kneePush = kneePush;
    foot.frontPoint = front;
    foot.backPoint = back;
    foot.bodyBoneATokens = bodyA;
    foot.bodyBoneBTokens = bodyB;
    std::copy(clavicles, clavicles + MAX_FEET, foot.clavicleTokens);
    foot.frontFollow = frontFollow;
    foot.backFollow = backFollow;
    foot.quadruped = true;
}

void CModel::FootIKSetQuadruped(float kneePush, uint32_t count, const int32_t* quadLegs, const Vec3& front,
                                const Vec3& back, const char* bodyA, const char* bodyB, uint32_t clavicleCount,
                                const char* const* clavicles, float ignored, float frontFollow,
                                float backFollow) {
    Token64 tokens[MAX_FEET] = {};
    for (uint32_t i = 0; i < std::min(clavicleCount, MAX_FEET); ++i)
        tokens[i] = Token64FromStr(clavicles[i]);
    // clavicleCount is passed on uncapped, so a wrong number is still refused: with 5 names, four
    // are converted and the call then changes nothing.
    FootIKSetQuadrupedByToken(kneePush, count, quadLegs, front, back, Token64FromStr(bodyA), Token64FromStr(bodyB),
                              clavicleCount, tokens, ignored, frontFollow, backFollow);
}

void CModel::FootIKDisable() {
    ModelIKData* ik = ModelIKFootIKData(this);
    if (!ik)
        return;
    ik->flags &= ~IK_FLAG_FOOT;
    // The data may be shared with aim and eye IK, so it goes only when none of the three is on and
    // freeWhenAimOff allows it. If it stays, the resolved legs stay with it for a later
    // FootIKEnable.
    if (!(ik->flags & (IK_FLAG_FOOT | IK_FLAG_AIM | IK_FLAG_EYES)) && ik->freeWhenAimOff)
        ModelIKDataFree(this);
}

bool CModel::IsFootIKOn() const {
    const ModelIKData* ik = ModelIKFootIKData(this);
    // Reports the enable flag alone, so it is still true while FootIKSetActive(false) holds the
    // solving back.
    return ik && (ik->flags & IK_FLAG_FOOT);
}

void CModel::FootIKSetActive(bool active) {
    ModelIKData* ik = ModelIKFootIKData(this);
    if (!ik)
        return;
    ik->foot.active = active;
    // Unlike FootIKDisable, this keeps the flag, callback and data, and the first solve after
    // resuming starts without smoothing.
    if (!active)
        ik->foot.reset = true;
}

}  // namespace NModel
