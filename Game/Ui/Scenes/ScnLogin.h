#pragma once
// The login scene (scene kind 17): the sign-in panel (or, in a
// demonstration, the demo start dialog) over the background art, the
// graphics-driver warning when needed, the quick-launch tray and the
// window buttons. It follows the view's sign-in: while a sign-in runs the
// scene is busy and shows the network-cancel box; a refusal shows its
// error. Client context thread only.

#include "Engine/Frame/FrameCore.h"

#include <cstdint>

// Children of the login scene by child code.
enum : uint32_t {
    SCN_LOGIN_CHILD_ERROR = 0,
    SCN_LOGIN_CHILD_CANCEL = 1,     // the network-cancel box
    SCN_LOGIN_CHILD_DRIVER = 2,     // the graphics-driver warning
    SCN_LOGIN_CHILD_PANEL = 3,      // the sign-in panel's dialog
    SCN_LOGIN_CHILD_WINDOW = 4,     // the window buttons
    SCN_LOGIN_CHILD_DEMO = 5,       // the demo start dialog
    SCN_LOGIN_CHILD_TRAY = 6,       // the quick-launch tray
    SCN_LOGIN_CHILD_DIALOGS = 7,    // first code of the scene's dialogs
    SCN_LOGIN_CHILD_DIALOGS_END = 63,
};

enum : uint32_t {
    SCN_LOGIN_SCENE_FILE = 110895,  // the background cut-scene
    SCN_LOGIN_SOUND = 55,
};

void UiScnLoginProc(const FrameMsgHdr* hdr, void* param, void* out);

// Whether the adapter's driver is the one the warning names.
bool ScnLoginDriverNeedsWarning(uint32_t vendorId, uint64_t driverVersion);

// The window buttons of a scene: hidden in full screen and in windowed
// full screen, else at the top right of (0, 0, width, height).
void ScnPlaceWindowButtons(uint32_t buttonsId, float width, float height);
