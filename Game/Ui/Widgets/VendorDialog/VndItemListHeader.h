#pragma once
// The header of a bag group of the vendor item list: the bag's name, an
// expand button when the group may collapse, and a divider to the right
// edge. Client context thread only.

#include "Engine/Frame/FrameCore.h"

#include <cstdint>

enum : uint32_t {
    // None: the header notifies VND_ITEM_LIST_HEADER_NOTIFY_PRESSED.
    VND_ITEM_LIST_HEADER_MSG_PRESS = 73,
    // TFArray<char16_t>*: the title's decoded text.
    VND_ITEM_LIST_HEADER_MSG_SORT_RECORD = 75,
    // const uint32_t*: 1 expanded, 0 collapsed.
    VND_ITEM_LIST_HEADER_MSG_SET_EXPANDED = 84,
};

enum : uint32_t {
    VND_ITEM_LIST_HEADER_NOTIFY_PRESSED = 3,
    // param: the new expanded state.
    VND_ITEM_LIST_HEADER_NOTIFY_EXPANDED = 15,
};

enum : uint32_t {
    VND_ITEM_LIST_HEADER_CHILD_BUTTON = 0,
    VND_ITEM_LIST_HEADER_CHILD_TITLE = 1,
};

inline constexpr uint32_t VND_ITEM_LIST_HEADER_ART_DIVIDER = 156052;

// The header's create record.
struct VndItemListHeaderParams {
    const char16_t* title;  // coded text
    uint32_t value;  // the owner's own word
    uint32_t expandable;
};

// Ui::VendorDialog::CVndItemListHeaderFrame.
void VndItemListHeaderProc(const FrameMsgHdr* hdr, void* param, void* out);
