// The model's world transform, pose push and appearance setters.

#include "Engine/Model/ModelBones.h"
#include "Engine/Model/ModelGranny.h"
#include "Engine/Model/ModelInt.h"

#include "Core/Basics/Str.h"
#include "Core/Common/Assert.h"
#include "Core/Platform/Common/Log.h"
#include "Engine/Gr/GrModel.h"
#include "Kits/Anim/Anim.h"

#include <cmath>
#include <cstdint>

namespace NModel {

// Takes a model's world matrix, builds the world pose from a root matrix, and writes the bone
// matrices into the renderer's palette. SetTransform checks its input, stores it directly or
// through the link, marks the model dirty and may animate at once. PushTransforms turns the world
// pose into palette entries, replacing invalid ones. Both substitute identity for a bad matrix,
// and a process-wide flag for each limits the log to one report. The appearance setters return
// early on an unchanged value and otherwise queue the model through AddToAppearanceList.
bool CModel::s_transformReported = false;
bool CModel::s_poseReported = false;

namespace {

enum : uint32_t { MODEL_TRANSFORM_TEXT_CHARS = 1024 };

// Absorbs rounding in the extracted scale: 1.000005 still counts as unscaled, 1.0001 as scaled.
constexpr float MODEL_UNIT_SCALE_TOLERANCE = 1e-5f;

// "'0x%x' %s: \n%s" with the model's address at its full width.
void ModelTransformReport(const CModel* model, const char* what, const char* text) {
    LogMsg(LOG_SEVERITY_REPORT, "'0x%llx' %s: \n%s", static_cast<unsigned long long>(uintptr_t(model)), what, text);
}

bool ModelTransformIsScaled(const Transform& transform) {
    const Vec3 scale = MathTransformGetScale(transform);
    return std::fabs(scale.x - 1.0f) > MODEL_UNIT_SCALE_TOLERANCE ||
           std::fabs(scale.y - 1.0f) > MODEL_UNIT_SCALE_TOLERANCE ||
           std::fabs(scale.z - 1.0f) > MODEL_UNIT_SCALE_TOLERANCE;
}

}  // namespace

void CModel::SetPrePushCallback(ModelPrePushCallback callback, void* context) {
    m_prePushCallback = callback;
    m_prePushContext = context;
}

uint32_t CModel::GetLod(bool* outReduced) const {
    const float level = m_lod[MODEL_LOD_CURRENT];
    // A fractional level counts from its whole part: 1.5 with the LOD1 flag is reduced, 1.5 with
    // only the LOD2 flag is not.
    if (outReduced)
        *outReduced = (level >= 1.0f && (m_flags & MODEL_FLAG_LOD1_ONLY_MESH)) ||
                      (level >= 2.0f && (m_flags & MODEL_FLAG_LOD2_ONLY_MESH));
    return uint32_t(std::floor(level));
}

float CModel::GetScale() const {
    // The x factor stands for all axes. With the flag clear the answer is exactly 1, not a rounded
    // near-1 value.
    return m_transformFlags & MODEL_TRANSFORM_SCALED ? MathTransformGetScale(m_transform).x : 1.0f;
}

float CModel::GetAlpha() const {
    return m_alpha;
}

void CModel::GetTransform(Vec4* outRow0, Vec4* outRow1, Vec4* outRow2) const {
    Vec4* const rows[] = {outRow0, outRow1, outRow2};
    for (int r = 0; r < 3; ++r)
        *rows[r] = Vec4{m_transform.m[r][0], m_transform.m[r][1], m_transform.m[r][2], m_transform.m[r][3]};
}

bool CModel::IsVisible() const {
    return !(m_flags & MODEL_FLAG_HIDDEN);
}

void CModel::SetNoCompute(bool on) {
    if (bool(m_flags & MODEL_FLAG_NO_COMPUTE) == on)
        return;
    // Toggling is enough, because the early return has shown that the bit differs from the
    // requested value.
    m_flags ^= MODEL_FLAG_NO_COMPUTE;
    if (!m_model)
        return;
    AddToAppearanceList();
    ComputeUpdate();
}

void CModel::SetAlpha(float alpha, uint32_t mode) {
    if (alpha == m_alpha && mode == m_alphaMode)
        return;
    m_alpha = alpha;
    m_alphaMode = mode;
    AddToAppearanceList();
}

void CModel::SetVisible(bool visible) {
    if (IsVisible() == visible)
        return;
    m_flags ^= MODEL_FLAG_HIDDEN;
    AddToAppearanceList();
}

void CModel::SetCoreTransform(const Transform& transform) {
    m_transform = transform;
    // Recomputed on each store, so a scaled matrix followed by an unscaled one clears the bit; the
    // other transform flags are kept.
    m_transformFlags = ModelTransformIsScaled(m_transform) ? m_transformFlags | MODEL_TRANSFORM_SCALED
                                                           : m_transformFlags & ~MODEL_TRANSFORM_SCALED;
}

void CModel::SetTransform(const Transform& transform) {
    Transform checked = transform;
    if (!MathTransformIsValid(checked)) {
        MathTransformIdentity(&checked);
        if (!s_transformReported)
            ModelTransformReport(this, "Input", "SetTransform, \n");
        s_transformReported = true;
    }
    // A linked model's matrix is its link transform.
    if (IsLinked())
        SetLinkTransform(checked);
    else
        SetCoreTransform(checked);
    m_flags |= MODEL_FLAG_TRANSFORM_DIRTY;
    ComputeUpdate();
    if (IsReady(3) && !AnimateIsNeeded())
        AnimateNow();
}

void CModel::BuildWorldPose(const Transform& root) {
    Matrix offset;
    // Granny matrices hold the translation in the last row, Transform in the last column, so the
    // root is converted first.
    ModelMatrixToGranny(&offset, root);
    Granny::BuildWorldPose(m_skeleton, 0, int32_t(GetBoneCount()), m_localPose, &offset, m_worldPose);
}

void CModel::BuildWorldPoseBelow(uint32_t bone, const Transform& root) {
    // An index past the skeleton leaves the world pose as it was.
    if (bone >= GetBoneCount())
        return;
    Matrix offset;
    ModelMatrixToGranny(&offset, root);
    Granny::BuildWorldPoseBelow(m_skeleton, int32_t(bone), m_localPose, &offset, m_worldPose);
}

void CModel::PushTransforms() {
    // Runs before the world pose is read, so changes the callback makes to it reach this same
    // push.
    if (m_prePushCallback)
        m_prePushCallback(this, m_prePushContext, 0);
    const uint32_t boneCount = m_skeleton ? m_skeleton->Bones.Count() : 0;
    Transform* palette = nullptr;
    uint32_t paletteCount = 0;
    if (m_model) {
        paletteCount = GrModelGetTransforms(m_model, &palette);
        ASSERTMSG(boneCount <= paletteCount, "m_skeleton->BoneCount <= compositeBoneCount");
        m_flags |= MODEL_FLAG_POSE_PUSHED;
    }
    // Both come before the composite write, so whatever they change in the world pose is included
    // in the palette.
    ApplyBoneTracking();
    ApplyBillboards();
    if (!m_model)
        return;
    // A palette shorter than the skeleton takes the bones it has room for.
    const uint32_t count = ModelWriteCompositePalette(m_skeleton, m_worldPose, palette, paletteCount);
    // Edits the written palette in place, ahead of the validity check, so its results are checked
    // too.
    ApplyBoneTransforms(palette, count);
    char text[MODEL_TRANSFORM_TEXT_CHARS];
    unsigned length = 0;
    text[0] = 0;
    for (uint32_t i = 0; i < count; ++i) {
        if (MathTransformIsValid(palette[i]))
            continue;
        // Invalid entries are replaced on every push; only the collecting of report text stops
        // after the first report.
        MathTransformIdentity(&palette[i]);
        if (s_poseReported)
            continue;
        const char* name = m_skeleton->Bones.Data()[i].Name.Get();
        length += StrPrintf(text + length, MODEL_TRANSFORM_TEXT_CHARS - length, "bone(%i,%s), \n", int(i),
                            name ? name : "");
    }
    // The flag is set after the loop, so the single report can name several bad bones of one push.
    if (length) {
        ModelTransformReport(this, "PushTransforms", text);
        s_poseReported = true;
    }
    if (m_instanceTransforms.Count())
        GrModelSetInstances(m_model, m_instanceTransforms.Count(), m_instanceTransforms.Ptr(),
                            m_instanceValues.Count() ? m_instanceValues.Ptr() : nullptr);
    // Must follow the last palette write, since the entries were changed directly through the
    // pointer.
    GrModelInvalidateTransforms(m_model);
    PlaceLinkedChildren();
}

}  // namespace NModel
