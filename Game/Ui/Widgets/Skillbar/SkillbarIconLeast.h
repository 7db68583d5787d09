#pragma once
// A stand-in for the skill icon where a widget of this folder holds one:
// an empty frame of the icon's natural size (64 x 64) that draws nothing.
// The skill icon's own procedure replaces it. Client context thread only.

#include "Engine/Frame/FrameCore.h"

inline constexpr float SKILLBAR_ICON_LEAST_SIZE = 64;

void SkillbarIconLeastProc(const FrameMsgHdr* hdr, void* param, void* out);
