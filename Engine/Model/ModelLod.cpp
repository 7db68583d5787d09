// Level of detail and the appearance update: the level request and its
// 0.5-second cross-fade, the choice of level by distance or screen size,
// the switch distances with their defaults and file overrides, and the
// per-submodel visibility, fade and technique given to the renderer.

#include "Engine/Model/ModelEffects.h"
#include "Engine/Model/ModelFile.h"
#include "Engine/Model/ModelInt.h"

#include "Core/Basics/MathTransform.h"
#include "Core/Common/Assert.h"
#include "Engine/Gr/GrCloth.h"
#include "Engine/Gr/GrModelAppearance.h"
#include "Engine/ModelFileFormat/ModelFileFormat.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace NModel {

namespace {

// Turns a viewer position into a detail level from 0 to 2 and moves the shown level towards it
// over several updates. UpdateLodFromDistance picks a level and passes it to SetLod, which records
// target, previous level and remaining time in m_lod and queues the model. UpdateAppearance then
// advances the shown level, works out each submodel's state with the stateless helpers, and sends
// it on through ApplySubmodelTechnique. The technique remembered there feeds back into SetLod,
// which refuses a new level until the mesh submodels are back on the default one. A previous level
// of -1 marks a model that has not settled on a first level. Overrides stored by
// ApplyFileLodOverrides are what ResetLodDistances later restores.
enum : uint64_t {
    MODEL_FLAG_LOD_OFF = MODEL_FLAG_CREATE_13,       // SetFlag13Clear (false)
    MODEL_FLAG_LOD_AT_ONCE = CModel::MODEL_FLAG_14,  // SetFlag14Clear (false)
    MODEL_FLAG_SHORT_DISTANCES = MODEL_FLAG_WAIT_BLIT_TEXTURES,  // geometry replaced
};

// The first three are bits of ModelSubmodelData::flags; the last is a link flag, passed to
// ForEachLinkedChild.
enum : uint32_t {
    MODEL_SUBMODEL_FADE_SNAP = 1u << 0,
    MODEL_SUBMODEL_BELOW_1 = 1u << 1,
    MODEL_SUBMODEL_BELOW_2 = 1u << 2,
    MODEL_LINK_FLAG_LOD = 0x100,  // the child chooses its level with the parent
};

constexpr float MODEL_LOD_DISTANCE_MAX = 100000.0f;
// Added past a switch distance on the way to a coarser level, so a viewer hovering around the
// switch does not flip the level back and forth.
constexpr float MODEL_LOD_DISTANCE_MARGIN = 75.0f;
constexpr float MODEL_LOD_SHORT_DISTANCES[2] = {800.0f, 1800.0f};
constexpr float MODEL_LOD_DEFAULT_DISTANCES[2] = {3500.0f, 7500.0f};
constexpr float MODEL_LOD_SCREEN_FACTOR = 0.767327f;

float ModelLodClampDistance(float distance) {
    return std::clamp(distance, 0.0f, MODEL_LOD_DISTANCE_MAX);
}

float ModelLodSquared(const Vec3& a, const Vec3& b) {
    const float dx = a.x - b.x, dy = a.y - b.y, dz = a.z - b.z;
    return dx * dx + dy * dy + dz * dz;
}

// The position is the last column of the transform. Comparing squares gives the same order as
// comparing distances and saves the root.
float ModelLodDistanceSquared(const Transform& transform, const Vec3& point) {
    return ModelLodSquared(Vec3{transform.m[0][3], transform.m[1][3], transform.m[2][3]}, point);
}

// The instance transform nearest to the viewer (the first on ties), or the
// model's own without instances.
const Transform* ModelLodReference(const Transform& own, const TFArray<Transform>& instances, const Vec3& viewer) {
    // Instances replace the model's own transform entirely: with at least one of them, m_transform
    // plays no part in the choice.
    const Transform* nearest = instances.Count() ? &instances[0] : &own;
    for (const Transform& instance : instances)
        if (ModelLodDistanceSquared(instance, viewer) < ModelLodDistanceSquared(*nearest, viewer))
            nearest = &instance;
    return nearest;
}

// The largest axis length of the transform.
float ModelLodTransformScale(const Transform& transform) {
    const Vec3 scale = MathTransformGetScale(transform);
    return std::max({scale.x, scale.y, scale.z});
}

// The level the distance asks for, -1 for none: inside a margin past a
// switch distance the level stays.
int32_t ModelLodByDistance(float distance, float lod0, float lod1, float margin) {
    // The rule does not know the current level, so -1 means "make no request". With 3500, 7500 and
    // a margin of 75, 3550 gives -1, 3600 gives 1, 7550 gives -1, 7600 gives 2, and 3499 gives 0
    // without any margin.
    if (distance < lod0)
        return 0;
    if (distance < lod1)
        return distance > lod0 + margin ? 1 : -1;
    return distance > lod1 + margin ? 2 : -1;
}

// The level a size on screen asks for, -1 for none (the switch values
// fall with the level).
int32_t ModelLodByScreenSize(float size, float lod0, float lod1, float margin) {
    // The margin again applies only towards coarser levels. With 0.5, 0.2 and a margin of 0.01, a
    // size of 0.495 gives -1, 0.45 gives 1, 0.195 gives -1 and 0.1 gives 2, while 0.6 gives 0 at
    // once.
    if (lod0 < size)
        return 0;
    if (lod1 < size && size < lod0 - margin)
        return 1;
    return size < lod1 - margin ? 2 : -1;
}

// The levels one appearance pass works with: shown, requested, and the
// one the fade started from.
struct ModelLodLevels {
    float current;
    float target;
    float previous;
};

// What one submodel shows: drawn or not, its technique and value, and
// whether it is fading (the update runs again next frame).
struct ModelLodShow {
    bool visible;
    bool fading;
    Token64 technique;
    float value[4];
};

// The fade of a submodel of kind at level L before clamping: against its
// partner level (the fade limit, else the next record's reduced kind).
float ModelLodFadeValue(uint32_t kind, float limit, const ModelSubmodelData* next, float level,
                        uint64_t modelFlags) {
    // The partner is the level at which this submodel has fully given way. A limit from the
    // submodel's own flags takes precedence over the next record, and a next record of kind 0 is
    // no reduced form of this one.
    float partnerLevel = 2.0f;
    bool partner = false;
    if (limit > 0.0f) {
        partnerLevel = limit;
        partner = true;
    } else if (next && next->kind != 0 && !(next->flags & ModelSubmodelData::FLAG_SPECIAL_LOD)) {
        partnerLevel = float(next->kind);
        partner = true;
    }
    switch (kind) {
    case 0:
        // With a partner at level 1, level 0.25 gives 0.75 and level 2 gives -1, which the caller
        // clamps to 0.
        if (partner)
            return partnerLevel - level;
        // Without a partner the full mesh stays at 1 on every level, unless the model has meshes
        // drawn only at a reduced level; then it makes room for them.
        if (modelFlags & CModel::MODEL_FLAG_LOD1_ONLY_MESH)
            return 1.0f - level;
        return modelFlags & CModel::MODEL_FLAG_LOD2_ONLY_MESH ? 2.0f - level : 1.0f;
    case 1:
        // Fades in from level 0 to 1. Past 1 it fades out only if something takes over at level 2;
        // otherwise it stays fully shown there.
        if (level <= 1.0f)
            return level;
        return partner || (modelFlags & CModel::MODEL_FLAG_LOD2_ONLY_MESH) ? 2.0f - level : 1.0f;
    case 2:
        return level - 1.0f;
    default:
        ASSERTMSG(false, "Unsupported LOD level");
        return 0.0f;
    }
}

// What a submodel shows at the levels; boneShown false when its
// visibility bone is off.
ModelLodShow ModelLodSubmodelShow(const ModelSubmodelData& record, const ModelSubmodelData* next, bool boneShown,
                                  const ModelLodLevels& levels, uint64_t modelFlags, float alpha,
                                  uint32_t alphaMode) {
    const float level = levels.current;
    bool visible = boneShown;
    float limit = -1.0f;
    // A positive limit does two things: it sets the level where the fade ends and it selects
    // technique A below. BELOW_2 sets it only past level 1, so a kind 1 submodel fades in normally
    // up to 1 and at 1.25 shows 0.75 with technique A.
    if (record.flags & MODEL_SUBMODEL_BELOW_1) {
        visible = visible && level < 1.0f;
        limit = 1.0f;
    } else if (record.flags & MODEL_SUBMODEL_BELOW_2) {
        visible = visible && level < 2.0f;
        limit = level > 1.0f ? 2.0f : -1.0f;
    }
    float fade = 0.0f;
    if (visible) {
        fade = std::clamp(ModelLodFadeValue(record.kind, limit, next, level, modelFlags), 0.0f, 1.0f);
        // Snapping leaves only 0 or 1, so such a submodel never reaches the fade techniques.
        // Exactly 0.5 counts as hidden, 0.51 as fully shown.
        if (record.flags & MODEL_SUBMODEL_FADE_SNAP)
            fade = fade > 0.5f ? 1.0f : 0.0f;
        visible = fade != 0.0f;
    }
    if (!visible)
        return {false, false, MODEL_TECHNIQUE_DEFAULT, {0, 0, 0, 0}};
    if (fade < 1.0f) {
        if (limit > 0.0f)
            return {true, true, MODEL_TECHNIQUE_FADE_A, {1, 1, 1, fade}};
        // The side the fade moves away from.
        const float away = (level - float(record.kind)) * (levels.target - levels.previous) > 0.0f ? 1.0f : 0.0f;
        return {true, true, MODEL_TECHNIQUE_FADE_B, {away, 1, 1, fade}};
    }
    // Model alpha is looked at only once the level fade is complete, so a submodel in mid-fade
    // ignores it. It does not count as fading, since time alone does not change it.
    if (alpha > 0.0f && alpha < 1.0f) {
        if (alphaMode == 1)
            return {true, false, MODEL_TECHNIQUE_FADE_B, {0, 0, 0, alpha}};
        return {true, false, MODEL_TECHNIQUE_FADE_A, {1, 1, 1, alpha}};
    }
    return {true, false, MODEL_TECHNIQUE_DEFAULT, {0, 0, 0, 0}};
}

void ModelLodSendTechnique(CIGrModel* model, uint32_t submodel, Token64 technique, const float value[4]) {
    GrModelSetSubmodelShaderKey(model, submodel, technique);
    GrModelSetSubmodelConstant(model, submodel, GR_MODEL_CONSTANT_SHADER_KEY,
                               GrVec4A{{value[0], value[1], value[2], value[3]}});
}

}  // namespace

// ---- The appearance update ----

uint32_t CModel::UpdateAppearance(float seconds) {
    if (!m_model)
        return 0;
    // The current level is filled in after the branches below, which may change it.
    ModelLodLevels levels = {0.0f, m_lod[MODEL_LOD_TARGET], m_lod[MODEL_LOD_PREVIOUS]};
    if (!ModelIsLodEnabled() || (m_flags & MODEL_FLAG_LOD_OFF)) {
        // Only the local target is zeroed. The stored request survives, and the comparison further
        // down sees no difference, so no further update is asked for on its account.
        levels.target = levels.previous = 0.0f;
        m_lod[MODEL_LOD_CURRENT] = 0.0f;
    } else if (m_flags & MODEL_FLAG_LOD_AT_ONCE) {
        levels.previous = levels.target;
        m_lod[MODEL_LOD_CURRENT] = levels.target;
        m_lod[MODEL_LOD_TRANSITION] = 0.0f;
    } else if (levels.target != m_lod[MODEL_LOD_CURRENT]) {
        // Stopping at 0 makes the formula yield the target exactly, even after a long frame, which
        // is what ends the fade. From 0 to 1 with 0.25 s left, the level is 1 + 2 * 0.25 * (0 - 1)
        // = 0.5.
        m_lod[MODEL_LOD_TRANSITION] = std::max(0.0f, m_lod[MODEL_LOD_TRANSITION] - seconds);
        m_lod[MODEL_LOD_CURRENT] =
            levels.target + 2.0f * m_lod[MODEL_LOD_TRANSITION] * (m_lod[MODEL_LOD_PREVIOUS] - levels.target);
    }
    levels.current = m_lod[MODEL_LOD_CURRENT];
    uint32_t result = levels.target != levels.current ? 1 : 0;
    // These states ask for another update whatever the fade does. The plain hidden state and zero
    // alpha below ask for one only while the level is still moving; the fade clock has already
    // advanced in both cases.
    if ((m_flags & MODEL_FLAG_PARENT_HIDDEN) || (m_flags & MODEL_FLAG_NO_COMPUTE) ||
        ((m_flags & MODEL_FLAG_IGNORE_ZERO_POSE) && !(m_flags & MODEL_FLAG_POSE_SAMPLED))) {
        GrModelSetEnabled(m_model, false);
        return 1;
    }
    if ((m_flags & MODEL_FLAG_HIDDEN) || m_alpha == 0.0f) {
        GrModelSetEnabled(m_model, false);
        return result;
    }
    const uint32_t count = std::min(m_submodelCount, m_submodelData.Count());
    for (uint32_t i = 0; i < count; ++i) {
        const int32_t bone = i < m_submodelBones.Count() ? m_submodelBones[i] : -1;
        // A bone index of -1 means the submodel has no visibility bone and is not held back by
        // one.
        const bool boneShown = bone == -1 || (bone >= 0 && m_boneBits.Test(uint32_t(bone)));
        const ModelSubmodelData* next = i + 1 < count ? &m_submodelData[i + 1] : nullptr;
        const ModelLodShow show =
            ModelLodSubmodelShow(m_submodelData[i], next, boneShown, levels, m_flags, m_alpha, m_alphaMode);
        GrModelSetSubmodelEnabled(m_model, i, show.visible);
        // Hidden submodels go through here too. That returns their record to the default
        // technique, without which SetLod would keep dropping requests.
        ApplySubmodelTechnique(i, show.technique, show.value);
        if (show.fading)
            result = 1;
    }
    return result;
}

// Sends only differences from what the record says was last applied. In place of the default
// technique the renderer gets the submodel's own constants, while the record still notes the
// default. Clearing the change mark during a fade loses nothing, because the return from a fade
// technique sends the constants anyway.
void CModel::ApplySubmodelTechnique(uint32_t submodel, Token64 technique, const float value[4]) {
    ModelSubmodelData& record = m_submodelData[submodel];
    const bool valueChanged = value[0] != record.appliedValue[0] || value[1] != record.appliedValue[1] ||
                              value[2] != record.appliedValue[2] || value[3] != record.appliedValue[3];
    if (technique == MODEL_TECHNIQUE_DEFAULT &&
        (record.appliedTechnique != MODEL_TECHNIQUE_DEFAULT || (record.flags & ModelSubmodelData::FLAG_CONSTANTS_CHANGED)))
        ModelLodSendTechnique(m_model, submodel, record.constantToken, record.constantValue);
    else if (technique != record.appliedTechnique || valueChanged)
        ModelLodSendTechnique(m_model, submodel, technique, value);
    record.appliedTechnique = technique;
    std::copy(value, value + 4, record.appliedValue);
    record.flags &= ~uint32_t(ModelSubmodelData::FLAG_CONSTANTS_CHANGED);
}

// ---- Level requests ----

void CModel::SetLod(uint32_t level) {
    // Models whose reduced levels show a coarser level's meshes ask for it.
    if ((m_flags & MODEL_FLAG_SAMPLED_THIS_FRAME) && !(m_flags & MODEL_FLAG_GLOW_PROPERTY) &&
        (m_flags & (MODEL_FLAG_LOD1_ONLY_MESH | MODEL_FLAG_LOD2_ONLY_MESH))) {
        // With level 1 meshes, requests for 1 and 2 both become 0; with only level 2 meshes, a
        // request for 2 becomes 1.
        if (level >= 2)
            level = m_flags & MODEL_FLAG_LOD1_ONLY_MESH ? 0 : 1;
        else if (level == 1 && (m_flags & MODEL_FLAG_LOD1_ONLY_MESH))
            level = 0;
    }
    const uint32_t clamped = std::min(level, 2u);
    const float target = float(clamped);
    if (target != m_lod[MODEL_LOD_TARGET]) {
        // A request while a fade or the alpha technique shows is dropped.
        const uint32_t meshes = GetMeshSubmodelCount();
        for (uint32_t i = 0; i < meshes; ++i)
            if (m_submodelData[i].appliedTechnique != MODEL_TECHNIQUE_DEFAULT)
                return;
        // The first change of level sets previous and current to the target, so it shows without a
        // fade. Later ones start from the current level rounded down to a whole level.
        if (m_lod[MODEL_LOD_PREVIOUS] != -1.0f)
            m_lod[MODEL_LOD_PREVIOUS] = std::clamp(std::floor(m_lod[MODEL_LOD_CURRENT]), 0.0f, 2.0f);
        else
            m_lod[MODEL_LOD_PREVIOUS] = m_lod[MODEL_LOD_CURRENT] = target;
        m_lod[MODEL_LOD_TARGET] = target;
        m_lod[MODEL_LOD_TRANSITION] = MODEL_LOD_TRANSITION_SECONDS;
        AddToAppearanceList();
        // Cloths get the new level at once and do not wait for the fade.
        if (m_clothc)
            for (const ModelClothRecord& record : m_clothc->cloths)
                GrClothSetLod(record.cloth, clamped);
    }
    // A first request for the level already targeted skips the block above, yet it must still
    // count as the first, so that the next change fades.
    if (m_lod[MODEL_LOD_PREVIOUS] == -1.0f)
        m_lod[MODEL_LOD_PREVIOUS] = 0.0f;
}

uint32_t CModel::GetMeshSubmodelCount() const {
    // The counts are unsigned, so the comparison keeps the difference from wrapping when there are
    // more effect submodels than submodels. Callers use the result as a range from index 0, which
    // holds as long as mesh submodels come before effect ones.
    const uint32_t meshes = m_submodelCount > m_effectSubmodelCount ? m_submodelCount - m_effectSubmodelCount : 0;
    return std::min(meshes, m_submodelData.Count());
}

void CModel::UpdateLodFromDistance(const Vec3& viewer, float scale) {
    if (!m_model)
        return;
    if (!ModelIsLodEnabled() || (m_flags & MODEL_FLAG_LOD_OFF)) {
        SetLod(0);
        return;
    }
    const Transform* reference = ModelLodReference(m_transform, m_instanceTransforms, viewer);
    // Without a margin the first choice also settles a viewer just past a switch: at 3550 a new
    // model takes level 1 instead of getting no request.
    const bool first = m_lod[MODEL_LOD_PREVIOUS] == -1.0f;
    int32_t level = -1;
    // The second switch value decides the rule: above 1 both values are distances, otherwise both
    // are sizes on screen. Distances grow with the model, so at scale 2 the pair 3500 and 7500
    // acts as 7000 and 15000; the margin is not scaled.
    if (m_lodDistances[1] > 1.0f) {
        const float s = ModelLodTransformScale(*reference);
        level = ModelLodByDistance(std::sqrt(ModelLodDistanceSquared(*reference, viewer)), m_lodDistances[0] * s,
                                   m_lodDistances[1] * s, first ? 0.0f : MODEL_LOD_DISTANCE_MARGIN);
    } else {
        Vec3 centre = {0, 0, 0};
        float radius = 0.0f;
        GetBoundingSphere(&centre, &radius);
        // The scale sits under the root, so a scale of 4 halves the size.
        const float size = radius / (MODEL_LOD_SCREEN_FACTOR * std::sqrt(ModelLodSquared(centre, viewer) * scale));
        const float margin =
            first ? 0.0f : std::clamp((m_lodDistances[1] - m_lodDistances[0]) * 0.25f, 0.01f, 0.05f);
        level = ModelLodByScreenSize(size, m_lodDistances[0], m_lodDistances[1], margin);
    }
    if (level >= 0)
        SetLod(uint32_t(level));
    // Carries the viewer and scale through the callback's untyped pointer. Each child measures
    // from its own transform with its own switch values, so it may settle on another level than
    // its parent.
    struct Viewer {
        const Vec3* position;
        float scale;
    } context = {&viewer, scale};
    ForEachLinkedChild(
        MODEL_LINK_FLAG_LOD,
        [](CModel* child, void* data) {
            const Viewer* from = static_cast<const Viewer*>(data);
            child->UpdateLodFromDistance(*from->position, from->scale);
        },
        &context);
}

// ---- Switch distances ----

void CModel::SetLodDistances(float lod0, float lod1) {
    m_lodDistances[0] = ModelLodClampDistance(lod0);
    m_lodDistances[1] = ModelLodClampDistance(lod1);
    // Dropping the default marks protects both values from ApplyFileLodOverrides, until a reset.
    m_lodDistanceDefault[0] = m_lodDistanceDefault[1] = false;
}

void CModel::ResetLodDistances() {
    const float* defaults = (m_flags & MODEL_FLAG_SHORT_DISTANCES) ? MODEL_LOD_SHORT_DISTANCES : MODEL_LOD_DEFAULT_DISTANCES;
    for (uint32_t i = 0; i < 2; ++i) {
        // Each value is decided on its own: overrides of 0 and 9000 on a model with the short
        // distances give 800 and 9000, and only the first is marked as a default again.
        const bool overridden = m_lodFileOverrides[i] > 0.0f;
        m_lodDistances[i] = overridden ? ModelLodClampDistance(m_lodFileOverrides[i]) : defaults[i];
        m_lodDistanceDefault[i] = !overridden;
    }
}

void CModel::ApplyFileLodOverrides() {
    ASSERTMSG(m_geomFiles.Count() == 1, "m_geomFiles.Count() == 1");
    const CModelFile* geometry = m_geomFiles.Count() ? m_geomFiles[0] : nullptr;
    if (!geometry || !geometry->m_data)
        return;
    float fromGeometry[2];
    float fromRoot[2] = {0.0f, 0.0f};
    std::memcpy(fromGeometry, geometry->m_data->lodOverride, sizeof(fromGeometry));
    const CModelFile* root = GetRootFile();
    if (root && root->m_data)
        std::memcpy(fromRoot, root->m_data->lodOverride, sizeof(fromRoot));
    for (uint32_t i = 0; i < 2; ++i) {
        // For a geometry file with 1000 and 2000, a root file with 1500 and 1 gives 1500 and 2000,
        // and one with 500 and 3000 gives 1000 and 3000.
        const float value = fromRoot[i] > 1.0f && fromRoot[i] >= fromGeometry[i] ? fromRoot[i] : fromGeometry[i];
        // Stored even when a value set by hand stays in force, so that ResetLodDistances can go
        // back to it.
        m_lodFileOverrides[i] = value;
        if (value != 0.0f && m_lodDistanceDefault[i]) {
            m_lodDistanceDefault[i] = false;
            m_lodDistances[i] = ModelLodClampDistance(value);
        }
    }
    if (!(geometry->m_fileFlags & MODEL_FILE_FLAG_MERGED))
        return;
    // Runs after the overrides, so only values that no file or setter supplied take the short
    // distances: overrides of 1000 and 0 end as 1000 and 1800.
    for (uint32_t i = 0; i < 2; ++i)
        if (m_lodDistanceDefault[i]) {
            m_lodDistances[i] = MODEL_LOD_SHORT_DISTANCES[i];
            m_lodDistanceDefault[i] = false;
        }
}

}  // namespace NModel
