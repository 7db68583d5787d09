#pragma once
// The root frame of the game UI: the frame the UI manager creates under
// the screen at start-up and destroys at shut-down. It holds the current
// scene frame (chosen from the view's scene kind) and the persistent scene
// under it, answers the global keys (quit prompt, options, screenshots,
// text language, render cache, network graphs) and shows the dialogs that
// the view's broadcasts ask for. Client context thread only.

#include "Engine/Frame/FrameCore.h"
#include "Services/StsLib/StsError.h"

#include <cstdint>

// Children of the root frame by child code.
enum : uint32_t {
    UI_ROOT_CHILD_ERROR = 0,       // the error dialog of a disconnect or account error
    UI_ROOT_CHILD_JOIN_ERROR = 2,  // the error dialog of a failed game join
    UI_ROOT_CHILD_QUIT_PROMPT = 3,
    UI_ROOT_CHILD_OPTIONS = 4,
    UI_ROOT_CHILD_PERSISTENT = 5,
    UI_ROOT_CHILD_RECONNECT = 6,
    UI_ROOT_CHILD_TRANSIENT = 7,  // a dialog other parts put under the root
    UI_ROOT_CHILD_SCENE = 8,
};

// Messages to the root frame.
enum : uint32_t {
    UI_ROOT_MSG_LEAVE_GAME = FRAME_MSG_EX,  // the UI manager's LeaveGame
};

// The broadcasts the root frame answers (the view's and the dialog
// manager's).
enum : uint32_t {
    UI_ROOT_MSG_SCENE_CHANGED = 0x10000004,  // [u32 scene kind]
    UI_ROOT_MSG_ACCOUNT_ERROR = 0x1000000B,  // [UiRootAccountErrorMsg]
    UI_ROOT_MSG_MAP_TRAVEL = 0x1000000D,
    UI_ROOT_MSG_JOIN_FAILED = 0x1000000E,    // [ViewJoinFailedMsg]
    UI_ROOT_MSG_JOIN_DONE = 0x1000000F,
    UI_ROOT_MSG_CHARACTERS = 0x10000012,     // [u32 reconnect flag]
    UI_ROOT_MSG_DISCONNECTED = 0x10000013,   // [ViewErrorMsg]
    UI_ROOT_MSG_CLOSE_OPTIONS = 0x10000028,
    UI_ROOT_MSG_OPEN_OPTIONS = 0x10000029,
    UI_ROOT_MSG_TOGGLE_OPTIONS = 0x1000002A,
    UI_ROOT_MSG_RELOAD_SCENE = 0x10000034,
};

// The global keys: key codes and game controls (Game/Const/ConstKey.h).
enum : uint32_t {
    UI_ROOT_KEY_NET_GRAPHS = 41,    // F10
    UI_ROOT_KEY_RENDER_CACHE = 72,  // H
    UI_ROOT_KEY_QUIT = 149,
    UI_ROOT_KEY_OPTIONS = 159,
    UI_ROOT_KEY_SCREENSHOT_HIGH_RES = 167,
    UI_ROOT_KEY_SCREENSHOT = 168,
    UI_ROOT_KEY_SCREENSHOT_STEREO = 169,
    UI_ROOT_KEY_TEXT_LANGUAGE = 182,
};

// The account error record; who sends it is the sender's business.
struct UiRootAccountErrorMsg {
    StsErrorPacked result;
    uint32_t reconnect;
};

// The scene kinds (the view's views, Game/View/ViewContext.h).
enum : uint32_t {
    UI_SCENE_KINDS = 18,
};

void UiRootFrameProc(const FrameMsgHdr* hdr, void* param, void* out);
// The procedure of the scene frame of a scene kind; null for a kind whose
// scene this client does not have (one log line) and for an unknown kind
// (asserted).
FFrameProc UiRootGetSceneProc(uint32_t sceneKind);
