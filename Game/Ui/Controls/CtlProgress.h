#pragma once
// The progress bar: a dark track filled from the left to its ratio
// (0..1). Create it with FrameCreate(parent, style, code, CtlProgressProc,
// nullptr) and set the ratio with CtlProgressSetRatio. Client context
// thread only.

#include "Engine/Frame/FrameCore.h"

#include <cstdint>

enum : uint32_t {
    CTL_PROGRESS_MSG_SET_RATIO = 72,  // param const float*
};

// Track and fill colours (ARGB) and the bar's natural height.
enum : uint32_t {
    CTL_PROGRESS_COLOR_TRACK = 0xFF303030,
    CTL_PROGRESS_COLOR_FILL = 0xFFE0B040,
};
inline constexpr float CTL_PROGRESS_HEIGHT = 10;

void CtlProgressProc(const FrameMsgHdr* hdr, void* param, void* out);
// Clamped to 0..1; NaN is 0.
void CtlProgressSetRatio(uint32_t frameId, float ratio);
