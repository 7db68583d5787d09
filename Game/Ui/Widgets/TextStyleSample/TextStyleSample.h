#pragma once
// The text-style sample list: a dialog page that shows each of the UI's
// text styles with a sample line in that style, one line a style from the
// top (child code = style id). Create parameter none. Client context
// thread only.

#include "Engine/Frame/FrameCore.h"

// Between two lines.
inline constexpr float UI_TEXT_STYLE_SAMPLE_SPACING = 2.0f;

void UiTextStyleSample(const FrameMsgHdr* hdr, void* param, void* out);
