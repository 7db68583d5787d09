#pragma once
// One effect row of the attribute panel: what an attribute yields (damage
// figure, critical chance, defence, maximum health), unadjusted and, when
// that differs or the character is scaled to another level, adjusted in
// green. It follows every equipped item's changes. Hovering it opens the
// attribute effect tool tip. Client context thread only.

#include "Game/Item/Cli/ItCliItem.h"
#include "Game/Ui/Widgets/HeroDialog/Equipment/EqpAttributeInt.h"

#include <cstdint>

namespace Ui::Equipment {

enum : uint32_t {
    ATTRIBUTE_EFFECT_CHILD_NAME = 0,
    ATTRIBUTE_EFFECT_CHILD_UNADJUSTED = 1,
    ATTRIBUTE_EFFECT_CHILD_ADJUSTED = 2,
    ATTRIBUTE_EFFECT_CHILD_TOOL_TIP = 3,
};

// The effect's name text of attributes 1..7; another is asserted and
// answers 0.
uint32_t EqpAttributeEffectNameText(uint32_t attribute);
// The text its figure is written with: the critical chance's for
// Precision, the plain value's for every other attribute.
uint32_t EqpAttributeEffectValueTextId(uint32_t attribute);
// The effect of the attribute at value and level for the character: Power
// adds the equipment's high strength, Toughness its defence (each with the
// sidekick rules only when applySidekick is set), Precision gives the
// critical chance and Vitality the maximum health; 5..7 are the value
// itself. Negative sums answer 0.
uint32_t EqpAttributeEffectValue(uint32_t attribute, uint32_t value, uint32_t level,
                                 const CharClient::CCharacter& character, bool applySidekick);

class CAttributeEffectFrame final : public TAttributeSources<CAttributeEffectFrame>,
                                    public ItemClient::IItemNotify {
public:
    CAttributeEffectFrame();
    ~CAttributeEffectFrame();
    void OnCreate(const AttributeRowData* data);
    void OnMsg(TCtlMsg<FRAME_MSG_MOUSE_OVER>, const FrameMsgHdr& hdr, void* param, void* out);
    void OnMsg(TCtlMsg<FRAME_MSG_SIZED>, const FrameMsgHdr& hdr, void* param, void* out);
    void OnMsg(TCtlMsg<FRAME_MSG_GET_NATIVE_SIZE>, const FrameMsgHdr& hdr, void* param, void* out);

    // Core stats.
    void OnReportedAttributeChanged(CharClient::CCharacter* character, uint32_t attribute, uint32_t) override;
    void OnEarnedAttributeChanged(CharClient::CCharacter* character, uint32_t attribute, uint32_t) override;
    void OnEffectiveAttributeChanged(CharClient::CCharacter* character, uint32_t attribute, uint32_t) override;
    // Inventory.
    void OnItemEquipped(CharClient::CCharacter* character, uint32_t equipSlot) override;
    void OnItemUnequipped(CharClient::CCharacter* character, ItemClient::CItem* item, uint32_t) override;
    void OnSelectedWeaponSetChanged(CharClient::CCharacter* character, uint32_t, uint32_t) override;
    void OnActiveWeaponSetChanged(CharClient::CCharacter* character, uint32_t, uint32_t) override;
    void OnOutfitChanged(CharClient::CCharacter* character, uint32_t) override;
    void OnInventoryDestroyed(CharClient::CCharacter* character) override;
    // Items.
    void OnItemStateChanged(ItemClient::IItem*) override { Refresh(); }
    void OnItemSkinChanged(ItemClient::IItem*) override { Refresh(); }
    void OnItemUpgradeChanged(ItemClient::IItem*, uint32_t, uint32_t) override { Refresh(); }
    void OnItemDestroyed(ItemClient::IItem* item) override { item->RemoveNotify(this); }

    void Refresh();

private:
    void RefreshAttribute(const CharClient::CCharacter* character, uint32_t attribute);
    void FollowEquippedItems(bool follow);

    uint32_t m_attribute = 0;
};

}  // namespace Ui::Equipment

// Create record: AttributeRowData.
void EqpAttributeEffectProc(const FrameMsgHdr* hdr, void* param, void* out);
