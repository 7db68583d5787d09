#pragma once
// The inventory's top bar: how many inventory slots are used out of how
// many exist, a button that sorts the inventory and a check box that
// switches the inventory page between one section per bag (checked) and
// one grid over all slots (boolean preference PREF_FLAG_INVENTORY_ONE_BAG).
// The window hands it the inventory with control message 72. Client
// context thread only.

#include "Engine/Controls/CtlInstance.h"
#include "Game/Char/Cli/ChCliInventory.h"

#include <cstdint>

enum : uint32_t {
    INV_BUTTON_BAR_CHILD_COUNT = 0,
    INV_BUTTON_BAR_CHILD_SORT = 1,
    INV_BUTTON_BAR_CHILD_ONE_GRID = 2,
    // Param CharClient::CInventory* const*: the inventory shown.
    INV_BUTTON_BAR_MSG_SET_INVENTORY = 72,
    INV_BUTTON_BAR_COUNT_STYLE = 0x30,
    INV_BUTTON_BAR_CHECK_STYLE = 0x430,
    // Texts: the count (%num1% used, %num2% slots), the sort label, the
    // check box's label.
    INV_BUTTON_BAR_TEXT_COUNT = 61144,
    INV_BUTTON_BAR_TEXT_SORT = 61142,
    INV_BUTTON_BAR_TEXT_SHOW_BAGS = 61143,
    INV_BUTTON_BAR_ART_SORT = 0x7B27,
};
inline constexpr float INV_BUTTON_BAR_SORT_ICON = 32;

namespace Ui::Inventory {

class CButtonBarFrame final : public TCtlInstance<CButtonBarFrame>, public CharClient::IInventoryNotify {
public:
    ~CButtonBarFrame();

    void OnCreate(const void* param);
    void OnControlMsg(const FrameMsgHdr& hdr, void* param, void* out);
    void OnMsg(TCtlMsg<FRAME_MSG_CHILD_NOTIFY>, const FrameMsgHdr& hdr, void* param, void* out);
    void OnMsg(TCtlMsg<FRAME_MSG_SIZED>, const FrameMsgHdr& hdr, void* param, void* out);
    void OnMsg(TCtlMsg<FRAME_MSG_GET_NATIVE_SIZE>, const FrameMsgHdr& hdr, void* param, void* out);

    // CharClient::IInventoryNotify
    void OnItemAdded(CharClient::CCharacter* owner, ItemClient::CItem* item, uint32_t locationType,
                     uint32_t slotIndex, uint32_t sourceLocationType) override;
    void OnItemMoved(CharClient::CCharacter* owner, uint32_t sourceLocationType, uint32_t sourceSlot,
                     uint32_t destLocationType, uint32_t destSlot) override;
    void OnItemRemoved(CharClient::CCharacter* owner, ItemClient::CItem* item, uint32_t locationType,
                       uint32_t slotIndex) override;
    void OnInventorySizeChanged(CharClient::CCharacter* owner, uint32_t oldSize) override;
    void OnBagChanged(CharClient::CCharacter* owner, ItemClient::CItem* bagItem, uint32_t bagSlot) override;
    void OnInventoryDestroyed(CharClient::CCharacter* owner) override;

private:
    void SetInventory(CharClient::CInventory* inventory);
    void RefreshCount();
    void Sort();

    CharClient::CInventory* m_inventory = nullptr;
};

}  // namespace Ui::Inventory

void InvButtonBarProc(const FrameMsgHdr* hdr, void* param, void* out);
