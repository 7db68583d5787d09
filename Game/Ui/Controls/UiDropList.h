#pragma once
// The game's drop list: the look stacked on the engine's drop list
// (Engine/Controls/CtlDropList). The engine keeps the entries, the
// selection, the mouse and the opening and closing; the box answers its
// questions (messages 81 to 86): the basic entry, the popup's frame list
// and the popup, where the popup goes (below the box, above it when the
// screen has no room below, never narrower than the box), the border around
// the selection label and the open state, and paints itself. The fading box
// is the same with a highlight that fades in while hovered or open.
//
// Create one with FrameCreate(parent, style, code, UiDropListProc or
// UiDropListFadingProc, nullptr); add entries with CtlDropListAddEntry
// (the basic entry: a coded text) or CtlDropListAddEntryEx (the owner's
// item frames, which take message 72 as the highlight and notify 3 to 5).
// docs/ui-drop-list.md tells the rest. Client context thread only.

#include "Core/Basics/Math.h"
#include "Engine/Frame/FrameCore.h"

#include <cstdint>

// The box classes: the plain box and the fading box.
void UiDropListProc(const FrameMsgHdr* hdr, void* param, void* out);
void UiDropListFadingProc(const FrameMsgHdr* hdr, void* param, void* out);
// The popup the boxes name: a frame whose child 0 is the game's scroll
// view; it passes control messages on to the view and the view's
// notifications on to its parent.
void UiDropListPopupProc(const FrameMsgHdr* hdr, void* param, void* out);
// The entries the boxes name (message 81): a coded text in one line; the
// filter entry is the fading box's, its label in the small text style.
void UiDropListBasicEntryProc(const FrameMsgHdr* hdr, void* param, void* out);
void UiDropListFilterEntryProc(const FrameMsgHdr* hdr, void* param, void* out);

// The art (archive file ids) and its sizes.
enum : uint32_t {
    UI_DROP_LIST_ART_ARROW_LIT = 156057,   // 16 x 16, hovered or open
    UI_DROP_LIST_ART_ARROW = 156058,       // 16 x 16
    UI_DROP_LIST_ART_BOX = 156059,         // 1 x 1
    UI_DROP_LIST_ART_BOX_HOVERED = 156060, // 1 x 1, over the box
    UI_DROP_LIST_ART_ENTRY_SELECTED = 156061,  // 1 x 1
    UI_DROP_LIST_ART_POPUP = 156062,       // 1 x 1
    UI_DROP_LIST_ART_FADING_BOX = 156065,  // 16 x 16
    UI_DROP_LIST_ART_FADING_HOVERED = 156066,  // 16 x 16
    UI_DROP_LIST_ART_EDGES = 155900,       // 512 x 16, the edit box's edge strip
};
inline constexpr Vec2 UI_DROP_LIST_ART_DOT = {1, 1};
inline constexpr Vec2 UI_DROP_LIST_ART_ICON = {16, 16};
inline constexpr Vec2 UI_DROP_LIST_ART_EDGE_STRIP = {512, 16};

// The entries' messages: 72 (the parameter pointer 1 or null) selects or
// deselects it; 73 fills the out TFArray<char16_t> with its decoded text,
// terminated.
enum : uint32_t {
    UI_DROP_LIST_ENTRY_MSG_SET_SELECTED = 72,
    UI_DROP_LIST_ENTRY_MSG_GET_TEXT = 73,
};
// The entries' text colours, ARGB.
inline constexpr uint32_t UI_DROP_LIST_ENTRY_COLOR = 0xFFF0F0F0;
inline constexpr uint32_t UI_DROP_LIST_ENTRY_COLOR_SELECTED = 0xFFFFEAB8;

// The popup is at most this high (plus its 2-unit top margin) and scrolls.
inline constexpr float UI_DROP_LIST_POPUP_MAX_HEIGHT = 300;
inline constexpr float UI_DROP_LIST_POPUP_TOP_MARGIN = 2;

// Where the popup of natural size goes for a box at boxRect (in the box's
// own coordinates) whose bottom lies at boxScreenBottom on the screen (y up):
// from the box's left to the right of the box or of the popup, whichever is
// further; below the box when the screen has room for it there, else above.
FrameRect UiDropListPopupRect(const FrameRect& boxRect, float boxScreenBottom, Vec2 popupSize);

// Whether entry frame A's decoded text sorts after B's, runs of digits
// compared as numbers ("Level 10" after "Level 9"). Not re-entrant: it
// reads the texts into two shared scratch arrays.
bool CtlDropListCompareEntries(uint32_t entryA, uint32_t entryB);
