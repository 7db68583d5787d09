#pragma once
// A bag slot of the inventory window's side bar: it shows the bag equipped
// in one bag slot of the inventory, takes bags (equip or swap) and items
// (into the bag) by drag and drop, drags its bag elsewhere, and tells its
// parent of a click (notification 3) so the window scrolls to that bag.
// The window hands it the slot with control message 72. Client context
// thread only.

#include "Engine/Controls/CtlInstance.h"
#include "Game/Char/Cli/ChCliInventory.h"

#include <cstdint>

enum : uint32_t {
    INV_BAG_SLOT_CHILD_IMAGE = 0,
    INV_BAG_SLOT_CHILD_OVERLAY = 1,
    INV_BAG_SLOT_CHILD_TOOL_TIP = 2,
    INV_BAG_SLOT_CHILD_ATTENTION = 3,
    // Param const InvBagSlotSet*.
    INV_BAG_SLOT_MSG_SET_BAG = 72,
    // To the parent: the slot was clicked without a drag.
    INV_BAG_SLOT_NOTIFY_CLICKED = 3,
    INV_BAG_SLOT_ART_BACKGROUND = 0x7B25,
    // Texts: an empty slot's tool tip; a bag's ("%str1% (%num1% slots)":
    // the name, the size; %num2% the occupied slots).
    INV_BAG_SLOT_TEXT_EMPTY = 61150,
    INV_BAG_SLOT_TEXT_BAG = 61151,
};
inline constexpr float INV_BAG_SLOT_SIZE = 44;
// The squared distance a press moves before it turns into a drag.
inline constexpr float INV_BAG_SLOT_DRAG_THRESHOLD = 10;

namespace CharClient {
class CCharacter;
}

struct InvBagSlotSet {
    CharClient::CCharacter* character;
    uint32_t bagIndex;
    uint32_t attention;  // 1: the slot was just unlocked
};

namespace Ui::Inventory {

// The effect of dropping the drag (code and user data) on bag slot
// bagIndex of the inventory: MOUSE_OP_EFFECT_MOVE to equip a bag or to put
// an item into the bag, MOUSE_OP_EFFECT_SWAP to swap two bag slots, else
// none. A smaller bag never replaces a larger one.
uint32_t InvBagSlotEvaluate(const CharClient::CInventory& inventory, uint32_t bagIndex, uint32_t kind,
                            const void* data);
// Carries out the drop; true when a request went out (or the soulbind
// confirmation opened).
bool InvBagSlotDrop(CharClient::CInventory& inventory, uint32_t bagIndex, uint32_t kind, const void* data);
// The slots a bag definition adds; 0 for anything else.
uint32_t InvBagDefSize(const Content::IItemDef* def);

class IBagSlotFrame {
public:
    // -1 until set.
    virtual int32_t GetBagIndex() const = 0;
    // The bag equipped in the slot; null for none.
    virtual ItemClient::CItem* GetBag() const = 0;

protected:
    ~IBagSlotFrame() = default;
};

class CBagSlotFrame final : public TFrame<CBagSlotFrame, IBagSlotFrame>, public CharClient::IInventoryNotify {
public:
    ~CBagSlotFrame();

    // IBagSlotFrame
    int32_t GetBagIndex() const override { return m_bagIndex; }
    ItemClient::CItem* GetBag() const override;

    void OnCreate(const void* param);
    void OnControlMsg(const FrameMsgHdr& hdr, void* param, void* out);
    void OnMsg(TCtlMsg<FRAME_MSG_PAINT>, const FrameMsgHdr& hdr, void* param, void* out);
    void OnMsg(TCtlMsg<FRAME_MSG_SIZED>, const FrameMsgHdr& hdr, void* param, void* out);
    void OnMsg(TCtlMsg<FRAME_MSG_GET_NATIVE_SIZE>, const FrameMsgHdr& hdr, void* param, void* out);
    void OnMsg(TCtlMsg<FRAME_MSG_MOUSE_DOWN>, const FrameMsgHdr& hdr, void* param, void* out);
    void OnMsg(TCtlMsg<FRAME_MSG_MOUSE_MOVE>, const FrameMsgHdr& hdr, void* param, void* out);
    void OnMsg(TCtlMsg<FRAME_MSG_MOUSE_UP>, const FrameMsgHdr& hdr, void* param, void* out);
    void OnMsg(TCtlMsg<FRAME_MSG_MOUSE_OVER>, const FrameMsgHdr& hdr, void* param, void* out);
    void OnMsg(TCtlMsg<FRAME_MSG_DRAG_OVER>, const FrameMsgHdr& hdr, void* param, void* out);
    void OnMsg(TCtlMsg<FRAME_MSG_DRAG_TARGET_MOVE>, const FrameMsgHdr& hdr, void* param, void* out);
    void OnMsg(TCtlMsg<FRAME_MSG_DRAG_TARGET>, const FrameMsgHdr& hdr, void* param, void* out);
    void OnMsg(TCtlMsg<FRAME_MSG_DRAG_SOURCE_EFFECT>, const FrameMsgHdr& hdr, void* param, void* out);
    void OnMsg(TCtlMsg<FRAME_MSG_DRAG_SOURCE>, const FrameMsgHdr& hdr, void* param, void* out);

    // CharClient::IInventoryNotify
    void OnBagChanged(CharClient::CCharacter* owner, ItemClient::CItem* bagItem, uint32_t bagSlot) override;
    void OnInventoryDestroyed(CharClient::CCharacter* owner) override;

private:
    void SetBag(const InvBagSlotSet& set);
    void Listen(CharClient::CInventory* inventory);
    void ShowBag();
    void RefreshOverlay();
    void ShowToolTip();
    void BeginDrag();

    int32_t m_bagIndex = -1;
    bool m_armed = false;
    Vec2 m_pressAt{};
    CharClient::CInventory* m_registeredInventory = nullptr;
};

}  // namespace Ui::Inventory

void InvBagSlotProc(const FrameMsgHdr* hdr, void* param, void* out);
