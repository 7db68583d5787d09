#pragma once
// The message box's layout, for the box and its tests. In UI units, y up:
// the buttons stand in a row at the bottom right (cancel rightmost, then
// the third, then accept), the icon at the top left, the text beside it
// from the top, the check box under the text.

#include "Core/Basics/Math.h"

#include <cstdint>

// The width the text is measured for; an icon adds its own.
inline constexpr float CTL_MESSAGE_BOX_WIDTH = 360;
inline constexpr float CTL_MESSAGE_BOX_WIDTH_WIDE = 560;
inline constexpr float CTL_MESSAGE_BOX_ICON_EXTRA_WIDTH = 40;
inline constexpr float CTL_MESSAGE_BOX_ICON_SIZE = 56;
inline constexpr float CTL_MESSAGE_BOX_BUTTON_MIN_WIDTH = 120;
// Between the icon's column (or the left edge) and the text.
inline constexpr float CTL_MESSAGE_BOX_TEXT_LEFT = 10;
// Right of the text when there is an icon.
inline constexpr float CTL_MESSAGE_BOX_TEXT_RIGHT = 20;
inline constexpr float CTL_MESSAGE_BOX_TEXT_TOP = 10;
// Above the buttons: to the check box, or without one to the text.
inline constexpr float CTL_MESSAGE_BOX_CHECK_BOTTOM = 10;
inline constexpr float CTL_MESSAGE_BOX_TEXT_BOTTOM = 14;
// Between the check box and the text.
inline constexpr float CTL_MESSAGE_BOX_CHECK_TOP = 16;

// Places the children in a box of this size.
void CtlMessageBoxLayout(uint32_t boxId, Vec2 size);
// The natural size; no wider than the offered maximum.
Vec2 CtlMessageBoxMeasure(uint32_t boxId, uint32_t style, Vec2 max);
