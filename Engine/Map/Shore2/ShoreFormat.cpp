/*
 * Describes the stored shore records to the pack-file code as tables of typed fields, the map's
 * table nesting the chain's.
 */
#include "Engine/Map/Shore2/ShoreFormat.h"

using namespace NPackFile;

// The entries follow the member order of MapShoreChain, so a change to one needs the same change
// in the other. The four float pairs of fadeRanges match its float[4][2].
const PackTypeDef g_mapShoreChainDef[] = {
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
    {PACK_TYPE_FLOAT, "simplifyDistMin", nullptr, 0},
    {PACK_TYPE_FLOAT, "simplifyDistMax", nullptr, 0},
    {PACK_TYPE_FLOAT, "simplifyDot", nullptr, 0},
    {PACK_TYPE_TERMINATOR, "MapShoreChain", nullptr, sizeof(MapShoreChain)},
};

const PackTypeDef g_mapShoreDef[] = {
    {PACK_TYPE_ARRAY, "chains", g_mapShoreChainDef, 0},
    {PACK_TYPE_TERMINATOR, "MapShore", nullptr, sizeof(MapShore)},
};
