#pragma once
// The hint context, as far as it exists: the notices that the UI gives it
// are kept for the hints that come later. Client context thread only.

#include <cstdint>

// The cursor is over a story marker's tracker entry (1) or left it (0).
void HintSetStoryMarkerHovered(uint32_t hovered);
// The last notice given; 0 at start.
uint32_t HintGetStoryMarkerHovered();
