#pragma once
// The system's input method in the shape of the Win32 input-method manager,
// backed by SDL2's text input: the game's input context is SDL's text input
// (on or off), the candidate window's place is the text-input rectangle, and
// the input method's editing text is the composition string. The event
// translator (CWinSdlTranslator) turns SDL's editing and text events into
// the WM_IME_* messages below while the game's context is on.
//
// SDL's text input is one for the process; so is this state. Client context
// thread only.

#include "Kits/Win32/Win32.h"

#include <cstdint>

// Input-method messages.
enum : uint32_t {
    WM_IME_STARTCOMPOSITION = 0x010D,
    WM_IME_ENDCOMPOSITION   = 0x010E,
    WM_IME_COMPOSITION      = 0x010F,  // lParam: the GCS_* parts that changed
    WM_IME_SETCONTEXT       = 0x0281,  // wParam: 1 the window's context is active, 0 not
    WM_IME_CHAR             = 0x0286,  // wParam: a UTF-16 unit of committed text
};

// Parts of the composition (WM_IME_COMPOSITION, WinImeGetCompositionString).
enum : uint32_t {
    GCS_COMPSTR    = 0x0008,  // the composition string
    GCS_COMPATTR   = 0x0010,  // one attribute byte per unit
    GCS_COMPCLAUSE = 0x0020,  // u32 clause boundaries, 0 first, the length last
    GCS_CURSORPOS  = 0x0080,  // the cursor in the composition string
    GCS_RESULTSTR  = 0x0800,  // the text committed last
};

// Attributes of composition characters.
enum : uint8_t {
    ATTR_INPUT = 0,
    ATTR_TARGET_CONVERTED = 1,  // the input method's highlighted segment
};

// The game's input context: on, SDL's text input runs and the input
// method composes; off, it stops (SDL then reports no text at all).
// Attaching starts with the context off; detaching gives SDL's own text
// input back (text without input method, as before attaching).
void WinImeAttach();
void WinImeDetach();
void WinImeSetContext(bool on);
// Whether the context is on: the open status the layer reports.
bool WinImeIsContextOn();

// The candidate window's place: a rectangle of the focused window's client
// area, y measured from its bottom (as the UI measures), kept and applied
// again whenever the context goes on.
void WinImeSetCandidateRect(const WinRect& rect);
// The rectangle as last handed to SDL (y measured downwards).
WinRect WinImeGetCandidateRect();

// ImmGetCompositionStringW: copies a part into out (at most bytes) and
// answers the bytes the part has; GCS_CURSORPOS answers the cursor. Strings
// are UTF-16 without a terminator.
uint32_t WinImeGetCompositionString(uint32_t part, void* out, uint32_t bytes);
// Clears the input method's composition; true when one was running (the
// caller ends it in the UI).
bool WinImeCancelComposition();

// The keyboard layout (a Win32 layout handle: the language identifier in
// both words) of the user's locale (LC_ALL, LC_CTYPE, LANG): Traditional
// Chinese for zh_TW, zh_HK and zh_MO, Simplified Chinese for other zh,
// Japanese, Korean, else US English.
uint32_t WinImeGetKeyboardLayout();

// For the event translators: the input method's editing text (UTF-8, cursor
// and highlighted segment in characters, length < 0 for none) and the text
// it committed. Both answer whether a composition was running before.
bool WinImeSetEditing(const char* text, int32_t cursor, int32_t length);
bool WinImeSetResult(const char* text);
// Whether a composition is running.
bool WinImeIsComposing();
