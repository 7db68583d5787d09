#pragma once
// A character's inventory as the character client keeps it, as far as the
// interface asks for it yet: which bag slots hold an item, whether items
// wait in the overflow, and its listeners. Client context thread only.

#include "Core/Collections/Array.h"
#include "Core/Collections/NotifyList.h"
#include "Core/Common/Assert.h"

#include <cstdint>

namespace ItemClient {
class CItem;
}

namespace CharClient {

class CCharacter;

// Listeners of one inventory; every operation has an empty default.
class IInventoryNotify {
public:
    // An item arrived in source's inventory for a reason (3: the item may
    // be bound and worn at once).
    virtual void OnItemArrived(CCharacter* source, ItemClient::CItem* item, uint32_t reason,
                               uint32_t value1, uint32_t value2) {}
    // An item was put on in an equipment slot, or taken off it (the item
    // still lives during the call).
    virtual void OnItemEquipped(CCharacter* owner, uint32_t equipSlot) {}
    virtual void OnItemUnequipped(CCharacter* owner, ItemClient::CItem* item, uint32_t equipSlot) {}
    // The active weapon set changed; the old set's slots (59 for none).
    virtual void OnActiveWeaponSetChanged(CCharacter* owner, uint32_t oldMainSlot, uint32_t oldOffSlot) {}
    // The inventory of the character goes away.
    virtual void OnInventoryDestroyed(CCharacter* character) {}

protected:
    ~IInventoryNotify() = default;
};

class CInventory {
public:
    // Every slot starts empty.
    explicit CInventory(uint32_t slotCount) {
        for (uint32_t slot = 0; slot < slotCount; ++slot)
            m_slotFilled.Add(false);
    }
    CInventory(const CInventory&) = delete;
    CInventory& operator=(const CInventory&) = delete;

    uint32_t GetSlotCount() const { return m_slotFilled.Count(); }
    // False for a slot past the count.
    bool HasSlotItem(uint32_t slot) const {
        ASSERTMSG(slot < m_slotFilled.Count(), "index < m_count");
        return slot < m_slotFilled.Count() && m_slotFilled[slot];
    }
    bool HasOverflow() const { return m_hasOverflow; }

    // What the inventory messages of the character protocol set.
    void SetSlotItem(uint32_t slot, bool filled) {
        ASSERTMSG(slot < m_slotFilled.Count(), "index < m_count");
        if (slot < m_slotFilled.Count())
            m_slotFilled[slot] = filled;
    }
    void SetOverflow(bool hasOverflow) { m_hasOverflow = hasOverflow; }

    // The name tags the listener in the client's diagnostics.
    void AddNotify(IInventoryNotify* notify, const char* name) { m_notify.Add(notify); }
    void RemoveNotify(IInventoryNotify* notify) { m_notify.Remove(notify); }
    bool HasNotify(const IInventoryNotify* notify) const { return m_notify.Contains(notify); }

private:
    TFArray<bool> m_slotFilled;
    bool m_hasOverflow = false;
    TNotifyList<IInventoryNotify> m_notify;
};

}  // namespace CharClient
