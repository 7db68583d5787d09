#pragma once
// The item comparison tool tip: the tool tip of an item the player could
// equip (child 0) beside the tool tips of the equipped items it would
// replace (children 1..count, each with the equipped header). It is the
// content of a tool-tip window: openers create it with ItemToolTipOpen
// (ItemToolTip.h, comparison true) and an ItemToolTipData record, whose
// compare list is ignored and rebuilt here and whose flags must not hold
// the currently-equipped flag. It rebuilds when the controlled character's
// active weapon set changes and keeps what it shows once the item goes.
// Client context thread only.

#include "Core/Collections/Array.h"
#include "Engine/Controls/CtlInstance.h"
#include "Engine/Frame/FrameCore.h"
#include "Game/Char/Cli/ChCliInventory.h"
#include "Game/Item/Cli/ItCliItem.h"
#include "Game/Ui/Widgets/ToolTip/ItemToolTip.h"

#include <cstdint>

namespace Content {
class IItemDef;
}

namespace Ui::ToolTip {

enum : uint32_t {
    // The screen quadrant of the frame: bit 0 right half, bit 1 upper half.
    ITEM_COMPARISON_LAYOUTS = 4,
    ITEM_COMPARISON_CHILD_HOVERED = 0,
    ITEM_COMPARISON_CHILD_FIRST_EQUIPPED = 1,
};

// What the comparison reads of the controlled character: its equipment,
// the active weapon set and whether the map is a competitive one. The
// character's own source answers nothing without a controlled character.
class IItemComparisonSource {
public:
    // The character whose inventory the frame listens to; null for none.
    virtual CharClient::CCharacter* GetCharacter() = 0;
    virtual bool HasInventory() = 0;
    virtual bool IsPvpMap() = 0;
    // CanEquipItemDef of the inventory.
    virtual bool CanEquip(const Content::IItemDef* itemDef, uint32_t equipSlot, uint32_t* failFlags) = 0;
    virtual ItemClient::CItem* GetEquippedItem(uint32_t equipSlot) = 0;
    // The active set's hands (locale 0 land, 1 underwater).
    virtual ItemClient::CItem* GetActiveWeapon(uint32_t charLocale) = 0;
    virtual ItemClient::CItem* GetActiveOffHandWeapon(uint32_t charLocale) = 0;
    virtual uint32_t GetActiveMainHandSlot() = 0;
    virtual uint32_t GetActiveOffHandSlot() = 0;
    virtual void AddNotify(CharClient::IInventoryNotify* listener, const char* moduleName) = 0;
    virtual void RemoveNotify(CharClient::IInventoryNotify* listener, const char* moduleName) = 0;

protected:
    ~IItemComparisonSource() = default;
};

// The source the comparison reads; null restores the controlled
// character's.
IItemComparisonSource* ItemComparisonSourceGet();
void ItemComparisonSourceSet(IItemComparisonSource* source);

// The equipped items that the definition would be compared with, appended
// to *outItems in order.
void ItemToolTipCollectComparableItems(IItemComparisonSource& source, const Content::IItemDef* itemDef,
                                       TFArray<ItemClient::CItem*>* outItems);
// The same for a concrete item: an item that is itself equipped yields
// only itself.
void ItemToolTipCollectComparableItemsForItem(IItemComparisonSource& source, const ItemClient::IItem* item,
                                              TFArray<ItemClient::CItem*>* outItems);
// Whether the equipped tool tips compare themselves with the hovered item
// (side by side) instead of the hovered item comparing itself with them:
// two or more candidates and a weapon that fits both hands of the active
// set, or an accessory or ring.
bool ItemToolTipIsMultiComparison(IItemComparisonSource& source, const Content::IItemDef* itemDef,
                                  uint32_t candidateCount);

// The two above through the current source.
void ItemToolTipGetComparableItems(const Content::IItemDef* itemDef, TFArray<ItemClient::CItem*>* outItems);
void ItemToolTipGetComparableItemsForItem(const ItemClient::IItem* item, TFArray<ItemClient::CItem*>* outItems);

// The quadrant of a frame at the position on a screen of the size, the y
// axis pointing up.
uint32_t ItemComparisonLayoutOf(Vec2 position, Vec2 screenSize);

class CItemComparisonToolTipFrame final : public TCtlInstance<CItemComparisonToolTipFrame>,
                                          public CharClient::IInventoryNotify,
                                          public ItemClient::IItemNotify {
public:
    CItemComparisonToolTipFrame() = default;
    ~CItemComparisonToolTipFrame();
    CItemComparisonToolTipFrame(const CItemComparisonToolTipFrame&) = delete;
    CItemComparisonToolTipFrame& operator=(const CItemComparisonToolTipFrame&) = delete;

    void OnCreate(const ItemToolTipData* data);
    void OnMsg(TCtlMsg<FRAME_MSG_MOVED>, const FrameMsgHdr& hdr, void* param, void* out);
    void OnMsg(TCtlMsg<FRAME_MSG_SIZED>, const FrameMsgHdr& hdr, void* param, void* out);
    void OnMsg(TCtlMsg<FRAME_MSG_GET_NATIVE_SIZE>, const FrameMsgHdr& hdr, void* param, void* out);

    void OnActiveWeaponSetChanged(CharClient::CCharacter* owner, uint32_t oldMainHandSlot,
                                  uint32_t oldOffHandSlot) override;
    void OnInventoryDestroyed(CharClient::CCharacter* owner) override;
    void OnItemDestroyed(ItemClient::IItem* item) override;

    uint32_t GetToolTipCount() const { return m_toolTipCount; }
    uint32_t GetLayout() const { return m_layout; }
    bool IsMulti() const { return m_multi; }

private:
    void Build();
    uint32_t CreateToolTip(uint32_t childCode, ItemToolTipData& data, bool firstBuild);
    void ReleaseItem();
    void ReleaseCharacter();

    IItemComparisonSource* m_source = nullptr;
    CharClient::CCharacter* m_character = nullptr;
    bool m_itemGone = false;
    bool m_multi = false;
    ItemToolTipData m_createParams;
    uint32_t m_layout = ITEM_COMPARISON_LAYOUTS;
    uint32_t m_toolTipCount = 0;
};

}  // namespace Ui::ToolTip

// The comparison tool tip's frame procedure (create parameter
// const Ui::ToolTip::ItemToolTipData*).
void ItemComparisonToolTipProc(const FrameMsgHdr* hdr, void* param, void* out);
