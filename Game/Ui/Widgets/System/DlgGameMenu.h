#pragma once
// The game menus: the pages of dialog frames, built of access buttons
// stacked top to bottom. The game menu (dialog 0) resumes, opens the
// options and quits, and in the gameplay, character selection and creation
// scenes also opens the web site and logs out; the login menu (dialog 9,
// the login scene's demonstration start) starts the demonstration and
// switches its language. Client context thread only.

#include "Engine/Frame/FrameCore.h"

#include <cstdint>

// Dialog ids.
enum : uint32_t {
    GAME_MENU_DIALOG_ID = 0,
    LOGIN_MENU_DIALOG_ID = 9,
};

// The game menu's children by child code.
enum : uint32_t {
    GAME_MENU_CHILD_WEB = 0,
    GAME_MENU_CHILD_RESUME = 1,
    GAME_MENU_CHILD_OPTIONS = 2,
    GAME_MENU_CHILD_DEMO_END = 3,
    GAME_MENU_CHILD_LOG_OUT = 5,
    GAME_MENU_CHILD_QUIT = 6,
    GAME_MENU_CHILD_LOG_OUT_QUESTION = 9,  // the two-button message box
};

// The login menu's children; its start button tells the dialog's owner
// LOGIN_MENU_NOTIFY_START (param 0).
enum : uint32_t {
    LOGIN_MENU_CHILD_START = 0,
    LOGIN_MENU_CHILD_LANGUAGE = 2,
    LOGIN_MENU_NOTIFY_START = 3,
};

// The game control that closes the game menu.
inline constexpr uint32_t GAME_MENU_KEY_CLOSE = 152;

// The stack: each button this wide, the buttons this far apart.
inline constexpr float GAME_MENU_WIDTH = 175;
inline constexpr float GAME_MENU_GAP = 15412557.0f / 8388608.0f;

void GameMenuDialogProc(const FrameMsgHdr* hdr, void* param, void* out);
void LoginMenuDialogProc(const FrameMsgHdr* hdr, void* param, void* out);
