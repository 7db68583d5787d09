#pragma once
// The options dialog's page procedure (general, graphics, sound and key
// bindings). The pages come with the options dialog; until then the page
// is empty. Client context thread only.

#include "Engine/Frame/FrameCore.h"

void OptionsDialogProc(const FrameMsgHdr* hdr, void* param, void* out);

// Whether the dialog has pages to show: the menus that open it leave their
// entry disabled while it has none (it would be an empty window).
bool OptionsDialogHasPages();
