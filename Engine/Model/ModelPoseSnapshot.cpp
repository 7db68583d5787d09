/*
 * Saves a model's local pose on construction and writes it back in Restore, which the owner must
 * call itself because no destructor does it.
 */
#include "Engine/Model/ModelPoseSnapshot.h"

#include "Engine/Model/ModelIK.h"
#include "Engine/Model/ModelInt.h"

#include "Kits/Anim/Anim.h"

namespace NModel {

CModelPoseSnapshot::CModelPoseSnapshot(CModel* model) : m_model(model) {
    if ((model->m_flags & MODEL_FLAG_SAMPLED_THIS_FRAME) || !model->m_localPose || !model->GetBoneCount())
        return;
    // Terrain orientation counts: its spine counter-rotation turns bones.
    const bool terrain = model->m_ikc && model->m_ikc->m_terrainOrientData;
    if (!model->IsIKActive() && !model->HasBoneConstraints() && !terrain)
        return;
    const int32_t bones = Granny::GetLocalPoseBoneCount(model->m_localPose);
    m_memory.emplace(Granny::GetLocalPoseSize(bones));
    // Without scratch memory the snapshot counts as not taken: m_pose stays null and Restore
    // leaves the model's pose as the step made it.
    if (!m_memory->Ptr()) {
        m_memory.reset();
        return;
    }
    m_pose = Granny::NewLocalPoseInPlace(bones, m_memory->Ptr());
    Granny::CopyLocalPose(model->m_localPose, m_pose);
}

void CModelPoseSnapshot::Restore() {
    if (!m_pose)
        return;
    // Copy first: m_pose lies inside m_memory.
    Granny::CopyLocalPose(m_pose, m_model->m_localPose);
    m_pose = nullptr;
    m_memory.reset();
}

}  // namespace NModel
