/*
 * Builds the split dialog and carries its amount back to the slot that opened it.
 * InvStackSplitOpen creates the dialog, sets the notify target on its page and then hands the page
 * the item, so a later confirm finds both. The amount lives in the edit meter child and not in the
 * class, so it is read and written through frame messages. m_item is held together with a notify
 * subscription, and a null m_item tells the destructor that there is nothing to release.
 * Confirming, cancelling and losing the item all end in Close.
 */
#include "Game/Ui/Widgets/Inventory/InvStackSplit.h"

#include "Core/Common/Assert.h"
#include "Core/Platform/Common/Log.h"
#include "Engine/Controls/CtlBtn.h"
#include "Engine/Text/Text.h"
#include "Game/Ui/Controls/CtlDialog.h"
#include "Game/Ui/Controls/CtlDialogButton.h"
#include "Game/Ui/Widgets/Common/EditMeter.h"

namespace Ui::Inventory {

// Integer division already gives 1 for stacks of 2 and 3, so the lower bound matters for a stack
// of 1, where half would be 0 and a confirm would move nothing. A stack of 7 opens with 3.
uint32_t InvStackSplitInitialValue(uint32_t stackSize) {
    return stackSize < 4 ? 1 : stackSize / 2;
}

uint32_t InvStackSplitOpen(uint32_t slotFrameId, IStackSplitNotify* notify, ItemClient::IItem* item) {
    const uint32_t dialogId = CtlDialogCreate(slotFrameId, INV_STACK_SPLIT_DIALOG_STYLE, INV_STACK_SPLIT_CHILD_CODE,
                                              INV_STACK_SPLIT_PAGE_STYLE, CStackSplit::FrameProc, nullptr);
    const uint32_t pageId = dialogId ? CtlDialogGetPage(dialogId) : 0;
    if (!pageId)
        return 0;
    FrameSetNotifyTarget(pageId, notify);
    CtlInstanceFromFrame<IStackSplit>(pageId)->SetItem(item);
    return dialogId;
}

CStackSplit::~CStackSplit() {
    if (m_item)
        m_item->RemoveNotify(this);
}

void CStackSplit::OnCreate(const void*) {
    const uint32_t self = ThisFrame();
    CtlBtnCreate(self, INV_STACK_SPLIT_CONFIRM_STYLE, INV_STACK_SPLIT_CHILD_CONFIRM, CtlDialogButtonProc,
                 TextGetCoded(INV_STACK_SPLIT_TEXT_CONFIRM));
    CtlBtnCreate(self, INV_STACK_SPLIT_CANCEL_STYLE, INV_STACK_SPLIT_CHILD_CANCEL, CtlDialogButtonProc,
                 TextGetCoded(INV_STACK_SPLIT_TEXT_CANCEL));
    IconEditMeterRecord amount{nullptr, 0, 0, INV_STACK_SPLIT_MAXIMUM};
    FrameCreate(self, FRAME_STYLE_NATIVE_TO_PARENT | FRAME_STYLE_SIZE_TO_PARENT, INV_STACK_SPLIT_CHILD_AMOUNT,
                IconEditMeterProc, &amount);
}

void CStackSplit::SetItem(ItemClient::IItem* item) {
    // The item is set once per dialog. A second call, a null item or an item that does not stack
    // leaves the page as it was, without a subscription.
    ASSERTMSG(!m_initialized, "!m_flags.TestBit(BIT_INITIALIZED)");
    ASSERTMSG(!m_item, "!m_item");
    ASSERTMSG(item, "item");
    if (m_initialized || m_item || !item)
        return;
    ASSERTMSG(item->GetItemStackable(), "item->GetStackable()");
    if (!item->GetItemStackable())
        return;
    m_initialized = true;
    m_item = item;
    item->AddNotify(this);
    const uint32_t count = item->GetQuantity();
    // The maximum goes in before the value. The field starts with a limit of 250, so the opening
    // amount for a stack of 600, which is 300, would lie outside the range if it were sent first.
    SetMaximum(count);
    const uint32_t value = InvStackSplitInitialValue(count);
    FrameSendMsg(GetChildFrame(INV_STACK_SPLIT_CHILD_AMOUNT), EDIT_METER_MSG_SET_VALUE, const_cast<uint32_t*>(&value),
                 nullptr);
}

uint32_t CStackSplit::GetValue() const {
    uint32_t value = 0;
    if (const uint32_t amount = GetChildFrame(INV_STACK_SPLIT_CHILD_AMOUNT))
        FrameSendMsg(amount, EDIT_METER_MSG_GET_VALUE, nullptr, &value);
    return value;
}

void CStackSplit::SetMaximum(uint32_t maximum) {
    FrameSendMsg(GetChildFrame(INV_STACK_SPLIT_CHILD_AMOUNT), EDIT_METER_MSG_SET_MAXIMUM, &maximum, nullptr);
}

// A confirmed 0 closes the split without a move: the inventory would take
// 0 for the whole stack, which is not what the player asked for.
void CStackSplit::Confirm() {
    // The amount is read before Close, because the field is destroyed along with the dialog.
    const uint32_t value = GetValue();
    IStackSplitNotify* target = GetNotifyTarget();
    if (value && target && m_item)
        target->OnSplitItem(m_item, value);
    else if (!value)
        LogMsg(LOG_SEVERITY_DEBUG, "Stack split of 0 items: nothing is moved.");
    Close();
}

// The page's dialog goes with it.
void CStackSplit::Close() {
    const uint32_t dialog = FrameGetParent(ThisFrame());
    FrameDestroy(dialog ? dialog : ThisFrame());
}

void CStackSplit::OnItemDestroyed(ItemClient::IItem* item) {
    ASSERTMSG(item == m_item, "item == m_item");
    if (m_item)
        m_item->RemoveNotify(this);
    // With the pointer cleared, the destructor that follows from Close does not call RemoveNotify
    // on an item that is gone.
    m_item = nullptr;
    Close();
}

// A stack that shrank cannot give more than it holds.
void CStackSplit::OnItemQuantityChanged(ItemClient::IItem* item, uint32_t) {
    // The new size is read from the item, since the second argument is the old quantity. The limit
    // also rises when the stack grows.
    if (item == m_item)
        SetMaximum(item->GetQuantity());
}

void CStackSplit::OnMsg(TCtlMsg<FRAME_MSG_CHILD_NOTIFY>, const FrameMsgHdr&, void* param, void*) {
    const auto* msg = static_cast<const FrameNotifyMsg*>(param);
    if (msg->notifyId != CTL_BTN_NOTIFY_CLICKED)
        return;
    if (msg->childCode == INV_STACK_SPLIT_CHILD_CONFIRM)
        Confirm();
    else if (msg->childCode == INV_STACK_SPLIT_CHILD_CANCEL)
        Close();
}

// The amount above a row of the two buttons.
void CStackSplit::Layout(SizingLayout* layout) const {
    // Both size handlers build their layout here, so the size the page asks for and the places its
    // children get follow the same rules. The first SizingEnd closes the button row, the second
    // the column around it.
    SizingInit(layout, ThisFrame());
    SizingBeginColumn(layout, FRAME_MARGINS_FILL_X | FRAME_MARGINS_FILL_Y, {});
    SizingAddFrame(layout, INV_STACK_SPLIT_CHILD_AMOUNT,
                   FRAME_MARGINS_PLACE_TOP | FRAME_MARGINS_PLACE_CENTER | FRAME_MARGINS_CONSUME_Y, {});
    SizingBeginRow(layout, FRAME_MARGINS_PLACE_TOP | FRAME_MARGINS_PLACE_CENTER | FRAME_MARGINS_CONSUME_Y, {});
    for (const uint32_t button : {INV_STACK_SPLIT_CHILD_CONFIRM, INV_STACK_SPLIT_CHILD_CANCEL})
        SizingAddFrame(layout, button,
                       FRAME_MARGINS_PLACE_LEFT | FRAME_MARGINS_PLACE_CENTER | FRAME_MARGINS_CONSUME_X, {});
    SizingEnd(layout);
    SizingEnd(layout);
}

void CStackSplit::OnMsg(TCtlMsg<FRAME_MSG_SIZED>, const FrameMsgHdr&, void* param, void*) {
    const auto* sized = static_cast<const FrameSizedMsg*>(param);
    SizingLayout layout;
    Layout(&layout);
    FrameRect rect = {0, 0, sized->width, sized->height};
    SizingApply(layout, &rect);
    SizingClear(&layout);
}

void CStackSplit::OnMsg(TCtlMsg<FRAME_MSG_GET_NATIVE_SIZE>, const FrameMsgHdr&, void* param, void*) {
    auto* msg = static_cast<FrameNativeSizeMsg*>(param);
    SizingLayout layout;
    Layout(&layout);
    const Vec2 size = SizingMeasure(layout, {msg->maxWidth, msg->maxHeight});
    SizingClear(&layout);
    msg->answer[0] = size.x;
    msg->answer[1] = size.y;
}

}  // namespace Ui::Inventory
