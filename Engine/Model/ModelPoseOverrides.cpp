// Pose overrides: caller-driven orientation controls, tracked bones and the
// root file's bone offsets, applied on top of the sampled pose.

#include "Engine/Model/AnimLayerSet.h"
#include "Engine/Model/ModelGranny.h"
#include "Engine/Model/ModelInt.h"

#include "Core/Common/Assert.h"

#include <cstdint>

namespace NModel {

// Keeps caller-set records of blended orientations and tracked bones in the layer set, and bends
// the local pose by them and by the bone offsets. The start, set, stop and remove calls only edit
// records; the Apply methods later check each record against the current skeleton and write into
// the pose. Controls and offsets multiply or add onto what the local pose holds, so they need a
// freshly sampled one. Tracking overwrites instead, needs a built world pose for the parents, and
// rebuilds it at its end.
bool CModel::s_orientationChecked = false;
// Shared by all models: once one bad tracking transform was reported, later ones are repaired
// silently.
bool CModel::s_trackingReported = false;

namespace {

constexpr Quat MODEL_POSE_IDENTITY_QUAT{0.0f, 0.0f, 0.0f, 1.0f};
// A bone word holds the bone index in bits 0 to 29 and two switches above it: 0xC0000001 moves and
// turns bone 1.
constexpr uint32_t MODEL_OFFSET_BONE_MASK = (1u << 30) - 1;
constexpr uint32_t MODEL_OFFSET_MOVES = 1u << 30;
constexpr uint32_t MODEL_OFFSET_TURNS = 1u << 31;

// The clamp keeps the blend between the two ends: t = 1.7 gives ori1, t = -1 gives ori0.
Quat ModelPoseBlend(const Quat& ori0, const Quat& ori1, float t) {
    return MathQuatNlerp(ori0, ori1, MathClamp(t, 0.0f, 1.0f));
}

// An orientation whose rotation matrix is invalid becomes the identity;
// true when it was replaced.
bool ModelPoseRepairOrientation(Quat* q) {
    Transform rotation;
    MathTransformFromQuat(&rotation, *q);
    if (MathTransformIsValid(rotation))
        return false;
    *q = MODEL_POSE_IDENTITY_QUAT;
    return true;
}

}  // namespace

// Starting a token again overwrites its record, so there is at most one per token, which the stop
// and set calls rely on.
void CModel::StartLocalOrientationControl(Token64 bone, const Quat& ori0, const Quat& ori1, float t) {
    ModelAnimLayerSet* set = EnsureLayerSet();
    if (!set)
        return;
    TFArray<ModelOrientationControl>& controls = set->orientationControls;
    uint32_t index = 0;
    while (index < controls.Count() && controls[index].token != bone)
        ++index;
    // A token without a bone still gets a record, with index -1, which ApplyOrientationControls
    // skips.
    if (index == controls.Count())
        controls.Add(ModelOrientationControl{bone, int32_t(GetBoneIndex(bone)), {}, {}, {}});
    ModelOrientationControl& control = controls[index];
    control.ori0 = ori0;
    control.ori1 = ori1;
    // Blended from the arguments before any repair, so a bad end can spoil oriL too; that is why
    // oriL is checked on its own below.
    control.oriL = ModelPoseBlend(ori0, ori1, t);
    const struct {
        Quat* q;
        const char* format;
    } checks[] = {
        {&control.ori0, "'%llx' StartLocalOrientationControl: ori0 invalid"},
        {&control.ori1, "'%llx' StartLocalOrientationControl: ori1 invalid"},
        {&control.oriL, "'%llx' StartLocalOrientationControl: oriL invalid"},
    };
    for (const auto& check : checks) {
        // The repair stands left of the && so that it runs on every start, also when reports are
        // off.
        if (ModelPoseRepairOrientation(check.q) && !s_orientationChecked)
            ModelLog(this, LOG_SEVERITY_REPORT, check.format,
                     static_cast<unsigned long long>(reinterpret_cast<uintptr_t>(this)));
    }
    // Set even when nothing was wrong: only the very first start of the process can report, with
    // up to three lines.
    s_orientationChecked = true;
}

void CModel::StopLocalOrientationControl(Token64 bone) {
    if (!m_animLayerSet)
        return;
    TFArray<ModelOrientationControl>& controls = m_animLayerSet->orientationControls;
    for (uint32_t i = 0; i < controls.Count(); ++i) {
        if (controls[i].token != bone)
            continue;
        // The last record moves into the gap, so indices into the array don't survive a stop.
        controls.DeleteUnordered(i);
        return;
    }
}

void CModel::SetLocalOrientationControl(Token64 bone, float t) {
    if (!m_animLayerSet)
        return;
    for (ModelOrientationControl& control : m_animLayerSet->orientationControls) {
        if (control.token == bone) {
            // Blends from the stored ends, not from the current oriL, so t is absolute: setting
            // 0.5 twice stays halfway.
            control.oriL = ModelPoseBlend(control.ori0, control.ori1, t);
            return;
        }
    }
}

// Returns the position in the record array, not a bone index, or -1. Callers must have checked
// that the layer set exists.
int32_t CModel::FindBoneTracking(uint32_t bone) const {
    const TFArray<ModelBoneTracking>& records = m_animLayerSet->boneTrackings;
    for (uint32_t i = 0; i < records.Count(); ++i) {
        if (records[i].bone == bone)
            return int32_t(i);
    }
    return -1;
}

// The transform is input and output: an invalid one is replaced in the caller's memory, even when
// no record is kept. Flags of 0 remove the bone's record.
void CModel::SetBoneTracking(uint32_t boneIndex, Transform* transform, uint32_t flags) {
    if (!MathTransformIsValid(*transform)) {
        MathTransformIdentity(transform);
        if (!s_trackingReported) {
            ModelLog(this, LOG_SEVERITY_REPORT, "'0x%llx' %s: \n%s",
                     static_cast<unsigned long long>(reinterpret_cast<uintptr_t>(this)), "Input",
                     "SetBoneTracking, \n");
            s_trackingReported = true;
        }
    }
    // Unlike StartLocalOrientationControl, this doesn't create the layer set; without one the
    // request is dropped.
    if (!m_animLayerSet)
        return;
    TFArray<ModelBoneTracking>& records = m_animLayerSet->boneTrackings;
    const int32_t found = FindBoneTracking(boneIndex);
    if (found < 0) {
        if (flags)
            records.Add(ModelBoneTracking{boneIndex, *transform, flags});
    } else if (!flags) {
        records.Delete(uint32_t(found));
    } else {
        records[uint32_t(found)].transform = *transform;
        records[uint32_t(found)].flags = flags;
    }
}

// Returns 0 only when a layer set exists but holds no record for the bone; a missing layer set
// counts as success.
int CModel::RemoveBoneTracking(uint32_t boneIndex) {
    if (!m_animLayerSet)
        return 1;
    const int32_t found = FindBoneTracking(boneIndex);
    if (found < 0)
        return 0;
    m_animLayerSet->boneTrackings.Delete(uint32_t(found));
    return 1;
}

void CModel::ApplyOrientationControls() {
    if (!m_animLayerSet || !m_localPose)
        return;
    const uint32_t boneCount = GetBoneCount();
    for (const ModelOrientationControl& control : m_animLayerSet->orientationControls) {
        // The index was taken with the skeleton of its start.
        if (control.bone < 0 || uint32_t(control.bone) >= boneCount)
            continue;
        Granny::Transform* local = Granny::GetLocalPoseTransform(m_localPose, control.bone);
        // With the control on the left, the turn acts in the parent's axes, after the bone's own
        // rotation; the position stays.
        local->Orientation = MathQuatMultiply(control.oriL, local->Orientation);
        // Marks the orientation as present, since the sampled transform may have come without one.
        local->Flags |= Granny::TRANSFORM_HAS_ORIENTATION;
    }
}

void CModel::ApplyBoneOffsets() {
    if (!m_localPose)
        return;
    const uint32_t boneCount = GetBoneCount();
    for (const BoneOffset& offset : m_boneOffsets) {
        const uint32_t bone = offset.boneWord & MODEL_OFFSET_BONE_MASK;
        if (bone >= boneCount)
            continue;
        Granny::Transform* local = Granny::GetLocalPoseTransform(m_localPose, int32_t(bone));
        // Both switches are independent; an offset with neither leaves the bone as it was.
        if (offset.boneWord & MODEL_OFFSET_MOVES) {
            local->Position = local->Position + offset.translation;
            local->Flags |= Granny::TRANSFORM_HAS_POSITION;
        }
        if (offset.boneWord & MODEL_OFFSET_TURNS) {
            local->Orientation = MathQuatMultiply(offset.rotation, local->Orientation);
            local->Flags |= Granny::TRANSFORM_HAS_ORIENTATION;
        }
    }
}

void CModel::ApplyBoneTracking() {
    if (!m_animLayerSet || !m_localPose || !m_worldPose || !m_animLayerSet->boneTrackings.Count())
        return;
    const uint32_t boneCount = GetBoneCount();
    for (const ModelBoneTracking& record : m_animLayerSet->boneTrackings) {
        // A caller's index, or one kept across another skeleton's load.
        ASSERTMSG(record.bone < boneCount, "boneIdx >= 0 && boneIdx < boneCount");
        if (record.bone >= boneCount)
            continue;
        // Without a parent matrix the inverse is the identity, and the target is taken as the
        // local transform.
        Transform parentInverse;
        const int parent = GetBoneParent(record.bone);
        if (parent < 0 || !GetWorldBoneMatrix(uint32_t(parent), &parentInverse))
            MathTransformIdentity(&parentInverse);
        else
            MathTransformInvert(&parentInverse);
        Transform local;
        // Brings the world target into the parent's space: with an unturned parent at x = 1 and a
        // target at x = 3, the local x is 2.
        MathTransformMultiply(&local, record.transform, parentInverse);
        Quat* orientation = nullptr;
        Vec3* position = nullptr;
        if (!GetBoneLocalTransform(record.bone, &orientation, &position))
            continue;
        // Each flag overwrites its own part; the other part keeps its sampled value.
        if (record.flags & MODEL_BONE_TRACK_ORIENTATION)
            *orientation = MathTransformToQuat(local);
        if (record.flags & MODEL_BONE_TRACK_POSITION)
            *position = Vec3{local.m[0][3], local.m[1][3], local.m[2][3]};
    }
    // The loop changed only local transforms; the rebuild carries them to the tracked bones and
    // all bones below them.
    BuildWorldPose(m_transform);
}

}  // namespace NModel
