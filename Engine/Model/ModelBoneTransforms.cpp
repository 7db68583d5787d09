// The root file's bone transforms, applied to the composite palette after
// the push writes it.

#include "Engine/Model/ModelInt.h"

namespace NModel {

void CModel::ApplyBoneTransforms(Transform* palette, uint32_t count) const {
    for (const BoneTransform& record : m_boneTransforms) {
        // A palette shorter than the skeleton has no room for the bone.
        if (record.boneIndex < 0 || uint32_t(record.boneIndex) >= count)
            continue;
        const Transform composite = palette[record.boneIndex];
        MathTransformMultiply(&palette[record.boneIndex], record.transform, composite);
    }
}

}  // namespace NModel
