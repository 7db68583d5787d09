// Finding and activating a top-level window of another client over X11.

#include "Kits/Win32/Win32Activate.h"

#include "Kits/Win32/Win32Internal.h"

#include <X11/Xatom.h>
#include <X11/Xutil.h>

#include <cstring>
#include <vector>

// Looks for another client's window by class prefix and exact title, then asks for it to be
// brought forward. WinActivateTopLevel walks the windows from WinListTopLevel in order, stops at
// the first that passes both tests and hands it to WinActivate. The window list and the title are
// both read through WinReadProperty, which returns raw bytes and answers a property that is absent
// or has another type or format with an empty vector. Callers take empty as the signal to use
// their fallback.
std::vector<unsigned char> WinReadProperty(Display* display, Window window, const char* name, Atom type,
                                           int format) {
    std::vector<unsigned char> bytes;
    Atom actualType = 0;
    int actualFormat = 0;
    unsigned long count = 0;
    unsigned long after = 0;
    unsigned char* data = nullptr;
    const Atom property = XInternAtom(display, name, False);
    // The length counts 32-bit units, so one read returns at most 65536 * 4 = 262144 bytes of
    // property data. A type mismatch still gives Success, but with zero items.
    if (XGetWindowProperty(display, window, property, 0, 1 << 16, False, type, &actualType, &actualFormat,
                           &count, &after, &data) == Success && data && actualFormat == format) {
        // Xlib hands 32-bit items as longs.
        const size_t itemBytes = format == 32 ? sizeof(long) : size_t(format / 8);
        // Where long has 8 bytes, three format 32 items fill 24 bytes here, so callers must divide
        // by sizeof(long) and not by 4.
        bytes.assign(data, data + count * itemBytes);
    }
    if (data)
        XFree(data);
    return bytes;
}

namespace {

// The window manager's client list; without a window manager, the root's
// children.
std::vector<Window> WinListTopLevel(Display* display) {
    const Window root = DefaultRootWindow(display);
    std::vector<Window> windows;
    // A reparenting window manager wraps clients in frames of its own, so the root's children need
    // not carry the class and title searched for; the published list names the clients themselves.
    const std::vector<unsigned char> clients = WinReadProperty(display, root, "_NET_CLIENT_LIST", XA_WINDOW, 32);
    if (!clients.empty()) {
        const auto* ids = reinterpret_cast<const unsigned long*>(clients.data());
        windows.assign(ids, ids + clients.size() / sizeof(long));
        return windows;
    }
    Window rootOut = 0;
    Window parent = 0;
    Window* children = nullptr;
    unsigned count = 0;
    if (XQueryTree(display, root, &rootOut, &parent, &children, &count) && children)
        windows.assign(children, children + count);
    if (children)
        XFree(children);
    return windows;
}

bool WinHasClassPrefix(Display* display, Window window, const char* prefix) {
    XClassHint hint{};
    if (!XGetClassHint(display, window, &hint))
        return false;
    // Only the prefix's length is compared: "Game" accepts "GameWindow", and an empty prefix
    // accepts any class.
    const bool match = hint.res_class && !strncmp(hint.res_class, prefix, strlen(prefix));
    XFree(hint.res_name);
    XFree(hint.res_class);
    return match;
}

// The UTF-8 title, else the plain one.
bool WinHasTitle(Display* display, Window window, const char* title) {
    const Atom utf8 = XInternAtom(display, "UTF8_STRING", False);
    const std::vector<unsigned char> name = WinReadProperty(display, window, "_NET_WM_NAME", utf8, 8);
    // A non-empty UTF-8 title decides alone, even when it differs. Its length is checked first
    // because the property's bytes are not treated as a terminated string.
    if (!name.empty())
        return name.size() == strlen(title) && !memcmp(name.data(), title, name.size());
    char* plain = nullptr;
    const bool match = XFetchName(display, window, &plain) && plain && !strcmp(plain, title);
    if (plain)
        XFree(plain);
    return match;
}

// Shown, raised, and the window manager asked to activate it.
void WinActivate(Display* display, Window window) {
    XMapRaised(display, window);
    XEvent event{};
    event.xclient.type = ClientMessage;
    event.xclient.window = window;
    event.xclient.message_type = XInternAtom(display, "_NET_ACTIVE_WINDOW", False);
    event.xclient.format = 32;
    event.xclient.data.l[0] = 1;  // from an application
    event.xclient.data.l[1] = CurrentTime;
    // The request goes to the root window with the substructure masks, since that is where a
    // window manager listens for it.
    XSendEvent(display, DefaultRootWindow(display), False,
               SubstructureRedirectMask | SubstructureNotifyMask, &event);
    XSync(display, False);
}

}  // namespace

// True means that a match was found and the request sent; the window manager may still decline to
// give it the focus.
bool WinActivateTopLevel(const char* classPrefix, const char* title) {
    Display* display = WinDisplay();
    if (!display)
        return false;
    for (Window window : WinListTopLevel(display)) {
        if (WinHasClassPrefix(display, window, classPrefix) && WinHasTitle(display, window, title)) {
            WinActivate(display, window);
            return true;
        }
    }
    return false;
}
