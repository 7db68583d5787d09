// The inverse-kinematics drawings of the model debug visualisation: the
// terrain orientation's probes and ground normal, and the aim, leg and arm
// chains with their targets, as lines and spheres of the debug model.

#include "Engine/Model/ModelDebugVis.h"

#include "Engine/Gr/GrDebugModel.h"
#include "Engine/Model/ModelIK.h"
#include "Engine/Model/ModelIKArm.h"
#include "Engine/Model/ModelIKTerrain.h"
#include "Engine/Model/ModelInt.h"

namespace NModel {

namespace {

constexpr uint32_t DEBUG_VIS_IK_PROBE_COLOR = ModelDebugVisColor(0, 255, 255, 255);
constexpr uint32_t DEBUG_VIS_IK_NORMAL_COLOR = ModelDebugVisColor(255, 255, 0, 255);
constexpr uint32_t DEBUG_VIS_IK_CHAIN_COLOR = ModelDebugVisColor(0, 255, 0, 255);
constexpr uint32_t DEBUG_VIS_IK_TARGET_COLOR = ModelDebugVisColor(255, 0, 0, 255);
constexpr uint32_t DEBUG_VIS_IK_PALM_COLOR = ModelDebugVisColor(255, 0, 255, 255);
// Target spheres, in model units (inches).
constexpr float DEBUG_VIS_IK_TARGET_RADIUS = 2.0f;
constexpr uint32_t DEBUG_VIS_IK_TARGET_RINGS = 8;
// The palm direction's line.
constexpr float DEBUG_VIS_IK_PALM_LENGTH = 6.0f;

Vec3 DebugVisIKBone(const CModel& model, int32_t bone) {
    Vec3 position{};
    model.GetBoneWorldPosition(&position, uint32_t(bone));
    return position;
}

bool DebugVisIKHasBone(const CModel& model, int32_t bone) {
    return bone >= 0 && uint32_t(bone) < model.GetBoneCount();
}

// Lines joining the bones in order; bones the skeleton lacks are passed
// over.
void DebugVisIKChain(const CModel& model, const int32_t* bones, uint32_t count, IGrDebugModel* debugModel) {
    int32_t previous = -1;
    for (uint32_t i = 0; i < count; ++i) {
        if (!DebugVisIKHasBone(model, bones[i]))
            continue;
        if (previous >= 0)
            debugModel->DrawLine(DebugVisIKBone(model, previous), DebugVisIKBone(model, bones[i]),
                                 DEBUG_VIS_IK_CHAIN_COLOR);
        previous = bones[i];
    }
}

void DebugVisIKTarget(const Vec3& target, IGrDebugModel* debugModel) {
    debugModel->DrawSphere(target, DEBUG_VIS_IK_TARGET_RADIUS, DEBUG_VIS_IK_TARGET_COLOR, DEBUG_VIS_IK_TARGET_RINGS);
}

// Each probe ray (from probeAbove over the probe point to probeBelow under
// it, the model's origin without offsets) and the smoothed ground normal
// from the model's origin.
void DebugVisIKTerrain(const CModel& model, const ModelIKTerrainOrientData& terrain, IGrDebugModel* debugModel) {
    const Transform& xf = model.m_transform;
    const Vec3 origin{xf.m[0][3], xf.m[1][3], xf.m[2][3]};
    const Vec3 above = terrain.probeDirection * terrain.probeAbove;
    const Vec3 below = terrain.probeDirection * terrain.probeBelow;
    const uint32_t count = terrain.probeOffsets.Count();
    for (uint32_t i = 0; i < (count ? count : 1u); ++i) {
        const Vec3 at = count ? MathTransformPoint(xf, terrain.probeOffsets[i]) : origin;
        debugModel->DrawLine(at - above, at + below, DEBUG_VIS_IK_PROBE_COLOR);
    }
    debugModel->DrawLine(origin, origin + terrain.smoothedNormal * terrain.probeAbove, DEBUG_VIS_IK_NORMAL_COLOR);
}

// The aim chain in application order, a line from the eye (the eye bone,
// else the head) to the smoothed target and the target.
void DebugVisIKAim(const CModel& model, const ModelIKData& ik, IGrDebugModel* debugModel) {
    const ModelIKAimData& aim = ik.aim;
    TFArray<int32_t> bones;
    for (const ModelIKAimJoint& joint : aim.aimJoints)
        bones.Add(joint.bone);
    DebugVisIKChain(model, bones.Ptr(), bones.Count(), debugModel);
    const int32_t eye = DebugVisIKHasBone(model, aim.eyeBone) ? aim.eyeBone : ik.headBone;
    if (DebugVisIKHasBone(model, eye))
        debugModel->DrawLine(DebugVisIKBone(model, eye), aim.smoothedTarget, DEBUG_VIS_IK_TARGET_COLOR);
    DebugVisIKTarget(aim.smoothedTarget, debugModel);
}

// Each leg from hip over knee to ankle, and the ground point last probed
// under its ankle.
void DebugVisIKFeet(const CModel& model, const ModelIKFootData& foot, IGrDebugModel* debugModel) {
    for (uint32_t leg = 0; leg < foot.legCount && leg < MAX_FEET; ++leg) {
        const int32_t bones[] = {foot.hip[leg], foot.knee[leg], foot.ankle[leg]};
        DebugVisIKChain(model, bones, 3, debugModel);
        DebugVisIKTarget(foot.lastProbePosition[leg], debugModel);
    }
}

// Each enabled arm from the shoulder (above the elbow) over the elbow and
// the end bone to the hand, its smoothed target and the palm's direction
// from it.
void DebugVisIKArms(const CModel& model, const ModelIKArmData& arms, IGrDebugModel* debugModel) {
    for (const ModelIKArm& arm : arms.arms) {
        if (!arm.enabled || !DebugVisIKHasBone(model, arm.endBone))
            continue;
        const int32_t elbow = model.GetBoneParent(uint32_t(arm.endBone));
        const int32_t shoulder = DebugVisIKHasBone(model, elbow) ? model.GetBoneParent(uint32_t(elbow)) : -1;
        const int32_t bones[] = {shoulder, elbow, arm.endBone, arm.handBone};
        DebugVisIKChain(model, bones, 4, debugModel);
        DebugVisIKTarget(arm.smoothedTarget, debugModel);
        debugModel->DrawLine(arm.smoothedTarget, arm.smoothedTarget + arm.smoothedNormal * DEBUG_VIS_IK_PALM_LENGTH,
                             DEBUG_VIS_IK_PALM_COLOR);
    }
}

}  // namespace

void ModelDebugVisDrawIK(const CModel& model, uint32_t flags, IGrDebugModel* debugModel) {
    const ModelIKComponent* ikc = model.m_ikc;
    if (!ikc || !debugModel)
        return;
    if ((flags & MODEL_DEBUG_VIS_IK_TERRAIN) && ikc->m_terrainOrientData &&
        ikc->m_terrainOrientData->state != TERRAIN_ORIENT_OFF)
        DebugVisIKTerrain(model, *ikc->m_terrainOrientData, debugModel);
    if (!(flags & MODEL_DEBUG_VIS_IK_CHAINS))
        return;
    if (const ModelIKData* ik = ikc->ikData) {
        if (ik->flags & IK_FLAG_AIM)
            DebugVisIKAim(model, *ik, debugModel);
        if (ik->flags & IK_FLAG_FOOT)
            DebugVisIKFeet(model, ik->foot, debugModel);
    }
    if (ikc->armData)
        DebugVisIKArms(model, *ikc->armData, debugModel);
}

}  // namespace NModel
