/*
 * Translates window messages into input events for WindowProc, through a key table and one helper
 * each for keys and mouse buttons. The event is written only when the answer is true, so a caller
 * must not read it otherwise.
 */
#include "Engine/Window/WindowInput.h"

#include "Core/Common/Assert.h"

namespace {

struct InputKeyMapping {
    uint32_t virtualKey;
    uint32_t key;
};

constexpr InputKeyMapping s_inputKeys[] = {
    {VK_MENU, KEY_ALT},    {VK_CONTROL, KEY_CTRL}, {VK_SHIFT, KEY_SHIFT}, {VK_RETURN, KEY_ENTER},
    {VK_SPACE, KEY_SPACE}, {VK_TAB, KEY_TAB},      {VK_DOWN, KEY_DOWN},   {VK_LEFT, KEY_LEFT},
    {VK_RIGHT, KEY_RIGHT}, {VK_UP, KEY_UP},        {VK_BACK, KEY_BACKSPACE}, {VK_DELETE, KEY_DELETE},
    {VK_HOME, KEY_HOME},   {VK_END, KEY_END},
};

// A key missing from the table, such as a letter, makes no event here; typed text arrives through
// WM_CHAR.
bool InputKeyEvent(uint32_t kind, uint64_t virtualKey, InputEvent* event) {
    for (const InputKeyMapping& mapping : s_inputKeys) {
        if (mapping.virtualKey == virtualKey) {
            *event = {kind, mapping.key, 0, 0, 0, 0};
            return true;
        }
    }
    return false;
}

bool InputMouseEvent(uint32_t kind, uint32_t button, int64_t lParam, InputEvent* event) {
    // Each coordinate is a signed 16-bit half of lParam, negative left of or above the client
    // area, as happens while the mouse is captured. A low half of 0xFFFB is -5 and is stored as
    // 0xFFFFFFFB, so readers convert it back to a signed value.
    const int32_t x = int16_t(uint16_t(lParam));
    const int32_t y = int16_t(uint16_t(lParam >> 16));
    *event = {kind, uint32_t(x), uint32_t(y), button, 0, 0};
    return true;
}

}  // namespace

bool InputTranslateMessage(HWND window, uint32_t message, uint64_t wParam, int64_t lParam,
                           InputEvent* event) {
    switch (message) {
        // Runs WindowProc again for WM_DESTROY before it returns, so the record's window is
        // already null afterwards.
        case WM_CLOSE: WinDestroyWindow(window); return false;
        case WM_DEVICECHANGE:
            if (wParam != DBT_DEVICEARRIVAL)
                return false;
            *event = {INPUT_EVENT_DEVICE_CHANGE, 1, 0, 0, 0, 0};
            return true;
        case WM_KEYDOWN:
        // Alt, and keys pressed while it is held, arrive as the SYS messages, so both kinds share
        // one path.
        case WM_SYSKEYDOWN: return InputKeyEvent(INPUT_EVENT_KEY_DOWN, wParam, event);
        case WM_KEYUP:
        case WM_SYSKEYUP: return InputKeyEvent(INPUT_EVENT_KEY_UP, wParam, event);
        case WM_LBUTTONDOWN: return InputMouseEvent(INPUT_EVENT_MOUSE_DOWN, 0, lParam, event);
        case WM_MBUTTONDOWN: return InputMouseEvent(INPUT_EVENT_MOUSE_DOWN, 1, lParam, event);
        case WM_RBUTTONDOWN: return InputMouseEvent(INPUT_EVENT_MOUSE_DOWN, 2, lParam, event);
        case WM_XBUTTONDOWN:
            // The high word names the extra button: 2 gives button 4, anything else 3.
            return InputMouseEvent(INPUT_EVENT_MOUSE_DOWN, (wParam >> 16) == 2 ? 4 : 3, lParam, event);
        case WM_LBUTTONUP: return InputMouseEvent(INPUT_EVENT_MOUSE_UP, 0, lParam, event);
        case WM_MBUTTONUP: return InputMouseEvent(INPUT_EVENT_MOUSE_UP, 1, lParam, event);
        case WM_RBUTTONUP: return InputMouseEvent(INPUT_EVENT_MOUSE_UP, 2, lParam, event);
        case WM_XBUTTONUP:
            return InputMouseEvent(INPUT_EVENT_MOUSE_UP, (wParam >> 16) == 2 ? 4 : 3, lParam, event);
        case WM_MOUSEMOVE: return InputMouseEvent(INPUT_EVENT_MOUSE_MOVE, 0, lParam, event);
        case WM_CHAR:
            // Drops control characters: Enter (13), Tab (9) and Backspace (8) are already reported
            // as key events.
            if (wParam < 32 || wParam == 127)
                return false;
            *event = {INPUT_EVENT_CHAR, 0, 0, uint32_t(wParam), 0, 0};
            return true;
        case WM_TIMER:
            *event = {INPUT_EVENT_TIMER, uint32_t(wParam), 0, 0, 0, 0};
            return true;
        default: return false;
    }
}

bool InputIsShiftDown(uint32_t key) {
    ASSERT(key == KEY_SHIFT);
    return key == KEY_SHIFT && WinIsKeyDown(VK_SHIFT);
}
