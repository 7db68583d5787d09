// The model's world transform, pose push and appearance setters.

#include "Engine/Model/ModelInt.h"

namespace NModel {

void CModel::PushTransforms() {}
void CModel::SetPrePushCallback(ModelPrePushCallback callback, void* context) {}
uint32_t CModel::GetLod(bool* outReduced) const { return 0; }
float CModel::GetScale() const { return 0; }
float CModel::GetAlpha() const { return 0; }
void CModel::GetTransform(Vec4* outRow0, Vec4* outRow1, Vec4* outRow2) const {}
bool CModel::IsVisible() const { return false; }
void CModel::SetNoCompute(bool on) {}
void CModel::SetLod(uint32_t level) {}
void CModel::SetAlpha(float alpha, uint32_t mode) {}
void CModel::SetVisible(bool visible) {}
void CModel::SetTransform(const Transform& transform) {}

}  // namespace NModel
