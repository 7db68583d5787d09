#pragma once
// Shared state of the Win32 layer: the calling thread's display connection,
// its windows, message queue and timers.

#include "Kits/Win32/Win32.h"

#include <X11/Xlib.h>

#include <deque>
#include <vector>

struct CWinXimContext;

struct CWinWindow {
    Window xid;
    GC gc;
    FWinProc proc;
    uintptr_t userData;
    uint32_t style;
    uint32_t exStyle;
    uint32_t classStyle;  // its class's CS_* bits
    bool needsPaint;
    CWinXimContext* xim;  // its input context while the game's context is on (Win32Xim.h)
};

struct CWinCursor {
    Cursor xid;
};

struct CWinTimer {
    HWND window;
    uint64_t id;
    uint32_t interval;
    uint64_t due;  // milliseconds of the monotonic clock
};

// A press that a second one may make a double click of.
struct CWinPress {
    HWND window;
    unsigned button;
    Time time;  // the X server's milliseconds
    int x, y;
};

struct CWinThread {
    Display* display = nullptr;
    // The connection broke (the server went, or another client killed ours):
    // Xlib answers nothing more on it, and its windows are gone.
    bool displayLost = false;
    Atom wmProtocols = 0;
    Atom wmDelete = 0;
    std::vector<HWND> windows;
    std::deque<WinMsg> queue;
    std::vector<CWinTimer> timers;
    HWND capture = nullptr;
    bool keys[256] = {};
    CWinCursor cursors[WIN_CURSOR_SHAPES] = {};
    HCURSOR cursor = nullptr;
    HWND pointerWindow = nullptr;  // where the pointer last moved
    CWinPress lastPress = {};      // the press a double click would follow
    bool cursorHidden = false;     // WinShowCursor(false)
    HWND clip = nullptr;           // WinClipCursor's window
    // The X input method, opened at the first input context (Win32Xim.h).
    XIM xim = nullptr;
    Atom ximServer = 0;  // its server's selection
    unsigned long ximStyle = 0;

    ~CWinThread();
};

// The calling thread's state.
CWinThread& WinThread();
// The thread's display connection, opened on first use; null while no
// display can be opened (the next call tries again), and once it is lost.
Display* WinDisplay();
// The thread's window of an X11 id, or null.
HWND WinFindWindow(Window xid);
// Sends WM_DESTROY and lets go of a live window of the thread, leaving its
// X11 window alone (the caller destroys it, or another client did).
void WinForgetWindow(CWinThread& thread, HWND window);
// Whether the window is one of the thread's live windows.
bool WinIsLive(CWinThread& thread, HWND window);
// Reads every pending X11 event into the queue.
void WinReadEvents(CWinThread& thread);
// A window property's items of the given type and format (32-bit items as
// longs); empty when it is missing.
std::vector<unsigned char> WinReadProperty(Display* display, Window window, const char* name, Atom type,
                                           int format);
// Sets the window's title (its name, and its UTF-8 name that window
// managers show).
void WinSetTitle(Display* display, Window xid, const char* title);
uint64_t WinNowMs();
// Notes a key event of the game window for the asynchronous key state and
// the Caps Lock toggle (WinIsKeyDownAsync, WinIsCapsLockOn).
void WinNoteAsyncKey(uint32_t virtualKey, bool down, bool capsLock);
