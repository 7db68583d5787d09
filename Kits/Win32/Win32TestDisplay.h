#pragma once
// Test support: a virtual X server (Xvfb, 1024 x 768, 24 bits) on a free
// display for the whole test process. The first call starts it, waits until
// it accepts connections and points DISPLAY at it, and the session bus and
// the X input method at none; it stops when the process ends. Beside it: a
// second X client for the tests, and loops that pump the calling thread's
// windows until a condition holds, with a deadline.

// GoogleTest before Xlib, whose macros clash with its names.
#include "Tests/TestProgram.h"
#include "Tests/TestRequire.h"
#include "Tests/TestWait.h"

#include "Kits/Win32/Win32.h"

#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/keysym.h>
// Xlib's macro clashes with names of other test files built in the same batch.
#undef Success
#undef DestroyAll
#undef Below
#undef Above

#include <cstdlib>
#include <memory>
#include <poll.h>
#include <string>
#include <vector>

class CWin32TestDisplay {
public:
    // True when the display runs; false when Xvfb is not on PATH, or (a
    // test failure) did not start.
    static bool Start() {
        static CWin32TestDisplay s_display;
        return s_display.m_xvfb != nullptr;
    }

private:
    CWin32TestDisplay() {
        if (!TestHasProgram("Xvfb"))
            return;
        // Xvfb writes the display number once it accepts connections.
        int fd = -1;
        auto xvfb = std::make_unique<CTestProgram>(
            std::vector<std::string>{"Xvfb", "-displayfd", "1", "-screen", "0", "1024x768x24", "-nolisten",
                                     "tcp", "-noreset"},
            &fd);
        const std::string number = xvfb->Started() ? TestReadProgram(fd, true, TEST_WAIT_LIMIT) : std::string();
        if (number.empty()) {
            ADD_FAILURE() << "Xvfb did not start";
            return;
        }
        m_xvfb = std::move(xvfb);
        setenv("DISPLAY", (":" + number).c_str(), 1);
        // It has no session bus, which SDL's video would otherwise try to
        // start through it (and that failed start leaks a block of the bus
        // library).
        setenv("DBUS_SESSION_BUS_ADDRESS", "disabled:", 1);
        // Nor does an X input method run on it.
        unsetenv("XMODIFIERS");
    }

    std::unique_ptr<CTestProgram> m_xvfb;
};

// A second connection for the tests: synthetic input and screenshots.
class CWin32TestClient {
public:
    CWin32TestClient()
        : m_display(CWin32TestDisplay::Start() ? XOpenDisplay(nullptr) : nullptr) {}
    ~CWin32TestClient() {
        if (m_display)
            XCloseDisplay(m_display);
    }
    Display* Get() const { return m_display; }

    void Key(Window window, KeySym keysym, bool press, unsigned state = 0) {
        XEvent event{};
        event.xkey.type = press ? KeyPress : KeyRelease;
        event.xkey.display = m_display;
        event.xkey.window = window;
        event.xkey.root = DefaultRootWindow(m_display);
        event.xkey.state = state;
        event.xkey.keycode = XKeysymToKeycode(m_display, keysym);
        event.xkey.same_screen = True;
        XSendEvent(m_display, window, True, press ? KeyPressMask : KeyReleaseMask, &event);
        XSync(m_display, False);
    }
    void Tap(Window window, KeySym keysym, unsigned state = 0) {
        Key(window, keysym, true, state);
        Key(window, keysym, false, state);
    }
    // state: the buttons and keys held before the event; time: the server's
    // milliseconds it tells.
    void Button(Window window, int x, int y, bool press, unsigned button = Button1, unsigned state = 0,
                Time time = CurrentTime) {
        XEvent event{};
        event.xbutton.type = press ? ButtonPress : ButtonRelease;
        event.xbutton.time = time;
        event.xbutton.display = m_display;
        event.xbutton.window = window;
        event.xbutton.root = DefaultRootWindow(m_display);
        event.xbutton.x = x;
        event.xbutton.y = y;
        event.xbutton.state = state;
        event.xbutton.button = button;
        event.xbutton.same_screen = True;
        XSendEvent(m_display, window, True, press ? ButtonPressMask : ButtonReleaseMask, &event);
        XSync(m_display, False);
    }
    // state: the buttons and keys held (Button1Mask...).
    void Move(Window window, int x, int y, unsigned state = 0) {
        XEvent event{};
        event.xmotion.type = MotionNotify;
        event.xmotion.display = m_display;
        event.xmotion.window = window;
        event.xmotion.root = DefaultRootWindow(m_display);
        event.xmotion.x = x;
        event.xmotion.y = y;
        event.xmotion.state = state;
        event.xmotion.same_screen = True;
        XSendEvent(m_display, window, True, PointerMotionMask, &event);
        XSync(m_display, False);
    }
    // The close box of a window manager.
    void Close(Window window) {
        XEvent event{};
        event.xclient.type = ClientMessage;
        event.xclient.window = window;
        event.xclient.message_type = XInternAtom(m_display, "WM_PROTOCOLS", False);
        event.xclient.format = 32;
        event.xclient.data.l[0] = long(XInternAtom(m_display, "WM_DELETE_WINDOW", False));
        XSendEvent(m_display, window, False, NoEventMask, &event);
        XSync(m_display, False);
    }
    bool IsMapped(Window window) {
        XWindowAttributes attributes{};
        return XGetWindowAttributes(m_display, window, &attributes) &&
               attributes.map_state == IsViewable;
    }
    // Window position on the screen and size.
    bool Geometry(Window window, int* x, int* y, unsigned* width, unsigned* height) {
        XWindowAttributes attributes{};
        if (!XGetWindowAttributes(m_display, window, &attributes))
            return false;
        *x = attributes.x;
        *y = attributes.y;
        *width = unsigned(attributes.width);
        *height = unsigned(attributes.height);
        return true;
    }
    // The window's pixels as rows of bytes red, green, blue.
    std::string Screenshot(Window window, unsigned width, unsigned height) {
        XImage* image = XGetImage(m_display, window, 0, 0, width, height, AllPlanes, ZPixmap);
        std::string rgb;
        if (!image)
            return rgb;
        for (unsigned y = 0; y < height; ++y) {
            for (unsigned x = 0; x < width; ++x) {
                const unsigned long pixel = XGetPixel(image, int(x), int(y));
                rgb += char((pixel >> 16) & 0xFF);
                rgb += char((pixel >> 8) & 0xFF);
                rgb += char(pixel & 0xFF);
            }
        }
        XDestroyImage(image);
        return rgb;
    }

    // Requests to the window manager are client messages to the root
    // window: watch before the request, then wait for it.
    void WatchRoot() {
        XSelectInput(m_display, DefaultRootWindow(m_display), SubstructureNotifyMask);
        XSync(m_display, True);  // drops the events an earlier wait saw
    }
    // Waits for a client message of this type about the window; *first
    // receives its first data item.
    [[nodiscard]] ::testing::AssertionResult WaitRootMessage(const char* type, Window window, long* first) {
        const Atom atom = XInternAtom(m_display, type, False);
        bool seen = false;
        const std::string what = std::string("a ") + type + " message";
        return ReadEventsUntil(what.c_str(), [&] { return seen; }, [&](const XEvent& event) {
            if (event.type == ClientMessage && event.xclient.message_type == atom && event.xclient.window == window) {
                *first = event.xclient.data.l[0];
                seen = true;
            }
        });
    }

    // Waits until a top-level window of this title is on the screen.
    [[nodiscard]] ::testing::AssertionResult WaitMapped(const std::string& title, Window* found) {
        WatchRoot();
        *found = MappedChild(title);  // mapped before the selection took effect
        const std::string what = "a window titled \"" + title + "\" on the screen";
        return ReadEventsUntil(what.c_str(), [&] { return *found != 0; }, [&](const XEvent& event) {
            if (event.type == MapNotify && Title(event.xmap.window) == title)
                *found = event.xmap.window;
        });
    }

private:
    // Hands this connection's events to onEvent until done holds.
    template <class Done, class OnEvent>
    ::testing::AssertionResult ReadEventsUntil(const char* what, Done done, OnEvent onEvent) {
        return TestPumpUntil(what, done, [&](int milliseconds) {
            if (!XPending(m_display)) {
                pollfd watch{ConnectionNumber(m_display), POLLIN, 0};
                poll(&watch, 1, milliseconds);
                return;
            }
            XEvent event;
            XNextEvent(m_display, &event);
            onEvent(event);
        });
    }
    std::string Title(Window window) {
        char* name = nullptr;
        std::string title;
        if (XFetchName(m_display, window, &name) && name)
            title = name;
        if (name)
            XFree(name);
        return title;
    }
    // A mapped child of the root window with this title, or 0.
    Window MappedChild(const std::string& title) {
        Window root = 0;
        Window parent = 0;
        Window* children = nullptr;
        unsigned count = 0;
        Window found = 0;
        XQueryTree(m_display, DefaultRootWindow(m_display), &root, &parent, &children, &count);
        for (unsigned i = 0; i < count && !found; ++i) {
            if (Title(children[i]) == title && IsMapped(children[i]))
                found = children[i];
        }
        if (children)
            XFree(children);
        return found;
    }

    Display* m_display;
};

// Turns the calling thread's message loop until done holds: step handles
// one message and never waits. A step that found the queue empty is
// followed by a wait for the next message; one that handled a message, by
// another step, as the message may have left work for it.
// Use as ASSERT_TRUE(Win32TestPumpUntil(...)).
template <class Done, class Step>
[[nodiscard]] ::testing::AssertionResult Win32TestPumpUntil(const char* what, Done done, Step step) {
    return TestPumpUntil(what, done, [&](int milliseconds) {
        WinMsg next;
        const bool queued = WinPeekMessage(&next, false);
        step();
        if (!queued && !done())
            WinWaitMessage(milliseconds);
    });
}

// Pumps with step until the window is on the screen and the queue is empty.
template <class Step>
[[nodiscard]] ::testing::AssertionResult Win32TestWaitShown(CWin32TestClient& client, Window xid, Step step) {
    ::testing::AssertionResult mapped =
        Win32TestPumpUntil("the window on the screen", [&] { return client.IsMapped(xid); }, step);
    if (!mapped)
        return mapped;
    return Win32TestPumpUntil("an empty queue", [] {
        WinMsg msg;
        return !WinPeekMessage(&msg, false);
    }, step);
}

// Xlib's macros that clash with GoogleTest's names and with test helpers
// compiled in the same batch.
#undef None
#undef Bool
#undef Status
#undef Below
