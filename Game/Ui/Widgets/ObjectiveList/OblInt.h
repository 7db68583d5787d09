#pragma once
// What the objective list's widgets share: the objective row factory that
// every tracker entry uses (event frames, dungeon events, task regions, the
// bullet points of quest steps) and the plain text child. Client context
// thread only.

#include "Engine/Frame/FrameCore.h"

#include <cstdint>

namespace ObjectiveClient {
class IObjective;
}  // namespace ObjectiveClient

namespace Ui::ObjectiveList {

// Creates the row of the objective's kind as the parent's child of the code
// (style 0x30) and binds it (SetObjective (objective, barStyle)). A null
// objective, or a kind without a row (15, 16, out of range), creates
// nothing: an Error line, once per kind, and 0.
uint32_t CreateObjectiveRow(uint32_t parentFrame, uint32_t childCode, ObjectiveClient::IObjective* objective,
                            uint32_t barStyle);
// Forgets which kinds were reported (tests).
void OblRowForgetReports();

// The children's text styles and layout flags.
inline constexpr uint32_t OBL_CHILD_STYLE = 0x30;
inline constexpr uint32_t OBL_TEXT_FORMAT_FLAGS = 0x40;
inline constexpr int32_t OBL_TEXT_STYLE_SMALL = 3;
inline constexpr uint32_t OBL_WHITE = 0xffffffff;

// A text control child (style 0x30) that takes no mouse, in the text style
// and colour, with format flags 0x40, showing the coded text (or none);
// 0 when it cannot be made.
uint32_t OblCreateText(uint32_t parent, uint32_t childCode, int32_t textStyle, uint32_t color,
                       const char16_t* codedText = nullptr);

// The frame over an item's icon (art 155128, a nine-patch of border 2,
// tinted) over the rectangle on content layer 1; while the frame paints.
void OblDrawIconFrame(uint32_t frame, const FrameRect& rect);

}  // namespace Ui::ObjectiveList
