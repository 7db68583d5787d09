#pragma once
// The watermark class: a frame class that the persistent scene adds on top
// of its frame (FrameAddClass). For an account the game connection marks
// (account feature 12, or both 7 and 8) it writes the account's identity
// text tiled over the whole frame in colours that are almost invisible; for
// any other account it draws nothing. It passes every message on. Client
// context thread only.

#include "Engine/Frame/FrameCore.h"

#include <cstdint>
#include <vector>

// The identity text's style, layout flags and glyph layer, and its length.
enum : uint32_t {
    UI_WATERMARK_STYLE = 9,
    UI_WATERMARK_TEXT_FLAGS = 16,
    UI_WATERMARK_LAYER = 9,
    UI_WATERMARK_TEXT_CHARS = 64,
};
// Every third copy from the first is dark, the others light.
enum : uint32_t {
    UI_WATERMARK_COLOR_DARK = 0x0C000000,
    UI_WATERMARK_COLOR_LIGHT = 0x07FFFFFF,
};
// The keys whose presses redraw the watermark: one key, and the keys that
// the key map gives the three game controls.
inline constexpr uint32_t UI_WATERMARK_KEY = 16;
inline constexpr uint32_t UI_WATERMARK_CONTROLS[3] = {167, 168, 169};

void UiWatermark(const FrameMsgHdr* hdr, void* param, void* out);

// Whether the account's features mark it.
bool UiWatermarkIsShown();

// One copy of the text: its box and colour.
struct UiWatermarkCopy {
    FrameRect rect;
    uint32_t color;
};
// The copies of a text of textSize over rect: rows 1.5 heights apart from
// the rectangle's top down while a row's bottom is above the rectangle's
// bottom, every other row starting 0.75 widths left of the rectangle's left
// edge, copies 1.5 widths apart while their left edge is left of its right
// edge. None for a text or a rectangle of no size.
std::vector<UiWatermarkCopy> UiWatermarkLayout(const FrameRect& rect, Vec2 textSize);

// The keys the key map gives the three controls, as last read (0: none).
void UiWatermarkGetKeys(uint32_t keys[3]);
