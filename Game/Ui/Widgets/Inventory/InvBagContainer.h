#pragma once
// The bag container: the body of an inventory page that shows one
// collapsible section per equipped bag (or per account vault tab), each
// holding a view over that bag's (or tab's) slots. The open state of bag
// sections is kept in numeric preference PREF_VALUE_BAG_STATE (bit i: bag
// i open) unless the container was made with INV_BAG_CONTAINER_STYLE_EMBEDDED.
// Client context thread only.

#include "Engine/Controls/CtlInstance.h"
#include "Game/Char/Cli/ChCliInventory.h"
#include "Game/Char/Cli/ChCliPlayer.h"
#include "Game/Ui/Widgets/Inventory/InvInt.h"
#include "Game/Ui/Widgets/Inventory/InvView.h"

#include <cstdint>

enum : uint32_t {
    // An embedded page's container: the sections' open state is neither
    // read nor stored.
    INV_BAG_CONTAINER_STYLE_EMBEDDED = 0x100,
    INV_BAG_CONTAINER_SECTION_STYLE = 0x230,
    // The slots of one account vault tab.
    INV_BAG_CONTAINER_TAB_SLOTS = 30,
    // The sections whose open state is kept.
    INV_BAG_CONTAINER_SAVED_SECTIONS = 8,
};

namespace Ui::Inventory {

class IBagContainerFrame {
public:
    // Screen coordinates; without that section an empty rectangle (x0 and
    // y0 at +infinity, x1 and y1 at -infinity).
    virtual FrameRect GetSectionScreenRect(uint32_t bagIndex) const = 0;
    virtual IViewFrame* GetSectionView(uint32_t bagIndex) const = 0;
    virtual void ExpandSection(uint32_t bagIndex) = 0;
    virtual void SetPlayer(CharClient::CPlayer* player) = 0;
    virtual void SetLocation(uint32_t location) = 0;
    virtual void SetSlotMode(uint32_t mode) = 0;

protected:
    ~IBagContainerFrame() = default;
};

// Whether the rectangle encloses anything (GetSectionScreenRect's empty
// one does not).
inline bool InvBagRectIsValid(const FrameRect& rect) {
    return rect.x0 <= rect.x1 && rect.y0 <= rect.y1;
}

class CBagContainerFrame final : public TFrame<CBagContainerFrame, IBagContainerFrame>,
                                 public CharClient::IInventoryNotify,
                                 public CharClient::IPlayerNotify {
public:
    ~CBagContainerFrame();

    // IBagContainerFrame
    FrameRect GetSectionScreenRect(uint32_t bagIndex) const override;
    IViewFrame* GetSectionView(uint32_t bagIndex) const override;
    void ExpandSection(uint32_t bagIndex) override;
    void SetPlayer(CharClient::CPlayer* player) override;
    void SetLocation(uint32_t location) override;
    void SetSlotMode(uint32_t mode) override;

    void OnMsg(TCtlMsg<FRAME_MSG_CHILD_NOTIFY>, const FrameMsgHdr& hdr, void* param, void* out);
    void OnMsg(TCtlMsg<FRAME_MSG_SIZED>, const FrameMsgHdr& hdr, void* param, void* out);
    void OnMsg(TCtlMsg<FRAME_MSG_GET_NATIVE_SIZE>, const FrameMsgHdr& hdr, void* param, void* out);

    // CharClient::IInventoryNotify
    void OnBagChanged(CharClient::CCharacter* owner, ItemClient::CItem* bagItem, uint32_t bagSlot) override;
    void OnInventoryDestroyed(CharClient::CCharacter* owner) override;
    // CharClient::IPlayerNotify
    void OnAccountStorageChanged(CharClient::IPlayer* player) override;
    void OnPlayerDestroyed(CharClient::IPlayer* player) override;

private:
    void Unsubscribe();
    void Rebuild();
    uint32_t SectionCount() const;
    void CreateSection(uint32_t index);
    bool SavesState() const;

    CharClient::CInventory* m_inventory = nullptr;
    uint32_t m_location = INV_LOCATION_NONE;
    CharClient::CPlayer* m_player = nullptr;
    uint32_t m_slotMode = ITEM_SLOT_MODE_USE;
};

}  // namespace Ui::Inventory

void InvBagContainerProc(const FrameMsgHdr* hdr, void* param, void* out);
