#pragma once
// The stored records of the map's shores, chunk "shor" version 3: chains of
// 2D points with the drawing parameters of their foam strips.

#include "Services/Packfile/PackFile.h"
#include "Services/Packfile/PackPtr.h"

#include <cstdint>

inline constexpr uint32_t MAP_SHORE_FOURCC = PackFourcc('s', 'h', 'o', 'r');
inline constexpr uint32_t MAP_SHORE_VERSION = 3;

// Bit of MapShoreChain::flags: the chain is closed.
inline constexpr uint32_t MAP_SHORE_CHAIN_LOOPED = 1;

#pragma pack(push, 1)
struct MapShoreChain {
    float offset;          // the strip's inner edge lies at z = -offset - 1
    float opacity;         // inner-edge alpha = floor(opacity * 255)
    float animationSpeed;  // wave cycles per unit of time
    float edgeSize[2];     // length of one texture repeat, strip width
    uint32_t flags;        // MAP_SHORE_CHAIN_...
    NPackFile::TPackArray<float[2]> points;
    NPackFile::TPackPtr<char16_t> materialFilename;  // null: a plain material
    NPackFile::TPackArray<NPackFile::TPackPtr<char16_t>> textureFilenames;
    float restTime;           // fraction of a cycle the wave rests
    float fadeRanges[4][2];   // (start, end) phase windows of the fade weights
    float simplifyDistMin;
    float simplifyDistMax;
    float simplifyDot;
};
static_assert(sizeof(MapShoreChain) == 92);

struct MapShore {
    NPackFile::TPackArray<MapShoreChain> chains;
};
static_assert(sizeof(MapShore) == 8);
#pragma pack(pop)

extern const NPackFile::PackTypeDef g_mapShoreChainDef[];
extern const NPackFile::PackTypeDef g_mapShoreDef[];
