#pragma once
// The stack split: the small dialog an item slot opens to ask how many
// items of a stack to move. It shows an amount field (1 for stacks below
// 4, else half the stack; at most the stack) above a confirm and a cancel
// button; confirming hands the amount to the slot that opened it, and the
// dialog closes at once when the stack goes away. A confirmed 0 hands
// nothing: the inventory would read it as the whole stack. Client context
// thread only.

#include "Engine/Controls/CtlInstance.h"
#include "Game/Ui/Services/Sizing/Sizing.h"
#include "Game/Item/Cli/ItCliItem.h"

#include <cstdint>

namespace Ui::Inventory {

// The slot that opened the split: told the amount the player confirmed.
class IStackSplitNotify {
public:
    // count: 1 up to the stack's quantity.
    virtual void OnSplitItem(ItemClient::IItem* item, uint32_t count) = 0;

protected:
    ~IStackSplitNotify() = default;
};

class IStackSplit {
public:
    using Notify = IStackSplitNotify;

    // Once: a stackable item.
    virtual void SetItem(ItemClient::IItem* item) = 0;

protected:
    ~IStackSplit() = default;
};

enum : uint32_t {
    INV_STACK_SPLIT_CHILD_CONFIRM = 0,
    INV_STACK_SPLIT_CHILD_CANCEL = 1,
    INV_STACK_SPLIT_CHILD_AMOUNT = 2,
    // The split dialog under the slot frame that opens it.
    INV_STACK_SPLIT_CHILD_CODE = 7,
    INV_STACK_SPLIT_DIALOG_STYLE = 6,
    INV_STACK_SPLIT_PAGE_STYLE = 0x30,
    INV_STACK_SPLIT_CONFIRM_STYLE = 0x230,
    INV_STACK_SPLIT_CANCEL_STYLE = 0x130,
    // The buttons' labels.
    INV_STACK_SPLIT_TEXT_CONFIRM = 47921,
    INV_STACK_SPLIT_TEXT_CANCEL = 49370,
    // The amount field's range before the item is known.
    INV_STACK_SPLIT_MAXIMUM = 250,
};

class CStackSplit final : public TFrame<CStackSplit, IStackSplit>, public ItemClient::IItemNotify {
public:
    ~CStackSplit();

    // IStackSplit
    void SetItem(ItemClient::IItem* item) override;

    // ItemClient::IItemNotify
    void OnItemDestroyed(ItemClient::IItem* item) override;
    void OnItemQuantityChanged(ItemClient::IItem* item, uint32_t oldQuantity) override;

    void OnCreate(const void* param);
    // The amount the field shows now.
    uint32_t GetValue() const;
    void OnMsg(TCtlMsg<FRAME_MSG_CHILD_NOTIFY>, const FrameMsgHdr& hdr, void* param, void* out);
    void OnMsg(TCtlMsg<FRAME_MSG_SIZED>, const FrameMsgHdr& hdr, void* param, void* out);
    void OnMsg(TCtlMsg<FRAME_MSG_GET_NATIVE_SIZE>, const FrameMsgHdr& hdr, void* param, void* out);

private:
    void Confirm();
    void Close();
    void SetMaximum(uint32_t maximum);
    void Layout(SizingLayout* layout) const;

    ItemClient::IItem* m_item = nullptr;
    bool m_initialized = false;
};

// The amount a split of a stack of the size opens with.
uint32_t InvStackSplitInitialValue(uint32_t stackSize);

// Opens the split for the item under the slot frame; the slot's notify
// target hears the confirmed amount. Answers the dialog's frame id.
uint32_t InvStackSplitOpen(uint32_t slotFrameId, IStackSplitNotify* notify, ItemClient::IItem* item);

}  // namespace Ui::Inventory
