#pragma once
// Bone scaling: callers reshape a model per bone with an extra rotation, a
// scale and a scale of the bone's offset from its parent. The model keeps
// them as records and re-applies them to the local pose after each sampling.

#include "Core/Basics/Math.h"
#include "Core/Basics/MathQuat.h"
#include "Services/Token/Token.h"

#include <cstdint>

// Bits of BoneScaleEntry::flags.
enum : uint32_t {
    BONE_SCALE_COUNTER_CHILDREN = 0x01,  // with the scale: the direct children get its inverse
    BONE_SCALE_MIRROR = 0x02,            // also the twin whose name ends in the other of "l"/"r"
    BONE_SCALE_ROTATION = 0x04,
    BONE_SCALE_SCALE = 0x08,
    BONE_SCALE_TRANSLATION = 0x10,
    // The bits that change the pose.
    BONE_SCALE_APPLIED = BONE_SCALE_ROTATION | BONE_SCALE_SCALE | BONE_SCALE_TRANSLATION,
};

// One bone's change, filled by the caller. In a blended set the vectors are
// deltas (0 changes nothing).
struct BoneScaleEntry {
    Token64 bone;
    uint32_t flags;
    Vec3 rotation;  // Euler angles in degrees
    Vec3 scale;
    Vec3 translationScale;  // factors of the bone's local position
};

// A weighted set of deltas for IModel::BlendBoneScales. weights is null or
// holds two factors per entry: the one used when weight is negative, then
// the one used when it is positive.
struct BoneScaleSet {
    float weight;
    uint32_t count;
    const BoneScaleEntry* entries;
    const float* weights;
};

namespace NModel {

class CModel;

// A stored change of one bone of the loaded skeleton.
struct ModelBoneScale {
    int32_t bone;
    uint32_t flags;
    Quat orientation;
    Vec3 scale;
    Vec3 translationScale;
    // The bone's direct children in the model's children list (with both
    // the scale and the counter-children bits).
    uint32_t childStart;
    uint32_t childCount;
};

// The flag bits (rotation, scale, translation) applied now, others skipped;
// true when a record's scale was left for a later call. Invalid results are
// reset and reported once per process.
bool ModelApplyBoneScales(CModel* model, uint32_t mode);

// The quaternion of Euler angles in degrees.
Quat ModelBoneScaleQuat(const Vec3& degrees);

// The token of the opposite-side twin (last letter "l" and "r" swapped), or
// TOKEN64_INVALID when the name ends in neither.
Token64 ModelBoneScaleTwin(Token64 bone);

}  // namespace NModel
