// The inverse-kinematics component, the operations the IK kinds share and
// the IK step, which runs the foot, aim, eye and arm solvers and then the
// bone constraints.

#include "Engine/Model/ModelIK.h"

#include "Engine/Model/ModelBoneConstraint.h"
#include "Engine/Model/ModelBoneScales.h"
#include "Engine/Model/ModelIKArm.h"
#include "Engine/Model/ModelIKTerrain.h"

#include "Engine/Model/ModelGranny.h"
#include "Engine/Model/ModelInt.h"

#include "Core/Basics/Str.h"
#include "Core/Common/Assert.h"
#include "Core/Platform/Common/Log.h"

#include <cmath>

namespace NModel {

// Static, so one report silences that check for every model: the first flag goes with the check
// before the IK step, the second with the one after it.
bool CModel::s_preIKReported = false;
bool CModel::s_ikPoseReported = false;

namespace {

constexpr unsigned MODEL_IK_REPORT_CHARS = 1024;

// After the solvers: bad world bones are reported once per process under a
// title naming the kinds that ran; the pose stays as it is.
void ModelIKCheckPose(const CModel* model, uint32_t kinds, bool arms) {
    if (CModel::s_ikPoseReported)
        return;
    char text[MODEL_IK_REPORT_CHARS];
    if (!model->AppendInvalidWorldBones(text, 0))
        return;
    char title[64];
    StrPrintf(title, sizeof(title), "IK ( %s%s%s%s)", (kinds & IK_FLAG_FOOT) ? "foot " : "",
              (kinds & IK_FLAG_AIM) ? "aim " : "", (kinds & IK_FLAG_EYES) ? "eyes " : "", arms ? "arm " : "");
    LogMsg(LOG_SEVERITY_REPORT, "'0x%llx' %s: \n%s", static_cast<unsigned long long>(uintptr_t(model)), title,
           text);
    // Set only once something was reported, so good poses leave the check active.
    CModel::s_ikPoseReported = true;
}

}  // namespace

float ModelIKFade(float x) {
    return MathSmoothStep(MathSmoothStep(x, 0.0f, 1.0f), 0.0f, 1.0f);
}

// The share of an old value kept after dt: a tenth after one timeConstant, a hundredth after two.
// Two half steps keep 0.316 * 0.316, the same tenth as one whole step, so the result does not
// depend on the frame rate. A time constant of zero or less keeps nothing and avoids the division.
float ModelIKRetention(float dt, float timeConstant) {
    return timeConstant > 0.0f ? std::pow(0.1f, dt / timeConstant) : 0.0f;
}

// Turns a bone in world space but writes only its local orientation. A bone without a parent, or
// one whose matrices cannot be had, is left as it is.
void ModelIKApplyWorldRotation(CModel* model, uint32_t bone, const Quat& q) {
    const int parent = model->GetBoneParent(bone);
    Transform world, parentWorld;
    if (parent < 0 || !model->GetWorldBoneMatrix(bone, &world) ||
        !model->GetWorldBoneMatrix(uint32_t(parent), &parentWorld))
        return;
    for (auto& row : world.m)
        row[3] = 0.0f;
    Transform turn, turned;
    MathTransformFromQuat(&turn, q);
    MathTransformMultiply(&turned, world, turn);
    // A quaternion holds neither scale nor skew, so both are taken out of the turned axes before
    // the conversion.
    MathTransformRemoveScale(&turned);
    MathTransformOrthonormalize(&turned);
    MathTransformInvert(&parentWorld);
    Transform local;
    // World is local times parent in this multiplication order, so the inverted parent goes on the
    // right.
    MathTransformMultiply(&local, turned, parentWorld);
    Quat* orientation = nullptr;
    Vec3* position = nullptr;
    if (model->GetBoneLocalTransform(bone, &orientation, &position))
        *orientation = MathQuatNormalizeFast(MathTransformToQuat(local));
}

// The result is not attached to the model here; the caller has to store or delete it. A null model
// asserts but still gets data, with the bone search skipped.
ModelIKData* ModelIKDataCreate(CModel* model) {
    ASSERTMSG(model, "model");
    auto* ik = new ModelIKData;
    ik->model = model;
    if (model)
        ModelIKResolveBones(ik, model);
    return ik;
}

void ModelIKDataFree(CModel* model) {
    if (!model->m_ikc)
        return;
    delete model->m_ikc->ikData;
    model->m_ikc->ikData = nullptr;
}

// bonesResolved tells that a skeleton was searched, not that each bone was found. Without a
// skeleton the indices are -1 and ModelIkUpdate skips the foot solve.
void ModelIKResolveBones(ModelIKData* ik, const CModel* model) {
    const bool skeleton = model->m_skeleton != nullptr;
    const auto find = [&](const char* name) { return skeleton ? model->GetBoneIndex(Token64FromStr(name)) : -1; };
    ik->rootBone = find("root");
    ik->headBone = find("Head");
    ik->leftEyeBone = find("EyeL");
    ik->rightEyeBone = find("EyeR");
    ik->bonesResolved = skeleton;
}

void ModelIkUpdate(CModel* model, const Matrix& root4x4, float dt) {
    ModelIKComponent* ikc = model->m_ikc;
    if (ikc) {
        uint32_t kinds = 0;
        if (ikc->ikData && ikc->ikData->bonesResolved) {
            kinds = ikc->ikData->flags;
            if (!(ikc->flags & IK_COMPONENT_FOOT_SUSPENDED))
                ModelIKFootSolve(model, root4x4, dt);
        }
        kinds |= ModelIKAimStep(model, root4x4, dt);
        if (ikc->armData)
            ModelIKArmSolve(model, root4x4, dt);
        const bool arms = ModelIKArmAnyEnabled(ikc->armData);
        if (arms || (kinds & IK_FLAGS_POSE_CHANGING))
            ModelIKCheckPose(model, kinds, arms);
    }
    // Stands outside the branch, so constraints run on models without an IK component too. They
    // come last and work on the solved pose, which the check above has already passed over.
    BoneConstraintApplyAll(model, root4x4, dt);
}

// ---- The component ----

ModelIKComponent* CModel::EnsureIKComponent() {
    if (!m_ikc)
        m_ikc = new ModelIKComponent;
    return m_ikc;
}

void CModel::DestroyIKComponent() {
    if (!m_ikc)
        return;
    delete m_ikc->m_terrainOrientData;
    // Reads m_ikc, so it has to run before the component itself is deleted.
    ModelIKDataFree(this);
    delete m_ikc->armData;
    delete m_ikc;
    m_ikc = nullptr;
}

void CModel::AnimateIK(const Transform& rootTransform, float dt) {
    // The mark has to be set before ModelIkUpdate for the solvers to see it in this frame.
    if (m_flags & MODEL_FLAG_SAMPLED_THIS_FRAME)
        IKMarkNewPose();
    CheckWorldPose("Pre-IK", &s_preIKReported);
    Matrix root;
    ModelMatrixToGranny(&root, rootTransform);
    ModelIkUpdate(this, root, dt);
    // The scales the sampled pose left for after the solve.
    if ((m_flags & MODEL_FLAG_SAMPLED_THIS_FRAME) && m_boneScalesDeferred) {
        ModelApplyBoneScales(this, BONE_SCALE_SCALE);
        BuildWorldPose(rootTransform);
    }
}

// ---- Operations ----

void CModel::IKSetWorldCallback(ModelWorldCallback callback, void* userData) {
    if (callback) {
        ModelIKComponent* ikc = EnsureIKComponent();
        ikc->worldCallback = callback;
        ikc->worldCallbackData = userData;
        return;
    }
    if (!m_ikc)
        return;
    m_ikc->worldCallback = nullptr;
    m_ikc->worldCallbackData = nullptr;
    // Clearing also reaches the foot and terrain data, while setting writes only to the component.
    if (m_ikc->ikData)
        ModelIKFootClearCallback(&m_ikc->ikData->foot);
    ModelIkTerrainOrientClearCallback(m_ikc->m_terrainOrientData);
}

bool CModel::IsIKActive() const {
    if (!m_ikc)
        return false;
    // A fading arm counts too: its fade runs in the IK step.
    return IsArmIKHolding() == 1 || IsArmIKFading() == 1 || m_ikc->ikData != nullptr;
}

void CModel::FootIKSuspend(bool suspend) {
    // Suspending creates the component so that the flag is there before any foot data is; resuming
    // without one has nothing to clear.
    if (suspend)
        EnsureIKComponent()->flags |= IK_COMPONENT_FOOT_SUSPENDED;
    else if (m_ikc)
        m_ikc->flags &= ~IK_COMPONENT_FOOT_SUSPENDED;
}

bool CModel::IsFootIKSuspended() const { return m_ikc && (m_ikc->flags & IK_COMPONENT_FOOT_SUSPENDED); }

void CModel::IKSetUserFlag(bool on) {
    if (!m_ikc)
        return;
    m_ikc->flags = on ? (m_ikc->flags | IK_COMPONENT_USER_FLAG) : (m_ikc->flags & ~IK_COMPONENT_USER_FLAG);
}

bool CModel::IKGetUserFlag() const { return m_ikc && (m_ikc->flags & IK_COMPONENT_USER_FLAG); }

void CModel::SetIKValue(float value) { m_ikValue = value; }

void CModel::IKMarkNewPose() {
    if (m_ikc && m_ikc->ikData)
        m_ikc->ikData->flags |= IK_FLAG_NEW_POSE;
}

}  // namespace NModel
