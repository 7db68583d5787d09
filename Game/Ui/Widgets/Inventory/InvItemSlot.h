#pragma once
// One cell of an inventory grid: the item at one slot index of one location
// of an inventory (bags, account vault or overflow), its cooldown, the hover
// and drop overlay. It is the source of item drags and the target of every
// drop onto an item cell (InvDrop.h), and carries out the player's direct
// actions on the item: a double-click activates it (equip, use, transfer or
// an apply drag), a right-click opens its context menu, Shift- and
// Ctrl-click link it in the chat. A view creates one slot per index of its
// range (ItemSlotFrameProc, create parameter: the view's
// IItemSlotFrameNotify with FRAME_STYLE_NOTIFY) and drives it through
// IItemSlotFrame (CtlInstanceFromFrame). Client context thread only.

#include "Engine/Controls/CtlInstance.h"

#include <cstdint>

namespace CharClient {
class CInventory;
}

// The slot's children.
enum : uint32_t {
    ITEM_SLOT_CHILD_IMAGE = 0,
    ITEM_SLOT_CHILD_COOLDOWN = 1,
    ITEM_SLOT_CHILD_OVERLAY = 2,
    ITEM_SLOT_CHILD_CONTEXT_MENU = 3,
    ITEM_SLOT_CHILD_TOOL_TIP = 4,
    ITEM_SLOT_CHILD_DESTROY_CONFIRM = 5,
    ITEM_SLOT_CHILD_SALVAGE_CONFIRM = 6,
    ITEM_SLOT_CHILD_STACK_SPLIT = 7,
};

// The cooldown text's look.
inline constexpr uint32_t ITEM_SLOT_COOLDOWN_COLOR = 0xFFFAEBA5;
inline constexpr uint32_t ITEM_SLOT_COOLDOWN_BLINK_COLOR = 0xFFFF0000;
// A drag starts once the cursor is farther than the root of this from the
// press (squared UI units).
inline constexpr float ITEM_SLOT_DRAG_THRESHOLD = 20.0f;

namespace Ui::Inventory {

// What an item slot tells its owner (the view).
class IItemSlotFrameNotify {
public:
    // The slot's item text is decoded: its search name can be read now.
    virtual void OnItemSlotNameReady() = 0;

protected:
    ~IItemSlotFrameNotify() = default;
};

class IItemSlotFrame {
public:
    using Notify = IItemSlotFrameNotify;

    // -1 until a location is set.
    virtual int32_t GetSlotIndex() const = 0;
    // The decoded display text of the item (name and stats); null while it
    // is not decoded or there is no item.
    virtual const char16_t* GetSearchName() const = 0;
    // Shows the item of the inventory at the location's slot from now on;
    // the location is ConstItem::LOCATION_INVENTORY, _ACCOUNT or _OVERFLOW
    // (asserted). Nothing changes when all three are as they were.
    virtual void SetLocation(CharClient::CInventory* inventory, uint32_t slotIndex, uint32_t locationType) = 0;
    // ITEM_FILTER_... bits (InvInt.h) a dropped item must pass.
    virtual void SetFilters(uint32_t filters) = 0;
    // ITEM_SLOT_MODE_... (InvInt.h): what a double-click does.
    virtual void SetSlotMode(uint32_t slotMode) = 0;

protected:
    ~IItemSlotFrame() = default;
};

// The cooldown text's colour with that many whole seconds left: during the
// last minute it blinks, red on even seconds.
uint32_t InvItemSlotCooldownColor(uint32_t seconds);
// Milliseconds until the cooldown text (whole minutes above 2 minutes)
// must change, for a slot that waits on a timer rather than updating every
// frame; 0 when it updates every frame (2 minutes or less left).
uint32_t InvItemSlotCooldownWait(uint32_t remainingMs);

}  // namespace Ui::Inventory

void ItemSlotFrameProc(const FrameMsgHdr* hdr, void* param, void* out);
