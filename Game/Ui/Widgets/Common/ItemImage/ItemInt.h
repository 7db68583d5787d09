#pragma once
// What every item image shares: the icon's artwork size and the part of the
// artwork that fills an image's rectangle, the look of count texts, and the
// openers of the item tool tip for an image of an item definition or of an
// item. Client context thread only.

#include "Core/Basics/Math.h"
#include "Engine/Frame/FrameCore.h"

#include <cstdint>

class ICtlText;

namespace ItemClient {
class IItem;
}

namespace Ui {
class IItemDefImage;
class IItemImage;
}  // namespace Ui

namespace Ui::ToolTip {
struct ItemToolTipData;
}

// The count text's look.
inline constexpr uint32_t ITEM_COUNT_TEXT_COLOR = 0xFFFAEBA5;
inline constexpr int32_t ITEM_COUNT_TEXT_STYLE = 3;
inline constexpr uint32_t ITEM_COUNT_TEXT_FLAGS = 16;
// "%num1%": a count as parameter 1.
inline constexpr uint32_t ITEM_COUNT_TEXT = 49780;

// The tool tip's child code under an image.
inline constexpr uint32_t ITEM_IMAGE_CHILD_TOOL_TIP = 1;

// 64 x 64.
Vec2 ItemIconArtworkSize();
// (5, 5) - (59, 59): an overlay is drawn around it.
FrameRect ItemIconSubRect();

// Asserts "text" without a control.
void ItemCountTextInit(ICtlText* text);

// Opens the tool tip of the image's definition under the frame as the
// child of the code: the comparison tool tip without a dialog frame, else
// the item tool tip in a tool-tip dialog. Nothing opens without a
// definition (or while the tool tip is not registered); the answer is the
// opened frame, 0 for none. Asserts "itemImage" without an image.
uint32_t ItemDefImageShowToolTip(uint32_t frameId, uint32_t childCode, Ui::IItemDefImage* image, bool comparison);
// The same for the image's item (count 1); nothing opens without one.
uint32_t ItemImageShowToolTip(uint32_t frameId, uint32_t childCode, Ui::IItemImage* image, bool comparison);

// Count 1, the flags and the item, nothing to compare with, and the text
// (null for none) in place of the description.
void ItemToolTipDataInitWithText(Ui::ToolTip::ItemToolTipData* data, ItemClient::IItem* item, uint32_t flags,
                                 const char16_t* extraText);
