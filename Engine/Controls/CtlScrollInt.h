#pragma once
// What the scroll bar's default look draws, shared with its tests.

#include "Engine/Controls/CtlScroll.h"

#include <cstdint>
#include <vector>

// Solid colours, ARGB.
inline constexpr uint32_t CTL_SCROLL_COLOR_TRACK = 0xFF404040;
inline constexpr uint32_t CTL_SCROLL_COLOR_TRACK_PRESSED = 0xFF202020;
inline constexpr uint32_t CTL_SCROLL_COLOR_NORMAL = 0xFF808080;
inline constexpr uint32_t CTL_SCROLL_COLOR_HOVERED = 0xFFA08080;
inline constexpr uint32_t CTL_SCROLL_COLOR_PRESSED = 0xFFC06060;
// The shortest thumb, unless the track is shorter.
inline constexpr float CTL_SCROLL_MIN_THUMB = 64.0f;

// One quad of the look: its layer, colour and rectangle in bar coordinates.
struct CtlScrollPiece {
    uint32_t layer;
    uint32_t color;
    FrameRect rect;
};

// The quads for the bar's state: the track halves on layer 0, then the
// arrows that are not collapsed and a thumb that is not empty on layer 1.
// Empty when the bar died while asked.
std::vector<CtlScrollPiece> CtlScrollLookPieces(uint32_t frameId);
