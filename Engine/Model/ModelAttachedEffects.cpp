// Bone-attached effects each frame: cloth colliders, cloud emitters and
// obstacles, lightning bolts and streak anchors follow their bones and the
// effects advance under the process-wide wind force.

#include "Engine/Model/ModelAttachedEffects.h"

#include "Core/Basics/MathTransform.h"
#include "Core/Common/Assert.h"
#include "Engine/Gr/Cloud/GrCloud.h"
#include "Engine/Gr/GrCloth.h"
#include "Engine/Gr/GrObstacle.h"
#include "Engine/Gr/Lightning/GrLightning.h"
#include "Engine/Gr/Streak/GrStreak.h"
#include "Engine/Model/ModelBoneConstraint.h"
#include "Engine/Model/ModelEffects.h"
#include "Engine/Model/ModelInt.h"
#include "Engine/Model/ModelQueries.h"

#include <algorithm>
#include <cmath>

namespace NModel {

namespace {

// Below this an update moves nothing; the effects still advance.
constexpr float ATTACH_MIN_STEP = 0.000001f;

enum : uint32_t {
    ATTACH_LOD_LOW = 0x2,
    ATTACH_LOD_MIDDLE = 0x4,
    ATTACH_LOD_HIGH = 0x8,
};

bool AttachIsHidden(const CModel& model) { return model.m_flags & MODEL_FLAG_HIDDEN; }

// Emitters, bolts and streaks: off while hidden or stopped.
bool AttachEffectsOff(const CModel& model) {
    return model.m_flags & (MODEL_FLAG_HIDDEN | MODEL_FLAG_EFFECTS_STOPPED);
}

bool AttachBoneVisible(const CModel& model, int32_t bone) {
    return bone >= 0 && model.IsBoneEnabled(uint32_t(bone));
}

// The bone's world transform; false for no bone, and false, asserted, when
// the pose gives no valid one.
bool AttachBoneWorld(const CModel& model, int32_t bone, Transform* out) {
    if (bone < 0)
        return false;
    const bool valid = model.GetWorldBoneMatrix(uint32_t(bone), out) != 0;
    ASSERTMSG(valid, "boneTransform.IsValid()");
    return valid;
}

// Switches the obstacle and puts it on its bone (after its own placement
// relative to the bone, when it has one). Without a valid transform it
// stays where it was.
void AttachPlaceObstacle(const CModel& model, const ModelEffectObstacle& entry, bool on) {
    entry.obstacle->SetEnabled(on);
    Transform bone;
    if (!AttachBoneWorld(model, entry.bone.boneIndex, &bone))
        return;
    if (!entry.hasLocalTransform) {
        entry.obstacle->SetTransform(bone);
        return;
    }
    ASSERTMSG(MathTransformIsValid(entry.localTransform), "obstaclePtr->localTransform->IsValid()");
    Transform combined;
    MathTransformMultiply(&combined, entry.localTransform, bone);
    const bool valid = MathTransformIsValid(combined);
    ASSERTMSG(valid, "combinedTransform.IsValid()");
    if (valid)
        entry.obstacle->SetTransform(combined);
}

// The wind force as the clouds take it: a unit direction and a speed.
struct AttachWind {
    Vec3 direction;
    float speed;
};

AttachWind AttachSplitWind(const Vec3& force) {
    const float speed = MathLength(force);
    if (!(speed > 0.0f))
        return {{0.0f, 0.0f, 0.0f}, 0.0f};
    return {force * (1.0f / speed), speed};
}

// An emitter whose bone has no valid transform stops emitting at the root.
void AttachPlaceEmitter(const CModel& model, CIGrCloud* cloud, const ModelCloudEmitter& emitter,
                        uint32_t lodFlags) {
    Transform world;
    const bool placed = AttachBoneWorld(model, emitter.bone.boneIndex, &world);
    const bool visible = placed && AttachBoneVisible(model, emitter.bone.boneIndex) && !AttachEffectsOff(model);
    GrCloudSetEmitterTransform(cloud, emitter.emitterId, placed ? world : model.m_transform,
                               lodFlags | (visible ? CLOUD_LEVEL_MASK_EMIT : 0u));
}

void AttachPlaceCloudParts(const CModel& model, const CEffectComponent& effects, uint32_t cloudIndex,
                           uint32_t lodFlags) {
    CIGrCloud* cloud = effects.m_clouds[cloudIndex].cloud;
    for (const ModelCloudEmitter& emitter : effects.m_cloudEmitters)
        if (emitter.cloud == cloudIndex)
            AttachPlaceEmitter(model, cloud, emitter, lodFlags);
    for (const ModelEffectObstacle& obstacle : effects.m_cloudObstacles)
        if (obstacle.owner == cloudIndex)
            AttachPlaceObstacle(model, obstacle,
                                AttachBoneVisible(model, obstacle.bone.boneIndex) && !AttachIsHidden(model));
}

// The anchor takes the target's matrix of its bone there (the local one
// for streaks with local anchors); visible is the bit of its own bone. An
// anchor without a matrix stays hidden at the model's root.
void AttachPlaceAnchor(const CModel& model, const IModel& target, const ModelStreakRecord& streak,
                       const ModelStreakAnchorEntry& anchor) {
    const int32_t bone = streak.target ? anchor.targetBone : anchor.bone.boneIndex;
    Transform matrix;
    const bool local = streak.flags & MODEL_STREAK_FLAG_LOCAL_ANCHORS;
    const bool placed = bone >= 0 && (local ? target.GetBoneLocalMatrix(uint32_t(bone), &matrix)
                                            : target.GetWorldBoneMatrix(uint32_t(bone), &matrix));
    if (!placed)
        matrix = model.m_transform;
    streak.streak->SetAnchorTransform(anchor.anchor, matrix,
                                      placed && AttachBoneVisible(model, anchor.bone.boneIndex));
}

// An action point follows the bone of its target (else of this model)
// while its own bone is visible and the effects run; a target bone without
// a valid world matrix is logged and switches the point off.
void AttachPlaceActionPoint(const CModel& model, const ModelLightningActionPoint& point, bool effectsOff) {
    const IModel& target = point.target ? *point.target : static_cast<const IModel&>(model);
    bool enabled = false;
    if (!effectsOff && AttachBoneVisible(model, point.defaultBone) && point.targetBone >= 0 &&
        uint32_t(point.targetBone) < target.GetBoneCount()) {
        Transform world;
        enabled = target.GetWorldBoneMatrix(uint32_t(point.targetBone), &world) != 0;
        if (enabled)
            point.node->SetTransform(world);
        else
            ModelLog(&model, LOG_SEVERITY_ERROR, "Lightning animation:  bad transform");
    }
    point.node->SetEnabled(enabled);
}

}  // namespace

void ModelSetWindForce(const Vec3& windForce) {
    const bool finite = std::isfinite(windForce.x) && std::isfinite(windForce.y) && std::isfinite(windForce.z);
    ASSERTMSG(finite, "windForce.x * 0 == 0");
    if (finite)
        s_windForce = windForce;
}

void ModelGetWindForce(Vec3* outWindForce) { *outWindForce = s_windForce; }

void ModelEnabledFreeObstacles(const CEffectComponent& effects, TModelLocalArray<IGrObstacle*, 16>* out) {
    for (const ModelObstacleRecord& record : effects.m_obstacles)
        if (record.obstacle->IsEnabled())
            out->Add(record.obstacle);
}

uint32_t ModelEmitterLodFlags(float lod) {
    uint32_t flags = 0;
    if (lod < 0.75f)
        flags |= ATTACH_LOD_LOW;
    if (lod > 0.625f && lod < 1.375f)
        flags |= ATTACH_LOD_MIDDLE;
    if (lod > 1.25f)
        flags |= ATTACH_LOD_HIGH;
    return flags;
}

void ModelUpdateAttachedEffects(CModel* model, float dt) {
    ModelUpdateClothes(model, dt, s_windForce);
    ModelUpdateClouds(model, dt, s_windForce);
    ModelUpdateLightning(model, dt);
    ModelUpdateStreaks(model, dt, s_windForce);
}

void ModelUpdateClothes(CModel* model, float dt, const Vec3& windForce) {
    ModelClothComponent* clothes = model->m_clothc;
    if (!clothes || !model->m_model || AttachIsHidden(*model))
        return;
    for (uint32_t i = 0; i < clothes->cloths.Count(); ++i) {
        const ModelClothRecord& cloth = clothes->cloths[i];
        if (!AttachBoneVisible(*model, cloth.boneIndex))
            continue;
        if (dt > ATTACH_MIN_STEP)
            for (const ModelEffectObstacle& collider : clothes->obstacles)
                if (collider.owner == i)
                    AttachPlaceObstacle(*model, collider, AttachBoneVisible(*model, collider.bone.boneIndex));
        GrClothAdvance(cloth.cloth, model->m_model, dt, cloth.submodel, windForce, model->m_transform);
    }
    // Soft bodies are drawn as the bones place them: nothing to advance.
}

void ModelUpdateClouds(CModel* model, float dt, const Vec3& windForce) {
    CEffectComponent* effects = model->m_effectc;
    if (!effects || !effects->m_clouds.Count())
        return;
    // A linked model's clouds spawn along the bones of the model it hangs on.
    CModel* owner = model->m_parent ? model->m_parent : model;
    const float t = dt + effects->m_pendingTime;
    const uint32_t lodFlags =
        ModelEmitterLodFlags(std::max(model->m_lod[CModel::MODEL_LOD_CURRENT], model->m_ikValue));
    const AttachWind wind = AttachSplitWind(windForce);
    for (uint32_t c = 0; c < effects->m_clouds.Count(); ++c) {
        if (t > ATTACH_MIN_STEP)
            AttachPlaceCloudParts(*model, *effects, c, lodFlags);
        TModelLocalArray<IGrObstacle*, 16> obstacles;
        ModelEnabledFreeObstacles(*effects, &obstacles);
        GrCloudUpdate(model->m_scene, effects->m_clouds[c].cloud, t, wind.direction, wind.speed, obstacles.Count(),
                      obstacles.Ptr(), ModelEmitterBoneSegments, owner);
    }
}

void ModelUpdateLightning(CModel* model, float dt) {
    CEffectComponent* effects = model->m_effectc;
    if (!effects)
        return;
    const bool off = AttachEffectsOff(*model);
    for (uint32_t s = 0; s < effects->m_lightning.Count(); ++s) {
        for (const ModelLightningBoltEntry& bolt : effects->m_lightningBolts)
            if (bolt.system == s)
                bolt.bolt->SetActive(!off && AttachBoneVisible(*model, bolt.bone.boneIndex));
        for (const ModelLightningActionPoint& point : effects->m_lightningActionPoints)
            if (point.system == s)
                AttachPlaceActionPoint(*model, point, off);
        effects->m_lightning[s].system->Advance(dt);
    }
}

void ModelUpdateStreaks(CModel* model, float dt, const Vec3& windForce) {
    CEffectComponent* effects = model->m_effectc;
    if (!effects)
        return;
    const float t = dt + effects->m_pendingTime;
    const bool off = AttachEffectsOff(*model);
    for (uint32_t s = 0; s < effects->m_streaks.Count(); ++s) {
        const ModelStreakRecord& streak = effects->m_streaks[s];
        const IModel& target = streak.target ? *streak.target : static_cast<const IModel&>(*model);
        if (t > ATTACH_MIN_STEP)
            for (const ModelStreakAnchorEntry& anchor : effects->m_streakAnchors)
                if (anchor.streak == s)
                    AttachPlaceAnchor(*model, target, streak, anchor);
        streak.streak->SetEmitting(!off && AttachBoneVisible(*model, streak.boneIndex));
        streak.streak->Advance(t, windForce, target.GetScale());
    }
}

}  // namespace NModel
