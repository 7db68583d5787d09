// The inventory sort: a plan of move requests over the sortable addresses
// of the bags. Nothing changes here; the server answers each move.

#include "Core/Common/Assert.h"
#include "Game/Char/Cli/ChCliInventory.h"
#include "Game/Content/ContentItem.h"
#include "Game/Item/ConstItem.h"

#include <algorithm>
#include <array>

namespace CharClient {

namespace {

using ItemClient::CItem;

// The local view of one address while the plan is made.
struct InvSortSlot {
    const CItem* item = nullptr;
    uint32_t units = 0;
    uint32_t worth = 0;
    uint32_t rarity = 0;
    bool sortable = false;
    // Emptied by a merge: counts as empty and is not moved.
    bool merged = false;
};

using InvSortSlots = std::array<InvSortSlot, CHAR_INVENTORY_SLOTS_MAX>;

// A bag definition may keep its positions out of the sort.
bool ChInvSortBagAllows(const IInventory& inventory, uint32_t bagIndex) {
    const CItem* bagItem = inventory.GetBagItem(bagIndex);
    const Content::IItemDef* bagDef = bagItem ? bagItem->GetDef() : nullptr;
    const Content::IItemBag* bag = bagDef ? bagDef->GetItemBag() : nullptr;
    ASSERTMSG(bagItem, "itemBag");
    ASSERTMSG(!bagItem || bag, "itemBagDef");
    return bag && bag->GetIsNoSellOrSort() == 0;
}

uint32_t ChInvSortCount(const IInventory& inventory) {
    const uint32_t count = inventory.GetInventorySlotCount();
    return count < CHAR_INVENTORY_SLOTS_MAX ? count : CHAR_INVENTORY_SLOTS_MAX;
}

// Sortability goes by bag: its usable positions, when its definition allows.
void ChInvSortGather(const IInventory& inventory, uint32_t count, InvSortSlots* slots) {
    for (uint32_t bag = 0; bag * CHAR_INVENTORY_BAG_MAX_SIZE < count; ++bag) {
        const uint32_t size = inventory.GetBagSize(bag);
        if (!size || !ChInvSortBagAllows(inventory, bag))
            continue;
        for (uint32_t position = 0; position < size; ++position)
            (*slots)[bag * CHAR_INVENTORY_BAG_MAX_SIZE + position].sortable = true;
    }
    uint32_t enumIndex = 0;
    while (const CItem* item = inventory.EnumInventoryItems(&enumIndex)) {
        const uint32_t slot = enumIndex - 1;
        if (slot >= count)
            break;
        const Content::IItemDef* def = item->GetDef();
        InvSortSlot& entry = (*slots)[slot];
        entry.item = item;
        entry.units = ItemDefIsStackable(def) ? item->GetQuantity() : 1u;
        entry.worth = ItemDefGetSellValue(def);
        entry.rarity = def ? def->GetRarity() : 0;
    }
}

bool ChInvSortIsStack(const InvSortSlot& slot) {
    return slot.sortable && slot.item && !slot.merged && ItemDefIsStackable(slot.item->GetDef());
}

// Each stack below the limit takes units from the later stacks of its
// definition; a stack emptied so is marked.
void ChInvSortMerge(uint32_t count, InvSortSlots* slots, TFArray<InventorySortMove>* moves) {
    for (uint32_t i = 0; i < count; ++i) {
        InvSortSlot& into = (*slots)[i];
        if (!ChInvSortIsStack(into) || into.units >= CHAR_INVENTORY_STACK_MAX)
            continue;
        for (uint32_t j = i + 1; j < count && into.units < CHAR_INVENTORY_STACK_MAX; ++j) {
            InvSortSlot& from = (*slots)[j];
            if (!ChInvSortIsStack(from) || from.item->GetDef() != into.item->GetDef())
                continue;
            const uint32_t units = std::min(from.units, CHAR_INVENTORY_STACK_MAX - into.units);
            moves->Add({const_cast<CItem*>(from.item), units, i});
            into.units += units;
            from.units -= units;
            from.merged = from.units == 0;
        }
    }
}

// What orders the items: the worth and rarity of the method, then the
// address. Empty (or emptied) and unsortable addresses come after every
// item and are never moved, so only the items are sorted.
struct InvSortKey {
    uint32_t worth;
    uint32_t rarity;
    uint32_t slot;
};

// The more valuable first, then the rarer, then the earlier one.
bool ChInvSortComesFirst(const InvSortKey& a, const InvSortKey& b) {
    if (a.worth != b.worth)
        return a.worth > b.worth;
    if (a.rarity != b.rarity)
        return a.rarity > b.rarity;
    return a.slot < b.slot;
}

// The sorted items take the sortable addresses in turn: the running
// position plus the unsortable addresses skipped so far.
void ChInvSortPlace(const InvSortSlots& slots, const InvSortKey* order, uint32_t itemCount, uint32_t count,
                    TFArray<InventorySortMove>* moves) {
    uint32_t skipped = 0;
    for (uint32_t position = 0; position < itemCount; ++position) {
        uint32_t target = position + skipped;
        while (target < count && !slots[target].sortable) {
            ++target;
            ++skipped;
        }
        ASSERTMSG(target < count, "targetSlot < CHAR_INVENTORY_SLOTS_MAX");
        if (target >= count)
            return;
        const InvSortSlot& entry = slots[order[position].slot];
        moves->Add({const_cast<CItem*>(entry.item), entry.units, target});
    }
}

}  // namespace

void ChCliInventoryPlanSort(const IInventory& inventory, uint32_t sortMethod, TFArray<InventorySortMove>* moves) {
    moves->SetCount(0);
    if (sortMethod != CHAR_INVENTORY_SORT_BY_WORTH && sortMethod != CHAR_INVENTORY_SORT_COMPACT) {
        ASSERTMSG(false, "No valid case for switch variable 'sortMethod'");
        return;
    }
    const uint32_t count = ChInvSortCount(inventory);
    InvSortSlots slots{};
    ChInvSortGather(inventory, count, &slots);
    if (sortMethod == CHAR_INVENTORY_SORT_COMPACT)
        ChInvSortMerge(count, &slots, moves);
    std::array<InvSortKey, CHAR_INVENTORY_SLOTS_MAX> order;
    const bool byWorth = sortMethod == CHAR_INVENTORY_SORT_BY_WORTH;
    uint32_t itemCount = 0;
    for (uint32_t slot = 0; slot < count; ++slot) {
        const InvSortSlot& entry = slots[slot];
        if (entry.sortable && entry.item && !entry.merged)
            order[itemCount++] = {byWorth ? entry.worth : 0, byWorth ? entry.rarity : 0, slot};
    }
    std::sort(order.begin(), order.begin() + itemCount, ChInvSortComesFirst);
    ChInvSortPlace(slots, order.data(), itemCount, count, moves);
}

}  // namespace CharClient
