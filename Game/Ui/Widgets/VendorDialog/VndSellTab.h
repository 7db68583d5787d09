#pragma once
// The vendor window's sell page, for the services in which the player
// hands items over: the player's items that the vendor buys, grouped by
// bag, in the vendor item list, the selected item in the item detail, and
// a sell button. Selling moves the selection to the next item worth money
// in the bags the VendorBagState preference shows, so that repeated
// presses walk through the player's items. Client context thread only.

#include "Game/Ui/Widgets/VendorDialog/VendorDialogPage.h"

#include <cstdint>

namespace CharClient {
class CInventory;
}

enum : uint32_t {
    VND_SELL_TAB_CHILD_LIST = 0,
    VND_SELL_TAB_CHILD_DETAIL = 1,
    VND_SELL_TAB_CHILD_BUTTON = 2,
    VND_SELL_TAB_TEXT_SELL = 49397,
    // The selection is an inventory slot below this.
    VND_SELL_TAB_SLOTS = 160,
    VND_SELL_TAB_SLOTS_PER_BAG = 20,
};

// The slot after `slot` to select once its item is sold: the next slot
// holding an item worth money in a shown bag (bit b of bagState shows bag
// b), else the nearest such slot before it; -1 when there is none.
int32_t VndSellNextSelection(const CharClient::CInventory& inventory, uint32_t bagState, uint32_t slot);

namespace Ui::VendorDialog {

class CVndSellTabFrame final : public TVendorPage<CVndSellTabFrame> {
public:
    static constexpr VendorPageLook LOOK = {
        VND_SELL_TAB_CHILD_LIST, VND_SELL_TAB_CHILD_DETAIL, VND_SELL_TAB_CHILD_BUTTON, 0, 1, 2, 560, 0,
        FRAME_MARGINS_FILL_Y | FRAME_MARGINS_PLACE_CENTER, VND_SELL_TAB_TEXT_SELL, true};

    bool ButtonEnabled() const;
    void Act();
};

}  // namespace Ui::VendorDialog

void VndSellTabProc(const FrameMsgHdr* hdr, void* param, void* out);
