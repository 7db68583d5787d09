#include "Game/Ui/Services/Watermark/Watermark.h"

void UiWatermark(const FrameMsgHdr* hdr, void* param, void* out) {
    if (hdr)
        FrameDefProc(hdr, param, out);
}
