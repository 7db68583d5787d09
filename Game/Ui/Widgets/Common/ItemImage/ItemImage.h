#pragma once
// The image of one item the player owns: it shows the item's definition
// image (ItemDefImage.h) and keeps it in step with the item as the item
// changes, until another item is set, the item goes or the image does.
// Hovering it opens the item's comparison tool tip. Owners create it as a
// child (ItemImageFrameProc) and drive it through Ui::IItemImage
// (CtlInstanceFromFrame). Client context thread only.

#include "Engine/Controls/CtlInstance.h"

#include <cstdint>

namespace ItemClient {
class IItem;
}

enum : uint32_t {
    ITEM_IMAGE_CHILD_DEF_IMAGE = 0,
};

namespace Ui {

class IItemImage {
public:
    // Null for none.
    virtual ItemClient::IItem* GetItem() const = 0;
    // Another item than the one shown (or null) is shown from now on.
    virtual void SetItem(ItemClient::IItem* item) = 0;

protected:
    ~IItemImage() = default;
};

}  // namespace Ui

namespace Ui::ItemImage {

// The count an item image shows: the uses left of an item with uses, else
// the stack count.
uint32_t ItemImageCountOf(ItemClient::IItem& item);

}  // namespace Ui::ItemImage

void ItemImageFrameProc(const FrameMsgHdr* hdr, void* param, void* out);
