#pragma once
// The compass's marker frames: a marker's icon pinned to the rim (waypoint
// icons turned outward), its agent's name above an agent's marker, its
// tool tip and its clicks (clearing a player waypoint; on the full map,
// going to a floor changer's other floor). Client context thread only.

#include "Core/Basics/Math.h"
#include "Engine/Frame/FrameCore.h"

#include <cstdint>

namespace MarkerClient {
class IMarker;
}

enum : uint32_t {
    // Marker icons of the typed markers, by marker type (0, 1, 10).
    COMPASS_ART_MARKER_TYPE_0 = 157361,
    COMPASS_ART_MARKER_TYPE_1 = 157349,
    COMPASS_ART_MARKER_TYPE_10 = 157362,
    // Markers of type 16 farther than this from the character stay off
    // the rim (squared map units).
    COMPASS_MARKER_FAR_TYPE = 16,
    // The categories of the player's waypoints 0 to 3.
    COMPASS_MARKER_CATEGORY_WAYPOINT_FIRST = 5,
    COMPASS_MARKER_CATEGORY_WAYPOINT_LAST = 8,
    // A marker of this type shows its agent's name above it, off the rim.
    COMPASS_MARKER_TYPE_LABELLED = 13,
};
inline constexpr float COMPASS_MARKER_FAR_SQUARED = 1e8f;

// How the compass makes a marker's frame.
struct CompassMarkerFrameSpec {
    uint32_t first, term;
    uint32_t mouseFlags;
};
// False when the marker gets no frame on the compass (a rim-only marker
// without the compass flag; a compass-flag marker on a map whose flags have
// bit 0).
bool CompassMarkerFrameSpecOf(const MarkerClient::IMarker& marker, CompassMarkerFrameSpec* spec);
// Whether the compass keeps the marker: not one of the full map only.
bool CompassMarkerOnCompass(const MarkerClient::IMarker& marker);
// Whether the rim shows the marker for the character at characterMap.
bool CompassMarkerDrawsOnRim(const MarkerClient::IMarker& marker, Vec2 characterMap);
// The icon of a typed marker; 0 for a type without one.
uint32_t CompassMarkerTypedIcon(uint32_t markerType);
// The floor a click on a floor changer's marker shows: the changer's other
// end when the marker's own floor is shown, else the marker's floor.
int32_t CompassFloorChangerTarget(int32_t shownFloor, int32_t markerFloor, int32_t bottomFloor, int32_t topFloor);
// The turn of a waypoint icon at offset (dx, dy) from the host's centre,
// pointing outward.
float CompassMarkerWaypointTurn(float dx, float dy);
