#pragma once
// The stored records of the map's areas, chunk "area" version 4
// (docs/map-data.md): polygons with a height and boxes with portals, each
// with a 64-bit token, a floor and flags, and editor data beside them.

#include "Services/Packfile/PackFile.h"
#include "Services/Packfile/PackPtr.h"

#include <cstdint>

inline constexpr uint32_t MAP_AREA_FOURCC = PackFourcc('a', 'r', 'e', 'a');
inline constexpr uint32_t MAP_AREA_VERSION = 4;

#pragma pack(push, 1)
struct PackMapAreaPortalV4 {
    float position[3];
    float extents[3];
    float rotation[3];
};
static_assert(sizeof(PackMapAreaPortalV4) == 36);

struct PackMapAreaPolygonV4 {
    NPackFile::TPackArray<float[3]> points;
    float height;
};
static_assert(sizeof(PackMapAreaPolygonV4) == 12);

struct PackMapAreaVolumeV4 {
    NPackFile::TPackArray<PackMapAreaPortalV4> portals;
    float position[3];
    float extents[3];
    float pointInterior[3];
    float pointExterior[3];
};
static_assert(sizeof(PackMapAreaVolumeV4) == 56);

struct PackMapAreaV4 {
    uint64_t token;
    uint8_t type;  // 0 polygon, 1 volume
    int8_t floor;
    uint32_t flags;
    PackMapAreaPolygonV4 polygon;
    PackMapAreaVolumeV4 volume;
};
static_assert(sizeof(PackMapAreaV4) == 82);

struct PackMapAreaToolV4 {
    NPackFile::TPackPtr<char16_t> annotation;
    float renderOffset;
};
static_assert(sizeof(PackMapAreaToolV4) == 8);

struct PackMapAreasV4 {
    NPackFile::TPackArray<PackMapAreaV4> areas;
    NPackFile::TPackArray<PackMapAreaToolV4> areaTools;  // empty or one per area
};
static_assert(sizeof(PackMapAreasV4) == 16);
#pragma pack(pop)

extern const NPackFile::PackTypeDef g_packMapAreaPortalV4Def[];
extern const NPackFile::PackTypeDef g_packMapAreaPolygonV4Def[];
extern const NPackFile::PackTypeDef g_packMapAreaVolumeV4Def[];
extern const NPackFile::PackTypeDef g_packMapAreaV4Def[];
extern const NPackFile::PackTypeDef g_packMapAreaToolV4Def[];
extern const NPackFile::PackTypeDef g_packMapAreasV4Def[];
