/*
 * Describes the records of the zone chunk to the pack file layer as static tables, one row per
 * field, with no logic of its own. Nested records name the table of their element type, so element
 * tables stand above the tables that use them and the root table comes last. Code that is handed
 * only the root can reach all the other tables through it. Each table ends with a terminator row
 * that carries the record's name and its size in memory, so a field added to a struct needs its
 * row here as well.
 */
#include "Engine/Map/Zones/ZnApi.h"

#include "Services/Packfile/PackDef.h"

using namespace NPackFile;

// A fixed array row gives the element table and the element count, so zOffsets is two bytes stored
// inside the record.
const PackTypeDef g_packMapZoneModelDef[] = {
    {PACK_TYPE_FILENAME, "filename", nullptr, 0},
    {PACK_TYPE_FLOAT, "probability", nullptr, 0},
    {PACK_TYPE_DWORD, "flags", nullptr, 0},
    {PACK_TYPE_FLOAT3, "hslOffset", nullptr, 0},
    {PACK_TYPE_FIXED_ARRAY, "zOffsets", PackDefByte, 2},
    {PACK_TYPE_TERMINATOR, "PackMapZoneModel", nullptr, sizeof(PackMapZoneModel)},
};

// The four hslRanges pairs are the low and high ends that ZoneLayerColour reads as hue,
// saturation, value and alpha, in that order. modelArray and subModel share one element table: the
// first is a counted array, the second a pointer to a single record.
const PackTypeDef g_packMapZoneLayerDefDef[] = {
    {PACK_TYPE_BYTE, "type", nullptr, 0},
    {PACK_TYPE_BYTE, "height", nullptr, 0},
    {PACK_TYPE_BYTE, "width", nullptr, 0},
    {PACK_TYPE_BYTE, "radiusGround", nullptr, 0},
    {PACK_TYPE_BYTE, "sortGroup", nullptr, 0},
    {PACK_TYPE_BYTE, "tiling", nullptr, 0},
    {PACK_TYPE_FLOAT2, "scaleRange", nullptr, 0},
    {PACK_TYPE_FLOAT, "probability", nullptr, 0},
    {PACK_TYPE_FLOAT2, "fadeRange", nullptr, 0},
    {PACK_TYPE_FIXED_ARRAY, "rotRange", PackDefFloat2, 3},
    {PACK_TYPE_FIXED_ARRAY, "hslRanges", PackDefFloat2, 4},
    {PACK_TYPE_FLOAT, "instanceScaleJitter", nullptr, 0},
    {PACK_TYPE_BYTE, "noise", nullptr, 0},
    {PACK_TYPE_DWORD, "layerFlags", nullptr, 0},
    {PACK_TYPE_FILENAME, "materialname", nullptr, 0},
    {PACK_TYPE_ARRAY, "modelArray", g_packMapZoneModelDef, 0},
    {PACK_TYPE_POINTER, "subModel", g_packMapZoneModelDef, 0},
    {PACK_TYPE_DWORD, "reserved", nullptr, 0},
    {PACK_TYPE_TERMINATOR, "PackMapZoneLayerDef", nullptr, sizeof(PackMapZoneLayerDef)},
};

// The zero in an array row does not mean an empty array. The length travels with the data, as when
// a writer sets a pointer together with a count.
const PackTypeDef g_packMapZonePageDef[] = {
    {PACK_TYPE_ARRAY, "flags", PackDefByte, 0},
    {PACK_TYPE_DWORD2, "chunkCoord", nullptr, 0},
    {PACK_TYPE_BYTE, "seed", nullptr, 0},
    {PACK_TYPE_ARRAY, "paintFlags", PackDefDword, 0},
    {PACK_TYPE_DWORD, "string", nullptr, 0},
    {PACK_TYPE_TERMINATOR, "PackMapZonePage", nullptr, sizeof(PackMapZonePage)},
};

const PackTypeDef g_packMapZonePageTableDef[] = {
    {PACK_TYPE_ARRAY, "pageArray", g_packMapZonePageDef, 0},
    {PACK_TYPE_DWORD, "flags", nullptr, 0},
    {PACK_TYPE_TERMINATOR, "PackMapZonePageTable", nullptr, sizeof(PackMapZonePageTable)},
};

// The token is a plain number to the pack layer, which follows only arrays, pointers and structs.
// Matching it with a zone's defToken is left to the code that reads the chunk.
const PackTypeDef g_packMapZoneDefDef[] = {
    {PACK_TYPE_FILENAME, "defFilename", nullptr, 0},
    {PACK_TYPE_DWORD, "token", nullptr, 0},
    {PACK_TYPE_ARRAY, "layerDefArray", g_packMapZoneLayerDefDef, 0},
    {PACK_TYPE_QWORD, "timeStamp", nullptr, 0},
    {PACK_TYPE_POINTER, "pageTable", g_packMapZonePageTableDef, 0},
    {PACK_TYPE_DWORD, "reserved", nullptr, 0},
    {PACK_TYPE_TERMINATOR, "PackMapZoneDef", nullptr, sizeof(PackMapZoneDef)},
};

const PackTypeDef g_packMapZoneEncodingDataDef[] = {
    {PACK_TYPE_WORD, "index", nullptr, 0},
    {PACK_TYPE_BYTE, "offset", nullptr, 0},
    {PACK_TYPE_TERMINATOR, "PackMapZoneEncodingData", nullptr, sizeof(PackMapZoneEncodingData)},
};

// Two components of the normal are stored, and the third is not part of the record.
const PackTypeDef g_packMapZoneCollideDataDef[] = {
    {PACK_TYPE_FLOAT, "normalX", nullptr, 0},
    {PACK_TYPE_FLOAT, "normalY", nullptr, 0},
    {PACK_TYPE_FLOAT, "zPos", nullptr, 0},
    {PACK_TYPE_TERMINATOR, "PackMapZoneCollideData", nullptr, sizeof(PackMapZoneCollideData)},
};

// The test writer reads vertRect in steps of 48 units from the low corner of the map: x0 = 2 on a
// map that starts at -6144 lies at -6048. broadId is the number under which the zone's box enters
// the broadphase.
const PackTypeDef g_packMapZoneDef[] = {
    {PACK_TYPE_DWORD, "zoneFlags", nullptr, 0},
    {PACK_TYPE_DWORD4, "vertRect", nullptr, 0},
    {PACK_TYPE_FLOAT, "waterHeight", nullptr, 0},
    {PACK_TYPE_BYTE, "seed", nullptr, 0},
    {PACK_TYPE_DWORD, "defToken", nullptr, 0},
    {PACK_TYPE_FLOAT2, "range", nullptr, 0},
    {PACK_TYPE_FLOAT, "zPos", nullptr, 0},
    {PACK_TYPE_ARRAY, "flags", PackDefByte, 0},
    {PACK_TYPE_ARRAY, "encodeData", g_packMapZoneEncodingDataDef, 0},
    {PACK_TYPE_ARRAY, "collideData", g_packMapZoneCollideDataDef, 0},
    {PACK_TYPE_ARRAY, "offsetData", PackDefWord, 0},
    {PACK_TYPE_ARRAY, "vertices", PackDefFloat2, 0},
    {PACK_TYPE_WORD, "broadId", nullptr, 0},
    {PACK_TYPE_DWORD, "reserved", nullptr, 0},
    {PACK_TYPE_TERMINATOR, "PackMapZone", nullptr, sizeof(PackMapZone)},
};

// The broadphase is kept as the plain bytes that its own Save produced, so its inner layout is not
// described here.
const PackTypeDef g_packMapZoneBroadphaseDef[] = {
    {PACK_TYPE_ARRAY, "broadphaseData", PackDefByte, 0},
    {PACK_TYPE_TERMINATOR, "PackBroadphaseType", nullptr, sizeof(PackMapZoneBroadphase)},
};

// broadPhase is a struct inside the root, not a pointer. The test writer sets maxBroadId one past
// the largest id by default, so zones 1 to 3 give 4.
const PackTypeDef g_packMapZonesDef[] = {
    {PACK_TYPE_ARRAY, "zoneDefArray", g_packMapZoneDefDef, 0},
    {PACK_TYPE_ARRAY, "zoneArray", g_packMapZoneDef, 0},
    {PACK_TYPE_STRUCT, "broadPhase", g_packMapZoneBroadphaseDef, 0},
    {PACK_TYPE_WORD, "maxBroadId", nullptr, 0},
    {PACK_TYPE_DWORD, "string", nullptr, 0},
    {PACK_TYPE_TERMINATOR, "PackMapZones", nullptr, sizeof(PackMapZones)},
};

