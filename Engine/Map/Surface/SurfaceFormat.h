#pragma once
// The stored records of the map's surfaces, chunk "surf" version 2
// (docs/surfaces.md): the surface attribute table, editor data beside it,
// and the lists that re-assign single terrain cells or prop shapes to
// another surface.

#include "Services/Packfile/PackFile.h"
#include "Services/Packfile/PackPtr.h"

#include <cstdint>

inline constexpr uint32_t MAP_SURFACE_FOURCC = PackFourcc('s', 'u', 'r', 'f');
inline constexpr uint32_t MAP_SURFACE_VERSION = 2;

#pragma pack(push, 1)
struct MapSurfaceAttribute {
    uint64_t Id;
    uint64_t Sound;  // the sound token of the surface
    uint32_t flags;
};
static_assert(sizeof(MapSurfaceAttribute) == 20);

// Editor data; the client does not read it.
struct MapSurfaceAttributeTool {
    NPackFile::TPackPtr<char16_t> name;
    NPackFile::TPackPtr<char16_t> category;
    uint8_t color[4];
};
static_assert(sizeof(MapSurfaceAttributeTool) == 12);

// Bit n (word n / 32, bit n % 32) set: terrain cell n of the chunk, or shape n
// of the prop, lies on the surface of that Id.
struct MapSurfaceOverride {
    uint64_t surfaceId;
    NPackFile::TPackArray<uint32_t> bitArray;
};
static_assert(sizeof(MapSurfaceOverride) == 16);

struct MapSurfaceTerrainOverride {
    int32_t chunkCoord[2];
    NPackFile::TPackArray<MapSurfaceOverride> overrideArray;
};
static_assert(sizeof(MapSurfaceTerrainOverride) == 16);

struct MapSurfacePropOverride {
    uint64_t propId;
    NPackFile::TPackArray<MapSurfaceOverride> overrideArray;
};
static_assert(sizeof(MapSurfacePropOverride) == 16);

struct MapSurfaces {
    NPackFile::TPackArray<MapSurfaceAttribute> attributeData;
    NPackFile::TPackArray<MapSurfaceAttributeTool> toolData;
    NPackFile::TPackArray<MapSurfaceTerrainOverride> terrainArray;
    NPackFile::TPackArray<MapSurfacePropOverride> propArray;
};
static_assert(sizeof(MapSurfaces) == 32);
#pragma pack(pop)

extern const NPackFile::PackTypeDef g_mapSurfaceAttributeDef[];
extern const NPackFile::PackTypeDef g_mapSurfaceAttributeToolDef[];
extern const NPackFile::PackTypeDef g_mapSurfaceOverrideDef[];
extern const NPackFile::PackTypeDef g_mapSurfaceTerrainOverrideDef[];
extern const NPackFile::PackTypeDef g_mapSurfacePropOverrideDef[];
extern const NPackFile::PackTypeDef g_mapSurfacesDef[];
