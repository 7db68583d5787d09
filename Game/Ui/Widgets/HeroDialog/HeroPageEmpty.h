#pragma once
// The page of a hero window tab whose own page is not in this client yet:
// an empty frame that fills the content rectangle. Each such tab's row in
// the tab table points here until its page replaces it. Client context
// thread only.

#include "Engine/Frame/FrameCore.h"

void HeroPageEmptyProc(const FrameMsgHdr* hdr, void* param, void* out);
