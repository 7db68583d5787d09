#pragma once
// Regions made from the exchange record and described back into it.

#include "Engine/Map/Audio/MapAudioRegion.h"
#include "Engine/Map/Format/MapAudioFormat.h"
#include "Engine/Map/MapModuleApi.h"

namespace NMapAudio {

// The region of the record's type with its names, override values and
// geometry; null (after an assertion) for an unknown type.
CMapAudioRegion* MapAudioCreateRegion(IMapAudioWeights* owner, const CMapAudioRegionDesc& desc, uint64_t id);
// The record of the region; false (after an assertion) for an unknown type.
bool MapAudioDescribeRegion(const CMapAudioRegion& region, CMapAudioRegionDesc* desc);

// A stored region ("audi") as an exchange record, with the names and points
// it points to and the region's id (its guid). Names are cut to 259 units;
// an array without data holds no points.
struct MapAudioStoredRegion {
    CMapAudioRegionDesc desc;
    uint64_t id;
    char16_t names[5][MAP_AUDIO_NAME_CHARS];
    TFArray<Vec3> points;
};
void MapAudioReadStoredRegion(const PackMapAudioRegion& record, MapAudioStoredRegion* out);

}  // namespace NMapAudio
