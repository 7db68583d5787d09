#pragma once
// The watermark class: a frame class that the persistent scene adds on top
// of its frame. It writes the product's name, faintly, into the frame's
// lower right corner, above every scene, and passes every message on.
// Client context thread only.

#include "Engine/Frame/FrameCore.h"

#include <cstdint>

// The watermark's text style and colour (ARGB), and its distance from the
// frame's edges.
enum : uint32_t {
    UI_WATERMARK_STYLE = 14,
    UI_WATERMARK_COLOR = 0x80B4B4B4,
};
inline constexpr float UI_WATERMARK_MARGIN = 8.0f;

void UiWatermark(const FrameMsgHdr* hdr, void* param, void* out);
