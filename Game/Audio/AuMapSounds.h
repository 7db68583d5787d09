#pragma once
// The game audio context's part in a map's sounds: when the world's map is
// created, the map definition's surface and under-water ambience and the
// content's audio definitions (content type 50) become the map audio
// module's ambience and regions.

#include "Engine/Map/MapModuleApi.h"

#include "Core/Collections/Array.h"

#include <cstdint>
#include <vector>

namespace Content {
class IAudioDef;
class IMapDef;
}  // namespace Content

// A region made from an audio definition, with its polygon's points.
struct AuMapRegion {
    CMapAudioRegionDesc desc;
    uint64_t id;  // the definition's GUID: its first word over its last four bytes
    TFArray<Vec3> points;
};

// The region of the definition; false for a shape the regions do not have
// (several points, or an override at a point).
bool AuMapRegionFromDef(const Content::IAudioDef& def, AuMapRegion* out);

// The map definition's ambience (null: none) and every region of the
// definitions given to the map's audio.
void AuMapSoundsAdd(IMapAudioContext* audio, const Content::IMapDef* map,
                    const std::vector<const Content::IAudioDef*>& defs);

// The same for the map of the id, on the thread's map and content context;
// nothing without a map audio module.
void AuStartMapSounds(uint32_t mapId);
