// What the start/stop tests do to the game window from another X client, as
// a window manager or a user would:
//   Kx2WindowTool wait <class>    waits up to 60 s until a shown top-level
//                                 window of that class exists; prints
//                                 "<id> <width>x<height>"
//   Kx2WindowTool close <id>      the close box (WM_DELETE_WINDOW)
//   Kx2WindowTool destroy <id>    destroys the window
//   Kx2WindowTool kill <id>       ends the connection of the window's client,
//                                 as xkill does
// An id is decimal or hexadecimal with 0x (Kx2WindowToolId.h). One that is
// no id ends the tool with exit code 2, one of no window with exit code 1,
// each with a line on stderr.

#include "Apps/Kx2/Kx2WindowToolId.h"

#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <unistd.h>

namespace {

enum : int { WINDOW_TOOL_WAIT_POLLS = 600, WINDOW_TOOL_POLL_US = 100000 };

bool WindowToolHasClass(Display* display, Window window, const char* className) {
    XClassHint hint{};
    if (!XGetClassHint(display, window, &hint))
        return false;
    const bool same = hint.res_class && !strcmp(hint.res_class, className);
    XFree(hint.res_name);
    XFree(hint.res_class);
    return same;
}

// A shown top-level window of the class; 0 when there is none.
Window WindowToolFind(Display* display, const char* className, XWindowAttributes* found) {
    Window root = 0;
    Window parent = 0;
    Window* children = nullptr;
    unsigned count = 0;
    if (!XQueryTree(display, DefaultRootWindow(display), &root, &parent, &children, &count))
        return 0;
    Window match = 0;
    for (unsigned i = 0; i < count && !match; ++i) {
        if (XGetWindowAttributes(display, children[i], found) && found->map_state == IsViewable &&
            WindowToolHasClass(display, children[i], className))
            match = children[i];
    }
    XFree(children);
    return match;
}

// Windows of other clients come and go while the tree is scanned: a request
// on one already gone fails, and the scan skips it.
int WindowToolIgnoreError(Display*, XErrorEvent*) {
    return 0;
}

int WindowToolWait(Display* display, const char* className) {
    XSetErrorHandler(WindowToolIgnoreError);
    for (int poll = 0; poll < WINDOW_TOOL_WAIT_POLLS; ++poll) {
        XWindowAttributes attributes{};
        if (const Window window = WindowToolFind(display, className, &attributes)) {
            printf("%lu %dx%d\n", window, attributes.width, attributes.height);
            return 0;
        }
        usleep(WINDOW_TOOL_POLL_US);
    }
    fprintf(stderr, "no shown window of class %s\n", className);
    return 1;
}

void WindowToolClose(Display* display, Window window) {
    XEvent event{};
    event.xclient.type = ClientMessage;
    event.xclient.window = window;
    event.xclient.message_type = XInternAtom(display, "WM_PROTOCOLS", False);
    event.xclient.format = 32;
    event.xclient.data.l[0] = long(XInternAtom(display, "WM_DELETE_WINDOW", False));
    event.xclient.data.l[1] = CurrentTime;
    XSendEvent(display, window, False, NoEventMask, &event);
}

// The window of an id command once it is known to exist; 0 (with the line
// said) when it does not. Errors of the command itself then end the tool
// with Xlib's own line and exit code 1.
Window WindowToolTarget(Display* display, const char* text, uint32_t id) {
    XSetErrorHandler(WindowToolIgnoreError);
    XWindowAttributes attributes{};
    const bool exists = XGetWindowAttributes(display, Window(id), &attributes);
    XSetErrorHandler(nullptr);
    if (!exists) {
        fprintf(stderr, "no window %s (0x%x)\n", text, id);
        return 0;
    }
    return Window(id);
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 3) {
        fprintf(stderr, "usage: %s wait <class> | close <id> | destroy <id> | kill <id>\n", argv[0]);
        return 2;
    }
    const bool wait = !strcmp(argv[1], "wait");
    if (!wait && strcmp(argv[1], "close") && strcmp(argv[1], "destroy") && strcmp(argv[1], "kill")) {
        fprintf(stderr, "unknown command %s\n", argv[1]);
        return 2;
    }
    const uint32_t id = wait ? 0 : WindowToolParseId(argv[2]);
    if (!wait && !id) {
        fprintf(stderr, "not a window id: %s (decimal, or hexadecimal with 0x)\n", argv[2]);
        return 2;
    }
    Display* display = XOpenDisplay(nullptr);
    if (!display) {
        fprintf(stderr, "no display\n");
        return 1;
    }
    int result = 0;
    const Window window = wait ? 0 : WindowToolTarget(display, argv[2], id);
    if (wait)
        result = WindowToolWait(display, argv[2]);
    else if (!window)
        result = 1;
    else if (!strcmp(argv[1], "close"))
        WindowToolClose(display, window);
    else if (!strcmp(argv[1], "destroy"))
        XDestroyWindow(display, window);
    else
        XKillClient(display, window);
    XSync(display, False);
    XCloseDisplay(display);
    return result;
}
