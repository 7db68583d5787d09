// Operations of the modules that come later (linking, material overrides,
// tints, level of detail, audio, effects, debug views) answer neutrally
// until their modules replace them here.

#include "Engine/Model/ModelInt.h"

namespace NModel {


// Linking.
uint32_t CModel::LinkModel(Token64, IModel*, Token64, uint32_t, const Transform*) { return 0; }
void CModel::UnlinkModel(IModel*) {}
void CModel::UnlinkModelFromBone(Token64, IModel*) {}
bool CModel::IsLinked() const { return m_flags & (MODEL_FLAG_LINKED | MODEL_FLAG_DEFERRED_LINK); }


// Debug visualisation.
void CModel::DebugVisCall1(IGrDebugRender2d*) {}
void CModel::DebugVisCall2(IGrDebugRender2d*, bool, const char*) {}
void CModel::DebugVisSet(uint32_t) {}
void CModel::DebugVisDraw() {}

// Bone-attached effects.
void CModel::SetClothStepFlag() {}
void CModel::ClearClothStepFlag() {}


}  // namespace NModel
