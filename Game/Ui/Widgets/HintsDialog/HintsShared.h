#pragma once
// What the journal's frames share among themselves: their children's
// style, the mouse buttons they take, and the helpers that make and place
// their text and read-mark children. Client context thread only.

#include "Core/Basics/Math.h"

#include <cstdint>

inline constexpr uint32_t HINTS_CHILD_STYLE = 0x30;
// The left and right buttons.
inline constexpr uint32_t HINTS_MOUSE_BUTTONS = 17;
inline constexpr int32_t HINTS_TEXT_STYLE_DEFAULT = -1;
inline constexpr float HINTS_READ_MARK_SIZE = 32;

// A text child on the layer in the text style (HINTS_TEXT_STYLE_DEFAULT
// keeps the control's) that takes no mouse input; 0 when not made.
uint32_t HintsTextCreate(uint32_t parent, uint32_t childCode, int32_t layer, int32_t textStyle);
// The read mark: a picture child of the read-mark art on the layer.
uint32_t HintsReadMarkCreate(uint32_t parent, uint32_t childCode, int32_t layer);
// The natural size of the child within the maxima; 0, 0 without one.
Vec2 HintsChildSize(uint32_t parent, uint32_t childCode, Vec2 max);
// Places the child when there is one.
void HintsPlace(uint32_t parent, uint32_t childCode, Vec2 pos, Vec2 size);
