// The model's log lines.

#include "Engine/Model/ModelInt.h"

namespace NModel {

void ModelLog(const CModel*, uint32_t, const char*, ...) {}
void CModel::LogPosition() {}
void CModel::LogAnimations() {}

}  // namespace NModel
