// The falloff curves of the bone constraints and the model's constraint
// list queries. The records are made and simulated by their modules.

#include "Engine/Model/ModelBoneConstraint.h"

#include "Engine/Model/ModelInt.h"

#include <cmath>

namespace NModel {

float BoneConstraintFalloff(uint8_t type, float t) {
    switch (type) {
    case BONE_CONSTRAINT_FALLOFF_LINEAR:
        return t;
    case BONE_CONSTRAINT_FALLOFF_SQRT:
        return std::sqrt(t);
    case BONE_CONSTRAINT_FALLOFF_SQUARE:
        return t * t;
    case BONE_CONSTRAINT_FALLOFF_SMOOTH:
        return MathSmoothStep(t, 0.0f, 1.0f);
    default:  // BONE_CONSTRAINT_FALLOFF_CONSTANT and unknown types
        return 1.0f;
    }
}

bool CModel::HasBoneConstraints() const { return m_boneConstraints && m_boneConstraints->Count(); }

void CModel::SetCollisionCallback(ModelCollisionCallback callback, void* context) {
    m_collisionCallback = callback;
    m_collisionContext = context;
}

}  // namespace NModel
