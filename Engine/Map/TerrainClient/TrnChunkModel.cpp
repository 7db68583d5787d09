#include "Engine/Map/TerrainClient/TrnChunk.h"

#include "Core/Common/Assert.h"

namespace NTerrain {

void CTrnChunk::SetGeoset(CIGrGeoset*) {}
void CTrnChunk::SetMaterials(CIGrMaterial*, CIGrMaterial*) {}
void CTrnChunk::InstallModel(bool) {}
void CTrnChunk::SetReflections(bool) {}
void CTrnChunk::Animate(float) {}
void CTrnChunk::ReleaseModels() {}

}  // namespace NTerrain
