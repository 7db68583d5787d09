/*
 * Shows a range of one inventory location as a grid of item slots and keeps it in step with the
 * inventory. SetRange builds one child frame per slot, and Refilter gives the slots their places
 * and decides which are visible from the filters and the search text. Changes to the inventory,
 * the range, the filters or the character come back to Refilter, which then asks for a new size
 * and layout. Drops on the free area are judged by EvaluateDrop and sent as requests to the
 * inventory, and the grid follows once the inventory reports the change.
 */
#include "Game/Ui/Widgets/Inventory/InvView.h"

#include "Core/Basics/Str.h"
#include "Core/Common/Assert.h"
#include "Engine/Frame/FrameMouse.h"
#include "Game/Char/Cli/ChCliCharacter.h"
#include "Game/Ui/Services/Common/CommonLookup.h"
#include "Game/Ui/Services/Sizing/Sizing.h"
#include "Game/Ui/Widgets/Inventory/InvDrop.h"
#include "Game/Ui/Widgets/Inventory/InvInt.h"

namespace Ui::Inventory {

namespace {

// The view's frame keeps this far from its slots on every side.
constexpr float INV_VIEW_BORDER = 5;
// The sound a dropped item plays.
constexpr uint32_t INV_VIEW_DROP_SOUND = 0;

bool InvViewLocationIsValid(uint32_t location) {
    return location == ConstItem::LOCATION_INVENTORY || location == ConstItem::LOCATION_INVENTORY_ACCOUNT;
}

// Any location other than LOCATION_INVENTORY gets the account table's size, so the caller has to
// check the location first, as SetRange does.
uint32_t InvViewLocationSlots(uint32_t location) {
    return location == ConstItem::LOCATION_INVENTORY ? CharClient::CHAR_INVENTORY_SLOTS_MAX
                                                     : CharClient::CHAR_INVENTORY_ACCOUNT_SLOTS_MAX;
}

IItemSlotFrame* InvViewSlot(uint32_t slotFrameId) {
    return slotFrameId ? CtlInstanceFromFrame<IItemSlotFrame>(slotFrameId) : nullptr;
}

}  // namespace

// A slot is available when it lies inside the inventory's present table, which can be smaller than
// the location's maximum that SetRange allows. The bounds test comes first, so
// IsInventorySlotUsable is not asked about an index past the table.
bool InvViewIsSlotAvailable(const CharClient::CInventory& inventory, uint32_t location, uint32_t slotIndex) {
    if (location == ConstItem::LOCATION_INVENTORY)
        return slotIndex < inventory.GetInventorySlotCount() && inventory.IsInventorySlotUsable(slotIndex);
    if (location == ConstItem::LOCATION_INVENTORY_ACCOUNT)
        return slotIndex < inventory.GetAccountSlotCount();
    return false;
}

CViewFrame::~CViewFrame() {
    Unsubscribe();
}

void CViewFrame::OnCreate(const void*) {
    FrameEnableMouse(ThisFrame(), FRAME_MOUSE_ENABLE_DROP);
}

// Clearing both pointers makes a repeated call harmless, such as the destructor running after
// OnInventoryDestroyed.
void CViewFrame::Unsubscribe() {
    if (m_coreStats)
        m_coreStats->RemoveNotify(this);
    if (m_inventory)
        m_inventory->RemoveNotify(this, __FILE__);
    m_coreStats = nullptr;
    m_inventory = nullptr;
}

void CViewFrame::SetInventory(CharClient::CInventory* inventory) {
    if (inventory == m_inventory)
        return;
    // The old subscriptions must go before m_inventory is overwritten, because Unsubscribe finds
    // them through the members.
    Unsubscribe();
    m_inventory = inventory;
    if (inventory) {
        inventory->AddNotify(this, __FILE__);
        // An inventory may have no owner character, or the owner no core stats. The view then
        // works without level and profession updates.
        CharClient::CCharacter* owner = inventory->GetOwnerCharacter();
        m_coreStats = owner ? owner->GetCoreStats() : nullptr;
        if (m_coreStats)
            m_coreStats->AddNotify(this);
    }
    Refilter();
}

// A range past the location's table or backwards is refused whole.
void CViewFrame::SetRange(int32_t first, int32_t last, uint32_t location) {
    ASSERTMSG(InvViewLocationIsValid(location),
              "location == ConstItem::LOCATION_INVENTORY || location == ConstItem::LOCATION_INVENTORY_ACCOUNT");
    ASSERTMSG(first <= last, "first <= last");
    if (!InvViewLocationIsValid(location) || first < 0 || first > last)
        return;
    const int32_t slots = int32_t(InvViewLocationSlots(location));
    ASSERTMSG(first < slots || first == last, "first < CHAR_INVENTORY_SLOTS_MAX");
    ASSERTMSG(last <= slots, "last <= CHAR_INVENTORY_SLOTS_MAX");
    // Only the end needs testing against the table, since first is known by now to be no greater
    // than last. An empty range with first equal to last is accepted and has no slots to show.
    if (last > slots)
        return;
    // An unchanged range returns here and keeps its slot frames, instead of destroying and
    // building them again.
    if (first == m_first && last == m_last && location == m_location)
        return;
    m_first = first;
    m_last = last;
    m_location = location;
    const uint32_t self = ThisFrame();
    FrameDestroyChildren(self);
    for (uint32_t code = 0; code < SlotCount(); ++code) {
        // Child codes count from 0 whatever the range starts at: in a range from 20 to 40,
        // inventory slot 25 is child 5. The cast picks the notify interface out of the view's
        // several bases before the pointer is passed on as a plain creation parameter.
        const uint32_t slot = FrameCreate(self, INV_VIEW_SLOT_STYLE, code, ItemSlotFrameProc,
                                          static_cast<IItemSlotFrameNotify*>(this));
        if (IItemSlotFrame* item = InvViewSlot(slot)) {
            item->SetFilters(m_itemFilters);
            item->SetSlotMode(m_slotMode);
        }
    }
    Refilter();
}

void CViewFrame::SetFilters(uint32_t filters) {
    if (filters == m_itemFilters)
        return;
    m_itemFilters = filters;
    Refilter();
}

// A null text counts as an empty search, which matches every slot.
void CViewFrame::SetSearchText(const char16_t* text) {
    m_searchText.Set(text ? text : u"");
    Refilter();
}

void CViewFrame::SetSlotMode(uint32_t mode) {
    if (mode == m_slotMode)
        return;
    // The mode is stored as well as sent to the present slots, so that slots built by a later
    // SetRange start with it. It has no part in which slots are visible, so no refilter is needed.
    m_slotMode = mode;
    for (uint32_t code = 0; code < SlotCount(); ++code) {
        if (IItemSlotFrame* slot = InvViewSlot(GetChildFrame(code)))
            slot->SetSlotMode(mode);
    }
}

bool CViewFrame::ItemPasses(const ItemClient::IItem* item) const {
    return m_inventory && ItemPassesFilter(item, m_itemFilters, m_inventory);
}

bool CViewFrame::ItemAtPasses(uint32_t locationType, uint32_t slotIndex) const {
    return m_inventory && ItemPasses(m_inventory->GetItemAt(locationType, slotIndex));
}

// The range includes m_first and excludes m_last. The sign test comes before the cast, because a
// negative m_first would turn into a huge unsigned number.
bool CViewFrame::InRange(uint32_t locationType, uint32_t slotIndex) const {
    return locationType == m_location && m_first >= 0 && slotIndex >= uint32_t(m_first) &&
           slotIndex < uint32_t(m_last);
}

// An empty search matches every slot; otherwise only an item whose decoded
// text holds the search text, in any case.
bool CViewFrame::SearchMatches(uint32_t slotFrameId) const {
    if (!m_searchText.Length())
        return true;
    const IItemSlotFrame* slot = InvViewSlot(slotFrameId);
    // A slot without a name fails a search that is not empty.
    const char16_t* name = slot ? slot->GetSearchName() : nullptr;
    return name && *name && StrStrI(name, m_searchText.Str());
}

// Walks the whole range again and answers how many slots are visible, or 0 if there is no
// inventory or no range.
uint32_t CViewFrame::Refilter() {
    // A call that arrives while the loop below is still running returns at once, so a slot that
    // reacts to its new place cannot start a second pass inside the first.
    if (m_busy)
        return 0;
    m_visibleCount = 0;
    if (!m_inventory || m_first < 0)
        return 0;
    m_busy = true;
    for (int32_t index = m_first; index < m_last; ++index) {
        const uint32_t slotFrame = GetChildFrame(uint32_t(index - m_first));
        IItemSlotFrame* slot = InvViewSlot(slotFrame);
        if (!slot)
            continue;
        // A slot past the inventory's table holds nothing to ask for: it
        // gets its place once the inventory grows over it.
        const bool available = InvViewIsSlotAvailable(*m_inventory, m_location, uint32_t(index));
        if (available)
            slot->SetLocation(m_inventory, index, m_location);
        // The slot got its place above, before SearchMatches asks it for its name. Availability is
        // tested first, so GetItemAt is not asked about a slot past the table.
        const bool shown = available && ItemPasses(m_inventory->GetItemAt(m_location, uint32_t(index))) &&
                           SearchMatches(slotFrame);
        FrameShow(slotFrame, shown);
        m_visibleCount += shown;
    }
    m_busy = false;
    // Showing or hiding slots can change the room the grid needs, so the parent must ask for the
    // size again and the slots must be placed anew.
    FrameInvalidateNativeSize(ThisFrame());
    FrameInvalidateLayout(ThisFrame());
    return m_visibleCount;
}

void CViewFrame::OnMsg(TCtlMsg<FRAME_MSG_SIZED>, const FrameMsgHdr&, void* param, void*) {
    const auto* sized = static_cast<const FrameSizedMsg*>(param);
    // The border comes off each side: a frame of 300 by 200 leaves the slots the area from 5, 5 to
    // 295, 195.
    const FrameRect rect = {INV_VIEW_BORDER, INV_VIEW_BORDER, sized->width - INV_VIEW_BORDER,
                            sized->height - INV_VIEW_BORDER};
    const float spacing = InvIntGetSlotSpacing();
    SizingArrangeGrid(ThisFrame(), 0, SlotCount(), InvIntGetSlotSize(), rect, spacing, spacing, true, false);
}

void CViewFrame::OnMsg(TCtlMsg<FRAME_MSG_GET_NATIVE_SIZE>, const FrameMsgHdr&, void* param, void*) {
    auto* msg = static_cast<FrameNativeSizeMsg*>(param);
    const float spacing = InvIntGetSlotSpacing();
    // The border is taken off the width before measuring and added to the answer afterwards,
    // matching the area used when the frame is sized. With a width limit of 300 the grid is
    // measured at 290. The height has no limit, so the answer is what the rows need.
    const FrameRect rect = {0, 0, msg->maxWidth - 2 * INV_VIEW_BORDER, SIZING_NO_LIMIT};
    const Vec2 grid =
        SizingMeasureGrid(ThisFrame(), 0, SlotCount(), InvIntGetSlotSize(), rect, spacing, spacing, true);
    msg->answer[0] = grid.x + 2 * INV_VIEW_BORDER;
    msg->answer[1] = grid.y + 2 * INV_VIEW_BORDER;
}

// Answers the lowest available slot without an item, or -1. Filters and search play no part, so a
// slot that is hidden at the moment can be chosen.
int32_t CViewFrame::FindFreeSlot() const {
    if (!m_inventory || m_first < 0)
        return -1;
    for (int32_t index = m_first; index < m_last; ++index) {
        if (InvViewIsSlotAvailable(*m_inventory, m_location, uint32_t(index)) &&
            !m_inventory->GetItemAt(m_location, uint32_t(index)))
            return index;
    }
    return -1;
}

// Only item moves from elsewhere that the view's filters let in.
uint32_t CViewFrame::EvaluateDrop(uint32_t kind, const void* data) const {
    if (kind != MOUSE_OP_CODE_MOVE_ITEM || !data || !m_inventory)
        return MOUSE_OP_EFFECT_NONE;
    const auto& record = *static_cast<const InvDragItem*>(data);
    const ItemClient::CItem* item = InvDragResolve(record, *m_inventory);
    // An item that already lies in this view's range has nothing to gain from a drop on the free
    // area, so it is refused.
    if (!item || InRange(record.locationType, record.slotIndex))
        return MOUSE_OP_EFFECT_NONE;
    return ItemPasses(item) ? MOUSE_OP_EFFECT_MOVE : MOUSE_OP_EFFECT_NONE;
}

void CViewFrame::OnMsg(TCtlMsg<FRAME_MSG_DRAG_TARGET_MOVE>, const FrameMsgHdr&, void* param, void*) {
    const auto* msg = static_cast<const FrameDragMsg*>(param);
    // This only reports the effect while the drag hovers. The move itself is requested in the
    // handler for the drop.
    if (msg->effectOut)
        *msg->effectOut = EvaluateDrop(msg->kind, msg->data);
}

void CViewFrame::OnMsg(TCtlMsg<FRAME_MSG_DRAG_TARGET>, const FrameMsgHdr&, void* param, void*) {
    const auto* msg = static_cast<const FrameDragMsg*>(param);
    ASSERTMSG(msg->data, "msg.userData");
    DropOnFreeArea(msg->kind, msg->data);
}

bool CViewFrame::DropOnFreeArea(uint32_t kind, const void* data) {
    // The drop is judged again and does not rely on the last hover answer. Passing this test also
    // means that data and m_inventory are not null, which the next lines depend on.
    if (EvaluateDrop(kind, data) == MOUSE_OP_EFFECT_NONE)
        return false;
    const auto& record = *static_cast<const InvDragItem*>(data);
    ItemClient::CItem* item = InvDragResolve(record, *m_inventory);
    const int32_t target = FindFreeSlot();
    return item && target >= 0 && DropItem(item, record, target);
}

// A drag resolves only within the view's own inventory: equipment goes
// back to a slot, a bag leaves its bag slot, other items move.
bool CViewFrame::DropItem(ItemClient::CItem* item, const InvDragItem& source, int32_t target) {
    bool sent = false;
    switch (source.locationType) {
    case ConstItem::LOCATION_EQUIPMENT:
        // Worn items and bags go back only to the character's own slots, so a view of the account
        // location refuses them. This case returns directly and so skips the drop sound below.
        return m_location == ConstItem::LOCATION_INVENTORY && m_inventory->RequestUnequipItemToSlot(item, uint32_t(target));
    case ConstItem::LOCATION_INVENTORY_BAG_SLOT:
        sent = m_location == ConstItem::LOCATION_INVENTORY &&
               m_inventory->RequestUnequipBag(source.slotIndex, uint32_t(target));
        break;
    case ConstItem::LOCATION_INVENTORY:
    case ConstItem::LOCATION_INVENTORY_ACCOUNT:
    case ConstItem::LOCATION_INVENTORY_OVERFLOW:
        sent = m_inventory->RequestMoveItem(item, 0, m_location, uint32_t(target));
        break;
    default: ASSERTMSG(false, "No valid case for switch variable '\"\"'"); return false;
    }
    // The sound follows a request that was sent, not a finished move.
    if (sent)
        UiPlayItemSound(item->GetDef(), INV_VIEW_DROP_SOUND);
    return sent;
}

void CViewFrame::OnItemAdded(CharClient::CCharacter*, ItemClient::CItem* item, uint32_t locationType,
                             uint32_t slotIndex, uint32_t) {
    if (InRange(locationType, slotIndex) && ItemPasses(item))
        Refilter();
}

void CViewFrame::OnItemRemoved(CharClient::CCharacter*, ItemClient::CItem* item, uint32_t locationType,
                               uint32_t slotIndex) {
    // The item passed in is tested, not the slot, since the slot may no longer hold it.
    if (InRange(locationType, slotIndex) && ItemPasses(item))
        Refilter();
}

void CViewFrame::OnItemMoved(CharClient::CCharacter*, uint32_t sourceLocationType, uint32_t sourceSlot,
                             uint32_t destLocationType, uint32_t destSlot) {
    // Either end in range is enough, because the item may leave the view or enter it. The filter
    // looks at the destination, where the item lies after the move.
    if ((InRange(sourceLocationType, sourceSlot) || InRange(destLocationType, destSlot)) &&
        ItemAtPasses(destLocationType, destSlot))
        Refilter();
}

void CViewFrame::OnItemsSwapped(CharClient::CCharacter*, uint32_t sourceLocationType, uint32_t sourceSlot,
                                uint32_t destLocationType, uint32_t destSlot) {
    // After a swap both places can hold an item, so one that passes the filter at either end is
    // reason enough to refilter.
    if ((InRange(sourceLocationType, sourceSlot) || InRange(destLocationType, destSlot)) &&
        (ItemAtPasses(sourceLocationType, sourceSlot) || ItemAtPasses(destLocationType, destSlot)))
        Refilter();
}

void CViewFrame::OnInventorySizeChanged(CharClient::CCharacter*, uint32_t) {
    // Slots that were past the table get their place now: growth from 20 to 25 slots makes 20 to
    // 24 available.
    Refilter();
}

void CViewFrame::OnInventoryDestroyed(CharClient::CCharacter*) {
    // The pointers are dropped first, so Refilter finds no inventory, sets the visible count to 0
    // and stops.
    Unsubscribe();
    Refilter();
}

void CViewFrame::OnLevelChanged(CharClient::CCharacter*, uint32_t) {
    // The filter test is given the inventory along with the item, so its answer may depend on the
    // character. A new level or profession therefore reruns it although no item has moved.
    Refilter();
}

void CViewFrame::OnProfessionChanged(CharClient::CCharacter*, uint32_t) {
    Refilter();
}

void CViewFrame::OnCoreStatsDestroyed(CharClient::CCharacter*) {
    // Only the core stats are let go here. The inventory subscription stays, and item changes
    // still reach the view.
    if (m_coreStats)
        m_coreStats->RemoveNotify(this);
    m_coreStats = nullptr;
}

}  // namespace Ui::Inventory

// The frame procedure for code outside the namespace; it passes each message on to the class
// unchanged.
void InvViewProc(const FrameMsgHdr* hdr, void* param, void* out) {
    Ui::Inventory::CViewFrame::FrameProc(hdr, param, out);
}
