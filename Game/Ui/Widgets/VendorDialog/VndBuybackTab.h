#pragma once
// The vendor window's buy back page: the items the player sold to this
// vendor in the vendor item list, the selected one in the item detail, and
// a button that buys it back while the player can pay its price. After a
// purchase the entry that then stands at the same index is selected, so
// repeated presses walk down the list. Client context thread only.

#include "Game/Ui/Widgets/VendorDialog/VendorDialogPage.h"

#include <cstdint>

enum : uint32_t {
    VND_BUYBACK_TAB_CHILD_LIST = 0,
    VND_BUYBACK_TAB_CHILD_DETAIL = 1,
    VND_BUYBACK_TAB_CHILD_BUTTON = 2,
    VND_BUYBACK_TAB_TEXT_BUY_BACK = 47196,
};

namespace Ui::VendorDialog {

class CVndBuybackTabFrame final : public TVendorPage<CVndBuybackTabFrame> {
public:
    static constexpr VendorPageLook LOOK = {
        VND_BUYBACK_TAB_CHILD_LIST, VND_BUYBACK_TAB_CHILD_DETAIL, VND_BUYBACK_TAB_CHILD_BUTTON, 0, 1, 2, 512, 0,
        FRAME_MARGINS_FILL_Y | FRAME_MARGINS_PLACE_CENTER, VND_BUYBACK_TAB_TEXT_BUY_BACK, false};

    bool ButtonEnabled() const;
    void Act();
};

}  // namespace Ui::VendorDialog

void VndBuybackTabProc(const FrameMsgHdr* hdr, void* param, void* out);
