#pragma once
// The edit box: the game's single-line text entry, a framed and padded box
// around the toolkit's edit (Engine/Controls/CtlEdit.h) with the game's
// caret, selection, text colours and input-method indicator. Create it
// with FrameCreate(parent, style, code, CtlEditBoxProc, create parameter);
// the style's bits from 0x100 up are the edit's (CTL_EDIT_STYLE_*). The
// box has no object of its own: child 0 is the edit, which carries the
// edit skin (CtlEditSkin) on top of its classes.
//
// Control messages (72 and up) sent to the box go to the edit unchanged,
// so the edit's messages (text, selection, hint, maximum length, read-only)
// work on the box; the edit's notifications from 3 up reach the box's
// parent unchanged (3 changed, 8 Enter, 10 Tab with 1 when backwards).
// Client context thread only.

#include "Engine/Frame/FrameCore.h"

#include <cstdint>

inline constexpr uint32_t CTL_EDIT_BOX_CHILD_EDIT = 0;

// The box around the toolkit's edit.
void CtlEditBoxProc(const FrameMsgHdr* hdr, void* param, void* out);
// The box around the toolkit's auto-completing edit
// (Engine/Controls/CtlEditAutoComplete.h), whose candidate list takes the
// game's look.
void CtlEditBoxAutoCompleteProc(const FrameMsgHdr* hdr, void* param, void* out);

// The game's look of an edit: a class for the top of an edit's classes.
void CtlEditSkin(const FrameMsgHdr* hdr, void* param, void* out);

// A text control (Engine/Controls/CtlText.h) in the edit label's text
// style, for labels beside edit boxes.
void CtlEditLabelProc(const FrameMsgHdr* hdr, void* param, void* out);
