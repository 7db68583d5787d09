/*
 * Creates the module that holds a map's rectangle, flags and guid. With a pack file all three are
 * copied from its record; without one the rectangle is computed from the loader's dimensions, and
 * flags and guid are zero.
 */
#include "Engine/Map/MapParams.h"

#include "Core/Common/Assert.h"
#include "Core/Platform/Common/Mem.h"
#include "Engine/Map/MapFormat.h"

#include <cmath>

namespace NMap {

CMapParams::CMapParams(const MapRect& rect, uint32_t flags, const uint8_t guid[16]) : m_rect(rect), m_flags(flags) {
    MemCopy(m_guid, guid, sizeof(m_guid));
}

}  // namespace NMap

namespace {

// Whole chunks of a dimension, rounded to the nearest (0 for a dimension
// below half a chunk or one that is not a number).
uint32_t MapParamsChunkCount(float dims) {
    const float chunks = std::round(dims / CHUNK_DIMS);
    // A NaN fails the first comparison, and the upper bound keeps the conversion to an integer in
    // range.
    return chunks >= 1.0f && chunks < 65536.0f ? uint32_t(chunks) : 0;
}

}  // namespace

MapRect MapParamsRectFromDims(float dimX, float dimY) {
    const uint32_t cx = MapParamsChunkCount(dimX);
    const uint32_t cy = MapParamsChunkCount(dimY);
    ASSERTMSG(float(cx) * CHUNK_DIMS == dimX, "chunkDims.x * CHUNK_DIMS == dims.x");
    ASSERTMSG(float(cy) * CHUNK_DIMS == dimY, "chunkDims.y * CHUNK_DIMS == dims.y");
    // 9216 is 3 chunks: 3 / 2 = 1 goes below zero and 2 above, giving -3072 to 6144.
    return MapRect{-float(cx / 2) * CHUNK_DIMS, -float(cy / 2) * CHUNK_DIMS, float(cx - cx / 2) * CHUNK_DIMS,
                   float(cy - cy / 2) * CHUNK_DIMS};
}

IMapModule* MapParamsCreate(NMap::IMap* map, const MapModuleCreateParams* params, IPackFile* packFile) {
    static constexpr uint8_t zeroGuid[16] = {};
    if (!packFile)
        return new NMap::CMapParams(MapParamsRectFromDims(params->dimX, params->dimY), 0, zeroGuid);
    const auto* record =
        static_cast<const MapParam*>(packFile->LockChunkChecked(MAP_PARAM_FOURCC, MAP_PARAM_VERSION, g_mapParamDef));
    if (!record)
        return nullptr;
    MapRect rect;
    // Everything is copied out before the unlock, after which the record must not be read.
    MemCopy(&rect, record->rect, sizeof(rect));
    uint8_t guid[16];
    MemCopy(guid, record->guid, sizeof(guid));
    const uint32_t flags = record->flags;
    packFile->UnlockChunk(MAP_PARAM_FOURCC);
    return new NMap::CMapParams(rect, flags, guid);
}

void MapParamsDestroy(IMapModule* module, uint32_t) { delete module; }
