// The cloth step flag answers neutrally: the cloth advance has only its
// fixed-step path, so nothing reads it.

#include "Engine/Model/ModelInt.h"

namespace NModel {

// The cloth step flag.
void CModel::SetClothStepFlag() {}
void CModel::ClearClothStepFlag() {}

}  // namespace NModel
