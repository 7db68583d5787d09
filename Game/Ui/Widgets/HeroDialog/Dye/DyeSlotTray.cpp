#include "Game/Ui/Widgets/HeroDialog/Dye/DyeSlotTray.h"

void DyeSlotTrayProc(const FrameMsgHdr* hdr, void* param, void* out) {
    FrameDefProc(hdr, param, out);
}
