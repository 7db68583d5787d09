#pragma once
// A group of the vendor item list: a header (the bag's name and an expand
// button) over a frame list of rows, indented; collapsing hides the rows
// and keeps the header. The group passes the list's item messages to its
// rows and their notifications up to the list. Client context thread only.

#include "Engine/Controls/CtlFrameList.h"
#include "Engine/Controls/CtlInstance.h"

#include <cstdint>

struct VndItemListHeaderParams;

enum : uint32_t {
    // None: every row goes.
    VND_ITEM_LIST_GROUP_MSG_CLEAR = 72,
    // const Ui::VendorDialog::VndItemListEntryData*: one row more, child
    // code its code. Asserts "data != NULL".
    VND_ITEM_LIST_GROUP_MSG_ADD_ROW = 84,
    // const VndItemListGroupData*: a nested group with the next negative
    // child code. Asserts "data != NULL".
    VND_ITEM_LIST_GROUP_MSG_ADD_GROUP = 85,
};

enum : uint32_t {
    VND_ITEM_LIST_GROUP_CHILD_HEADER = 0,
    VND_ITEM_LIST_GROUP_CHILD_LIST = 1,
};

inline constexpr float VND_ITEM_LIST_GROUP_INDENT = 15;

// The group's create record.
struct VndItemListGroupData {
    // Null for a group without a header.
    const VndItemListHeaderParams* header;
    uint32_t expanded;
    FCtlFrameListSortHandler sortHandler;
};

namespace Ui::VendorDialog {

class IVndItemListEntryHeaderedListFrame {
public:
    // Whether the list part holds no row (true without a list part).
    virtual bool IsEmpty() const = 0;
    virtual bool IsExpanded() const = 0;
    // The list part holding the rows; 0 when there is none.
    virtual uint32_t GetListFrame() const = 0;

protected:
    ~IVndItemListEntryHeaderedListFrame() = default;
};

}  // namespace Ui::VendorDialog

// Ui::VendorDialog::CVndItemListEntryHeaderedListFrame; create parameter
// a const VndItemListGroupData* (asserts "msg.createParam").
void VndItemListEntryHeaderedListProc(const FrameMsgHdr* hdr, void* param, void* out);
