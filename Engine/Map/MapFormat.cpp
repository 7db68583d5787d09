/*
 * Describes the packed records of MapFormat.h to the pack file code, field by field in member
 * order, each table closed by a terminator with the record's size.
 */
#include "Engine/Map/MapFormat.h"

using namespace NPackFile;

const PackTypeDef g_mapParamDef[] = {
    {PACK_TYPE_FLOAT4, "rect", nullptr, 0},
    {PACK_TYPE_DWORD, "flags", nullptr, 0},
    {PACK_TYPE_GUID, "guid", nullptr, 0},
    {PACK_TYPE_TERMINATOR, "MapParam", nullptr, sizeof(MapParam)},
};

const PackTypeDef g_packMapInterestPointDef[] = {
    {PACK_TYPE_FLOAT3, "position", nullptr, 0},
    {PACK_TYPE_FLOAT3, "forward", nullptr, 0},
    {PACK_TYPE_WSTRING, "description", nullptr, 0},
    {PACK_TYPE_TERMINATOR, "PackMapInterestPoint", nullptr, sizeof(PackMapInterestPoint)},
};

// The array entry names the table of its elements, so the 8-byte record leads to the 28-byte
// points.
const PackTypeDef g_mapMissionDef[] = {
    {PACK_TYPE_ARRAY, "interestPoint", g_packMapInterestPointDef, 0},
    {PACK_TYPE_TERMINATOR, "MapMission", nullptr, sizeof(MapMission)},
};
