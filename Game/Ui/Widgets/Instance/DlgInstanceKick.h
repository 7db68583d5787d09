#pragma once
// The instance's kick and exit dialog (dialog 20). While the server wants
// the player out of the instance (exit required) it offers travel to a
// waypoint and the return to the last public map; while a removal is only
// pending it names the map the player will be sent to, with an OK that
// leaves at once and a "not now". It follows the instance client's state
// and closes when neither applies; it fades out while the world map is
// open. The dialog manager opens it. Client context thread only.

#include "Engine/Frame/FrameCore.h"

#include <cstdint>

namespace Ui::DialogInstanceKick {

enum : uint32_t {
    INSTANCE_KICK_CHILD_NOT_NOW = 0,
    INSTANCE_KICK_CHILD_LEAVE = 1,
    INSTANCE_KICK_CHILD_TRAVEL = 2,
    INSTANCE_KICK_CHILD_TEXT = 3,
    // Exit required: the travel and return buttons (13: the map) and the text.
    INSTANCE_KICK_TEXT_TRAVEL = 48829,
    INSTANCE_KICK_TEXT_RETURN = 47788,
    INSTANCE_KICK_TEXT_EXIT_REQUIRED = 48819,
    // Kick pending: OK, not now, and the text (13: the map).
    INSTANCE_KICK_TEXT_OK = 47921,
    INSTANCE_KICK_TEXT_NOT_NOW = 47251,
    INSTANCE_KICK_TEXT_PENDING = 18132,
};

inline constexpr float INSTANCE_KICK_GAP = 5;
inline constexpr float INSTANCE_KICK_FADE_SECONDS = 0.5f;
inline constexpr int32_t INSTANCE_KICK_TEXT_STYLE = 4;
// The value of the world-map broadcast that opens the map for travel.
inline constexpr uintptr_t INSTANCE_KICK_WORLD_MAP_TRAVEL = 1;
// Map flag 0: a dungeon, whose waypoints the world map offers.
inline constexpr uint32_t INSTANCE_KICK_MAP_FLAG_DUNGEON = 1;

}  // namespace Ui::DialogInstanceKick

void InstanceKickDialogProc(const FrameMsgHdr* hdr, void* param, void* out);
