#pragma once
// The versions of the map's light chunk "lght" for the map's chunk table
// (docs/map-chunks.md): every version from 1 has a layout
// (MfOldLightFormat.h), versions 2 to 5, 8 to 13 and 15 a conversion step.
// A step whose old records contradict themselves (a curve type past the
// table, a volume light without exactly three images, more lights than
// 16-bit broadphase ids number) refuses them: the chunk is dropped with an
// Error line and the lights module runs without lights.

#include "Engine/Map/Light/LightFormat.h"
#include "Services/Packfile/PackFile.h"

#include <cstdint>

inline constexpr uint32_t MAP_LIGHT_VERSION_COUNT = MAP_LIGHT_VERSION + 1;

// Old curve types (0 to 16) and the curve bits they became in version 4.
inline constexpr uint32_t MF_LIGHT_CURVE_MAPPING_COUNT = 17;

// Images of a volume light before version 10 (one more, empty, after).
inline constexpr uint32_t MF_LIGHT_OLD_VOLUME_IMAGES = 3;

extern const PackFilterVersion g_mapLightVersions[MAP_LIGHT_VERSION_COUNT];
