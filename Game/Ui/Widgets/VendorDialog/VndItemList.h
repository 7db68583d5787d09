#pragma once
// The vendor item list: the scrolling list of every vendor page. In the
// buy-like services it lists the entries of the vendor's current tab in the
// vendor's order; in the sell-like services the player's items that the
// vendor buys, one expandable group per bag in bag order, rows in slot
// order. Each row shows the item's icon, name and price in the tab's
// currency; in buy-like services rows the player cannot afford or cannot
// use are marked. Hovering a row opens the item's tool tip. The list keeps
// the player's amount of the tab's currency current while it exists and
// tells its page which row is selected.
//
// A page creates it as the page of a dialog frame (VndItemListProc, create
// parameter null) and drives it with the user messages below; it answers
// with the notifications below. A row's code is its inventory slot index
// (sell list) or its vendor entry index (buy and buyback lists). Client
// context thread only.

#include "Engine/Frame/FrameCore.h"

#include <cstddef>
#include <cstdint>
#include <vector>

namespace Content {
class IItemDef;
}

namespace ItemClient {
class IItem;
}

// The list's user messages.
enum : uint32_t {
    // None: the list notifies VND_ITEM_LIST_NOTIFY_SCROLL_STATE.
    VND_ITEM_LIST_MSG_REPORT_SCROLL = 73,
    // const int32_t* code: the row (or group) holding that code selects
    // itself; VND_ITEM_LIST_NOTIFY_SELECTION follows.
    VND_ITEM_LIST_MSG_SELECT = 74,
    // const uint32_t* vertical scroll position, as the scroll state gave it.
    VND_ITEM_LIST_MSG_SET_SCROLL = 75,
    // None: rebuild from the active vendor's current tab.
    VND_ITEM_LIST_MSG_REBUILD = 76,
};

// The list's notifications to its page.
enum : uint32_t {
    // The vendor pages ignore it: a row was pressed with the second flag.
    VND_ITEM_LIST_NOTIFY_ACTIVATED = 4,
    // The list was rebuilt (a pending selection and scroll may be applied).
    VND_ITEM_LIST_NOTIFY_REBUILT = 5,
    // data: const uint32_t*, the vertical scroll position.
    VND_ITEM_LIST_NOTIFY_SCROLL_STATE = 6,
    // data: const int32_t*, the selected row's code, or null for none.
    VND_ITEM_LIST_NOTIFY_SELECTION = 7,
};

// The kinds of row.
enum : uint32_t {
    VND_ITEM_LIST_ENTRY_INVENTORY_ITEM = 0,  // sell list
    VND_ITEM_LIST_ENTRY_VENDOR_ENTRY = 1,    // buy and buyback lists
};

// Child codes of nested groups lie in -10001..-1 and are never selected.
inline constexpr int32_t VND_ITEM_LIST_GROUP_CODE_FIRST = -1;
inline constexpr int32_t VND_ITEM_LIST_GROUP_CODE_LAST = -10001;

namespace Ui::VendorDialog {

// One row, passed by pointer when a row is added; the row copies what it
// keeps.
struct VndItemListEntryData {
    uint32_t kind = VND_ITEM_LIST_ENTRY_VENDOR_ENTRY;
    int32_t code = 0;
    // Coded text of the name.
    const char16_t* name = nullptr;
    // The item (sell list and buyback entries) or null.
    ItemClient::IItem* item = nullptr;
    const Content::IItemDef* itemDef = nullptr;
    // The entry's price, or for an inventory item its coin value times its
    // count.
    uint32_t price = 0;
    // VendorClient::EVendorCostType of the tab.
    uint32_t currencyType = 0;
    // The tab's currency item (item-currency tabs), else null.
    const Content::IItemDef* currencyItem = nullptr;
    // The entry's count or the item's stack size.
    uint32_t count = 1;
};

// Whether a code names a nested group rather than a row.
bool VndItemListIsGroupCode(int32_t code);

// The rows of one group of the list in their order (a list without groups
// is one expanded group).
struct VndItemListGroupRows {
    bool expanded = true;
    std::vector<int32_t> codes;
};
// The row that takes the selection when row `row` of group `group` goes:
// the next row of that group, else the first row of the next expanded group
// that has rows, else the previous row of that group, else the last row of
// the previous expanded group that has rows. False when there is none (or
// the indexes name no row).
bool VndItemListPickNeighbour(const std::vector<VndItemListGroupRows>& groups, size_t group, size_t row,
                              int32_t* code);

}  // namespace Ui::VendorDialog

// Ui::VendorDialog::CVndItemListFrame.
void VndItemListProc(const FrameMsgHdr* hdr, void* param, void* out);
