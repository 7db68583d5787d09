/*
 * Describes the packed layout of a map's river data for versions 0 to 4, so that a reader of pack
 * files can walk any of them. Each table lists a record's fields in stored order and ends with a
 * terminator that carries the record's name and byte size. Tables nest through their array fields,
 * from the root over rivers, reaches and materials down to texture maps, so a change in an inner
 * record needs its own table at each level above it. MapRiverRootDef picks the root table for a
 * version number, and everything else is reached from there.
 */
#include "Engine/Map/River/RiverFormat.h"

using namespace NPackFile;

// Version 4, the version the module reads.

const PackTypeDef g_packMapRiverTextureMapV4Def[] = {
    {PACK_TYPE_FLOAT, "scale", nullptr, 0},
    {PACK_TYPE_FLOAT, "speedX", nullptr, 0},
    {PACK_TYPE_FLOAT, "speedY", nullptr, 0},
    {PACK_TYPE_FLOAT, "tiling", nullptr, 0},
    {PACK_TYPE_DWORD, "flags", nullptr, 0},
    {PACK_TYPE_BYTE, "uvIndex", nullptr, 0},
    {PACK_TYPE_TERMINATOR, "MapRiverTextureMap", nullptr, sizeof(PackMapRiverTextureMapV4)},
};

// Sizes in this version come from the structs, so a table and its struct must change together,
// field for field. Compared with version 3, a material gains its flags.
const PackTypeDef g_packMapRiverMaterialV4Def[] = {
    {PACK_TYPE_FILENAME, "materialFile", nullptr, 0},
    {PACK_TYPE_ARRAY, "textureFiles", PackDefFilename, 0},
    {PACK_TYPE_ARRAY, "constantTokens", PackDefDword, 0},
    {PACK_TYPE_ARRAY, "constantValues", PackDefFloat4, 0},
    {PACK_TYPE_ARRAY, "textureMaps", g_packMapRiverTextureMapV4Def, 0},
    {PACK_TYPE_DWORD, "flags", nullptr, 0},
    {PACK_TYPE_TERMINATOR, "MapRiverMaterial", nullptr, sizeof(PackMapRiverMaterialV4)},
};

// Gains the "reserved" text over version 3, and its materials are the version 4 ones.
const PackTypeDef g_packMapRiverReachV4Def[] = {
    {PACK_TYPE_FLOAT, "width", nullptr, 0},
    {PACK_TYPE_FLOAT, "curveLength", nullptr, 0},
    {PACK_TYPE_FLOAT, "curvePercent", nullptr, 0},
    {PACK_TYPE_DWORD, "xTessellation", nullptr, 0},
    {PACK_TYPE_DWORD2, "yTessellation", nullptr, 0},
    {PACK_TYPE_DWORD, "broadId", nullptr, 0},
    {PACK_TYPE_DWORD, "fvf", nullptr, 0},
    {PACK_TYPE_DWORD, "flags", nullptr, 0},
    {PACK_TYPE_ARRAY, "materials", g_packMapRiverMaterialV4Def, 0},
    {PACK_TYPE_WSTRING, "reserved", nullptr, 0},
    {PACK_TYPE_TERMINATOR, "MapRiverReach", nullptr, sizeof(PackMapRiverReachV4)},
};

// Has the same fields as version 3's river; only the reach table it points to differs.
const PackTypeDef g_packMapRiverV4Def[] = {
    {PACK_TYPE_QWORD, "guid", nullptr, 0},
    {PACK_TYPE_WSTRING, "name", nullptr, 0},
    {PACK_TYPE_FLOAT, "xTiling", nullptr, 0},
    {PACK_TYPE_ARRAY, "points", PackDefFloat3, 0},
    {PACK_TYPE_ARRAY, "reaches", g_packMapRiverReachV4Def, 0},
    {PACK_TYPE_DWORD, "flags", nullptr, 0},
    {PACK_TYPE_TERMINATOR, "MapRiver", nullptr, sizeof(PackMapRiverV4)},
};

namespace {

// Shared by the root records of all five versions, which is why the old ones can use the version 4
// struct's size.
const PackTypeDef s_riverBroadphaseDef[] = {
    {PACK_TYPE_ARRAY, "broadphaseData", PackDefByte, 0},
    {PACK_TYPE_TERMINATOR, "PackBroadphaseType", nullptr, sizeof(PackMapBroadphaseV4)},
};

// The older versions, each described by what it lacks of the next one. The
// byte counts are those of the packed records.

// Version 3: no flags in texture maps and materials, no reserved text.
const PackTypeDef s_riverTextureMapV3Def[] = {
    {PACK_TYPE_FLOAT, "scale", nullptr, 0},
    {PACK_TYPE_FLOAT, "speedX", nullptr, 0},
    {PACK_TYPE_FLOAT, "speedY", nullptr, 0},
    {PACK_TYPE_FLOAT, "tiling", nullptr, 0},
    {PACK_TYPE_BYTE, "uvIndex", nullptr, 0},
    {PACK_TYPE_TERMINATOR, "MapRiverTextureMap", nullptr, 17},
};

// Version 0 has one speed for both directions.
const PackTypeDef s_riverTextureMapV0Def[] = {
    {PACK_TYPE_FLOAT, "scale", nullptr, 0},
    {PACK_TYPE_FLOAT, "speed", nullptr, 0},
    {PACK_TYPE_FLOAT, "tiling", nullptr, 0},
    {PACK_TYPE_BYTE, "uvIndex", nullptr, 0},
    {PACK_TYPE_TERMINATOR, "MapRiverTextureMap", nullptr, 13},
};

// Only the texture map table differs between the materials of versions 0 to 3, so it is the
// parameter. The size is the same for each: an array takes 8 bytes in the record whatever its
// elements are, so a file name of 4 and four arrays of 8 make 36.
#define RIVER_MATERIAL_V3_FIELDS(textureMapDef)                                  \
    {PACK_TYPE_FILENAME, "materialFile", nullptr, 0},                            \
        {PACK_TYPE_ARRAY, "textureFiles", PackDefFilename, 0},                   \
        {PACK_TYPE_ARRAY, "constantTokens", PackDefDword, 0},                    \
        {PACK_TYPE_ARRAY, "constantValues", PackDefFloat4, 0},                   \
        {PACK_TYPE_ARRAY, "textureMaps", textureMapDef, 0},                      \
        {PACK_TYPE_TERMINATOR, "MapRiverMaterial", nullptr, 36}

// Used by versions 1, 2 and 3, whose materials are alike.
const PackTypeDef s_riverMaterialV3Def[] = {RIVER_MATERIAL_V3_FIELDS(s_riverTextureMapV3Def)};
// Used by version 0 alone, for the sake of its single speed.
const PackTypeDef s_riverMaterialV0Def[] = {RIVER_MATERIAL_V3_FIELDS(s_riverTextureMapV0Def)};
#undef RIVER_MATERIAL_V3_FIELDS

// The 44 bytes are three floats (12), xTessellation (4), yTessellation (8), broadId, fvf and flags
// (12) and the materials array (8). Dropping flags gives version 2's 40, and dropping fvf as well
// gives version 1's 36.
const PackTypeDef s_riverReachV3Def[] = {
    {PACK_TYPE_FLOAT, "width", nullptr, 0},
    {PACK_TYPE_FLOAT, "curveLength", nullptr, 0},
    {PACK_TYPE_FLOAT, "curvePercent", nullptr, 0},
    {PACK_TYPE_DWORD, "xTessellation", nullptr, 0},
    {PACK_TYPE_DWORD2, "yTessellation", nullptr, 0},
    {PACK_TYPE_DWORD, "broadId", nullptr, 0},
    {PACK_TYPE_DWORD, "fvf", nullptr, 0},
    {PACK_TYPE_DWORD, "flags", nullptr, 0},
    {PACK_TYPE_ARRAY, "materials", s_riverMaterialV3Def, 0},
    {PACK_TYPE_TERMINATOR, "MapRiverReach", nullptr, 44},
};

// Version 2: no flags in reaches and rivers.
const PackTypeDef s_riverReachV2Def[] = {
    {PACK_TYPE_FLOAT, "width", nullptr, 0},
    {PACK_TYPE_FLOAT, "curveLength", nullptr, 0},
    {PACK_TYPE_FLOAT, "curvePercent", nullptr, 0},
    {PACK_TYPE_DWORD, "xTessellation", nullptr, 0},
    {PACK_TYPE_DWORD2, "yTessellation", nullptr, 0},
    {PACK_TYPE_DWORD, "broadId", nullptr, 0},
    {PACK_TYPE_DWORD, "fvf", nullptr, 0},
    {PACK_TYPE_ARRAY, "materials", s_riverMaterialV3Def, 0},
    {PACK_TYPE_TERMINATOR, "MapRiverReach", nullptr, 40},
};

// Version 1: no vertex format.
#define RIVER_REACH_V1_FIELDS(materialDef)                                       \
    {PACK_TYPE_FLOAT, "width", nullptr, 0}, {PACK_TYPE_FLOAT, "curveLength", nullptr, 0}, \
        {PACK_TYPE_FLOAT, "curvePercent", nullptr, 0},                           \
        {PACK_TYPE_DWORD, "xTessellation", nullptr, 0},                          \
        {PACK_TYPE_DWORD2, "yTessellation", nullptr, 0},                         \
        {PACK_TYPE_DWORD, "broadId", nullptr, 0},                                \
        {PACK_TYPE_ARRAY, "materials", materialDef, 0},                          \
        {PACK_TYPE_TERMINATOR, "MapRiverReach", nullptr, 36}

// Versions 1 and 0 share the reach's own fields and differ only in the materials below it.
const PackTypeDef s_riverReachV1Def[] = {RIVER_REACH_V1_FIELDS(s_riverMaterialV3Def)};
const PackTypeDef s_riverReachV0Def[] = {RIVER_REACH_V1_FIELDS(s_riverMaterialV0Def)};
#undef RIVER_REACH_V1_FIELDS

// The 36 bytes are the guid (8), name (4), xTiling (4), two arrays (16) and flags (4). Without
// flags it is 32, and without the name as well 28.
const PackTypeDef s_riverV3Def[] = {
    {PACK_TYPE_QWORD, "guid", nullptr, 0},
    {PACK_TYPE_WSTRING, "name", nullptr, 0},
    {PACK_TYPE_FLOAT, "xTiling", nullptr, 0},
    {PACK_TYPE_ARRAY, "points", PackDefFloat3, 0},
    {PACK_TYPE_ARRAY, "reaches", s_riverReachV3Def, 0},
    {PACK_TYPE_DWORD, "flags", nullptr, 0},
    {PACK_TYPE_TERMINATOR, "MapRiver", nullptr, 36},
};

// Versions 2 and 1 differ only in their reaches. Version 0 cannot use this macro, as it has no
// name field.
#define RIVER_V2_FIELDS(reachDef)                                                \
    {PACK_TYPE_QWORD, "guid", nullptr, 0}, {PACK_TYPE_WSTRING, "name", nullptr, 0}, \
        {PACK_TYPE_FLOAT, "xTiling", nullptr, 0},                                \
        {PACK_TYPE_ARRAY, "points", PackDefFloat3, 0},                           \
        {PACK_TYPE_ARRAY, "reaches", reachDef, 0},                               \
        {PACK_TYPE_TERMINATOR, "MapRiver", nullptr, 32}

const PackTypeDef s_riverV2Def[] = {RIVER_V2_FIELDS(s_riverReachV2Def)};
const PackTypeDef s_riverV1Def[] = {RIVER_V2_FIELDS(s_riverReachV1Def)};
#undef RIVER_V2_FIELDS

// Version 0: no name.
const PackTypeDef s_riverV0Def[] = {
    {PACK_TYPE_QWORD, "guid", nullptr, 0},
    {PACK_TYPE_FLOAT, "xTiling", nullptr, 0},
    {PACK_TYPE_ARRAY, "points", PackDefFloat3, 0},
    {PACK_TYPE_ARRAY, "reaches", s_riverReachV0Def, 0},
    {PACK_TYPE_TERMINATOR, "MapRiver", nullptr, 28},
};

// The root record has kept its fields in every version, so one macro serves all five, with the
// river table as the only difference. It stays defined past the end of the namespace because
// version 4's root needs it too.
#define RIVER_ROOT_FIELDS(riverDef)                                              \
    {PACK_TYPE_DWORD, "flags", nullptr, 0}, {PACK_TYPE_DWORD, "nextBroadId", nullptr, 0}, \
        {PACK_TYPE_ARRAY, "rivers", riverDef, 0},                                \
        {PACK_TYPE_STRUCT, "broadPhase", s_riverBroadphaseDef, 0},               \
        {PACK_TYPE_TERMINATOR, "PackMapRivers", nullptr, sizeof(PackMapRiversV4)}

// Each root leads to the tables of its own version; pairing one with another version's rivers
// would make a reader step through the records with wrong sizes.
const PackTypeDef s_riversV3Def[] = {RIVER_ROOT_FIELDS(s_riverV3Def)};
const PackTypeDef s_riversV2Def[] = {RIVER_ROOT_FIELDS(s_riverV2Def)};
const PackTypeDef s_riversV1Def[] = {RIVER_ROOT_FIELDS(s_riverV1Def)};
const PackTypeDef s_riversV0Def[] = {RIVER_ROOT_FIELDS(s_riverV0Def)};

}  // namespace

// Built from the same root fields as the older versions, but with the rivers whose sizes come from
// the structs.
const PackTypeDef g_packMapRiversV4Def[] = {RIVER_ROOT_FIELDS(g_packMapRiverV4Def)};
#undef RIVER_ROOT_FIELDS

// The position in this array is the version number, so the entries must stay in order from 0 and a
// new version goes at the end, together with a higher MAP_RIVER_VERSION_COUNT.
const PackFilterVersion g_mapRiverVersions[MAP_RIVER_VERSION_COUNT] = {
    {s_riversV0Def, nullptr, 0}, {s_riversV1Def, nullptr, 0}, {s_riversV2Def, nullptr, 0},
    {s_riversV3Def, nullptr, 0}, {g_packMapRiversV4Def, nullptr, 0},
};

// Gives null for a version past the table, such as one newer than this code knows, so callers must
// check the result before using it. Version 2 gives s_riversV2Def.
const PackTypeDef* MapRiverRootDef(uint32_t version) {
    return version < MAP_RIVER_VERSION_COUNT ? g_mapRiverVersions[version].rootType : nullptr;
}
