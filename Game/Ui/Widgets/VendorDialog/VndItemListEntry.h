#pragma once
// One row of the vendor item list: an item's icon, name and price in the
// tab's currency, marked in buy-like services while the player cannot
// afford or use the item; hovering it opens the item's tool tip. Rows sit
// in a frame list, directly in the list or in a bag group; the list drives
// them with the item messages below and hears their notifications through
// the frame list. Client context thread only.

#include "Engine/Frame/FrameCore.h"

#include <cstdint>

// The messages of the list's items (rows, and bag groups, which pass them
// to their rows).
enum : uint32_t {
    VND_ITEM_LIST_ITEM_MSG_DESELECT = 72,
    VND_ITEM_LIST_ITEM_MSG_SELECT = 73,
    // TFArray<char16_t>*: the item's sort key (its decoded name or title).
    VND_ITEM_LIST_ITEM_MSG_SORT_RECORD = 75,
    // const uint32_t* item id: the row showing that item notifies
    // VND_ITEM_LIST_ITEM_NOTIFY_GONE.
    VND_ITEM_LIST_ITEM_MSG_ITEM_GONE = 76,
    // const int32_t* code: the row of that code notifies
    // VND_ITEM_LIST_ITEM_NOTIFY_SELECT.
    VND_ITEM_LIST_ITEM_MSG_SELECT_CODE = 77,
    // None: a row notifies VND_ITEM_LIST_ITEM_NOTIFY_SELECT (a group's
    // first or last row).
    VND_ITEM_LIST_ITEM_MSG_SELECT_FIRST = 78,
    VND_ITEM_LIST_ITEM_MSG_SELECT_LAST = 79,
    // CharClient::CCharacter*: recompute usability.
    VND_ITEM_LIST_ITEM_MSG_USABILITY = 80,
    // const uint64_t*: the player's amount of the tab's currency.
    VND_ITEM_LIST_ITEM_MSG_AMOUNT = 81,
};

// What the items notify (FRAME_MSG_CHILD_NOTIFY through the frame list).
enum : uint32_t {
    // Select me.
    VND_ITEM_LIST_ITEM_NOTIFY_SELECT = 5,
    // Pressed with the second flag (a double press).
    VND_ITEM_LIST_ITEM_NOTIFY_ACTIVATE = 8,
    // My item went away: remove me.
    VND_ITEM_LIST_ITEM_NOTIFY_GONE = 10,
    // A group's row asks for the selection: data const int32_t* code.
    VND_ITEM_LIST_ITEM_NOTIFY_SELECT_CODE = 12,
    // data const FrameRect*: scroll this screen rectangle into view.
    VND_ITEM_LIST_ITEM_NOTIFY_SHOW_RECT = 13,
};

// The row's flags.
enum : uint32_t {
    VND_ITEM_LIST_ENTRY_FLAG_PRESSED = 0x1,
    VND_ITEM_LIST_ENTRY_FLAG_HOVERED = 0x2,
    VND_ITEM_LIST_ENTRY_FLAG_SELECTED = 0x4,
    VND_ITEM_LIST_ENTRY_FLAG_AFFORDABLE = 0x8,
};

// Usability values.
enum : uint32_t {
    VND_ITEM_LIST_ENTRY_USABLE = 0,
    VND_ITEM_LIST_ENTRY_NOT_USABLE = 3,
};

// The row's children.
enum : uint32_t {
    VND_ITEM_LIST_ENTRY_CHILD_ICON = 0,
    VND_ITEM_LIST_ENTRY_CHILD_NAME = 1,
    VND_ITEM_LIST_ENTRY_CHILD_MORE = 2,
    VND_ITEM_LIST_ENTRY_CHILD_PRICE = 5,
    VND_ITEM_LIST_ENTRY_CHILD_TOOL_TIP = 7,
};

// The row's art: its selected and hovered backgrounds and the frame of an
// item the player cannot afford or use.
enum : uint32_t {
    VND_ITEM_LIST_ENTRY_ART_SELECTED = 155135,
    VND_ITEM_LIST_ENTRY_ART_HOVERED = 155137,
    VND_ITEM_LIST_ENTRY_ART_UNAVAILABLE = 155128,
};
// The text shown at the end of a name that does not fit.
inline constexpr uint32_t VND_ITEM_LIST_ENTRY_TEXT_MORE = 49800;
inline constexpr float VND_ITEM_LIST_ENTRY_MIN_HEIGHT = 38;

namespace CharClient {
class CCharacter;
}

namespace Content {
class IItemDef;
}

namespace ItemClient {
class IItem;
}

namespace Ui::VendorDialog {

// What a row holds (CtlInstanceFromFrame).
class IVndItemListEntryFrame {
public:
    virtual int32_t GetCode() const = 0;
    virtual uint32_t GetFlags() const = 0;
    virtual uint32_t GetUsability() const = 0;
    virtual uint32_t GetPrice() const = 0;
    virtual ItemClient::IItem* GetItem() const = 0;
    virtual const Content::IItemDef* GetItemDef() const = 0;

protected:
    ~IVndItemListEntryFrame() = default;
};

// Whether a character may use an item of the definition: bags and
// consumables always, tools when the character meets their requirements,
// everything else when the character could wear it. Asserts "character !=
// NULL" and "inventory != NULL".
bool VndItemListEntryIsUsable(const Content::IItemDef* itemDef, const CharClient::CCharacter* character);
// Whether the row is marked as unavailable in a buy-like service.
bool VndItemListEntryIsMarked(uint32_t serviceType, uint32_t flags, uint32_t usability);

}  // namespace Ui::VendorDialog

// Ui::VendorDialog::CVndItemListEntryFrame; create parameter a
// const Ui::VendorDialog::VndItemListEntryData*.
void VndItemListEntryProc(const FrameMsgHdr* hdr, void* param, void* out);
