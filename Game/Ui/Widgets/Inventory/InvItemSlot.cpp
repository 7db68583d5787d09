/*
 * Implements one item slot of a grid as a frame bound to an inventory, a location type and a slot
 * index. SetLocation registers the slot with the inventory and reads the item there; inventory and
 * item notifications later lead to SetItem or Refresh, which bring the picture, overlay and
 * cooldown text up to date. Mouse messages arm and start drags, activate the item or open its
 * context menu, and drag messages hand drops to the InvDrop functions. Moving, equipping and using
 * an item are sent as requests, and the slot shows another item when a notification reports the
 * change.
 */
#include "Game/Ui/Widgets/Inventory/InvItemSlot.h"

#include "Core/Basics/String.h"
#include "Core/Common/Assert.h"
#include "Engine/Controls/CtlText.h"
#include "Engine/Frame/FrameMouse.h"
#include "Engine/Frame/FrameText.h"
#include "Engine/Text/Text.h"
#include "Game/Char/Cli/ChCliCharacter.h"
#include "Game/Char/Cli/ChCliInventory.h"
#include "Game/Char/Cli/ChCliPlayer.h"
#include "Game/Char/ConstChar.h"
#include "Game/Chat/Cli/CtCliContext.h"
#include "Game/Const/ConstTime.h"
#include "Game/Content/ContentItem.h"
#include "Game/Item/Cli/ItCliItem.h"
#include "Game/Item/ConstItem.h"
#include "Game/Param/Param.h"
#include "Game/Ui/Services/ChatLink/ChatLink.h"
#include "Game/Ui/Services/Collection/ClManager.h"
#include "Game/Ui/Services/DialogManager/DialogManager.h"
#include "Game/Ui/Widgets/Common/ItemImage/ItemImage.h"
#include "Game/Ui/Widgets/Common/ItemImage/ItemInt.h"
#include "Game/Ui/Widgets/ContextMenu/CmInt.h"
#include "Game/Ui/Widgets/Inventory/InvDrop.h"
#include "Game/Ui/Widgets/Inventory/InvInt.h"
#include "Game/Ui/Widgets/Inventory/InvStackSplit.h"
#include "Game/Ui/Widgets/Mail/MailDialog.h"
#include "Game/Ui/Widgets/SimpleImage/SimpleImage.h"
#include "Game/Vendor/Cli/VendCliContext.h"

#include <algorithm>

namespace {

using ItemClient::CItem;

enum : uint32_t {
    ITEM_SLOT_MOUSE = FRAME_MOUSE_ENABLE_BUTTONS | FRAME_MOUSE_ENABLE_DROP | FRAME_MOUSE_ENABLE_HOVER,
    ITEM_SLOT_IMAGE_STYLE = 0,
    ITEM_SLOT_COOLDOWN_STYLE = FRAME_STYLE_SIZE_TO_PARENT | FRAME_STYLE_NATIVE_TO_PARENT,
    ITEM_SLOT_OVERLAY_STYLE = FRAME_STYLE_NATIVE_TO_PARENT,
    ITEM_SLOT_LAYER_IMAGE = 0,
    ITEM_SLOT_LAYER_COOLDOWN = 2,
    ITEM_SLOT_LAYER_OVERLAY = 3,
    ITEM_SLOT_BUTTON_LEFT = 0,
    ITEM_SLOT_BUTTON_RIGHT = 2,
    ITEM_SLOT_COOLDOWN_TIMER = 0,
    ITEM_SLOT_NAME_SLOT = 0,
    // Drag detector flags.
    ITEM_SLOT_DRAG_ARMED = 0x1,
    ITEM_SLOT_DRAG_DRAGGING = 0x2,
    // A move drag drops on the release, an apply drag on the next press.
    ITEM_SLOT_DROP_ON_RELEASE = 0,
    ITEM_SLOT_DROP_ON_PRESS = 1,
    // The item's sound of a move.
    ITEM_SLOT_SOUND_MOVE = 0,
    // The cannot-equip line: its text, chat channel and line kind.
    ITEM_SLOT_TEXT_CANNOT_EQUIP = 169522,
    ITEM_SLOT_CHAT_CHANNEL_SYSTEM = 4,
    ITEM_SLOT_CHAT_KIND_SYSTEM = 6,
    // Gizmos of this kind are not used by a double-click.
    ITEM_SLOT_GIZMO_KIND_NOT_USED = 2,
    // The context menu's entries (command codes) and their texts.
    ITEM_SLOT_MENU_EQUIP = 3,
    ITEM_SLOT_MENU_MAIL = 5,
    ITEM_SLOT_MENU_SELL = 8,
    ITEM_SLOT_MENU_USE = 9,
    ITEM_SLOT_TEXT_MENU_EQUIP = 297340,
    ITEM_SLOT_TEXT_MENU_MAIL = 297341,
    ITEM_SLOT_TEXT_MENU_SELL = 297342,
    ITEM_SLOT_TEXT_MENU_USE = 297343,
};

// The minute count changes every 60 seconds.
constexpr uint32_t ITEM_SLOT_SECONDS_PER_MINUTE = 60;
// Up to this many seconds the slot updates every frame.
constexpr uint32_t ITEM_SLOT_COOLDOWN_PER_FRAME = 120;

// A missing definition gives ITEM_TYPES, which no case below lists. A caller that has matched a
// real type may therefore use GetDef() without testing it again.
uint32_t InvItemSlotItemType(const ItemClient::IItem& item) {
    const Content::IItemDef* def = item.GetDef();
    return def ? def->GetItemType() : Content::ITEM_TYPES;
}

// The milliseconds until the item may be used again: its timer.
uint32_t InvItemSlotCooldownOf(const ItemClient::IItem* item) {
    return item && item->IsTimerActive() ? item->GetTimerRemaining() : 0;
}

// Whether the item may be activated now: not while it cools down.
bool InvItemSlotCanActivate(const ItemClient::IItem& item) {
    return InvItemSlotCooldownOf(&item) == 0;
}

// CanEquip refuses such an item even when an equipment slot would take it.
bool InvItemSlotIsRestricted(const ItemClient::IItem& item) {
    return item.TestFlagBit5WithoutBit0();
}

// Whether a double-click uses the item.
bool InvItemSlotIsUsable(const ItemClient::IItem& item) {
    if (!InvItemSlotCanActivate(item))
        return false;
    switch (InvItemSlotItemType(item)) {
    case Content::ITEM_TYPE_CONSUMABLE:
    case Content::ITEM_TYPE_CONTAINER:
    case Content::ITEM_TYPE_MINI_DECK:
    case Content::ITEM_TYPE_MINIPET:
    case Content::ITEM_TYPE_TRAIT_GUIDE:
        return true;
    // The definition is known to exist here, since the type was read from it. The gizmo data may
    // still be null, and then the item does not count as usable.
    case Content::ITEM_TYPE_GIZMO: {
        const Content::IItemGizmo* gizmo = item.GetDef()->GetItemGizmo();
        return gizmo && gizmo->GetType() != ITEM_SLOT_GIZMO_KIND_NOT_USED;
    }
    default:
        return false;
    }
}

// The open vendor when it buys the item.
VendorClient::IVendorInstance* InvItemSlotBuyingVendor(const ItemClient::IItem* item) {
    VendorClient::IContext* vendors = VendCliContextGet();
    VendorClient::IVendorInstance* vendor = vendors ? vendors->GetActiveVendor() : nullptr;
    // Null covers no vendor context, no open vendor and a vendor that refuses the item, so callers
    // use the result both as the test and as the vendor to sell to.
    return vendor && vendor->CanSell(item) ? vendor : nullptr;
}

// The count a transfer takes: the stack, 1 for an item that does not stack.
uint32_t InvItemSlotWholeCount(const ItemClient::IItem& item) {
    // A stack of 25 gives 25; an item that does not stack gives 1 whatever its quantity field
    // says.
    return ItemDefIsStackable(item.GetDef()) ? item.GetQuantity() : 1u;
}

// The first empty slot of the bags or of the vault.
bool InvItemSlotFirstFreeSlot(const CharClient::CInventory& inventory, uint32_t locationType, uint32_t* slot) {
    // Each location other than the bags is searched as the account vault, so the caller must rule
    // out LOCATIONS first, as Transfer does.
    if (locationType == ConstItem::LOCATION_INVENTORY)
        return inventory.FindFreeInventorySlot(slot);
    const uint32_t count = inventory.GetAccountSlotCount();
    // The vault is scanned from index 0 and the first gap wins. When it is full, *slot keeps its
    // old value and the result is false.
    for (uint32_t index = 0; index < count; ++index) {
        if (!inventory.GetAccountSlotItem(index)) {
            *slot = index;
            return true;
        }
    }
    return false;
}

}  // namespace

namespace Ui::Inventory {

// In the last minute the colour changes each second: 58 gives the blink colour, 57 the plain one.
// 60 is still plain, and 0, the last part of a second, blinks.
uint32_t InvItemSlotCooldownColor(uint32_t seconds) {
    if (seconds < ITEM_SLOT_SECONDS_PER_MINUTE && seconds % 2 == 0)
        return ITEM_SLOT_COOLDOWN_BLINK_COLOR;
    return ITEM_SLOT_COOLDOWN_COLOR;
}

// Milliseconds until the cooldown text next has to change. 0 means no timed wait: either nothing
// is left, or so little that the slot updates every frame, and the caller must tell these two
// apart.
uint32_t InvItemSlotCooldownWait(uint32_t remainingMs) {
    const uint32_t seconds = remainingMs / 1000;
    // Whole seconds are compared, so 120999 ms still counts as 120 and updates every frame, while
    // 121000 ms waits.
    if (seconds <= ITEM_SLOT_COOLDOWN_PER_FRAME)
        return 0;
    // The minute count drops once the time left falls below its minute:
    // never a wait of 0, which would fire at once and again.
    const uint32_t minuteStartMs = seconds / ITEM_SLOT_SECONDS_PER_MINUTE * ITEM_SLOT_SECONDS_PER_MINUTE * 1000;
    // With 150500 ms left, the minute starts at 120000, so the wait is 30501 ms. That leaves
    // 119999 ms, just under two minutes, where updating every frame takes over. At exactly 180000
    // ms the wait is 1.
    return remainingMs - minuteStartMs + 1;
}

// The slot is registered as a listener on m_inventory and m_item for as long as these are set.
// Change the two pointers through ListenInventory and ListenItem, or an old object goes on
// notifying a slot that no longer shows it.
class CItemSlotFrame final : public TFrame<CItemSlotFrame, IItemSlotFrame>,
                             public CharClient::IInventoryNotify,
                             public ItemClient::IItemNotify,
                             public IStackSplitNotify {
public:
    // Unregisters from both, as either may outlive the frame and would otherwise call into a
    // destroyed object.
    ~CItemSlotFrame() {
        ListenItem(nullptr);
        ListenInventory(nullptr);
    }

    // IItemSlotFrame
    int32_t GetSlotIndex() const override { return m_slotIndex; }
    // Null means that the name is not decoded yet or that the slot is empty; a name that decoded
    // to nothing gives an empty string instead.
    const char16_t* GetSearchName() const override { return m_hasSearchName ? m_searchName.Str() : nullptr; }
    void SetLocation(CharClient::CInventory* inventory, uint32_t slotIndex, uint32_t locationType) override;
    // Nothing is redrawn: the filter is handed on with DropTarget and so counts from the next drag
    // evaluation or drop.
    void SetFilters(uint32_t filters) override { m_itemFilters = filters; }
    void SetSlotMode(uint32_t slotMode) override { m_slotMode = slotMode; }

    // IStackSplitNotify: that many of the stack move here.
    void OnSplitItem(ItemClient::IItem* item, uint32_t count) override;

    // CharClient::IInventoryNotify
    void OnItemAdded(CharClient::CCharacter* owner, CItem* item, uint32_t locationType, uint32_t slotIndex,
                     uint32_t) override {
        // The notification brings the item, so it is shown directly. Moves and swaps name places
        // alone and make the slot look the item up again.
        if (IsOwner(owner) && IsHere(locationType, slotIndex))
            SetItem(item);
    }
    void OnItemMoved(CharClient::CCharacter* owner, uint32_t sourceType, uint32_t sourceSlot, uint32_t destType,
                     uint32_t destSlot) override {
        PlacesChanged(owner, sourceType, sourceSlot, destType, destSlot);
    }
    void OnItemsSwapped(CharClient::CCharacter* owner, uint32_t sourceType, uint32_t sourceSlot, uint32_t destType,
                        uint32_t destSlot) override {
        PlacesChanged(owner, sourceType, sourceSlot, destType, destSlot);
    }
    void OnItemRemoved(CharClient::CCharacter* owner, CItem* item, uint32_t locationType,
                       uint32_t slotIndex) override {
        if (!IsOwner(owner))
            return;
        // Comes before the place test because the waiting tool may lie in another slot than this
        // one.
        if (item && item->GetId() == m_pendingToolId)
            m_pendingToolId = 0;
        // Looks the place up again instead of clearing it, which relies on the inventory having
        // let go of the item before it notifies.
        if (IsHere(locationType, slotIndex))
            ShowInventoryItem();
    }
    // The index and location type stay set while the inventory becomes null, so a later
    // SetLocation with a new inventory at the same place still counts as a change.
    void OnInventoryDestroyed(CharClient::CCharacter*) override {
        ListenItem(nullptr);
        ListenInventory(nullptr);
        Refresh();
    }

    // ItemClient::IItemNotify
    void OnItemQuantityChanged(ItemClient::IItem* item, uint32_t) override { ItemChanged(item); }
    void OnItemUsesChanged(ItemClient::IItem* item, uint32_t) override { ItemChanged(item); }
    // The timer that is the item's cooldown may have started or ended.
    void OnItemStateChanged(ItemClient::IItem* item) override { ItemChanged(item); }
    // SetItem still unregisters from the item here, so the item has to be usable during this call.
    void OnItemDestroyed(ItemClient::IItem* item) override {
        ASSERTMSG(item == m_item, "item == m_item");
        SetItem(nullptr);
    }

    void OnCreate(const void*);
    void OnMsg(TCtlMsg<FRAME_MSG_PAINT>, const FrameMsgHdr&, void* param, void*);
    void OnMsg(TCtlMsg<FRAME_MSG_SIZED>, const FrameMsgHdr&, void* param, void*);
    void OnMsg(TCtlMsg<FRAME_MSG_GET_NATIVE_SIZE>, const FrameMsgHdr&, void* param, void*);
    void OnMsg(TCtlMsg<FRAME_MSG_ADVANCE>, const FrameMsgHdr&, void*, void*) { UpdateCooldown(); }
    void OnMsg(TCtlMsg<FRAME_MSG_TIMER>, const FrameMsgHdr&, void* param, void*);
    void OnMsg(TCtlMsg<FRAME_MSG_TEXT_READY>, const FrameMsgHdr&, void* param, void*);
    void OnMsg(TCtlMsg<FRAME_MSG_MOUSE_DOWN>, const FrameMsgHdr&, void* param, void*);
    void OnMsg(TCtlMsg<FRAME_MSG_MOUSE_MOVE>, const FrameMsgHdr&, void* param, void*);
    void OnMsg(TCtlMsg<FRAME_MSG_MOUSE_UP>, const FrameMsgHdr&, void*, void*);
    void OnMsg(TCtlMsg<FRAME_MSG_MOUSE_OVER>, const FrameMsgHdr&, void* param, void*);
    void OnMsg(TCtlMsg<FRAME_MSG_DRAG_OVER>, const FrameMsgHdr&, void* param, void*);
    void OnMsg(TCtlMsg<FRAME_MSG_DRAG_TARGET_MOVE>, const FrameMsgHdr&, void* param, void*);
    void OnMsg(TCtlMsg<FRAME_MSG_DRAG_TARGET>, const FrameMsgHdr&, void* param, void*);
    void OnMsg(TCtlMsg<FRAME_MSG_DRAG_SOURCE_EFFECT>, const FrameMsgHdr&, void* param, void*);
    void OnMsg(TCtlMsg<FRAME_MSG_DRAG_SOURCE>, const FrameMsgHdr&, void* param, void*);
    void OnMsg(TCtlMsg<FRAME_MSG_CHILD_NOTIFY>, const FrameMsgHdr&, void* param, void*);

private:
    // False, with an assertion, for another character's notification and for a slot without an
    // inventory; the handlers then leave the slot as it is.
    bool IsOwner(CharClient::CCharacter* owner) const {
        const bool mine = m_inventory && owner == m_inventory->GetOwnerCharacter();
        ASSERTMSG(mine, "character == m_inventory->GetOwnerCharacter()");
        return mine;
    }
    // The sign is tested before the cast, since -1 would turn into the largest unsigned index.
    bool IsHere(uint32_t locationType, uint32_t slotIndex) const {
        return locationType == m_locationType && m_slotIndex >= 0 && slotIndex == uint32_t(m_slotIndex);
    }
    // One handler serves both ends of a move or swap: the source finds its place empty or newly
    // filled, the destination finds the arrived item. If the lookup gives the item already shown,
    // SetItem returns at once.
    void PlacesChanged(CharClient::CCharacter* owner, uint32_t typeA, uint32_t slotA, uint32_t typeB, uint32_t slotB) {
        if (IsOwner(owner) && (IsHere(typeA, slotA) || IsHere(typeB, slotB)))
            ShowInventoryItem();
    }
    void ItemChanged(ItemClient::IItem* item) {
        ASSERTMSG(item == m_item, "item == m_item");
        if (item == m_item)
            Refresh();
    }
    void ShowInventoryItem() {
        const bool placed = m_inventory && m_slotIndex >= 0;
        SetItem(placed ? m_inventory->GetItemAt(m_locationType, uint32_t(m_slotIndex)) : nullptr);
    }
    // Index 0 for an unplaced slot is a mere filler: such a slot also has a null inventory and the
    // location type LOCATIONS.
    InvDropTarget DropTarget() const {
        return {m_inventory, m_locationType, m_slotIndex >= 0 ? uint32_t(m_slotIndex) : 0, m_itemFilters, m_item};
    }

    void ListenInventory(CharClient::CInventory* inventory);
    void ListenItem(CItem* item);
    void SetItem(CItem* item);
    // With the default effect the overlay asks the running drag for its effect; DRAG_TARGET_MOVE
    // passes its own fresh answer instead.
    void Refresh(uint32_t dragEffect = FRAME_DRAG_EFFECT_UNSET);
    void UpdateCooldown();
    void BeginDrag(uint32_t kind, uint32_t dropMode);
    void Activate();
    void Transfer();
    void DepositIntoCollection();
    bool CanEquip(uint32_t* failedRules) const;
    void Equip();
    void EquipBag();
    void Use();
    void UseConsumable();
    void AddSystemLine(uint32_t textId) const;
    void ShowOutcome(const InvDropOutcome& outcome);

    // The split dialog under the slot asks how many of the stack move.
    void OpenStackSplit(CItem* item) { InvStackSplitOpen(ThisFrame(), this, item); }
    // The item's tool tip (with the equipped items it compares with) as
    // child 4, instead of any shown before.
    void ShowToolTip();
    // The image child that shows the item; null before it is made.
    IItemImage* ItemImage() {
        const uint32_t image = GetChildFrame(ITEM_SLOT_CHILD_IMAGE);
        return image ? CtlInstanceFromFrame<IItemImage>(image) : nullptr;
    }
    // Ctrl: the item's link is said on the chat's target channel; Shift:
    // it goes into the chat's edit line.
    void SendChatLink() { ChatSendItemLinkFrom(ItemImage()); }
    void InsertChatLink() { ChatInsertItemLinkFrom(ItemImage()); }
    // The item's context menu at the point, and its chosen entry.
    void OpenContextMenu(Vec2 at);
    void RunMenuEntry(uint32_t entry);
    // Filled by their own features: the dialogs the item opens and the
    // confirmations it asks.
    void ConfirmSoulbind(CItem*, uint32_t) {}
    void ConfirmSalvage(CItem*, CItem*) {}
    void OpenUpgrade(CItem*, CItem*) {}
    void OpenUseDialog(CItem*) {}

    // Neither the inventory nor the item is owned by the slot; both pointers are dropped when
    // their object reports its destruction.
    CharClient::CInventory* m_inventory = nullptr;
    CItem* m_item = nullptr;
    uint32_t m_itemFilters = ITEM_FILTER_NONE;
    // -1 while the slot has no place; test the sign before casting to an unsigned index.
    int32_t m_slotIndex = -1;
    TString<char16_t> m_searchName;
    // Tells a name that decoded to an empty string from one that has not arrived.
    bool m_hasSearchName = false;
    uint32_t m_locationType = ConstItem::LOCATIONS;
    // The salvage tool waiting for the player's confirmation, by id.
    uint32_t m_pendingToolId = 0;
    uint32_t m_slotMode = ITEM_SLOT_MODE_USE;
    // Meaningful while m_dragFlags is ARMED: the point from which MOUSE_MOVE measures the
    // distance.
    Vec2 m_pressAt{};
    // Holds one state at a time, 0, ARMED or DRAGGING. The values are assigned and compared whole,
    // not combined.
    uint32_t m_dragFlags = 0;
    // The frame takes FRAME_MSG_ADVANCE from its creation until the first
    // cooldown update.
    bool m_advancing = true;
};

// Makes the picture, cooldown text and overlay children. A child that could not be created is
// skipped here, and the later code looks each one up again and tests for 0.
void CItemSlotFrame::OnCreate(const void*) {
    const uint32_t self = ThisFrame();
    FrameEnableMouse(self, ITEM_SLOT_MOUSE);
    const uint32_t image = FrameCreate(self, ITEM_SLOT_IMAGE_STYLE, ITEM_SLOT_CHILD_IMAGE, ItemImageFrameProc, nullptr);
    if (image) {
        // The picture takes no mouse input, so presses, drops and hovering over it belong to the
        // slot; the overlay is treated the same way.
        FrameEnableMouse(image, 0);
        FrameSetLayer(image, ITEM_SLOT_LAYER_IMAGE);
    }
    const uint32_t cooldown =
        FrameCreate(self, ITEM_SLOT_COOLDOWN_STYLE, ITEM_SLOT_CHILD_COOLDOWN, CtlTextFrameProc, nullptr);
    if (cooldown) {
        ItemCountTextInit(CtlInstanceFromFrame<ICtlText>(cooldown));
        FrameSetLayer(cooldown, ITEM_SLOT_LAYER_COOLDOWN);
        FrameShow(cooldown, false);
    }
    const uint32_t overlay =
        FrameCreate(self, ITEM_SLOT_OVERLAY_STYLE, ITEM_SLOT_CHILD_OVERLAY, SimpleImageFrameProc, nullptr);
    if (overlay) {
        InvIntInitSlotOverlay(CtlInstanceFromFrame<ISimpleImageFrame>(overlay));
        FrameEnableMouse(overlay, 0);
        FrameSetLayer(overlay, ITEM_SLOT_LAYER_OVERLAY);
    }
    // No item is set yet, so this first refresh hides the picture and ends the per-frame updates
    // that m_advancing starts with.
    Refresh();
}

// Binds the slot to a new place: detach from the old inventory, clear the item, store the place,
// then listen and look the item up. The place has to be stored before ShowInventoryItem, which
// reads it. Calling again with the same three values does nothing.
void CItemSlotFrame::SetLocation(CharClient::CInventory* inventory, uint32_t slotIndex, uint32_t locationType) {
    if (inventory == m_inventory && int32_t(slotIndex) == m_slotIndex && locationType == m_locationType)
        return;
    const bool valid = locationType == ConstItem::LOCATION_INVENTORY ||
                       locationType == ConstItem::LOCATION_INVENTORY_ACCOUNT ||
                       locationType == ConstItem::LOCATION_INVENTORY_OVERFLOW;
    ASSERTMSG(valid, "m_locationType == ConstItem::LOCATION_INVENTORY || m_locationType == "
                     "ConstItem::LOCATION_INVENTORY_ACCOUNT || m_locationType == "
                     "ConstItem::LOCATION_INVENTORY_OVERFLOW");
    ListenInventory(nullptr);
    // Clearing first cancels a drag out of the old place and closes its menu, and makes the coming
    // lookup run through SetItem in full even if it finds the same item.
    SetItem(nullptr);
    // LOCATION_MAX_SLOT itself is still accepted. A higher index or another location type leaves
    // the slot unplaced and without an inventory.
    if (!valid || slotIndex > ConstItem::LOCATION_MAX_SLOT) {
        m_slotIndex = -1;
        m_locationType = ConstItem::LOCATIONS;
        return;
    }
    m_slotIndex = int32_t(slotIndex);
    m_locationType = locationType;
    ListenInventory(inventory);
    ShowInventoryItem();
}

// Unregisters from the old inventory before the pointer is overwritten, under the same listener
// name it was added with. Null just detaches.
void CItemSlotFrame::ListenInventory(CharClient::CInventory* inventory) {
    static constexpr const char* ITEM_SLOT_LISTENER = "Item Slot";
    if (m_inventory)
        m_inventory->RemoveNotify(this, ITEM_SLOT_LISTENER);
    m_inventory = inventory;
    if (m_inventory)
        m_inventory->AddNotify(this, ITEM_SLOT_LISTENER);
}

void CItemSlotFrame::ListenItem(CItem* item) {
    if (m_item)
        m_item->RemoveNotify(this);
    m_item = item;
    if (m_item)
        m_item->AddNotify(this);
}

// The one place that changes the shown item while keeping the name, picture, tool tip and menu in
// step with it. Null empties the slot.
void CItemSlotFrame::SetItem(CItem* item) {
    if (item == m_item)
        return;
    // The item being dragged out of here went.
    if (FrameIsDragSource(ThisFrame()))
        FrameDragCancel();
    // A press that was armed on the old item must not start a drag of the new one.
    m_dragFlags = 0;
    // From here on m_item is the new item, which the steps below read.
    ListenItem(item);
    m_searchName.Clear();
    m_hasSearchName = false;
    // The name arrives later through TEXT_READY; until then GetSearchName answers null. An emptied
    // slot asks for none.
    if (m_item)
        FrameTextRequestDecode(ThisFrame(), m_item->GetName(), ITEM_SLOT_NAME_SLOT);
    if (IItemImage* image = ItemImage())
        image->SetItem(m_item);
    Refresh();
    // A tool tip is rebuilt at once when the mouse already rests on the slot, since no new hover
    // message need follow.
    if (FrameIsMouseOver(ThisFrame()))
        ShowToolTip();
    // The menu's entries were picked for the old item, so it closes with it.
    if (const uint32_t menu = GetChildFrame(ITEM_SLOT_CHILD_CONTEXT_MENU))
        FrameDestroy(menu);
}

// The old tool tip goes first because the new one takes the same child code.
void CItemSlotFrame::ShowToolTip() {
    if (const uint32_t toolTip = GetChildFrame(ITEM_SLOT_CHILD_TOOL_TIP))
        FrameDestroy(toolTip);
    if (IItemImage* image = ItemImage())
        ItemImageShowToolTip(ThisFrame(), ITEM_SLOT_CHILD_TOOL_TIP, image, true);
}

// Brings everything visible in line with the current item and mouse state. It changes neither the
// item nor the place, so handlers call it freely after any change of state.
void CItemSlotFrame::Refresh(uint32_t dragEffect) {
    const uint32_t self = ThisFrame();
    FrameInvalidate(self);
    if (const uint32_t overlay = GetChildFrame(ITEM_SLOT_CHILD_OVERLAY))
        InvIntSetSlotOverlay(self, m_item ? m_item->GetDef() : nullptr, CtlInstanceFromFrame<ISimpleImageFrame>(overlay),
                             dragEffect);
    if (const uint32_t image = GetChildFrame(ITEM_SLOT_CHILD_IMAGE))
        FrameShow(image, m_item != nullptr);
    UpdateCooldown();
}

// Shows the time left and picks how the next update comes: by frame messages up to 120 seconds, by
// a one-minute-step timer above that, and not at all when nothing is left. It is reached from
// Refresh, from ADVANCE and from the timer.
void CItemSlotFrame::UpdateCooldown() {
    const uint32_t self = ThisFrame();
    const uint32_t text = GetChildFrame(ITEM_SLOT_CHILD_COOLDOWN);
    const uint32_t remaining = InvItemSlotCooldownOf(m_item);
    if (text)
        FrameShow(text, remaining > 0);
    const uint32_t seconds = remaining / 1000;
    const uint32_t wait = InvItemSlotCooldownWait(remaining);
    // A wait of 0 also comes back when there is no cooldown, so the time left must be tested too,
    // or an idle slot would update every frame.
    const bool advance = remaining > 0 && wait == 0;
    // Registers or unregisters on a change alone, so repeated refreshes do not register the
    // message again.
    if (advance != m_advancing) {
        m_advancing = advance;
        if (advance)
            FrameRegisterMsg(self, FRAME_MSG_ADVANCE);
        else
            FrameUnregisterMsg(self, FRAME_MSG_ADVANCE);
    }
    // A timer may still be pending from a cooldown that ended early or from the item shown before.
    if (remaining == 0) {
        FrameKillTimer(self, ITEM_SLOT_COOLDOWN_TIMER);
        return;
    }
    // The timer takes seconds: a wait of 30501 ms becomes 30.501.
    if (wait)
        FrameSetTimer(self, ITEM_SLOT_COOLDOWN_TIMER, float(wait) / 1000.0f);
    if (ICtlText* cooldown = text ? CtlInstanceFromFrame<ICtlText>(text) : nullptr) {
        cooldown->SetCodedText(ConstTimeFormatSpan(seconds));
        cooldown->SetTextColor(InvItemSlotCooldownColor(seconds));
    }
}

void CItemSlotFrame::OnMsg(TCtlMsg<FRAME_MSG_TIMER>, const FrameMsgHdr&, void* param, void*) {
    if (static_cast<const FrameTimerMsg*>(param)->timerId == ITEM_SLOT_COOLDOWN_TIMER)
        UpdateCooldown();
}

void CItemSlotFrame::OnMsg(TCtlMsg<FRAME_MSG_PAINT>, const FrameMsgHdr&, void* param, void*) {
    const auto* paint = static_cast<const FramePaintMsg*>(param);
    InvIntDrawSlotBackground(ThisFrame(), {paint->x0, paint->y0, paint->x1, paint->y1});
}

void CItemSlotFrame::OnMsg(TCtlMsg<FRAME_MSG_SIZED>, const FrameMsgHdr&, void* param, void*) {
    const auto* sized = static_cast<const FrameSizedMsg*>(param);
    const FrameRect whole = {sized->x0, sized->y0, sized->x1, sized->y1};
    // The picture keeps its fixed size and is centred: in a slot from 0 to 54 a picture of 50
    // starts at (0 + 54 - 50) / 2 = 2 and ends at 52.
    if (const uint32_t image = GetChildFrame(ITEM_SLOT_CHILD_IMAGE)) {
        const Vec2 size = UiPointMinus4(InvIntGetSlotSize());
        const float x = (whole.x0 + whole.x1 - size.x) / 2;
        const float y = (whole.y0 + whole.y1 - size.y) / 2;
        FrameSetRect(image, {x, y, x + size.x, y + size.y});
    }
    if (const uint32_t text = GetChildFrame(ITEM_SLOT_CHILD_COOLDOWN)) {
        // Passed by a non-const pointer, so a copy is handed over and the overlay below still gets
        // the full rectangle.
        FrameRect margins = whole;
        FrameSetMargins(text, FRAME_MARGINS_PLACE_CENTER, &margins, nullptr);
    }
    if (const uint32_t overlay = GetChildFrame(ITEM_SLOT_CHILD_OVERLAY))
        FrameSetRect(overlay, whole);
}

void CItemSlotFrame::OnMsg(TCtlMsg<FRAME_MSG_GET_NATIVE_SIZE>, const FrameMsgHdr&, void* param, void*) {
    float* answer = static_cast<FrameNativeSizeMsg*>(param)->answer;
    const Vec2 size = InvIntGetSlotSize();
    answer[0] = size.x;
    answer[1] = size.y;
}

void CItemSlotFrame::OnMsg(TCtlMsg<FRAME_MSG_TEXT_READY>, const FrameMsgHdr&, void* param, void*) {
    const auto* ready = static_cast<const FrameTextReadyMsg*>(param);
    // The slot may have been emptied between the request and this answer, and then the text is
    // dropped.
    if (ready->slot != ITEM_SLOT_NAME_SLOT || !m_item)
        return;
    // Stored and flagged before the notification, because the listener may ask for GetSearchName
    // right away. A missing text counts as an empty name.
    m_searchName.Set(ready->text ? ready->text : u"");
    m_hasSearchName = true;
    if (IItemSlotFrameNotify* notify = GetNotifyTarget())
        notify->OnItemSlotNameReady();
}

// An empty slot ignores presses. For the left button the chat links come first, then activation,
// and a plain press merely arms a drag; the right button opens the context menu.
void CItemSlotFrame::OnMsg(TCtlMsg<FRAME_MSG_MOUSE_DOWN>, const FrameMsgHdr&, void* param, void*) {
    const auto* mouse = static_cast<const FrameMouseMsg*>(param);
    if (!m_item)
        return;
    if (mouse->button == ITEM_SLOT_BUTTON_LEFT) {
        // The modifiers are compared whole: Ctrl and Shift held together match neither link case
        // and go on as an ordinary press.
        if (mouse->modifiers == INV_DROP_MOD_CTRL)
            SendChatLink();
        else if (mouse->modifiers == INV_DROP_MOD_SHIFT)
            InsertChatLink();
        else if (mouse->flag)
            Activate();
        else {
            // No drag starts yet: MOUSE_MOVE begins it once the mouse has gone far enough, so a
            // simple click leaves the item alone.
            m_pressAt = {mouse->x, mouse->y};
            m_dragFlags = ITEM_SLOT_DRAG_ARMED;
        }
        if (const uint32_t menu = GetChildFrame(ITEM_SLOT_CHILD_CONTEXT_MENU))
            FrameDestroy(menu);
    } else if (mouse->button == ITEM_SLOT_BUTTON_RIGHT) {
        OpenContextMenu({mouse->x, mouse->y});
    }
}

void CItemSlotFrame::OnMsg(TCtlMsg<FRAME_MSG_MOUSE_MOVE>, const FrameMsgHdr&, void* param, void*) {
    const auto* mouse = static_cast<const FrameMouseMsg*>(param);
    if (!m_item || m_dragFlags != ITEM_SLOT_DRAG_ARMED)
        return;
    const float dx = mouse->x - m_pressAt.x;
    const float dy = mouse->y - m_pressAt.y;
    // The threshold is compared with the squared distance: a move of 3 across and 4 down counts as
    // 25, not 5.
    if (dx * dx + dy * dy <= ITEM_SLOT_DRAG_THRESHOLD)
        return;
    // Leaving ARMED before the drag begins keeps further mouse moves from starting a second one.
    m_dragFlags = ITEM_SLOT_DRAG_DRAGGING;
    BeginDrag(MOUSE_OP_CODE_MOVE_ITEM, ITEM_SLOT_DROP_ON_RELEASE);
    Refresh();
}

void CItemSlotFrame::OnMsg(TCtlMsg<FRAME_MSG_MOUSE_UP>, const FrameMsgHdr&, void*, void*) {
    m_dragFlags = 0;
    Refresh();
}

void CItemSlotFrame::OnMsg(TCtlMsg<FRAME_MSG_MOUSE_OVER>, const FrameMsgHdr&, void* param, void*) {
    if (const uint32_t toolTip = GetChildFrame(ITEM_SLOT_CHILD_TOOL_TIP); toolTip && !m_item)
        FrameDestroy(toolTip);
    if (param && m_item)
        ShowToolTip();
    Refresh();
}

void CItemSlotFrame::OnMsg(TCtlMsg<FRAME_MSG_DRAG_OVER>, const FrameMsgHdr&, void* param, void*) {
    Refresh();
    if (param && m_item && FrameGetDragEffect() == FRAME_DRAG_EFFECT_UNSET)
        ShowToolTip();
}

void CItemSlotFrame::OnMsg(TCtlMsg<FRAME_MSG_DRAG_TARGET_MOVE>, const FrameMsgHdr&, void* param, void*) {
    const auto* drag = static_cast<const FrameDragMsg*>(param);
    // The answer is worked out again on each move, from the slot's present item, place and filter.
    const uint32_t effect = InvDropEvaluate(DropTarget(), drag->kind, drag->data);
    // The drop handler reads the effect back from the drag, so what is written here decides what a
    // drop does.
    if (drag->effectOut)
        *drag->effectOut = effect;
    // The drag learns the effect once this returns: the overlay shows it now.
    Refresh(effect);
}

void CItemSlotFrame::OnMsg(TCtlMsg<FRAME_MSG_DRAG_TARGET>, const FrameMsgHdr&, void* param, void*) {
    const auto* drop = static_cast<const FrameDragMsg*>(param);
    // The effect settled during the last move is used, not evaluated again; without one the drop
    // is passed on as NONE.
    const uint32_t effect = drop->effectOut ? *drop->effectOut : MOUSE_OP_EFFECT_NONE;
    ShowOutcome(InvDropApply(DropTarget(), drop->kind, drop->data, effect, drop->modifiers));
    Refresh();
}

void CItemSlotFrame::OnMsg(TCtlMsg<FRAME_MSG_DRAG_SOURCE_EFFECT>, const FrameMsgHdr&, void* param, void*) {
    const auto* drag = static_cast<const FrameDragMsg*>(param);
    FrameSetCursor(ThisFrame(), InvDragSourceCursor(drag->kind, drag->effect));
}

// The drag that began here has ended: the cursor and drag state are reset first, since Activate
// may begin the next drag at once. The item is tested again because a tool may be gone after its
// use.
void CItemSlotFrame::OnMsg(TCtlMsg<FRAME_MSG_DRAG_SOURCE>, const FrameMsgHdr&, void* param, void*) {
    const auto* drag = static_cast<const FrameDragMsg*>(param);
    FrameSetCursor(ThisFrame(), INV_DRAG_CURSOR_DEFAULT);
    m_dragFlags = 0;
    // A salvage tool stays on the cursor for the next item.
    if (drag->kind == MOUSE_OP_CODE_APPLY_ITEM && drag->effect == MOUSE_OP_EFFECT_APPLY && m_item &&
        ConstItem::ItemIsSalvageItem(m_item->GetDef()))
        Activate();
    Refresh();
}

// Deals with the drop outcomes that need something more from the player; for the others nothing is
// left to do here.
void CItemSlotFrame::ShowOutcome(const InvDropOutcome& outcome) {
    switch (outcome.action) {
    case INV_DROP_ACTION_STACK_SPLIT:
        OpenStackSplit(outcome.item);
        break;
    case INV_DROP_ACTION_SALVAGE_CONFIRM:
        // Takes the tool off the cursor before the question is asked.
        FrameDragCancel();
        // Kept by id, not by pointer, because the tool may disappear while the question is open;
        // OnItemRemoved then sets it back to 0, which stands for none.
        m_pendingToolId = outcome.item ? outcome.item->GetId() : 0;
        ConfirmSalvage(outcome.item, outcome.target);
        break;
    case INV_DROP_ACTION_UPGRADE:
        // Mind the order: the upgrade takes the target first, while the salvage confirmation above
        // takes the dropped tool first.
        OpenUpgrade(outcome.target, outcome.item);
        break;
    case INV_DROP_ACTION_SOULBIND_BAG:
        ConfirmSoulbind(outcome.target, outcome.bagIndex);
        break;
    default:
        break;
    }
}

// Called when the split dialog is answered, by which time things may have changed. The place and
// count are therefore tested again, and the item is looked up anew in this inventory; if it is not
// found, nothing moves.
void CItemSlotFrame::OnSplitItem(ItemClient::IItem* item, uint32_t count) {
    if (!m_inventory || !item || m_slotIndex < 0 || count == 0)
        return;
    const InvDragItem record = InvDragItemOf(*item);
    if (CItem* resolved = InvDragResolve(record, *m_inventory))
        m_inventory->RequestMoveItem(resolved, count, m_locationType, uint32_t(m_slotIndex));
}

// Needs an item, as m_item is dereferenced at once. The drag carries a record describing the item
// instead of a pointer, and the receiving side resolves it against an inventory.
void CItemSlotFrame::BeginDrag(uint32_t kind, uint32_t dropMode) {
    const InvDragItem record = InvDragItemOf(*m_item);
    const uint32_t self = ThisFrame();
    FrameDragBegin(self, ITEM_SLOT_BUTTON_LEFT, dropMode, kind, &record, sizeof(record));
    // Beginning the drag may fail, or may have emptied this slot on the way, so both are tested
    // before the cursor picture is made.
    if (!FrameIsDragSource(self) || !m_item)
        return;
    // The picture is 50 x 50 and is held at its middle, (25, 25).
    const Vec2 size = UiPointMinus4(InvIntGetSlotSize());
    const uint32_t cursor = FrameCursorDragBegin(0, ItemImageFrameProc, nullptr, size,
                                                 {uint32_t(size.x / 2), uint32_t(size.y / 2)});
    if (cursor) {
        // The picture travels under the mouse and must not take the input meant for the slots
        // below it.
        FrameEnableMouse(cursor, 0);
        CtlInstanceFromFrame<IItemImage>(cursor)->SetItem(m_item);
    }
}

// Tries the equipment slots in order until one fits, gathering the refusal flags of those before
// it. If slot 0 refuses and slot 1 fits, the result is true with slot 0's flags still set, so the
// flags mean something on false alone. failedRules must not be null.
bool CItemSlotFrame::CanEquip(uint32_t* failedRules) const {
    *failedRules = 0;
    // A null item fails this test too, since the filter lacks the EMPTY bit; m_item can be used
    // freely below. Leaving here keeps the flags at 0, so Activate prints no refusal line.
    if (!m_inventory || !ItemPassesFilter(m_item, ITEM_FILTER_EQUIPMENT, m_inventory))
        return false;
    const IItemEquipRules& rules = InvIntEquipRules();
    bool fits = false;
    for (uint32_t slot = 0; slot < CHAR_EQUIP_SLOTS && !fits; ++slot) {
        uint32_t failed = 0;
        fits = rules.CanEquipItemInSlot(*m_inventory, m_item, slot, &failed);
        *failedRules |= failed;
    }
    return fits && !InvItemSlotIsRestricted(*m_item);
}

// What a double-click does. In the transfer modes the item is moved. In USE mode the first
// matching branch wins: equip, use, pick up to apply to another item, equip as a bag, and last the
// line saying why it cannot be worn.
void CItemSlotFrame::Activate() {
    if (!m_item || !m_inventory)
        return;
    if (m_slotMode != ITEM_SLOT_MODE_USE) {
        Transfer();
        return;
    }
    uint32_t failedRules = 0;
    if (CanEquip(&failedRules)) {
        Equip();
    } else if (InvItemSlotIsUsable(*m_item)) {
        Use();
    } else if (InvItemSlotCanActivate(*m_item) &&
               (InvItemSlotItemType(*m_item) == Content::ITEM_TYPE_UPGRADE_COMPONENT ||
                ConstItem::ItemIsSalvageItem(m_item->GetDef()))) {
        // Activation comes without a held button, so this drag ends with the next press instead of
        // a release.
        BeginDrag(MOUSE_OP_CODE_APPLY_ITEM, ITEM_SLOT_DROP_ON_PRESS);
    } else if (InvItemSlotItemType(*m_item) == Content::ITEM_TYPE_BAG) {
        EquipBag();
    } else if (failedRules & CharClient::CHAR_EQUIP_FAIL_OWNER) {
        AddSystemLine(ITEM_SLOT_TEXT_CANNOT_EQUIP);
    }
}

// Equip (or, for a bag, into a bag slot), use, send by mail (not in the
// demo) and sell to an open vendor that buys it, when each applies.
void CItemSlotFrame::OpenContextMenu(Vec2 at) {
    if (!m_item || !m_inventory)
        return;
    // The menu is created before it is known whether any entry applies; with none it is destroyed
    // again further down, so no empty menu is shown.
    const uint32_t menu = ContextMenuCreate(ThisFrame(), ITEM_SLOT_CHILD_CONTEXT_MENU);
    ASSERTMSG(menu, "contextMenuFrameId != 0u");
    if (!menu)
        return;
    // CanEquip needs somewhere to write its flags; their value is not used for the menu.
    uint32_t failedRules = 0;
    const auto add = [menu](uint32_t entry, uint32_t text, bool when) {
        if (when)
            ContextMenuInit(menu, entry, TextGetCoded(text), 0);
    };
    add(ITEM_SLOT_MENU_EQUIP, ITEM_SLOT_TEXT_MENU_EQUIP,
        CanEquip(&failedRules) || InvItemSlotItemType(*m_item) == Content::ITEM_TYPE_BAG);
    add(ITEM_SLOT_MENU_USE, ITEM_SLOT_TEXT_MENU_USE, InvItemSlotIsUsable(*m_item));
    add(ITEM_SLOT_MENU_MAIL, ITEM_SLOT_TEXT_MENU_MAIL, m_item->IsTradable() && !ParamGetFlag(PARAM_FLAG_DEMO));
    add(ITEM_SLOT_MENU_SELL, ITEM_SLOT_TEXT_MENU_SELL, InvItemSlotBuyingVendor(m_item) != nullptr);
    if (!CtlInstanceFromFrame<Ui::IContextMenu>(menu)->GetEntryCount()) {
        FrameDestroy(menu);
        return;
    }
    ContextMenuPlace(menu, at);
}

void CItemSlotFrame::OnMsg(TCtlMsg<FRAME_MSG_CHILD_NOTIFY>, const FrameMsgHdr&, void* param, void*) {
    const auto* notify = static_cast<const FrameNotifyMsg*>(param);
    // Other children notify through the same message, so both the child code and the notification
    // id have to match. The parameter carries the entry's command code.
    if (notify && notify->childCode == ITEM_SLOT_CHILD_CONTEXT_MENU && notify->notifyId == CONTEXT_MENU_NOTIFY_CHOSEN)
        RunMenuEntry(notify->param);
}

// The item may have changed since the menu opened: each entry checks again.
void CItemSlotFrame::RunMenuEntry(uint32_t entry) {
    if (!m_item || !m_inventory)
        return;
    uint32_t failedRules = 0;
    switch (entry) {
    case ITEM_SLOT_MENU_EQUIP:
        if (CanEquip(&failedRules))
            Equip();
        else if (InvItemSlotItemType(*m_item) == Content::ITEM_TYPE_BAG)
            EquipBag();
        break;
    case ITEM_SLOT_MENU_USE:
        if (InvItemSlotIsUsable(*m_item))
            Use();
        break;
    case ITEM_SLOT_MENU_MAIL:
        MailDialogComposeItem(m_item);
        break;
    case ITEM_SLOT_MENU_SELL:
        if (VendorClient::IVendorInstance* vendor = InvItemSlotBuyingVendor(m_item))
            vendor->Sell(m_item);
        break;
    default:
        ASSERTMSG(false, "No valid case for switch variable 'entry'");
    }
}

// Sends the whole stack to the first free slot of the mode's location. Collections go their own
// way, as they have no slot to search for, and with no free slot nothing is requested.
void CItemSlotFrame::Transfer() {
    if (m_slotMode == ITEM_SLOT_MODE_TO_COLLECTIONS) {
        DepositIntoCollection();
        return;
    }
    const uint32_t location = InvIntSlotModeToLocation(m_slotMode);
    // Has to stop here: InvItemSlotFirstFreeSlot would take LOCATIONS for the vault.
    if (location == ConstItem::LOCATIONS)
        return;
    uint32_t slot = CharClient::CHAR_INVENTORY_INVALID_SLOT;
    if (!InvItemSlotFirstFreeSlot(*m_inventory, location, &slot))
        return;
    const uint32_t whole = InvItemSlotWholeCount(*m_item);
    m_inventory->RequestMoveItem(m_item, whole, location, slot);
}

// The collection that lists the item takes what its slot has room for,
// through the collection manager of the owner's player.
void CItemSlotFrame::DepositIntoCollection() {
    const CharClient::CCharacter* owner = m_inventory->GetOwnerCharacter();
    CharClient::CPlayer* player = owner ? owner->GetPlayer() : nullptr;
    const Content::ICollectionDef* collectionDef = UiCollectionManager()->FindCollection(m_item);
    const Content::ICollectible* collectible =
        collectionDef ? collectionDef->GetCollectibleByItem(m_item->GetDef()) : nullptr;
    // The index is signed and a negative one means no place in the collection, so it is tested
    // before the cast below.
    if (!player || !collectible || collectible->GetSlotIndex() < 0)
        return;
    CharClient::ICollectionMgr* collections = player->GetCollectionMgr();
    const uint32_t slot = uint32_t(collectible->GetSlotIndex());
    const uint32_t whole = InvItemSlotWholeCount(*m_item);
    // With a stack of 40 and room for 15, 15 are sent and 25 stay; with no room nothing is sent.
    const uint32_t count = CharClient::ChCliCollectionAddableCount(*collections, collectionDef, slot, m_item, whole);
    if (count)
        collections->AddToCollection(collectionDef, slot, m_item, count);
}

// Callers have checked CanEquip. An item that would become soulbound goes to the confirmation
// first and is not requested here.
void CItemSlotFrame::Equip() {
    if (m_item->WillSoulbind()) {
        // CHAR_EQUIP_SLOTS says that no bag slot is meant; EquipBag passes the index of a bag in
        // the same argument.
        ConfirmSoulbind(m_item, CHAR_EQUIP_SLOTS);
        return;
    }
    const IItemEquipRules& rules = InvIntEquipRules();
    const uint32_t slot = rules.GetDefaultEquipSlot(*m_inventory, m_item);
    // The rules answer CHAR_EQUIP_SLOTS when no slot takes the item, and then nothing is sent.
    if (slot < CHAR_EQUIP_SLOTS)
        rules.RequestEquip(*m_inventory, m_item, slot);
}

void CItemSlotFrame::EquipBag() {
    // The count is capped at the largest number of bags, so the loop does not ask for a bag slot
    // beyond it.
    const uint32_t count = std::min<uint32_t>(m_inventory->GetBagSlotCount(), CharClient::CHAR_INVENTORY_BAGS_MAX);
    for (uint32_t bag = 0; bag < count; ++bag) {
        // The first empty bag slot is used: with slots 0 and 1 filled the bag goes to 2. If all
        // are filled, the loop ends without a request; a worn bag is not replaced.
        if (m_inventory->GetBagItem(bag))
            continue;
        if (m_item->WillSoulbind())
            ConfirmSoulbind(m_item, bag);
        else
            m_inventory->RequestEquipBag(m_item, bag);
        return;
    }
}

// Callers have checked InvItemSlotIsUsable, so the item has a definition and is not cooling down.
void CItemSlotFrame::Use() {
    switch (InvItemSlotItemType(*m_item)) {
    case Content::ITEM_TYPE_CONSUMABLE:
        UseConsumable();
        return;
    case Content::ITEM_TYPE_MINI_DECK:
        OpenUseDialog(m_item);
        return;
    case Content::ITEM_TYPE_CONTAINER:
        // A container that cannot be opened now is left alone without a request.
        if (m_inventory->CanOpenContainer(m_item))
            m_inventory->RequestUseItem(m_item);
        return;
    default:
        // Minipets, trait guides and the usable gizmos get here; they need no dialog or further
        // test.
        m_inventory->RequestUseItem(m_item);
        return;
    }
}

void CItemSlotFrame::UseConsumable() {
    const Content::IItemConsumable* consumable = m_item->GetDef()->GetItemConsumable();
    // Without consumable data the item counts as generic and takes the plain request in the
    // default case.
    switch (consumable ? consumable->GetConsumableType() : Content::ITEM_CONSUMABLE_TYPE_GENERIC) {
    // A megaphone and a transmutation are used through their dialogs.
    case Content::ITEM_CONSUMABLE_TYPE_MEGAPHONE:
        OpenUseDialog(m_item);
        return;
    case Content::ITEM_CONSUMABLE_TYPE_TRANSMUTATION:
        UiDialogMgr()->ToggleTransmutationDialog(m_item);
        return;
    // An unlock that no longer applies (or whose level is not reached) is
    // not sent.
    case Content::ITEM_CONSUMABLE_TYPE_UNLOCK:
        if (m_item->CanUse())
            m_inventory->RequestUseItem(m_item);
        return;
    default:
        m_inventory->RequestUseItem(m_item);
        return;
    }
}

// Without a chat context the line is dropped.
void CItemSlotFrame::AddSystemLine(uint32_t textId) const {
    if (ChatClient::IContext* chat = CtCliContextGet())
        chat->AddLine(ITEM_SLOT_CHAT_CHANNEL_SYSTEM, ITEM_SLOT_CHAT_KIND_SYSTEM, TextGetCoded(textId), nullptr,
                      nullptr);
}

}  // namespace Ui::Inventory

// The slot class is defined in this source file alone, so other code creates slots by passing this
// function as the frame procedure.
void ItemSlotFrameProc(const FrameMsgHdr* hdr, void* param, void* out) {
    Ui::Inventory::CItemSlotFrame::FrameProc(hdr, param, out);
}
