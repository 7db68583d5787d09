#pragma once
// The watermark class: a frame class that the persistent scene adds on top
// of its frame. The watermark's look comes with the watermark service;
// until then the class passes every message on. Client context thread
// only.

#include "Engine/Frame/FrameCore.h"

void UiWatermark(const FrameMsgHdr* hdr, void* param, void* out);
