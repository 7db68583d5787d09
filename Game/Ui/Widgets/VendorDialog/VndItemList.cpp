#include "Game/Ui/Widgets/VendorDialog/VndItemList.h"

namespace Ui::VendorDialog {

bool VndItemListIsGroupCode(int32_t code) {
    return code <= VND_ITEM_LIST_GROUP_CODE_FIRST && code >= VND_ITEM_LIST_GROUP_CODE_LAST;
}

}  // namespace Ui::VendorDialog

void VndItemListProc(const FrameMsgHdr*, void*, void*) {}
