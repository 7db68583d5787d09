#pragma once
// The small scene frames: the blank scene (no content, no handlers), the
// preload scene (a blank scene that starts the character-creation
// cut-scenes when it is made) and the editor scene, which this client
// cannot make. Client context thread only.

#include "Engine/Frame/FrameCore.h"

void UiScnBlankProc(const FrameMsgHdr* hdr, void* param, void* out);
void UiScnPreloadProc(const FrameMsgHdr* hdr, void* param, void* out);
// Its creation asserts "!\"Editor frame cannot be created outside of KxTest\"".
void UiScnEditorProc(const FrameMsgHdr* hdr, void* param, void* out);
