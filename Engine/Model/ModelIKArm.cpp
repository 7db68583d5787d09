// Arm IK: the arm data, the arm operations of the model and the arm solve
// the IK step runs after aim and eyes.

#include "Engine/Model/ModelIKArm.h"

#include "Engine/Model/ModelGranny.h"
#include "Engine/Model/ModelIK.h"
#include "Engine/Model/ModelInt.h"

#include "Core/Basics/MathQuat.h"
#include "Core/Common/Assert.h"
#include "Core/Platform/Common/Log.h"

#include <algorithm>
#include <cstring>
#include <vector>

namespace NModel {

namespace {

// Floor for the elapsed time used in the smoothing only; a fade still counts down by the unclamped
// dt.
constexpr float MODEL_IK_ARM_MIN_STEP = 0.0001f;
// This and the scale below go straight to the two-bone solver, whose easing covers the last tenth
// of the reach.
constexpr float MODEL_IK_ARM_HYPER_START = 0.1f;
constexpr float MODEL_IK_ARM_HYPER_SCALE = 0.5f;
// Below this squared length of the crossed unit bones the elbow counts as
// straight.
constexpr float MODEL_IK_ARM_MIN_NORMAL_SQ = 0.01f;
constexpr Vec3 MODEL_IK_ARM_FALLBACK_NORMAL = {0.0f, 1.0f, 0.0f};

// Only the set-up and switch-on paths come through here. The target setters read armData directly,
// so giving a target never creates an arm.
ModelIKArmData* ModelIKArmEnsureData(CModel* model) {
    ModelIKComponent* ikc = model->EnsureIKComponent();
    if (!ikc->armData)
        ikc->armData = ModelIKArmDataCreate(model);
    return ikc->armData;
}

// Grows the arms to count (never shrinks); new arms are unset, their bones
// unresolved.
void ModelIKArmGrow(ModelIKArmData* data, uint32_t count) {
    // Arms in a gap are created too: setting arm 1 on empty data also makes arm 0, which stays off
    // with handBone -1. Growing may move the array, so callers take their arm reference
    // afterwards.
    const uint32_t old = data->arms.Count();
    if (count <= old)
        return;
    data->arms.SetCount(count);
    for (uint32_t i = old; i < count; ++i)
        data->arms[i] = ModelIKArm{};
}

// The palm axis turned by the end bone's world rotation; zero without a
// valid world matrix.
Vec3 ModelIKArmPalmDirection(const CModel* model, const ModelIKArm& arm) {
    Transform world;
    if (arm.endBone < 0 || !model->GetWorldBoneMatrix(uint32_t(arm.endBone), &world))
        return {};
    MathTransformRemoveScale(&world);
    return MathTransformVector(world, arm.palmAxis);
}

Vec3 ModelIKArmBonePosition(const CModel* model, int32_t bone) {
    Vec3 position{};
    model->GetBoneWorldPosition(&position, uint32_t(bone));
    return position;
}

// The arm starts from the animated hand: the end bone found, the smoothed
// values at the hand's present position and palm direction.
void ModelIKArmInitialise(const CModel* model, ModelIKArm* arm) {
    // Needs a resolved handBone. endBone has to be set first, because the palm direction on the
    // last line is read through it.
    arm->endBone = model->GetBoneParent(uint32_t(arm->handBone));
    arm->smoothedTarget = ModelIKArmBonePosition(model, arm->handBone);
    arm->smoothedNormal = ModelIKArmPalmDirection(model, *arm);
}

// The normal of the plane through shoulder, elbow and end; the fallback
// (logged) for a straight elbow.
Vec3 ModelIKArmBendNormal(const Vec3& shoulder, const Vec3& elbow, const Vec3& end) {
    // The operand order fixes the sign of the normal, and with it the side the elbow bends to.
    // With shoulder (0,0,0), elbow (1,0,0) and end (1,0,-1), the cross of (0,0,-1) and (-1,0,0) is
    // (0,1,0).
    const Vec3 normal =
        MathCross(MathNormalizeCopy(end - elbow, 0.0f), MathNormalizeCopy(shoulder - elbow, 0.0f));
    // The squared length is the squared sine of the elbow angle, so 0.01 means a sine of 0.1:
    // within about 6 degrees of straight, or of folded fully back.
    if (MathLengthSq(normal) < MODEL_IK_ARM_MIN_NORMAL_SQ) {
        LogMsg(LOG_SEVERITY_DEBUG, "Bad arm normal when IKing arm.");
        return MODEL_IK_ARM_FALLBACK_NORMAL;
    }
    return MathNormalizeCopy(normal, 0.0f);
}

// Bends the chain so that the hand reaches the smoothed target, then turns
// the palm when asked.
void ModelIKArmReach(CModel* model, const ModelIKArm& arm, const Matrix& root4x4) {
    const uint32_t boneCount = model->GetBoneCount();
    const int32_t end = arm.endBone;
    // A missing parent passes -1 down the walk, so a chain that is too short always ends with
    // shoulder at -1. For end, the unsigned cast in the range check turns -1 into a huge index and
    // rejects it as well.
    const int32_t elbow = end >= 0 ? model->GetBoneParent(uint32_t(end)) : -1;
    const int32_t shoulder = elbow >= 0 ? model->GetBoneParent(uint32_t(elbow)) : -1;
    // A hand without three bones above it (or one outside the skeleton)
    // has no chain for the solver.
    if (uint32_t(arm.handBone) >= boneCount || uint32_t(end) >= boneCount || shoulder < 0) {
        LogMsg(LOG_SEVERITY_DEBUG, "Bad arm IK!");
        return;
    }
    const Vec3 endPosition = ModelIKArmBonePosition(model, end);
    // The solver moves the end bone, not the hand, so the target is shifted by the present offset
    // between them. With the hand at x 1.0, the end at 0.9 and a target of 2.0, the goal is 1.9.
    const Vec3 goal = arm.smoothedTarget + (endPosition - ModelIKArmBonePosition(model, arm.handBone));
    const Vec3 normal = ModelIKArmBendNormal(ModelIKArmBonePosition(model, shoulder),
                                             ModelIKArmBonePosition(model, elbow), endPosition);
    if (!Granny::SolveTwoBone(model->m_skeleton, end, goal, normal, &root4x4, model->m_localPose,
                              model->m_worldPose, MODEL_IK_ARM_HYPER_START, MODEL_IK_ARM_HYPER_SCALE))
        LogMsg(LOG_SEVERITY_DEBUG, "Bad arm IK!");
    if (!arm.orientHand)
        return;
    // Read after the solve, since bending the chain has changed the end bone's world rotation. The
    // bones below the end then need their world pose rebuilt to follow the turn.
    const Vec3 palm = ModelIKArmPalmDirection(model, arm);
    ModelIKApplyWorldRotation(model, uint32_t(end), MathQuatFromVectors(palm, arm.smoothedNormal));
    Transform root;
    ModelMatrixFromGranny(&root, root4x4);
    model->BuildWorldPoseBelow(uint32_t(end), root);
}

void ModelIKArmSolveOne(CModel* model, uint32_t index, const Matrix& root4x4, float dt) {
    ModelIKArm& arm = model->m_ikc->armData->arms[index];
    if (arm.handBone < 0) {
        // The lookup is repeated each step until it succeeds, so an arm set up while the model is
        // loading starts once its skeleton has the bone.
        arm.handBone = model->GetBoneIndex(arm.handToken);
        if (arm.handBone < 0)
            return;
        ModelIKArmInitialise(model, &arm);
    }
    const float step = std::max(dt, MODEL_IK_ARM_MIN_STEP);
    float retention = ModelIKRetention(step, arm.smoothTime);
    // During a fade, target and targetNormal are overwritten each step, so values given by the
    // setters have no effect, and an arm switched on again needs its target set anew.
    if (arm.fadeRemaining > 0.0f) {
        // The target follows the animated hand, caught up ever faster.
        arm.target = ModelIKArmBonePosition(model, arm.handBone);
        arm.targetNormal = ModelIKArmPalmDirection(model, arm);
        // A 0.5 s fade in steps of 0.125 leaves 0.375, 0.25, 0.125 and then 0, where the arm goes
        // off.
        arm.fadeRemaining -= dt;
        if (arm.fadeRemaining <= 0.0f) {
            arm.fadeRemaining = 0.0f;
            // With enable false and time 0 this only clears the fade and the enabled flag. The
            // array is not resized, so the arm reference stays valid.
            model->ArmIKEnable(index, false, 0.0f, true);
            return;
        }
        // The time left replaces smoothTime. As it shrinks, a smaller share of the distance is
        // kept: about 0.46, 0.32 and 0.1 in the 0.5 s example.
        retention = ModelIKRetention(step, arm.fadeRemaining);
    }
    if (!arm.enabled)
        return;
    // Retention is the share of the old value that stays. At 0.1, a value going from 0 to 1
    // reaches 0.9, then 0.99.
    arm.smoothedTarget = arm.smoothedTarget * retention + arm.target * (1.0f - retention);
    // Blending two unit directions gives a shorter vector, so the result is brought back to unit
    // length.
    arm.smoothedNormal = MathNormalizeCopy(arm.smoothedNormal * retention + arm.targetNormal * (1.0f - retention),
                                           1e-6f);
    ModelIKArmReach(model, arm, root4x4);
}

}  // namespace

ModelIKArmData* ModelIKArmDataCreate(CModel* model) {
    // The caller owns the result. ModelIKArmEnsureData hands it to the IK component, and
    // ArmIKEnableAll can delete it.
    auto* data = new ModelIKArmData;
    data->model = model;
    data->arms.SetGrowSize(1);
    return data;
}

bool ModelIKArmAnyEnabled(const ModelIKArmData* data) {
    // A fading arm keeps its enabled flag until the fade ends, so it still counts here.
    return data && std::any_of(data->arms.begin(), data->arms.end(), [](const ModelIKArm& arm) { return arm.enabled; });
}

void ModelIKArmSolve(CModel* model, const Matrix& root4x4, float dt) {
    if (!model->m_ikc || !model->m_ikc->armData || !model->m_skeleton || !model->m_localPose || !model->m_worldPose)
        return;
    // The arms share one pose, so each solve starts from what the arms before it left.
    for (uint32_t i = 0; i < model->m_ikc->armData->arms.Count(); ++i)
        ModelIKArmSolveOne(model, i, root4x4, dt);
}

// ---- Operations ----

void CModel::ArmIKEnableAll(bool enable, float time) {
    EnsureIKComponent();
    if (enable)
        ModelIKArmEnsureData(this);
    ModelIKArmData* data = m_ikc->armData;
    if (!data)
        return;
    // Only existing arms are switched, and switching on this way sets orientHand for each, even if
    // it was enabled without it before.
    for (uint32_t i = 0; i < data->arms.Count(); ++i)
        ArmIKEnable(i, enable, time, true);
    // Frees the data when nothing is left on, which includes switching on with no arms set up. The
    // arms' tokens and axes go with it, so they must be set up again.
    if (time == 0.0f && !ModelIKArmAnyEnabled(data)) {
        delete data;
        m_ikc->armData = nullptr;
    }
}

void CModel::ArmIKEnable(uint32_t index, bool enable, float time, bool orientHand) {
    EnsureIKComponent();
    if (!enable) {
        ModelIKArmData* data = m_ikc->armData;
        if (!data || index >= data->arms.Count())
            return;
        ModelIKArm& arm = data->arms[index];
        // For switching off, time is the fade length. A positive time leaves enabled set, so that
        // the solve keeps running until the fade is over.
        arm.fadeRemaining = time;
        if (time == 0.0f)
            arm.enabled = false;
        return;
    }
    ModelIKArmData* data = ModelIKArmEnsureData(this);
    ModelIKArmGrow(data, index + 1);
    ModelIKArm& arm = data->arms[index];
    // Switching on cancels a running fade, and here time becomes the smooth time, replacing the
    // one given to ArmIKSetArm.
    arm.fadeRemaining = 0.0f;
    arm.smoothTime = time;
    arm.enabled = true;
    arm.orientHand = orientHand;
    // Restarts the smoothing from where the hand is now. An unresolved hand gets the same
    // treatment in the solve, once its bone is found.
    if (arm.handBone >= 0)
        ModelIKArmInitialise(this, &arm);
}

int CModel::IsArmIKHolding() const {
    if (!m_ikc || !m_ikc->armData)
        return 0;
    const TFArray<ModelIKArm>& arms = m_ikc->armData->arms;
    return std::any_of(arms.begin(), arms.end(),
                       [](const ModelIKArm& arm) { return arm.enabled && arm.fadeRemaining == 0.0f; });
}

int CModel::IsArmIKFading() const {
    if (!m_ikc || !m_ikc->armData)
        return 0;
    const TFArray<ModelIKArm>& arms = m_ikc->armData->arms;
    return std::any_of(arms.begin(), arms.end(), [](const ModelIKArm& arm) { return arm.fadeRemaining > 0.0f; });
}

void CModel::ArmIKSetArm(uint32_t index, Token64 hand, const Vec3& palmAxis, float smoothTime) {
    ModelIKArmData* data = ModelIKArmEnsureData(this);
    ModelIKArmGrow(data, index + 1);
    ModelIKArm& arm = data->arms[index];
    // Redefining an arm switches it off and drops the resolved bone, so the next solve looks up
    // the new hand and restarts the smoothing from it. The target and target normal are kept.
    arm.handToken = hand;
    arm.palmAxis = palmAxis;
    arm.smoothTime = smoothTime;
    arm.handBone = -1;
    arm.enabled = false;
    arm.fadeRemaining = 0.0f;
    arm.orientHand = true;
}

void CModel::ArmIKSetArmsByToken(uint32_t count, const Token64* hands, const Vec3* palmAxes, float smoothTime,
                                 uint32_t tokenStride, uint32_t axisStride) {
    ASSERT(count == 0 || (hands && palmAxes));
    // Returns before the data is created or trimmed, so null arrays leave the present arms as they
    // were.
    if (count && (!hands || !palmAxes))
        return;
    ModelIKArmData* data = ModelIKArmEnsureData(this);
    // Surplus arms are dropped here; missing ones are added by ArmIKSetArm in the loop. The arm
    // count therefore ends up exactly count, and a count of 0 removes them all.
    if (count < data->arms.Count())
        data->arms.Trim(count);
    const auto* tokenBytes = reinterpret_cast<const uint8_t*>(hands);
    const auto* axisBytes = reinterpret_cast<const uint8_t*>(palmAxes);
    for (uint32_t i = 0; i < count; ++i) {
        // The records may lie at any byte offset.
        Token64 token;
        Vec3 axis;
        std::memcpy(&token, tokenBytes + size_t(i) * tokenStride, sizeof(token));
        std::memcpy(&axis, axisBytes + size_t(i) * axisStride, sizeof(axis));
        ArmIKSetArm(i, token, axis, smoothTime);
    }
}

void CModel::ArmIKSetArms(uint32_t count, const char* const* handNames, const Vec3* palmAxes, float smoothTime) {
    ModelIKComponent* ikc = EnsureIKComponent();
    // Arm data is expected to exist already, but without it the call continues and
    // ArmIKSetArmsByToken creates it.
    ASSERTMSG(ikc->armData, "armData");
    ASSERT(count == 0 || handNames);
    if (count && !handNames)
        return;
    std::vector<Token64> tokens(count);
    for (uint32_t i = 0; i < count; ++i)
        tokens[i] = Token64FromStr(handNames[i]);
    ArmIKSetArmsByToken(count, tokens.data(), palmAxes, smoothTime, sizeof(Token64), sizeof(Vec3));
}

namespace {

// The arm of index for a target setter; null (asserted) without it.
ModelIKArm* ModelIKArmForTarget(CModel* model, uint32_t index) {
    ModelIKArmData* data = model->EnsureIKComponent()->armData;
    ASSERTMSG(data, "armData");
    if (!data)
        return nullptr;
    ASSERTMSG(data->arms.Count() > index, "armData->arms.Count() > armIndex");
    // The pointer holds only until the array is resized or freed, so the setters use it at once.
    return index < data->arms.Count() ? &data->arms[index] : nullptr;
}

}  // namespace

void CModel::ArmIKSetTarget(uint32_t index, const Vec3& position) {
    // Only the raw target changes; the hand moves when the next solve blends it in.
    if (ModelIKArm* arm = ModelIKArmForTarget(this, index))
        arm->target = position;
}

void CModel::ArmIKSetTargetNormal(uint32_t index, const Vec3& normal) {
    // Affects the pose only while the arm's orientHand is set.
    if (ModelIKArm* arm = ModelIKArmForTarget(this, index))
        arm->targetNormal = normal;
}

}  // namespace NModel
