#pragma once
// The persistent scene: the root frame's layer above every scene. It takes
// no mouse buttons, carries the watermark class, and opens and closes the
// text-style sample dialog on its key. Client context thread only.

#include "Engine/Frame/FrameCore.h"

enum : uint32_t {
    SCN_PERSISTENT_CHILD_TEXT_STYLES = 0,
    SCN_PERSISTENT_KEY_TEXT_STYLES = 140,  // a game control (Game/Const/ConstKey.h)
};

// The user messages the scene accepts, without any effect; any other one
// asserts "No valid case for switch variable 'hdr.msgId'".
enum : uint32_t {
    SCN_PERSISTENT_MSG_ACCEPTED_A = 0x10000001,
    SCN_PERSISTENT_MSG_SCENE_CHANGED = 0x10000004,
    SCN_PERSISTENT_MSG_HIDE = 0x1000001D,  // registered: [u32 hide flag]
};

void UiScnPersistentProc(const FrameMsgHdr* hdr, void* param, void* out);
