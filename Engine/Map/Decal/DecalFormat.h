#pragma once
// The stored decals of a map, chunk "dcal" version 9 (docs/map-decals.md):
// one record a decal with its box, turn, texture sets, material, animation,
// the props it lies on and its 64-bit id. The client reads neither the
// vertices nor the indices.

#include "Services/Packfile/PackFile.h"
#include "Services/Packfile/PackPtr.h"

#include <cstddef>
#include <cstdint>

inline constexpr uint32_t MAP_DECAL_FOURCC = PackFourcc('d', 'c', 'a', 'l');
inline constexpr uint32_t MAP_DECAL_VERSION = 9;

// Bits of PackMapDecal::flags that the module reads (the others are the
// tools').
enum : uint32_t {
    MAP_DECAL_FILE_FLAG_0 = 0x1,
    MAP_DECAL_FILE_FLAG_ANIMATED = 0x2,
    MAP_DECAL_FILE_FLAG_EXCLUSIVE = 0x4,
    MAP_DECAL_FILE_FLAG_NO_TERRAIN = 0x8,
    MAP_DECAL_FILE_FLAG_NO_PROPS = 0x10,
    MAP_DECAL_FILE_FLAG_ALWAYS_SHOWN = 0x20,
    MAP_DECAL_FILE_FLAG_DISABLED = 0x80,
    MAP_DECAL_FILE_FLAG_COMPUTE_FRAMES = 0x100,
    MAP_DECAL_FILE_FLAG_PASS_FLAG1 = 0x200,
    MAP_DECAL_FILE_FLAG_10 = 0x400,
};

#pragma pack(push, 1)
struct PackMapDecalVertex {
    float position[3];
    float normal[3];
    float tangent[3];
    float bitangent[3];
};
static_assert(sizeof(PackMapDecalVertex) == 48);

struct PackMapDecal {
    float position[3];
    float extents[3];   // half extents
    float rotation[3];  // Euler angles in radians
    float textureScaleUV0[2];
    float textureOffsetUV0[2];
    float textureScaleUV1[2];
    float textureOffsetUV1[2];
    NPackFile::TPackPtr<char16_t> materialFilename;
    NPackFile::TPackArray<NPackFile::TPackPtr<char16_t>> textureFilenames;
    uint32_t flags;  // MAP_DECAL_FILE_FLAG_...
    float animTranslation[2];
    float animScaleRangeX[2];
    float animScaleRangeY[2];
    float animScaleSpeed[2];
    float animRotation;
    float surfaceBias;
    NPackFile::TPackArray<uint32_t> constantTokens;
    NPackFile::TPackArray<float[4]> constantValues;  // one a token
    NPackFile::TPackArray<PackMapDecalVertex> vertices;
    NPackFile::TPackArray<uint16_t> indices;
    NPackFile::TPackArray<uint64_t> propIds;
    uint8_t projection;
    uint64_t surfaceId;
    uint64_t id;
};
static_assert(sizeof(PackMapDecal) == 181);
static_assert(offsetof(PackMapDecal, materialFilename) == 68);
static_assert(offsetof(PackMapDecal, flags) == 80);
static_assert(offsetof(PackMapDecal, constantTokens) == 124);
static_assert(offsetof(PackMapDecal, propIds) == 156);
static_assert(offsetof(PackMapDecal, projection) == 164);
static_assert(offsetof(PackMapDecal, id) == 173);

struct PackMapDecals {
    NPackFile::TPackArray<PackMapDecal> decals;
};
static_assert(sizeof(PackMapDecals) == 8);
#pragma pack(pop)

extern const NPackFile::PackTypeDef g_packMapDecalVertexDef[];
extern const NPackFile::PackTypeDef g_packMapDecalDef[];
extern const NPackFile::PackTypeDef g_packMapDecalsDef[];

// The engine decal flags of a record's file flags (bits the table does not
// name are dropped).
uint32_t MapDecalFlagsFromFile(uint32_t fileFlags);
