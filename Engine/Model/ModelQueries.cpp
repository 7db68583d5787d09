// Questions about a model and simple settings passed to its renderer model
// and linked children.

#include "Engine/Model/ModelInt.h"

namespace NModel {

void CModel::SetMorphWeights(uint32_t count, const ModelMorphWeight* entries) {}
void CModel::SetDebugVis(uint32_t displayFlags) {}
uint32_t CModel::GetClusterData(CIGrGeoset** outGeoset, CIGrTexture** outTextures, uint32_t* inOutTextureCount, const uint32_t* constantIds, float (*outConstants)[4], uint32_t constantCount) { return 0; }
uint32_t CModel::IsReady(uint32_t flags) { return 0; }
void CModel::GetBoundingCylinder(float outCentre[2], float* outRadius, float outZRange[2]) const {}
void CModel::CollectTriangles(const Transform& transform, ITriangleCollector* collector, bool applyInstance) const {}
bool CModel::HasProperty(Token64 property) const { return false; }
float CModel::GetFloatProperty(Token64 property, float defaultValue) const { return 0; }
int CModel::GetIntProperty(Token64 property, int defaultValue) const { return 0; }
uint64_t CModel::GetU64Property(Token64 property, uint64_t defaultValue) const { return 0; }
void CModel::SetScene(CIGrScene* scene) {}
void CModel::SetColor(const uint8_t rgba[4], bool propagate) {}
void CModel::SetTransformFromRenderer() {}
void CModel::SetInstanceTransforms(uint32_t count, const Transform* transforms, const uint32_t* values) {}
bool CModel::IsStatic() const { return false; }
void CModel::SetRenderFlags(uint32_t flags, bool propagate) {}
void CModel::ClearRenderFlags(uint32_t mask, bool propagate) {}
void CModel::AddRenderFlags(uint32_t mask, bool propagate) {}
const uint8_t* CModel::GetGameData(uint32_t* outSize) const { return nullptr; }

bool ModelIsWorldTransformValid() { return false; }

}  // namespace NModel
