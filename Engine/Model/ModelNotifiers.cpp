// The model's listeners: registration and the order of calls.

#include "Engine/Model/ModelInt.h"

namespace NModel {

void CModel::RegisterNotifier(IModelNotify* listener) {}
void CModel::UnregisterNotifier(IModelNotify* listener) {}

}  // namespace NModel
