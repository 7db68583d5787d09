#pragma once
// The stored records of the map's rivers, chunk "rive" (docs/terrain.md):
// rivers along control points, one reach per pair of consecutive points,
// each with its materials, and the serialized static broadphase of the
// reaches' boxes. Read at version 4; versions 0 to 3 convert to it by field
// name (fields they lack arrive as 0).

#include "Services/Packfile/PackFile.h"
#include "Services/Packfile/PackPtr.h"

#include <cstdint>

inline constexpr uint32_t MAP_RIVER_FOURCC = PackFourcc('r', 'i', 'v', 'e');
inline constexpr uint32_t MAP_RIVER_VERSION = 4;
inline constexpr uint32_t MAP_RIVER_VERSION_COUNT = 5;

// MapRiverReach::flags bit 0: the reach draws its generated flow texture.
inline constexpr uint32_t MAP_RIVER_REACH_FLAG_FLOW = 0x1;

#pragma pack(push, 1)
struct PackMapRiverTextureMapV4 {
    float scale;
    float speedX;
    float speedY;
    float tiling;
    uint32_t flags;
    uint8_t uvIndex;
};
static_assert(sizeof(PackMapRiverTextureMapV4) == 21);

struct PackMapRiverMaterialV4 {
    NPackFile::TPackPtr<char16_t> materialFile;
    NPackFile::TPackArray<NPackFile::TPackPtr<char16_t>> textureFiles;
    NPackFile::TPackArray<uint32_t> constantTokens;
    NPackFile::TPackArray<float[4]> constantValues;  // as many as tokens
    NPackFile::TPackArray<PackMapRiverTextureMapV4> textureMaps;
    uint32_t flags;
};
static_assert(sizeof(PackMapRiverMaterialV4) == 40);

struct PackMapRiverReachV4 {
    float width;
    float curveLength;
    float curvePercent;
    uint32_t xTessellation;
    uint32_t yTessellation[2];
    uint32_t broadId;  // the reach's id in the broadphase, below nextBroadId
    uint32_t fvf;      // vertex format; 0 selects 777
    uint32_t flags;    // MAP_RIVER_REACH_FLAG_...
    NPackFile::TPackArray<PackMapRiverMaterialV4> materials;
    NPackFile::TPackPtr<char16_t> reserved;
};
static_assert(sizeof(PackMapRiverReachV4) == 48);

struct PackMapRiverV4 {
    uint64_t guid;  // unique per map
    NPackFile::TPackPtr<char16_t> name;
    float xTiling;  // texture repeats across the river
    NPackFile::TPackArray<float[3]> points;
    NPackFile::TPackArray<PackMapRiverReachV4> reaches;  // one per pair of points
    uint32_t flags;
};
static_assert(sizeof(PackMapRiverV4) == 36);

struct PackMapBroadphaseV4 {
    NPackFile::TPackArray<uint8_t> broadphaseData;  // docs/broadphase.md
};
static_assert(sizeof(PackMapBroadphaseV4) == 8);

struct PackMapRiversV4 {
    uint32_t flags;
    uint32_t nextBroadId;  // size of the table of reaches by broadphase id
    NPackFile::TPackArray<PackMapRiverV4> rivers;
    PackMapBroadphaseV4 broadPhase;
};
static_assert(sizeof(PackMapRiversV4) == 24);
#pragma pack(pop)

extern const NPackFile::PackTypeDef g_packMapRiverTextureMapV4Def[];
extern const NPackFile::PackTypeDef g_packMapRiverMaterialV4Def[];
extern const NPackFile::PackTypeDef g_packMapRiverReachV4Def[];
extern const NPackFile::PackTypeDef g_packMapRiverV4Def[];
extern const NPackFile::PackTypeDef g_packMapRiversV4Def[];

// The chunk's root record of each stored version, 0 to 4.
const NPackFile::PackTypeDef* MapRiverRootDef(uint32_t version);
// The map chunk table's versions of "rive": every version readable, none
// with a step of its own.
extern const PackFilterVersion g_mapRiverVersions[MAP_RIVER_VERSION_COUNT];
