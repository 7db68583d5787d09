// SDL2 events of the game window as Win32 window messages.

#include "Kits/Win32/Win32Sdl.h"

#include "Core/Basics/Str.h"
#include "Kits/Win32/Win32Ime.h"
#include "Kits/Win32/Win32Internal.h"

#include <SDL.h>

#include <atomic>

namespace {

// One physical key. Key events look a row up by SDL scancode; the US layout mappings search the
// same rows by scan code or by virtual key, so both directions come from one table.
struct WinSdlKeyRow {
    SDL_Scancode scancode;
    uint32_t keyData;  // PC scan code in bits 16-23, WIN_KEY_EXTENDED
    uint32_t virtualKey;
    // Used while Num Lock is on. Keypad 7 is VK_HOME with Num Lock off and VK_NUMPAD0 + 7 with it
    // on.
    uint32_t numLockKey;  // 0: as virtualKey
};

// Places the scan code where the lParam of a key message has it, so TranslateKey can OR the row's
// value in as it stands. Right Ctrl, for example, is 0x1D0000 with WIN_KEY_EXTENDED set.
constexpr uint32_t WinSdlScan(uint32_t scanCode, bool extended = false) {
    return scanCode << 16 | (extended ? uint32_t(WIN_KEY_EXTENDED) : 0);
}

// Rows sharing a scan code list first the one whose virtual key a US layout
// gives the bare scan code (Num Lock before Pause, keypad * before Print
// Screen, / before keypad /).
constexpr WinSdlKeyRow s_winSdlKeys[] = {
    {SDL_SCANCODE_ESCAPE, WinSdlScan(0x01), VK_ESCAPE, 0},
    {SDL_SCANCODE_1, WinSdlScan(0x02), '1', 0},
    {SDL_SCANCODE_2, WinSdlScan(0x03), '2', 0},
    {SDL_SCANCODE_3, WinSdlScan(0x04), '3', 0},
    {SDL_SCANCODE_4, WinSdlScan(0x05), '4', 0},
    {SDL_SCANCODE_5, WinSdlScan(0x06), '5', 0},
    {SDL_SCANCODE_6, WinSdlScan(0x07), '6', 0},
    {SDL_SCANCODE_7, WinSdlScan(0x08), '7', 0},
    {SDL_SCANCODE_8, WinSdlScan(0x09), '8', 0},
    {SDL_SCANCODE_9, WinSdlScan(0x0A), '9', 0},
    {SDL_SCANCODE_0, WinSdlScan(0x0B), '0', 0},
    {SDL_SCANCODE_MINUS, WinSdlScan(0x0C), VK_OEM_MINUS, 0},
    {SDL_SCANCODE_EQUALS, WinSdlScan(0x0D), VK_OEM_PLUS, 0},
    {SDL_SCANCODE_BACKSPACE, WinSdlScan(0x0E), VK_BACK, 0},
    {SDL_SCANCODE_TAB, WinSdlScan(0x0F), VK_TAB, 0},
    {SDL_SCANCODE_Q, WinSdlScan(0x10), 'Q', 0},
    {SDL_SCANCODE_W, WinSdlScan(0x11), 'W', 0},
    {SDL_SCANCODE_E, WinSdlScan(0x12), 'E', 0},
    {SDL_SCANCODE_R, WinSdlScan(0x13), 'R', 0},
    {SDL_SCANCODE_T, WinSdlScan(0x14), 'T', 0},
    {SDL_SCANCODE_Y, WinSdlScan(0x15), 'Y', 0},
    {SDL_SCANCODE_U, WinSdlScan(0x16), 'U', 0},
    {SDL_SCANCODE_I, WinSdlScan(0x17), 'I', 0},
    {SDL_SCANCODE_O, WinSdlScan(0x18), 'O', 0},
    {SDL_SCANCODE_P, WinSdlScan(0x19), 'P', 0},
    {SDL_SCANCODE_LEFTBRACKET, WinSdlScan(0x1A), VK_OEM_4, 0},
    {SDL_SCANCODE_RIGHTBRACKET, WinSdlScan(0x1B), VK_OEM_6, 0},
    {SDL_SCANCODE_RETURN, WinSdlScan(0x1C), VK_RETURN, 0},
    {SDL_SCANCODE_KP_ENTER, WinSdlScan(0x1C, true), VK_RETURN, 0},
    {SDL_SCANCODE_LCTRL, WinSdlScan(0x1D), VK_CONTROL, 0},
    {SDL_SCANCODE_RCTRL, WinSdlScan(0x1D, true), VK_CONTROL, 0},
    {SDL_SCANCODE_A, WinSdlScan(0x1E), 'A', 0},
    {SDL_SCANCODE_S, WinSdlScan(0x1F), 'S', 0},
    {SDL_SCANCODE_D, WinSdlScan(0x20), 'D', 0},
    {SDL_SCANCODE_F, WinSdlScan(0x21), 'F', 0},
    {SDL_SCANCODE_G, WinSdlScan(0x22), 'G', 0},
    {SDL_SCANCODE_H, WinSdlScan(0x23), 'H', 0},
    {SDL_SCANCODE_J, WinSdlScan(0x24), 'J', 0},
    {SDL_SCANCODE_K, WinSdlScan(0x25), 'K', 0},
    {SDL_SCANCODE_L, WinSdlScan(0x26), 'L', 0},
    {SDL_SCANCODE_SEMICOLON, WinSdlScan(0x27), VK_OEM_1, 0},
    {SDL_SCANCODE_APOSTROPHE, WinSdlScan(0x28), VK_OEM_7, 0},
    {SDL_SCANCODE_GRAVE, WinSdlScan(0x29), VK_OEM_3, 0},
    {SDL_SCANCODE_LSHIFT, WinSdlScan(0x2A), VK_SHIFT, 0},
    {SDL_SCANCODE_BACKSLASH, WinSdlScan(0x2B), VK_OEM_5, 0},
    {SDL_SCANCODE_Z, WinSdlScan(0x2C), 'Z', 0},
    {SDL_SCANCODE_X, WinSdlScan(0x2D), 'X', 0},
    {SDL_SCANCODE_C, WinSdlScan(0x2E), 'C', 0},
    {SDL_SCANCODE_V, WinSdlScan(0x2F), 'V', 0},
    {SDL_SCANCODE_B, WinSdlScan(0x30), 'B', 0},
    {SDL_SCANCODE_N, WinSdlScan(0x31), 'N', 0},
    {SDL_SCANCODE_M, WinSdlScan(0x32), 'M', 0},
    {SDL_SCANCODE_COMMA, WinSdlScan(0x33), VK_OEM_COMMA, 0},
    {SDL_SCANCODE_PERIOD, WinSdlScan(0x34), VK_OEM_PERIOD, 0},
    {SDL_SCANCODE_SLASH, WinSdlScan(0x35), VK_OEM_2, 0},
    {SDL_SCANCODE_KP_DIVIDE, WinSdlScan(0x35, true), VK_DIVIDE, 0},
    {SDL_SCANCODE_RSHIFT, WinSdlScan(0x36), VK_SHIFT, 0},
    {SDL_SCANCODE_KP_MULTIPLY, WinSdlScan(0x37), VK_MULTIPLY, 0},
    {SDL_SCANCODE_PRINTSCREEN, WinSdlScan(0x37, true), VK_SNAPSHOT, 0},
    {SDL_SCANCODE_LALT, WinSdlScan(0x38), VK_MENU, 0},
    {SDL_SCANCODE_RALT, WinSdlScan(0x38, true), VK_MENU, 0},
    {SDL_SCANCODE_SPACE, WinSdlScan(0x39), VK_SPACE, 0},
    {SDL_SCANCODE_CAPSLOCK, WinSdlScan(0x3A), VK_CAPITAL, 0},
    {SDL_SCANCODE_F1, WinSdlScan(0x3B), VK_F1, 0},
    {SDL_SCANCODE_F2, WinSdlScan(0x3C), VK_F1 + 1, 0},
    {SDL_SCANCODE_F3, WinSdlScan(0x3D), VK_F1 + 2, 0},
    {SDL_SCANCODE_F4, WinSdlScan(0x3E), VK_F1 + 3, 0},
    {SDL_SCANCODE_F5, WinSdlScan(0x3F), VK_F1 + 4, 0},
    {SDL_SCANCODE_F6, WinSdlScan(0x40), VK_F1 + 5, 0},
    {SDL_SCANCODE_F7, WinSdlScan(0x41), VK_F1 + 6, 0},
    {SDL_SCANCODE_F8, WinSdlScan(0x42), VK_F1 + 7, 0},
    {SDL_SCANCODE_F9, WinSdlScan(0x43), VK_F1 + 8, 0},
    {SDL_SCANCODE_F10, WinSdlScan(0x44), VK_F1 + 9, 0},
    {SDL_SCANCODE_NUMLOCKCLEAR, WinSdlScan(0x45, true), VK_NUMLOCK, 0},
    {SDL_SCANCODE_PAUSE, WinSdlScan(0x45), VK_PAUSE, 0},
    {SDL_SCANCODE_SCROLLLOCK, WinSdlScan(0x46), VK_SCROLL, 0},
    {SDL_SCANCODE_KP_7, WinSdlScan(0x47), VK_HOME, VK_NUMPAD0 + 7},
    {SDL_SCANCODE_HOME, WinSdlScan(0x47, true), VK_HOME, 0},
    {SDL_SCANCODE_KP_8, WinSdlScan(0x48), VK_UP, VK_NUMPAD0 + 8},
    {SDL_SCANCODE_UP, WinSdlScan(0x48, true), VK_UP, 0},
    {SDL_SCANCODE_KP_9, WinSdlScan(0x49), VK_PRIOR, VK_NUMPAD0 + 9},
    {SDL_SCANCODE_PAGEUP, WinSdlScan(0x49, true), VK_PRIOR, 0},
    {SDL_SCANCODE_KP_MINUS, WinSdlScan(0x4A), VK_SUBTRACT, 0},
    {SDL_SCANCODE_KP_4, WinSdlScan(0x4B), VK_LEFT, VK_NUMPAD0 + 4},
    {SDL_SCANCODE_LEFT, WinSdlScan(0x4B, true), VK_LEFT, 0},
    {SDL_SCANCODE_KP_5, WinSdlScan(0x4C), VK_CLEAR, VK_NUMPAD0 + 5},
    {SDL_SCANCODE_KP_6, WinSdlScan(0x4D), VK_RIGHT, VK_NUMPAD0 + 6},
    {SDL_SCANCODE_RIGHT, WinSdlScan(0x4D, true), VK_RIGHT, 0},
    {SDL_SCANCODE_KP_PLUS, WinSdlScan(0x4E), VK_ADD, 0},
    {SDL_SCANCODE_KP_1, WinSdlScan(0x4F), VK_END, VK_NUMPAD0 + 1},
    {SDL_SCANCODE_END, WinSdlScan(0x4F, true), VK_END, 0},
    {SDL_SCANCODE_KP_2, WinSdlScan(0x50), VK_DOWN, VK_NUMPAD0 + 2},
    {SDL_SCANCODE_DOWN, WinSdlScan(0x50, true), VK_DOWN, 0},
    {SDL_SCANCODE_KP_3, WinSdlScan(0x51), VK_NEXT, VK_NUMPAD0 + 3},
    {SDL_SCANCODE_PAGEDOWN, WinSdlScan(0x51, true), VK_NEXT, 0},
    {SDL_SCANCODE_KP_0, WinSdlScan(0x52), VK_INSERT, VK_NUMPAD0},
    {SDL_SCANCODE_INSERT, WinSdlScan(0x52, true), VK_INSERT, 0},
    {SDL_SCANCODE_KP_PERIOD, WinSdlScan(0x53), VK_DELETE, VK_DECIMAL},
    {SDL_SCANCODE_DELETE, WinSdlScan(0x53, true), VK_DELETE, 0},
    {SDL_SCANCODE_NONUSBACKSLASH, WinSdlScan(0x56), VK_OEM_102, 0},
    {SDL_SCANCODE_F11, WinSdlScan(0x57), VK_F1 + 10, 0},
    {SDL_SCANCODE_F12, WinSdlScan(0x58), VK_F12, 0},
    {SDL_SCANCODE_LGUI, WinSdlScan(0x5B, true), VK_LWIN, 0},
    {SDL_SCANCODE_RGUI, WinSdlScan(0x5C, true), VK_RWIN, 0},
    {SDL_SCANCODE_APPLICATION, WinSdlScan(0x5D, true), VK_APPS, 0},
    {SDL_SCANCODE_LANG2, WinSdlScan(0x71), VK_KANJI, 0},
    {SDL_SCANCODE_LANG1, WinSdlScan(0x72), VK_KANA, 0},
};

// Process-wide key state for other threads (the watchdog's key chord).
std::atomic<uint32_t> s_winSdlAsyncKeys[8];
// Caps Lock as of the last key event noted, false until the first one.
std::atomic<bool> s_winSdlCapsLock{false};
// Read for each button event, so a change applies from the next event translated, including the
// release of a button pressed before it.
std::atomic<bool> s_winSdlButtonsSwapped{false};

// The button the user's setting makes of the one pressed.
uint8_t WinSdlSwappedButton(uint8_t button) {
    if (!s_winSdlButtonsSwapped.load())
        return button;
    if (button == SDL_BUTTON_LEFT)
        return SDL_BUTTON_RIGHT;
    // Left and right trade places; the middle and side buttons pass through unchanged.
    return button == SDL_BUTTON_RIGHT ? uint8_t(SDL_BUTTON_LEFT) : button;
}

// Goes through the rows in order and returns null for a key the table does not hold. SDL scancodes
// do not repeat in the table, so the row order does not matter here, unlike in WinMapScanCodeUs.
const WinSdlKeyRow* WinSdlFindKey(uint32_t scancode) {
    for (const WinSdlKeyRow& row : s_winSdlKeys) {
        if (uint32_t(row.scancode) == scancode)
            return &row;
    }
    return nullptr;
}

// Sets or clears one bit in an array of 32-bit words: index 65 ('A') is bit 1 of word 2. The index
// is not checked here, so the caller must keep it within the array.
void WinSdlSetBit(uint32_t* bits, uint32_t index, bool on) {
    const uint32_t mask = 1u << (index & 31);
    bits[index >> 5] = on ? bits[index >> 5] | mask : bits[index >> 5] & ~mask;
}

// An index of 256 or more reads as up, and the test comes before the array is touched. The array
// must hold eight words.
bool WinSdlTestBit(const uint32_t* bits, uint32_t index) {
    return index < 256 && (bits[index >> 5] >> (index & 31) & 1);
}

// Packs x into the low word and y into the high word, as mouse and size messages expect. Narrowing
// to 16 bits first keeps a negative x from spilling into y: (-1, 2) becomes 0x0002FFFF. The reader
// must take each word as signed to get -1 back.
int64_t WinSdlPointParam(int32_t x, int32_t y) {
    return int64_t(uint16_t(int16_t(x))) | int64_t(uint16_t(int16_t(y))) << 16;
}

// The MK_* bit of a button. 0 marks a button without one, which TranslateButton uses to drop the
// event.
uint32_t WinSdlButtonMask(uint8_t button) {
    switch (button) {
        case SDL_BUTTON_LEFT: return MK_LBUTTON;
        case SDL_BUTTON_MIDDLE: return MK_MBUTTON;
        case SDL_BUTTON_RIGHT: return MK_RBUTTON;
        case SDL_BUTTON_X1: return MK_XBUTTON1;
        case SDL_BUTTON_X2: return MK_XBUTTON2;
        default: return 0;
    }
}

// Down, up and double-click messages of an SDL button, and the XBUTTON word.
struct WinSdlButtonMessages {
    uint32_t down;
    uint32_t up;
    uint32_t doubleClick;
    uint64_t xButton;
};

// The default case takes whatever is not left, middle or right as a side button, and whatever is
// not X1 as X2. The caller must therefore have turned unknown buttons away already, as
// TranslateButton does through WinSdlButtonMask.
WinSdlButtonMessages WinSdlButtonMessagesOf(uint8_t button) {
    switch (button) {
        case SDL_BUTTON_LEFT: return {WM_LBUTTONDOWN, WM_LBUTTONUP, WM_LBUTTONDBLCLK, 0};
        case SDL_BUTTON_MIDDLE: return {WM_MBUTTONDOWN, WM_MBUTTONUP, WM_MBUTTONDBLCLK, 0};
        case SDL_BUTTON_RIGHT: return {WM_RBUTTONDOWN, WM_RBUTTONUP, WM_RBUTTONDBLCLK, 0};
        default:
            // Win32 tells the two side buttons apart by the high word of wParam: 1 for X1, 2 for
            // X2.
            return {WM_XBUTTONDOWN, WM_XBUTTONUP, WM_XBUTTONDBLCLK,
                    uint64_t(button == SDL_BUTTON_X1 ? 1 : 2) << 16};
    }
}

// The virtual key in wParam: letters as the user's layout places them,
// everything else by position.
uint32_t WinSdlMessageKey(const WinSdlKeyRow& row, const SDL_Keysym& keysym) {
    // On a French layout the key in the US Q position has the symbol SDLK_a, so it gives 'A'
    // although its row says 'Q'. The scan code in lParam still names the position.
    if (keysym.sym >= SDLK_a && keysym.sym <= SDLK_z)
        return uint32_t('A' + (keysym.sym - SDLK_a));
    // Rows other than the keypad's digits and period have 0 here and fall through to their plain
    // virtual key.
    if (row.numLockKey && (keysym.mod & KMOD_NUM))
        return row.numLockKey;
    return row.virtualKey;
}

}  // namespace

// The first row with the scan code wins, which is why the order of rows that share one matters:
// 0x45 gives VK_NUMLOCK, not VK_PAUSE. The extended flag takes no part. Scan codes found in no row
// give 0, among them 0 itself, which the X11 path passes for a key without a known position.
uint32_t WinMapScanCodeUs(uint32_t scanCode) {
    for (const WinSdlKeyRow& row : s_winSdlKeys) {
        if ((row.keyData >> 16 & 0xFF) == (scanCode & 0xFF))
            return row.virtualKey;
    }
    return 0;
}

// The reverse mapping, again by the first match: VK_SHIFT gives the left key's 0x2A. Comparing
// numLockKey as well lets the keypad digits be found, so VK_NUMPAD0 + 7 gives 0x47. The extended
// flag is not part of the result.
uint32_t WinMapVirtualKeyUs(uint32_t virtualKey) {
    for (const WinSdlKeyRow& row : s_winSdlKeys) {
        if (row.virtualKey == virtualKey || row.numLockKey == virtualKey)
            return row.keyData >> 16 & 0xFF;
    }
    return 0;
}

// Called for X11 and SDL key events alike. Caps Lock is stored before the range check, so it is
// kept up to date even when the virtual key is out of range.
void WinNoteAsyncKey(uint32_t virtualKey, bool down, bool capsLock) {
    s_winSdlCapsLock.store(capsLock);
    if (virtualKey >= 256)
        return;
    // The word is changed by an atomic OR or AND, so an update of another key in the same word is
    // not lost, as it could be with a separate load and store. For virtual key 65 this is bit 1 of
    // word 2.
    const uint32_t mask = 1u << (virtualKey & 31);
    if (down)
        s_winSdlAsyncKeys[virtualKey >> 5].fetch_or(mask);
    else
        s_winSdlAsyncKeys[virtualKey >> 5].fetch_and(~mask);
}

// Tells the state after the last key event noted, whether or not its message has been taken.
// WinQueueKey relies on asking before it notes a press: a key already down then is a repeat.
bool WinIsKeyDownAsync(uint32_t virtualKey) {
    return virtualKey < 256 && (s_winSdlAsyncKeys[virtualKey >> 5].load() >> (virtualKey & 31) & 1);
}

bool WinIsCapsLockOn() {
    return s_winSdlCapsLock.load();
}

bool WinGetMouseButtonsSwapped() {
    return s_winSdlButtonsSwapped.load();
}

// Returns the previous setting. The exchange reads and replaces it in one step, so two callers
// cannot both see the same old value for one change.
bool WinSwapMouseButton(bool swap) {
    return s_winSdlButtonsSwapped.exchange(swap);
}

// While relative mode is on, button and motion messages are reported around this centre. The last
// absolute position is left alone, so Point() still returns the one from before the switch.
void CWinSdlTranslator::SetRelative(bool on, int32_t centreX, int32_t centreY) {
    m_relative = on;
    m_centreX = centreX;
    m_centreY = centreY;
}

// The MK_* word of a mouse message. Buttons come from the button events and Shift and Ctrl from
// the key events this translator has seen, so the word matches the order of events rather than the
// keyboard's state at the moment of the call.
uint64_t CWinSdlTranslator::MouseKeys() const {
    return m_buttons | (WinSdlTestBit(m_keys, VK_SHIFT) ? uint32_t(MK_SHIFT) : 0) |
           (WinSdlTestBit(m_keys, VK_CONTROL) ? uint32_t(MK_CONTROL) : 0);
}

// The last absolute position. Relative mode does not update it.
int64_t CWinSdlTranslator::Point() const {
    return WinSdlPointParam(m_x, m_y);
}

// Writes the messages for one SDL event to the array and returns how many there are; 0 means the
// event has no counterpart. The array must have room for the largest result, which is committed
// text: the messages ending a composition plus one message for each UTF-16 unit. The messages
// carry a null window.
uint32_t CWinSdlTranslator::Translate(const SDL_Event& event, WinMsg* messages) {
    switch (event.type) {
        case SDL_KEYDOWN:
        case SDL_KEYUP: return TranslateKey(event, messages);
        case SDL_TEXTINPUT: return TranslateText(event.text.text, messages);
        case SDL_TEXTEDITING:
            return TranslateEditing(event.edit.text, event.edit.start, event.edit.length, messages);
        // The extended event points to text on the heap instead of holding it inline. A null
        // pointer is treated as empty text. The string is freed by TakeMessage, after this call
        // has used it.
        case SDL_TEXTEDITING_EXT:
            return TranslateEditing(event.editExt.text ? event.editExt.text : "", event.editExt.start,
                                    event.editExt.length, messages);
        case SDL_MOUSEBUTTONDOWN:
        case SDL_MOUSEBUTTONUP: return TranslateButton(event, messages);
        case SDL_MOUSEMOTION: return TranslateMotion(event, messages);
        case SDL_MOUSEWHEEL: return TranslateWheel(event, messages);
        case SDL_WINDOWEVENT: return TranslateWindow(event, messages);
        // A quit request ends the message loop directly, while closing the window sends WM_CLOSE
        // and leaves the decision to the window procedure.
        case SDL_QUIT: messages[0] = {nullptr, WM_QUIT, 0, 0, 0}; return 1;
        // lParam is 0, so a handler learns that a device came or went but not which one.
        case SDL_JOYDEVICEADDED:
            messages[0] = {nullptr, WM_DEVICECHANGE, DBT_DEVICEARRIVAL, 0, 0};
            return 1;
        case SDL_JOYDEVICEREMOVED:
            messages[0] = {nullptr, WM_DEVICECHANGE, DBT_DEVICEREMOVECOMPLETE, 0, 0};
            return 1;
        default: return 0;
    }
}

// One key event gives at most one message. Its character field stays 0, so WinTranslateMessage
// makes no WM_CHAR from it; characters arrive through SDL_TEXTINPUT instead, and a key typed would
// otherwise count twice.
uint32_t CWinSdlTranslator::TranslateKey(const SDL_Event& event, WinMsg* messages) {
    const SDL_Keysym& keysym = event.key.keysym;
    const WinSdlKeyRow* row = WinSdlFindKey(uint32_t(keysym.scancode));
    // A key without a row sends nothing, but its event still carries the current Caps Lock state.
    if (!row) {
        s_winSdlCapsLock.store((keysym.mod & KMOD_CAPS) != 0);
        return 0;
    }
    const bool down = event.type == SDL_KEYDOWN;
    const uint32_t virtualKey = WinSdlMessageKey(*row, keysym);
    const bool alt = (keysym.mod & KMOD_ALT) != 0;
    // Repeat count 1, position and Alt. A first press of A without Alt is 0x1E0001; its release
    // adds WIN_KEY_REPEAT and WIN_KEY_UP, since on Win32 a key released was by definition down
    // before.
    uint32_t keyData = 1 | row->keyData | (alt ? uint32_t(WIN_KEY_ALT_DOWN) : 0);
    if (!down)
        keyData |= WIN_KEY_REPEAT | WIN_KEY_UP;
    else if (event.key.repeat)
        keyData |= WIN_KEY_REPEAT;
    // VK_MENU is tested apart from the modifier state so that Alt's own release stays a system
    // message even if the state no longer shows Alt. F10 is a system key on Win32 without Alt too.
    const bool system = alt || virtualKey == VK_MENU || virtualKey == VK_F10;
    const uint32_t message =
        down ? (system ? WM_SYSKEYDOWN : WM_KEYDOWN) : (system ? WM_SYSKEYUP : WM_KEYUP);
    // m_keys serves the Shift and Ctrl bits of this translator's mouse messages, the async state
    // serves other threads. The thread's own key table changes later, when TakeMessage hands the
    // message out.
    WinSdlSetBit(m_keys, virtualKey, down);
    WinNoteAsyncKey(virtualKey, down, (keysym.mod & KMOD_CAPS) != 0);
    // The text event that follows a press has no key data of its own, so TranslateText puts this
    // into lParam. A release does not replace it.
    if (down)
        m_lastKeyData = int64_t(keyData);
    messages[0] = {nullptr, message, virtualKey, int64_t(keyData), 0};
    return 1;
}

// Committed text ends a running composition first; the input method's text
// is WM_IME_CHAR, other text WM_CHAR.
uint32_t CWinSdlTranslator::TranslateText(const char* text, WinMsg* messages) const {
    // Also the index of the next free message, so the characters follow whatever ended the
    // composition.
    uint32_t count = 0;
    const bool ime = WinImeIsContextOn();
    // The result is stored before the end messages are made, and neither happens while the context
    // is off.
    if (ime && WinImeSetResult(text))
        count = WinImeEndMessages(messages);
    char16_t units[WIN_SDL_TEXT_UNITS_MAX + 1];
    const uint32_t length =
        StrUtf8ToUnicode(units, text, WIN_SDL_TEXT_UNITS_MAX + 1, SDL_TEXTINPUTEVENT_TEXT_SIZE);
    const uint32_t message = ime ? uint32_t(WM_IME_CHAR) : uint32_t(WM_CHAR);
    // Each UTF-16 unit is a message of its own. WM_CHAR repeats the key data of the last press,
    // while WM_IME_CHAR has a bare repeat count of 1, as its text need not belong to any key.
    for (uint32_t i = 0; i < length; ++i)
        messages[count++] = {nullptr, message, units[i], ime ? 1 : m_lastKeyData, 0};
    return count;
}

// Editing text while the game's context is on: a composition.
uint32_t CWinSdlTranslator::TranslateEditing(const char* text, int32_t cursor, int32_t length,
                                             WinMsg* messages) const {
    // With the context off the unfinished text is dropped; the text finally committed still
    // arrives through TranslateText, as WM_CHAR.
    if (!WinImeIsContextOn())
        return 0;
    // The input method's state is updated first, and what that call returns selects the messages.
    return WinImeEditingMessages(WinImeSetEditing(text, cursor, length), messages);
}

// The swap comes before everything else, so the message, its MK_* bits and the held buttons all
// speak of the same logical button.
uint32_t CWinSdlTranslator::TranslateButton(const SDL_Event& event, WinMsg* messages) {
    const uint8_t button = WinSdlSwappedButton(event.button.button);
    const uint32_t mask = WinSdlButtonMask(button);
    // Leaves before WinSdlButtonMessagesOf, which would report an unknown button as X2.
    if (!mask)
        return 0;
    const WinSdlButtonMessages kinds = WinSdlButtonMessagesOf(button);
    const bool down = event.type == SDL_MOUSEBUTTONDOWN;
    // Updated before MouseKeys() is called, because wParam tells the state after the event: a left
    // press includes MK_LBUTTON, its release does not.
    m_buttons = down ? m_buttons | mask : m_buttons & ~mask;
    if (!m_relative) {
        m_x = event.button.x;
        m_y = event.button.y;
    }
    // A second click (and every even one) within the double-click time.
    const uint32_t message =
        !down ? kinds.up : (event.button.clicks % 2 == 0 ? kinds.doubleClick : kinds.down);
    // In relative mode the pointer counts as resting at the centre, so a click there adds no
    // movement for a reader that measures from it.
    const int64_t point = m_relative ? WinSdlPointParam(m_centreX, m_centreY) : Point();
    messages[0] = {nullptr, message, kinds.xButton | MouseKeys(), point, 0};
    return 1;
}

uint32_t CWinSdlTranslator::TranslateMotion(const SDL_Event& event, WinMsg* messages) {
    int64_t point;
    // Each move is the centre plus this event's step, not a running sum: with the centre at (640,
    // 360), a step of (5, -3) gives (645, 357). A reader that subtracts the centre gets the step
    // back.
    if (m_relative) {
        point = WinSdlPointParam(m_centreX + event.motion.xrel, m_centreY + event.motion.yrel);
    } else {
        m_x = event.motion.x;
        m_y = event.motion.y;
        point = Point();
    }
    messages[0] = {nullptr, WM_MOUSEMOVE, MouseKeys(), point, 0};
    return 1;
}

uint32_t CWinSdlTranslator::TranslateWheel(const SDL_Event& event, WinMsg* messages) const {
    int32_t steps = event.wheel.y;
    // A flipped (natural scrolling) wheel reports the opposite sign; undoing it makes positive
    // mean away from the user, as in WM_MOUSEWHEEL.
    if (event.wheel.direction == SDL_MOUSEWHEEL_FLIPPED)
        steps = -steps;
    // A purely horizontal scroll ends here without a message.
    if (!steps)
        return 0;
    // The signed distance goes into the high word of wParam. One step towards the user is -120, or
    // 0xFF88; narrowing it to 16 bits keeps the sign from filling the bits above.
    const uint64_t delta = uint16_t(int16_t(steps * int32_t(WHEEL_DELTA)));
    messages[0] = {nullptr, WM_MOUSEWHEEL, delta << 16 | MouseKeys(), Point(), 0};
    return 1;
}

// Writes three to five messages, depending on held buttons and the input context.
uint32_t CWinSdlTranslator::TranslateFocusLost(WinMsg* messages) {
    uint32_t count = 0;
    // The releases may go to another window, so the held buttons are forgotten here. Otherwise
    // later mouse messages could go on reporting them. WM_CAPTURECHANGED tells the game that a
    // drag has ended.
    if (m_buttons) {
        m_buttons = 0;
        messages[count++] = {nullptr, WM_CAPTURECHANGED, 0, 0, 0};
    }
    messages[count++] = {nullptr, WM_ACTIVATE, WA_INACTIVE, 0, 0};
    messages[count++] = {nullptr, WM_ACTIVATEAPP, 0, 0, 0};
    messages[count++] = {nullptr, WM_KILLFOCUS, 0, 0, 0};
    if (WinImeIsContextOn())
        messages[count++] = {nullptr, WM_IME_SETCONTEXT, 0, 0, 0};
    return count;
}

uint32_t CWinSdlTranslator::TranslateWindow(const SDL_Event& event, WinMsg* messages) {
    const SDL_WindowEvent& window = event.window;
    switch (window.event) {
        case SDL_WINDOWEVENT_SIZE_CHANGED:
            // Kept because the restore event brings no size, and its WM_SIZE has to report one.
            m_width = window.data1;
            m_height = window.data2;
            messages[0] = {nullptr, WM_SIZE, SIZE_RESTORED, WinSdlPointParam(m_width, m_height), 0};
            return 1;
        case SDL_WINDOWEVENT_MINIMIZED:
            messages[0] = {nullptr, WM_SIZE, SIZE_MINIMIZED, 0, 0};
            return 1;
        case SDL_WINDOWEVENT_RESTORED:
            messages[0] = {nullptr, WM_SIZE, SIZE_RESTORED, WinSdlPointParam(m_width, m_height), 0};
            return 1;
        case SDL_WINDOWEVENT_MOVED:
            messages[0] = {nullptr, WM_MOVE, 0, WinSdlPointParam(window.data1, window.data2), 0};
            return 1;
        case SDL_WINDOWEVENT_FOCUS_GAINED:
            // The application is activated before the window, and the window before it gets the
            // focus. The input context comes last, and only while it is on, which makes three or
            // four messages.
            messages[0] = {nullptr, WM_ACTIVATEAPP, 1, 0, 0};
            messages[1] = {nullptr, WM_ACTIVATE, WA_ACTIVE, 0, 0};
            messages[2] = {nullptr, WM_SETFOCUS, 0, 0, 0};
            if (!WinImeIsContextOn())
                return 3;
            messages[3] = {nullptr, WM_IME_SETCONTEXT, 1, 0, 0};
            return 4;
        case SDL_WINDOWEVENT_FOCUS_LOST: return TranslateFocusLost(messages);
        case SDL_WINDOWEVENT_LEAVE: messages[0] = {nullptr, WM_MOUSELEAVE, 0, 0, 0}; return 1;
        case SDL_WINDOWEVENT_CLOSE: messages[0] = {nullptr, WM_CLOSE, 0, 0, 0}; return 1;
        default: return 0;
    }
}

// Hands out one message at a time from the last translated event and polls SDL again once these
// are used up. It does not wait: false means that no event was left. A composition's messages are
// therefore all taken before a later event can change the input method's state they refer to.
bool CWinSdlWindow::TakeMessage(WinMsg* msg) {
    // An event without messages leaves both values at 0, so the loop goes on to the next event
    // instead of returning.
    while (m_pendingNext == m_pendingCount) {
        SDL_Event event;
        if (!SDL_PollEvent(&event))
            return false;
        m_pendingCount = m_translator.Translate(event, m_pending);
        m_pendingNext = 0;
        // SDL2 leaves this string to the receiver of the event. It can be freed here because
        // Translate has finished reading it.
        if (event.type == SDL_TEXTEDITING_EXT)
            SDL_free(event.editExt.text);
    }
    *msg = m_pending[m_pendingNext++];
    // The key table changes as the message is taken, as WinNoteKey does for the X11 queue, so
    // WinIsKeyDown agrees with the messages the thread has seen.
    const bool down = msg->message == WM_KEYDOWN || msg->message == WM_SYSKEYDOWN;
    const bool up = msg->message == WM_KEYUP || msg->message == WM_SYSKEYUP;
    if ((down || up) && msg->wParam < 256)
        WinThread().keys[msg->wParam] = down;
    return true;
}

// Switches to relative mode and reports the centre that later mouse messages are measured from. On
// failure it returns false, leaving the outputs and the lock state untouched.
bool CWinSdlWindow::LockCursor(int32_t* centreX, int32_t* centreY) {
    // A second lock returns the same centre and keeps the position saved by the first, so one
    // unlock is enough to restore it.
    if (m_locked) {
        *centreX = m_centreX;
        *centreY = m_centreY;
        return true;
    }
    if (!m_window)
        return false;
    int x = 0;
    int y = 0;
    int width = 0;
    int height = 0;
    // Read before the switch to relative mode, since this is where UnlockCursor puts the pointer
    // back.
    SDL_GetMouseState(&x, &y);
    SDL_GetWindowSize(m_window, &width, &height);
    if (SDL_SetRelativeMouseMode(SDL_TRUE) != 0)
        return false;
    m_savedX = x;
    m_savedY = y;
    // Half the window size at the time of the lock, (640, 360) for 1280 by 720. A later resize
    // does not move it until the cursor is locked anew.
    m_centreX = width / 2;
    m_centreY = height / 2;
    // The translator must have the same centre as the caller, or the caller would read a constant
    // offset as movement.
    m_translator.SetRelative(true, m_centreX, m_centreY);
    m_locked = true;
    *centreX = m_centreX;
    *centreY = m_centreY;
    return true;
}

// Does nothing unless locked. Relative mode ends before the warp, so the warp moves an ordinary
// pointer, and the translator then returns to absolute positions.
void CWinSdlWindow::UnlockCursor() {
    if (!m_locked)
        return;
    SDL_SetRelativeMouseMode(SDL_FALSE);
    SDL_WarpMouseInWindow(m_window, m_savedX, m_savedY);
    m_translator.SetRelative(false, 0, 0);
    m_locked = false;
}

// Hides the window without freeing it, and m_window keeps its value. WM_QUIT with exit code 0 goes
// to the thread's queue, not to m_pending, and is posted even when there is no window.
void CWinSdlWindow::Destroy() {
    if (m_window)
        SDL_HideWindow(m_window);
    WinPostQuitMessage(0);
}
