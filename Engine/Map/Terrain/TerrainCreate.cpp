// Making the terrain module: imported from the map's "trn" chunk, or a flat
// default for a map without one, and its destroy procedure.

#include "Core/Common/Assert.h"
#include "Core/Platform/Common/Log.h"
#include "Engine/Map/MapObject.h"
#include "Engine/Map/Terrain/Terrain.h"

#include <cmath>

namespace NTerrain {

namespace {

constexpr uint32_t TRN_DEFAULT_SIDE = 64;
constexpr uint32_t TRN_MAP_KIND_SHARED = 2;
constexpr uint64_t TRN_TILES_MAX = uint64_t(TRN_DIMS_MAX) * TRN_DIMS_MAX;

// A side of the default terrain in tiles; false for a negative extent and
// past the largest side.
bool TrnDefaultSide(float extent, uint32_t* side) {
    if (!(extent >= 0.0f))
        return false;
    const float tiles = std::nearbyint(extent / TRN_TILE_SIZE);
    if (!(tiles >= 0.0f && tiles <= float(TRN_DIMS_MAX)))
        return false;
    uint32_t value = uint32_t(tiles);
    if (!value)
        value = TRN_DEFAULT_SIDE;
    value = (value + MAP_CHUNK_SIZE - 1) / MAP_CHUNK_SIZE * MAP_CHUNK_SIZE;
    *side = value;
    return value <= TRN_DIMS_MAX;
}

IBlockContext* TrnBlockModule(NMap::IMap* map) {
    return static_cast<IBlockContext*>(map->GetModule(MAP_MODULE_BLOCK));
}

MapRect TrnMapRect(NMap::IMap* map) {
    const MapRect* rect = map->GetRect();
    return rect ? *rect : MapRect{};
}

// Each side non-zero, a multiple of 32 and at most 4096 (the tile count in
// 64 bits), and a swap distance that is a number not below 0.
bool TrnCheckChunk(const PackMapTerrain& pack) {
    const uint32_t x = pack.dims[0];
    const uint32_t y = pack.dims[1];
    const float swapDistance = pack.swapDistance;
    const bool fits = x && y && x <= TRN_DIMS_MAX && y <= TRN_DIMS_MAX &&
                      uint64_t(x) * y <= TRN_TILES_MAX && x % MAP_CHUNK_SIZE == 0 &&
                      y % MAP_CHUNK_SIZE == 0 && swapDistance >= 0.0f;
    if (!fits)
        LogMsg(LOG_SEVERITY_ERROR,
               "Terrain: The chunk \"trn\" has dims %u x %u and swap distance %g; it is not used", x,
               y, double(swapDistance));
    return fits;
}

}  // namespace

// The rectangle comes from the map file: a reversed one or one of more
// than 4,096 tiles a side is refused, not asserted.
bool TrnDefaultDims(const MapRect& rect, TrnCoord* dims) {
    const bool fitsX = TrnDefaultSide(rect.x1 - rect.x0, &dims->x);
    const bool fitsY = TrnDefaultSide(rect.y1 - rect.y0, &dims->y);
    return fitsX && fitsY;
}

ITerrainInternal* TrnCreateDefault(NMap::IMap* map) {
    const MapRect mapRect = TrnMapRect(map);
    TrnCoord dims = {};
    if (!TrnDefaultDims(mapRect, &dims)) {
        LogMsg(LOG_SEVERITY_ERROR,
               "Terrain: The map rectangle (%g, %g, %g, %g) is reversed or needs more than %u tiles a side",
               double(mapRect.x0), double(mapRect.y0), double(mapRect.x1), double(mapRect.y1),
               TRN_DIMS_MAX);
        return nullptr;
    }
    // Anchored at the north-west corner.
    const MapRect rect = {mapRect.x0, mapRect.y1 - TRN_TILE_SIZE * float(dims.y),
                          mapRect.x0 + TRN_TILE_SIZE * float(dims.x), mapRect.y1};
    auto* terrain = new CTerrain(map->GetParamsGuid(), dims, rect);
    terrain->AddRef();
    terrain->GetMapMgr()->SetBlocks(TrnBlockModule(map));
    terrain->GetMapMgr()->ResetHeights(TRN_DEFAULT_HEIGHT);
    return terrain;
}

ITerrainInternal* TrnDataImport(NMap::IMap* map, IPackFile* packFile) {
    const uint8_t* guid = map->GetParamsGuid();
    const bool shared = uint32_t(map->GetMapType()) == TRN_MAP_KIND_SHARED;
    if (shared) {
        if (CTerrain* found = TrnStaticFind(guid))
            return found;
    }
    const auto* pack = static_cast<const PackMapTerrain*>(
        PackFileLockChunkChecked(packFile, TRN_FOURCC, TRN_VERSION, g_packMapTerrainDef));
    if (!pack)
        return TrnCreateDefault(map);
    CTerrain* terrain = nullptr;
    if (TrnCheckChunk(*pack)) {
        terrain = new CTerrain(guid, {pack->dims[0], pack->dims[1]}, TrnMapRect(map));
        terrain->GetMapMgr()->SetBlocks(TrnBlockModule(map));
        if (!terrain->GetMapMgr()->Load(*pack)) {
            delete terrain;
            terrain = nullptr;
        } else if (!shared || !TrnStaticAdd(terrain)) {
            terrain->AddRef();
        }
    }
    packFile->UnlockChunk(TRN_FOURCC);
    return terrain;
}

IMapModule* TrnCreateModule(NMap::IMap* map, const MapModuleCreateParams* params,
                            IPackFile* packFile) {
    return packFile ? TrnDataImport(map, packFile) : TrnCreateDefault(map);
}

void TrnDestroyModule(IMapModule* module, uint32_t id) {
    if (module)
        static_cast<ITerrainInternal*>(static_cast<ITerrain*>(module))->ReleaseModule();
}

}  // namespace NTerrain
