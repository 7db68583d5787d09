#include "Engine/Map/TerrainClient/TrnChunk.h"

#include "Core/Common/Assert.h"

namespace NTerrain {

float TrnLodValue(float distance) { return 0.0002f * (distance + 1e-13f * distance * distance * distance * distance); }
uint32_t TrnWantedBoxSize(float, uint32_t boxSize) { return boxSize; }
uint8_t TrnBoxError(const float*, uint32_t, uint32_t) { return 0; }

void CTrnChunk::SplitStep(const Vec3&) {}
void CTrnChunk::Triangulate() {}
void CTrnChunk::CollectStitches() {}
void CTrnChunk::ApplyStitch(uint32_t) {}
bool CTrnChunk::BuildIndexList(TrnIndexList*) const { return false; }
void CTrnChunk::Model() {}

}  // namespace NTerrain
