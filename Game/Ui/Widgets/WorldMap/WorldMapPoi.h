#pragma once
// Two small frames of the world map.
//  - The point of interest (WorldMapPoiFrameProc): the frame the render
//    manager makes for each point-of-interest label of the map. It names
//    the point in a tool tip; a click with Ctrl puts a chat link to it into
//    the chat line, with Shift says the link at once, and either closes the
//    map. Its create record is the manager's RendererObjectCreateParams
//    (MmRenderManager.h), whose object must be a label of a point.
//  - The waypoint select (WorldMapWaypointSelectProc): the pop-up the world
//    map opens at a clicked point while the player leads a party: one icon
//    button per waypoint kind, side by side. A choice notifies the parent
//    (WORLD_MAP_WAYPOINT_NOTIFY_CHOSEN with a WorldMapWaypointChoice) and
//    closes the pop-up. A kind whose marker the configuration does not name
//    gets no button (an Error line). Its create record is the clicked point
//    in map coordinates (const Vec2*).
// docs/world-map.md. Client context thread only.

#include "Core/Basics/Math.h"
#include "Engine/Frame/FrameCore.h"

#include <cstdint>

// The mouse message's modifier words that act on a point of interest.
enum : uint32_t {
    WORLD_MAP_POI_MODIFIER_INSERT_LINK = 2,
    WORLD_MAP_POI_MODIFIER_SEND_LINK = 4,
};
// The point of interest's tool tip.
inline constexpr uint32_t WORLD_MAP_POI_CHILD_TOOLTIP = 0;

// The waypoint kinds: one button each, children 0 to 3, with the marker of
// its configuration entry.
enum : uint32_t {
    WORLD_MAP_WAYPOINT_KINDS = 4,
    WORLD_MAP_WAYPOINT_CONFIG_FIRST = 119,  // entries 119 to 122
    WORLD_MAP_WAYPOINT_MARKER_CONTENT_TYPE = 88,
    WORLD_MAP_WAYPOINT_BUTTON_STYLE = 48,
    WORLD_MAP_WAYPOINT_NOTIFY_CHOSEN = 3,
};
inline constexpr float WORLD_MAP_WAYPOINT_BUTTON_SIZE = 32;
inline constexpr float WORLD_MAP_WAYPOINT_BUTTON_SPACING = 10;

// The choice's record: the kind (the button's child code) and the point
// the pop-up was opened at.
struct WorldMapWaypointChoice {
    uint32_t kind;
    Vec2 point;
};

void WorldMapPoiFrameProc(const FrameMsgHdr* hdr, void* param, void* out);
void WorldMapWaypointSelectProc(const FrameMsgHdr* hdr, void* param, void* out);
