// The collection and vendor records' accessors that do more than read a
// field: a collection's collectibles by slot index, by item and by
// position, and a vendor item's quantity and cost, which fall back on the
// item rules.

#include "Game/Content/ContentClasses.h"
#include "Game/Item/ConstItem.h"

#include <algorithm>
#include <cstdint>
#include <limits>

namespace Content {

namespace {

const CCollectible* ContentCollectibleAt(const TContentArray<const void*>& collectibles, uint32_t index) {
    return static_cast<const CCollectible*>(collectibles.m_data[index]);
}

template <class Match>
const ICollectible* ContentCollectibleFind(const TContentArray<const void*>& collectibles, Match match) {
    for (uint32_t index = 0; index < collectibles.m_count; ++index) {
        const CCollectible* collectible = ContentCollectibleAt(collectibles, index);
        if (collectible && match(*collectible))
            return collectible;
    }
    return nullptr;
}

}  // namespace

const ICollectible* CCollectionDef::GetCollectibleBySlotIndex(int32_t slotIndex) const {
    return ContentCollectibleFind(m_Collectible,
                                  [slotIndex](const CCollectible& c) { return c.m_SlotIndex == slotIndex; });
}

const IItemDef* CCollectionDef::GetItemBySlotIndex(int32_t slotIndex) const {
    const ICollectible* collectible = GetCollectibleBySlotIndex(slotIndex);
    return collectible ? collectible->GetItem() : nullptr;
}

// A null item is no item: a collectible whose reference did not resolve is
// not found by it.
const ICollectible* CCollectionDef::GetCollectibleByItem(const IItemDef* item) const {
    if (!item)
        return nullptr;
    return ContentCollectibleFind(m_Collectible, [item](const CCollectible& c) { return c.GetItem() == item; });
}

// Callers walk past the end on purpose: no assertion.
const ICollectible* CCollectionDef::GetCollectible(uint32_t index) const {
    return index < m_Collectible.m_count ? ContentCollectibleAt(m_Collectible, index) : nullptr;
}

uint32_t CCollectionDef::GetCollectibleCount() const {
    return m_Collectible.m_count;
}

// An item that does not stack is sold one at a time, whatever the
// definition says.
int32_t CVendorInventoryItem::GetQuantity() const {
    const IItemDef* item = static_cast<const CItemDef*>(m_Name.m_ptr);
    if (!m_Quantity || !item || !ItemDefIsStackable(item))
        return 1;
    return m_Quantity;
}

// Without a written cost the item's value times the quantity, held to the
// 32-bit range.
int32_t CVendorInventoryItem::GetCost() const {
    if (m_Cost)
        return m_Cost;
    const IItemDef* item = static_cast<const CItemDef*>(m_Name.m_ptr);
    if (!item)
        return 0;
    const int64_t cost = int64_t(ItemDefGetValue(item)) * GetQuantity();
    return int32_t(std::clamp<int64_t>(cost, std::numeric_limits<int32_t>::min(), std::numeric_limits<int32_t>::max()));
}

}  // namespace Content
