#pragma once
// The game's drop list: the look stacked on the engine's drop list
// (Engine/Controls/CtlDropList). It paints the box and its arrow, keeps
// room for the arrow on the right of the label, hangs the popup below the
// box (above it when the screen has no room below), at least as wide as
// the box, in a scroll view whose entries take its width. Entries come
// with CtlDropListAddEntryEx (the owner's item frames); the selection is
// read with CtlDropListGetSelectionValue and made with CtlDropListSelect
// (message 79). Client context thread only.

#include "Engine/Frame/FrameCore.h"

void UiDropListProc(const FrameMsgHdr* hdr, void* param, void* out);
