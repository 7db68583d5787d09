#pragma once
// The X input method (XIM) of the plain windows, behind Win32Ime.h. While
// the game's context is on for a plain window, the window has an input
// context of its thread's input method: on-the-spot preedit where the
// server offers it (else the server draws the preedit itself and only its
// commits arrive), focused with the window, its spot at the candidate
// rectangle. The preedit the server draws and the text it commits become
// the same WM_IME_* messages as SDL's editing and text events, queued for
// the window.
//
// The input method is the one XMODIFIERS names ("@im=ibus"); it is opened
// only when its server answers in time, as Xlib's own requests to it wait
// without a limit. Xlib takes the character set from LC_CTYPE: where the
// program has left it at "C", it is set from the environment, or to
// C.UTF-8 when that is not UTF-8 (LC_CTYPE only: numbers print as before).
// Without a UTF-8 LC_CTYPE, a server or a matching input style the window
// gets no input context, and keys type as with the context off.

#include "Kits/Win32/Win32Internal.h"

#include <X11/Xlib.h>

#include <cstdint>
#include <string>
#include <vector>

// The preedit text as the server draws it, and its commits, turned into the
// composition (Win32Ime.h) and its messages, appended without a window.
class CWinXimTranslator {
public:
    // A new preedit: it starts empty; its first text starts the composition.
    void Start();
    // Replaces the changed characters (ranges outside the text are cut to
    // it); attributes from the feedback: reverse or highlight is the
    // converted target, everything else input.
    void Draw(const XIMPreeditDrawCallbackStruct& draw, std::vector<WinMsg>* messages);
    // Moves the caret and writes back where it is.
    void Caret(XIMPreeditCaretCallbackStruct* caret, std::vector<WinMsg>* messages);
    // The preedit is over: a running composition ends.
    void Done(std::vector<WinMsg>* messages);
    // Committed text: a running composition ends first, then the text comes
    // as one WM_IME_CHAR per UTF-16 unit.
    void Commit(const std::string& text, std::vector<WinMsg>* messages);

private:
    void Clear();
    void Publish(std::vector<WinMsg>* messages) const;

    std::u32string m_text;
    std::vector<uint8_t> m_attributes;  // one per character
    uint32_t m_caret = 0;
};

// Gives the window an input context of its thread's input method, opened at
// first use; true when it has one.
bool WinXimCreateContext(HWND window);
// The window's input context goes (nothing happens without one).
void WinXimDestroyContext(HWND window);
// The window's input context follows its focus.
void WinXimSetFocus(HWND window, bool focused);
// The place of the input method's windows: a point of the window's client
// area (the bottom left corner of the text being composed).
void WinXimSetSpot(HWND window, int32_t x, int32_t y);
// Clears the server's preedit and forgets the window's.
void WinXimReset(HWND window);

// A key press on a window with an input context: true, with the text it
// commits (empty for none, and for control characters). False without one.
bool WinXimLookup(HWND window, XKeyEvent* event, std::string* text);
// Queues committed text for the window (CWinXimTranslator::Commit).
void WinXimQueueCommit(CWinThread& thread, HWND window, const std::string& text);
// The thread's input contexts and input method go before its display.
void WinXimCloseThread(CWinThread& thread);
