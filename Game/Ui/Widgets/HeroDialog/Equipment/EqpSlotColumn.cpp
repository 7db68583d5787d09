#include "Game/Ui/Widgets/HeroDialog/Equipment/EqpSlotColumn.h"

uint32_t EqpSlotColumnCreate(uint32_t parent, uint32_t style, uint32_t childCode) {
    return FrameCreate(parent, style, childCode, EqpSlotColumnFrameProc, nullptr);
}
void EqpSlotColumnSetLayout(uint32_t, CharClient::CInventory*, const EqpSlotColumnEntry*, uint32_t) {}
uint32_t EqpSlotColumnColumns(float, float) { return 0; }
Vec2 EqpSlotColumnNativeSize(float, float, uint32_t) { return {}; }
void EqpSlotColumnFrameProc(const FrameMsgHdr* hdr, void* param, void* out) { FrameDefProc(hdr, param, out); }
