#pragma once
// What every item grid of the UI shares: the size of one item slot and the
// gap between slots, the slot art and its hover and drop overlay, the item
// filter test, the slot modes (what activating an item in a slot does) and
// the equipment rules the grids ask. The inventory, bank, collection,
// crafting, mail and guild grids all use these, so every item cell has the
// same size and the same look. Client context thread only.

#include "Core/Basics/Math.h"
#include "Engine/Frame/FrameCore.h"

#include <cstdint>

namespace CharClient {
class CInventory;
}

namespace Content {
class IItemDef;
}

namespace ItemClient {
class CItem;
class IItem;
}  // namespace ItemClient

namespace Ui {
class ISimpleImageFrame;
}

// Item filter bits of views and slots; none set passes everything.
enum : uint32_t {
    ITEM_FILTER_NONE = 0,
    ITEM_FILTER_EMPTY = 0x2,
    ITEM_FILTER_EQUIPMENT = 0x4,
    ITEM_FILTER_CRAFTING_MATERIAL = 0x8,
    ITEM_FILTER_TROPHY = 0x10,
};

// What activating an item in a slot does.
enum : uint32_t {
    ITEM_SLOT_MODE_TO_ACCOUNT = 0,
    ITEM_SLOT_MODE_TO_COLLECTIONS = 1,
    ITEM_SLOT_MODE_TO_INVENTORY = 2,
    ITEM_SLOT_MODE_USE = 3,
};

// The slot art (64 x 64 with its cell at (5, 5) - (59, 59)): the
// background and the four overlay states.
enum : uint32_t {
    INV_INT_ART_SLOT = 0x7B20,
    INV_INT_ART_HOVER_ITEM = 0x7B21,
    INV_INT_ART_HOVER_EMPTY = 0x7B22,
    INV_INT_ART_DROP_ACCEPTED = 0x7B23,
    INV_INT_ART_DROP_REFUSED = 0x7B24,
};

inline constexpr Vec2 INV_INT_SLOT_ART_SIZE = {64, 64};
// The cell in the art, y down from the art's top.
inline constexpr FrameRect INV_INT_SLOT_ART_CELL = {5, 5, 59, 59};
// The overlay's material shader.
inline constexpr uint32_t INV_INT_OVERLAY_SHADER = 35;
inline constexpr float INV_INT_SLOT_SPACING = 5.0f;

// 54 x 54: the extent of the art's cell.
Vec2 InvIntGetSlotSize();
// The horizontal and vertical gap between slots of a grid.
float InvIntGetSlotSpacing();
// The point less 4 on both axes: the item picture inside a slot and on the
// drag cursor (50 x 50 for a slot).
Vec2 UiPointMinus4(Vec2 point);

// The slot background as one quad on the frame's content layer 0, its cell
// covering the rectangle (the paint of item slots).
void InvIntDrawSlotBackground(uint32_t frameId, const FrameRect& rect);
// Prepares a simple image as a slot overlay: no art yet, the slot art's
// size and cell, the overlay shader. Asserts "overlay" without one.
void InvIntInitSlotOverlay(Ui::ISimpleImageFrame* overlay);
// The overlay art for the slot frame's state: while a drag is over the
// slot the accepted or refused art by the drag's effect (dragEffect, or the
// drag's current one when unset); else while the mouse is over it the hover
// art (of an item when itemDef is set); else none. Asserts "overlay"
// without one.
void InvIntSetSlotOverlay(uint32_t slotFrameId, const Content::IItemDef* itemDef, Ui::ISimpleImageFrame* overlay,
                          uint32_t dragEffect = 0xFFFFFFFFu);
// The art id InvIntSetSlotOverlay chooses; 0 for none.
uint32_t InvIntSlotOverlayArt(bool dragOver, uint32_t dragEffect, bool mouseOver, bool hasItem);

// Whether the item (null: an empty slot) passes the filter bits for the
// inventory's owner. Asserts "inventory" without one.
bool ItemPassesFilter(const ItemClient::IItem* item, uint32_t filters, const CharClient::CInventory* inventory);
// The location an activated item is sent to in the slot mode:
// ConstItem::LOCATION_INVENTORY_ACCOUNT, ConstItem::LOCATION_INVENTORY, or
// ConstItem::LOCATIONS (none) for the other modes.
uint32_t InvIntSlotModeToLocation(uint32_t slotMode);

namespace Ui::Inventory {

// The owner's equipment as the item grids see it: which items the owner of
// an inventory could wear and where, and the request that puts one on. The
// character's own rules answer unless a test sets others.
class IItemEquipRules {
public:
    // Whether the owner could wear an item of the definition somewhere.
    virtual bool CanEquipItemDef(const CharClient::CInventory& inventory, const Content::IItemDef* itemDef) const = 0;
    // Whether the equipment slot takes the item; *failedRules (may be
    // null) gets the CHAR_ITEM_RESTRICT_... flags that refused it.
    virtual bool CanEquipItemInSlot(const CharClient::CInventory& inventory, const ItemClient::CItem* item,
                                    uint32_t equipSlot, uint32_t* failedRules) const = 0;
    // The slot a double-click equips the item into; CHAR_EQUIP_SLOTS for
    // none.
    virtual uint32_t GetDefaultEquipSlot(const CharClient::CInventory& inventory,
                                         const ItemClient::CItem* item) const = 0;
    // Asks the server to wear the item in the slot (an item worn there
    // changes places with it); true when sent.
    virtual bool RequestEquip(CharClient::CInventory& inventory, ItemClient::CItem* item,
                              uint32_t equipSlot) const = 0;

protected:
    ~IItemEquipRules() = default;
};

const IItemEquipRules& InvIntEquipRules();
// Null restores the character's rules; the caller keeps rules alive while
// they are set.
void InvIntSetEquipRules(const IItemEquipRules* rules);

}  // namespace Ui::Inventory
