#pragma once
// The password-change scene (scene kind 0): a button back to the
// character selection, a toggle that shows and hides the change-password
// dialog, and the window buttons. It hands the change to the view and
// shows its result. Client context thread only.

#include "Engine/Frame/FrameCore.h"

#include <cstdint>

// Children of the password-change scene by child code.
enum : uint32_t {
    SCN_PASSWORD_CHILD_BACK = 0,
    SCN_PASSWORD_CHILD_TOGGLE = 1,
    SCN_PASSWORD_CHILD_WINDOW = 2,
    SCN_PASSWORD_CHILD_DIALOG = 3,
    SCN_PASSWORD_CHILD_ERROR = 5,
    SCN_PASSWORD_CHILD_DONE = 6,
};

void UiScnPasswordChangeProc(const FrameMsgHdr* hdr, void* param, void* out);
