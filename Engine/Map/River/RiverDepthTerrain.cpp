// The depth grid over the map's own terrain (module 22).

#include "Engine/Map/MapModule.h"
#include "Engine/Map/MapObject.h"
#include "Engine/Map/River/RiverDepth.h"
#include "Engine/Map/Terrain/Terrain.h"

namespace {

// A chunk's heights through the terrain's chunk iterator; none for a chunk
// past the terrain's grid or one that is not pinned.
class CRiDepthTerrainHeights final : public IRiDepthHeights {
public:
    explicit CRiDepthTerrainHeights(NTerrain::ITerrainInternal* terrain) : m_terrain(terrain) {}

    const float* GetChunkHeights(uint32_t chunkX, uint32_t chunkY) override {
        const NTerrain::TrnCoord dims = m_terrain->GetChunkDims();
        if (chunkX >= dims.x || chunkY >= dims.y)
            return nullptr;
        NTerrain::CTrnChunkIter iter;
        m_terrain->GetChunkIter(&iter, {chunkX, chunkY});
        return iter.Get();
    }

private:
    NTerrain::ITerrainInternal* m_terrain;
};

}  // namespace

void RiDepth::Compute(NMap::IMap* map, const RiDepthFile& fileDepth) {
    const MapRect* rect = map ? map->GetRect() : nullptr;
    if (!rect)
        return;
    auto* terrain = static_cast<NTerrain::ITerrainInternal*>(map->GetModule(MAP_MODULE_TERRAIN));
    if (!terrain) {
        ComputeFrom(*rect, nullptr, fileDepth);
        return;
    }
    CRiDepthTerrainHeights heights(terrain);
    ComputeFrom(*rect, &heights, fileDepth);
}
