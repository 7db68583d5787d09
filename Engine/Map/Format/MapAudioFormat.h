#pragma once
// The stored records of the map's audio, chunk "audi" version 8
// (docs/map-chunks.md): the four map-wide ambience names, the audio regions
// with their day and night sounds, editor annotations and the map's sound
// dependencies. The client reads only the first dependency (the voice bank
// index); the regions come from the game's content.

#include "Services/Packfile/PackFile.h"
#include "Services/Packfile/PackPtr.h"

#include <cstddef>
#include <cstdint>

inline constexpr uint32_t MAP_AUDIO_FOURCC = PackFourcc('a', 'u', 'd', 'i');
inline constexpr uint32_t MAP_AUDIO_VERSION = 8;

#pragma pack(push, 1)
struct PackMapAudioRegion {
    uint32_t regionType;  // 0 point source .. 6 sphere override
    uint32_t overrideMode;
    NPackFile::TPackPtr<char16_t> filenameSourceDay;
    NPackFile::TPackPtr<char16_t> filenameAmbientDay;
    NPackFile::TPackPtr<char16_t> filenameSourceNight;
    NPackFile::TPackPtr<char16_t> filenameAmbientNight;
    NPackFile::TPackPtr<char16_t> filenameInterior;
    float exteriorVolume;
    uint32_t priority;
    NPackFile::TPackArray<float[3]> points;
    float position[3];
    float orientation[3];
    float fadeBand;
    float height;
    float radius;
    uint64_t guid;
    uint32_t flags;  // bit 0 disabled, bit 1 audible under water
};
static_assert(sizeof(PackMapAudioRegion) == 92);
static_assert(offsetof(PackMapAudioRegion, points) == 36 &&
              offsetof(PackMapAudioRegion, guid) == 80);

struct PackMapAudioRegionTool {
    NPackFile::TPackPtr<char16_t> annotation;
};
static_assert(sizeof(PackMapAudioRegionTool) == 4);

struct PackMapAudioDep {
    NPackFile::TPackPtr<char16_t> dependency;
    uint32_t flags;
};
static_assert(sizeof(PackMapAudioDep) == 8);

struct PackMapAudio {
    NPackFile::TPackPtr<char16_t> filenameAmbientDaySurface;
    NPackFile::TPackPtr<char16_t> filenameAmbientDayUnderwater;
    NPackFile::TPackPtr<char16_t> filenameAmbientNightSurface;
    NPackFile::TPackPtr<char16_t> filenameAmbientNightUnderwater;
    NPackFile::TPackArray<PackMapAudioRegion> audioRegions;
    NPackFile::TPackArray<PackMapAudioRegionTool> audioRegionTools;  // tool data
    NPackFile::TPackArray<PackMapAudioDep> audioDepArray;  // the first: the voice bank index
};
static_assert(sizeof(PackMapAudio) == 40);
static_assert(offsetof(PackMapAudio, audioRegions) == 16 &&
              offsetof(PackMapAudio, audioDepArray) == 32);
#pragma pack(pop)

extern const NPackFile::PackTypeDef g_packMapAudioRegionDef[];
extern const NPackFile::PackTypeDef g_packMapAudioRegionToolDef[];
extern const NPackFile::PackTypeDef g_packMapAudioDepDef[];
extern const NPackFile::PackTypeDef g_packMapAudioDef[];
