#pragma once
// What the name widgets share: their child style and the top-down stacking
// of their children (frame positions grow upwards).

#include "Engine/Frame/FrameCore.h"

#include <cstdint>

inline constexpr uint32_t NAME_CREATOR_CONTROL_STYLE = 0x30;
// The line height of the default text style.
float NameCreatorLineHeight();
// Places a shown child at the top of the room left (top counts down from
// the frame's height), at its natural height and at most maxWidth wide;
// answers the new top below it. A missing or hidden child takes no room.
float NameCreatorPlaceBelow(uint32_t childId, float top, float maxWidth);
// The natural size of a shown child within maxWidth; 0 for none.
Vec2 NameCreatorChildSize(uint32_t childId, float maxWidth);
