#pragma once
// The stored records of the map's cube-map samples, chunk "cube" version 3:
// each sample's position, its four cube image files and its environment id,
// and tool records the client does not read.

#include "Services/Packfile/PackFile.h"
#include "Services/Packfile/PackPtr.h"

#include <cstdint>

inline constexpr uint32_t CUBE_MAP_FOURCC = PackFourcc('c', 'u', 'b', 'e');
inline constexpr uint32_t CUBE_MAP_VERSION = 3;

#pragma pack(push, 1)
struct PackMapCubeMapSampleV3 {
    float position[3];
    NPackFile::TPackPtr<char16_t> filenameDayDefault;
    NPackFile::TPackPtr<char16_t> filenameNightDefault;
    NPackFile::TPackPtr<char16_t> filenameDayScript;
    NPackFile::TPackPtr<char16_t> filenameNightScript;
    uint64_t envID;
};
static_assert(sizeof(PackMapCubeMapSampleV3) == 36);

struct PackMapCubeMapParamsV3 {
    uint32_t modulateColor;
    float brightness;
    float contrast;
    uint32_t blurPasses;
    NPackFile::TPackPtr<char16_t> envVolume;
};
static_assert(sizeof(PackMapCubeMapParamsV3) == 20);

struct PackMapCubeMapV3 {
    NPackFile::TPackArray<PackMapCubeMapSampleV3> sampleArray;
    NPackFile::TPackArray<PackMapCubeMapParamsV3> paramsArray;
};
static_assert(sizeof(PackMapCubeMapV3) == 16);
#pragma pack(pop)

extern const NPackFile::PackTypeDef g_packMapCubeMapSampleV3Def[];
extern const NPackFile::PackTypeDef g_packMapCubeMapParamsV3Def[];
extern const NPackFile::PackTypeDef g_packMapCubeMapV3Def[];
