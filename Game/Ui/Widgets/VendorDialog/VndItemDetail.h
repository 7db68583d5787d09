#pragma once
// The vendor item detail: the strip under the list of every vendor page.
// It shows the selected row (a large icon, the name, the description and,
// for goods of the vendor, the requirement line) and at its top right how
// much of the tab's currency the player has and, under it, the price of
// the selection (red when the player cannot pay it in a buy-like service).
// It follows the player's coins, account balance and karma while it is
// shown. A page creates it (VndItemDetailProc, style 48, create parameter
// null) and sends it VND_ITEM_DETAIL_MSG_SHOW whenever its list's selection
// changes. Client context thread only.

#include "Engine/Frame/FrameCore.h"

#include <cstdint>

enum : uint32_t {
    // const int32_t*: the selected row's code (an inventory slot index in
    // the sell-like services, a vendor entry index in the others), or null.
    VND_ITEM_DETAIL_MSG_SHOW = 73,
};

// The detail's children.
enum : uint32_t {
    VND_ITEM_DETAIL_CHILD_ICON = 0,
    VND_ITEM_DETAIL_CHILD_NAME = 1,
    VND_ITEM_DETAIL_CHILD_DESCRIPTION = 2,
    VND_ITEM_DETAIL_CHILD_REQUIREMENTS = 3,
    VND_ITEM_DETAIL_CHILD_PRICE_LABEL = 4,
    VND_ITEM_DETAIL_CHILD_PRICE = 5,
    VND_ITEM_DETAIL_CHILD_AMOUNT_LABEL = 6,
    VND_ITEM_DETAIL_CHILD_AMOUNT = 7,
};

// The detail's height.
inline constexpr float VND_ITEM_DETAIL_HEIGHT = 75;

// Ui::VendorDialog::CVndItemDetailFrame.
void VndItemDetailProc(const FrameMsgHdr* hdr, void* param, void* out);
