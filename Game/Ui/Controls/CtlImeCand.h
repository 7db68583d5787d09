#pragma once
// The game's look of the input-method windows that the toolkit's edit
// shows while an input method composes (Engine/Controls/CtlImeCand.h,
// Engine/Controls/CtlImeReading.h): dark translucent backdrops, the game's
// text buttons for paging, the game's scroll bar and candidate entries of
// the selectable-entry look. The edit skin names them for the edit. The
// procedures share the toolkit's names, so they live in Ui. Client context
// thread only.

#include "Engine/Frame/FrameCore.h"

#include <cstdint>

namespace Ui {

// The candidate window.
void CtlImeCandProc(const FrameMsgHdr* hdr, void* param, void* out);
// The reading window.
void CtlImeReadingProc(const FrameMsgHdr* hdr, void* param, void* out);
// The candidate window's children: the paging buttons (">" and "<"), a
// candidate's number column centred, the page number text.
void CtlImeNextPageProc(const FrameMsgHdr* hdr, void* param, void* out);
void CtlImePrevPageProc(const FrameMsgHdr* hdr, void* param, void* out);
void CtlImeCandEntryProc(const FrameMsgHdr* hdr, void* param, void* out);
void CtlImeCandNumberProc(const FrameMsgHdr* hdr, void* param, void* out);

}  // namespace Ui
