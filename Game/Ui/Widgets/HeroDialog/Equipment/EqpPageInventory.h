#pragma once
// The equipment page's inventory list (Ui::Equipment::CEquipmentListFrame):
// the character's equipment items in the inventory as one grid in an inset
// view at the page's left, from which they are dragged onto the equipment
// slots, and a label in its middle while the grid shows none. Client context thread
// only.

#include "Engine/Controls/CtlInstance.h"
#include "Game/Char/Cli/ChCliInventory.h"

#include <cstdint>

namespace Ui::Equipment {

enum : uint32_t {
    EQUIPMENT_LIST_CHILD_INSET = 0,
    EQUIPMENT_LIST_CHILD_LABEL = 1,
};

class IEquipmentListFrame {
public:
    // An unchanged inventory is ignored.
    virtual void SetInventory(CharClient::CInventory* inventory) = 0;
    virtual CharClient::CInventory* GetInventory() const = 0;

protected:
    ~IEquipmentListFrame() = default;
};

class CEquipmentListFrame final : public TFrame<CEquipmentListFrame, IEquipmentListFrame>,
                                  public CharClient::IInventoryNotify {
public:
    ~CEquipmentListFrame();

    void SetInventory(CharClient::CInventory* inventory) override;
    CharClient::CInventory* GetInventory() const override { return m_inventory; }

    void OnCreate(const void* param);
    void OnMsg(TCtlMsg<FRAME_MSG_SIZED>, const FrameMsgHdr& hdr, void* param, void* out);

    // CharClient::IInventoryNotify: the grid refilters; the label follows
    // at the next layout.
    void OnItemAdded(CharClient::CCharacter* owner, ItemClient::CItem* item, uint32_t locationType,
                     uint32_t slotIndex, uint32_t sourceLocationType) override;
    void OnItemRemoved(CharClient::CCharacter* owner, ItemClient::CItem* item, uint32_t locationType,
                       uint32_t slotIndex) override;
    void OnInventoryDestroyed(CharClient::CCharacter* owner) override;

private:
    uint32_t Grid() const;
    void Listen(CharClient::CInventory* inventory);

    CharClient::CInventory* m_inventory = nullptr;
};

}  // namespace Ui::Equipment

void EqpEquipmentListProc(const FrameMsgHdr* hdr, void* param, void* out);
