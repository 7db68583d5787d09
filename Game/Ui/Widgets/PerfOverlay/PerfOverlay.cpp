/*
 * Hands each message to FrameDefProc, and ignores a null header.
 */
#include "Game/Ui/Widgets/PerfOverlay/PerfOverlay.h"

void UiPerfOverlay(const FrameMsgHdr* hdr, void* param, void* out) {
    if (hdr)
        FrameDefProc(hdr, param, out);
}
