#pragma once
// The game window's share of the window layer: styles that follow the
// display mode, moves that resize, showing and hiding, the minimised state,
// the desktop's work area, cursor clipping, an invisible cursor and colour
// cursors. See docs/plain-windows.md.

#include "Kits/Win32/Win32.h"

#include <cstdint>

// Messages the game window answers beyond Win32.h's.
enum : uint32_t {
    WM_ERASEBKGND   = 0x0014,
    WM_GETOBJECT    = 0x003D,
    WM_DISPLAYCHANGE = 0x007E,
    WM_NCDESTROY    = 0x0082,
    WM_NCHITTEST    = 0x0084,
    SC_MAXIMIZE     = 0xF030,
};

// Styles beyond Win32.h's.
enum : uint32_t {
    WS_OVERLAPPED  = 0,
    WS_MAXIMIZEBOX = 0x00010000,
    WS_THICKFRAME  = 0x00040000,
    WS_OVERLAPPEDWINDOW = WS_OVERLAPPED | WS_CAPTION | WS_SYSMENU | WS_THICKFRAME |
                          WS_MINIMIZEBOX | WS_MAXIMIZEBOX,
};

enum : uint32_t { CS_DBLCLKS = 0x0008 };

// Where SetWindowPos puts the window among the others.
enum EWinZOrder : uint32_t {
    WIN_Z_NOTOPMOST,
    WIN_Z_TOPMOST,
};

// Whether the window is a live window of the calling thread.
bool WinIsWindow(HWND window);
// Replaces the window's style (the visible bit is only kept, see
// WinSetWindowVisible). The window manager is asked for a frame only with
// WS_CAPTION; a topmost WS_POPUP window asks to cover the monitor.
bool WinSetWindowStyle(HWND window, uint32_t style, EWinZOrder order);
uint32_t WinGetWindowStyle(HWND window);
// Moves and resizes the window (rect: the whole window), then sends it
// WM_MOVE with the client origin and WM_SIZE (SIZE_RESTORED) with the
// client size. The window may be resized by the user from now on.
bool WinMoveWindow(HWND window, const WinRect& rect, bool repaint);
// The caption's text (UTF-8).
bool WinSetWindowText(HWND window, const char* text);
// Shows (mapped and raised) or hides the window.
bool WinSetWindowVisible(HWND window, bool visible);
// Shown, also while minimised.
bool WinIsWindowVisible(HWND window);
// Iconified by the window manager.
bool WinIsIconic(HWND window);
// The desktop without the panels of the desktop environment; the whole
// screen when it says nothing. False without a display.
bool WinGetWorkArea(WinRect* area);

// Keeps the pointer inside the window's client area; null frees it. Mouse
// capture (WinSetCapture) takes the pointer over and keeps it inside, and
// its release gives it back to the clip.
bool WinClipCursor(HWND window);
// The pointer's position in the window's client coordinates; false for a
// window that is not the thread's or a pointer on another screen.
bool WinGetCursorPos(HWND window, int32_t* x, int32_t* y);
// Moves the pointer to a point of the window's client area.
bool WinSetCursorPos(HWND window, int32_t x, int32_t y);
// Hides or shows the colour cursor of the thread's windows (a hidden one
// stays hidden when set again, until shown).
void WinShowCursor(bool show);
// A cursor that shows nothing; freed with WinDestroyCursor.
HCURSOR WinCreateBlankCursor();

// The largest colour cursor, in pixels each way.
enum : int32_t { WIN_COLOR_CURSOR_MAX = 256 };
// A cursor of 32-bit pixels 0xAARRGGBB, top row first, with its hot spot;
// freed with WinDestroyCursor. SDL makes it: SDL's video runs while the
// cursor lives, so the cursor belongs to the thread of the windows that
// show it. It shows on the windows SDL draws into (the game window while
// the Direct3D kit's GL backend draws into it); WinSetCursor does not take
// it. Null without a display, for null pixels, sizes outside 1 to
// WIN_COLOR_CURSOR_MAX or a hot spot outside the image.
HCURSOR WinCreateColorCursor(const uint32_t* pixels, int32_t width, int32_t height, int32_t hotX,
                             int32_t hotY);
// A colour cursor that is shown leaves SDL's windows without a cursor.
void WinDestroyCursor(HCURSOR cursor);
// The cursor shown while the pointer is over the window; null: the
// parent's (the desktop's arrow). A colour cursor shows on SDL's windows
// and leaves the window's own cursor as it is.
void WinSetWindowCursor(HWND window, HCURSOR cursor);
