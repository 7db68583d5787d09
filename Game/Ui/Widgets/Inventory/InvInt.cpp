/*
 * Gives the item grids their common slot measures, slot painting, overlay choice, filter test and
 * mode-to-location mapping. The equipment questions go through one replaceable rules object held
 * in a file-level pointer: ItemPassesFilter asks it whether the inventory's owner could wear an
 * item, and InvIntSetEquipRules swaps it. InvIntSetSlotOverlay reads the frame's live drag and
 * mouse state and leaves the choice of art to InvIntSlotOverlayArt, which depends on its arguments
 * alone.
 */
#include "Game/Ui/Widgets/Inventory/InvInt.h"

#include "Core/Common/Assert.h"
#include "Engine/Frame/FrameContent.h"
#include "Engine/Frame/FrameMouse.h"
#include "Game/Char/Cli/ChCliCharacter.h"
#include "Game/Char/Cli/ChCliCoreStats.h"
#include "Game/Char/Cli/ChCliInventory.h"
#include "Game/Char/ConstChar.h"
#include "Game/Char/ConstCharEquip.h"
#include "Game/Content/ContentItem.h"
#include "Game/Item/Cli/ItCliItem.h"
#include "Game/Ui/Services/Art/UiArt.h"
#include "Game/Ui/Services/Common/Common.h"
#include "Game/Ui/Widgets/SimpleImage/SimpleImage.h"

namespace {

constexpr uint32_t INV_INT_BACKGROUND_SHADER = 1;

// An item without a definition gets ITEM_TYPES, which stands for no type, so it matches none of
// the type tests in ItemPassesFilter.
uint32_t InvIntItemType(const ItemClient::IItem& item) {
    const Content::IItemDef* def = item.GetDef();
    return def ? def->GetItemType() : Content::ITEM_TYPES;
}

// The restrictions that keep the owner from ever wearing the item; the
// level only delays it.
constexpr uint32_t INV_INT_BLOCKING_RESTRICTIONS = CHAR_ITEM_RESTRICT_ARMOR_WEIGHT | CHAR_ITEM_RESTRICT_PROFESSION |
                                                   CHAR_ITEM_RESTRICT_RACE | CHAR_ITEM_RESTRICT_SEX;

// The character's rules: its level, profession, race and sex against the
// definition, and the slot's own restrictions.
class CInvIntCharacterEquipRules final : public Ui::Inventory::IItemEquipRules {
public:
    bool CanEquipItemDef(const CharClient::CInventory& inventory, const Content::IItemDef* itemDef) const override {
        if (!itemDef)
            return false;
        const CharClient::CCoreStats* stats = StatsOf(inventory);
        if (!stats)
            return false;
        const uint32_t failed = ConstCharItemGetEquipRestrictions(itemDef, stats->GetLevel(), stats->GetProfession(),
                                                                  stats->GetRace(), stats->GetSex());
        // The level bit is not in the mask: an item refused for its level alone goes on to the
        // slot test, while a wrong profession ends here.
        if (failed & INV_INT_BLOCKING_RESTRICTIONS)
            return false;
        for (uint32_t slot = 0; slot < CHAR_EQUIP_SLOTS; ++slot) {
            if (!ConstCharItemGetSlotRestrictions(itemDef, slot))
                return true;
        }
        return false;
    }

    // The inventory's own test: the owner's state, the slot, the hands and
    // the character's rules.
    bool CanEquipItemInSlot(const CharClient::CInventory& inventory, const ItemClient::CItem* item, uint32_t equipSlot,
                            uint32_t* failedRules) const override {
        return inventory.CanEquipItem(item, equipSlot, failedRules);
    }

    // Tries the slots from 0 up, so the lowest fitting index wins: if slots 1 and 2 both take the
    // item, the answer is 1.
    uint32_t GetDefaultEquipSlot(const CharClient::CInventory& inventory,
                                 const ItemClient::CItem* item) const override {
        for (uint32_t slot = 0; slot < CHAR_EQUIP_SLOTS; ++slot) {
            if (CanEquipItemInSlot(inventory, item, slot, nullptr))
                return slot;
        }
        return CHAR_EQUIP_SLOTS;
    }

    bool RequestEquip(CharClient::CInventory& inventory, ItemClient::CItem* item, uint32_t slot) const override {
        return inventory.RequestEquipItem(item, slot);
    }

private:
    static const CharClient::CCoreStats* StatsOf(const CharClient::CInventory& inventory) {
        const CharClient::CCharacter* owner = inventory.GetOwnerCharacter();
        return owner ? owner->GetCoreStats() : nullptr;
    }
};

const CInvIntCharacterEquipRules s_characterEquipRules;
// Never null: it starts at the character's rules and InvIntSetEquipRules turns null back into
// them, so InvIntEquipRules dereferences it without a test.
const Ui::Inventory::IItemEquipRules* s_equipRules = &s_characterEquipRules;

}  // namespace

Vec2 InvIntGetSlotSize() {
    const FrameRect& rect = INV_INT_SLOT_ART_CELL;
    ASSERTMSG(rect.x0 <= rect.x1 && rect.y0 <= rect.y1, "MathRectIsValid(rect)");
    // With the cell (5, 5) - (59, 59) this is 59 - 5 = 54 on both axes.
    return {rect.x1 - rect.x0, rect.y1 - rect.y0};
}

float InvIntGetSlotSpacing() {
    return INV_INT_SLOT_SPACING;
}

Vec2 UiPointMinus4(Vec2 point) {
    return {point.x - 4, point.y - 4};
}

void InvIntDrawSlotBackground(uint32_t frameId, const FrameRect& rect) {
    FrameContentParams params;
    params.Init();
    UiArtDrawQuad(frameId, INV_INT_ART_SLOT, INV_INT_BACKGROUND_SHADER, INV_INT_SLOT_ART_SIZE, params,
                  UiImageRectForSubRect(rect, INV_INT_SLOT_ART_SIZE, INV_INT_SLOT_ART_CELL), 0);
}

void InvIntInitSlotOverlay(Ui::ISimpleImageFrame* overlay) {
    ASSERTMSG(overlay, "overlay");
    if (!overlay)
        return;
    const float size[2] = {INV_INT_SLOT_ART_SIZE.x, INV_INT_SLOT_ART_SIZE.y};
    const FrameRect& cell = INV_INT_SLOT_ART_CELL;
    const float content[4] = {cell.x0, cell.y0, cell.x1, cell.y1};
    overlay->SetImage(nullptr, size, content);
    overlay->SetShader(INV_INT_OVERLAY_SHADER);
}

uint32_t InvIntSlotOverlayArt(bool dragOver, uint32_t dragEffect, bool mouseOver, bool hasItem) {
    if (dragOver)
        return dragEffect != 0 ? INV_INT_ART_DROP_ACCEPTED : INV_INT_ART_DROP_REFUSED;
    if (mouseOver)
        return hasItem ? INV_INT_ART_HOVER_ITEM : INV_INT_ART_HOVER_EMPTY;
    return 0;
}

void InvIntSetSlotOverlay(uint32_t slotFrameId, const Content::IItemDef* itemDef, Ui::ISimpleImageFrame* overlay,
                          uint32_t dragEffect) {
    ASSERTMSG(overlay, "overlay");
    if (!overlay)
        return;
    const bool dragOver = FrameIsDragOver(slotFrameId);
    // The drag's effect stays unset until the target first answers.
    const uint32_t effect = dragEffect == FRAME_DRAG_EFFECT_UNSET ? FrameGetDragEffect() : dragEffect;
    // InvIntSlotOverlayArt takes any effect but 0 as accepted, so an effect that is still unset is
    // passed as 0 and shows the refused art until the target answers.
    const uint32_t art = InvIntSlotOverlayArt(dragOver, effect == FRAME_DRAG_EFFECT_UNSET ? 0 : effect,
                                              FrameIsMouseOver(slotFrameId), itemDef != nullptr);
    overlay->SetImageName(art ? CUiArtName(art).Get() : nullptr);
}

bool ItemPassesFilter(const ItemClient::IItem* item, uint32_t filters, const CharClient::CInventory* inventory) {
    ASSERTMSG(inventory, "inventory");
    if (filters == ITEM_FILTER_NONE)
        return true;
    // Must come before the type is read, which needs an item. An empty slot passes by the EMPTY
    // bit alone, whatever other bits are set.
    if (!item)
        return (filters & ITEM_FILTER_EMPTY) != 0;
    const uint32_t type = InvIntItemType(*item);
    // The bits widen the filter: one matching bit is enough, so a trophy passes EMPTY | TROPHY
    // although it is not an empty slot.
    if ((type == Content::ITEM_TYPE_TROPHY && (filters & ITEM_FILTER_TROPHY)) ||
        (type == Content::ITEM_TYPE_CRAFTING_MATERIAL && (filters & ITEM_FILTER_CRAFTING_MATERIAL)))
        return true;
    if (!(filters & ITEM_FILTER_EQUIPMENT))
        return false;
    // Upgrade components count as equipment without the rules being asked.
    if (type == Content::ITEM_TYPE_UPGRADE_COMPONENT)
        return true;
    // The inventory is tested again because execution can go on after the assertion; without one,
    // nothing counts as wearable.
    return inventory && Ui::Inventory::InvIntEquipRules().CanEquipItemDef(*inventory, item->GetDef());
}

uint32_t InvIntSlotModeToLocation(uint32_t slotMode) {
    switch (slotMode) {
    case ITEM_SLOT_MODE_TO_ACCOUNT:
        return ConstItem::LOCATION_INVENTORY_ACCOUNT;
    case ITEM_SLOT_MODE_TO_INVENTORY:
        return ConstItem::LOCATION_INVENTORY;
    default:
        return ConstItem::LOCATIONS;
    }
}

namespace Ui::Inventory {

const IItemEquipRules& InvIntEquipRules() {
    return *s_equipRules;
}

void InvIntSetEquipRules(const IItemEquipRules* rules) {
    // Just the pointer is kept, so a rules object must be reset with null before it is destroyed.
    s_equipRules = rules ? rules : &s_characterEquipRules;
}

}  // namespace Ui::Inventory
