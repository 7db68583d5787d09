#pragma once
// The stored records of the map's own small chunks: "parm" (the map's
// rectangle, flags and guid) and "msn" (its interest points). Records keep
// their 32-bit layout (docs/pack-files.md, docs/map-data.md).

#include "Services/Packfile/PackFile.h"
#include "Services/Packfile/PackPtr.h"

#include <cstdint>

inline constexpr uint32_t MAP_PARAM_FOURCC = PackFourcc('p', 'a', 'r', 'm');
inline constexpr uint32_t MAP_PARAM_VERSION = 0;
inline constexpr uint32_t MAP_MISSION_FOURCC = PackFourcc('m', 's', 'n', 0);
inline constexpr uint32_t MAP_MISSION_VERSION = 2;

#pragma pack(push, 1)
struct MapParam {
    float rect[4];  // minX, minY, maxX, maxY
    uint32_t flags;
    uint8_t guid[16];
};
static_assert(sizeof(MapParam) == 36);

struct PackMapInterestPoint {
    float position[3];
    float forward[3];
    NPackFile::TPackPtr<char16_t> description;  // may be null
};
static_assert(sizeof(PackMapInterestPoint) == 28);

struct MapMission {
    NPackFile::TPackArray<PackMapInterestPoint> interestPoint;
};
static_assert(sizeof(MapMission) == 8);
#pragma pack(pop)

extern const NPackFile::PackTypeDef g_mapParamDef[];
extern const NPackFile::PackTypeDef g_packMapInterestPointDef[];
extern const NPackFile::PackTypeDef g_mapMissionDef[];
