#include "Game/Ui/Widgets/ToolTip/TtComparison.h"

namespace Ui::ToolTip {

void ItemToolTipCollectComparableItems(const ItemComparisonInputs&, const Content::IItemDef*,
                                       TFArray<ItemClient::CItem*>*) {}
void ItemToolTipCollectComparableItemsForItem(const ItemComparisonInputs&, const ItemClient::IItem*,
                                              TFArray<ItemClient::CItem*>*) {}
bool ItemToolTipIsMultiComparison(const ItemComparisonInputs&, const Content::IItemDef*, uint32_t) {
    return false;
}
void ItemToolTipGetComparableItems(const Content::IItemDef*, TFArray<ItemClient::CItem*>*) {}
void ItemToolTipGetComparableItemsForItem(const ItemClient::IItem*, TFArray<ItemClient::CItem*>*) {}
uint32_t ItemComparisonLayoutOf(Vec2, Vec2) {
    return 0;
}

void CItemComparisonToolTipFrame::OnCreate(const ItemToolTipData*) {}
void CItemComparisonToolTipFrame::OnMsg(TCtlMsg<FRAME_MSG_DESTROY>, const FrameMsgHdr&, void*, void*) {}
void CItemComparisonToolTipFrame::OnMsg(TCtlMsg<FRAME_MSG_MOVED>, const FrameMsgHdr&, void*, void*) {}
void CItemComparisonToolTipFrame::OnMsg(TCtlMsg<FRAME_MSG_SIZED>, const FrameMsgHdr&, void*, void*) {}
void CItemComparisonToolTipFrame::OnMsg(TCtlMsg<FRAME_MSG_GET_NATIVE_SIZE>, const FrameMsgHdr&, void*, void*) {}
void CItemComparisonToolTipFrame::OnActiveWeaponSetChanged(CharClient::CCharacter*, uint32_t, uint32_t) {}
void CItemComparisonToolTipFrame::OnInventoryDestroyed(CharClient::CCharacter*) {}
void CItemComparisonToolTipFrame::OnItemDestroyed(ItemClient::IItem*) {}

}  // namespace Ui::ToolTip

void ItemComparisonToolTipProc(const FrameMsgHdr* hdr, void* param, void* out) {
    Ui::ToolTip::CItemComparisonToolTipFrame::FrameProc(hdr, param, out);
}
