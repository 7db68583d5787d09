#pragma once
// The older layouts of the map audio ("audi"), areas ("area"), decals
// ("dcal"), cube maps ("cube") and navigation mesh ("nvms", "nmex") chunks,
// the steps that bring them to the versions their readers take, and the
// chunk table's version lists of these chunks (docs/map-chunks.md).

#include "Engine/Map/Area/AreaFormat.h"
#include "Engine/Map/CubeMap/CubeMapFormat.h"
#include "Engine/Map/Decal/DecalFormat.h"
#include "Engine/Map/Format/MapAudioFormat.h"

#include <cstdint>

namespace NPackFile {
class CRecordHeap;
}

inline constexpr uint32_t MF_AUDIO_VERSION_COUNT = MAP_AUDIO_VERSION + 1;
inline constexpr uint32_t MF_AREA_VERSION_COUNT = MAP_AREA_VERSION + 1;
inline constexpr uint32_t MF_DECAL_VERSION_COUNT = MAP_DECAL_VERSION + 1;
inline constexpr uint32_t MF_CUBE_VERSION_COUNT = CUBE_MAP_VERSION + 1;
inline constexpr uint32_t MF_NAV_MESH_FOURCC = PackFourcc('n', 'v', 'm', 's');
inline constexpr uint32_t MF_NAV_MESH_EXTERNAL_FOURCC = PackFourcc('n', 'm', 'e', 'x');
inline constexpr uint32_t MF_NAV_MESH_VERSION_COUNT = 3;

// The bytes a version 1 search code of the navigation mesh starts with.
inline constexpr uint8_t MF_NAV_MESH_MOPP_PREFIX[4] = {0x70, 0x70, 0x30, 0x6D};

#pragma pack(push, 1)
// "audi" versions 0 to 2.
struct PackMapAudioRegionV2 {
    uint32_t regionType;
    uint32_t overrideMode;
    NPackFile::TPackPtr<char16_t> filenameSource;
    NPackFile::TPackPtr<char16_t> filenameAmbient;
    NPackFile::TPackPtr<char16_t> filenameMusic;
    NPackFile::TPackArray<float[3]> points;
    float position[3];
    float orientation[3];
    float fadeBand;
    float height;
    float radius;
};
static_assert(sizeof(PackMapAudioRegionV2) == 64);

struct PackMapAudioV2 {
    NPackFile::TPackPtr<char16_t> globalAmbientScriptFilename;
    NPackFile::TPackPtr<char16_t> globalMusicScriptFilename;
    NPackFile::TPackPtr<char16_t> globalAmbientUnderwaterScriptFilename;
    NPackFile::TPackPtr<char16_t> globalMusicUnderwaterScriptFilename;
    NPackFile::TPackArray<PackMapAudioRegionV2> audioRegions;
};
static_assert(sizeof(PackMapAudioV2) == 24);

// "audi" version 3 (and, with a guid in every region, versions 4 to 7).
struct PackMapAudioRegionV3 {
    uint32_t regionType;
    uint32_t overrideMode;
    NPackFile::TPackPtr<char16_t> filenameSourceDay;
    NPackFile::TPackPtr<char16_t> filenameAmbientDay;
    NPackFile::TPackPtr<char16_t> filenameMusicDay;
    NPackFile::TPackPtr<char16_t> filenameSourceNight;
    NPackFile::TPackPtr<char16_t> filenameAmbientNight;
    NPackFile::TPackPtr<char16_t> filenameMusicNight;
    NPackFile::TPackArray<float[3]> points;
    float position[3];
    float orientation[3];
    float fadeBand;
    float height;
    float radius;
};
static_assert(sizeof(PackMapAudioRegionV3) == 76);

struct PackMapAudioRegionV4 {
    PackMapAudioRegionV3 region;
    uint64_t guid;
};
static_assert(sizeof(PackMapAudioRegionV4) == 84);

template <class TRegion>
struct TPackMapAudioV3 {
    NPackFile::TPackPtr<char16_t> filenameAmbientDaySurface;
    NPackFile::TPackPtr<char16_t> filenameMusicDaySurface;
    NPackFile::TPackPtr<char16_t> filenameAmbientDayUnderwater;
    NPackFile::TPackPtr<char16_t> filenameMusicDayUnderwater;
    NPackFile::TPackPtr<char16_t> filenameAmbientNightSurface;
    NPackFile::TPackPtr<char16_t> filenameMusicNightSurface;
    NPackFile::TPackPtr<char16_t> filenameAmbientNightUnderwater;
    NPackFile::TPackPtr<char16_t> filenameMusicNightUnderwater;
    NPackFile::TPackArray<TRegion> audioRegions;
};
using PackMapAudioV3 = TPackMapAudioV3<PackMapAudioRegionV3>;
using PackMapAudioV4 = TPackMapAudioV3<PackMapAudioRegionV4>;
static_assert(sizeof(PackMapAudioV3) == 40 && sizeof(PackMapAudioV4) == 40);

// "area" version 0: areas without flags. Versions 1 to 3 hold version 4's
// areas without their editor data.
struct PackMapAreaV0 {
    uint64_t token;
    uint8_t type;
    int8_t floor;
    PackMapAreaPolygonV4 polygon;
    PackMapAreaVolumeV4 volume;
};
static_assert(sizeof(PackMapAreaV0) == 78);

struct PackMapAreasV1 {
    NPackFile::TPackArray<PackMapAreaV4> areas;
};
static_assert(sizeof(PackMapAreasV1) == 8);

// "dcal" versions 1 to 8: vertices are positions only. Versions 1 and 2
// have one texture scale and offset, versions 3 to 6 no id.
struct PackMapDecalVertexV1 {
    float position[3];
};

struct PackMapDecalPlaceV1 {
    float position[3];
    float extents[3];
    float rotation[3];
};

struct PackMapDecalLookV1 {
    NPackFile::TPackPtr<char16_t> materialFilename;
    NPackFile::TPackArray<NPackFile::TPackPtr<char16_t>> textureFilenames;
    uint32_t flags;
    float animTranslation[2];
    float animScaleRangeX[2];
    float animScaleRangeY[2];
    float animScaleSpeed[2];
    float animRotation;
};

struct PackMapDecalDataV1 {
    NPackFile::TPackArray<uint32_t> constantTokens;
    NPackFile::TPackArray<float[4]> constantValues;
    NPackFile::TPackArray<PackMapDecalVertexV1> vertices;
    NPackFile::TPackArray<uint16_t> indices;
    NPackFile::TPackArray<uint64_t> propIds;
    uint8_t projection;
    uint64_t surfaceId;
};

struct PackMapDecalV1 {
    PackMapDecalPlaceV1 place;
    float textureScale[2];
    float textureOffset[2];
    PackMapDecalLookV1 look;
    PackMapDecalDataV1 data;
};
static_assert(sizeof(PackMapDecalV1) == 153);

struct PackMapDecalV3 {
    PackMapDecalPlaceV1 place;
    float textureScaleUV0[2];
    float textureOffsetUV0[2];
    float textureScaleUV1[2];
    float textureOffsetUV1[2];
    PackMapDecalLookV1 look;
    float surfaceBias;
    PackMapDecalDataV1 data;
};
static_assert(sizeof(PackMapDecalV3) == 173);

struct PackMapDecalV7 {
    PackMapDecalV3 decal;
    uint64_t id;
};
static_assert(sizeof(PackMapDecalV7) == 181);

template <class TDecal>
struct TPackMapDecals {
    NPackFile::TPackArray<TDecal> decals;
};

// "cube" versions 0 to 2: samples with image data of their own (version 0
// one image, versions 1 and 2 a day and a night image).
struct PackMapCubeMapSampleV0 {
    float position[3];
    uint32_t flags;
    NPackFile::TPackArray<uint8_t> dataPtr;
};
static_assert(sizeof(PackMapCubeMapSampleV0) == 24);

struct PackMapCubeMapSampleV1 {
    float position[3];
    uint32_t flags;
    NPackFile::TPackArray<uint8_t> dayPtr;
    NPackFile::TPackArray<uint8_t> nightPtr;
};
static_assert(sizeof(PackMapCubeMapSampleV1) == 32);

template <class TSample>
struct TPackMapCubeMap {
    NPackFile::TPackArray<TSample> sampleArray;
    NPackFile::TPackArray<PackMapCubeMapParamsV3> paramsArray;
};

// "nvms" versions 0 to 2 (one layout): the mesh's chunks on a grid. The
// standalone chunk layout has the same three versions.
struct PackMapNavMeshChunk {
    float boundsMin[3];
    float boundsMax[3];
    NPackFile::TPackArray<uint8_t> navMeshData;
    NPackFile::TPackArray<uint8_t> coarseGraphData;
    NPackFile::TPackArray<uint8_t> queryMediatorMoppData;
};
static_assert(sizeof(PackMapNavMeshChunk) == 48);

struct PackMapNavMesh {
    float boundsMin[3];
    float boundsMax[3];
    uint32_t chunkDims[2];
    NPackFile::TPackArray<PackMapNavMeshChunk> chunkArray;
};
static_assert(sizeof(PackMapNavMesh) == 40);
#pragma pack(pop)

// Root records of the older versions (the map pack tool writes them).
extern const NPackFile::PackTypeDef g_packMapAudioV2Def[];
extern const NPackFile::PackTypeDef g_packMapAudioV3Def[];
extern const NPackFile::PackTypeDef g_packMapAudioV4Def[];
extern const NPackFile::PackTypeDef g_packMapAreasV0Def[];
extern const NPackFile::PackTypeDef g_packMapAreasV1Def[];
extern const NPackFile::PackTypeDef g_packMapDecalsV1Def[];
extern const NPackFile::PackTypeDef g_packMapDecalsV3Def[];
extern const NPackFile::PackTypeDef g_packMapDecalsV7Def[];
extern const NPackFile::PackTypeDef g_packMapCubeMapV0Def[];
extern const NPackFile::PackTypeDef g_packMapCubeMapV1Def[];
extern const NPackFile::PackTypeDef g_packMapNavMeshDef[];
extern const NPackFile::PackTypeDef g_packMapNavMeshChunkDef[];

// The chunk table's versions of each chunk.
extern const PackFilterVersion g_mfAudioVersions[MF_AUDIO_VERSION_COUNT];
extern const PackFilterVersion g_mfAreaVersions[MF_AREA_VERSION_COUNT];
extern const PackFilterVersion g_mfDecalVersions[MF_DECAL_VERSION_COUNT];
extern const PackFilterVersion g_mfCubeVersions[MF_CUBE_VERSION_COUNT];
extern const PackFilterVersion g_mfNavMeshVersions[MF_NAV_MESH_VERSION_COUNT];
extern const PackFilterVersion g_mfNavMeshExternalVersions[MF_NAV_MESH_VERSION_COUNT];
// The row of a standalone navigation mesh chunk record ("nvms", three
// versions); no table of this client holds it.
extern const PackFilter g_mfNavMeshChunkFilter[1];

// The decal frame of version 9 for a decal turned by rotation (Euler
// radians): tangent = -(first column of the turn), bitangent = its second
// column, normal = tangent x bitangent.
void MfDecalVertexFrame(const float rotation[3], float tangent[3], float bitangent[3], float normal[3]);
