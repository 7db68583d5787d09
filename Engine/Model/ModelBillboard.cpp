// Billboard bones: bones flagged to face the camera.

#include "Engine/Model/ModelInt.h"

namespace NModel {

void CModel::PrecomputeBillboardFlag() {}
void CModel::ApplyBillboards() {}

void ModelSetView(const Vec3&, const Vec3&) {}
void ModelGetViewDirection(Vec3*) {}
void ModelGetViewPosition(Vec3*) {}

}  // namespace NModel
