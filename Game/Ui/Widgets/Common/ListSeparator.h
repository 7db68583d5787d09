#pragma once
// The separator between two groups of a list: a thin rule across the
// row, 16 x 16 by nature. Create it as a list item (ListSeparatorProc, no
// create parameter). Client context thread only.

#include "Engine/Frame/FrameCore.h"

#include <cstdint>

inline constexpr float LIST_SEPARATOR_SIZE = 16;
// The rule: its thickness and colour (ARGB).
inline constexpr float LIST_SEPARATOR_RULE = 2;
inline constexpr uint32_t LIST_SEPARATOR_COLOR = 0xFF8C8C8C;

void ListSeparatorProc(const FrameMsgHdr* hdr, void* param, void* out);
