#pragma once
// The hint context, as far as it exists: the notices that the UI gives it
// are kept for the hints that come later, and the hints triggered so far
// are remembered, so that a hint meant to show once is triggered once.
// Client context thread only.

#include <cstdint>

// The cursor is over a story marker's tracker entry (1) or left it (0).
void HintSetStoryMarkerHovered(uint32_t hovered);
// The last notice given; 0 at start.
uint32_t HintGetStoryMarkerHovered();

// Triggers the hint of the data id; the hint tray that shows it comes
// later, so only the trigger is kept.
void HintTrigger(uint32_t hintId);
// Whether the hint of the data id was triggered.
bool HintIsShown(uint32_t hintId);
// Forgets every triggered hint (tests).
void HintForgetShown();
