#pragma once
// The game's scroll bar and scroll view. CtlScrollBarProc draws the
// toolkit's scroll bar (Engine/Controls/CtlScroll.h) with arrow, track and
// thumb art, animates each part's hover and press and fades the bar in
// while it is in use; it answers the bar's part geometry itself.
// CtlScrollViewProc is the toolkit's scroll view (Engine/Controls/CtlView.h)
// whose bars are the game's. Client context thread only.

#include "Engine/Frame/FrameCore.h"

#include <cstdint>

void CtlScrollBarProc(const FrameMsgHdr* hdr, void* param, void* out);
void CtlScrollViewProc(const FrameMsgHdr* hdr, void* param, void* out);
