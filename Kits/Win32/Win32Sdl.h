#pragma once
// The game window: an SDL2 window whose events become Win32 window messages
// in the shapes the input layer expects.
//
// Keys: WM_KEYDOWN/WM_KEYUP (WM_SYSKEY* while Alt is held, for Alt itself and
// for F10) with the virtual key of the key on the user's layout in wParam and
// the Win32 key data in lParam: repeat count 1, the PC scan code in bits
// 16-23, WIN_KEY_EXTENDED, WIN_KEY_ALT_DOWN, WIN_KEY_REPEAT and WIN_KEY_UP.
// Typed text: one WM_CHAR per UTF-16 unit, lParam the key data of the last
// key-down. While the game's input context is on (Win32Ime.h), the input
// method's editing text is a composition: WM_IME_STARTCOMPOSITION, then
// WM_IME_COMPOSITION (GCS_COMPSTR | GCS_CURSORPOS | GCS_COMPATTR |
// GCS_COMPCLAUSE) for each change; empty editing text ends it (an empty
// WM_IME_COMPOSITION, WM_IME_ENDCOMPOSITION). Committed text ends a running
// composition the same way, then comes as one WM_IME_CHAR per UTF-16 unit;
// the focus brings WM_IME_SETCONTEXT (1 gained, 0 lost). Mouse: client
// points in lParam, MK_* masks in wParam; the wheel's point is in client
// coordinates too. Window: WM_SIZE, WM_MOVE,
// WM_ACTIVATEAPP/WM_ACTIVATE/WM_SETFOCUS on focus, WM_CAPTURECHANGED (when
// buttons were held)/WM_ACTIVATE/WM_ACTIVATEAPP/WM_KILLFOCUS when it goes,
// WM_MOUSELEAVE, WM_CLOSE; a quit request is WM_QUIT; joysticks arriving and
// leaving are WM_DEVICECHANGE.

#include "Kits/Win32/Win32.h"

#include <cstdint>

union SDL_Event;
struct SDL_Window;

enum : uint32_t {
    WIN_SDL_TEXT_UNITS_MAX = 32,  // UTF-16 units of one text event
    // Messages one event can make: committed text after a composition's end.
    WIN_SDL_MESSAGES_MAX = WIN_SDL_TEXT_UNITS_MAX + 2,
};

// Turns SDL events into messages; keeps what Win32 messages carry that SDL
// events do not (held buttons and keys, the last point, the client size).
class CWinSdlTranslator {
public:
    // Writes the messages of one event; answers how many (0 for events that
    // make none).
    uint32_t Translate(const SDL_Event& event, WinMsg* messages);
    // Relative mode: motion comes as offsets and is reported as the point
    // centre + offset, as if the cursor had been centred before each move.
    void SetRelative(bool on, int32_t centreX, int32_t centreY);

private:
    uint32_t TranslateKey(const SDL_Event& event, WinMsg* messages);
    uint32_t TranslateText(const char* text, WinMsg* messages) const;
    uint32_t TranslateEditing(const char* text, int32_t cursor, int32_t length, WinMsg* messages) const;
    uint32_t TranslateButton(const SDL_Event& event, WinMsg* messages);
    uint32_t TranslateMotion(const SDL_Event& event, WinMsg* messages);
    uint32_t TranslateWheel(const SDL_Event& event, WinMsg* messages) const;
    uint32_t TranslateWindow(const SDL_Event& event, WinMsg* messages);
    uint32_t TranslateFocusLost(WinMsg* messages);
    uint64_t MouseKeys() const;
    int64_t Point() const;

    uint32_t m_keys[8] = {};  // held virtual keys, a bit each
    uint32_t m_buttons = 0;   // MK_* of the held buttons
    int64_t m_lastKeyData = 1;
    int32_t m_x = 0;
    int32_t m_y = 0;
    int32_t m_width = 0;
    int32_t m_height = 0;
    int32_t m_centreX = 0;
    int32_t m_centreY = 0;
    bool m_relative = false;
};

// The virtual key a US layout gives a PC scan code (bits 0-7; the extended
// flag is not looked at); 0 when none.
uint32_t WinMapScanCodeUs(uint32_t scanCode);
// The PC scan code of a virtual key on a US layout (keypad keys by their Num
// Lock keys as well); 0 when none.
uint32_t WinMapVirtualKeyUs(uint32_t virtualKey);

// Whether a virtual key is held now, as the game window's events last said.
// Any thread may ask.
bool WinIsKeyDownAsync(uint32_t virtualKey);
// The Caps Lock toggle as the last key event said. Any thread may ask.
bool WinIsCapsLockOn();

// The game window as the input layer sees it.
class IWinGameWindow {
public:
    // Takes the window's next message; false when none waits.
    virtual bool TakeMessage(WinMsg* msg) = 0;
    // Relative mouse mode: keeps the cursor's position, hides it and confines
    // it to the window; moves are then reported from the centre it answers.
    // False (and no change) when the mode cannot be had.
    virtual bool LockCursor(int32_t* centreX, int32_t* centreY) = 0;
    // Puts the cursor back where it was and shows it.
    virtual void UnlockCursor() = 0;
    // WM_CLOSE: the window goes away.
    virtual void Destroy() = 0;

protected:
    ~IWinGameWindow() = default;
};

// An SDL window of the calling thread, which polls SDL's events. Taking a
// message also updates the thread's key state (WinIsKeyDown).
class CWinSdlWindow final : public IWinGameWindow {
public:
    explicit CWinSdlWindow(SDL_Window* window) : m_window(window) {}

    bool TakeMessage(WinMsg* msg) override;
    bool LockCursor(int32_t* centreX, int32_t* centreY) override;
    void UnlockCursor() override;
    // Hides the window and posts the thread's quit message; the window's
    // owner destroys it.
    void Destroy() override;

private:
    SDL_Window* m_window;
    CWinSdlTranslator m_translator;
    WinMsg m_pending[WIN_SDL_MESSAGES_MAX] = {};
    uint32_t m_pendingCount = 0;
    uint32_t m_pendingNext = 0;
    int32_t m_savedX = 0;
    int32_t m_savedY = 0;
    int32_t m_centreX = 0;
    int32_t m_centreY = 0;
    bool m_locked = false;
};
