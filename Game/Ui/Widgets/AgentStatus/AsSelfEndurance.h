#pragma once
// The own endurance bar of the combat HUD: filled up to the combat
// tracker's smoothed endurance of the controlled character, with a line at
// the surface and a pulse in the empty part while endurance is low; a tool
// tip of the smoothed and the maximum endurance. It draws nothing while
// there is no controlled character with endurance. Its parent creates it
// with no create parameter; it follows the controlled character by
// itself. Client context thread only.

#include "Engine/Frame/FrameCore.h"

#include <cstdint>

void AgentStatusSelfEnduranceProc(const FrameMsgHdr* hdr, void* param, void* out);
