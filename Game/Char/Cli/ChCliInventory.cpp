/*
 * Answers questions about what a character carries and wears. Items sit as pointers in slot
 * arrays, one for each location, and SlotAt turns a location and index into the matching element
 * for lookups and free-slot searches. Inventory slots are addresses: a bag owns a fixed run of
 * them, however small it is, so the code keeps apart the addresses that exist, those the current
 * bags make usable and those that are filled. The weapon queries go through HandSlot, which may
 * answer with a slot of the other land set. Bad indexes are mostly asserted and then answered with
 * an empty result.
 */
#include "Game/Char/Cli/ChCliInventory.h"

#include "Core/Common/Assert.h"
#include "Game/Char/Cli/ChCliInventoryHands.h"
#include "Game/Content/ContentInterfaces.h"
#include "Game/Item/ConstItem.h"

namespace CharClient {

namespace {

// One past the last equipment slot, so it must be compared before it is used as an index.
constexpr uint32_t INV_NO_SLOT = CHAR_EQUIP_SLOTS;

// The main-hand and off-hand slot of each weapon set.
constexpr uint32_t s_invMainHandSlot[CHAR_WEAPON_SETS] = {24, 25, 26, 27, 29, 31, 33, 48, 49, 50, 52};
// Indexed by the same set as the table above. INV_NO_SLOT marks a set without an off hand, and the
// set at index 2 names slot 26 in both tables, a case HandSlot allows for.
constexpr uint32_t s_invOffHandSlot[CHAR_WEAPON_SETS] = {INV_NO_SLOT, INV_NO_SLOT, 26, 28, 30, 32, 33,
                                                         INV_NO_SLOT, INV_NO_SLOT, 51, 53};

// A definition that does not stack counts as one unit, whatever quantity the item reports.
uint32_t ChCliInvQuantity(const ItemClient::CItem* item) {
    return ItemDefIsStackable(item->GetDef()) ? item->GetQuantity() : 1u;
}

// Slots enumerate from *enumIndex; the index moves past the item found.
ItemClient::CItem* ChCliInvEnum(const TFArray<ItemClient::CItem*>& slots, uint32_t end, uint32_t* enumIndex) {
    // Start the index at 0 and call until null comes back. For slots {null, A, null, B} the calls
    // give A with the index at 2, B with the index at 4, then null.
    ASSERTMSG(enumIndex, "enumIndex");
    if (!enumIndex)
        return nullptr;
    // The array may be shorter than the address range the caller asks for, so the smaller one ends
    // the walk.
    const uint32_t limit = end < slots.Count() ? end : slots.Count();
    for (uint32_t index = *enumIndex; index < limit; ++index) {
        if (slots[index]) {
            *enumIndex = index + 1;
            return slots[index];
        }
    }
    *enumIndex = limit > *enumIndex ? limit : *enumIndex;
    return nullptr;
}

uint32_t ChCliInvUsed(const TFArray<ItemClient::CItem*>& slots) {
    uint32_t used = 0;
    for (const ItemClient::CItem* item : slots)
        used += item != nullptr;
    return used;
}

uint32_t ChCliInvStacksFor(uint32_t quantity) {
    // Rounds up: if a stack held 100, 250 units would take (250 + 99) / 100 = 3 stacks, and 0
    // units none.
    return (quantity + CHAR_INVENTORY_STACK_MAX - 1) / CHAR_INVENTORY_STACK_MAX;
}

}  // namespace

CInventory::CInventory(CCharacter* owner)
    : m_notifyList(MEM_ARENA_DEFAULT),
      m_moduleNames(MEM_ARENA_DEFAULT),
      m_ownerCharacter(owner),
      m_accountSlots(MEM_ARENA_DEFAULT),
      m_inventorySlots(MEM_ARENA_DEFAULT),
      m_overflowSlots(MEM_ARENA_DEFAULT),
      m_hiddenEquipSlots(MEM_ARENA_DEFAULT) {
    m_accountSlots.SetGrowSize(64);
    m_inventorySlots.SetGrowSize(64);
    m_overflowSlots.SetGrowSize(64);
    m_hiddenEquipSlots.SetGrowSize(64);
}

bool CInventory::CanAddBagSlot() const {
    return m_bagSlotCount < CHAR_INVENTORY_BAGS_MAX;
}

bool CInventory::CanOpenContainer(const ItemClient::CItem* item) const {
    const Content::IItemDef* def = item ? item->GetDef() : nullptr;
    return def && def->GetItemType() == Content::ITEM_TYPE_CONTAINER && m_overflowSlots.Count() == 0;
}

bool CInventory::CanRemoveItemDef(const Content::IItemDef* itemDef, uint32_t quantityToRemove) const {
    ASSERTMSG(itemDef, "itemDef");
    ASSERTMSG(quantityToRemove > 0u, "quantityToRemove > 0u");
    // CountItemDef takes in the inventory and the overflow, so equipped items and those in account
    // slots or bag slots do not count here.
    return itemDef && CountItemDef(itemDef) >= quantityToRemove;
}

bool CInventory::HasItemDef(const Content::IItemDef* itemDef, uint32_t count) const {
    ASSERTMSG(itemDef, "itemDef");
    ASSERTMSG(count != 0u, "count != 0u");
    return itemDef && CountItemDef(itemDef) >= count;
}

bool CInventory::ContainsItem(const ItemClient::CItem* item) const {
    if (!item)
        return false;
    // The item names its own location and the slot is then checked to hold this very pointer, so
    // an item of another inventory gives false. An item worn as a bag falls to the default and
    // counts as not contained.
    switch (item->GetLocationType()) {
    case ConstItem::LOCATION_EQUIPMENT:
        return GetEquipSlotOfItem(item) != INV_NO_SLOT;
    case ConstItem::LOCATION_INVENTORY:
    case ConstItem::LOCATION_INVENTORY_ACCOUNT:
    case ConstItem::LOCATION_INVENTORY_OVERFLOW:
        return GetSlotOfItem(item, item->GetLocationType()) != CHAR_INVENTORY_INVALID_SLOT;
    default:
        return false;
    }
}

ItemClient::CItem* CInventory::GetActiveGatheringTool() const {
    return GetEquippedItem(m_activeGatherSlot);
}

// An empty main hand shows the other land set's main hand when that weapon
// is one-handed or this set's off hand is free for a two-handed one.
uint32_t CInventory::HandSlot(uint32_t mainSlot, uint32_t offSlot, bool offHand) const {
    // The test for INV_NO_SLOT must come first: the equipment array has no such element.
    const auto holds = [this](uint32_t slot) { return slot != INV_NO_SLOT && m_equipmentSlots[slot]; };
    if (offHand) {
        // A two-handed weapon in the main hand occupies both hands, so it wins over whatever the
        // off-hand slot holds.
        if (holds(mainSlot) && ChCliInvIsTwoHanded(m_equipmentSlots[mainSlot]))
            return mainSlot;
        // The set's own weapon comes before the other set's. If neither exists, the own empty slot
        // is returned, so a valid slot number does not promise an item.
        if (offSlot == INV_NO_SLOT || holds(offSlot))
            return offSlot;
        const uint32_t partner = ChCliInvPartnerSlot(offSlot);
        return holds(partner) ? partner : offSlot;
    }
    if (mainSlot == INV_NO_SLOT || holds(mainSlot))
        return mainSlot;
    const uint32_t partner = ChCliInvPartnerSlot(mainSlot);
    // Free means a separate off-hand slot that is empty; a set whose two hands share a slot does
    // not qualify.
    const bool offFree = offSlot != INV_NO_SLOT && offSlot != mainSlot && !holds(offSlot);
    // An item in this set's off hand thus blocks a two-handed partner weapon but not a one-handed
    // one.
    if (holds(partner) && (!ChCliInvIsTwoHanded(m_equipmentSlots[partner]) || offFree))
        return partner;
    return mainSlot;
}

uint32_t CInventory::GetActiveMainHandSlot() const {
    ASSERTMSG(m_activeWeaponSet <= CHAR_WEAPON_SETS, "No valid case for switch variable 'm_activeWeaponSet'");
    // A set equal to CHAR_WEAPON_SETS means no active set and gives no slot quietly; a larger
    // number asserts first.
    if (m_activeWeaponSet >= CHAR_WEAPON_SETS)
        return INV_NO_SLOT;
    return HandSlot(s_invMainHandSlot[m_activeWeaponSet], s_invOffHandSlot[m_activeWeaponSet], false);
}

uint32_t CInventory::GetActiveOffHandSlot() const {
    ASSERTMSG(m_activeWeaponSet <= CHAR_WEAPON_SETS, "No valid case for switch variable 'm_activeWeaponSet'");
    if (m_activeWeaponSet >= CHAR_WEAPON_SETS)
        return INV_NO_SLOT;
    return HandSlot(s_invMainHandSlot[m_activeWeaponSet], s_invOffHandSlot[m_activeWeaponSet], true);
}

ItemClient::CItem* CInventory::GetActiveMainHandItem() const {
    const uint32_t slot = GetActiveMainHandSlot();
    return slot == INV_NO_SLOT ? nullptr : m_equipmentSlots[slot];
}

ItemClient::CItem* CInventory::GetActiveOffHandItem() const {
    const uint32_t slot = GetActiveOffHandSlot();
    return slot == INV_NO_SLOT ? nullptr : m_equipmentSlots[slot];
}

ItemClient::CItem* CInventory::GetBagItem(uint32_t bagIndex) const {
    const bool inRange = bagIndex < m_bagSlotCount;
    ASSERTMSG(inRange, "bagIndex < GetBagSlotCount()");
    return inRange ? m_bags[bagIndex] : nullptr;
}

uint32_t CInventory::GetBagSize(uint32_t bagIndex) const {
    ASSERTMSG(bagIndex < CHAR_INVENTORY_BAGS_MAX, "bagIndex < CHAR_INVENTORY_BAGS_MAX");
    // A bag position that is not opened yet, up to the fixed maximum, may be asked for and has
    // size 0.
    if (bagIndex >= m_bagSlotCount || !m_bags[bagIndex])
        return 0;
    const Content::IItemDef* def = m_bags[bagIndex]->GetDef();
    const Content::IItemBag* bag = def ? def->GetItemBag() : nullptr;
    // Sizes of 0 or below end here; a negative one would become huge in the unsigned cast.
    if (!bag || bag->GetSize() <= 0)
        return 0;
    // A bag has at most the positions of one bag's addresses.
    const uint32_t size = static_cast<uint32_t>(bag->GetSize());
    return size < CHAR_INVENTORY_BAG_MAX_SIZE ? size : CHAR_INVENTORY_BAG_MAX_SIZE;
}

uint32_t CInventory::CountConsumables(uint32_t consumableType) const {
    uint32_t count = 0;
    uint32_t index = 0;
    // Walks the inventory slots alone; the overflow, which CountItemDef includes, is left out.
    while (const ItemClient::CItem* item = EnumInventoryItems(&index)) {
        if (ItemDefIsConsumableType(item->GetDef(), consumableType))
            count += ChCliInvQuantity(item);
    }
    return count;
}

uint32_t CInventory::GetCrestCount(const Content::IItemCrestDef* crest) const {
    return m_crests.GetCount(crest);
}

ItemClient::CItem* CInventory::GetBundleItem() const {
    return m_equipmentSlots[CHAR_EQUIP_SLOT_WEAPON_BUNDLE];
}

ItemClient::CItem* CInventory::GetAccountSlotItem(uint32_t slotIndex) const {
    const bool inRange = slotIndex < m_accountSlots.Count();
    ASSERTMSG(inRange, "slotIndex < m_accountSlots.Count()");
    return inRange ? m_accountSlots[slotIndex] : nullptr;
}

ItemClient::CItem* CInventory::GetEquippedItem(uint32_t equipSlot) const {
    const bool inRange = equipSlot < CHAR_EQUIP_SLOTS;
    ASSERTMSG(inRange, "equipSlot < arrsize(m_equipmentSlots)");
    return inRange ? m_equipmentSlots[equipSlot] : nullptr;
}

const Content::IItemDef* CInventory::GetEquippedItemDef(uint32_t equipSlot) const {
    const ItemClient::CItem* item = GetEquippedItem(equipSlot);
    return item ? item->GetDef() : nullptr;
}

// Returns null for an unknown location or an index past its array, and otherwise a pointer to the
// slot, which may itself be empty, so callers test both levels. A bag slot passes up to the fixed
// maximum, even if not opened; IsLocationSlotUsable applies the tighter limit.
ItemClient::CItem* const* CInventory::SlotAt(uint32_t locationType, uint32_t slotIndex) const {
    switch (locationType) {
    case ConstItem::LOCATION_EQUIPMENT:
        return slotIndex < CHAR_EQUIP_SLOTS ? &m_equipmentSlots[slotIndex] : nullptr;
    case ConstItem::LOCATION_INVENTORY:
        return slotIndex < m_inventorySlots.Count() ? &m_inventorySlots[slotIndex] : nullptr;
    case ConstItem::LOCATION_INVENTORY_ACCOUNT:
        return slotIndex < m_accountSlots.Count() ? &m_accountSlots[slotIndex] : nullptr;
    case ConstItem::LOCATION_INVENTORY_BAG_SLOT:
        return slotIndex < CHAR_INVENTORY_BAGS_MAX ? &m_bags[slotIndex] : nullptr;
    case ConstItem::LOCATION_INVENTORY_OVERFLOW:
        return slotIndex < m_overflowSlots.Count() ? &m_overflowSlots[slotIndex] : nullptr;
    default:
        return nullptr;
    }
}

ItemClient::CItem** CInventory::SlotAt(uint32_t locationType, uint32_t slotIndex) {
    // Reuses the const version so that the mapping exists once. Casting const away is allowed
    // because this overload runs on a non-const inventory.
    return const_cast<ItemClient::CItem**>(static_cast<const CInventory*>(this)->SlotAt(locationType, slotIndex));
}

ItemClient::CItem* CInventory::GetItemAt(uint32_t locationType, uint32_t slotIndex) const {
    const bool known = locationType >= ConstItem::LOCATION_EQUIPMENT &&
                       locationType <= ConstItem::LOCATION_INVENTORY_OVERFLOW;
    ASSERTMSG(known, "No valid case for switch variable 'locationType'");
    ItemClient::CItem* const* slot = SlotAt(locationType, slotIndex);
    // An unknown location has been asserted above and is not reported twice.
    ASSERTMSG(!known || slot, "slotIndex < the location's slot count");
    return slot ? *slot : nullptr;
}

ItemClient::CItem* CInventory::GetInventorySlotItem(uint32_t inventorySlot) const {
    const bool inRange = inventorySlot < m_inventorySlots.Count();
    ASSERTMSG(inRange, "inventorySlot < m_inventorySlots.Count()");
    return inRange ? m_inventorySlots[inventorySlot] : nullptr;
}

ItemClient::CItem* CInventory::EnumInventoryItems(uint32_t* enumIndex) const {
    // Bounded by the opened bag slots, so an item at a later address is not listed.
    return ChCliInvEnum(m_inventorySlots, GetInventorySlotCount(), enumIndex);
}

uint32_t CInventory::GetFreeAccountSlotCount() const {
    return GetAccountSlotCount() - GetUsedAccountSlotCount();
}

uint32_t CInventory::GetUsedAccountSlotCount() const {
    return ChCliInvUsed(m_accountSlots);
}

ItemClient::CItem* CInventory::EnumAccountItems(uint32_t* enumIndex) const {
    return ChCliInvEnum(m_accountSlots, m_accountSlots.Count(), enumIndex);
}

uint32_t CInventory::GetInventorySlotCount() const {
    // Counts addresses, not usable places: a bag takes a full run of CHAR_INVENTORY_BAG_MAX_SIZE
    // even when it is smaller or its bag slot is empty. GetInventoryCapacity gives the usable
    // places.
    return m_bagSlotCount * CHAR_INVENTORY_BAG_MAX_SIZE;
}

// Used slots may exceed the capacity when a bag went away under them.
uint32_t CInventory::GetFreeInventorySlotCount() const {
    const uint32_t capacity = GetInventoryCapacity();
    const uint32_t used = GetUsedInventorySlotCount();
    // With a capacity of 20 and 25 used slots the unsigned difference would wrap; the answer is 0.
    return used < capacity ? capacity - used : 0;
}

uint32_t CInventory::GetUsedInventorySlotCount() const {
    return ChCliInvUsed(m_inventorySlots);
}

uint32_t CInventory::GetInventoryCapacity() const {
    uint32_t capacity = 0;
    for (uint32_t bag = 0; bag < m_bagSlotCount; ++bag)
        capacity += GetBagSize(bag);
    return capacity;
}

// Saturates rather than wrap.
uint32_t CInventory::CountItemDef(const Content::IItemDef* itemDef) const {
    // Summed in 64 bits so that the total can pass UINT32_MAX and be capped at the end.
    uint64_t count = 0;
    for (const TFArray<ItemClient::CItem*>* slots : {&m_inventorySlots, &m_overflowSlots}) {
        for (const ItemClient::CItem* item : *slots) {
            if (item && item->GetDef() == itemDef)
                count += ChCliInvQuantity(item);
        }
    }
    return count > UINT32_MAX ? UINT32_MAX : static_cast<uint32_t>(count);
}

ItemClient::CItem* CInventory::GetOverflowSlotItem(uint32_t slotIndex) const {
    return slotIndex < m_overflowSlots.Count() ? m_overflowSlots[slotIndex] : nullptr;
}

ItemClient::CItem* CInventory::EnumOverflowItems(uint32_t* enumIndex) const {
    return ChCliInvEnum(m_overflowSlots, m_overflowSlots.Count(), enumIndex);
}

uint32_t CInventory::GetSelectedWeaponSet(uint32_t charLocale) const {
    return charLocale == CHAR_LOCALE_UNDERWATER ? m_selectedUnderwaterWeaponSet : m_selectedLandWeaponSet;
}

// The bundle, shapeshift and toy sets are never selected.
uint32_t CInventory::GetMainHandSlot(uint32_t charLocale) const {
    const uint32_t set = GetSelectedWeaponSet(charLocale);
    // No selection is a normal state and skips the assertion below.
    if (set == CHAR_WEAPON_SETS)
        return INV_NO_SLOT;
    const bool selectable = set < CHAR_WEAPON_SETS && ConstCharInventoryIsWeaponSetStandard(set) &&
                            set != CHAR_WEAPON_SET_BUNDLE;
    ASSERTMSG(selectable, "No valid case for switch variable 'GetSelectedWeaponSet(charLocale)'");
    return selectable ? s_invMainHandSlot[set] : INV_NO_SLOT;
}

uint32_t CInventory::GetOffHandSlot(uint32_t charLocale) const {
    const uint32_t mainSlot = GetMainHandSlot(charLocale);
    // The set is found again from the slot, and the range test keeps an unknown set from indexing
    // the table.
    const uint32_t set = ConstCharInventoryGetWeaponSetFromSlot(mainSlot);
    return set < CHAR_WEAPON_SETS ? s_invOffHandSlot[set] : INV_NO_SLOT;
}

ItemClient::CItem* CInventory::GetMainHandItem(uint32_t charLocale) const {
    const uint32_t slot = HandSlot(GetMainHandSlot(charLocale), GetOffHandSlot(charLocale), false);
    return slot == INV_NO_SLOT ? nullptr : m_equipmentSlots[slot];
}

// A two-handed main-hand weapon fills the off hand too.
ItemClient::CItem* CInventory::GetOffHandItem(uint32_t charLocale) const {
    // Asked first with the fallback included, so a two-handed weapon shown from the other land set
    // fills the off hand as well.
    ItemClient::CItem* mainItem = GetMainHandItem(charLocale);
    if (ChCliInvIsTwoHanded(mainItem))
        return mainItem;
    // The two-handed case is settled above; passing INV_NO_SLOT as the main hand makes HandSlot
    // skip its own test and look at the off hand alone.
    const uint32_t slot = HandSlot(INV_NO_SLOT, GetOffHandSlot(charLocale), true);
    return slot == INV_NO_SLOT ? nullptr : m_equipmentSlots[slot];
}

bool CInventory::BagHasItems(uint32_t bagIndex) const {
    const uint32_t size = GetBagSize(bagIndex);
    for (uint32_t position = 0; position < size; ++position) {
        // Addresses run bag by bag: if the maximum size were 20, position 3 of bag 2 would be slot
        // 43. The array may end before that, and a slot past its end counts as empty.
        const uint32_t slot = bagIndex * CHAR_INVENTORY_BAG_MAX_SIZE + position;
        if (slot < m_inventorySlots.Count() && m_inventorySlots[slot])
            return true;
    }
    return false;
}

bool CInventory::IsBagSlotUsable(uint32_t bagIndex, uint32_t bagSlotIndex) const {
    ASSERTMSG(bagIndex < CHAR_INVENTORY_BAGS_MAX, "bagIndex < CHAR_INVENTORY_BAGS_MAX");
    ASSERTMSG(bagSlotIndex < CHAR_INVENTORY_BAG_MAX_SIZE, "bagSlotIndex < CHAR_INVENTORY_BAG_MAX_SIZE");
    return bagIndex < m_bagSlotCount && bagSlotIndex < GetBagSize(bagIndex);
}

bool CInventory::IsCrestCountAbove(const Content::IItemCrestDef* crest, uint32_t count) const {
    return count < m_crests.GetCount(crest);
}

bool CInventory::IsEquipSlotHidden(uint32_t equipSlot) const {
    const uint32_t word = equipSlot / 32;
    // The mask holds 32 slots to a word: slot 37 is bit 5 of word 1. A slot past the stored words
    // is not hidden.
    return word < m_hiddenEquipSlots.Count() && (m_hiddenEquipSlots[word] >> (equipSlot % 32) & 1u);
}

bool CInventory::IsWeaponSetSelected(uint32_t equipSlot) const {
    const uint32_t set = ConstCharInventoryGetWeaponSetFromSlot(equipSlot);
    return set == m_selectedUnderwaterWeaponSet || set == m_selectedLandWeaponSet;
}

bool CInventory::IsGatheringToolEquipped(uint32_t gatheringType) const {
    const Content::IItemDef* def = GetEquippedItemDef(ConstCharGatherTypeToEquipSlot(gatheringType));
    const Content::IItemGathering* tool = def ? def->GetItemGathering() : nullptr;
    return tool && tool->GetType() == gatheringType;
}

bool CInventory::IsInventorySlotUsable(uint32_t slotIndex) const {
    const bool inRange = slotIndex < CHAR_INVENTORY_SLOTS_MAX;
    ASSERTMSG(inRange, "slotIndex < CHAR_INVENTORY_SLOTS_MAX");
    // Splits the address back into bag and position, the reverse of the sum in BagHasItems: with a
    // maximum size of 20, slot 43 is bag 2, position 3.
    return inRange && IsBagSlotUsable(slotIndex / CHAR_INVENTORY_BAG_MAX_SIZE, slotIndex % CHAR_INVENTORY_BAG_MAX_SIZE);
}

bool CInventory::IsLocationSlotUsable(uint32_t locationType, uint32_t slotIndex) const {
    // Covers the same three locations as LocationRange; equipment and account slots are not
    // offered by FindFreeSlot.
    switch (locationType) {
    case ConstItem::LOCATION_INVENTORY:
        return IsInventorySlotUsable(slotIndex);
    case ConstItem::LOCATION_INVENTORY_BAG_SLOT:
        return slotIndex < m_bagSlotCount;
    case ConstItem::LOCATION_INVENTORY_OVERFLOW:
        return slotIndex < m_overflowSlots.Count();
    default:
        return false;
    }
}

uint32_t CInventory::LocationRange(uint32_t locationType) const {
    switch (locationType) {
    case ConstItem::LOCATION_INVENTORY:
        return GetInventorySlotCount();
    case ConstItem::LOCATION_INVENTORY_BAG_SLOT:
        return m_bagSlotCount;
    case ConstItem::LOCATION_INVENTORY_OVERFLOW:
        return m_overflowSlots.Count();
    default:
        ASSERTMSG(false, "No valid case for switch variable 'location'");
        return 0;
    }
}

bool CInventory::FindFreeInventorySlot(uint32_t* slotIndex) const {
    return FindFreeSlot(ConstItem::LOCATION_INVENTORY, slotIndex);
}

// A usable address past the server's slot count holds nothing yet but is
// no slot either.
bool CInventory::FindFreeSlot(uint32_t locationType, uint32_t* slotIndex) const {
    ASSERTMSG(slotIndex, "slotIndex");
    if (!slotIndex)
        return false;
    *slotIndex = CHAR_INVENTORY_INVALID_SLOT;
    // The output already holds CHAR_INVENTORY_INVALID_SLOT, so a failed search leaves a value that
    // is no slot.
    const uint32_t range = LocationRange(locationType);
    for (uint32_t index = 0; index < range; ++index) {
        ItemClient::CItem* const* slot = SlotAt(locationType, index);
        // The pointer is tested before it is read, as the address range may pass the end of the
        // array. Addresses beyond a bag's size can be empty as well, which the last test rules
        // out.
        if (slot && !*slot && IsLocationSlotUsable(locationType, index)) {
            *slotIndex = index;
            return true;
        }
    }
    return false;
}

uint32_t CInventory::GetBagIndexOfSlot(uint32_t slotIndex) const {
    ASSERTMSG(slotIndex < CHAR_INVENTORY_SLOTS_MAX, "slotIndex < CHAR_INVENTORY_SLOTS_MAX");
    return slotIndex / CHAR_INVENTORY_BAG_MAX_SIZE;
}

// The free slots a quantity still needs after topping up the stacks of
// its definition in the bags.
uint32_t CInventory::FreeSlotsNeeded(const Content::IItemDef* itemDef, uint32_t quantity) const {
    if (!ItemDefIsStackable(itemDef))
        return 1;
    // If a stack held 100, 250 units against stacks of 90 and 40 would lose 10 and 60 to them, and
    // the 180 left would need 2 free slots.
    uint32_t remaining = quantity;
    uint32_t index = 0;
    while (const ItemClient::CItem* stack = EnumInventoryItems(&index)) {
        const uint32_t units = stack->GetQuantity();
        // Skipping full stacks also keeps the subtraction below from wrapping.
        if (stack->GetDef() != itemDef || units >= CHAR_INVENTORY_STACK_MAX)
            continue;
        const uint32_t room = CHAR_INVENTORY_STACK_MAX - units;
        // An exact fit goes on with 0 remaining, which also ends as no slot needed.
        if (remaining < room)
            return 0;
        remaining -= room;
    }
    return ChCliInvStacksFor(remaining);
}

bool CInventory::CanAcquireItemDef(const Content::IItemDef* itemDef, uint32_t quantity) const {
    ASSERTMSG(itemDef, "itemDef");
    ASSERTMSG(quantity, "quantity");
    if (!itemDef || !quantity)
        return false;
    // Consumables of type 3 are accepted before the room is looked at, so a full inventory does
    // not stop them.
    if (ItemDefIsConsumableType(itemDef, 3))
        return true;
    if (ItemDefIsBundle(itemDef))
        return false;
    return FreeSlotsNeeded(itemDef, quantity) <= GetFreeInventorySlotCount();
}

bool CInventory::CanAddItem(const ItemClient::CItem* item) const {
    if (!item || GetSlotOfItem(item, ConstItem::LOCATION_INVENTORY) != CHAR_INVENTORY_INVALID_SLOT)
        return false;
    const Content::IItemDef* def = item->GetDef();
    return FreeSlotsNeeded(def, ChCliInvQuantity(item)) <= GetFreeInventorySlotCount() && !ItemDefIsBundle(def);
}

bool CInventory::CanAddItemToSlot(const Content::IItemDef* itemDef, uint32_t quantity, uint32_t locationType,
                                  uint32_t slotIndex) const {
    if (locationType != ConstItem::LOCATION_INVENTORY && locationType != ConstItem::LOCATION_INVENTORY_ACCOUNT)
        return false;
    ItemClient::CItem* const* slot = SlotAt(locationType, slotIndex);
    if (!slot)
        return false;
    uint32_t remaining = quantity;
    if (const ItemClient::CItem* held = *slot) {
        // An occupied slot takes more of the same stackable definition and nothing else.
        if (held->GetDef() != itemDef || !ItemDefIsStackable(itemDef))
            return false;
        const uint32_t units = held->GetQuantity();
        // An overfull stack offers 0 room; the plain difference would wrap.
        const uint32_t room = units < CHAR_INVENTORY_STACK_MAX ? CHAR_INVENTORY_STACK_MAX - units : 0;
        remaining -= remaining < room ? remaining : room;
    }
    const uint32_t free = locationType == ConstItem::LOCATION_INVENTORY ? GetFreeInventorySlotCount()
                                                                        : GetFreeAccountSlotCount();
    // What the held stack cannot take must fit into free slots of the same location. If a stack
    // held 100, 250 units onto a stack of 40 would leave 190, so 2 free slots would be needed.
    return free >= ChCliInvStacksFor(remaining);
}

uint32_t CInventory::GetEquipSlotOfItem(const ItemClient::CItem* item) const {
    if (!item || item->GetLocationType() != ConstItem::LOCATION_EQUIPMENT)
        return INV_NO_SLOT;
    const uint32_t slot = item->GetLocationSlot();
    // The slot the item names is believed only if this inventory holds the item there.
    return slot < CHAR_EQUIP_SLOTS && m_equipmentSlots[slot] == item ? slot : INV_NO_SLOT;
}

uint32_t CInventory::GetSlotOfItem(const ItemClient::CItem* item, uint32_t locationType) const {
    if (!item || item->GetLocationType() != locationType)
        return CHAR_INVENTORY_INVALID_SLOT;
    const uint32_t index = item->GetLocationSlot();
    ItemClient::CItem* const* slot = SlotAt(locationType, index);
    // The same check as in GetEquipSlotOfItem, for the location asked; failure here is
    // CHAR_INVENTORY_INVALID_SLOT, not INV_NO_SLOT, so the two results must not be mixed.
    return slot && *slot == item ? index : CHAR_INVENTORY_INVALID_SLOT;
}

}  // namespace CharClient
