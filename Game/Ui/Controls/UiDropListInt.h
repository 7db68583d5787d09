#pragma once
// What the drop list's box, popup and entries share: the shaders, the
// edges' colour and the art's quads.

#include "Game/Ui/Controls/UiDropList.h"

#include "Engine/Frame/FrameMsg.h"

#include <cstdint>

inline constexpr uint32_t UI_DROP_LIST_SHADER_PLAIN = 1;
inline constexpr uint32_t UI_DROP_LIST_SHADER_EDGES = 5;
inline constexpr uint32_t UI_DROP_LIST_WHITE = 0xFFFFFFFF;
inline constexpr uint32_t UI_DROP_LIST_EDGES_COLOR = 0x32FFFFFF;

inline FrameRect UiDropListPaintRect(const void* param) {
    const auto* msg = static_cast<const FramePaintMsg*>(param);
    return {msg->x0, msg->y0, msg->x1, msg->y1};
}

// One quad of the art file (shader 1 unless told) over rect in the colour.
void UiDropListDrawArt(uint32_t frameId, uint32_t fileId, Vec2 artSize, const FrameRect& rect, uint32_t layer,
                       uint32_t color);
// The edge strip along the rectangle's top and bottom on the layer.
void UiDropListDrawEdges(uint32_t frameId, const FrameRect& rect, uint32_t layer, uint32_t color);
