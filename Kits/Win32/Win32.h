#pragma once
// Plain windows in the shape the window code expects of Win32: window
// classes and procedures, per-thread message queues, timers, mouse capture,
// 24-bit bitmaps and memory device contexts, and fonts with text extents and
// text output. Backed by Xlib (one display connection per thread) and
// FreeType with the DejaVu fonts. See docs/plain-windows.md.
//
// A window belongs to the thread that created it: its messages, timers and
// painting are that thread's. Text is UTF-8.

#include <cstdint>

struct CWinWindow;
struct CWinDc;
struct CWinBitmap;
struct CWinFont;
struct CWinCursor;
using HWND = CWinWindow*;
using HDC = CWinDc*;
using HBITMAP = CWinBitmap*;
using HFONT = CWinFont*;
using HCURSOR = CWinCursor*;

struct WinRect {
    int32_t left;
    int32_t top;
    int32_t right;
    int32_t bottom;
};

struct WinMsg {
    HWND window;
    uint32_t message;
    uint64_t wParam;
    int64_t lParam;
    uint32_t character;  // the text character of a key-down message, 0 if none
};

using FWinProc = int64_t (*)(HWND window, uint32_t message, uint64_t wParam, int64_t lParam);

// Window messages.
enum : uint32_t {
    WM_CREATE        = 0x0001,  // lParam: the creation parameter
    WM_DESTROY       = 0x0002,
    WM_PAINT         = 0x000F,
    WM_CLOSE         = 0x0010,
    WM_QUIT          = 0x0012,
    WM_ACTIVATEAPP   = 0x001C,  // wParam: 1 activated, 0 deactivated
    WM_SETCURSOR     = 0x0020,  // before WM_MOUSEMOVE without capture; wParam: the window,
                                // lParam: HTCLIENT in bits 0-15, WM_MOUSEMOVE in 16-31
    HTCLIENT         = 1,
    WM_KEYDOWN       = 0x0100,  // wParam: virtual key
    WM_KEYUP         = 0x0101,
    WM_CHAR          = 0x0102,  // wParam: the character
    WM_SYSKEYDOWN    = 0x0104,  // keys while Alt is held, Alt and F10
    WM_SYSKEYUP      = 0x0105,
    WM_SYSCHAR       = 0x0106,  // wParam: the character typed with Alt
    WM_SYSCOMMAND    = 0x0112,
    WM_TIMER         = 0x0113,  // wParam: the timer id
    WM_MOUSEMOVE     = 0x0200,  // wParam: MK_* held, lParam: x in bits 0-15, y in 16-31 (signed)
    WM_LBUTTONDOWN   = 0x0201,
    WM_LBUTTONUP     = 0x0202,
    WM_RBUTTONDOWN   = 0x0204,
    WM_RBUTTONUP     = 0x0205,
    WM_MBUTTONDOWN   = 0x0207,
    WM_MBUTTONUP     = 0x0208,
    WM_XBUTTONDOWN   = 0x020B,  // wParam bits 16-31: 1 or 2
    WM_XBUTTONUP     = 0x020C,
    WM_DEVICECHANGE  = 0x0219,  // wParam: DBT_DEVICEARRIVAL when a device arrived
    DBT_DEVICEARRIVAL = 0x8000,
    WM_MOVE          = 0x0003,  // lParam: client origin x in bits 0-15, y in bits 16-31
    WM_SIZE          = 0x0005,  // wParam: SIZE_*, lParam: width in bits 0-15, height in 16-31
    WM_ACTIVATE      = 0x0006,  // wParam low word: WA_ACTIVE or WA_INACTIVE
    WM_SETFOCUS      = 0x0007,
    WM_KILLFOCUS     = 0x0008,
    WM_LBUTTONDBLCLK = 0x0203,
    WM_RBUTTONDBLCLK = 0x0206,
    WM_MBUTTONDBLCLK = 0x0209,
    WM_MOUSEWHEEL    = 0x020A,  // wParam bits 16-31: signed delta, lParam: the point
    WM_XBUTTONDBLCLK = 0x020D,
    WM_CAPTURECHANGED = 0x0215,
    WM_MOUSELEAVE    = 0x02A3,
    WM_APP           = 0x8000,
    DBT_DEVICEREMOVECOMPLETE = 0x8004,
    SIZE_RESTORED    = 0,
    SIZE_MINIMIZED   = 1,
    SIZE_MAXIMIZED   = 2,
    WA_INACTIVE      = 0,
    WA_ACTIVE        = 1,
    WHEEL_DELTA      = 120,
    // Key message lParam: repeat count in bits 0-15, scan code in 16-23.
    WIN_KEY_EXTENDED = 1u << 24,
    WIN_KEY_ALT_DOWN = 1u << 29,
    WIN_KEY_REPEAT   = 1u << 30,  // the key was already down
    WIN_KEY_UP       = 1u << 31,
    // Mouse message wParam: the buttons and keys held.
    MK_LBUTTON = 0x0001, MK_RBUTTON = 0x0002, MK_SHIFT = 0x0004, MK_CONTROL = 0x0008,
    MK_MBUTTON = 0x0010, MK_XBUTTON1 = 0x0020, MK_XBUTTON2 = 0x0040,
};

// WM_SYSCOMMAND commands (wParam & 0xFFF0).
enum : uint32_t {
    SC_CLOSE   = 0xF060,
    SC_KEYMENU = 0xF100,
};

// Window styles.
enum : uint32_t {
    WS_POPUP       = 0x80000000,  // no frame and no caption
    WS_VISIBLE     = 0x10000000,
    WS_CAPTION     = 0x00C00000,
    WS_SYSMENU     = 0x00080000,  // the close box
    WS_MINIMIZEBOX = 0x00020000,
    WS_EX_LAYERED  = 0x00080000,
};

// Class styles and backgrounds.
enum : uint32_t {
    CS_VREDRAW = 0x0001,
    CS_HREDRAW = 0x0002,
};
enum WinBackground : uint32_t { WIN_BACKGROUND_NONE, WIN_BACKGROUND_BLACK };

// Virtual keys.
enum : uint32_t {
    VK_BACK = 0x08, VK_TAB = 0x09, VK_RETURN = 0x0D, VK_SHIFT = 0x10, VK_CONTROL = 0x11,
    VK_MENU = 0x12, VK_ESCAPE = 0x1B, VK_SPACE = 0x20, VK_END = 0x23, VK_HOME = 0x24,
    VK_LEFT = 0x25, VK_UP = 0x26, VK_RIGHT = 0x27, VK_DOWN = 0x28, VK_DELETE = 0x2E,
    VK_F1 = 0x70, VK_F4 = 0x73, VK_F10 = 0x79, VK_F12 = 0x7B,
    VK_CLEAR = 0x0C, VK_PAUSE = 0x13, VK_CAPITAL = 0x14, VK_KANA = 0x15, VK_KANJI = 0x19,
    VK_PRIOR = 0x21, VK_NEXT = 0x22, VK_SNAPSHOT = 0x2C, VK_INSERT = 0x2D, VK_LWIN = 0x5B,
    VK_RWIN = 0x5C, VK_APPS = 0x5D, VK_NUMPAD0 = 0x60, VK_NUMPAD9 = 0x69, VK_MULTIPLY = 0x6A,
    VK_ADD = 0x6B, VK_SUBTRACT = 0x6D, VK_DECIMAL = 0x6E, VK_DIVIDE = 0x6F, VK_NUMLOCK = 0x90,
    VK_SCROLL = 0x91, VK_OEM_1 = 0xBA, VK_OEM_PLUS = 0xBB, VK_OEM_COMMA = 0xBC,
    VK_OEM_MINUS = 0xBD, VK_OEM_PERIOD = 0xBE, VK_OEM_2 = 0xBF, VK_OEM_3 = 0xC0,
    VK_OEM_4 = 0xDB, VK_OEM_5 = 0xDC, VK_OEM_6 = 0xDD, VK_OEM_7 = 0xDE, VK_OEM_102 = 0xE2,
    VK_PROCESSKEY = 0xE5,
    VK_EXTENDED = 0x80000000u,  // marks a key whose message has the extended-key bit
};

// Text alignment of WinExtTextOut: the reference point is the left, centre
// or right of the text, at its top or bottom.
enum : uint32_t {
    TA_LEFT   = 0,
    TA_RIGHT  = 2,
    TA_CENTER = 6,
    TA_TOP    = 0,
    TA_BOTTOM = 8,
};

// Window classes. Registering a name that exists fails (answers false).
struct WinClass {
    const char* name;
    uint32_t style;
    FWinProc proc;
    WinBackground background;
};
bool WinRegisterClass(const WinClass& windowClass);
// Removes a class; windows made of it live on. False when it is unknown.
bool WinUnregisterClass(const char* name);

// Creates a top-level window of a registered class at rect (the whole
// window). The procedure receives WM_CREATE with createParam before this
// returns. Null when the class is unknown or there is no display.
HWND WinCreateWindow(uint32_t exStyle, const char* className, const char* title, uint32_t style,
                     const WinRect& rect, void* createParam);
// Sends WM_DESTROY, then removes the window, its queued messages and timers.
// A window that another X client destroys goes the same way (WM_DESTROY
// while its thread reads its messages).
bool WinDestroyWindow(HWND window);
void WinSetUserData(HWND window, uintptr_t value);
uintptr_t WinGetUserData(HWND window);
// The X11 window id, for tests and screenshots.
uint64_t WinGetNativeWindow(HWND window);
// Waits until the display has handled every request of the thread (what
// was drawn is on the screen).
void WinFlush();
// How WinShowWindow shows a window.
enum : uint32_t {
    SW_SHOWNORMAL    = 1,
    SW_SHOWMINIMIZED = 2,  // asks the window manager to iconify it
};
// Shows the window: mapped and raised, or iconified.
void WinShowWindow(HWND window, uint32_t show = SW_SHOWNORMAL);
// Paints the window at once when it needs painting.
void WinUpdateWindow(HWND window);
// The window's rectangle on the screen (its client rectangle, see
// WinAdjustWindowRect); false for a window that is not the thread's.
bool WinGetWindowRect(HWND window, WinRect* rect);
// Moves the window's top-left corner to (left, top) on the screen, keeping
// its size.
bool WinSetWindowPos(HWND window, int32_t left, int32_t top);
// The window rectangle for a client rectangle: the window manager draws the
// frame outside the X11 window, so the rectangle is unchanged.
WinRect WinAdjustWindowRect(const WinRect& client, uint32_t style, uint32_t exStyle);
// Size of the primary screen in pixels; {0, 0} without a display.
void WinGetScreenSize(int32_t* width, int32_t* height);
// True when the program has a display to show windows on.
bool WinHasDisplay();

// Messages of the calling thread. Posted and input messages come first,
// then WM_PAINT for windows that need painting, then due timers.
// WinGetMessage blocks while the queue is empty and answers false on WM_QUIT.
bool WinGetMessage(WinMsg* msg);
bool WinPeekMessage(WinMsg* msg, bool remove);
// Returns once the queue holds a message, X11 input has come or a timer is
// due, or after timeoutMs.
void WinWaitMessage(int timeoutMs);
// Posts WM_CHAR after a key-down message that carries a character, WM_SYSCHAR
// after a system key-down.
void WinTranslateMessage(const WinMsg& msg);
int64_t WinDispatchMessage(const WinMsg& msg);
int64_t WinSendMessage(HWND window, uint32_t message, uint64_t wParam, int64_t lParam);
bool WinPostMessage(HWND window, uint32_t message, uint64_t wParam, int64_t lParam);
void WinPostQuitMessage(int32_t exitCode);
int64_t WinDefWindowProc(HWND window, uint32_t message, uint64_t wParam, int64_t lParam);
// Whether the key was down as of the last message taken from the queue.
bool WinIsKeyDown(uint32_t virtualKey);
// The swap of the left and right mouse buttons (off at start): while on,
// each sends the other's messages. WinSwapMouseButton answers whether the
// buttons were swapped before.
bool WinGetMouseButtonsSwapped();
bool WinSwapMouseButton(bool swap);
// The character of the key at a PC scan code (bits 0-7, not extended) on the
// user's current keyboard layout, unshifted, letters in upper case; 0 for a
// key without a character (dead keys among them) or without a display.
char16_t WinMapScanCodeToChar(uint32_t scanCode);

// Timers post WM_TIMER with the id to the window every interval.
bool WinSetTimer(HWND window, uint64_t id, uint32_t milliseconds);
bool WinKillTimer(HWND window, uint64_t id);

// Mouse capture: every mouse message goes to the capturing window.
void WinSetCapture(HWND window);
void WinReleaseCapture();
HWND WinGetCapture();

// The system's cursor shapes.
enum WinCursorShape : uint32_t {
    IDC_ARROW,
    IDC_HAND,
    IDC_IBEAM,
    IDC_SIZEALL,  // the four-way move cursor
    IDC_WAIT,
    WIN_CURSOR_SHAPES,
};
// The thread's shared cursor of a shape (never freed), or null without a
// display or for an unknown shape.
HCURSOR WinLoadCursor(uint32_t shape);
// Shows the cursor over the window that the pointer last moved in (a
// window answers WM_SETCURSOR with this); answers the cursor set before.
HCURSOR WinSetCursor(HCURSOR cursor);
// The cursor set last on this thread, or null.
HCURSOR WinGetCursor();

// The face colour of buttons and dialogs, 0xRRGGBB.
uint32_t WinGetBtnFaceColour();

// Painting. WinBeginPaint marks the window painted; WinEndPaint sends what
// was drawn to the display.
void WinBeginPaint(HWND window);
void WinEndPaint(HWND window);
// A 24-bit top-down bitmap, rows of width*3 bytes (blue, green, red), each
// row padded to 4 bytes; *bits receives the pixels.
HBITMAP WinCreateDib(int32_t width, int32_t height, uint8_t** bits);
void WinDeleteBitmap(HBITMAP bitmap);
HDC WinCreateMemDc();
void WinDeleteDc(HDC dc);
// Select answer the previous selection.
HBITMAP WinSelectBitmap(HDC dc, HBITMAP bitmap);
HFONT WinSelectFont(HDC dc, HFONT font);
// Copies width x height pixels of the DC's bitmap to the window at (0, 0).
bool WinBlit(HWND window, HDC source, int32_t width, int32_t height);
// Shows a 32-bit top-down image (blue, green, red, alpha premultiplied) as
// the window's content. Without a compositor the image is shown over black.
bool WinUpdateLayeredWindow(HWND window, const uint8_t* bits, int32_t width, int32_t height);

// Fonts. A negative height is the character height, a positive one the cell
// height, in pixels. Weights from 600 up are bold. The face name is a hint:
// "Courier New" is DejaVu Sans Mono, every other face DejaVu Sans. Null,
// with an error line naming the file and its package, when the font file
// is missing.
struct WinFontDesc {
    int32_t height;
    int32_t weight;
    bool underline;
    const char* face;
    bool italic = false;
};
// The font file a description takes, and the Debian package it comes with.
struct WinFontFile {
    const char* path;
    const char* package;
};
WinFontFile WinGetFontFile(const WinFontDesc& desc);
HFONT WinCreateFont(const WinFontDesc& desc);
void WinDeleteFont(HFONT font);
// Extent of length bytes of text in the selected font; *fit (optional)
// receives how many bytes (whole characters) fit into maxExtent pixels.
bool WinGetTextExtentEx(HDC dc, const char* text, int32_t length, int32_t maxExtent,
                        int32_t* fit, int32_t* width);
// Width and height (the font's ascent plus descent) of length bytes of text.
bool WinGetTextExtentPoint(HDC dc, const char* text, int32_t length, int32_t* width, int32_t* height);
// Draws text with a transparent background in colour (0xRRGGBB) into the
// selected bitmap, aligned at (x, y); with clip, only inside that rectangle.
bool WinExtTextOut(HDC dc, int32_t x, int32_t y, uint32_t align, uint32_t colour,
                   const WinRect* clip, const char* text, int32_t length);
// Start of the character after the one at text (UTF-8).
const char* WinCharNext(const char* text);
