#pragma once
// The gameplay scene's mouse part, until it exists: the root frame hands it
// the mouse where no other frame takes it. A right-button drag, captured
// by the root frame, turns the game camera; the wheel zooms it. Client
// context thread only.

#include <cstdint>

// The button (an index) whose press the root frame captures for a drag:
// the right button, while the game camera exists.
bool SeamGameplayMouseCaptures(uint32_t button);
// A captured move of the held buttons (a mask), in pixels.
void SeamGameplayMouseLook(uint32_t buttons, float dx, float dy);
// A wheel turn in wheel units (120 a notch).
void SeamGameplayMouseWheel(int32_t delta);
// The wheel's notches (at least one for any turn).
int32_t SeamGameplayMouseNotches(int32_t delta);
