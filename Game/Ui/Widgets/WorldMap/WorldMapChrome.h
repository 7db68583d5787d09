#pragma once
// The world map frame's chrome: the close button (child 0, an icon button
// whose tool tip names the map's key) and the border (child 3: the four
// world-trimming strips along the frame's edges). Client context thread
// only.

#include "Core/Basics/Math.h"
#include "Engine/Frame/FrameCore.h"

#include <cstdint>

// The close button's art (archive file ids), all 32 x 32.
enum : uint32_t {
    WORLD_MAP_ART_CLOSE = 16934090,
    WORLD_MAP_ART_CLOSE_HOVERED = 16934091,
    WORLD_MAP_ART_CLOSE_PRESSED = 16934092,
    // The bindable control whose key the close button's tool tip names.
    WORLD_MAP_CLOSE_CONTROL = 164,
    WORLD_MAP_CLOSE_TEXT_NAME = 49510,
};
inline constexpr float WORLD_MAP_CLOSE_SIZE = 32;

// How far each border strip (bottom, left, right, top) reaches into the
// frame.
inline constexpr float WORLD_MAP_BORDER_INSETS[4] = {25, 17, 20, 10};

// Makes the close button as the frame's child of the code.
uint32_t WorldMapCloseButtonCreate(uint32_t parentId, uint32_t childCode);
void WorldMapBorderProc(const FrameMsgHdr* hdr, void* param, void* out);
