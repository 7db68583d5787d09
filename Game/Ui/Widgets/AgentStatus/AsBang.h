#pragma once
// One bang: the marker symbol floating over an agent that carries a map
// marker (a quest giver, a vendor). The frame draws its marker's bang
// picture, faded by distance, and fades in while the controlled character
// is within the marker's range. The bang manager makes one per agent and
// places it each frame. Client context thread only.

#include "Engine/Frame/FrameCore.h"

#include <cstdint>

namespace MarkerClient {
class IMarker;
}

enum : uint32_t {
    BANG_MSG_GET_MARKER = 72,  // out MarkerClient::IMarker**
    BANG_MSG_SET_MARKER = 73,  // MarkerClient::IMarker* (null clears)
};
// The bang picture and a bang frame's natural size, in pixels.
inline constexpr float BANG_PICTURE_SIZE = 128.0f;
// The fade-in spring's smooth time, in seconds.
inline constexpr float BANG_OPACITY_SMOOTH_SECONDS = 0.5f;
// The marker kind with the long fade range.
inline constexpr uint32_t BANG_LONG_FADE_MARKER_KIND = 13;

// The distance fade of a bang drawn in world mode: 0.5 at the near
// distance, 0.05 at the far one, clamped to 0..1 outside; both from the
// squared distance between the controlled character and the marker.
float AgentStatusBangDistanceFade(uint32_t markerKind, float distanceSquared);
// The bang's colour (ARGB): white at the opacity, or, when the marker's
// definition has the coloured-bang flag, the marker's colour at it.
uint32_t AgentStatusBangColor(uint32_t defFlags, uint32_t markerColor, float opacity);

void AgentStatusBangProc(const FrameMsgHdr* hdr, void* param, void* out);
