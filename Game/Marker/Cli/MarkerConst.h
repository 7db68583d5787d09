#pragma once
// The visibility test that the world map, the bang manager and the
// external-device feed apply to a marker definition for the controlled
// character.

#include <cstdint>

namespace Content {
class IMapDef;
}  // namespace Content

namespace MarkerClient {
class IMarkerDef;
}  // namespace MarkerClient

// Whether a marker for crafters hides from the character's disciplines
// (bit k of the mask for discipline k): a definition without discipline
// bits never hides; with some, the marker shows to a character with at
// least one of its disciplines and hides from every other.
bool MarkerConstIsDisciplineHidden(const MarkerClient::IMarkerDef* markerDef, uint32_t disciplineMask);

// Whether the marker hides from the character: by discipline; on maps of
// type 4 without the mission's player flag 0x10 for definitions with flag
// bit 12; by the character's profession (1 .. 8); or, unless the marker
// type is 13, when the definition's linked value differs from value.
bool MarkerConstIsHidden(const MarkerClient::IMarkerDef* markerDef, uint32_t markerType, uint32_t disciplineMask,
                         uint32_t profession, uint32_t value, const Content::IMapDef* mapDef, bool playerFlag);
