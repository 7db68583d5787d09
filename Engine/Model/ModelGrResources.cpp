// The renderer resources of a model: submodels of its meshes and effects,
// the renderer model, and the render settings kept across rebuilds.

#include "Engine/Model/ModelInt.h"

namespace NModel {

void CModel::CreateGrResources() {}
void CModel::CreateAttachPoints() {}
void CModel::LoadProperties(CModelFile*) {}
void CModel::ReleaseEffectResources() {}
uint32_t CModel::GetSubmodelCount() const { return 0; }
void CModel::GetBounds(Vec3* outMin, Vec3* outMax) const {}
void CModel::GetBoundingSphere(Vec3* outCentre, float* outRadius) const {}
int CModel::IntersectRay(const Vec3& start, const Vec3& end, float radius, float* outDistance, uint32_t* outSubmodel, uint32_t* outValue) const { return 0; }
int CModel::IntersectRay2(const Vec3& start, const Vec3& end, float radius, float* outDistance, uint32_t* outSubmodel, uint32_t* outValue) const { return 0; }
void CModel::GetProperties(ModelPropertyArray* props) const {}
void CModel::CollectRenderModels(TFArray<CIGrModel*>* out, bool includeChildren) const {}
void CModel::SetLightFlags(uint32_t flags) {}
void CModel::SetPassFlags(uint32_t flags) {}
void CModel::SetGroupCategory(uint32_t category) {}
int CModel::GetSubmodelTextureNames(uint32_t submodel, TFArray<const char16_t*>* outFileNames) const { return 0; }

}  // namespace NModel
