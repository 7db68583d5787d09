/*
 * Holds the older layouts and steps of the shore and shadow chunks, in tables indexed by version.
 * Neither step reads the old data: the shore step fills in values that version 2 did not store,
 * and the shadow step clears its record. The extended shadow chunk has a single layout and no
 * step.
 */
#include "Engine/Map/Format/MfOldTerrainShore.h"

#include "Services/Packfile/PackDef.h"

#include <cstring>

using namespace NPackFile;

namespace {

// Version 2: the chain without its simplification.
const PackTypeDef s_shoreChainV2Def[] = {
    {PACK_TYPE_FLOAT, "offset", nullptr, 0},
    {PACK_TYPE_FLOAT, "opacity", nullptr, 0},
    {PACK_TYPE_FLOAT, "animationSpeed", nullptr, 0},
    {PACK_TYPE_FLOAT2, "edgeSize", nullptr, 0},
    {PACK_TYPE_DWORD, "flags", nullptr, 0},
    {PACK_TYPE_ARRAY, "points", PackDefFloat2, 0},
    {PACK_TYPE_FILENAME, "materialFilename", nullptr, 0},
    {PACK_TYPE_ARRAY, "textureFilenames", PackDefFilename, 0},
    {PACK_TYPE_FLOAT, "restTime", nullptr, 0},
    {PACK_TYPE_FIXED_ARRAY, "fadeRanges", PackDefFloat2, 4},
    {PACK_TYPE_TERMINATOR, "MapShoreChain", nullptr, sizeof(MapShoreChain) - 12},
};

// Just the chain's layout differs from version 3; the outer record holds an array, whose stored
// size does not depend on its elements.
const PackTypeDef s_shoreV2Def[] = {
    {PACK_TYPE_ARRAY, "chains", s_shoreChainV2Def, 0},
    {PACK_TYPE_TERMINATOR, "MapShore", nullptr, sizeof(MapShore)},
};

}  // namespace

// Gives every chain the same three default values; a shore without chains passes unchanged.
void MfShoreStepV3(void*, const void*, void* newData, CRecordHeap*) {
    auto* shore = static_cast<MapShore*>(newData);
    for (uint32_t i = 0; i < shore->chains.Count(); ++i) {
        MapShoreChain& chain = shore->chains.Data()[i];
        chain.simplifyDistMin = MF_SHORE_SIMPLIFY_DIST_MIN;
        chain.simplifyDistMax = MF_SHORE_SIMPLIFY_DIST_MAX;
        chain.simplifyDot = MF_SHORE_SIMPLIFY_DOT;
    }
}

void MfShadowStepV1(void*, const void*, void* newData, CRecordHeap*) {
    // Clears the whole record, including whatever was carried over from version 0.
    std::memset(newData, 0, sizeof(PackMapShadow));
}

const PackFilterVersion g_mfShoreVersions[MF_SHORE_VERSION_COUNT] = {
    {},
    {},
    {s_shoreV2Def, nullptr, 0},
    {g_mapShoreDef, MfShoreStepV3, 0},
};
const PackFilterVersion g_mfShadowVersions[MF_SHADOW_VERSION_COUNT] = {
    // Version 0 is read with the fields of version 1; its step drops them.
    {g_packMapShadowDef, nullptr, 0},
    {g_packMapShadowDef, MfShadowStepV1, 1},
};
const PackFilterVersion g_mfShadowExtVersions[MF_SHADOW_VERSION_COUNT] = {
    {},
    {g_packMapShadowExtDef, nullptr, 1},
};
