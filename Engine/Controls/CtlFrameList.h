#pragma once
// The frame list: a control whose children are item frames, each created
// through the list with a child code that names it, kept in the list's
// sibling order (optionally sorted by the owner's handler), stacked from
// the top edge down (or placed by the owner's layout handler) and measured
// as the stack. CtlFrameListSelectProc stacks a single selection on it.
// docs/controls.md lists the messages. Client context thread only.

#include "Core/Basics/Math.h"
#include "Core/Collections/Array.h"
#include "Engine/Frame/FrameCore.h"

#include <cstdint>

// The list's procedure: always the bottom class of its frame.
void CtlFrameListProc(const FrameMsgHdr* hdr, void* param, void* out);
// The selection layer, stacked on CtlFrameListProc.
void CtlFrameListSelectProc(const FrameMsgHdr* hdr, void* param, void* out);

// Frame styles of the list and of its selection layer.
enum : uint32_t {
    // Hidden items keep their place: they are laid out and measured, and
    // showing or hiding one does not lay the list out again.
    CTL_FRAME_LIST_STYLE_KEEP_HIDDEN = 0x100,
    // The native width is the widest item's, not the offered width.
    CTL_FRAME_LIST_STYLE_FIT_WIDTH = 0x200,
    // When the selected item goes, the next shown item after it is
    // selected, else the previous one; without it the selection clears.
    CTL_FRAME_LIST_STYLE_SELECT_NEIGHBOUR = 0x400,
    // The first item added to an empty list is selected.
    CTL_FRAME_LIST_STYLE_SELECT_FIRST = 0x800,
};

// Control messages. A single word or function travels as a pointer to it,
// except the child code of CTL_FRAME_LIST_MSG_REMOVE_ITEM, which is the
// parameter pointer itself.
enum : uint32_t {
    CTL_FRAME_LIST_MSG_CLEAR = 72,
    CTL_FRAME_LIST_MSG_ADD_ITEM = 73,                // CtlFrameListItem; out u32 frame id
    CTL_FRAME_LIST_MSG_REMOVE_ITEM = 74,             // the child code as the pointer
    CTL_FRAME_LIST_MSG_GET_RELATED_ITEM = 75,        // CtlFrameListRelatedMsg
    CTL_FRAME_LIST_MSG_GET_RELATED_SHOWN_ITEM = 76,  // CtlFrameListRelatedMsg
    CTL_FRAME_LIST_MSG_GET_ITEM_FRAME_ID = 77,       // u32 code; out u32, 0 when absent
    CTL_FRAME_LIST_MSG_GET_ITEM_RECT = 78,           // u32 code; out FrameRect on the screen
    CTL_FRAME_LIST_MSG_IS_EMPTY = 79,                // out u32
    CTL_FRAME_LIST_MSG_IS_ITEM_SHOWN = 80,           // u32 code; out u32
    CTL_FRAME_LIST_MSG_MOVE_ITEM = 81,               // CtlFrameListMoveMsg
    CTL_FRAME_LIST_MSG_SORT = 82,
    CTL_FRAME_LIST_MSG_RESORT_ITEM = 83,          // u32 code
    CTL_FRAME_LIST_MSG_SET_LAYOUT_HANDLER = 84,   // FCtlFrameListLayout
    CTL_FRAME_LIST_MSG_SET_MEASURE_HANDLER = 85,  // FCtlFrameListMeasure
    CTL_FRAME_LIST_MSG_SET_SORT_HANDLER = 86,     // FCtlFrameListSortHandler
    CTL_FRAME_LIST_MSG_SHOW_ITEM = 87,            // CtlFrameListShowMsg
    // The selection layer's.
    CTL_FRAME_LIST_MSG_CLEAR_SELECTION = 88,
    CTL_FRAME_LIST_MSG_GET_SELECTION = 89,  // out CtlFrameListSelection
    CTL_FRAME_LIST_MSG_SELECT = 90,         // u32 code
};

// Notifications to the list's parent.
enum : uint32_t {
    // An item's own notification (id 3 or above); data: its FrameNotifyMsg.
    CTL_FRAME_LIST_NOTIFY_ITEM = 3,
    CTL_FRAME_LIST_NOTIFY_DESELECTED = 4,  // param: the item's child code
    CTL_FRAME_LIST_NOTIFY_SELECTED = 5,    // param: the item's child code
};

// What the selection layer tells its items, and what they may ask of it.
enum : uint32_t {
    CTL_FRAME_LIST_ITEM_MSG_DESELECT = 72,
    CTL_FRAME_LIST_ITEM_MSG_SELECT = 73,
    // From the selected item: it can no longer be selected (disabled, made
    // unselectable); the selection moves on as if it went away.
    CTL_FRAME_LIST_ITEM_NOTIFY_UNSELECTABLE = 3,
    CTL_FRAME_LIST_ITEM_NOTIFY_HIDE = 4,
    CTL_FRAME_LIST_ITEM_NOTIFY_SELECT = 5,
    CTL_FRAME_LIST_ITEM_NOTIFY_SHOW = 6,
};

// Where an item stands relative to another.
enum : uint32_t {
    CTL_FRAME_LIST_AFTER = 0,  // after the sibling
    CTL_FRAME_LIST_BEFORE = 1,
    CTL_FRAME_LIST_FIRST = 2,
    CTL_FRAME_LIST_LAST = 3,
};

// The list's items in sibling order: only the shown ones unless the list
// has CTL_FRAME_LIST_STYLE_KEEP_HIDDEN.
using CtlFrameListItems = TFArray<uint32_t>;
// Places the items in the list's size.
using FCtlFrameListLayout = void (*)(const CtlFrameListItems& items, Vec2 size);
// Answers the list's native size into query->answer.
using FCtlFrameListMeasure = void (*)(const CtlFrameListItems& items, FrameNativeSizeMsg* query);
// True when item a belongs after item b (frame ids).
using FCtlFrameListSortHandler = bool (*)(uint32_t itemA, uint32_t itemB);

struct CtlFrameListItem {
    uint32_t style;  // the list adds FRAME_STYLE_SIZE_TO_PARENT | FRAME_STYLE_NATIVE_TO_PARENT
    uint32_t childCode;
    FFrameProc proc;
    void* createParam;
};

struct CtlFrameListRelatedMsg {
    uint32_t relation;  // CTL_FRAME_LIST_AFTER ... CTL_FRAME_LIST_LAST
    uint32_t siblingCode;
    uint32_t* frameIdOut;    // may be null; 0 when none
    uint32_t* childCodeOut;  // may be null; 0 when none
};

struct CtlFrameListMoveMsg {
    uint32_t childCode;
    uint32_t relation;
    uint32_t siblingCode;
};

struct CtlFrameListShowMsg {
    uint32_t childCode;
    uint32_t show;
};

struct CtlFrameListSelection {
    uint32_t haveSelection;
    uint32_t selectedCode;  // 0 without a selection
};

// The new item's frame id; 0 when it was refused.
uint32_t CtlFrameListAddItem(uint32_t listId, uint32_t style, uint32_t childCode, FFrameProc proc,
                             void* createParam);
void CtlFrameListGetRelatedItem(uint32_t listId, uint32_t relation, uint32_t siblingCode,
                                uint32_t* frameIdOut, uint32_t* childCodeOut);
// As CtlFrameListGetRelatedItem, passing over hidden items. Both clear
// their outs first.
void CtlFrameListGetRelatedShownItem(uint32_t listId, uint32_t relation, uint32_t siblingCode,
                                     uint32_t* frameIdOut, uint32_t* childCodeOut);
// 0 when the list has no item of the code.
uint32_t CtlFrameListGetItemFrameId(uint32_t listId, uint32_t childCode);
// The item's rectangle on the screen; all zero when there is none.
void CtlFrameListGetItemRect(uint32_t listId, uint32_t childCode, FrameRect* rect);
void CtlFrameListShowItem(uint32_t listId, uint32_t childCode, bool show);
// Whether an item is selected; writes its code (0 when none).
bool CtlFrameListGetSelection(uint32_t listId, uint32_t* selectedCode);
