// The game window's message queue, the pump and the translation of messages
// into input records.

#include "Engine/Input/Input.h"

#include "Engine/Input/InputDevices.h"
#include "Engine/Input/InputTablet.h"
#include "Engine/Input/InputTsf.h"

#include "Core/Common/Assert.h"
#include "Core/Platform/Common/Mem.h"
#include "Core/Platform/Common/Watchdog.h"
#include "Engine/Input/InputIme.h"
#include "Kits/Win32/Win32Display.h"
#include "Kits/Win32/Win32Tablet.h"

#include <algorithm>
#include <cstddef>
#include <vector>

namespace {

// The read position, the frame lengths and the close mark all count from the front of the queue.
// Whatever erases messages from the front must lower all of them by the same amount, as
// InputEndFrame does.
struct InputState {
    IWinGameWindow* window = nullptr;
    std::vector<InputMessage> queue;
    size_t read = 0;              // the next message to translate
    size_t frameLengths[2] = {};  // queue lengths at the last two ends of frame
    uint32_t frameSlot = 0;       // the slot the next end of frame replaces
    // -1 means that no close is waiting.
    int64_t closeMark = -1;       // where a queued WM_CLOSE is
    uint32_t buttons = 0;  // bit n: button n held
    bool locked = false;
    HWND lockedWindow = nullptr;  // locked on the attached window, not through window
    int32_t centreX = 0;
    int32_t centreY = 0;
    int32_t savedX = 0;
    int32_t savedY = 0;
};
InputState s_input;

// The watchdog's key chord reads the asynchronous key state.
struct InputWatchdogKeys {
    InputWatchdogKeys() { ThreadWatchdogSetKeyState(WinIsKeyDownAsync); }
};
// Exists for its constructor, which installs the key reader during static initialisation without
// any call from outside.
InputWatchdogKeys s_inputWatchdogKeys;

int32_t InputLowHalf(int64_t lParam) {
    // The cast to int16_t keeps the sign: 0xFFF6 gives -10, as for a captured mouse left of the
    // window.
    return int16_t(uint16_t(lParam));
}

int32_t InputHighHalf(int64_t lParam) {
    return int16_t(uint16_t(lParam >> 16));
}

bool InputTranslateKey(const InputMessage& msg, InputEvent* record) {
    // The input method has already taken this key, so the virtual key no longer names the one
    // pressed.
    if (msg.wParam == VK_PROCESSKEY)
        return false;
    const uint32_t key = InputKeyFromMessage(msg.wParam, msg.lParam);
    // Alt+Enter and Alt+F4 stay with the system.
    if (msg.message == WM_SYSKEYDOWN && (key == KEY_ENTER || key == KEY_F4))
        return false;
    const bool down = msg.message == WM_KEYDOWN || msg.message == WM_SYSKEYDOWN;
    *record = {down ? INPUT_EVENT_KEY_DOWN : INPUT_EVENT_KEY_UP, 0, 0, key, uint32_t(msg.lParam), 0};
    return true;
}

// Button of a button message, or -1.
int32_t InputButtonOf(const InputMessage& msg) {
    switch (msg.message) {
        case WM_LBUTTONDOWN:
        case WM_LBUTTONUP:
        case WM_LBUTTONDBLCLK: return 0;
        case WM_MBUTTONDOWN:
        case WM_MBUTTONUP:
        case WM_MBUTTONDBLCLK: return 1;
        case WM_RBUTTONDOWN:
        case WM_RBUTTONUP:
        case WM_RBUTTONDBLCLK: return 2;
        case WM_XBUTTONDOWN:
        case WM_XBUTTONUP:
        // The high word tells the two extra buttons apart: 1 gives button 3, anything else button
        // 4.
        case WM_XBUTTONDBLCLK: return (msg.wParam >> 16 & 0xFFFF) == 1 ? 3 : 4;
        default: return -1;
    }
}

// The first button down captures the mouse for its window, the last one up
// releases it.
bool InputTranslateButton(const InputMessage& msg, uint32_t button, InputEvent* record) {
    const bool up = msg.message == WM_LBUTTONUP || msg.message == WM_MBUTTONUP ||
                    msg.message == WM_RBUTTONUP || msg.message == WM_XBUTTONUP;
    // Windows sends the second press of a double click as this message in place of a button-down,
    // so it must count as a press too.
    const bool doubleClick = msg.message == WM_LBUTTONDBLCLK || msg.message == WM_MBUTTONDBLCLK ||
                             msg.message == WM_RBUTTONDBLCLK || msg.message == WM_XBUTTONDBLCLK;
    // Tested before the mask changes, while the release below is tested after. Left then right
    // held makes the mask 1, then 5; letting go of left leaves 4 and keeps the capture, and
    // letting go of right leaves 0 and ends it.
    if (!s_input.buttons && msg.window)
        WinSetCapture(msg.window);
    s_input.buttons = up ? s_input.buttons & ~(1u << button) : s_input.buttons | 1u << button;
    if (up && !s_input.buttons && msg.window)
        WinReleaseCapture();
    *record = {up ? INPUT_EVENT_MOUSE_UP : INPUT_EVENT_MOUSE_DOWN, uint32_t(InputLowHalf(msg.lParam)),
               uint32_t(InputHighHalf(msg.lParam)), button, doubleClick ? 1u : 0u, 0};
    return true;
}

void InputCenterCursor() {
    // Does nothing when the attached window object made the lock, since lockedWindow is then null.
    if (s_input.lockedWindow)
        WinSetCursorPos(s_input.lockedWindow, s_input.centreX, s_input.centreY);
}

// Relative mode on a window of the window kit: the cursor's position is
// kept, and the cursor is clipped to the window, centred and hidden.
bool InputLockWindowCursor(HWND window) {
    WinRect rect{};
    // Both queries come before any change, so a failure leaves the cursor where it was, unclipped
    // and visible.
    if (!WinGetCursorPos(window, &s_input.savedX, &s_input.savedY) || !WinGetWindowRect(window, &rect))
        return false;
    s_input.lockedWindow = window;
    // Half the size, relative to the window's corner and not a screen point: left 100 and right
    // 900 give 400.
    s_input.centreX = (rect.right - rect.left) / 2;
    s_input.centreY = (rect.bottom - rect.top) / 2;
    WinClipCursor(window);
    InputCenterCursor();
    WinShowCursor(false);
    return true;
}

bool InputTranslateMove(const InputMessage& msg, InputEvent* record) {
    int32_t x = InputLowHalf(msg.lParam);
    int32_t y = InputHighHalf(msg.lParam);
    // While locked, the record holds the offset from the centre, and the cursor is put back so
    // that the next move is measured from there too. With the centre at 400, 300, a cursor at 410,
    // 295 gives 10 and -5; the negative value travels as uint32_t and must be read back as signed.
    if (s_input.locked) {
        x -= s_input.centreX;
        y -= s_input.centreY;
        InputCenterCursor();
    }
    *record = {INPUT_EVENT_MOUSE_MOVE, uint32_t(x), uint32_t(y), 0, 0, 0};
    return true;
}

// Records that carry at most a point from lParam and a parameter.
bool InputSimpleRecord(uint32_t kind, const InputMessage& msg, uint32_t c, InputEvent* record) {
    *record = {kind, uint32_t(InputLowHalf(msg.lParam)), uint32_t(InputHighHalf(msg.lParam)), c, 0, 0};
    return true;
}

bool InputTranslateWindowMessage(const InputMessage& msg, InputEvent* record) {
    switch (msg.message) {
        case WM_MOVE: return InputSimpleRecord(INPUT_EVENT_WINDOW_MOVED, msg, 0, record);
        // Sizes are taken unsigned, unlike the signed position of WM_MOVE.
        case WM_SIZE:
            *record = {INPUT_EVENT_WINDOW_SIZED, uint32_t(msg.lParam & 0xFFFF),
                       uint32_t(msg.lParam >> 16 & 0xFFFF), 0, 0, 0};
            return true;
        // Only the low word holds the activation state; the high word tells whether the window is
        // minimised. A wParam of 0x10000 therefore reads as deactivated.
        case WM_ACTIVATE:
            *record = {INPUT_EVENT_WINDOW_ACTIVATE, 0, 0, (msg.wParam & 0xFFFF) != 0, 0, 0};
            return true;
        case WM_ACTIVATEAPP:
            *record = {INPUT_EVENT_APP_ACTIVATE, 0, 0, uint32_t(msg.wParam), 0, 0};
            return true;
        case WM_SETFOCUS:
            InputTsfFocus();
            *record = {INPUT_EVENT_FOCUS_GAINED, 0, 0, 0, 0, 0};
            return true;
        case WM_KILLFOCUS: *record = {INPUT_EVENT_FOCUS_LOST, 0, 0, 0, 0, 0}; return true;
        case WM_TIMER: *record = {INPUT_EVENT_TIMER, 0, 0, 0, 0, 0}; return true;
        case WM_MOUSELEAVE: *record = {INPUT_EVENT_MOUSE_LEAVE, 0, 0, 0, 0, 0}; return true;
        case WM_APP: *record = {INPUT_EVENT_DEVICE_NOTICE, 0, 0, 0, 0, 0}; return true;
        case WM_APP + 1: *record = {INPUT_EVENT_DISPLAY_NOTICE, 0, 0, 0, 0, 0}; return true;
        case WM_TABLET_QUERYSYSTEMGESTURESTATUS:
        case WT_PACKET: return InputTabletReadPacket(msg, record);
        case WM_DEVICECHANGE:
            if (msg.wParam != 7 && (msg.wParam < 0x8000 || msg.wParam > 0x8005))
                return false;
            // Acquisition restarts before the record is handed out. The record's parameter is 1
            // for an arrival and 0 for the other codes let through.
            InputDevicesRestartAcquisition();
            *record = {INPUT_EVENT_DEVICE_CHANGE, 0, 0, msg.wParam == DBT_DEVICEARRIVAL, 0, 0};
            return true;
        default: return false;
    }
}

// The close box: the window goes at once.
void InputDestroyWindow(HWND window) {
    // The message's own handle wins; the attached window is closed only when there is none, and
    // with neither nothing happens.
    if (window)
        WinDestroyWindow(window);
    else if (s_input.window)
        s_input.window->Destroy();
}

// One queued message; true when it yields a record.
bool InputTranslate(const InputMessage& msg, InputEvent* record) {
    const int32_t button = InputButtonOf(msg);
    if (button >= 0)
        return InputTranslateButton(msg, uint32_t(button), record);
    switch (msg.message) {
        case WM_KEYDOWN:
        case WM_SYSKEYDOWN:
        case WM_KEYUP:
        case WM_SYSKEYUP: return InputTranslateKey(msg, record);
        case WM_CHAR:
            // Control characters such as Backspace (8) and Enter (13) give no text record; their
            // key messages are translated separately.
            if (msg.wParam < 32 || msg.wParam == 127)
                return false;
            *record = {INPUT_EVENT_CHAR, 0, 0, uint32_t(msg.wParam & 0xFFFF), uint32_t(msg.lParam), 0};
            return true;
        case WM_CAPTURECHANGED:
            // Releasing the capture ourselves also raises this message, but the mask is already 0
            // by then. A record therefore means that the capture went while a button was held, and
            // the mask is cleared because the button-up may never arrive.
            if (!s_input.buttons)
                return false;
            s_input.buttons = 0;
            *record = {INPUT_EVENT_CAPTURE_LOST, 0, 0, 0, 0, 0};
            return true;
        case WM_MOUSEMOVE: return InputTranslateMove(msg, record);
        case WM_MOUSEWHEEL:
            // The wheel delta is the signed high word of wParam: 0xFF88 becomes -120, one notch
            // backwards.
            return InputSimpleRecord(INPUT_EVENT_WHEEL, msg,
                                     uint32_t(int32_t(int16_t(uint16_t(msg.wParam >> 16)))), record);
        case WM_CLOSE: InputDestroyWindow(msg.window); return false;
        default:
            return InputImeIsMessage(msg.message) ? InputImeTranslate(msg, record)
                                                  : InputTranslateWindowMessage(msg, record);
    }
}

// The blocks of messages dropped unread go with them (a read one's block
// belongs to its record).
void InputFreeUnread(size_t end) {
    for (size_t i = s_input.read; i < end; ++i) {
        if (s_input.queue[i].payload)
            MemFree(reinterpret_cast<void*>(s_input.queue[i].payload));
    }
}

}  // namespace

void InputSetWindow(IWinGameWindow* window) {
    // Must come before the pointer changes, because a lock made through the old window has to be
    // undone through that same window.
    InputUnlockCursor();
    s_input.window = window;
}

bool InputWndProcHook(HWND window, uint32_t message, uint64_t wParam, int64_t lParam) {
    InputMessage msg = {window, message, wParam, lParam, 0};
    // The text-services path takes nothing from the window's messages.
    const bool handled = !InputTsfIsActive() && InputImePreprocess(&msg);
    // Queued after the preprocessing, so whatever that changed in the message is kept, and queued
    // even when the message was handled.
    InputQueuePush(&msg);
    return handled;
}

void InputQueuePush(const InputMessage* osMsg) {
    ASSERT(osMsg);
    if (!osMsg)
        return;
    // Taken before the push, so the size is the index the message is about to get.
    if (osMsg->message == WM_CLOSE)
        s_input.closeMark = int64_t(s_input.queue.size());
    s_input.queue.push_back(*osMsg);
}

// Handles at most one message a call and answers false when there was none, so a caller can loop
// until false. A quit also answers true, with the flag set.
bool InputPumpMessages(bool* quit) {
    *quit = false;
    if (InputTsfIsActive())
        return InputTsfPumpMessage(quit);
    WinMsg msg;
    if (WinPeekMessage(&msg, true)) {
        if (msg.message == WM_QUIT) {
            *quit = true;
            return true;
        }
        // Has to precede the dispatch: it is what turns key-down messages into the WM_CHAR
        // messages that carry text.
        WinTranslateMessage(msg);
        WinDispatchMessage(msg);
        return true;
    }
    // Asked only once the thread's own queue is empty. These messages are not dispatched to a
    // window procedure, so they are passed to the hook directly.
    if (!s_input.window || !s_input.window->TakeMessage(&msg))
        return false;
    if (msg.message == WM_QUIT)
        *quit = true;
    else
        InputWndProcHook(msg.window, msg.message, msg.wParam, msg.lParam);
    return true;
}

bool InputGetNextRecord(InputEvent* record) {
    // Messages that yield no record are skipped within the same call, so false never just means
    // that one message was ignored.
    while (s_input.read < s_input.queue.size()) {
        const size_t position = s_input.read++;
        // A WM_CLOSE that is read destroys its window here, once.
        if (int64_t(position) == s_input.closeMark)
            s_input.closeMark = -1;
        if (InputTranslate(s_input.queue[position], record))
            return true;
    }
    // Device records come only after the message queue is drained.
    return InputDevicesGetNextRecord(record);
}

void InputEndFrame(HWND window) {
    s_input.frameSlot ^= 1;
    size_t& slot = s_input.frameLengths[s_input.frameSlot];
    // The slot holds the queue length from two ends of frame ago, so an unread message outlasts
    // two ends and goes at the third. With nothing read and lengths 5, 8 and 10 at three ends, the
    // third drops 5 messages, and the stored lengths 8 and 10 become 3 and 5.
    const size_t dropped = std::max(s_input.read, slot);
    slot = s_input.queue.size();
    if (dropped) {
        // Must run before the erase and before the read position moves, since it frees by the old
        // indices.
        InputFreeUnread(dropped);
        s_input.queue.erase(s_input.queue.begin(), s_input.queue.begin() + std::ptrdiff_t(dropped));
        s_input.read -= std::min(s_input.read, dropped);
        for (size_t& length : s_input.frameLengths)
            length -= std::min(length, dropped);
    }
    if (s_input.closeMark < 0)
        return;
    // A close still in the queue moves with it: mark 6 with 4 dropped becomes 2. One dropped
    // unread is carried out below, so the window closes even if nobody reads records.
    if (s_input.closeMark >= int64_t(dropped)) {
        s_input.closeMark -= int64_t(dropped);
        return;
    }
    s_input.closeMark = -1;
    InputDestroyWindow(window);
}

// Forgets a waiting close without destroying the window, and leaves a cursor lock in place.
void InputReset() {
    InputFreeUnread(s_input.queue.size());
    s_input.queue.clear();
    s_input.read = 0;
    s_input.frameLengths[0] = s_input.frameLengths[1] = 0;
    s_input.frameSlot = 0;
    s_input.closeMark = -1;
    s_input.buttons = 0;
}

std::vector<InputMessage> InputQueuedMessages() {
    // The copies share their payload blocks with the queue, which still frees them, so a caller
    // must not.
    return std::vector<InputMessage>(s_input.queue.begin() + std::ptrdiff_t(s_input.read), s_input.queue.end());
}

bool InputLockCursor() {
    // A repeated call keeps the first lock, so the saved cursor position is not overwritten by the
    // centred one. A failed attempt leaves the state unlocked and can be tried again.
    if (!s_input.locked) {
        s_input.locked = s_input.window ? s_input.window->LockCursor(&s_input.centreX, &s_input.centreY)
                                        : InputLockWindowCursor(InputDevicesWindow());
    }
    return s_input.locked;
}

void InputUnlockCursor() {
    if (!s_input.locked)
        return;
    s_input.locked = false;
    // Undoes the lock by the route that made it; clearing the handle afterwards also stops further
    // centring.
    if (s_input.lockedWindow) {
        WinSetCursorPos(s_input.lockedWindow, s_input.savedX, s_input.savedY);
        WinClipCursor(nullptr);
        WinShowCursor(true);
        s_input.lockedWindow = nullptr;
    } else if (s_input.window) {
        s_input.window->UnlockCursor();
    }
}

bool InputIsKeyDownAsync(uint32_t key) {
    // Only these five keys are mapped; any other asserts and reads as up.
    switch (key) {
        case KEY_ALT: return WinIsKeyDownAsync(VK_MENU);
        case KEY_CTRL: return WinIsKeyDownAsync(VK_CONTROL);
        case KEY_SHIFT: return WinIsKeyDownAsync(VK_SHIFT);
        case KEY_SPACE: return WinIsKeyDownAsync(VK_SPACE);
        case KEY_RIGHT: return WinIsKeyDownAsync(VK_RIGHT);
        default: ASSERT_SWITCH_DEFAULT(key); return false;
    }
}

bool InputIsCapsLockOn(uint32_t key) {
    switch (key) {
        // Answers the toggle state, not whether the key is held.
        case KEY_CAPS_LOCK: return WinIsCapsLockOn();
        default: ASSERT_SWITCH_DEFAULT(key); return false;
    }
}
