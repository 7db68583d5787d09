#pragma once
// The drop list: a control that keeps entries (each an item frame's
// procedure and create data), shows the selected one in a label child and,
// on a press of the first mouse button, opens a popup holding a frame list
// of its entries, from which the user picks one. It paints nothing: the
// classes stacked on it answer its questions (messages 81 to 86) with the
// entry, popup view and popup content procedures, the popup's place and
// the label's margins, and draw it. docs/controls.md lists the messages.
// Client context thread only.

#include "Core/Basics/Math.h"
#include "Engine/Frame/FrameCore.h"

#include <cstdint>

// The drop list's class: the bottom class of its frame.
void CtlDropListBaseProc(const FrameMsgHdr* hdr, void* param, void* out);

// An entry: its item frame is created with the style, the entry code as
// its child code, the procedure and the create data, which the drop list
// copies when the byte count is not 0 (else the pointer is passed as it is).
struct CtlDropListEntry {
    uint32_t style;
    uint32_t entryCode;
    FFrameProc frameProc;
    const void* createParamData;
    uint32_t createParamByteCount;
};

// Message 72's record: an entry drawn by the basic entry procedure (81)
// with the coded text as its create data.
struct CtlDropListBasicEntry {
    uint32_t entryCode;
    const char16_t* codedText;
};

// Message 78's out.
struct CtlDropListSelection {
    uint32_t haveSelection;
    uint32_t entryCode;  // meaningful only with a selection
};

// Message 83's record, in the drop list's own coordinates.
struct CtlDropListPopupRectMsg {
    FrameRect controlRect;
    Vec2 popupNativeSize;
    FrameRect* popupRect;  // the stacked class writes the popup's rectangle
};

// Message 85's out: room left around the label.
struct CtlDropListMargins {
    float left, bottom, right, top;
};

enum : uint32_t {
    // The native size is the label's, not that of the widest entry.
    CTL_DROP_LIST_STYLE_LABEL_SIZE = 0x100,
};

// Children by child code.
enum : uint32_t {
    CTL_DROP_LIST_CHILD_POPUP = 0,  // while open
    CTL_DROP_LIST_CHILD_MEASURE = 1,  // hidden, made at the first measure
    CTL_DROP_LIST_CHILD_LABEL = 2,
};

// Messages; a code travels as a pointer to it.
enum : uint32_t {
    CTL_DROP_LIST_MSG_ADD_BASIC_ENTRY = 72,  // param CtlDropListBasicEntry
    CTL_DROP_LIST_MSG_ADD_ENTRY = 73,        // param CtlDropListEntry
    CTL_DROP_LIST_MSG_CLEAR = 74,            // closes, removes the selection and every entry
    CTL_DROP_LIST_MSG_CLEAR_SELECTION = 75,
    CTL_DROP_LIST_MSG_IS_OPEN = 76,    // out u32
    CTL_DROP_LIST_MSG_HAS_ENTRY = 77,  // param u32 code, out u32
    CTL_DROP_LIST_MSG_GET_SELECTION = 78,  // out CtlDropListSelection
    CTL_DROP_LIST_MSG_SELECT = 79,         // param u32 code
    // The label decoration: the parameter pointer itself, handed to an open
    // popup as its message 86.
    CTL_DROP_LIST_MSG_SET_DECORATION = 80,
    // Asked of its own frame, for the classes stacked on it to answer.
    CTL_DROP_LIST_MSG_GET_ENTRY_PROC = 81,    // out FFrameProc of the basic entries
    CTL_DROP_LIST_MSG_GET_CONTENT_PROC = 82,  // out FFrameProc of the popup's frame list
    CTL_DROP_LIST_MSG_GET_POPUP_RECT = 83,    // param CtlDropListPopupRectMsg
    CTL_DROP_LIST_MSG_GET_VIEW_PROC = 84,     // out FFrameProc of the popup (a scroll view)
    CTL_DROP_LIST_MSG_GET_LABEL_MARGINS = 85,  // out CtlDropListMargins, preset 0
    // Told to its own frame: the popup opened (the parameter pointer 1) or
    // closed (null).
    CTL_DROP_LIST_MSG_POPUP_CHANGED = 86,
};

// The message the popup gets with the decoration (the parameter pointer
// itself) when it opens and when the decoration changes.
inline constexpr uint32_t CTL_DROP_LIST_POPUP_MSG_DECORATION = 86;
// The message an entry's item frame gets when the highlight comes (the
// parameter pointer 1) or goes (null).
inline constexpr uint32_t CTL_DROP_LIST_ITEM_MSG_HIGHLIGHT = 72;
// The notifications of an entry's item frame that the drop list takes:
// picked, hovered (param 1 entering), asks to be placed again in a sorted
// popup.
enum : uint32_t {
    CTL_DROP_LIST_ITEM_NOTIFY_PICKED = 3,
    CTL_DROP_LIST_ITEM_NOTIFY_HOVERED = 4,
    CTL_DROP_LIST_ITEM_NOTIFY_RESORT = 5,
};

// The drop list's notification: the selection changed; param 1 when the
// user picked the entry in the popup, 0 otherwise.
inline constexpr uint32_t CTL_DROP_LIST_NOTIFY_SELECTION = 3;

// The code a selection getter writes when there is no selection.
inline constexpr uint32_t CTL_DROP_LIST_NO_ENTRY = 0xFFFFFFFF;

// Typed messages.
void CtlDropListAddEntry(uint32_t dropListId, uint32_t entryCode, const char16_t* codedText);
void CtlDropListAddEntryEx(uint32_t dropListId, const CtlDropListEntry& entry);
void CtlDropListClear(uint32_t dropListId);
void CtlDropListClearSelection(uint32_t dropListId);
bool CtlDropListIsOpen(uint32_t dropListId);
bool CtlDropListHasEntry(uint32_t dropListId, uint32_t entryCode);
// Whether an entry is selected; writes its code, CTL_DROP_LIST_NO_ENTRY
// without a selection.
bool CtlDropListGetSelection(uint32_t dropListId, uint32_t* entryCode);
// The selected entry's code; asserted, and CTL_DROP_LIST_NO_ENTRY, without
// a selection.
uint32_t CtlDropListGetSelectionValue(uint32_t dropListId);
void CtlDropListSelect(uint32_t dropListId, uint32_t entryCode);
void CtlDropListSetDecoration(uint32_t dropListId, void* decoration);
