#pragma once
// The filtered text: a text control (CtlText.h, the same create record and
// messages) whose shown text passes the chat word filter at the user's
// filter level, and again whenever that level changes. Reward alerts and
// the guild's message of the day show their texts in it. Client context
// thread only.

#include "Engine/Frame/FrameCore.h"

void CtlFilteredTextProc(const FrameMsgHdr* hdr, void* param, void* out);
