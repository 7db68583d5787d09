// Loading a model: its files, their readiness, the finalization that turns
// them into a skeleton, submodels and a renderer model, and geometry swaps.

#include "Engine/Model/ModelInt.h"

namespace NModel {

void CModel::Load(const char16_t*, uint32_t, uint64_t, const Transform*, uint32_t, const Token64*,
                  CIGrTexture* const*, unsigned, unsigned) {}
void CModel::FinalizeLoad(bool) {}
void CModel::ForceLoad() {}
void CModel::PrepareSkeleton() {}
void CModel::RequestFilesUrgent() {}
void CModel::SetGeometryFiles(uint32_t fileCount, const char16_t* const* fileNames, uint32_t blitSourceCount, const Token64* blitIds, CIGrTexture* const* blitTextures) {}
void CModel::SetGeomVariant(uint64_t variant, bool force, bool deformVariant) {}

IModel* ModelCreate(const char16_t*, uint32_t, uint64_t, const Transform*, uint32_t, const Token64*,
                    CIGrTexture* const*, unsigned, unsigned) {
    return nullptr;
}
IModel* ModelCreateComposite(const char16_t*, uint32_t, uint64_t, const Transform*, uint32_t,
                             const Token64*, CIGrTexture* const*, unsigned, unsigned) {
    return nullptr;
}

}  // namespace NModel
