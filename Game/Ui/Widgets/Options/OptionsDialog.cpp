/*
 * Hands messages to the default frame procedure and reports no pages.
 */
#include "Game/Ui/Widgets/Options/OptionsDialog.h"

void OptionsDialogProc(const FrameMsgHdr* hdr, void* param, void* out) {
    if (hdr)
        FrameDefProc(hdr, param, out);
}

bool OptionsDialogHasPages() {
    return false;
}
