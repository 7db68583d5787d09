#pragma once
// The art of the appearance doll grid, by archive file id: the doll frames
// (128 x 128 for a head, 512 x 128 for a full body), the selection and hover
// highlights (128 x 128), the arrow and its hovered look (128 x 128) and the
// grid's background (512 x 256). The content set writes its art under these
// ids; missing art shows the placeholder.

#include "Core/Basics/Math.h"
#include "Engine/Frame/FrameCore.h"

#include <cstdint>

enum : uint32_t {
    DOLL_ART_FRAME_HEAD = 0x7180,
    DOLL_ART_FRAME_BODY = 0x7181,
    DOLL_ART_SELECTED = 0x7182,
    DOLL_ART_HOVER = 0x7183,
    DOLL_ART_ARROW = 0x7184,
    DOLL_ART_ARROW_HOVER = 0x7185,
    DOLL_ART_GRID_BACKGROUND = 0x7186,
};
inline constexpr uint32_t DOLL_ART_SHADER_PLAIN = 1;

struct FrameContentParams;

// One quad of the art (plain shader) while the frame paints, with the
// params' texture rectangles.
void CharAppearanceDollDrawArt(uint32_t frameId, FrameContentParams& params, uint32_t art, Vec2 artSize,
                               const FrameRect& rect, uint32_t layer, uint32_t color);

// The mouse buttons dolls and arrows take: the three buttons and hover.
inline constexpr uint32_t DOLL_MOUSE_BUTTONS = 23;

// Arrow message: draw the art mirrored (the left arrow).
inline constexpr uint32_t DOLL_PICKER_MSG_SET_MIRRORED = FRAME_MSG_EX;
