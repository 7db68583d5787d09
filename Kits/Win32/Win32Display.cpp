// Styles, placement, visibility, the work area and cursor clipping of the
// game window over Xlib and the window manager's hints (EWMH, Motif); its
// colour cursors over SDL.

#include "Kits/Win32/Win32Display.h"

#include "Kits/Win32/Win32Internal.h"

#include <SDL.h>
#include <X11/Xatom.h>
#include <X11/Xutil.h>

#include <algorithm>
#include <cstring>

namespace {

// Turns window styles, moves, visibility and cursor changes into X requests and window manager
// hints, and reads state back from the server. Functions that act on a window first pass
// WinLiveWindow, then use the calling thread's display. Styles are kept in the window and sent out
// as Motif hints and _NET_WM_STATE. The pointer clip is kept in the thread and shares the pointer
// grab with mouse capture. HCURSOR covers two kinds of cursor, X11 ones and SDL ones; each SDL
// cursor holds one start of SDL's video from its creation until WinDestroyCursor.
enum : long {
    WIN_NET_STATE_REMOVE = 0,
    WIN_NET_STATE_ADD = 1,
    WIN_ICONIC_STATE = 3,  // WM_STATE of an iconified window
};

// Answers the window itself or null. The tests short-circuit, so WinIsLive runs only with a
// non-null window and an open display.
HWND WinLiveWindow(HWND window) {
    return window && WinDisplay() && WinIsLive(WinThread(), window) ? window : nullptr;
}

// Up to count 32-bit items of a property (format 32 items are longs);
// answers how many were read.
unsigned long WinReadLongs(Display* display, Window xid, const char* name, Atom type, long* items,
                           unsigned long count) {
    const std::vector<unsigned char> bytes = WinReadProperty(display, xid, name, type, 32);
    // Whatever lies beyond the items read stays untouched, so callers preset their defaults and
    // may ignore the count when a default will do.
    const unsigned long read = std::min<unsigned long>(bytes.size() / sizeof(long), count);
    if (read)
        std::memcpy(items, bytes.data(), read * sizeof(long));
    return read;
}

// Frame and functions by style: a caption brings the frame and the boxes the
// style names.
void WinSetMotifHints(Display* display, Window xid, uint32_t style) {
    enum : unsigned long { FUNC_RESIZE = 2, FUNC_MOVE = 4, FUNC_MINIMIZE = 8, FUNC_MAXIMIZE = 16, FUNC_CLOSE = 32 };
    enum : unsigned long {
        DECOR_BORDER = 2, DECOR_RESIZE = 4, DECOR_TITLE = 8, DECOR_MENU = 16, DECOR_MINIMIZE = 32,
        DECOR_MAXIMIZE = 64,
    };
    const struct {
        uint32_t style;
        unsigned long functions;
        unsigned long decorations;
    } s_parts[] = {
        {WS_THICKFRAME, FUNC_RESIZE, DECOR_RESIZE},
        {WS_MINIMIZEBOX, FUNC_MINIMIZE, DECOR_MINIMIZE},
        {WS_MAXIMIZEBOX, FUNC_MAXIMIZE, DECOR_MAXIMIZE},
        {WS_SYSMENU, FUNC_CLOSE, DECOR_MENU},
    };
    // The five longs are flags, functions, decorations, input mode and status. Flags 3 marks
    // functions and decorations as the fields to use. Moving is permitted whatever the style.
    unsigned long hints[5] = {3, FUNC_MOVE, 0, 0, 0};
    for (const auto& part : s_parts) {
        if (style & part.style) {
            hints[1] |= part.functions;
            hints[2] |= part.decorations;
        }
    }
    // The whole WS_CAPTION mask must be present, not just some of its bits. With WS_THICKFRAME
    // added, functions are 2 | 4 = 6 and decorations 4 | 2 | 8 = 14; without the caption functions
    // remain 6 but decorations drop to 0, which asks for no frame.
    hints[2] = (style & WS_CAPTION) == WS_CAPTION ? hints[2] | DECOR_BORDER | DECOR_TITLE : 0;
    const Atom motif = XInternAtom(display, "_MOTIF_WM_HINTS", False);
    XChangeProperty(display, xid, motif, motif, 32, PropModeReplace,
                    reinterpret_cast<unsigned char*>(hints), 5);
}

// A window manager reads _NET_WM_STATE when the window is mapped; after
// that it takes requests.
void WinSetNetStates(Display* display, Window xid, bool above, bool fullscreen) {
    const Atom stateAtom = XInternAtom(display, "_NET_WM_STATE", False);
    const struct {
        Atom atom;
        bool on;
    } states[] = {{XInternAtom(display, "_NET_WM_STATE_ABOVE", False), above},
                  {XInternAtom(display, "_NET_WM_STATE_FULLSCREEN", False), fullscreen}};
    XWindowAttributes attributes{};
    XGetWindowAttributes(display, xid, &attributes);
    // Before mapping, the property is written directly and replaces the entire list, so with both
    // states off an empty list clears what was there.
    if (attributes.map_state == IsUnmapped) {
        Atom on[2];
        int count = 0;
        for (const auto& state : states) {
            if (state.on)
                on[count++] = state.atom;
        }
        XChangeProperty(display, xid, stateAtom, XA_ATOM, 32, PropModeReplace,
                        reinterpret_cast<unsigned char*>(on), count);
        return;
    }
    // Each state gets its own message, also when it is off, so that leaving fullscreen or topmost
    // is requested explicitly.
    for (const auto& state : states) {
        XEvent event{};
        event.xclient.type = ClientMessage;
        event.xclient.window = xid;
        event.xclient.message_type = stateAtom;
        event.xclient.format = 32;
        event.xclient.data.l[0] = state.on ? WIN_NET_STATE_ADD : WIN_NET_STATE_REMOVE;
        event.xclient.data.l[1] = long(state.atom);
        event.xclient.data.l[3] = 1;  // from an application
        XSendEvent(display, DefaultRootWindow(display), False,
                   SubstructureRedirectMask | SubstructureNotifyMask, &event);
    }
}

// The 16-bit casts stop a negative x from spreading its sign bits over y: x = -8, y = 30 gives
// 0xFFF8 | 0x1E << 16 = 0x001EFFF8.
int64_t WinPackPoint(int32_t x, int32_t y) {
    return int64_t(uint16_t(int16_t(x))) | int64_t(uint16_t(int16_t(y))) << 16;
}

// A colour cursor is SDL's: it has no X11 cursor on the thread's
// connection, which tells it from the others.
struct CWinColorCursor final : CWinCursor {
    SDL_Cursor* sdl;
};

// The downcast relies on None being stored only for colour cursors; in this file just
// WinCreateColorCursor does so. An X11 cursor with that id would be taken for the larger type.
CWinColorCursor* WinAsColorCursor(HCURSOR cursor) {
    return cursor && cursor->xid == None ? static_cast<CWinColorCursor*>(cursor) : nullptr;
}

// Only after the thread's display is open: Xlib is then set up for threads,
// and SDL puts back the layer's X11 error handler when its video ends.
bool WinStartSdlVideo() {
    // The error reporter owns the signals.
    SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
    // Editing text of any length comes whole (SDL_TEXTEDITING_EXT).
    SDL_SetHint(SDL_HINT_IME_SUPPORT_EXTENDED_TEXT, "1");
    // SDL counts these starts, so each success needs one WinStopSdlVideo. The hints come first
    // because SDL reads them while starting.
    return SDL_InitSubSystem(SDL_INIT_VIDEO) == 0;
}

void WinStopSdlVideo() {
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
    // With no part of SDL in use, its globals (the D-Bus connection) go too.
    if (!SDL_WasInit(SDL_INIT_EVERYTHING))
        SDL_Quit();
}

// Rows must be packed without padding, as the pitch is width * 4. The const_cast only meets SDL's
// signature.
SDL_Cursor* WinCreateSdlCursor(const uint32_t* pixels, int32_t width, int32_t height, int32_t hotX,
                               int32_t hotY) {
    // SDL copies the pixels: the surface only lends them.
    SDL_Surface* image = SDL_CreateRGBSurfaceWithFormatFrom(const_cast<uint32_t*>(pixels), width, height,
                                                            32, width * 4, SDL_PIXELFORMAT_ARGB8888);
    if (!image)
        return nullptr;
    SDL_Cursor* cursor = SDL_CreateColorCursor(image, hotX, hotY);
    SDL_FreeSurface(image);
    return cursor;
}

}  // namespace

bool WinIsWindow(HWND window) {
    return WinLiveWindow(window) != nullptr;
}

bool WinSetWindowStyle(HWND window, uint32_t style, EWinZOrder order) {
    if (!WinLiveWindow(window))
        return false;
    Display* display = WinThread().display;
    window->style = style;
    WinSetMotifHints(display, window->xid, style);
    const bool topmost = order == WIN_Z_TOPMOST;
    // Fullscreen needs both topmost and WS_POPUP; a topmost window with another style is merely
    // kept above. Any other order withdraws both states.
    WinSetNetStates(display, window->xid, topmost, topmost && (style & WS_POPUP));
    XFlush(display);
    return true;
}

uint32_t WinGetWindowStyle(HWND window) {
    return WinLiveWindow(window) ? window->style : 0;
}

bool WinMoveWindow(HWND window, const WinRect& rect, bool repaint) {
    if (!WinLiveWindow(window))
        return false;
    Display* display = WinThread().display;
    // X11 refuses a zero size, and a negative one would turn huge in the unsigned casts below, so
    // an empty or inverted rect becomes 1 pixel in that direction.
    const int32_t width = std::max(1, rect.right - rect.left);
    const int32_t height = std::max(1, rect.bottom - rect.top);
    if (XSizeHints* hints = XAllocSizeHints()) {
        // These flags mark the position and size as the user's choice, which window managers tend
        // to honour over their own placement. The hints replace the earlier ones whole, so any
        // minimum or maximum size set before is dropped.
        hints->flags = USPosition | USSize;
        hints->x = rect.left;
        hints->y = rect.top;
        hints->width = width;
        hints->height = height;
        XSetWMNormalHints(display, window->xid, hints);
        XFree(hints);
    }
    XMoveResizeWindow(display, window->xid, rect.left, rect.top, unsigned(width), unsigned(height));
    XFlush(display);
    // A pending repaint survives a call with repaint false; the flag is only ever raised here.
    window->needsPaint = window->needsPaint || repaint;
    // The frame is the window manager's, outside the window: the client
    // area is the window.
    WinSendMessage(window, WM_MOVE, 0, WinPackPoint(rect.left, rect.top));
    // The message carries the size requested, after the minimum of 1 is applied, not one read back
    // from the server.
    WinSendMessage(window, WM_SIZE, SIZE_RESTORED, WinPackPoint(width, height));
    return true;
}

bool WinSetWindowText(HWND window, const char* text) {
    if (!WinLiveWindow(window) || !text)
        return false;
    Display* display = WinThread().display;
    WinSetTitle(display, window->xid, text);
    XFlush(display);
    return true;
}

bool WinSetWindowVisible(HWND window, bool visible) {
    if (!WinLiveWindow(window))
        return false;
    Display* display = WinThread().display;
    // Withdrawing does more than unmapping: it also sends the root a synthetic UnmapNotify, so the
    // window manager lets go of a window that is iconified and thus already unmapped.
    if (visible)
        XMapRaised(display, window->xid);
    else
        XWithdrawWindow(display, window->xid, DefaultScreen(display));
    XFlush(display);
    return true;
}

bool WinIsWindowVisible(HWND window) {
    if (!WinLiveWindow(window))
        return false;
    XWindowAttributes attributes{};
    XGetWindowAttributes(WinThread().display, window->xid, &attributes);
    // An iconified window is commonly unmapped too, so the map state alone would report it as
    // hidden.
    return attributes.map_state != IsUnmapped || WinIsIconic(window);
}

bool WinIsIconic(HWND window) {
    if (!WinLiveWindow(window))
        return false;
    Display* display = WinThread().display;
    long state = 0;
    const Atom type = XInternAtom(display, "WM_STATE", False);
    // The property's type is the WM_STATE atom itself, and only its first item, the state, is
    // read. A window without the property counts as not iconified.
    return WinReadLongs(display, window->xid, "WM_STATE", type, &state, 1) == 1 &&
           state == WIN_ICONIC_STATE;
}

bool WinGetWorkArea(WinRect* area) {
    Display* display = WinDisplay();
    if (!display)
        return false;
    const Window root = DefaultRootWindow(display);
    long desktop = 0;
    WinReadLongs(display, root, "_NET_CURRENT_DESKTOP", XA_CARDINAL, &desktop, 1);
    // Each desktop takes four values: x, y, width and height. The array therefore covers 16
    // desktops; a later one falls through to the whole screen.
    long areas[64] = {};
    const unsigned long count = WinReadLongs(display, root, "_NET_WORKAREA", XA_CARDINAL, areas, 64);
    const unsigned long first = (unsigned long)(desktop) * 4;
    // Desktop 2 starts at item 8 and needs at least 12 items. An entry of 0, 30, 1920, 1050
    // becomes the rect 0, 30, 1920, 1080, as the sizes turn into right and bottom edges.
    if (desktop >= 0 && first + 4 <= count) {
        const long* found = areas + first;
        *area = {int32_t(found[0]), int32_t(found[1]), int32_t(found[0] + found[2]),
                 int32_t(found[1] + found[3])};
        return true;
    }
    int32_t width = 0;
    int32_t height = 0;
    WinGetScreenSize(&width, &height);
    *area = {0, 0, width, height};
    return true;
}

bool WinClipCursor(HWND window) {
    CWinThread& thread = WinThread();
    if (!window) {
        // The clip is cleared before the capture is set again, so that the new grab is made
        // without it. This path does not open a display: a thread without one has no grab to end.
        thread.clip = nullptr;
        if (!thread.display)
            return true;
        if (thread.capture)
            WinSetCapture(thread.capture);  // the capture's grab, without the clip
        else
            XUngrabPointer(thread.display, CurrentTime);
        XFlush(thread.display);
        return true;
    }
    if (!WinLiveWindow(window))
        return false;
    thread.clip = window;
    // The window is both the grabbing and the confining window. The server refuses the grab while
    // the window is not viewable or another client holds the pointer, and the answer is then
    // false.
    const int grabbed = XGrabPointer(thread.display, window->xid, True,
                                     ButtonPressMask | ButtonReleaseMask | PointerMotionMask,
                                     GrabModeAsync, GrabModeAsync, window->xid, 0, CurrentTime);
    return grabbed == GrabSuccess;
}

HCURSOR WinCreateBlankCursor() {
    Display* display = WinDisplay();
    if (!display)
        return nullptr;
    const char empty = 0;
    // The single zero bit serves as shape and mask; a clear mask bit draws nothing, so the colour
    // is irrelevant. The pixmap can be freed as soon as the cursor exists.
    const Pixmap pixmap = XCreateBitmapFromData(display, DefaultRootWindow(display), &empty, 1, 1);
    XColor black{};
    const Cursor xid = XCreatePixmapCursor(display, pixmap, pixmap, &black, &black, 0, 0);
    XFreePixmap(display, pixmap);
    return new CWinCursor{xid};
}

HCURSOR WinCreateColorCursor(const uint32_t* pixels, int32_t width, int32_t height, int32_t hotX,
                             int32_t hotY) {
    const bool fits = width > 0 && height > 0 && width <= WIN_COLOR_CURSOR_MAX &&
                      height <= WIN_COLOR_CURSOR_MAX && hotX >= 0 && hotY >= 0 && hotX < width &&
                      hotY < height;
    // Starting SDL comes last, so a call turned down by an earlier test has no start to undo. It
    // also has to follow WinDisplay, which opens the display first.
    if (!pixels || !fits || !WinDisplay() || !WinStartSdlVideo())
        return nullptr;
    SDL_Cursor* sdl = WinCreateSdlCursor(pixels, width, height, hotX, hotY);
    if (!sdl) {
        WinStopSdlVideo();
        return nullptr;
    }
    // The inner braces set the base's xid to None, the mark WinAsColorCursor looks for.
    return new CWinColorCursor{{None}, sdl};
}

void WinDestroyCursor(HCURSOR cursor) {
    if (CWinColorCursor* color = WinAsColorCursor(cursor)) {
        // Freeing the current cursor makes SDL fall back to its default one, so the pointer is
        // hidden first to keep an arrow from appearing.
        if (SDL_GetCursor() == color->sdl)
            SDL_ShowCursor(SDL_DISABLE);
        SDL_FreeCursor(color->sdl);
        delete color;
        // Video stops only after the cursor is freed, because SDL's shutdown releases the cursors
        // it still has.
        WinStopSdlVideo();
        return;
    }
    if (!cursor)
        return;
    if (Display* display = WinDisplay())
        XFreeCursor(display, cursor->xid);
    delete cursor;
}

void WinSetWindowCursor(HWND window, HCURSOR cursor) {
    if (!WinLiveWindow(window))
        return;
    if (const CWinColorCursor* color = WinAsColorCursor(cursor)) {
        SDL_SetCursor(color->sdl);
        // Setting a cursor must not undo WinShowCursor(false), so the thread's hidden flag is
        // applied again each time.
        SDL_ShowCursor(WinThread().cursorHidden ? SDL_DISABLE : SDL_ENABLE);
        return;
    }
    Display* display = WinThread().display;
    if (cursor)
        XDefineCursor(display, window->xid, cursor->xid);
    else
        XUndefineCursor(display, window->xid);
    XFlush(display);
}

bool WinGetCursorPos(HWND window, int32_t* x, int32_t* y) {
    if (!WinLiveWindow(window))
        return false;
    Window root = 0;
    Window child = 0;
    int rootX = 0;
    int rootY = 0;
    unsigned mask = 0;
    // The coordinates are relative to the window's origin and are not clamped: they can be
    // negative or exceed its size while the pointer is outside.
    return XQueryPointer(WinThread().display, window->xid, &root, &child, &rootX, &rootY, x, y, &mask);
}

bool WinSetCursorPos(HWND window, int32_t x, int32_t y) {
    if (!WinLiveWindow(window))
        return false;
    Display* display = WinThread().display;
    // With None as the source window the pointer moves wherever it currently is, and x and y count
    // from this window's origin.
    XWarpPointer(display, None, window->xid, 0, 0, 0, 0, x, y);
    XFlush(display);
    return true;
}

void WinShowCursor(bool show) {
    CWinThread& thread = WinThread();
    // The flag is stored even when no colour cursor is set, so the next one given to
    // WinSetWindowCursor follows it.
    thread.cursorHidden = !show;
    // Only a colour cursor shows: the windows' own cursors are blank or
    // the system's.
    if (SDL_WasInit(SDL_INIT_VIDEO) && SDL_GetCursor() && SDL_GetCursor() != SDL_GetDefaultCursor())
        SDL_ShowCursor(show ? SDL_ENABLE : SDL_DISABLE);
}
