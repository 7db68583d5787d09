#pragma once
// The input layer's side of the plain windows: window messages become input
// event records with the engine's event kinds and key codes.

#include "Kits/Win32/Win32.h"

#include <cstdint>

// Event kinds.
enum : uint32_t {
    INPUT_EVENT_CHAR          = 0,   // c: the character (Unicode, 32 and up, never 127)
    INPUT_EVENT_DEVICE_CHANGE = 1,   // a: 1 when a device arrived
    INPUT_EVENT_KEY_DOWN      = 13,  // a: key code
    INPUT_EVENT_KEY_UP        = 14,
    INPUT_EVENT_MOUSE_DOWN    = 16,  // a: x, b: y, c: button, d: 1 for a double click
    INPUT_EVENT_MOUSE_MOVE    = 18,  // a: x, b: y
    INPUT_EVENT_MOUSE_UP      = 19,  // as mouse down
    INPUT_EVENT_TIMER         = 27,  // a: timer id
};

// Engine key codes.
enum : uint32_t {
    KEY_ALT   = 0,
    KEY_CTRL  = 1,
    KEY_SHIFT = 2,
    KEY_BACKSPACE = 18,
    KEY_DELETE = 19,
    KEY_ENTER = 20,
    KEY_SPACE = 21,
    KEY_TAB   = 22,
    KEY_END   = 23,
    KEY_HOME  = 24,
    KEY_DOWN  = 28,
    KEY_LEFT  = 29,
    KEY_RIGHT = 30,
    KEY_UP    = 31,
};

// Mouse buttons: 0 left, 1 middle, 2 right, 3 and 4 the extra buttons.
struct InputEvent {
    uint32_t kind;
    uint32_t a;
    uint32_t b;
    uint32_t c;
    uint32_t d;
    uintptr_t e;
};

// Turns one window message into an input event; true when it made one.
// WM_CLOSE destroys the window and makes no event. Keys without an engine
// key code make no event; WM_CHAR makes a character event for printable
// characters only.
bool InputTranslateMessage(HWND window, uint32_t message, uint64_t wParam, int64_t lParam,
                           InputEvent* event);
// Whether Shift is held; only the Shift key code is accepted.
bool InputIsShiftDown(uint32_t key);
