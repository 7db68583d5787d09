/*
 * Describes the fields of MapOcclusionTome in their packed order, for the checked lock of the
 * chunk; the terminator carries the record's size.
 */
#include "Engine/Map/Occlusion/OcclusionFormat.h"

#include "Services/Packfile/PackDef.h"

using namespace NPackFile;

const PackTypeDef g_mapOcclusionTomeDef[] = {
    {PACK_TYPE_DWORD, "enableTomeQueries", nullptr, 0},
    {PACK_TYPE_ARRAY, "tome", PackDefByte, 0},
    {PACK_TYPE_ARRAY, "propIDMap", PackDefByte, 0},
    {PACK_TYPE_ARRAY, "reserved", PackDefByte, 0},
    {PACK_TYPE_TERMINATOR, "MapOcclusionTome", nullptr, sizeof(MapOcclusionTome)},
};
