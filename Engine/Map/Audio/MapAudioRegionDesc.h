#pragma once
// Regions made from the exchange record and described back into it.

#include "Engine/Map/Audio/MapAudioRegion.h"
#include "Engine/Map/MapModuleApi.h"

namespace NMapAudio {

// The region of the record's type with its names, override values and
// geometry; null (after an assertion) for an unknown type.
CMapAudioRegion* MapAudioCreateRegion(IMapAudioWeights* owner, const CMapAudioRegionDesc& desc, uint64_t id);
// The record of the region; false (after an assertion) for an unknown type.
bool MapAudioDescribeRegion(const CMapAudioRegion& region, CMapAudioRegionDesc* desc);

}  // namespace NMapAudio
