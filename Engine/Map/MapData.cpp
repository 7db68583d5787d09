/*
 * Converts between four-character file-type codes and a map type with a project number, and picks
 * the table of chunk rows that a map type's pack file is filtered with. One full table is the
 * source: the client and server tables are copies of its rows, made at the first lookup and
 * constant afterwards. MapApplyChunkFilters selects a table, lets the pack file convert its
 * chunks, then removes those still newer than their row. A collision file takes the same two steps
 * with a single row.
 */
#include "Engine/Map/MapData.h"

#include "Core/Common/Assert.h"
#include "Engine/Map/Decal/DecalFormat.h"
#include "Engine/Map/Environment/EnvFormat.h"
#include "Engine/Map/Format/MfOldCollide.h"
#include "Engine/Map/Format/MfOldEnvFormat.h"
#include "Engine/Map/Format/MfOldLight.h"
#include "Engine/Map/Format/MfOldMisc.h"
#include "Engine/Map/Format/MfOldProp.h"
#include "Engine/Map/Format/MfOldTerrain.h"
#include "Engine/Map/Format/MfOldTerrainShore.h"
#include "Engine/Map/Format/MfOldTerrainZones.h"
#include "Engine/Map/Light/LightFormat.h"
#include "Engine/Map/Obstacle/ObData.h"
#include "Engine/Map/River/RiverFormat.h"
#include "Engine/Map/Terrain/TerrainFormat.h"

#include <iterator>

namespace {

// The parameter takes four characters plus the terminator, so a three-letter code is written with
// its zero spelled out, as in "msn\0".
constexpr uint32_t MapChunkCode(const char (&code)[5]) {
    return PackFourcc(code[0], code[1], code[2], code[3]);
}

// Chunks whose versions have no layouts here: their modules read the newest
// version with their own layouts, and the pack file drops older versions (an
// Error line), which their modules see as a missing chunk. The other rows'
// version tables, with the older layouts and the conversion steps, are the
// map format module's (Engine/Map/Format, docs/map-chunks.md).
constexpr unsigned MAP_CHUNK_VERSIONS_MAX = 75;
// Every row made by MapChunkRow points at this one zero-filled array, so a count given there must
// not exceed its 75 entries; the largest now is 11.
const PackFilterVersion s_plainVersions[MAP_CHUNK_VERSIONS_MAX] = {};

constexpr PackFilter MapChunkRow(const char (&code)[5], uint32_t versionCount) {
    return {MapChunkCode(code), versionCount, s_plainVersions};
}

const PackFilter s_fullTable[] = {
    // clang-format off
    {MAP_AREA_FOURCC, MF_AREA_VERSION_COUNT, g_mfAreaVersions},
    {MAP_AUDIO_FOURCC, MF_AUDIO_VERSION_COUNT, g_mfAudioVersions},
    MapChunkRow("bloc", 1),
    {CUBE_MAP_FOURCC, MF_CUBE_VERSION_COUNT, g_mfCubeVersions},
    {COLLIDE_FOURCC, MF_COLLIDE_VERSION_COUNT, g_mfCollideVersions},
    {ENV_FOURCC, MF_ENV_VERSION_COUNT, g_mfEnvVersions.data()},
    {MAP_LIGHT_FOURCC, MAP_LIGHT_VERSION_COUNT, g_mapLightVersions},
    MapChunkRow("msn\0", 3),
    {MF_NAV_MESH_FOURCC, MF_NAV_MESH_VERSION_COUNT, g_mfNavMeshVersions},
    {MF_NAV_MESH_EXTERNAL_FOURCC, MF_NAV_MESH_VERSION_COUNT, g_mfNavMeshExternalVersions},
    {MAP_OBSTACLE_FOURCC, MAP_OBSTACLE_VERSION_COUNT, g_mapObstacleVersions},
    MapChunkRow("occ\0", 1),
    MapChunkRow("octm", 1),
    MapChunkRow("parm", 1),
    {MAP_PHYSICS_FOURCC, MAP_PHYSICS_VERSION_COUNT, g_mapPhysicsVersions},
    {MAP_PHYSICS_NAV_MESH_FOURCC, MAP_PHYSICS_NAV_MESH_VERSION_COUNT, g_mapPhysicsNavMeshVersions},
    {MapPropNs::PROP_CHUNK_FOURCC, MAP_PROP_VERSION_COUNT, g_mapPropVersions},
    {MapChunkCode("rive"), MAP_RIVER_VERSION_COUNT, g_mapRiverVersions},
    MapChunkRow("tlfs", 1),
    {MAP_SHADOW_FOURCC, MF_SHADOW_VERSION_COUNT, g_mfShadowVersions},
    {MAP_SHADOW_EXT_FOURCC, MF_SHADOW_VERSION_COUNT, g_mfShadowExtVersions},
    {MAP_SHORE_FOURCC, MF_SHORE_VERSION_COUNT, g_mfShoreVersions},
    MapChunkRow("snd\0", 1),
    MapChunkRow("surf", 3),
    {MapZone::ZONE_CHUNK_FOURCC, MF_ZONE_VERSION_COUNT, g_mfZoneVersions},
    {TRN_FOURCC, MF_TRN_VERSION_COUNT, g_mfTerrainVersions},
    {TRN_IMAGE_FOURCC, MF_TRN_IMAGE_VERSION_COUNT, g_mfTerrainImageVersions},
    MapChunkRow("watr", 1),
    MapChunkRow("edit", 11),
    {MAP_DECAL_FOURCC, MF_DECAL_VERSION_COUNT, g_mfDecalVersions},
    // clang-format on
};

// Repeats the full table's collision row; both name the same count and version array, so a new
// collision version reaches both.
const PackFilter s_havkRow[] = {{COLLIDE_FOURCC, MF_COLLIDE_VERSION_COUNT, g_mfCollideVersions}};

// The client table: the full table without the navigation meshes and the
// tool file system.
constexpr bool MapChunkInClientTable(uint32_t fourcc) {
    return fourcc != MapChunkCode("nvms") && fourcc != MapChunkCode("nmex") &&
           fourcc != MapChunkCode("tlfs");
}

// The server table keeps this order. Each code must also have a row in s_fullTable, because the
// MapChunkTables constructor dereferences what MapFullRow finds for it.
constexpr uint32_t s_serverCodes[] = {
    MapChunkCode("area"), MapChunkCode("bloc"), MapChunkCode("havk"),   MapChunkCode("nvms"),
    MapChunkCode("nmex"), MapChunkCode("msn\0"), MapChunkCode("parm"), MapChunkCode("phys"),
    MapChunkCode("pnvm"), MapChunkCode("surf"), MapChunkCode("trn\0"),
};

const PackFilter* MapFullRow(uint32_t fourcc) {
    for (const PackFilter& row : s_fullTable) {
        if (row.fourcc == fourcc)
            return &row;
    }
    return nullptr;
}

// The client and server tables, made from the full table's rows once.
struct MapChunkTables {
    // Sized for the case that no row is left out; only the first clientCount entries are filled,
    // so readers must stop there.
    PackFilter client[std::size(s_fullTable)];
    unsigned clientCount = 0;
    PackFilter server[std::size(s_serverCodes)];

    MapChunkTables() {
        for (const PackFilter& row : s_fullTable) {
            if (MapChunkInClientTable(row.fourcc))
                client[clientCount++] = row;
        }
        // Copying whole rows keeps the version count and conversion array of a chunk the same for
        // every map type.
        for (size_t i = 0; i < std::size(s_serverCodes); ++i)
            server[i] = *MapFullRow(s_serverCodes[i]);
    }
};

const MapChunkTables& MapChunkTablesGet() {
    // A function-local static is built once, on the first call, and the pointers into it that
    // callers receive stay valid until the process ends.
    static const MapChunkTables s_tables;
    return s_tables;
}

// Three characters of a code in file order.
bool MapCodeStemIs(uint32_t code, const char (&stem)[4]) {
    // The fourth character sits in the top byte, so the mask removes the map type's letter: "mapc"
    // and "mapr" both match the stem "map".
    return (code & 0x00FFFFFFu) == (PackFourcc(stem[0], stem[1], stem[2], 0));
}

// Chunks newer than this program's rows: the pack file keeps them (with its
// Error line); here they go, so that no module reads a layout it does not
// know.
void MapDropNewerChunks(IPackFile* packFile, unsigned count, const PackFilter* table) {
    for (unsigned i = 0; i < count; ++i) {
        const uint32_t version = packFile->GetChunkVersion(table[i].fourcc);
        // UINT32_MAX is the answer for an absent chunk and would pass the second test, so it is
        // ruled out first. With a count of 5 the newest known version is 4: version 4 stays,
        // version 5 goes.
        if (version != UINT32_MAX && version >= table[i].versionCount)
            packFile->RemoveChunk(table[i].fourcc);
    }
}

}  // namespace

uint32_t MapTypeFromFileType(uint32_t code) {
    // Only the last letter is looked at, so "ngmc" and "blkc" both give 1 and an unknown stem
    // still yields a map type.
    switch (char(code >> 24)) {
    case 'r':
        return 0;
    case 'c':
        return 1;
    case 's':
        return 2;
    default:
        return 3;
    }
}

int32_t ProjectFromMapFileType(uint32_t code) {
    if (MapCodeStemIs(code, "ngm"))
        return 1;
    return MapCodeStemIs(code, "map") ? 0 : 2;
}

int32_t ProjectFromBlockFileType(uint32_t code) {
    if (MapCodeStemIs(code, "ngb"))
        return 1;
    return MapCodeStemIs(code, "blk") ? 0 : 2;
}

namespace {

// Indexed by map type: the inverse of the switch in MapTypeFromFileType, so a new letter has to be
// added in both places.
const char s_mapTypeLetters[] = {'r', 'c', 's'};

// The code of a stem pair's project and a map type; 0 for bad values.
uint32_t MapCodeFor(uint32_t mapType, int32_t project, const char (&stem0)[4],
                    const char (&stem1)[4]) {
    if (mapType >= std::size(s_mapTypeLetters)) {
        // The macro's argument is the name shown in the assertion text, not a variable of this
        // function; the tests look for 'type' and 'project'.
        ASSERT_SWITCH_DEFAULT(type);
        return 0;
    }
    // Rejects the 2 that the ProjectFrom functions give for an unknown stem, so such a result
    // cannot be turned back into a code.
    if (project != 0 && project != 1) {
        ASSERT_SWITCH_DEFAULT(project);
        return 0;
    }
    // Type 2 with project 1 and the block stems gives "ngb" and 's', that is "ngbs".
    return MapFileTypeCode(project ? stem1 : stem0, s_mapTypeLetters[mapType]);
}

}  // namespace

uint32_t BlockFileType(uint32_t mapType, int32_t project) {
    return MapCodeFor(mapType, project, "blk", "ngb");
}

uint32_t MapFileType(uint32_t mapType, int32_t project) {
    return MapCodeFor(mapType, project, "map", "ngm");
}

const PackFilter* MapDataGetChunkTable(uint32_t mapType, unsigned* count) {
    // Every branch below writes count, so a caller may loop up to it without testing the returned
    // pointer.
    const MapChunkTables& tables = MapChunkTablesGet();
    switch (mapType) {
    case 0:
        *count = unsigned(std::size(s_fullTable));
        return s_fullTable;
    case 1:
        *count = tables.clientCount;
        return tables.client;
    case 2:
        *count = unsigned(std::size(tables.server));
        return tables.server;
    default:
        *count = 0;
        return nullptr;
    }
}

const PackFilter* MapDataFindChunk(uint32_t mapType, uint32_t fourcc) {
    unsigned count = 0;
    const PackFilter* table = MapDataGetChunkTable(mapType, &count);
    for (unsigned i = 0; i < count; ++i) {
        if (table[i].fourcc == fourcc)
            return &table[i];
    }
    return nullptr;
}

uint32_t MapDataChunkVersion(uint32_t fourcc) {
    const PackFilter* row = MapFullRow(fourcc);
    ASSERTMSG(row && row->versionCount, "known chunk kind");
    // The test for a zero count keeps the subtraction from wrapping to UINT32_MAX, the value that
    // means an absent chunk elsewhere. A row of 75 versions answers 74.
    return row && row->versionCount ? row->versionCount - 1 : 0;
}

void MapApplyChunkFilters(IPackFile* packFile, uint32_t mapType, const char16_t* mapName) {
    unsigned count = 0;
    const PackFilter* table = MapDataGetChunkTable(mapType, &count);
    if (!packFile || !table)
        return;
    // Lives on the stack for this call alone, so a conversion step must not keep the pointer it
    // receives.
    MapFilterContext context = {mapType, packFile, mapName};
    // Filtering comes before dropping: the pack file writes its Error line for a chunk that is too
    // new, and would find nothing to report if the chunk had already been removed.
    packFile->Filter(count, table, &context);
    MapDropNewerChunks(packFile, count, table);
}

void CollideApplyHavokFilter(IPackFile* packFile) {
    if (!packFile)
        return;
    // The context is null here but set in MapApplyChunkFilters, so a conversion step of the
    // collision chunk has to work without one.
    packFile->Filter(1, s_havkRow, nullptr);
    MapDropNewerChunks(packFile, 1, s_havkRow);
}
