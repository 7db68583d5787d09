#pragma once
// The selectable text row: one row of a selection list, a coded or literal
// text, optionally after a number column, on a highlight that shows whether
// it is selected and whether the mouse is over it. It asks its owner to be
// selected and reports its activation (FrameNotify to the parent); the
// owner selects it with message 73 and deselects it with 72. The create
// parameter is a coded text (may be null). Lists sort rows with
// CtlTextSelectableSortPredicate, which compares their texts with
// CtlTextSelectableCompareNumeric. docs/controls.md lists the messages.
// Client context thread only.

#include "Core/Collections/Array.h"
#include "Engine/Controls/CtlSend.h"
#include "Engine/Frame/FrameCore.h"

#include <cstdint>

// Styles.
enum : uint32_t {
    CTL_TEXT_SELECTABLE_STYLE_ACTIVATE_ON_RELEASE = 0x100,  // inside, instead of on the press
    CTL_TEXT_SELECTABLE_STYLE_SINGLE_LINE = 0x200,          // an empty row is one line high
    CTL_TEXT_SELECTABLE_STYLE_SELECT_ON_HOVER = 0x400,
};

// Control messages; a pointer param points to the named value or record.
enum : uint32_t {
    CTL_TEXT_SELECTABLE_MSG_DESELECT = 72,
    CTL_TEXT_SELECTABLE_MSG_SELECT = 73,
    CTL_TEXT_SELECTABLE_MSG_GET_NUMBER = 74,      // out: CtlTextSelectableNumber
    CTL_TEXT_SELECTABLE_MSG_GET_SELECTABLE = 75,  // out: uint32_t
    CTL_TEXT_SELECTABLE_MSG_GET_SELECTED = 76,    // out: uint32_t
    CTL_TEXT_SELECTABLE_MSG_GET_TEXT = 77,        // out: TFArray<char16_t>, terminated
    CTL_TEXT_SELECTABLE_MSG_SET_NUMBER = 78,      // param: CtlTextSelectableNumber
    CTL_TEXT_SELECTABLE_MSG_SET_SELECTABLE = 79,  // param: uint32_t
    CTL_TEXT_SELECTABLE_MSG_SET_STYLE = 80,       // param: int32_t text style
    CTL_TEXT_SELECTABLE_MSG_SET_CODED_TEXT = 81,  // param: the coded text; null clears
    CTL_TEXT_SELECTABLE_MSG_SET_TEXT = 82,        // param: the text; null clears
    // Hooks the row sends itself while it paints; a class stacked on the
    // row may draw instead. 83 and 84: FrameTextMsg {text, text flags,
    // rectangle}; 85: the FramePaintMsg.
    CTL_TEXT_SELECTABLE_MSG_DRAW_TEXT = 83,
    CTL_TEXT_SELECTABLE_MSG_DRAW_NUMBER = 84,
    CTL_TEXT_SELECTABLE_MSG_DRAW_BACKGROUND = 85,
};

// Notifications.
enum : uint32_t {
    CTL_TEXT_SELECTABLE_NOTIFY_LOST = 3,       // disabled or made unselectable while selected
    CTL_TEXT_SELECTABLE_NOTIFY_SELECT_ME = 5,  // a press, or with 0x400 hovering
    CTL_TEXT_SELECTABLE_NOTIFY_ACTIVATED = 7,  // param: the button; data: the FrameMouseMsg
    CTL_TEXT_SELECTABLE_NOTIFY_TEXT_SET = 8,   // param 0: set, or decoded
};

// No number column.
inline constexpr int32_t CTL_TEXT_SELECTABLE_NO_NUMBER = -1;

// The number column: the number drawn in the first width units.
struct CtlTextSelectableNumber {
    int32_t number;
    float width;
};

// The inset of the row's content on each side, in UI units.
struct CtlTextSelectableMargins {
    float left, top, right, bottom;
};
inline constexpr CtlTextSelectableMargins CTL_TEXT_SELECTABLE_MARGINS = {1, 1, 1, 1};

void CtlTextSelectableFrameProc(const FrameMsgHdr* hdr, void* param, void* out);

inline constexpr auto& CtlGetMsg75Word = TCtlGetVoid<75>;
inline constexpr auto& CtlGetMsg76Word = TCtlGetVoid<76>;
void CtlTextSelectableSetNumber(uint32_t frameId, int32_t number, float width);
// The display text with its terminator; a lone terminator before decoding.
void CtlTextSelectableGetText(uint32_t frameId, TFArray<char16_t>* unencodedText);

// -1, 0 or 1 as str1 sorts before, with or after str2, by UTF-16 code unit;
// runs of digits compare as numbers (C rules: "0x" hexadecimal, a leading 0
// octal), and equal numbers go on after both runs.
int32_t CtlTextSelectableCompareNumeric(const char16_t* str1, const char16_t* str2);
// A list's sort handler: whether row a belongs after row b by their display
// texts. Not re-entrant (asserted; a nested call answers false).
bool CtlTextSelectableSortPredicate(uint32_t itemA, uint32_t itemB);
