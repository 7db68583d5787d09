#pragma once
// The inventory view: the grid of item slots over one range of slot indexes
// of one location of an inventory (a bag's section, a vault tab, or all
// inventory slots at once). It hides the slots that fail its item filters,
// its search text or the inventory's availability test, lays the shown ones
// out in rows of whole slots with the gaps closed, and takes item drops on
// its free area by moving the item into its first free slot. Client context
// thread only.

#include "Core/Basics/String.h"
#include "Engine/Controls/CtlInstance.h"
#include "Game/Char/Cli/ChCliCoreStats.h"
#include "Game/Char/Cli/ChCliInventory.h"
#include "Game/Ui/Widgets/Inventory/InvDrop.h"
#include "Game/Ui/Widgets/Inventory/InvItemSlot.h"

#include <cstdint>

namespace Ui::Inventory {

class IViewFrame {
public:
    // The number of slots shown after the last refilter.
    virtual uint32_t GetVisibleCount() const = 0;
    virtual void SetInventory(CharClient::CInventory* inventory) = 0;
    // The slots first <= index < last of the location (inventory or account).
    virtual void SetRange(int32_t first, int32_t last, uint32_t location) = 0;
    virtual void SetFilters(uint32_t filters) = 0;
    virtual void SetSearchText(const char16_t* text) = 0;
    virtual void SetSlotMode(uint32_t mode) = 0;

protected:
    ~IViewFrame() = default;
};

// The view's slots: child code = slot index - first.
inline constexpr uint32_t INV_VIEW_SLOT_STYLE = 0xB0;
// The no-location value of an unset view or page.
inline constexpr uint32_t INV_LOCATION_NONE = 9;

class CViewFrame final : public TFrame<CViewFrame, IViewFrame>,
                         public CharClient::IInventoryNotify,
                         public CharClient::ICoreStatsNotify,
                         public IItemSlotFrameNotify {
public:
    ~CViewFrame();

    // IViewFrame
    uint32_t GetVisibleCount() const override { return m_visibleCount; }
    void SetInventory(CharClient::CInventory* inventory) override;
    void SetRange(int32_t first, int32_t last, uint32_t location) override;
    void SetFilters(uint32_t filters) override;
    void SetSearchText(const char16_t* text) override;
    void SetSlotMode(uint32_t mode) override;

    // IItemSlotFrameNotify
    void OnItemSlotNameReady() override { Refilter(); }

    // CharClient::IInventoryNotify
    void OnItemAdded(CharClient::CCharacter* owner, ItemClient::CItem* item, uint32_t locationType,
                     uint32_t slotIndex, uint32_t sourceLocationType) override;
    void OnItemRemoved(CharClient::CCharacter* owner, ItemClient::CItem* item, uint32_t locationType,
                       uint32_t slotIndex) override;
    void OnItemMoved(CharClient::CCharacter* owner, uint32_t sourceLocationType, uint32_t sourceSlot,
                     uint32_t destLocationType, uint32_t destSlot) override;
    void OnItemsSwapped(CharClient::CCharacter* owner, uint32_t sourceLocationType, uint32_t sourceSlot,
                        uint32_t destLocationType, uint32_t destSlot) override;
    void OnInventorySizeChanged(CharClient::CCharacter* owner, uint32_t oldSize) override;
    void OnInventoryDestroyed(CharClient::CCharacter* owner) override;

    // CharClient::ICoreStatsNotify: what the character can equip may change.
    void OnLevelChanged(CharClient::CCharacter* character, uint32_t previousLevel) override;
    void OnProfessionChanged(CharClient::CCharacter* character, uint32_t previousProfession) override;
    void OnCoreStatsDestroyed(CharClient::CCharacter* character) override;

    void OnCreate(const void* param);
    void OnMsg(TCtlMsg<FRAME_MSG_SIZED>, const FrameMsgHdr& hdr, void* param, void* out);
    void OnMsg(TCtlMsg<FRAME_MSG_GET_NATIVE_SIZE>, const FrameMsgHdr& hdr, void* param, void* out);
    // A drag over the free area: the effect it would have.
    void OnMsg(TCtlMsg<FRAME_MSG_DRAG_TARGET_MOVE>, const FrameMsgHdr& hdr, void* param, void* out);
    // The drop on the free area.
    void OnMsg(TCtlMsg<FRAME_MSG_DRAG_TARGET>, const FrameMsgHdr& hdr, void* param, void* out);

    // The first index of the range that is available and empty; -1 when
    // none is.
    int32_t FindFreeSlot() const;
    // The effect a drag of the code and user data would have on the free
    // area.
    uint32_t EvaluateDrop(uint32_t kind, const void* data) const;
    // Moves the dragged item into the first free slot; true when the
    // request went out.
    bool DropOnFreeArea(uint32_t kind, const void* data);

private:
    // Shows and hides the slots; answers the shown count.
    uint32_t Refilter();
    bool InRange(uint32_t locationType, uint32_t slotIndex) const;
    bool SearchMatches(uint32_t slotFrameId) const;
    bool ItemPasses(const ItemClient::IItem* item) const;
    bool ItemAtPasses(uint32_t locationType, uint32_t slotIndex) const;
    bool DropItem(ItemClient::CItem* item, const InvDragItem& source, int32_t target);
    void Unsubscribe();
    uint32_t SlotCount() const { return m_first < 0 ? 0 : uint32_t(m_last - m_first); }

    CharClient::CCoreStats* m_coreStats = nullptr;
    CharClient::CInventory* m_inventory = nullptr;
    uint32_t m_itemFilters = 0;
    TString<char16_t> m_searchText;
    int32_t m_first = -1;
    int32_t m_last = -1;
    uint32_t m_visibleCount = 0;
    uint32_t m_location = INV_LOCATION_NONE;
    uint32_t m_slotMode = 3;
    bool m_busy = false;
};

// Whether the inventory may hold an item at the index of the location: a
// slot of an equipped bag, or an existing account slot.
bool InvViewIsSlotAvailable(const CharClient::CInventory& inventory, uint32_t location, uint32_t slotIndex);

}  // namespace Ui::Inventory

void InvViewProc(const FrameMsgHdr* hdr, void* param, void* out);
