// Operations of the modules that come later (debug views) and the cloth
// step flag, which no cloth advance reads, answer neutrally until their
// modules replace them here.

#include "Engine/Model/ModelInt.h"

namespace NModel {

// The cloth step flag.
void CModel::SetClothStepFlag() {}
void CModel::ClearClothStepFlag() {}

}  // namespace NModel
