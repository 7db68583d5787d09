/*
 * Hands each message unchanged to FrameDefProc, adding no behaviour of its own.
 */
#include "Game/Ui/Widgets/HeroDialog/HeroPageEmpty.h"

void HeroPageEmptyProc(const FrameMsgHdr* hdr, void* param, void* out) {
    FrameDefProc(hdr, param, out);
}
