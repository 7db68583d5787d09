#pragma once
// One equipment slot of the hero window (Ui::Equipment::CSlotFrame): what
// the inventory's owner wears in one equipment slot (CHAR_EQUIP_SLOT_...),
// shown as the item's image over the slot's frame art, or the slot's empty
// art; its tool tip (the worn item's, or the slot's name); a countdown for
// an item that expires; in dye mode the dye slot tray of the worn armour.
// Dropping an item here equips it, a salvage tool salvages the worn item,
// an upgrade component asks the dialog manager to confirm the upgrade; the
// context menu equips a fitting bag item, unequips to the bags or hides the
// slot's look. The worn item drags out as an item move (InvDrop.h). A
// weapon slot of a locked weapon set shows the lock, refuses every drop
// and names the unlock level.
//
// Owners create it with EqpSlotCreate (or FrameCreate with EqpSlotFrameProc,
// no create parameter) and bind it with control message 72 (EqpSlotBind)
// and, for a published position, 73 (an anchor id). Client context thread
// only.

#include "Engine/Controls/CtlInstance.h"

#include <cstdint>

namespace CharClient {
class CInventory;
}

namespace ItemClient {
class CItem;
}

enum : uint32_t {
    // Control messages: param const EqpSlotBind*; param const uint32_t*
    // anchor id (ANCHOR_POINTS for none).
    EQP_SLOT_MSG_SET_SLOT = 72,
    EQP_SLOT_MSG_SET_ANCHOR = 73,

    // Children.
    EQP_SLOT_CHILD_HIGHLIGHT = 0,
    EQP_SLOT_CHILD_CONTEXT_MENU = 1,
    EQP_SLOT_CHILD_DYE_TRAY = 2,
    EQP_SLOT_CHILD_IMAGE = 3,
    EQP_SLOT_CHILD_COUNTDOWN = 4,
    EQP_SLOT_CHILD_TOOL_TIP = 5,

    // The slot's native side.
    EQP_SLOT_NATIVE_SIDE = 64,

    // The highlight over the slot: a drop accepted, refused; hovered with
    // an item, without; a drag under way that this slot would take.
    EQP_SLOT_ART_DROP_ACCEPTED = 157198,
    EQP_SLOT_ART_DROP_REFUSED = 157199,
    EQP_SLOT_ART_HOVER_ITEM = 157205,
    EQP_SLOT_ART_HOVER_EMPTY = 157200,
    EQP_SLOT_ART_DRAG_WOULD_ACCEPT = 157206,

    // The frame art of a slot with an item: aquatic, terrestrial primary and
    // secondary weapons in an active set, then outside; any other slot.
    EQP_SLOT_ART_FRAME_AQUATIC_ACTIVE = 156314,
    EQP_SLOT_ART_FRAME_AQUATIC = 156315,
    EQP_SLOT_ART_FRAME_PRIMARY_ACTIVE = 156317,
    EQP_SLOT_ART_FRAME_PRIMARY = 156318,
    EQP_SLOT_ART_FRAME_SECONDARY_ACTIVE = 156321,
    EQP_SLOT_ART_FRAME_SECONDARY = 156322,
    EQP_SLOT_ART_FRAME = 156292,
    // A weapon slot of a locked set.
    EQP_SLOT_ART_LOCKED = 156319,

    // Texts: a locked slot's label (tag 1: the unlock level); the context
    // menu's equip entry (tag 13: the bag item's name), unequip entry (tag
    // 13: the worn item's name) and hide-look entry.
    EQP_SLOT_TEXT_LOCKED = 194442,
    EQP_SLOT_TEXT_MENU_EQUIP = 48281,
    EQP_SLOT_TEXT_MENU_UNEQUIP = 49420,
    EQP_SLOT_TEXT_MENU_HIDE = 35236,

    // Context-menu commands: unequip, toggle the hidden look, and from
    // EQP_SLOT_COMMAND_EQUIP_FIRST the bag item of inventory slot (command
    // minus EQP_SLOT_COMMAND_EQUIP_FIRST).
    EQP_SLOT_COMMAND_UNEQUIP = 0,
    EQP_SLOT_COMMAND_TOGGLE_HIDDEN = 1,
    EQP_SLOT_COMMAND_EQUIP_FIRST = 2,
    EQP_SLOT_COMMAND_EQUIP_LAST = 161,
};

// Control message 72: the inventory shown and its equipment slot; the third
// word is the slot column's and ignored here.
struct EqpSlotBind {
    CharClient::CInventory* inventory;
    uint32_t equipSlot;
    uint32_t columnWord;
};

namespace Ui::Equipment {

class ISlotFrame {
public:
    // CHAR_EQUIP_SLOTS until bound.
    virtual uint32_t GetEquipSlot() const = 0;
    virtual CharClient::CInventory* GetInventory() const = 0;
    // The worn item shown; null when the slot is empty.
    virtual ItemClient::CItem* GetItem() const = 0;
    // The art the slot paints now (empty, frame or locked art).
    virtual uint32_t GetSlotArt() const = 0;

protected:
    ~ISlotFrame() = default;
};

}  // namespace Ui::Equipment

// A slot child of the parent, not bound yet.
uint32_t EqpSlotCreate(uint32_t parent, uint32_t style, uint32_t childCode);
// Control message 72 and 73 to the slot.
void EqpSlotSetSlot(uint32_t slotFrame, CharClient::CInventory* inventory, uint32_t equipSlot);
void EqpSlotSetAnchor(uint32_t slotFrame, uint32_t anchorId);

// The slot's look, by equipment slot (competitive slots as their twins).
// The empty art and the label text id; 0 (asserted) for a value that is no
// slot.
uint32_t EqpSlotEmptyArt(uint32_t equipSlot);
uint32_t EqpSlotLabelText(uint32_t equipSlot);
// The frame art of a slot with an item; inActiveSet: the slot belongs to
// one of the inventory's two selected weapon sets.
uint32_t EqpSlotFrameArt(uint32_t equipSlot, bool inActiveSet);
// The twin of a competitive slot; every other slot is its own.
uint32_t EqpSlotPvpTwin(uint32_t equipSlot);
// Whether the weapon set of the slot is locked for the inventory's owner
// (a lockable set below its unlock level); *unlockLevel (may be null) gets
// the level that unlocks it.
bool EqpSlotIsLocked(const CharClient::CInventory& inventory, uint32_t equipSlot, uint32_t* unlockLevel);

void EqpSlotFrameProc(const FrameMsgHdr* hdr, void* param, void* out);
