#pragma once
// The dialog button: the game's push button, a class on the toolkit's
// button (Engine/Controls/CtlBtn.h), which keeps pressing, keys, the label
// and the click notification. The game class paints the game's look,
// animates the hover and press glows, plays the click sounds and shows a
// tool-tip. Create it with CtlBtnCreate(parent, style, code,
// CtlDialogButtonProc, coded label). Client context thread only.

#include "Engine/Frame/FrameCore.h"

#include <cstdint>

// Looks, read from the frame's style (they share the toolkit's bits: the
// small look is a check box, the alternate look a radio button).
enum : uint32_t {
    CTL_DIALOG_BUTTON_STYLE_DEFAULT = 0x200,  // standard look, second background; Enter clicks
    CTL_DIALOG_BUTTON_STYLE_SMALL = 0x400,    // own art, label to its right; silent click
    CTL_DIALOG_BUTTON_STYLE_ALT = 0x1000,     // own art, label to its right; silent click
    CTL_DIALOG_BUTTON_STYLE_CHECK = 0x4000,   // small look: light label only while checked
};

enum : uint32_t {
    // Param const char16_t* literal text, or null: the tool-tip text.
    CTL_DIALOG_BUTTON_MSG_SET_TOOLTIP = 82,
};

void CtlDialogButtonProc(const FrameMsgHdr* hdr, void* param, void* out);

void CtlDialogButtonSetTooltip(uint32_t buttonId, const char16_t* text);
