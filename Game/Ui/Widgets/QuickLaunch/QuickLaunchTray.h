#pragma once
// The quick-launch tray of the login and character-selection scenes. Its
// buttons come with the item widgets; until then it is an empty frame of
// no size. Client context thread only.

#include "Engine/Frame/FrameCore.h"

void UiQuickLaunchTray(const FrameMsgHdr* hdr, void* param, void* out);
