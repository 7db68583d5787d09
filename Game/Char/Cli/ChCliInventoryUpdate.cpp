// The server's updates of an inventory, its listeners, the relay of the
// held items' events and its destruction.

#include "Game/Char/Cli/ChCliInventory.h"

#include "Core/Common/Assert.h"
#include "Core/Platform/Common/Log.h"
#include "Engine/Text/Text.h"
#include "Game/Char/Cli/ChCliCharacter.h"
#include "Game/Char/Cli/ChCliInventoryHands.h"
#include "Game/Char/Cli/ChCliPlayer.h"
#include "Game/Char/Cli/ChCliPlayerMgrs.h"
#include "Game/Chat/Cli/CtCliContext.h"
#include "Game/Content/ContentInterfaces.h"
#include "Game/Item/Cli/ItCliContext.h"
#include "Game/Item/ConstItem.h"

namespace CharClient {

namespace {

// Server data that would break the mirror is refused, not asserted.
bool ChCliInvAccept(bool ok, const char* text) {
    // The verdict comes back unchanged, so callers chain these checks with || and stop at the
    // first failure. One refusal logs one text, and a later check may rely on what an earlier one
    // proved, such as a non-null item or an index in range.
    if (!ok)
        LogMsg(LOG_SEVERITY_ERROR, "Inventory update refused: %s", text);
    return ok;
}

// Items of the item context go back to it; others belong to their creator.
void ChCliInvRelease(ItemClient::CItem* item) {
    // Callers run Forget first and broadcast before this call, since a listener may still use the
    // item and the inventory must no longer be registered with it when it is destroyed.
    if (ItCliContextGet())
        item->Destroy();
}

// A stack of 25 counts as 25. An item that does not stack counts as 1, whatever its quantity field
// holds.
uint32_t ChCliInvUnits(const ItemClient::CItem* item) {
    return ItemDefIsStackable(item->GetDef()) ? item->GetQuantity() : 1u;
}

// "<quantity> <name> received" in the chat.
void ChCliInvShowReceived(const ItemClient::CItem* item, uint32_t quantity) {
    const Content::IItemDef* def = item->GetDef();
    // An item without a definition falls back to text id 0 instead of dereferencing null.
    const char16_t* name = TextGetCoded(def ? def->GetTextName() : 0);
    ChCliInventoryGetChat()->AddLine(
        CHAR_INVENTORY_CHAT_CHANNEL_RECEIVED, CHAR_INVENTORY_CHAT_KIND_RECEIVED,
        TextFormat(CHAR_INVENTORY_TEXT_RECEIVED, TEXT_PARAM_NUMERIC1, quantity, TEXT_PARAM_SEGMENT1, name,
                   TEXT_PARAM_END),
        nullptr, nullptr);
}

}  // namespace

// The order matters: listeners hear of the end while the slots still hold their items, then
// leftover registrations are dropped, and the items are released last. No removal is broadcast for
// single items.
CInventory::~CInventory() {
    Broadcast(&IInventoryNotify::OnInventoryDestroyed);
    // A listener is expected to have unregistered by the end of the broadcast above. Those still
    // in the list are reported by module name, then asserted on.
    if (!m_notifyList.IsEmpty()) {
        m_moduleNames.ForEach([](const char* name) {
            LogMsg(LOG_SEVERITY_ERROR, "Inventory Notification still registered for module '%s'", name);
        });
        ASSERTMSG(false, "!m_notifyList.Head().IsValid()");
        // If execution goes on after the assertion, both lists are emptied from the head, so
        // neither keeps entries when the items are released.
        while (m_notifyList.Head())
            m_notifyList.Remove(m_notifyList.Head());
        while (m_moduleNames.Head())
            m_moduleNames.Remove(m_moduleNames.Head());
    }
    // Bags past a lowered bag slot count go too.
    const auto release = [this](ItemClient::CItem*& slot) {
        // The slot is taken by reference, so Forget clears the array entry itself and not a copy
        // of the pointer. Empty slots are passed over.
        if (ItemClient::CItem* item = slot) {
            Forget(item, &slot);
            ChCliInvRelease(item);
        }
    };
    for (TFArray<ItemClient::CItem*>* slots : {&m_inventorySlots, &m_overflowSlots, &m_accountSlots}) {
        for (ItemClient::CItem*& slot : *slots)
            release(slot);
    }
    for (ItemClient::CItem*& slot : m_equipmentSlots)
        release(slot);
    for (ItemClient::CItem*& slot : m_bags)
        release(slot);
}

void CInventory::AddNotify(IInventoryNotify* listener, const char* moduleName) {
    // A null listener and one already registered are handled alike: both assert, and neither list
    // changes. This keeps one module name per registered listener.
    const bool fresh = listener && !m_notifyList.Contains(listener);
    ASSERTMSG(fresh, "!iterator.IsValid()");
    if (!fresh)
        return;
    m_notifyList.InsertAfter(listener, nullptr);
    m_moduleNames.InsertAfter(moduleName, nullptr);
}

// The module name goes by its pointer, not by its text.
void CInventory::RemoveNotify(IInventoryNotify* listener, const char* moduleName) {
    // The name is dropped only if the listener was found; otherwise a mistaken call would take
    // away the name of another listener. The caller must pass the same pointer it gave to
    // AddNotify.
    const bool removed = m_notifyList.RemoveTag(listener);
    ASSERTMSG(removed, "iterator.IsValid()");
    if (removed)
        m_moduleNames.RemoveTag(moduleName);
}

// An item placed again leaves its old place here first, so that no slot
// keeps a second pointer to it. Answers the type of the place it left, or
// LOCATION_NONE.
uint32_t CInventory::Unhold(ItemClient::CItem* item) {
    // The type must be read before Forget clears the item's location, because it is both the key
    // for the lookup and the answer to the caller.
    const uint32_t type = item->GetLocationType();
    // The item's own location is not enough: the lookup must also find it in this inventory. An
    // item that is not found is left untouched, with its location and registrations as they were.
    const uint32_t index = GetSlotOfItem(item, type);
    if (index == CHAR_INVENTORY_INVALID_SLOT)
        return ConstItem::LOCATION_NONE;
    // Crests are counted for equipped items, so leaving the equipment takes one off. An item that
    // EquipItem moves from one equipment slot to another gets -1 here and +1 there, and the count
    // stays right.
    if (type == ConstItem::LOCATION_EQUIPMENT)
        CountCrest(item, -1);
    Forget(item, SlotAt(type, index));
    return type;
}

// The slot is known to be in range and empty.
void CInventory::Place(ItemClient::CItem* item, uint32_t locationType, uint32_t slotIndex) {
    // This has to come first. Unhold clears the location and removes this inventory as the item's
    // listener, so running it after the steps below would undo them.
    const uint32_t left = Unhold(item);
    *SlotAt(locationType, slotIndex) = item;
    item->SetInventoryLocation({locationType, this, slotIndex});
    // From here on the item's events reach the OnItem... handlers at the end of the file, which
    // pass them on to the inventory's own listeners.
    item->AddNotify(this);
    // The trim waits until the item stands in its new slot, so a listener told that the overflow
    // is gone already finds the item there. An item moved within the overflow still occupies it,
    // so no trim is needed.
    if (left == ConstItem::LOCATION_INVENTORY_OVERFLOW && locationType != left)
        TrimOverflow();
}

// Undoes the three things Place sets up: the registration, the slot pointer and the location. It
// neither broadcasts nor destroys, which is left to the caller. The slot is cleared without a
// check, so it must be the one that holds this item.
void CInventory::Forget(ItemClient::CItem* item, ItemClient::CItem** slot) {
    item->RemoveNotify(this);
    *slot = nullptr;
    item->ClearLocation();
}

void CInventory::TrimOverflow() {
    // One item is enough to keep the whole array, empty slots included, so slot numbers stay
    // stable. With items in slots 0 and 4, removing the one in 4 leaves five entries; removing the
    // one in 0 as well drops all five.
    for (const ItemClient::CItem* item : m_overflowSlots) {
        if (item)
            return;
    }
    // The count is zero before listeners are told. AddOverflowItem relies on this, as it takes a
    // count of zero to mean that the overflow was empty.
    m_overflowSlots.SetCount(0);
    Broadcast(&IInventoryNotify::OnOverflowChanged, false);
}

// Only the sign of delta matters: a positive value adds one crest, and anything else removes one.
void CInventory::CountCrest(const ItemClient::CItem* item, int delta) {
    const Content::IItemCrestDef* crest = ChCliItemGetCrest(item);
    if (delta > 0)
        m_crests.Add(crest);
    else
        m_crests.Remove(crest);
}

// The slot must exist already, as this method does not grow the array: with 20 slots, index 20 is
// refused. The chat line is written for an item that does not stack, comes from LOCATION_NONE and
// arrives after the owner is finalized.
bool CInventory::AddInventoryItem(ItemClient::CItem* item, uint32_t slotIndex, uint32_t sourceLocationType) {
    if (!ChCliInvAccept(item, "item != NULL") ||
        !ChCliInvAccept(slotIndex < CHAR_INVENTORY_SLOTS_MAX, "slotIndex < CHAR_INVENTORY_SLOTS_MAX") ||
        !ChCliInvAccept(slotIndex < m_inventorySlots.Count(), "slotIndex < m_inventorySlots.Count()") ||
        !ChCliInvAccept(!m_inventorySlots[slotIndex], "m_inventorySlots[slotIndex] == NULL"))
        return false;
    Place(item, ConstItem::LOCATION_INVENTORY, slotIndex);
    // Sent after Place, so a listener that looks up the slot finds the item in it.
    Broadcast(&IInventoryNotify::OnItemAdded, item, uint32_t{ConstItem::LOCATION_INVENTORY}, slotIndex,
              sourceLocationType);
    // A stack's arrival is told by its quantity's change.
    if (!ItemDefIsStackable(item->GetDef()) && IsOwnerFinalized() && sourceLocationType == ConstItem::LOCATION_NONE)
        ChCliInvShowReceived(item, 1);
    return true;
}

// The account slots must have been grown by GrowAccountSlots before items arrive, or the index is
// refused. No chat line is written here, whatever the source.
bool CInventory::AddAccountItem(ItemClient::CItem* item, uint32_t slotIndex, uint32_t sourceLocationType) {
    if (!ChCliInvAccept(item, "item != NULL") ||
        !ChCliInvAccept(slotIndex < m_accountSlots.Count(), "slotIndex < m_accountSlots.Count()") ||
        !ChCliInvAccept(!m_accountSlots[slotIndex], "m_accountSlots[slotIndex] == NULL"))
        return false;
    Place(item, ConstItem::LOCATION_INVENTORY_ACCOUNT, slotIndex);
    Broadcast(&IInventoryNotify::OnItemAdded, item, uint32_t{ConstItem::LOCATION_INVENTORY_ACCOUNT}, slotIndex,
              sourceLocationType);
    return true;
}

// The overflow grows to the slot the server names, up to an item
// location's largest slot.
bool CInventory::AddOverflowItem(ItemClient::CItem* item, uint32_t slotIndex, uint32_t sourceLocationType) {
    // A slot past the current end counts as free. The || in the last check tests the index first,
    // so the array is not read out of range.
    if (!ChCliInvAccept(item, "item != NULL") ||
        !ChCliInvAccept(slotIndex < ConstItem::LOCATION_MAX_SLOT, "slotIndex < ConstItem::LOCATION_MAX_SLOT") ||
        !ChCliInvAccept(slotIndex >= m_overflowSlots.Count() || !m_overflowSlots[slotIndex],
                        "!m_overflowSlots[slotIndex]"))
        return false;
    // Must be read before the loop below adds entries, as the count is no longer zero afterwards.
    const bool wasEmpty = m_overflowSlots.Count() == 0;
    // Gaps are filled with null: an item for slot 3 of an empty overflow makes four entries, with
    // 0 to 2 empty.
    while (m_overflowSlots.Count() <= slotIndex)
        m_overflowSlots.Add(nullptr);
    Place(item, ConstItem::LOCATION_INVENTORY_OVERFLOW, slotIndex);
    Broadcast(&IInventoryNotify::OnItemAdded, item, uint32_t{ConstItem::LOCATION_INVENTORY_OVERFLOW}, slotIndex,
              sourceLocationType);
    // Follows OnItemAdded, so a listener that reacts to the overflow's appearance already finds
    // the first item in it.
    if (wasEmpty)
        Broadcast(&IInventoryNotify::OnOverflowChanged, true);
    // Unlike AddInventoryItem, this also announces stacks, with their full quantity.
    if (IsOwnerFinalized() && sourceLocationType == ConstItem::LOCATION_NONE)
        ChCliInvShowReceived(item, ChCliInvUnits(item));
    return true;
}

// A weapon may change which of the other land set's hands can be used.
bool CInventory::EquipItem(ItemClient::CItem* item, uint32_t equipSlot) {
    if (!ChCliInvAccept(item, "item != NULL") ||
        !ChCliInvAccept(equipSlot < CHAR_EQUIP_SLOTS, "(unsigned)equipSlot < arrsize(m_equipmentSlots)") ||
        !ChCliInvAccept(!m_equipmentSlots[equipSlot], "m_equipmentSlots[equipSlot] == NULL"))
        return false;
    Place(item, ConstItem::LOCATION_EQUIPMENT, equipSlot);
    const uint32_t partner = ChCliInvPartnerSlot(equipSlot);
    // CHAR_EQUIP_SLOTS stands for no slot, so equipment without a partner in the other land set
    // skips these broadcasts.
    if (partner != CHAR_EQUIP_SLOTS) {
        Broadcast(&IInventoryNotify::OnEquipSlotBlockChanged, partner);
        const uint32_t otherHand = ChCliInvOtherHandSlot(partner);
        // The partner's other hand is affected only when a two-handed weapon is involved: either
        // the one just equipped or the one already sitting in that hand.
        if (ChCliInvIsTwoHanded(item) || ChCliInvIsTwoHanded(m_equipmentSlots[otherHand]))
            Broadcast(&IInventoryNotify::OnEquipSlotBlockChanged, otherHand);
    }
    // Place has already taken the crest off if the item came from another equipment slot, so this
    // adds exactly one for the new place.
    CountCrest(item, +1);
    Broadcast(&IInventoryNotify::OnItemEquipped, equipSlot);
    return true;
}

bool CInventory::UnequipItem(ItemClient::CItem* item) {
    const uint32_t equipSlot = GetEquipSlotOfItem(item);
    if (!ChCliInvAccept(item, "item != NULL") ||
        !ChCliInvAccept(equipSlot != CHAR_EQUIP_SLOTS, "equipSlot != CHAR_EQUIP_SLOTS"))
        return false;
    // The slot is empty before listeners hear of it, yet the item itself lives until the broadcast
    // is over, because they are handed its pointer.
    Forget(item, &m_equipmentSlots[equipSlot]);
    CountCrest(item, -1);
    Broadcast(&IInventoryNotify::OnItemUnequipped, item, equipSlot);
    ChCliInvRelease(item);
    return true;
}

bool CInventory::RemoveItem(ItemClient::CItem* item) {
    if (!ChCliInvAccept(item, "item != NULL"))
        return false;
    // Read before Forget clears it; the lookup, the broadcast and the trim below all need the old
    // type.
    const uint32_t type = item->GetLocationType();
    // Equipment and bag slots are refused here. They have their own ways out, UnequipItem and
    // RemoveBag, with their own bookkeeping.
    const bool held = type == ConstItem::LOCATION_INVENTORY || type == ConstItem::LOCATION_INVENTORY_ACCOUNT ||
                      type == ConstItem::LOCATION_INVENTORY_OVERFLOW;
    const uint32_t slotIndex = held ? GetSlotOfItem(item, type) : CHAR_INVENTORY_INVALID_SLOT;
    if (!ChCliInvAccept(held, "locationType == ConstItem::LOCATION_INVENTORY || locationType == "
                              "ConstItem::LOCATION_INVENTORY_ACCOUNT || locationType == "
                              "ConstItem::LOCATION_INVENTORY_OVERFLOW") ||
        !ChCliInvAccept(slotIndex != CHAR_INVENTORY_INVALID_SLOT, "*itemSlot == item"))
        return false;
    Forget(item, SlotAt(type, slotIndex));
    Broadcast(&IInventoryNotify::OnItemRemoved, item, type, slotIndex);
    // The item may be gone after this, so what follows uses the saved type and not the item. The
    // trim comes last, which puts OnItemRemoved ahead of OnOverflowChanged.
    ChCliInvRelease(item);
    if (type == ConstItem::LOCATION_INVENTORY_OVERFLOW)
        TrimOverflow();
    return true;
}

bool CInventory::RemoveBag(ItemClient::CItem* bagItem) {
    // The search covers the bag slots alone, so an item lying elsewhere is refused before Forget
    // could clear a slot that is not its own.
    const uint32_t bagIndex = GetSlotOfItem(bagItem, ConstItem::LOCATION_INVENTORY_BAG_SLOT);
    if (!ChCliInvAccept(bagIndex != CHAR_INVENTORY_INVALID_SLOT, "bagIndex != CHAR_INVENTORY_INVALID_SLOT"))
        return false;
    Forget(bagItem, &m_bags[bagIndex]);
    ChCliInvRelease(bagItem);
    return true;
}

// An item from nowhere is placed by the destination's own update; one held
// here exchanges places with whatever the destination holds.
bool CInventory::MoveItem(ItemClient::CItem* item, uint32_t destLocationType, uint32_t destSlot) {
    if (!ChCliInvAccept(item, "sourceItem"))
        return false;
    const uint32_t sourceType = item->GetLocationType();
    // Both values mean that the item has no place yet. The method called then makes its own checks
    // and sends its own broadcasts, so listeners hear of an addition, an equip or a bag change and
    // not of a move.
    if (sourceType == ConstItem::LOCATION_NONE || sourceType == ConstItem::LOCATIONS) {
        switch (destLocationType) {
        case ConstItem::LOCATION_EQUIPMENT: return EquipItem(item, destSlot);
        case ConstItem::LOCATION_INVENTORY: return AddInventoryItem(item, destSlot, sourceType);
        case ConstItem::LOCATION_INVENTORY_ACCOUNT: return AddAccountItem(item, destSlot, sourceType);
        case ConstItem::LOCATION_INVENTORY_BAG_SLOT: return SetBag(destSlot, item);
        case ConstItem::LOCATION_INVENTORY_OVERFLOW: return AddOverflowItem(item, destSlot, sourceType);
        // Passing false logs the refusal and returns false in one step.
        default: return ChCliInvAccept(false, "No valid case for switch variable 'destinationLocationType'");
        }
    }
    const uint32_t sourceSlot = GetSlotOfItem(item, sourceType);
    // Stays null when the item's location names a place in which this inventory does not hold it;
    // the checks below then refuse the move.
    ItemClient::CItem** source = sourceSlot != CHAR_INVENTORY_INVALID_SLOT ? SlotAt(sourceType, sourceSlot) : nullptr;
    // A null answer is read as a slot out of range and refused below, before either pointer is
    // followed.
    ItemClient::CItem** dest = SlotAt(destLocationType, destSlot);
    if (!ChCliInvAccept(destLocationType != ConstItem::LOCATION_EQUIPMENT,
                        "destinationLocationType != ConstItem::LOCATION_EQUIPMENT") ||
        !ChCliInvAccept(destLocationType != ConstItem::LOCATION_INVENTORY_BAG_SLOT,
                        "destinationLocationType != ConstItem::LOCATION_INVENTORY_BAG_SLOT") ||
        !ChCliInvAccept(sourceType != ConstItem::LOCATION_INVENTORY_BAG_SLOT,
                        "sourceLocationType != ConstItem::LOCATION_INVENTORY_BAG_SLOT") ||
        !ChCliInvAccept(source, "*itemSlot == item") ||
        !ChCliInvAccept(dest, "destination slot < its location's slot count"))
        return false;
    // Both items stay in this inventory, so their registrations are left alone and only pointers
    // and locations change. If A moves from slot 2 to slot 5, which holds B, then A ends in 5 and
    // B in 2. Moving an item onto its own slot changes nothing but is still reported as a swap.
    ItemClient::CItem* displaced = *dest;
    *dest = item;
    *source = displaced;
    item->SetInventoryLocation({destLocationType, this, destSlot});
    if (displaced) {
        displaced->SetInventoryLocation({sourceType, this, sourceSlot});
        // Listeners get the two places rather than the items, and both slots already have their
        // new contents.
        Broadcast(&IInventoryNotify::OnItemsSwapped, sourceType, sourceSlot, destLocationType, destSlot);
    } else {
        Broadcast(&IInventoryNotify::OnItemMoved, sourceType, sourceSlot, destLocationType, destSlot);
    }
    // After a swap the displaced item sits in the overflow, so the trim finds it and leaves the
    // array alone.
    if (sourceType == ConstItem::LOCATION_INVENTORY_OVERFLOW && destLocationType != sourceType)
        TrimOverflow();
    return true;
}

bool CInventory::MoveItemToItem(ItemClient::CItem* sourceItem, ItemClient::CItem* destItem) {
    if (!ChCliInvAccept(sourceItem, "sourceItem") || !ChCliInvAccept(destItem, "destItem"))
        return false;
    // The destination item serves only to name a place. If the move is accepted, it is the one
    // displaced to where the source item was.
    return MoveItem(sourceItem, destItem->GetLocationType(), destItem->GetLocationSlot());
}

// A bag taken from the inventory or the overflow leaves its slot there;
// a bag it replaces is let go of without being released.
bool CInventory::SetBag(uint32_t bagSlot, ItemClient::CItem* bagItem) {
    if (!ChCliInvAccept(bagSlot < m_bagSlotCount, "bagSlot < GetBagSlotCount()"))
        return false;
    // Taken before a bag changes, because the size broadcast at the end reports the old capacity
    // and leaves listeners to read the new one.
    const uint32_t oldCapacity = GetInventoryCapacity();
    ItemClient::CItem* previous = m_bags[bagSlot];
    if (previous && previous != bagItem)
        Forget(previous, &m_bags[bagSlot]);
    // Setting the same bag again skips the detaching and the second registration, but the location
    // is still written and both closing broadcasts are still sent. A null bag empties the slot.
    if (bagItem && bagItem != previous) {
        const uint32_t type = bagItem->GetLocationType();
        const uint32_t slotIndex = GetSlotOfItem(bagItem, type);
        // The slot is cleared directly and not through Forget, so the bag keeps the registration
        // it already has. That is why only the other branch calls AddNotify.
        if (slotIndex != CHAR_INVENTORY_INVALID_SLOT &&
            (type == ConstItem::LOCATION_INVENTORY || type == ConstItem::LOCATION_INVENTORY_OVERFLOW)) {
            *SlotAt(type, slotIndex) = nullptr;
            // The bag's own location still names the old slot during this broadcast; it changes
            // further down.
            Broadcast(&IInventoryNotify::OnItemRemoved, bagItem, type, slotIndex);
            if (type == ConstItem::LOCATION_INVENTORY_OVERFLOW)
                TrimOverflow();
        } else {
            // Covers a bag from outside as well as one in another place here, such as a different
            // bag slot. Unhold removes any registration this inventory has with a bag it holds, so
            // AddNotify does not add a second one.
            Unhold(bagItem);
            bagItem->AddNotify(this);
        }
    }
    m_bags[bagSlot] = bagItem;
    if (bagItem)
        bagItem->SetInventoryLocation({ConstItem::LOCATION_INVENTORY_BAG_SLOT, this, bagSlot});
    Broadcast(&IInventoryNotify::OnBagChanged, bagItem, bagSlot);
    Broadcast(&IInventoryNotify::OnInventorySizeChanged, oldCapacity);
    return true;
}

// Exchanges a bag lying in the inventory or the overflow with the one in a bag slot. The slot must
// be occupied; filling an empty one is SetBag's work.
bool CInventory::SwapBag(uint32_t bagSlot, ItemClient::CItem* bagItem) {
    // Worked out ahead of the checks because they test these values, hence the guards against a
    // null bag.
    const Content::IItemDef* def = bagItem ? bagItem->GetDef() : nullptr;
    const uint32_t type = bagItem ? bagItem->GetLocationType() : ConstItem::LOCATION_NONE;
    const uint32_t slotIndex = GetSlotOfItem(bagItem, type);
    if (!ChCliInvAccept(bagItem, "bagItem") ||
        !ChCliInvAccept(def && def->GetItemType() == Content::ITEM_TYPE_BAG,
                        "bagItem->GetDef()->GetItemType() == Content::ITEM_TYPE_BAG") ||
        !ChCliInvAccept(bagSlot < m_bagSlotCount, "bagSlot < GetBagSlotCount()") ||
        !ChCliInvAccept(m_bags[bagSlot], "m_bags[bagSlot] != NULL") ||
        !ChCliInvAccept((type == ConstItem::LOCATION_INVENTORY || type == ConstItem::LOCATION_INVENTORY_OVERFLOW) &&
                            slotIndex != CHAR_INVENTORY_INVALID_SLOT,
                        "locationType == ConstItem::LOCATION_INVENTORY || locationType == "
                        "ConstItem::LOCATION_INVENTORY_OVERFLOW"))
        return false;
    // The two bags trade places inside the inventory, so registrations stay as they are. The old
    // bag takes over the freed slot, which is also why an overflow needs no trim here.
    ItemClient::CItem* oldBag = m_bags[bagSlot];
    *SlotAt(type, slotIndex) = oldBag;
    oldBag->SetInventoryLocation({type, this, slotIndex});
    m_bags[bagSlot] = bagItem;
    bagItem->SetInventoryLocation({ConstItem::LOCATION_INVENTORY_BAG_SLOT, this, bagSlot});
    Broadcast(&IInventoryNotify::OnBagChanged, bagItem, bagSlot);
    // Source and destination type are the same, which marks the old bag as moved within the
    // inventory and not newly arrived, as LOCATION_NONE would.
    Broadcast(&IInventoryNotify::OnItemAdded, oldBag, type, slotIndex, type);
    return true;
}

bool CInventory::MoveBagToInventory(uint32_t bagSlot, uint32_t destSlot) {
    if (!ChCliInvAccept(bagSlot < m_bagSlotCount, "sourceBagSlot < GetBagSlotCount()") ||
        !ChCliInvAccept(destSlot < CHAR_INVENTORY_SLOTS_MAX, "destInventorySlot < CHAR_INVENTORY_SLOTS_MAX") ||
        !ChCliInvAccept(m_bags[bagSlot], "m_bags[sourceBagSlot] != NULL") ||
        !ChCliInvAccept(destSlot < m_inventorySlots.Count() && !m_inventorySlots[destSlot],
                        "m_inventorySlots[destInventorySlot] == NULL"))
        return false;
    // Read before the bag leaves its slot, for the size broadcast at the end.
    const uint32_t oldCapacity = GetInventoryCapacity();
    ItemClient::CItem* bag = m_bags[bagSlot];
    // Both slots and the bag's location are brought up to date before the first broadcast, so no
    // listener sees the bag in two places. Its registration carries over.
    m_bags[bagSlot] = nullptr;
    m_inventorySlots[destSlot] = bag;
    bag->SetInventoryLocation({ConstItem::LOCATION_INVENTORY, this, destSlot});
    // A null bag tells listeners that the bag slot is now empty. The cast gives the null an item
    // pointer's type.
    Broadcast(&IInventoryNotify::OnBagChanged, static_cast<ItemClient::CItem*>(nullptr), bagSlot);
    Broadcast(&IInventoryNotify::OnItemAdded, bag, uint32_t{ConstItem::LOCATION_INVENTORY}, destSlot,
              uint32_t{ConstItem::LOCATION_INVENTORY_BAG_SLOT});
    Broadcast(&IInventoryNotify::OnInventorySizeChanged, oldCapacity);
    return true;
}

// Bags beyond a lowered count stay where they are.
bool CInventory::SetBagSlotCount(uint32_t count) {
    if (!ChCliInvAccept(count <= CHAR_INVENTORY_BAGS_MAX, "count <= CHAR_INVENTORY_BAGS_MAX"))
        return false;
    const uint32_t oldCount = m_bagSlotCount;
    // SetBag, SwapBag and MoveBagToInventory compare against this count. After lowering it from 4
    // to 2, a bag in slot 3 is still held, but those three refuse to touch it.
    m_bagSlotCount = count;
    Broadcast(&IInventoryNotify::OnBagSlotCountChanged, oldCount, count);
    return true;
}

// A shrink over an occupied slot is refused whole.
bool CInventory::SetInventorySlotCount(uint32_t count) {
    if (!ChCliInvAccept(count <= CHAR_INVENTORY_SLOTS_MAX, "count <= CHAR_INVENTORY_SLOTS_MAX"))
        return false;
    // Looks at the slots that would be cut off, before anything is changed. Going from 40 to 20
    // slots with an item in slot 25 fails and leaves all 40; when growing, the loop does not run.
    for (uint32_t slotIndex = count; slotIndex < m_inventorySlots.Count(); ++slotIndex) {
        if (!ChCliInvAccept(!m_inventorySlots[slotIndex], "m_inventorySlots[slotIndex] == NULL"))
            return false;
    }
    const uint32_t oldCount = m_inventorySlots.Count();
    while (m_inventorySlots.Count() < count)
        m_inventorySlots.Add(nullptr);
    // Cuts a shrinking array down to size. After growth the array already has this length.
    m_inventorySlots.Trim(count);
    Broadcast(&IInventoryNotify::OnInventorySizeChanged, oldCount);
    return true;
}

// The count can rise but not fall: a lower value than the present one succeeds and changes
// nothing, so account items cannot lose their slots.
bool CInventory::GrowAccountSlots(uint32_t count) {
    if (!ChCliInvAccept(count <= CHAR_INVENTORY_ACCOUNT_SLOTS_MAX, "count <= CHAR_INVENTORY_ACCOUNT_SLOTS_MAX"))
        return false;
    while (m_accountSlots.Count() < count)
        m_accountSlots.Add(nullptr);
    return true;
}

void CInventory::SetCoins(uint32_t coins) {
    const uint32_t oldCoins = m_coins;
    m_coins = coins;
    // Listeners receive the old amount and find the new one already stored, whereas SetSupply
    // hands them the new value.
    Broadcast(&IInventoryNotify::OnCoinsChanged, oldCoins);
}

void CInventory::SetSupply(uint32_t supply) {
    m_supply = supply;
    Broadcast(&IInventoryNotify::OnSupplyChanged, supply);
}

bool CInventory::SetOutfit(uint32_t outfit) {
    if (!ChCliInvAccept(outfit < CHAR_OUTFITS, "outfit != CHAR_OUTFITS"))
        return false;
    const uint32_t oldOutfit = m_outfit;
    m_outfit = outfit;
    // Sent even when the outfit is the same as before, unlike SetActiveGatherSlot, which stays
    // silent then.
    Broadcast(&IInventoryNotify::OnOutfitChanged, oldOutfit);
    return true;
}

bool CInventory::SetActiveGatherSlot(uint32_t gatherSlot) {
    if (!ChCliInvAccept(ConstCharEquipSlotIsGather(gatherSlot),
                        "ConstCharEquipSlotToGatherType(gatherSlot) != Content::GATHERING_TYPES"))
        return false;
    // A repeated choice counts as success but causes no broadcast.
    if (gatherSlot == m_activeGatherSlot)
        return true;
    const uint32_t oldSlot = m_activeGatherSlot;
    m_activeGatherSlot = gatherSlot;
    Broadcast(&IInventoryNotify::OnGatherSlotChanged, oldSlot);
    return true;
}

bool CInventory::SetActiveWeaponSet(uint32_t weaponSet) {
    if (!ChCliInvAccept(weaponSet < CHAR_WEAPON_SETS, "weaponSet != CHAR_WEAPON_SETS"))
        return false;
    // The old hand slots have to be looked up while the old set is still active, since the active
    // hand items follow from it.
    const uint32_t oldMain = GetEquipSlotOfItem(GetActiveMainHandItem());
    const uint32_t oldOff = GetEquipSlotOfItem(GetActiveOffHandItem());
    m_activeWeaponSet = weaponSet;
    Broadcast(&IInventoryNotify::OnActiveWeaponSetChanged, oldMain, oldOff);
    return true;
}

// Only the land and aquatic sets may be selected.
bool CInventory::SelectWeaponSet(uint32_t charLocale, uint32_t weaponSet) {
    // The range is tested first, so the helper is not asked about a set out of range. The two
    // checks below repeat that test to log a text of its own for each kind of refusal.
    const bool selectable = weaponSet < CHAR_WEAPON_SETS && ConstCharInventoryIsWeaponSetStandard(weaponSet) &&
                            weaponSet != CHAR_WEAPON_SET_BUNDLE;
    if (!ChCliInvAccept(weaponSet < CHAR_WEAPON_SETS, "weaponSet != CHAR_WEAPON_SETS") ||
        !ChCliInvAccept(selectable, "No valid case for switch variable 'GetSelectedWeaponSet(charLocale)'"))
        return false;
    // Looked up for the given locale before its selection is overwritten. Any locale other than
    // underwater changes the land selection.
    const uint32_t oldMain = GetEquipSlotOfItem(GetMainHandItem(charLocale));
    const uint32_t oldOff = GetEquipSlotOfItem(GetOffHandItem(charLocale));
    (charLocale == CHAR_LOCALE_UNDERWATER ? m_selectedUnderwaterWeaponSet : m_selectedLandWeaponSet) = weaponSet;
    Broadcast(&IInventoryNotify::OnSelectedWeaponSetChanged, oldMain, oldOff);
    return true;
}

// Every bit that changed is told, in ascending slot order.
bool CInventory::SetHiddenEquipSlots(const uint32_t* words, uint32_t count) {
    if (!ChCliInvAccept(count <= CHAR_INVENTORY_HIDDEN_WORDS_MAX, "count <= CHAR_INVENTORY_HIDDEN_WORDS_MAX") ||
        !ChCliInvAccept(words || count == 0, "words"))
        return false;
    // A copy of the old words, taken before they are replaced, which the loops below turn into a
    // mask of the changed bits.
    TFArray<uint32_t> changed(m_hiddenEquipSlots);
    m_hiddenEquipSlots.Set(words, count);
    while (changed.Count() < count)
        changed.Add(0u);
    // With old word 0101 and new word 0011 the result is 0110, so slots 1 and 2 are told: 1 has
    // become hidden and 2 visible. Old words past the new count are not touched, so the bits set
    // in them count as changed.
    for (uint32_t word = 0; word < count; ++word)
        changed[word] ^= words[word];
    for (uint32_t word = 0; word < changed.Count(); ++word) {
        for (uint32_t bit = 0; bit < 32; ++bit) {
            if (changed[word] >> bit & 1u) {
                // Each word covers 32 slots, so bit 3 of word 1 is slot 35. The state sent along
                // is read from the new words, which are already stored.
                const uint32_t slot = word * 32 + bit;
                Broadcast(&IInventoryNotify::OnEquipSlotHiddenChanged, slot, IsEquipSlotHidden(slot));
            }
        }
    }
    return true;
}

void CInventory::SignalItem(ItemClient::CItem* item) {
    Broadcast(&IInventoryNotify::OnItemSignalled, item);
}

void CInventory::SignalItemDef(const Content::IItemDef* itemDef) {
    Broadcast(&IInventoryNotify::OnItemDefSignalled, itemDef);
}

void CInventory::AnnounceItemReceived(ItemClient::CItem* item, uint32_t quantity) {
    // A null item is logged as refused, while an owner not yet finalized ends the call silently.
    if (!ChCliInvAccept(item, "item") || !IsOwnerFinalized())
        return;
    // The quantity is what the caller says was received, which need not be the size of the whole
    // stack.
    ChCliInvShowReceived(item, quantity);
    Broadcast(&IInventoryNotify::OnItemReceived, item, quantity);
}

// An inventory without an owner character counts as not finalized, so no received lines are
// written for it.
bool CInventory::IsOwnerFinalized() const {
    return m_ownerCharacter && m_ownerCharacter->IsFinalized();
}

bool CInventory::UpdateAccountSlotCount() {
    const CPlayer* player = m_ownerCharacter ? m_ownerCharacter->GetPlayer() : nullptr;
    const CAccountMgr* accountMgr = player ? player->GetAccountMgr() : nullptr;
    ASSERTMSG(player, "player");
    // Complains about the account manager only if there is a player, so that a missing player does
    // not raise two assertions.
    ASSERTMSG(!player || accountMgr, "accountMgr");
    // Without an account manager the answer is false and the slots stay as they are. Otherwise the
    // bank's slot count can only enlarge them.
    return accountMgr && GrowAccountSlots(accountMgr->GetBankSlotCount());
}

// The inventory hears this as a listener of the items it holds, bags included, and passes it on
// under its own event name, as do the three handlers after it.
void CInventory::OnItemStateChanged(ItemClient::IItem* item) {
    Broadcast(&IInventoryNotify::OnItemTimer, item);
}

void CInventory::OnItemBindStateChanged(ItemClient::IItem* item, uint32_t oldState, uint32_t newState) {
    Broadcast(&IInventoryNotify::OnItemEvent3, item, oldState, newState);
}

// The old quantity is passed along because the item itself already carries the new one.
void CInventory::OnItemQuantityChanged(ItemClient::IItem* item, uint32_t oldQuantity) {
    Broadcast(&IInventoryNotify::OnItemStackChanged, item, oldQuantity);
}

void CInventory::OnItemSkinChanged(ItemClient::IItem* item) {
    Broadcast(&IInventoryNotify::OnItemTransmuted, item);
}

// The inventory lets go of an item before it is released.
void CInventory::OnItemDestroyed(ItemClient::IItem* item) {
    // Forget unregisters the inventory before ChCliInvRelease destroys an item, so this is reached
    // only if an item is destroyed while still held.
    ASSERTMSG(false, "");
}

}  // namespace CharClient
