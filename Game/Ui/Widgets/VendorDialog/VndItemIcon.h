#pragma once
// The vendor item icon: an item definition's icon in a border, the icon of
// every vendor row and of the item detail. Driven by user messages.
// Client context thread only.

#include "Engine/Frame/FrameCore.h"

#include <cstdint>

namespace Content {
class IItemDef;
}

enum : uint32_t {
    // const VndItemIconSet*: what it shows and its size.
    VND_ITEM_ICON_MSG_SET = 73,
    // const uint32_t*: 0 or 1, the flag bits below.
    VND_ITEM_ICON_MSG_SET_USABLE = 74,
    VND_ITEM_ICON_MSG_SET_AFFORDABLE = 75,
    VND_ITEM_ICON_MSG_SET_SELECTED = 76,
};

enum : uint32_t {
    VND_ITEM_ICON_FLAG_USABLE = 0x1,
    VND_ITEM_ICON_FLAG_AFFORDABLE = 0x2,
    VND_ITEM_ICON_FLAG_SELECTED = 0x4,
};

// The icon border's art and colour, and the icon's artwork size.
inline constexpr uint32_t VND_ITEM_ICON_ART_BORDER = 155128;
inline constexpr uint32_t VND_ITEM_ICON_BORDER_COLOR = 0xFF846F47;
inline constexpr float VND_ITEM_ICON_ART_SIZE = 64;
inline constexpr float VND_ITEM_ICON_DEFAULT_SIZE = 32;

struct VndItemIconSet {
    const Content::IItemDef* itemDef;
    float width;
    float height;
};

namespace Ui::VendorDialog {

// What an icon frame holds (CtlInstanceFromFrame).
class IVndItemIconFrame {
public:
    virtual const Content::IItemDef* GetItemDef() const = 0;
    virtual uint32_t GetFlags() const = 0;

protected:
    ~IVndItemIconFrame() = default;
};

}  // namespace Ui::VendorDialog

// Ui::VendorDialog::CVndItemIconFrame.
void VndItemIconProc(const FrameMsgHdr* hdr, void* param, void* out);
