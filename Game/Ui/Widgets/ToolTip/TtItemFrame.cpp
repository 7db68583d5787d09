#include "Game/Ui/Widgets/ToolTip/TtItemFrame.h"

namespace Ui::ToolTip {

CItemToolTipFrame::~CItemToolTipFrame() = default;
void CItemToolTipFrame::OnCreate(const ItemToolTipData*) {}
void CItemToolTipFrame::OnMsg(TCtlMsg<FRAME_MSG_PAINT>, const FrameMsgHdr&, void*, void*) {}
void CItemToolTipFrame::OnMsg(TCtlMsg<FRAME_MSG_SIZED>, const FrameMsgHdr&, void*, void*) {}
void CItemToolTipFrame::OnMsg(TCtlMsg<FRAME_MSG_GET_NATIVE_SIZE>, const FrameMsgHdr&, void*, void*) {}
void CItemToolTipFrame::OnMsg(TCtlMsg<FRAME_MSG_ADVANCE>, const FrameMsgHdr&, void*, void*) {}
void CItemToolTipFrame::OnControlMsg(const FrameMsgHdr&, void*, void*) {}
void CItemToolTipFrame::OnItemStateChanged(ItemClient::IItem*) {}
void CItemToolTipFrame::OnItemQuantityChanged(ItemClient::IItem*, uint32_t) {}
void CItemToolTipFrame::OnItemUpgradeChanged(ItemClient::IItem*, uint32_t, uint32_t) {}
void CItemToolTipFrame::OnItemUsesChanged(ItemClient::IItem*, uint32_t) {}
void CItemToolTipFrame::OnItemDestroyed(ItemClient::IItem*) {}
void CItemUpgradeRow::OnCreate(const Content::IItemDef*) {}
void CItemUpgradeRow::OnMsg(TCtlMsg<FRAME_MSG_SIZED>, const FrameMsgHdr&, void*, void*) {}
void CItemUpgradeRow::OnMsg(TCtlMsg<FRAME_MSG_GET_NATIVE_SIZE>, const FrameMsgHdr&, void*, void*) {}
uint32_t ItemToolTipHandOfSlot(uint32_t) { return 0; }
uint32_t ItemToolTipItemSecondsLeft(uint32_t ms) { return ms / 1000; }
uint32_t ItemToolTipDefSeconds(uint32_t ms) { return (ms + 500) / 1000; }

void ItemToolTipFrameProc(const FrameMsgHdr* hdr, void* param, void* out) {
    CItemToolTipFrame::FrameProc(hdr, param, out);
}

void ItemUpgradeRowFrameProc(const FrameMsgHdr* hdr, void* param, void* out) {
    CItemUpgradeRow::FrameProc(hdr, param, out);
}

}  // namespace Ui::ToolTip
