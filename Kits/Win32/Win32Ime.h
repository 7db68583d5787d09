#pragma once
// The system's input method in the shape of the Win32 input-method manager,
// for the window it is attached to: an SDL window's is SDL2's text input
// (the game's input context is SDL's text input on or off, the candidate
// window's place the text-input rectangle, and the input method's editing
// text the composition string); a plain window's is its thread's X input
// method (Win32Xim.h: an input context of the window while the game's
// context is on, the candidate window at its spot, the preedit text the
// composition string). CWinSdlTranslator and the plain windows' message
// queue turn the input method's editing and committed text into the
// WM_IME_* messages below while the game's context is on.
//
// The state is one for the process. Client context thread only (the thread
// of the plain window attached).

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

// The game's input context. For SDL's windows (window null): on, SDL's text
// input runs and the input method composes; off, it stops (SDL then reports
// no text at all); detaching gives SDL's own text input back (text without
// input method, as before attaching). For a plain window of the calling
// thread: on, the window has an input context of the X input method named
// by XMODIFIERS, focused with the window (without one, keys type as with
// the context off); off, it has none and keys give WM_CHAR. Attaching
// starts with the context off.
void WinImeAttach(HWND window = nullptr);
void WinImeDetach();
void WinImeSetContext(bool on);
// Whether the context is on: the open status the layer reports.
bool WinImeIsContextOn();

// The candidate window's place: a rectangle of the focused window's client
// area (a plain window's: the attached one's), y measured from its bottom
// (as the UI measures), kept and applied again whenever the context goes
// on. A plain window's input method gets the rectangle's bottom left corner
// as its spot.
void WinImeSetCandidateRect(const WinRect& rect);
// The rectangle as last applied (y measured downwards).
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
// and highlighted segment in characters, length < 0 for none), or its
// characters with an attribute each and the cursor in characters; and the
// text it committed. Each answers whether a composition was running before.
// The clauses are the runs of equal attributes.
bool WinImeSetEditing(const char* text, int32_t cursor, int32_t length);
bool WinImeSetComposition(const char32_t* characters, const uint8_t* attributes, uint32_t count,
                          uint32_t cursor);
bool WinImeSetResult(const char* text);
// Whether a composition is running.
bool WinImeIsComposing();
// The messages of a change of the editing text, given whether a composition
// was running before: WM_IME_STARTCOMPOSITION before the first text, then
// WM_IME_COMPOSITION (GCS_COMPSTR | GCS_CURSORPOS | GCS_COMPATTR |
// GCS_COMPCLAUSE); emptied text ends a running composition
// (WinImeEndMessages) and makes nothing otherwise. Answers how many (at
// most WIN_IME_MESSAGES_MAX), without a window.
enum : uint32_t { WIN_IME_MESSAGES_MAX = 2 };
uint32_t WinImeEditingMessages(bool wasComposing, WinMsg* messages);
// A running composition's end: its string emptied, then the end (two).
uint32_t WinImeEndMessages(WinMsg* messages);
// Whether the game's context is on for this plain window (the one attached).
bool WinImeIsContextOnFor(HWND window);
// The window kit lets go of a plain window: its input context goes, and an
// attached window is no longer served.
void WinImeForgetWindow(HWND window);
