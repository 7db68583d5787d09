/*
 * Supplies the icon geometry and count-text styling, and opens item tool tips. Both openers fill
 * an ItemToolTipData on the stack, pass it to ItemToolTipOpen and return its result, or return 0
 * early when the image has nothing to describe. The definition path takes its data from the image
 * directly, while the item path goes through ItemToolTipDataInitWithText.
 */
#include "Game/Ui/Widgets/Common/ItemImage/ItemInt.h"

#include "Core/Common/Assert.h"
#include "Engine/Controls/CtlText.h"
#include "Game/Ui/Widgets/Common/ItemImage/ItemDefImage.h"
#include "Game/Ui/Widgets/Common/ItemImage/ItemImage.h"
#include "Game/Ui/Widgets/ToolTip/ItemToolTip.h"

namespace {

constexpr Vec2 ITEM_ICON_ARTWORK_SIZE = {64, 64};
constexpr FrameRect ITEM_ICON_SUB_RECT = {5, 5, 59, 59};

}  // namespace

Vec2 ItemIconArtworkSize() {
    return ITEM_ICON_ARTWORK_SIZE;
}

FrameRect ItemIconSubRect() {
    return ITEM_ICON_SUB_RECT;
}

void ItemCountTextInit(ICtlText* text) {
    ASSERTMSG(text, "text");
    if (!text)
        return;
    text->SetTextColor(ITEM_COUNT_TEXT_COLOR);
    text->SetStyle(ITEM_COUNT_TEXT_STYLE);
    text->SetTextFlags(ITEM_COUNT_TEXT_FLAGS);
}

uint32_t ItemDefImageShowToolTip(uint32_t frameId, uint32_t childCode, Ui::IItemDefImage* image, bool comparison) {
    ASSERTMSG(image, "itemImage");
    // A null image asserts, but an image without a definition is an ordinary case and quietly
    // gives 0.
    if (!image || !image->GetItemDef())
        return 0;
    Ui::ToolTip::ItemToolTipData data;
    Ui::ToolTip::ItemToolTipDataInit(&data, image->GetItemDef(), image->GetOverrideDef(), 0);
    // The init call takes no count, so the image's own count is written in after it.
    data.count = image->GetCount();
    return Ui::ToolTip::ItemToolTipOpen(frameId, childCode, data, comparison);
}

uint32_t ItemImageShowToolTip(uint32_t frameId, uint32_t childCode, Ui::IItemImage* image, bool comparison) {
    ASSERTMSG(image, "itemImage");
    ItemClient::IItem* item = image ? image->GetItem() : nullptr;
    if (!item)
        return 0;
    Ui::ToolTip::ItemToolTipData data;
    // No flags and no replacement text.
    ItemToolTipDataInitWithText(&data, item, 0, nullptr);
    return Ui::ToolTip::ItemToolTipOpen(frameId, childCode, data, comparison);
}

void ItemToolTipDataInitWithText(Ui::ToolTip::ItemToolTipData* data, ItemClient::IItem* item, uint32_t flags,
                                 const char16_t* extraText) {
    ASSERTMSG(data, "data");
    if (!data)
        return;
    Ui::ToolTip::ItemToolTipDataInitItem(data, item, flags, nullptr);
    data->extraText = extraText;
}
