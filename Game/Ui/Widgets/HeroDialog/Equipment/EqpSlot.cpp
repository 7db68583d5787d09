#include "Game/Ui/Widgets/HeroDialog/Equipment/EqpSlot.h"

uint32_t EqpSlotCreate(uint32_t parent, uint32_t style, uint32_t childCode) {
    return FrameCreate(parent, style, childCode, EqpSlotFrameProc, nullptr);
}
void EqpSlotSetSlot(uint32_t, CharClient::CInventory*, uint32_t) {}
void EqpSlotSetAnchor(uint32_t, uint32_t) {}
uint32_t EqpSlotEmptyArt(uint32_t) { return 0; }
uint32_t EqpSlotLabelText(uint32_t) { return 0; }
uint32_t EqpSlotFrameArt(uint32_t, bool) { return 0; }
uint32_t EqpSlotPvpTwin(uint32_t slot) { return slot; }
bool EqpSlotIsLocked(const CharClient::CInventory&, uint32_t, uint32_t*) { return false; }
void EqpSlotFrameProc(const FrameMsgHdr* hdr, void* param, void* out) { FrameDefProc(hdr, param, out); }
