#pragma once
// The performance overlay's frame procedure (create parameter none). The
// overlay's statistics come with the debug widgets; until then the frame
// shows nothing. Client context thread only.

#include "Engine/Frame/FrameCore.h"

void UiPerfOverlay(const FrameMsgHdr* hdr, void* param, void* out);
