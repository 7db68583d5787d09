#pragma once
// The dye layout: the working copy of the colour on each channel of each
// dyeable piece the previewed character wears. Painting a channel previews
// at once on the character's composite; Commit sends one dye request per
// changed piece through the character's inventory, Revert puts the
// committed colours back. The layout listens to the inventory (pieces put
// on and taken off) and to the items whose dye request is in flight. Owned
// by the dye manager (IDyeManager::GetLayout), which attaches it to the
// character. Client context thread only.

#include "Core/Collections/Array.h"
#include "Core/Collections/TagList.h"
#include "Game/Char/Cli/ChCliInventory.h"
#include "Game/Item/Cli/ItCliItem.h"
#include "Game/Ui/Services/Dye/Dye.h"

#include <cstdint>

class IComposite;

namespace Content {
class IColorDef;
class IItemArmor;
}  // namespace Content

namespace Ui {

class IDyeManager;

// Every operation has an empty default.
class IDyeLayoutNotify {
public:
    virtual void OnLayoutReverted() {}
    virtual void OnLayoutCommitted() {}
    virtual void OnLayoutChanged() {}
    // Listeners remove themselves here.
    virtual void OnLayoutShutdown() {}

protected:
    ~IDyeLayoutNotify() = default;
};

// equipSlot: a dyeable equipment slot (DyeIsEquipSlotDyeable); channel:
// 0..DYE_SLOT_COUNT - 1. Another slot or channel asserts and changes
// nothing (queries answer false or null).
class IDyeLayout {
public:
    // The slot's current channels differ from the committed ones.
    virtual bool IsSlotModified(uint32_t equipSlot) const = 0;
    virtual bool IsModified() const = 0;
    // The channel's current colour; null for none.
    virtual const Content::IColorDef* GetDye(uint32_t equipSlot, uint32_t channel) const = 0;
    // One dye request per changed piece (a channel showing the piece's
    // own colour goes as the identity dye); then committed = current.
    virtual void Commit() = 0;
    // Every preview colour off, current = committed (OnLayoutReverted).
    virtual void Revert() = 0;
    // current = committed for every slot; preview colours off for the
    // piece in this slot only.
    virtual void RevertPiece(uint32_t equipSlot) = 0;
    virtual void RevertChannel(uint32_t equipSlot, uint32_t channel) = 0;
    // The manager's selected dye (in removal mode the piece's own colour)
    // on the channel, previewed on the composite.
    virtual void SetDye(uint32_t equipSlot, uint32_t channel) = 0;
    // Appended unless listed; removed when listed.
    virtual void AddNotify(IDyeLayoutNotify* listener) = 0;
    virtual void RemoveNotify(IDyeLayoutNotify* listener) = 0;

protected:
    ~IDyeLayout() = default;
};

namespace Dye {

class CLayout final : public IDyeLayout, public CharClient::IInventoryNotify, public ItemClient::IItemNotify {
public:
    // manager: the owner; its character, composite, selected dye and
    // removal mode drive the layout.
    explicit CLayout(IDyeManager& manager);
    ~CLayout();
    CLayout(const CLayout&) = delete;
    CLayout& operator=(const CLayout&) = delete;

    bool IsSlotModified(uint32_t equipSlot) const override;
    bool IsModified() const override;
    const Content::IColorDef* GetDye(uint32_t equipSlot, uint32_t channel) const override;
    void Commit() override;
    void Revert() override;
    void RevertPiece(uint32_t equipSlot) override;
    void RevertChannel(uint32_t equipSlot, uint32_t channel) override;
    void SetDye(uint32_t equipSlot, uint32_t channel) override;
    void AddNotify(IDyeLayoutNotify* listener) override;
    void RemoveNotify(IDyeLayoutNotify* listener) override;

    // By the dye manager: the manager's character is set before Attach.
    // Attach registers with its inventory and loads the worn pieces'
    // colours into both copies; Detach unregisters.
    void Attach();
    void Detach();
    // Both copies emptied.
    void Clear();
    // At UI end: OnLayoutShutdown (the listeners must have gone then),
    // unregistered, the pending items let go.
    void Shutdown();
    // Items whose dye request is still unanswered.
    uint32_t GetPendingCount() const { return m_pendingItems.Count(); }

    // CharClient::IInventoryNotify
    void OnItemEquipped(CharClient::CCharacter* owner, uint32_t equipSlot) override;
    void OnItemUnequipped(CharClient::CCharacter* owner, ItemClient::CItem* item, uint32_t equipSlot) override;
    void OnInventoryDestroyed(CharClient::CCharacter* owner) override;
    // ItemClient::IItemNotify: a pending item's answer, or its end.
    void OnItemDyesChanged(ItemClient::IItem* item) override;
    void OnItemDestroyed(ItemClient::IItem* item) override;

private:
    using CChannels = const Content::IColorDef* [DYE_SLOT_COUNT];

    ItemClient::CItem* EquippedItem(uint32_t index) const;
    uint64_t RaceSex() const;
    void LoadIndex(uint32_t index);
    void ClearIndex(uint32_t index);
    void PreviewChannel(const ItemClient::IItem* item, uint32_t channel, const Content::IColorDef* color, bool clear);
    void ClearPreview(const ItemClient::IItem* item);
    void ShowUncommittedPreviews();
    void CommitIndex(uint32_t index, const Content::IColorDef* identity);
    void AddPending(ItemClient::CItem* item);
    bool DropPending(ItemClient::IItem* item);
    void Unregister();
    template <class M>
    void Broadcast(M method);

    IDyeManager& m_manager;
    CharClient::CInventory* m_inventory = nullptr;
    CChannels m_current[DYE_EQUIP_INDEX_COUNT] = {};
    CChannels m_committed[DYE_EQUIP_INDEX_COUNT] = {};
    TFArray<ItemClient::CItem*> m_pendingItems;
    TTagList<IDyeLayoutNotify> m_notifyList;
};

}  // namespace Dye
}  // namespace Ui
