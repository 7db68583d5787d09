// Bone matrices of a model: local and world queries, lookups by token,
// attach points and the world-matrix lock.

#include "Engine/Model/ModelInt.h"

namespace NModel {

Token64 CModel::GetBoneToken(uint32_t) const { return 0; }
int CModel::LockWorldMatrices(Matrix** outMatrices, uint32_t* outBoneCount) { return 0; }
void CModel::UnlockWorldMatrices(bool changed) {}
int CModel::GetBoneRestLocalMatrix(uint32_t index, Transform* out) const { return 0; }
int CModel::GetBoneLocalMatrix(uint32_t index, Transform* out) const { return 0; }
int CModel::GetBoneParent(uint32_t index) const { return 0; }
int CModel::GetBoneLocalTransform(uint32_t index, Quat** outOrientation, Vec3** outPosition) { return 0; }
int CModel::GetBoneLocalScaleShear(uint32_t index, float (**outScaleShear)[3][3], Granny::Transform** outTransform) { return 0; }
int CModel::GetWorldBoneMatrix(uint32_t index, Transform* out) const { return 0; }
Vec3* CModel::GetBoneWorldPosition(Vec3* out, uint32_t index) const { return nullptr; }
int CModel::SetWorldBoneMatrix(uint32_t index, const Transform& transform) { return 0; }
int CModel::GetBoneIndex(Token64 bone) const { return 0; }
Vec3* CModel::GetBoneWorldPositionByToken(Vec3* out, Token64 bone) const { return nullptr; }
bool CModel::IsBoneEnabled(uint32_t index) const { return false; }
int CModel::GetWorldBoneMatrixByToken(Token64 bone, Transform* out) const { return 0; }
int CModel::GetAttachPointOffset(Token64 attachPoint, Vec3* out) const { return 0; }
int CModel::GetAttachPointWorldPosition(Token64 attachPoint, Vec3* out) const { return 0; }

}  // namespace NModel
