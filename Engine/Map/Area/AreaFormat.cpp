/*
 * Describes the stored area records field by field, in tables that each end with the record's name
 * and size. Array and struct entries point to the table of what they hold, down from
 * g_packMapAreasV4Def, which Load passes along when it locks the chunk. Entries follow the member
 * order of the packed structs, so a change to one needs the same change to the other.
 */
#include "Engine/Map/Area/AreaFormat.h"

using namespace NPackFile;

const PackTypeDef g_packMapAreaPortalV4Def[] = {
    {PACK_TYPE_FLOAT3, "position", nullptr, 0},
    {PACK_TYPE_FLOAT3, "extents", nullptr, 0},
    {PACK_TYPE_FLOAT3, "rotation", nullptr, 0},
    {PACK_TYPE_TERMINATOR, "PackMapAreaPortalV4", nullptr, sizeof(PackMapAreaPortalV4)},
};

const PackTypeDef g_packMapAreaPolygonV4Def[] = {
    {PACK_TYPE_ARRAY, "points", PackDefFloat3, 0},
    {PACK_TYPE_FLOAT, "height", nullptr, 0},
    {PACK_TYPE_TERMINATOR, "PackMapAreaPolygonV4", nullptr, sizeof(PackMapAreaPolygonV4)},
};

const PackTypeDef g_packMapAreaVolumeV4Def[] = {
    {PACK_TYPE_ARRAY, "portals", g_packMapAreaPortalV4Def, 0},
    {PACK_TYPE_FLOAT3, "position", nullptr, 0},
    {PACK_TYPE_FLOAT3, "extents", nullptr, 0},
    {PACK_TYPE_FLOAT3, "pointInterior", nullptr, 0},
    {PACK_TYPE_FLOAT3, "pointExterior", nullptr, 0},
    {PACK_TYPE_TERMINATOR, "PackMapAreaVolumeV4", nullptr, sizeof(PackMapAreaVolumeV4)},
};

// A record carries both the polygon and the volume part, whatever its type, which keeps its size
// fixed: 8 + 1 + 1 + 4 + 12 + 56 = 82 bytes.
const PackTypeDef g_packMapAreaV4Def[] = {
    {PACK_TYPE_QWORD | PACK_HINT_TOKEN, "token", nullptr, 0},
    {PACK_TYPE_BYTE, "type", nullptr, 0},
    {PACK_TYPE_BYTE, "floor", nullptr, 0},
    {PACK_TYPE_DWORD, "flags", nullptr, 0},
    {PACK_TYPE_STRUCT, "polygon", g_packMapAreaPolygonV4Def, 0},
    {PACK_TYPE_STRUCT, "volume", g_packMapAreaVolumeV4Def, 0},
    {PACK_TYPE_TERMINATOR, "PackMapAreaV4", nullptr, sizeof(PackMapAreaV4)},
};

const PackTypeDef g_packMapAreaToolV4Def[] = {
    {PACK_TYPE_WSTRING, "annotation", nullptr, 0},
    {PACK_TYPE_FLOAT, "renderOffset", nullptr, 0},
    {PACK_TYPE_TERMINATOR, "PackMapAreaToolV4", nullptr, sizeof(PackMapAreaToolV4)},
};

const PackTypeDef g_packMapAreasV4Def[] = {
    {PACK_TYPE_ARRAY, "areas", g_packMapAreaV4Def, 0},
    {PACK_TYPE_ARRAY, "areaTools", g_packMapAreaToolV4Def, 0},
    {PACK_TYPE_TERMINATOR, "PackMapAreasV4", nullptr, sizeof(PackMapAreasV4)},
};
