// Display connections, window classes and windows over Xlib.

#include "Kits/Win32/Win32Internal.h"
#include "Kits/Win32/Win32Display.h"
#include "Kits/Win32/Win32Ime.h"
#include "Kits/Win32/Win32Xim.h"

#include "Core/Platform/Common/Log.h"
#include "Core/Platform/Common/Thread.h"

#include <X11/Xatom.h>
#include <X11/Xutil.h>
#include <X11/cursorfont.h>

#include <algorithm>
#include <atomic>
#include <cstring>
#include <mutex>
#include <string>
#include <time.h>

namespace {

// Keeps one process-wide list of window classes and, for each thread, one Xlib connection with the
// windows made on it. WinCreateWindow copies a class entry, lets WinDisplay open the connection on
// first use, makes the X window and runs the procedure with WM_CREATE. Windows are looked up in
// the calling thread's own list, so a window has to be handled on the thread that made it.
// s_winClassLock guards the class list, while the thread state has no lock. WinDestroyWindow goes
// through WinForgetWindow, which clears what the thread still holds about a window before the
// object is deleted.
struct WinClassEntry {
    std::string name;
    uint32_t style;
    FWinProc proc;
    WinBackground background;
};

std::mutex s_winClassLock;
std::vector<WinClassEntry> s_winClasses;
std::once_flag s_winXlibInit;

// The default handler ends the process; a failed request on a window that
// is already gone must not.
int WinXErrorHandler(Display* display, XErrorEvent* error) {
    // Xlib buffers requests, so an error usually arrives after the call that caused it has
    // returned. The request code in the log is therefore the main clue to the origin. Xlib ignores
    // the value returned here.
    char text[128];
    XGetErrorText(display, error->error_code, text, sizeof(text));
    LogMsg(LOG_SEVERITY_ERROR, "X11 request %u failed: %s", unsigned(error->request_code), text);
    return 0;
}

std::atomic<bool> s_winDisplayMissingLogged;

// The default handlers end the process when a connection breaks; the
// thread instead loses its windows (WinReadEvents) and goes on.
int WinXIOErrorHandler(Display*) {
    LogMsg(LOG_SEVERITY_ERROR, "The X11 connection was lost.");
    return 0;
}

// Xlib calls this after the I/O error handler has returned, in place of its default, which exits
// the process. It only sets a flag, because the connection can no longer be used.
void WinXIOErrorExit(Display*, void* thread) {
    static_cast<CWinThread*>(thread)->displayLost = true;
}

// One line that names the display asked for and how to give one.
void WinLogDisplayMissing() {
    static const char s_hint[] =
        "run on a desktop, or start a virtual display, e.g. 'Xvfb :77 &' and 'DISPLAY=:77'";
    const char* name = XDisplayName(nullptr);
    if (name && *name)
        LogMsg(LOG_SEVERITY_ERROR, "Cannot open the X11 display '%s' (DISPLAY): %s.", name, s_hint);
    else
        LogMsg(LOG_SEVERITY_ERROR, "Cannot open the X11 display: DISPLAY is not set; %s.", s_hint);
}

void WinOpenDisplay(CWinThread& thread) {
    // XInitThreads has to come before other Xlib calls, and both handlers are process-wide, so the
    // first thread to open a display sets them up for all.
    std::call_once(s_winXlibInit, [] {
        XInitThreads();
        XSetErrorHandler(WinXErrorHandler);
        XSetIOErrorHandler(WinXIOErrorHandler);
    });
    thread.display = XOpenDisplay(nullptr);
    if (!thread.display) {
        // A failed open leaves thread.display null, so a later WinDisplay call tries again. The
        // exchange lets only the first failure in the process write the message.
        if (!s_winDisplayMissingLogged.exchange(true))
            WinLogDisplayMissing();
        return;
    }
    // Unlike the two handlers above, this one belongs to a single connection. It keeps the address
    // of the thread object, which must stay put until the display is closed.
    XSetIOErrorExitHandler(thread.display, WinXIOErrorExit, &thread);
    thread.wmProtocols = XInternAtom(thread.display, "WM_PROTOCOLS", False);
    thread.wmDelete = XInternAtom(thread.display, "WM_DELETE_WINDOW", False);
}

// Copies the entry out under the lock, so the caller can use it after another thread has changed
// or erased the list. On a miss, found is left untouched.
bool WinFindClass(const char* name, WinClassEntry* found) {
    std::lock_guard<std::mutex> hold(s_winClassLock);
    for (const WinClassEntry& entry : s_winClasses) {
        if (entry.name == name) {
            *found = entry;
            return true;
        }
    }
    return false;
}

// Caption with a minimise box, and a close box only with WS_SYSMENU; no
// frame at all for WS_POPUP.
void WinSetFrameHints(Display* display, Window xid, uint32_t style) {
    enum : unsigned long { FUNC_MOVE = 4, FUNC_MINIMIZE = 8, FUNC_CLOSE = 32 };
    enum : unsigned long { DECOR_BORDER = 2, DECOR_TITLE = 8, DECOR_MENU = 16, DECOR_MINIMIZE = 32 };
    // Format 32 properties are passed to Xlib as an array of longs, even where a long has 64 bits.
    // With WS_SYSMENU the functions become 4 | 8 | 32 = 44 and the decorations 2 | 8 | 32 | 16 =
    // 58; without it they are 12 and 42.
    unsigned long hints[5] = {3, FUNC_MOVE | FUNC_MINIMIZE,
                              DECOR_BORDER | DECOR_TITLE | DECOR_MINIMIZE, 0, 0};
    if (style & WS_SYSMENU) {
        hints[1] |= FUNC_CLOSE;
        hints[2] |= DECOR_MENU;
    }
    // This comes last so that it also clears the menu bit WS_SYSMENU has just added. The functions
    // stay, so a popup can still be moved or minimised through the window manager.
    if (style & WS_POPUP)
        hints[2] = 0;
    const Atom motif = XInternAtom(display, "_MOTIF_WM_HINTS", False);
    XChangeProperty(display, xid, motif, motif, 32, PropModeReplace,
                    reinterpret_cast<unsigned char*>(hints), 5);
}

// The window class's name, by which other processes find the window.
void WinSetClassHint(Display* display, Window xid, const std::string& className) {
    // XClassHint wants writable strings, hence the copy. The same text serves as both instance and
    // class name.
    std::string name = className;
    XClassHint hint{name.data(), name.data()};
    XSetClassHint(display, xid, &hint);
}

// Fixed size at the given position.
void WinSetSizeHints(Display* display, Window xid, const WinRect& rect) {
    XSizeHints* hints = XAllocSizeHints();
    if (!hints)
        return;
    hints->flags = PPosition | PMinSize | PMaxSize;
    hints->x = rect.left;
    hints->y = rect.top;
    // Equal minimum and maximum sizes tell the window manager not to offer resizing. A rect of
    // {10, 20, 110, 70} gives 100 by 50 for both.
    hints->min_width = hints->max_width = rect.right - rect.left;
    hints->min_height = hints->max_height = rect.bottom - rect.top;
    XSetWMNormalHints(display, xid, hints);
    XFree(hints);
}

Window WinCreateXWindow(CWinThread& thread, const WinClassEntry& entry, const WinRect& rect) {
    Display* display = thread.display;
    const int screen = DefaultScreen(display);
    XSetWindowAttributes attributes{};
    attributes.event_mask = ExposureMask | KeyPressMask | KeyReleaseMask | ButtonPressMask |
                            ButtonReleaseMask | PointerMotionMask | FocusChangeMask |
                            StructureNotifyMask;
    attributes.background_pixel = BlackPixel(display, screen);
    attributes.cursor = XCreateFontCursor(display, XC_left_ptr);
    unsigned long mask = CWEventMask | CWCursor;
    // The pixel set above counts only when CWBackPixel is in the mask. Without it the window has
    // no background, and the server leaves the old contents in exposed areas.
    if (entry.background == WIN_BACKGROUND_BLACK)
        mask |= CWBackPixel;
    // X rejects a window of zero width or height, so an empty or inverted rect becomes at least 1
    // by 1. The border is 0, so the size given is exactly the drawable area.
    const Window xid = XCreateWindow(
        display, RootWindow(display, screen), rect.left, rect.top,
        unsigned(std::max(1, rect.right - rect.left)), unsigned(std::max(1, rect.bottom - rect.top)),
        0, CopyFromParent, InputOutput, CopyFromParent, mask, &attributes);
    // The server keeps the cursor for as long as the window uses it, so the id can be released
    // here.
    XFreeCursor(display, attributes.cursor);
    return xid;
}

}  // namespace

// Sets the old WM_NAME through XStoreName and the UTF-8 _NET_WM_NAME beside it. The title must not
// be null, which is why WinCreateWindow passes an empty string instead.
void WinSetTitle(Display* display, Window xid, const char* title) {
    XStoreName(display, xid, title);
    const Atom name = XInternAtom(display, "_NET_WM_NAME", False);
    const Atom utf8 = XInternAtom(display, "UTF8_STRING", False);
    XChangeProperty(display, xid, name, utf8, 8, PropModeReplace,
                    reinterpret_cast<const unsigned char*>(title), int(strlen(title)));
}

// Windows still alive when their thread ends go without WM_DESTROY: their
// owners may be gone already.
CWinThread::~CWinThread() {
    // The input contexts go first, because they refer to the windows and need the open display.
    // The display is closed last for the same reason.
    WinXimCloseThread(*this);
    for (HWND window : windows) {
        WinImeForgetWindow(window);
        XFreeGC(display, window->gc);
        XDestroyWindow(display, window->xid);
        delete window;
    }
    if (display)
        XCloseDisplay(display);
}

CWinThread& WinThread() {
    return TThreadLocal<CWinThread>::Get();
}

// Opens the connection on first use and returns null when that fails. After a loss it also returns
// null and does not reconnect, since thread.display stays set and only displayLost tells the two
// states apart.
Display* WinDisplay() {
    CWinThread& thread = WinThread();
    if (!thread.display)
        WinOpenDisplay(thread);
    return thread.displayLost ? nullptr : thread.display;
}

HWND WinFindWindow(Window xid) {
    for (HWND window : WinThread().windows) {
        if (window->xid == xid)
            return window;
    }
    return nullptr;
}

// Compares pointer values without reading through them, so a handle already deleted can be passed.
// A window of another thread is not found.
bool WinIsLive(CWinThread& thread, HWND window) {
    return std::find(thread.windows.begin(), thread.windows.end(), window) != thread.windows.end();
}

// The monotonic clock does not jump when the wall time is set, so deadlines can be built on it. 5
// s and 250000000 ns give 5250.
uint64_t WinNowMs() {
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    return uint64_t(now.tv_sec) * 1000 + uint64_t(now.tv_nsec) / 1000000;
}

bool WinRegisterClass(const WinClass& windowClass) {
    WinClassEntry existing;
    // WinFindClass takes the lock itself and std::mutex is not recursive, so the lock below may
    // only be taken after it has returned.
    if (!windowClass.name || WinFindClass(windowClass.name, &existing))
        return false;
    std::lock_guard<std::mutex> hold(s_winClassLock);
    s_winClasses.push_back(
        {windowClass.name, windowClass.style, windowClass.proc, windowClass.background});
    return true;
}

// The number of erased entries becomes the result, so an unknown name gives false. Windows already
// made keep working, because they hold their own copy of the procedure and class style.
bool WinUnregisterClass(const char* name) {
    std::lock_guard<std::mutex> hold(s_winClassLock);
    return name && std::erase_if(s_winClasses, [name](const WinClassEntry& entry) { return entry.name == name; });
}

HWND WinCreateWindow(uint32_t exStyle, const char* className, const char* title, uint32_t style,
                     const WinRect& rect, void* createParam) {
    WinClassEntry entry;
    CWinThread& thread = WinThread();
    if (!className || !WinFindClass(className, &entry) || !WinDisplay())
        return nullptr;
    HWND window = new CWinWindow{};
    window->xid = WinCreateXWindow(thread, entry, rect);
    window->gc = XCreateGC(thread.display, window->xid, 0, nullptr);
    window->proc = entry.proc;
    window->style = style;
    window->exStyle = exStyle;
    window->classStyle = entry.style;
    window->needsPaint = true;
    // The window joins the list before WM_CREATE, so calls from its procedure that check WinIsLive
    // already find it.
    thread.windows.push_back(window);

    // The protocols, hints and title are set before the window is mapped, because window managers
    // read them when it first appears.
    XSetWMProtocols(thread.display, window->xid, &thread.wmDelete, 1);
    WinSetClassHint(thread.display, window->xid, entry.name);
    WinSetFrameHints(thread.display, window->xid, style);
    WinSetSizeHints(thread.display, window->xid, rect);
    WinSetTitle(thread.display, window->xid, title ? title : "");
    window->proc(window, WM_CREATE, 0, int64_t(reinterpret_cast<intptr_t>(createParam)));
    if (style & WS_VISIBLE)
        WinShowWindow(window);
    // Once the server has the window and its event mask, input that other
    // clients send to it is delivered, not dropped.
    XSync(thread.display, False);
    return window;
}

bool WinDestroyWindow(HWND window) {
    CWinThread& thread = WinThread();
    if (!WinIsLive(thread, window))
        return false;
    // WinForgetWindow deletes the object, so the X id has to be saved first.
    const Window xid = window->xid;
    WinForgetWindow(thread, window);
    XDestroyWindow(thread.display, xid);
    XFlush(thread.display);
    return true;
}

// The window must be in thread.windows, as the erase below does not check for a miss. WM_DESTROY
// runs first, while the window is still whole, and messages queued for it by that handler are
// erased with the rest. The X window itself is left to the caller.
void WinForgetWindow(CWinThread& thread, HWND window) {
    window->proc(window, WM_DESTROY, 0, 0);
    WinImeForgetWindow(window);
    thread.windows.erase(std::find(thread.windows.begin(), thread.windows.end(), window));
    std::erase_if(thread.queue, [window](const WinMsg& msg) { return msg.window == window; });
    std::erase_if(thread.timers, [window](const CWinTimer& timer) { return timer.window == window; });
    // The clip is cleared before the capture, because WinReleaseCapture would otherwise confine
    // the pointer again to the window that is going.
    if (thread.clip == window)
        thread.clip = nullptr;
    if (thread.capture == window)
        WinReleaseCapture();
    if (thread.pointerWindow == window)
        thread.pointerWindow = nullptr;
    if (thread.lastPress.window == window)
        thread.lastPress = {};
    XFreeGC(thread.display, window->gc);
    delete window;
}

void WinSetUserData(HWND window, uintptr_t value) {
    if (window)
        window->userData = value;
}

uintptr_t WinGetUserData(HWND window) {
    return window ? window->userData : 0;
}

uint64_t WinGetNativeWindow(HWND window) {
    return window ? window->xid : 0;
}

// XSync waits until the server has handled the requests, whereas XFlush only sends them. False
// keeps the events already queued.
void WinFlush() {
    if (Display* display = WinDisplay())
        XSync(display, False);
}

void WinShowWindow(HWND window, uint32_t show) {
    Display* display = WinDisplay();
    if (!window || !display)
        return;
    if (show == SW_SHOWMINIMIZED)
        XIconifyWindow(display, window->xid, DefaultScreen(display));
    else
        XMapRaised(display, window->xid);
    XFlush(display);
}

// Calls the procedure directly instead of queueing, so the painting is done on return. needsPaint
// is not cleared here.
void WinUpdateWindow(HWND window) {
    if (window && window->needsPaint)
        window->proc(window, WM_PAINT, 0, 0);
}

bool WinGetWindowRect(HWND window, WinRect* rect) {
    CWinThread& thread = WinThread();
    if (!window || !WinIsLive(thread, window))
        return false;
    XWindowAttributes attributes{};
    Window child = 0;
    int left = 0;
    int top = 0;
    // A window manager may put the window inside a frame, and then the position in the attributes
    // is relative to that frame. Translating the point 0, 0 to the root gives the screen position
    // of the client area.
    if (!XGetWindowAttributes(thread.display, window->xid, &attributes) ||
        !XTranslateCoordinates(thread.display, window->xid, attributes.root, 0, 0, &left, &top, &child))
        return false;
    *rect = {left, top, left + attributes.width, top + attributes.height};
    return true;
}

bool WinSetWindowPos(HWND window, int32_t left, int32_t top) {
    CWinThread& thread = WinThread();
    if (!window || !WinIsLive(thread, window))
        return false;
    XMoveWindow(thread.display, window->xid, left, top);
    XFlush(thread.display);
    return true;
}

// Rects here describe the client area without a frame, as WinCreateWindow uses them, so nothing is
// added for the style.
WinRect WinAdjustWindowRect(const WinRect& client, uint32_t, uint32_t) {
    return client;
}

void WinGetScreenSize(int32_t* width, int32_t* height) {
    Display* display = WinDisplay();
    *width = display ? DisplayWidth(display, DefaultScreen(display)) : 0;
    *height = display ? DisplayHeight(display, DefaultScreen(display)) : 0;
}

bool WinHasDisplay() {
    return WinDisplay() != nullptr;
}

void WinSetCapture(HWND window) {
    CWinThread& thread = WinThread();
    if (!window || !WinDisplay())
        return;
    thread.capture = window;
    // A clip stays: the pointer remains confined to its window.
    XGrabPointer(thread.display, window->xid, False,
                 ButtonPressMask | ButtonReleaseMask | PointerMotionMask, GrabModeAsync,
                 GrabModeAsync, thread.clip ? thread.clip->xid : None, None, CurrentTime);
}

void WinReleaseCapture() {
    CWinThread& thread = WinThread();
    if (!thread.capture)
        return;
    // Cleared before the clip is applied again, so that WinClipCursor no longer sees a capture.
    // Capture and clip share the one pointer grab, which is why a remaining clip is renewed
    // instead of ungrabbed.
    thread.capture = nullptr;
    if (thread.clip)
        WinClipCursor(thread.clip);
    else
        XUngrabPointer(thread.display, CurrentTime);
    XFlush(thread.display);
}

HWND WinGetCapture() {
    return WinThread().capture;
}

HCURSOR WinLoadCursor(uint32_t shape) {
    // Indexed by shape, so the order has to match the shape constants. A shape added without an
    // entry here would get 0, which is XC_X_cursor.
    static constexpr unsigned s_fontShapes[WIN_CURSOR_SHAPES] = {XC_left_ptr, XC_hand2, XC_xterm, XC_fleur, XC_watch};
    CWinThread& thread = WinThread();
    if (shape >= WIN_CURSOR_SHAPES || !WinDisplay())
        return nullptr;
    // Each thread makes a shape once on its own connection and then returns the same handle. The
    // thread owns it.
    CWinCursor& cursor = thread.cursors[shape];
    if (!cursor.xid)
        cursor.xid = XCreateFontCursor(thread.display, s_fontShapes[shape]);
    return &cursor;
}

HCURSOR WinSetCursor(HCURSOR cursor) {
    CWinThread& thread = WinThread();
    const HCURSOR previous = thread.cursor;
    thread.cursor = cursor;
    // A null cursor is remembered but leaves the X window's cursor as it is. With no window under
    // the pointer, the new cursor is only stored.
    if (cursor && thread.pointerWindow) {
        XDefineCursor(thread.display, thread.pointerWindow->xid, cursor->xid);
        XFlush(thread.display);
    }
    return previous;
}

HCURSOR WinGetCursor() {
    return WinThread().cursor;
}

uint32_t WinGetBtnFaceColour() {
    return 0xD4D0C8;
}
