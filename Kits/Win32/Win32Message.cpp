// Per-thread message queues: X11 events become window messages; WM_PAINT and
// WM_TIMER are made when nothing else waits, as Win32 does.

#include "Kits/Win32/Win32Display.h"
#include "Kits/Win32/Win32Internal.h"
#include "Kits/Win32/Win32Ime.h"
#include "Kits/Win32/Win32Sdl.h"
#include "Kits/Win32/Win32Xim.h"

#include <X11/XKBlib.h>
#include <X11/Xutil.h>
#include <X11/keysym.h>

#include <algorithm>
#include <cstdlib>
#include <poll.h>
#include <string>

namespace {

struct WinKeyMapping {
    KeySym keysym;
    uint32_t virtualKey;
};

constexpr WinKeyMapping s_winKeyMap[] = {
    {XK_BackSpace, VK_BACK}, {XK_Tab, VK_TAB}, {XK_ISO_Left_Tab, VK_TAB},
    {XK_Return, VK_RETURN}, {XK_KP_Enter, VK_RETURN}, {XK_Shift_L, VK_SHIFT},
    {XK_Shift_R, VK_SHIFT}, {XK_Control_L, VK_CONTROL}, {XK_Control_R, VK_CONTROL},
    {XK_Alt_L, VK_MENU}, {XK_Alt_R, VK_MENU}, {XK_Meta_L, VK_MENU}, {XK_Escape, VK_ESCAPE},
    {XK_space, VK_SPACE}, {XK_End, VK_END}, {XK_Home, VK_HOME}, {XK_Left, VK_LEFT},
    {XK_Up, VK_UP}, {XK_Right, VK_RIGHT}, {XK_Down, VK_DOWN}, {XK_Delete, VK_DELETE},
    {XK_Insert, VK_INSERT}, {XK_Prior, VK_PRIOR}, {XK_Next, VK_NEXT}, {XK_Pause, VK_PAUSE},
    {XK_Print, VK_SNAPSHOT}, {XK_Caps_Lock, VK_CAPITAL}, {XK_Num_Lock, VK_NUMLOCK},
    // The punctuation keys, named by their unshifted symbol as on a US keyboard.
    {XK_semicolon, VK_OEM_1}, {XK_equal, VK_OEM_PLUS}, {XK_comma, VK_OEM_COMMA},
    {XK_minus, VK_OEM_MINUS}, {XK_period, VK_OEM_PERIOD}, {XK_slash, VK_OEM_2},
    {XK_grave, VK_OEM_3}, {XK_bracketleft, VK_OEM_4}, {XK_backslash, VK_OEM_5},
    {XK_bracketright, VK_OEM_6}, {XK_apostrophe, VK_OEM_7}, {XK_less, VK_OEM_102},
};

uint32_t WinVirtualKey(KeySym keysym) {
    if (keysym >= XK_a && keysym <= XK_z)
        return uint32_t('A' + (keysym - XK_a));
    if ((keysym >= XK_A && keysym <= XK_Z) || (keysym >= XK_0 && keysym <= XK_9))
        return uint32_t(keysym);
    if (keysym >= XK_F1 && keysym <= XK_F12)
        return uint32_t(VK_F1 + (keysym - XK_F1));
    for (const WinKeyMapping& mapping : s_winKeyMap) {
        if (mapping.keysym == keysym)
            return mapping.virtualKey;
    }
    return 0;
}

// X11 key codes are the kernel's key codes plus 8; the kernel's codes of
// the main block, the keypad and F1 to F12 are the PC scan codes.
constexpr unsigned WIN_X11_KEYCODE_OFFSET = 8;
constexpr unsigned WIN_PC_SCAN_CODES = 0x59;

struct WinScanMapping {
    unsigned kernelCode;
    uint32_t keyData;  // scan code in bits 16-23, WIN_KEY_EXTENDED
};

constexpr uint32_t WinScan(uint32_t scanCode, bool extended) {
    return scanCode << 16 | (extended ? uint32_t(WIN_KEY_EXTENDED) : 0);
}

// Keys whose kernel code is not their scan code.
constexpr WinScanMapping s_winScanMap[] = {
    {69, WinScan(0x45, true)},  {96, WinScan(0x1C, true)},  {97, WinScan(0x1D, true)},
    {98, WinScan(0x35, true)},  {99, WinScan(0x37, true)},  {100, WinScan(0x38, true)},
    {102, WinScan(0x47, true)}, {103, WinScan(0x48, true)}, {104, WinScan(0x49, true)},
    {105, WinScan(0x4B, true)}, {106, WinScan(0x4D, true)}, {107, WinScan(0x4F, true)},
    {108, WinScan(0x50, true)}, {109, WinScan(0x51, true)}, {110, WinScan(0x52, true)},
    {111, WinScan(0x53, true)}, {119, WinScan(0x45, false)}, {122, WinScan(0x72, false)},
    {123, WinScan(0x71, false)}, {125, WinScan(0x5B, true)}, {126, WinScan(0x5C, true)},
    {127, WinScan(0x5D, true)},
};

// The scan code and extended flag of a key message for an X11 key code.
uint32_t WinKeyPosition(unsigned keycode) {
    const unsigned kernelCode = keycode - WIN_X11_KEYCODE_OFFSET;
    for (const WinScanMapping& mapping : s_winScanMap) {
        if (mapping.kernelCode == kernelCode)
            return mapping.keyData;
    }
    return kernelCode < WIN_PC_SCAN_CODES ? WinScan(kernelCode, false) : 0;
}

bool WinCapsLockLocked(Display* display) {
    XkbStateRec state{};
    return XkbGetState(display, XkbUseCoreKbd, &state) == Success && (state.locked_mods & LockMask);
}

int64_t WinPointParam(int x, int y) {
    return int64_t(uint16_t(int16_t(x))) | int64_t(uint16_t(int16_t(y))) << 16;
}

// The virtual key of the symbol on the user's layout; keys that have none
// take the one a US layout gives their position. On a window with an input
// context, the text the input method commits (with a key or without one)
// follows the key as WM_IME_CHAR instead of its character, unless typed
// with Alt.
void WinQueueKey(CWinThread& thread, HWND window, XKeyEvent& event) {
    const bool press = event.type == KeyPress;
    std::string committed;
    const bool ime = press && WinXimLookup(window, &event, &committed);
    const uint32_t position = WinKeyPosition(event.keycode);
    uint32_t virtualKey = WinVirtualKey(XLookupKeysym(&event, 0));
    if (!virtualKey)
        virtualKey = WinMapScanCodeUs(position >> 16 & 0xFF);
    if (!virtualKey) {
        WinXimQueueCommit(thread, window, committed);
        return;
    }
    char text[8] = {};
    KeySym ignored;
    const int length = press ? XLookupString(&event, text, sizeof(text), &ignored, nullptr) : 0;
    const bool system = virtualKey == VK_MENU || virtualKey == VK_F10 || (event.state & Mod1Mask);
    const uint32_t message = press ? (system ? WM_SYSKEYDOWN : WM_KEYDOWN)
                                   : (system ? WM_SYSKEYUP : WM_KEYUP);
    const bool imeText = ime && !committed.empty() && !(event.state & Mod1Mask);
    // Printable characters, and Tab with or without Shift (X11 names
    // Shift+Tab ISO_Left_Tab, without text), as the system's translation
    // makes them.
    const uint8_t typed = length == 1 && !imeText ? uint8_t(text[0]) : 0;
    const uint32_t character = virtualKey == VK_TAB && press ? uint32_t('\t') : typed >= 0x20 ? typed : 0;
    // The key data of Win32: repeat count 1, the key's position, Alt, and
    // whether the key was down before.
    uint32_t keyData = 1 | position | ((event.state & Mod1Mask) ? uint32_t(WIN_KEY_ALT_DOWN) : 0);
    if (!press)
        keyData |= WIN_KEY_REPEAT | WIN_KEY_UP;
    else if (WinIsKeyDownAsync(virtualKey))
        keyData |= WIN_KEY_REPEAT;
    WinNoteAsyncKey(virtualKey, press, WinCapsLockLocked(thread.display));
    thread.queue.push_back({window, message, virtualKey, int64_t(keyData), character});
    if (imeText)
        WinXimQueueCommit(thread, window, committed);
}

// The MK_* buttons and keys of an X11 state mask.
uint64_t WinMouseKeys(unsigned state) {
    constexpr struct {
        unsigned mask;
        uint32_t keys;
    } s_keys[] = {{Button1Mask, MK_LBUTTON}, {Button2Mask, MK_MBUTTON}, {Button3Mask, MK_RBUTTON},
                  {ShiftMask, MK_SHIFT}, {ControlMask, MK_CONTROL}};
    uint64_t keys = 0;
    for (const auto& key : s_keys) {
        if (state & key.mask)
            keys |= key.keys;
    }
    return keys;
}

// X11 tells a wheel notch as a press and a release of button 4 (away from
// the user) or 5 (towards); the press is the notch, of WHEEL_DELTA each.
// The side wheel's buttons 6 and 7 have no message here.
void WinQueueWheel(CWinThread& thread, HWND window, const XButtonEvent& event) {
    if (event.type != ButtonPress || (event.button != Button4 && event.button != Button5))
        return;
    const int32_t delta = event.button == Button4 ? int32_t(WHEEL_DELTA) : -int32_t(WHEEL_DELTA);
    const uint64_t wParam = uint64_t(uint16_t(int16_t(delta))) << 16 | WinMouseKeys(event.state);
    thread.queue.push_back({window, WM_MOUSEWHEEL, wParam, WinPointParam(event.x, event.y), 0});
}

// As on Win32 for a class with CS_DBLCLKS: a press of the button that
// pressed last, in the same window within the double-click time and a few
// pixels of it, is a double click; the press after a double click begins
// anew.
constexpr Time WIN_DOUBLE_CLICK_MS = 500;
constexpr int WIN_DOUBLE_CLICK_SLOP = 2;  // pixels either way

bool WinIsDoubleClick(CWinThread& thread, HWND window, const XButtonEvent& event) {
    const CWinPress& last = thread.lastPress;
    const bool isDouble = (window->classStyle & CS_DBLCLKS) && last.window == window &&
                          last.button == event.button && event.time - last.time <= WIN_DOUBLE_CLICK_MS &&
                          std::abs(event.x - last.x) <= WIN_DOUBLE_CLICK_SLOP &&
                          std::abs(event.y - last.y) <= WIN_DOUBLE_CLICK_SLOP;
    thread.lastPress = isDouble ? CWinPress{} : CWinPress{window, event.button, event.time, event.x, event.y};
    return isDouble;
}

void WinQueueButton(CWinThread& thread, HWND window, const XButtonEvent& event) {
    const bool press = event.type == ButtonPress;
    struct ButtonMessages {
        uint32_t down, up, doubleClick;
        uint64_t button, wParam;
    } messages;
    switch (event.button) {
        case Button1: messages = {WM_LBUTTONDOWN, WM_LBUTTONUP, WM_LBUTTONDBLCLK, MK_LBUTTON, 0}; break;
        case Button2: messages = {WM_MBUTTONDOWN, WM_MBUTTONUP, WM_MBUTTONDBLCLK, MK_MBUTTON, 0}; break;
        case Button3: messages = {WM_RBUTTONDOWN, WM_RBUTTONUP, WM_RBUTTONDBLCLK, MK_RBUTTON, 0}; break;
        case 8:
        case 9:
            messages = {WM_XBUTTONDOWN, WM_XBUTTONUP, WM_XBUTTONDBLCLK,
                        event.button == 8 ? uint64_t(MK_XBUTTON1) : uint64_t(MK_XBUTTON2),
                        uint64_t(event.button - 7) << 16};
            break;
        default: WinQueueWheel(thread, window, event); return;
    }
    const uint32_t message = !press ? messages.up
                             : WinIsDoubleClick(thread, window, event) ? messages.doubleClick
                                                                       : messages.down;
    // The state is the one before the event; the message tells the one after.
    const uint64_t keys =
        press ? WinMouseKeys(event.state) | messages.button : WinMouseKeys(event.state) & ~messages.button;
    thread.queue.push_back({window, message, messages.wParam | keys, WinPointParam(event.x, event.y), 0});
}

// Without capture, the window under the pointer first chooses the cursor.
// As on Win32, a move that finds the queue ending in an untaken move of the
// same window and buttons takes its place: the queue holds where the pointer
// is, not every step of its way. A reader that answers each move by putting
// the pointer back (relative mouse-look) so sees each step once, however many
// the display delivered while it was busy.
void WinQueueMotion(CWinThread& thread, HWND window, const XMotionEvent& event) {
    thread.pointerWindow = window;
    const WinMsg move = {thread.capture ? thread.capture : window, WM_MOUSEMOVE, WinMouseKeys(event.state),
                         WinPointParam(event.x, event.y), 0};
    if (!thread.queue.empty()) {
        WinMsg& last = thread.queue.back();
        if (last.message == WM_MOUSEMOVE && last.window == move.window && last.wParam == move.wParam) {
            last.lParam = move.lParam;
            return;
        }
    }
    if (!thread.capture)
        thread.queue.push_back({window, WM_SETCURSOR, uint64_t(reinterpret_cast<uintptr_t>(window)),
                                int64_t(HTCLIENT) | int64_t(WM_MOUSEMOVE) << 16, 0});
    thread.queue.push_back(move);
}

// The input context follows the focus, and reports itself while the
// game's context is on for the window.
void WinQueueFocus(CWinThread& thread, HWND window, bool gained, int mode) {
    if (mode != NotifyNormal)
        return;
    thread.queue.push_back({window, WM_ACTIVATEAPP, gained, 0, 0});
    WinXimSetFocus(window, gained);
    if (WinImeIsContextOnFor(window))
        thread.queue.push_back({window, WM_IME_SETCONTEXT, gained, 0, 0});
}

void WinTranslateEvent(CWinThread& thread, XEvent& event) {
    HWND window = WinFindWindow(event.xany.window);
    if (!window)
        return;
    HWND mouseTarget = thread.capture ? thread.capture : window;
    switch (event.type) {
        case Expose: window->needsPaint = true; break;
        case KeyPress:
        case KeyRelease: WinQueueKey(thread, window, event.xkey); break;
        case ButtonPress:
        case ButtonRelease: WinQueueButton(thread, mouseTarget, event.xbutton); break;
        case MotionNotify: WinQueueMotion(thread, window, event.xmotion); break;
        case FocusIn:
        case FocusOut: WinQueueFocus(thread, window, event.type == FocusIn, event.xfocus.mode); break;
        case DestroyNotify:
            // Destroyed by another client: ours leave the list first.
            if (event.xdestroywindow.window == window->xid)
                WinForgetWindow(thread, window);
            break;
        case ClientMessage:
            if (event.xclient.message_type == thread.wmProtocols &&
                Atom(event.xclient.data.l[0]) == thread.wmDelete && (window->style & WS_SYSMENU))
                thread.queue.push_back({window, WM_SYSCOMMAND, SC_CLOSE, 0, 0});
            break;
        default: break;
    }
}

void WinNoteKey(CWinThread& thread, const WinMsg& msg) {
    const bool down = msg.message == WM_KEYDOWN || msg.message == WM_SYSKEYDOWN;
    const bool up = msg.message == WM_KEYUP || msg.message == WM_SYSKEYUP;
    if ((down || up) && msg.wParam < 256)
        thread.keys[msg.wParam] = down;
}

bool WinTakeMessage(CWinThread& thread, WinMsg* msg, bool remove) {
    WinReadEvents(thread);
    if (!thread.queue.empty()) {
        *msg = thread.queue.front();
        if (remove) {
            thread.queue.pop_front();
            WinNoteKey(thread, *msg);
        }
        return true;
    }
    for (HWND window : thread.windows) {
        if (window->needsPaint) {
            *msg = {window, WM_PAINT, 0, 0, 0};
            return true;
        }
    }
    const uint64_t now = WinNowMs();
    for (CWinTimer& timer : thread.timers) {
        if (timer.due <= now) {
            *msg = {timer.window, WM_TIMER, timer.id, 0, 0};
            if (remove)
                timer.due = now + timer.interval;
            return true;
        }
    }
    return false;
}

// Waits for X11 input or the next timer, at most limitMs (-1: no limit).
void WinWait(CWinThread& thread, int limitMs) {
    int timeout = limitMs;
    if (!thread.timers.empty()) {
        uint64_t due = thread.timers.front().due;
        for (const CWinTimer& timer : thread.timers)
            due = std::min(due, timer.due);
        const uint64_t now = WinNowMs();
        const int untilDue = due <= now ? 0 : int(std::min<uint64_t>(due - now, 1000000));
        timeout = timeout < 0 ? untilDue : std::min(timeout, untilDue);
    }
    pollfd watch{thread.display && !thread.displayLost ? ConnectionNumber(thread.display) : -1, POLLIN, 0};
    poll(&watch, 1, timeout);
}

// A composition message's handler reads the composition from the input
// method's state, so the events after one wait until it is taken: the state
// is then still the one it reports.
bool WinCompositionQueued(const CWinThread& thread) {
    return std::any_of(thread.queue.begin(), thread.queue.end(),
                       [](const WinMsg& msg) { return msg.message == WM_IME_COMPOSITION; });
}

}  // namespace

void WinReadEvents(CWinThread& thread) {
    if (!thread.display)
        return;
    while (!thread.displayLost && !WinCompositionQueued(thread) && XPending(thread.display)) {
        XEvent event;
        XNextEvent(thread.display, &event);
        // The input method's own events, and the keys it takes.
        if (!XFilterEvent(&event, None))
            WinTranslateEvent(thread, event);
    }
    // A lost connection takes every window of the thread with it.
    while (thread.displayLost && !thread.windows.empty())
        WinForgetWindow(thread, thread.windows.back());
}

bool WinGetMessage(WinMsg* msg) {
    CWinThread& thread = WinThread();
    while (!WinTakeMessage(thread, msg, true))
        WinWait(thread, -1);
    return msg->message != WM_QUIT;
}

void WinWaitMessage(int timeoutMs) {
    CWinThread& thread = WinThread();
    WinMsg msg;
    if (!WinTakeMessage(thread, &msg, false))
        WinWait(thread, timeoutMs);
}

char16_t WinMapScanCodeToChar(uint32_t scanCode) {
    Display* display = WinDisplay();
    if (!display || !scanCode || scanCode >= WIN_PC_SCAN_CODES)
        return 0;
    XkbStateRec state{};
    XkbGetState(display, XkbUseCoreKbd, &state);
    const KeySym keysym = XkbKeycodeToKeysym(display, KeyCode(scanCode + WIN_X11_KEYCODE_OFFSET), state.group, 0);
    KeySym lower = 0;
    KeySym upper = 0;
    XConvertCase(keysym, &lower, &upper);
    // Latin-1 symbols are their characters; the others carry theirs above
    // 0x1000000.
    if ((upper >= 0x20 && upper <= 0x7E) || (upper >= 0xA0 && upper <= 0xFF))
        return char16_t(upper);
    if (upper >= 0x1000000 && upper <= 0x100FFFF)
        return char16_t(upper - 0x1000000);
    return 0;
}

bool WinPeekMessage(WinMsg* msg, bool remove) {
    return WinTakeMessage(WinThread(), msg, remove);
}

void WinTranslateMessage(const WinMsg& msg) {
    // A character typed with Alt is a system character.
    if ((msg.message == WM_KEYDOWN || msg.message == WM_SYSKEYDOWN) && msg.character) {
        const uint32_t message = msg.message == WM_SYSKEYDOWN ? WM_SYSCHAR : WM_CHAR;
        WinThread().queue.push_front({msg.window, message, msg.character, 0, 0});
    }
}

int64_t WinDispatchMessage(const WinMsg& msg) {
    return WinSendMessage(msg.window, msg.message, msg.wParam, msg.lParam);
}

int64_t WinSendMessage(HWND window, uint32_t message, uint64_t wParam, int64_t lParam) {
    if (!window || !WinIsLive(WinThread(), window))
        return 0;
    return window->proc(window, message, wParam, lParam);
}

bool WinPostMessage(HWND window, uint32_t message, uint64_t wParam, int64_t lParam) {
    CWinThread& thread = WinThread();
    if (window && !WinIsLive(thread, window))
        return false;
    thread.queue.push_back({window, message, wParam, lParam, 0});
    return true;
}

void WinPostQuitMessage(int32_t exitCode) {
    WinPostMessage(nullptr, WM_QUIT, uint64_t(uint32_t(exitCode)), 0);
}

int64_t WinDefWindowProc(HWND window, uint32_t message, uint64_t wParam, int64_t lParam) {
    if (!window)
        return 0;
    switch (message) {
        case WM_PAINT:
            WinBeginPaint(window);
            WinEndPaint(window);
            return 0;
        case WM_CLOSE: WinDestroyWindow(window); return 0;
        case WM_SYSCOMMAND:
            // There is no system menu to open for SC_KEYMENU.
            if ((wParam & 0xFFF0) == SC_CLOSE)
                WinSendMessage(window, WM_CLOSE, 0, 0);
            return 0;
        case WM_SYSKEYDOWN:
            if (wParam == VK_F4 && (window->style & WS_SYSMENU))
                WinSendMessage(window, WM_SYSCOMMAND, SC_CLOSE, 0);
            return 0;
        case WM_SYSKEYUP:
            if (wParam == VK_MENU || wParam == VK_F10)
                WinSendMessage(window, WM_SYSCOMMAND, SC_KEYMENU, 0);
            return 0;
        default: return 0;
    }
}

bool WinIsKeyDown(uint32_t virtualKey) {
    return virtualKey < 256 && WinThread().keys[virtualKey];
}

bool WinSetTimer(HWND window, uint64_t id, uint32_t milliseconds) {
    CWinThread& thread = WinThread();
    if (!window || !WinIsLive(thread, window))
        return false;
    const uint64_t due = WinNowMs() + milliseconds;
    for (CWinTimer& timer : thread.timers) {
        if (timer.window == window && timer.id == id) {
            timer.interval = milliseconds;
            timer.due = due;
            return true;
        }
    }
    thread.timers.push_back({window, id, milliseconds, due});
    return true;
}

bool WinKillTimer(HWND window, uint64_t id) {
    CWinThread& thread = WinThread();
    return std::erase_if(thread.timers, [window, id](const CWinTimer& timer) {
               return timer.window == window && timer.id == id;
           }) != 0;
}
