#include "Game/Ui/Widgets/VendorDialog/VndItemDetail.h"

void VndItemDetailProc(const FrameMsgHdr*, void*, void*) {}
