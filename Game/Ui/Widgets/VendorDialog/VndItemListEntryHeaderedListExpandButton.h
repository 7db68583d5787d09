#pragma once
// The expand button of a bag group's header: a click toggles between
// expanded and collapsed and tells the header. Client context thread only.

#include "Engine/Frame/FrameCore.h"

#include <cstdint>

enum : uint32_t {
    // const uint32_t*: 1 expanded, 0 collapsed.
    VND_ITEM_LIST_EXPAND_BUTTON_MSG_SET_EXPANDED = 72,
};

// param: the new expanded state.
inline constexpr uint32_t VND_ITEM_LIST_EXPAND_BUTTON_NOTIFY_TOGGLED = 3;

// The art by state: expanded or collapsed, each plain or lit (hovered or
// pressed).
enum : uint32_t {
    VND_ITEM_LIST_EXPAND_ART_EXPANDED = 155925,
    VND_ITEM_LIST_EXPAND_ART_EXPANDED_LIT = 155926,
    VND_ITEM_LIST_EXPAND_ART_COLLAPSED = 155927,
    VND_ITEM_LIST_EXPAND_ART_COLLAPSED_LIT = 155928,
};
inline constexpr float VND_ITEM_LIST_EXPAND_BUTTON_SIZE = 32;

namespace Ui::VendorDialog {

uint32_t VndItemListExpandButtonArt(bool expanded, bool lit);

}  // namespace Ui::VendorDialog

// Ui::VendorDialog::CVndItemListEntryHeaderedListExpandButtonFrame.
void VndItemListEntryHeaderedListExpandButtonProc(const FrameMsgHdr* hdr, void* param, void* out);
