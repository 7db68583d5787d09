#pragma once
// The stored record of the map's occlusion tome, chunk "octm" version 0: the
// switch of the tome's queries and three opaque byte blocks. The client only
// asks for the chunk and lets it go.

#include "Services/Packfile/PackFile.h"
#include "Services/Packfile/PackPtr.h"

#include <cstdint>

inline constexpr uint32_t OCCLUSION_TOME_FOURCC = PackFourcc('o', 'c', 't', 'm');
inline constexpr uint32_t OCCLUSION_TOME_VERSION = 0;

#pragma pack(push, 1)
struct MapOcclusionTome {
    uint32_t enableTomeQueries;
    NPackFile::TPackArray<uint8_t> tome;
    NPackFile::TPackArray<uint8_t> propIDMap;
    NPackFile::TPackArray<uint8_t> reserved;
};
static_assert(sizeof(MapOcclusionTome) == 28);
#pragma pack(pop)

extern const NPackFile::PackTypeDef g_mapOcclusionTomeDef[];
